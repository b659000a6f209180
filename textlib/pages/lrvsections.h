#pragma once

/// \file
/// Sections and page settings of a document. A section is a run of
/// paragraphs laid out on one kind of page: its paper and margins, its
/// columns, its page numbering and its headers and footers. The settings of
/// each section are kept on the format of its first paragraph, and those of
/// the whole document (facing pages, gutter, notes) on the root frame's
/// format, so they live in the document: they survive QTextDocument::clone()
/// and reach the writer. The RTF reader fills them; the page layout
/// (lrvdocumentpages.h) lays the document out by them.

#include "lorvane_export.h"

#include <QByteArray>
#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QVariantMap>

#include <array>

class QTextDocument;

/// Number formats of page numbers and note numbers.
enum class LRVNumberFormat : int {
    Decimal = 0,     ///< 1, 2, 3
    UpperRoman = 1,  ///< I, II, III
    LowerRoman = 2,  ///< i, ii, iii
    UpperLetter = 3, ///< A, B, C
    LowerLetter = 4, ///< a, b, c
    Chicago = 5,     ///< *, †, ‡, § (then doubled)
};

/// The text of number \a n (from 1) in \a format; decimal for 0 and below.
LORVANE_EXPORT QString lrvFormatNumber(int n, LRVNumberFormat format);

/// The settings of one section. Lengths are in points.
struct LORVANE_EXPORT LRVSectionSettings
{
    /// How the section starts (\\sbknone, \\sbkcol, \\sbkpage, \\sbkeven, \\sbkodd).
    enum class Break : int {
        Continuous = 0, ///< on the page the previous section ends on
        Column = 1,     ///< in the next column
        Page = 2,       ///< on a new page
        EvenPage = 3,   ///< on the next even page
        OddPage = 4,    ///< on the next odd page
    };
    /// Which pages a header or footer is for.
    enum HeaderFooterKind : int {
        AllPages = 0,   ///< \\header, \\footer: every page no other kind covers
        LeftPages = 1,  ///< \\headerl, \\footerl: even pages with facing pages
        RightPages = 2, ///< \\headerr, \\footerr: odd pages with facing pages
        FirstPage = 3,  ///< \\headerf, \\footerf: the section's first page with a title page
    };
    /// The number of header (and footer) kinds.
    static constexpr int HeaderFooterKinds = 4;

    Break breakKind = Break::Page;     ///< How the section starts.
    QSizeF paperSize{612, 792};        ///< Paper size, points (US Letter by default).
    QMarginsF margins{90, 72, 90, 72}; ///< Page margins, points.
    bool landscape = false;            ///< The page is turned (\\lndscpsxn).
    double headerDistance = 36;        ///< Top of the page to the header's top (\\headery).
    double footerDistance = 36;        ///< Bottom of the page to the footer's bottom (\\footery).

    int columns = 1;                 ///< Columns of text (\\cols).
    double columnSpacing = 36;       ///< Space between columns (\\colsx).
    bool lineBetweenColumns = false; ///< A line between columns (\\linebetcol).
    /// Widths of columns of unequal width (\\colw), empty when all are equal;
    /// the space after each is in columnSpaces (\\colsr).
    QList<double> columnWidths;
    QList<double> columnSpaces; ///< Space after each column of columnWidths.

    bool restartPageNumbers = false; ///< Numbering starts again (\\pgnrestart).
    int pageNumberStart = 1;         ///< The number it starts at (\\pgnstarts).
    LRVNumberFormat pageNumberFormat = LRVNumberFormat::Decimal; ///< \\pgndec, \\pgnucrm ...
    bool titlePage = false; ///< The first page has its own header and footer (\\titlepg).

    /// The headers and footers by HeaderFooterKind, each as RTF (read it
    /// with rtfToDocument()); empty where the section has none.
    std::array<QByteArray, HeaderFooterKinds> headers;
    std::array<QByteArray, HeaderFooterKinds> footers; ///< As headers.

    /// The text area's width: paper less the side margins, at least 1 point.
    double textWidth() const;
    /// Whether any header or footer is given.
    bool hasHeadersOrFooters() const;
    /// The header (or, with \a footer, the footer) most of the section's
    /// pages show: the default one, else the right-page one, else the first
    /// page's; empty when there is none.
    QByteArray mainHeaderOrFooter(bool footer) const;

    /// The settings as a map (the form kept on the paragraph's format) and
    /// back; missing entries keep their defaults.
    QVariantMap toMap() const;
    /// See toMap().
    static LRVSectionSettings fromMap(const QVariantMap &map);
    /// Equal when every setting is.
    bool operator==(const LRVSectionSettings &other) const { return toMap() == other.toMap(); }
    /// See operator==.
    bool operator!=(const LRVSectionSettings &other) const { return !(*this == other); }
};

/// Where notes go and how they are numbered.
struct LORVANE_EXPORT LRVNoteSettings
{
    /// Where the notes of a kind are placed.
    enum class Placement : int {
        PageFoot = 0,    ///< at the foot of the page of the reference
        SectionEnd = 1,  ///< after the section (\\endnotes, \\aendnotes)
        DocumentEnd = 2, ///< after the document (\\enddoc, \\aenddoc)
    };
    /// When numbering starts again.
    enum class Restart : int {
        Continuous = 0,  ///< through the document (\\ftnrstcont)
        EachSection = 1, ///< with each section (\\ftnrestart)
        EachPage = 2,    ///< with each page (\\ftnrstpg)
    };

    Placement footnotes = Placement::PageFoot;     ///< Where footnotes go.
    Placement endnotes = Placement::DocumentEnd;   ///< Where endnotes go.
    int footnoteStart = 1;                         ///< First footnote number (\\ftnstart).
    int endnoteStart = 1;                          ///< First endnote number (\\aftnstart).
    Restart footnoteRestart = Restart::Continuous; ///< \\ftnrstcont, \\ftnrestart, \\ftnrstpg.
    Restart endnoteRestart = Restart::Continuous;  ///< \\aftnrstcont, \\aftnrestart.
    LRVNumberFormat footnoteFormat = LRVNumberFormat::Decimal;   ///< \\ftnnar ...
    LRVNumberFormat endnoteFormat = LRVNumberFormat::LowerRoman; ///< \\aftnnar ...
};

/// Settings of the whole document.
struct LORVANE_EXPORT LRVDocumentPageSettings
{
    bool facingPages = false;   ///< Left and right pages differ (\\facingp).
    bool mirrorMargins = false; ///< Inside and outside margins swap on left pages (\\margmirror).
    double gutter = 0;          ///< Extra inside margin, points (\\gutter).
    LRVNoteSettings notes;      ///< Footnotes and endnotes.

    /// The settings as a map and back (see LRVSectionSettings::toMap()).
    QVariantMap toMap() const;
    /// See toMap().
    static LRVDocumentPageSettings fromMap(const QVariantMap &map);
};

/// One section: the number of its first block and its settings.
struct LORVANE_EXPORT LRVSection
{
    int firstBlock = 0;          ///< QTextBlock::blockNumber() of its first paragraph.
    LRVSectionSettings settings; ///< Its settings.
};

/// The sections of \a document in order. A document whose paragraphs carry
/// no section settings (one made by Qt's importers, say) is one section on
/// the page its "paperSize" and margin properties give, else on US Letter
/// with RTF's default margins. Paragraphs inside tables and frames belong to
/// the section of the top-level paragraph before them; only top-level
/// paragraphs start sections.
LORVANE_EXPORT QList<LRVSection> lrvDocumentSections(const QTextDocument *document);

/// Makes the block numbered \a blockNumber (a top-level paragraph) start a
/// section with \a settings.
LORVANE_EXPORT void lrvSetSectionSettings(QTextDocument *document, int blockNumber,
                                          const LRVSectionSettings &settings);

/// The document's page settings; the defaults where it has none.
LORVANE_EXPORT LRVDocumentPageSettings lrvDocumentPageSettings(const QTextDocument *document);

/// Sets the document's page settings.
LORVANE_EXPORT void lrvSetDocumentPageSettings(QTextDocument *document,
                                               const LRVDocumentPageSettings &settings);
