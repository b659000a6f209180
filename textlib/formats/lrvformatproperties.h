#pragma once

// Format properties of our own, kept on Qt's text formats next to Qt's own.
// The reader writes them and the writer reads them: both sides must agree on
// the ids, so every id the library uses is declared here and nowhere else.

#include <QTextFormat>

enum LRVFormatProperty : int {
    // Paragraph properties in Qt's paragraph range, where Qt defines nothing.
    LRVLeftIndent = 0x1036,              // double, document units
    LRVRightIndentPosition = 0x1037,     // double, document units (text width - right indent)
    LRVLineSpacing = 0x10B0,             // double, points (\sl / 20; negative = exact)
    LRVProportionalLineSpacing = 0x10B1, // double (12 for \slmult1)

    // Paragraph properties above UserProperty.
    LRVListOverride = QTextFormat::UserProperty + 1,          // int
    LRVListLevel = QTextFormat::UserProperty + 2,             // int
    LRVListBlockLevel = QTextFormat::UserProperty + 11,       // int, level in its QTextList
    LRVStyleId = QTextFormat::UserProperty + 9,               // QUuid (paragraph or character)
    LRVNewSection = QTextFormat::UserProperty + 239,          // bool
    LRVSectionLayoutType = QTextFormat::UserProperty + 240,   // int 0-3
    LRVSectionTitle = QTextFormat::UserProperty + 234,        // QString
    LRVSectionParentTitle = QTextFormat::UserProperty + 235,  // QString
    LRVKeepWithNext = QTextFormat::UserProperty + 307,        // bool
    LRVParagraphDefaultTab = QTextFormat::UserProperty + 309, // double, document units
    LRVOutlineLevel = QTextFormat::UserProperty + 310,        // int
    LRVPageBreakWritten = QTextFormat::UserProperty + 311,    // bool

    // Character properties.
    LRVBaselineShift = QTextFormat::UserProperty + 7,     // int, half-points
    LRVRevisionLevel = QTextFormat::UserProperty + 8,     // int
    LRVInlineAnnotation = QTextFormat::UserProperty + 70, // bool
    LRVInlineFootnote = QTextFormat::UserProperty + 71,   // bool
    LRVAnnotationColor = QTextFormat::UserProperty + 72,  // QColor
    LRVLinkedComment = QTextFormat::UserProperty + 100,   // bool
    LRVLinkedFootnote = QTextFormat::UserProperty + 101,  // bool
    LRVNoteAnchor = QTextFormat::UserProperty + 102,      // bool
    LRVNoteId = QTextFormat::UserProperty + 103,          // QString, upper-case UUID, no braces
    LRVNoteRtf = QTextFormat::UserProperty + 104,         // QByteArray
    LRVNoteColor = QTextFormat::UserProperty + 105,       // QColor
    LRVNoteFlag = QTextFormat::UserProperty + 106,        // bool
    LRVNoteNumber = QTextFormat::UserProperty + 107,      // int
    LRVNotePlainText = QTextFormat::UserProperty + 108,   // QString
    LRVBookmarkName = QTextFormat::UserProperty + 213,    // QString
    LRVLinkTarget = QTextFormat::UserProperty + 214,      // QString

    // Image properties.
    LRVMathMLSource = QTextFormat::UserProperty + 4,         // QString
    LRVPdfData = QTextFormat::UserProperty + 5,              // QByteArray
    LRVEmbeddedFileName = QTextFormat::UserProperty + 6,     // QString
    LRVImageOriginalData = QTextFormat::UserProperty + 51,   // QByteArray
    LRVImageOriginalFormat = QTextFormat::UserProperty + 52, // QString
    LRVImageFileName = QTextFormat::UserProperty + 53,       // QString
    // A picture Qt cannot read (WMF, EMF, DIB): its bytes as read, their kind
    // ("WMF", "EMF", "DIB") and the part cropped off each edge of the whole
    // picture (QVariantList of four doubles, fractions: left, top, right,
    // bottom). The writer writes these bytes back instead of the pixels.
    LRVImageSourceData = QTextFormat::UserProperty + 54,     // QByteArray
    LRVImageSourceFormat = QTextFormat::UserProperty + 55,   // QString
    LRVImageSourceCrop = QTextFormat::UserProperty + 56,     // QVariantList

    // List format property holding the list's level definitions.
    LRVListLevelsProperty = 0x3002,
};

// Bit of QTextFormat::PageBreakPolicy beyond Qt's own flags: keep with next.
constexpr int LRVPageBreakKeepWithNext = 0x20;

// Removes from a character format every property that must not leak from a
// document's default character format into the text of a read: Qt's object,
// anchor and image properties, the list levels and our own markers.
void lrvCleanBaseCharFormat(QTextCharFormat &format);
