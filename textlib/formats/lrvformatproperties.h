#pragma once

/// \file
/// Format properties of our own, kept on Qt's text formats next to Qt's own.
/// The reader writes them and the writer reads them: both sides must agree on
/// the ids, so every id the library uses is declared here and nowhere else.
///
/// Stock Qt lays out, prints and exports (HTML, Markdown, ODF) only its own
/// properties. Wherever one of ours describes what a reader of the document
/// should see, the reader also sets the Qt property that shows it; the notes
/// beside the ids say, for each, what stock Qt shows of it ("Qt:").

#include "lorvane_export.h"

#include <QColor>
#include <QTextFormat>

/// Ids of the library's own properties (QTextFormat::property()); the comment
/// of each gives the value's type and unit.
enum LRVFormatProperty : int {
    // Paragraph properties in Qt's paragraph range, where Qt defines nothing.

    // double, document units: the paragraph's left indent (\li). Qt: shown
    // through BlockLeftMargin, set beside it; TextIndent holds the first-line
    // offset relative to it, as Qt lays it out.
    LRVLeftIndent = 0x1036,
    // double, document units: the right edge measured from the left margin
    // (text width - right indent). Qt: shown through BlockRightMargin (the
    // right indent itself), set beside it.
    LRVRightIndentPosition = 0x1037,
    // double, points (\sl / 20; negative = exact). Qt: shown through
    // LineHeight and LineHeightType, derived from it.
    LRVLineSpacing = 0x10B0,
    // double (12 for \slmult1). Qt: shown through the proportional
    // LineHeight derived with LRVLineSpacing.
    LRVProportionalLineSpacing = 0x10B1,

    // Paragraph properties above UserProperty.

    // int: the paragraph's RTF override number (\ls) and level (\ilvl);
    // also set on the list format of each run. Qt: shown through the
    // paragraph's QTextList (one per level run, nested by indent).
    LRVListOverride = QTextFormat::UserProperty + 1,
    LRVListLevel = QTextFormat::UserProperty + 2,
    // int: level in its QTextList. Qt: the list's indent (level + 1) nests it.
    LRVListBlockLevel = QTextFormat::UserProperty + 11,
    // double, document units: a list paragraph's own first-line offset (\fi).
    // Qt: not shown; Qt draws the label in front of the text, which starts
    // at BlockLeftMargin plus the list's indent steps.
    LRVListFirstLineIndent = QTextFormat::UserProperty + 12,
    // QUuid of an LRVTextStyle (paragraph or character). Qt: nothing.
    LRVStyleId = QTextFormat::UserProperty + 9,
    // Section starts, layouts and titles for the writer. Qt: nothing.
    LRVNewSection = QTextFormat::UserProperty + 239,         // bool
    LRVSectionLayoutType = QTextFormat::UserProperty + 240,  // int 0-3
    LRVSectionTitle = QTextFormat::UserProperty + 234,       // QString
    LRVSectionParentTitle = QTextFormat::UserProperty + 235, // QString
    // bool: keep with the next paragraph. Qt: nothing (its layout never
    // keeps paragraphs together); PageBreakPolicy bit 0x20 likewise.
    LRVKeepWithNext = QTextFormat::UserProperty + 307,
    // double, document units: \pardeftab. Qt: nothing (tab stops come from
    // TabPositions and the document's default tab width).
    LRVParagraphDefaultTab = QTextFormat::UserProperty + 309,
    // int: \outlinelevel. Qt: nothing; style-sheet outline levels become
    // HeadingLevel, which Qt's HTML and Markdown writers use.
    LRVOutlineLevel = QTextFormat::UserProperty + 310,
    // bool, the writer's own mark on its copy of a block. Qt: nothing.
    LRVPageBreakWritten = QTextFormat::UserProperty + 311,
    // QVariantMap, on the first paragraph of a section: the section's page,
    // columns, numbering, headers and footers (lrvsections.h). Qt: nothing;
    // the page layout (lrvdocumentpages.h) lays the section out by it.
    LRVSectionSettingsProperty = QTextFormat::UserProperty + 312,
    // QVariantMap, on the root frame's format: page settings of the whole
    // document (facing pages, gutter, notes). Qt: nothing.
    LRVDocumentPageSettingsProperty = QTextFormat::UserProperty + 313,
    // Paragraph borders (\brdrt, \brdrl, \brdrb, \brdrr, \brdrbtw; \box sets
    // all four sides): QVariantList of the line's width (points), its style
    // (LRVBorderStyle), its colour (QColor, invalid: the text's) and its
    // distance from the text (points). Qt: nothing (stock Qt draws no
    // paragraph borders); the page layout draws them.
    LRVParagraphBorderTop = QTextFormat::UserProperty + 320,
    LRVParagraphBorderLeft = QTextFormat::UserProperty + 321,
    LRVParagraphBorderBottom = QTextFormat::UserProperty + 322,
    LRVParagraphBorderRight = QTextFormat::UserProperty + 323,
    LRVParagraphBorderBetween = QTextFormat::UserProperty + 324,
    // bool: a column break (\column) follows the paragraph. Qt: nothing; the
    // page layout starts the next column (or page) after it.
    LRVColumnBreakAfter = QTextFormat::UserProperty + 325,
    // QString: the name of the style-sheet style a paragraph (\s) or a run
    // (\cs) is in, as the file names it (its first name where it gives
    // aliases after a comma). Qt: nothing; the HTML writer names its class
    // rules after it.
    LRVParagraphStyleName = QTextFormat::UserProperty + 326,
    LRVCharacterStyleName = QTextFormat::UserProperty + 327,
    // bool, on each cell of a table row: the row is kept on one page
    // (\trkeep). Qt: nothing; the page layout moves a row that would be cut
    // to the next page, unless it is taller than a page.
    LRVRowKeepTogether = QTextFormat::UserProperty + 328,

    // Character properties.

    // int, half-points: \up N (+N) or \dn N (-N). Qt: shown through
    // TextBaselineOffset (a share of the font's height), set beside it.
    LRVBaselineShift = QTextFormat::UserProperty + 7,
    // int: revision level. Qt: shown through the revision colour the reader
    // sets as foreground.
    LRVRevisionLevel = QTextFormat::UserProperty + 8,
    // bool: the run is the text of an inline annotation or footnote. Qt:
    // shown through a light background the reader sets beside it
    // (LRVNoteLook), which the writer leaves out.
    LRVInlineAnnotation = QTextFormat::UserProperty + 70,
    LRVInlineFootnote = QTextFormat::UserProperty + 71,
    // QColor of an inline annotation. Qt: nothing.
    LRVAnnotationColor = QTextFormat::UserProperty + 72,
    // Linked notes: the anchor run and the note it carries. Qt: the anchor
    // is a link (IsAnchor, AnchorHref) Qt draws and exports as one; the
    // note's content is not shown.
    LRVLinkedComment = QTextFormat::UserProperty + 100,  // bool
    LRVLinkedFootnote = QTextFormat::UserProperty + 101, // bool
    LRVNoteAnchor = QTextFormat::UserProperty + 102,     // bool
    LRVNoteId = QTextFormat::UserProperty + 103,         // QString, upper-case UUID, no braces
    LRVNoteRtf = QTextFormat::UserProperty + 104,        // QByteArray
    LRVNoteColor = QTextFormat::UserProperty + 105,      // QColor
    LRVNoteFlag = QTextFormat::UserProperty + 106,       // bool
    LRVNoteNumber = QTextFormat::UserProperty + 107,     // int
    LRVNotePlainText = QTextFormat::UserProperty + 108,  // QString
    // bool, beside LRVInlineFootnote or LRVLinkedFootnote: the note is an
    // endnote (\ftnalt). Qt: nothing.
    LRVEndnote = QTextFormat::UserProperty + 109,
    // bool, beside LRVInlineFootnote: the note gives its own reference mark
    // (its text started before any \chftn), so the page layout numbers it
    // not. Qt: nothing.
    LRVNoteOwnMark = QTextFormat::UserProperty + 111,
    // int, on a run of a header, footer or body: the text stands for a page
    // number field (LRVPageFieldKind). Qt: the field's stored result is
    // shown; the page layout puts the page's own value in its place.
    LRVPageField = QTextFormat::UserProperty + 110,
    // Bookmarks and internal link targets for the writer. Qt: nothing (a
    // link's anchor is Qt's own AnchorHref).
    LRVBookmarkName = QTextFormat::UserProperty + 213, // QString
    LRVLinkTarget = QTextFormat::UserProperty + 214,   // QString
    // bool: the run's background is the look of an inline note, not the
    // text's own. Qt: the background is drawn; the writer leaves it out.
    LRVNoteLook = QTextFormat::UserProperty + 16,
    // bool: hidden text (\v), kept only when the reader is asked to keep it.
    // Qt: drawn as ordinary text; the writer writes it back with \v.
    LRVHiddenText = QTextFormat::UserProperty + 17,
    // bool, on a QTextFrameFormat: the frame holds the text of a text box or
    // drawing object (\shptxt, \dptxbxtext). Qt: an ordinary frame in flow;
    // the writer writes every frame that is not a table as a text box.
    LRVTextBox = QTextFormat::UserProperty + 18,

    // Paragraph numbering, spacing and shading that Word and WordPad write.

    // int, only during a read: the run of older paragraph numbering (\pn) a
    // paragraph belongs to; the reader turns it into the paragraph's list.
    // Qt: nothing (removed before the read returns).
    LRVLegacyListRun = QTextFormat::UserProperty + 25,
    // bool: no space between paragraphs of the same style
    // (\contextualspace). Qt: shown through TopMargin and BottomMargin, which
    // the reader sets to 0 between two such paragraphs of one style; the
    // spacing they had is kept in LRVSpaceBefore and LRVSpaceAfter.
    LRVContextualSpacing = QTextFormat::UserProperty + 26,
    // Paragraph shading: int share of the pattern colour in 1/10000
    // (\shading), QColor of the pattern (\cfpat) and of the background
    // (\cbpat). Qt: shown through BackgroundBrush, the two colours mixed by
    // the share.
    LRVParagraphShading = QTextFormat::UserProperty + 27,
    LRVParagraphPatternColor = QTextFormat::UserProperty + 28,
    LRVParagraphFillColor = QTextFormat::UserProperty + 29,
    // double, document units: the paragraph's own space before and after,
    // where contextual spacing set TopMargin or BottomMargin to 0. Qt:
    // nothing; for the writer.
    LRVSpaceBefore = QTextFormat::UserProperty + 30,
    LRVSpaceAfter = QTextFormat::UserProperty + 31,

    // Image properties. Qt: the picture itself is Qt's image resource
    // (ImageName, ImageWidth, ImageHeight); these keep what it came from.
    LRVMathMLSource = QTextFormat::UserProperty + 4,         // QString
    LRVPdfData = QTextFormat::UserProperty + 5,              // QByteArray
    LRVEmbeddedFileName = QTextFormat::UserProperty + 6,     // QString
    LRVImageOriginalData = QTextFormat::UserProperty + 51,   // QByteArray
    LRVImageOriginalFormat = QTextFormat::UserProperty + 52, // QString
    LRVImageFileName = QTextFormat::UserProperty + 53,       // QString
    // A picture Qt cannot read (WMF, EMF, DIB): its bytes as read, their kind
    // ("WMF", "EMF", "DIB"; see below for "PNG" and "JPEG") and the part
    // cropped off each edge of the whole picture (QVariantList of four
    // doubles, fractions: left, top, right, bottom). The writer writes these
    // bytes back instead of the pixels.
    LRVImageSourceData = QTextFormat::UserProperty + 54,   // QByteArray
    LRVImageSourceFormat = QTextFormat::UserProperty + 55, // QString
    LRVImageSourceCrop = QTextFormat::UserProperty + 56,   // QVariantList
    // A PNG or JPEG picture decoded smaller than it is (past the reader's
    // picture budget) keeps its bytes in LRVImageSourceData ("PNG", "JPEG")
    // and here its own pixel size; the writer writes those bytes back.
    LRVImageSourcePixelSize = QTextFormat::UserProperty + 35, // QSize

    // List format properties. A QTextList holds the items of one RTF list at
    // one level under one parent item; these tie it back to its RTF list.
    // Qt: the run's ListStyle, number prefix and suffix and indent show it;
    // the levels and start numbers are for the writer and listItemText (Qt
    // 6.4 numbers every run from 1).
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

/// Kinds of page-number field (LRVPageField).
enum LRVPageFieldKind : int {
    LRVPageNumberField = 1,   ///< PAGE, \\chpgn: the page's number.
    LRVPageCountField = 2,    ///< NUMPAGES: the document's pages.
    LRVSectionPagesField = 3, ///< SECTIONPAGES: the section's pages.
};

/// Line styles of paragraph borders (LRVParagraphBorderTop and the others).
enum LRVBorderStyle : int {
    LRVBorderSingle = 0, ///< \\brdrs, \\brdrth
    LRVBorderDouble = 1, ///< \\brdrdb
    LRVBorderDotted = 2, ///< \\brdrdot
    LRVBorderDashed = 3, ///< \\brdrdash
    LRVBorderNone = 4,   ///< \\brdrnone, \\brdrnil
};

/// Bit of QTextFormat::PageBreakPolicy beyond Qt's own flags: keep with next.
constexpr int LRVPageBreakKeepWithNext = 0x20;

/// The background the reader gives inline footnotes so that stock Qt shows
/// them apart from the text around them.
LORVANE_EXPORT QColor lrvInlineFootnoteBackground();
/// The background the reader gives inline annotations.
LORVANE_EXPORT QColor lrvInlineAnnotationBackground();

/// Removes from a character format every property that must not leak from a
/// document's default character format into the text of a read: Qt's object,
/// anchor and image properties, the list levels and our own markers.
LORVANE_EXPORT void lrvCleanBaseCharFormat(QTextCharFormat &format);
