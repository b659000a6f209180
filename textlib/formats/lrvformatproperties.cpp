#include "lrvformatproperties.h"

#include <QTextCharFormat>

void lrvCleanBaseCharFormat(QTextCharFormat &format)
{
    static const int removed[] = {
        QTextFormat::ObjectIndex,
        QTextFormat::ObjectType,
        QTextFormat::IsAnchor,
        QTextFormat::AnchorHref,
        QTextFormat::AnchorName,
        QTextFormat::ImageName,
        QTextFormat::ImageWidth,
        QTextFormat::ImageHeight,
        QTextFormat::ImageQuality,
        LRVListLevelsProperty,
        LRVListOverride,
        LRVListLevel,
        QTextFormat::UserProperty + 3,
        LRVMathMLSource,
        LRVPdfData,
        LRVEmbeddedFileName,
        LRVRevisionLevel,
        LRVStyleId,
        LRVCharacterStyleName,
        QTextFormat::UserProperty + 10,
        QTextFormat::UserProperty + 50,
        LRVImageOriginalData,
        LRVImageOriginalFormat,
        LRVImageFileName,
        QTextFormat::UserProperty + 61,
        QTextFormat::UserProperty + 62,
        QTextFormat::UserProperty + 63,
        QTextFormat::UserProperty + 64,
        LRVInlineAnnotation,
        LRVInlineFootnote,
        LRVAnnotationColor,
        LRVLinkedComment,
        LRVLinkedFootnote,
        LRVNoteAnchor,
        LRVNoteId,
        LRVNoteRtf,
        LRVNoteColor,
        LRVNoteFlag,
        LRVNoteNumber,
        LRVNotePlainText,
        LRVNoteLook,
        LRVHiddenText,
    };
    for (int id : removed)
        format.clearProperty(id);
}

QColor lrvInlineFootnoteBackground()
{
    return QColor(0xE3, 0xEC, 0xF7);
}

QColor lrvInlineAnnotationBackground()
{
    return QColor(0xFF, 0xF2, 0xB3);
}
