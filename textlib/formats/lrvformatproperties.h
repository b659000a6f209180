#pragma once

// Format properties of our own, kept on Qt's text formats next to Qt's own.
// The reader writes them and the writer reads them: both sides must agree on
// the ids, so every id the library uses is declared here and nowhere else.

#include <QColor>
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
    LRVListFirstLineIndent = QTextFormat::UserProperty + 12,  // double, document units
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
    LRVNoteLook = QTextFormat::UserProperty + 16,         // bool, background shows an inline note

    // Image properties.
    LRVMathMLSource = QTextFormat::UserProperty + 4,         // QString
    LRVPdfData = QTextFormat::UserProperty + 5,              // QByteArray
    LRVEmbeddedFileName = QTextFormat::UserProperty + 6,     // QString
    LRVImageOriginalData = QTextFormat::UserProperty + 51,   // QByteArray
    LRVImageOriginalFormat = QTextFormat::UserProperty + 52, // QString
    LRVImageFileName = QTextFormat::UserProperty + 53,       // QString

    // List format properties. A QTextList holds the items of one RTF list at
    // one level under one parent item; these tie it back to its RTF list.
    LRVListLevelsProperty = QTextFormat::UserProperty + 13, // QVariantList of levels
    LRVListStart = QTextFormat::UserProperty + 14,          // int, first number of the run
    LRVListLevelStarts = QTextFormat::UserProperty + 15,    // QVariantList of int, per level
    // LRVListOverride and LRVListLevel are also set on the list format: the
    // override number of the RTF list and the level of the run.

    // Where older text-style streams kept the level definitions of a list
    // format. Qt keeps the number prefix there; streams are read with the
    // levels moved to LRVListLevelsProperty.
    LRVLegacyListLevelsProperty = 0x3002,
};

// Bit of QTextFormat::PageBreakPolicy beyond Qt's own flags: keep with next.
constexpr int LRVPageBreakKeepWithNext = 0x20;

// The backgrounds the reader gives inline notes so that stock Qt shows them.
QColor lrvInlineFootnoteBackground();
QColor lrvInlineAnnotationBackground();

// Removes from a character format every property that must not leak from a
// document's default character format into the text of a read: Qt's object,
// anchor and image properties, the list levels and our own markers.
void lrvCleanBaseCharFormat(QTextCharFormat &format);
