#pragma once

// The page layout's own model: each section's text as a document of its own
// (laid out by Qt at the section's column width), its notes, its headers and
// footers, and the pages cut from it. Lengths inside documents are document
// units; positions on pages are points.

#include "lrvdocumentpages.h"
#include "lrvsections.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QVariantList>

#include <array>
#include <functional>
#include <memory>

class QIODevice;
class QPaintDevice;
class QTextDocument;

// The page layout lays its documents out for a device of a resolution of
// its own, a number of units a point: at the screen's 96 dpi Qt rounds font
// sizes to whole pixels (11 points to 15 pixels, 2 % wider) and each line's
// height up to a whole pixel (0.75 points). Ten units a point make both
// errors small; Qt's layout keeps lengths below 2^23 units, so that
// documents that could be taller than that at ten units (a bound from
// their paragraphs, letters and fonts) are laid out at two units a point,
// where font sizes in half points are still whole pixels.
double lrvLayoutUnitsPerPoint(const QTextDocument *document, double narrowestColumn);
// The device whose resolution is unitsPerPoint units a point.
QPaintDevice *lrvLayoutDevice(double unitsPerPoint);

// A heading of a section: its level (1 is the highest), its text and where
// its first line starts in the section's body (document units).
struct LRVHeading
{
    int level = 1;
    QString title;
    double y = 0;
};

// An entry of a PDF's outline: where a heading stands (page, 0-based, and
// the distance of its top from the page's bottom, points).
struct LRVOutlineEntry
{
    QString title;
    int level = 1;
    int page = 0;
    double top = 0;
};

// A laid-out document and the places it may be cut between pages: the top
// of a line that no other line reaches across (lines of table cells side by
// side overlap), and its end.
struct LRVFlow
{
    std::shared_ptr<QTextDocument> document;
    QList<double> cuts;  // ascending
    double end = 0;      // bottom of its last line (or frame)
    double lastLine = 0; // bottom of its last line

    // Lays the document out at width (units of the device, which sets the
    // units of its lengths) and finds its cuts.
    void layOut(double width, QPaintDevice *device);
    // The last cut at or before y and after from; -1 when there is none.
    double lastCutBefore(double y, double from) const;
    // The first cut after y; end when there is none.
    double firstCutAfter(double y) const;
};

// A paragraph's borders as the page layout draws them (points).
struct LRVBorderSide
{
    bool present = false;
    double width = 0;
    int style = 0;
    QColor color;
    double space = 0;
};

struct LRVBorderedBlock
{
    QRectF rect;                        // document units, the block's lines
    std::array<LRVBorderSide, 5> sides; // top, left, bottom, right, between
    bool joinsPrevious = false;         // same borders as the paragraph before
    bool joinsNext = false;
};

// One top-level paragraph of a section, for breaks and keeps.
struct LRVFlowBlock
{
    QList<double> lineTops;
    double bottom = 0;
    bool breakBefore = false;
    bool breakAfter = false;
    bool columnBreakAfter = false;
    bool keepTogether = false;
    bool keepWithNext = false;
};

// A footnote: where its reference ends in the body and its span in the
// section's notes document.
struct LRVNoteSpan
{
    double referenceBottom = 0;
    double top = 0;
    double bottom = 0;
};

// A table whose header rows repeat on each page it runs on: its top, where
// its header rows end (a cut) and its bottom (document units).
struct LRVRepeatedHeader
{
    double top = 0;
    double headerEnd = 0;
    double bottom = 0;
};

struct LRVLaidSection
{
    LRVSectionSettings settings;
    LRVFlow body;
    LRVFlow notes; // null document when the section has no footnotes
    QList<LRVNoteSpan> noteSpans;
    QList<LRVFlowBlock> blocks;
    QList<LRVBorderedBlock> borders;
    QList<LRVHeading> headings;
    QList<LRVRepeatedHeader> repeatedHeaders;
    // Headers and footers by LRVSectionSettings::HeaderFooterKind; null where
    // none.
    std::array<std::shared_ptr<QTextDocument>, LRVSectionSettings::HeaderFooterKinds> headers;
    std::array<std::shared_ptr<QTextDocument>, LRVSectionSettings::HeaderFooterKinds> footers;
    int columns = 1;
    double columnWidth = 0;   // points
    double columnSpacing = 0; // points
    int firstPage = 0;
    int pageCount = 0;
};

// A part of a section's body shown on a page.
struct LRVSlot
{
    int section = 0;
    double from = 0, to = 0; // document units of the section's body
    QPointF at;              // points: the top left corner on the page
    // The header rows of a table the slot continues, shown above it.
    double headerFrom = 0, headerTo = 0;
};

// A part of a section's notes shown at a page's foot.
struct LRVNoteSlice
{
    int section = 0;
    double from = 0, to = 0; // document units of the section's notes
};

struct LRVPage
{
    int section = 0;
    QSizeF size;
    int number = 1;
    int headerKind = -1;                // -1: none
    double bodyTop = 0, bodyBottom = 0; // points
    QList<LRVSlot> parts;
    QList<LRVNoteSlice> notes;
    double usedBottom = 0; // points: where the last slot's text ends
};

class LRVDocumentPagesPrivate
{
public:
    LRVPageOptions options;
    double unitsPerPoint = 1;
    QList<LRVLaidSection> sections;
    QList<LRVPage> pages;
    LRVDocumentPageSettings documentSettings;
    QString title;
    QString author;

    void build(const QTextDocument *document);
    void paginate();
    void paginateSection(int index);
    // The header (or footer) kind a page of a section shows; -1 for none.
    int headerKindFor(const LRVLaidSection &section, bool firstOfSection, int number,
                      bool footer) const;
    double headerHeight(const LRVLaidSection &section, int kind, bool footer) const;
    LRVPage newPage(int sectionIndex, bool firstOfSection);

    // The headings of every section with the pages they stand on.
    QList<LRVOutlineEntry> outline() const;

    void paintPage(QPainter *painter, int page, double pixelsPerPoint) const;
    void paintHeaderFooter(QPainter *painter, const LRVPage &page, bool footer) const;
    void paintSlot(QPainter *painter, const LRVSlot &slot) const;
    void paintNotes(QPainter *painter, const LRVPage &page) const;
};

// Builds the laid-out sections of a document: copies each section's text,
// takes its footnotes out into a notes document (and its endnotes to where
// they go), reads its headers and footers, and lays everything out. With
// inPlace (the document itself), a document of one section is laid out
// itself instead of a copy.
QList<LRVLaidSection> lrvBuildSections(const QTextDocument *document, const LRVPageOptions &options,
                                       const LRVDocumentPageSettings &settings,
                                       double *unitsPerPoint, QTextDocument *inPlace = nullptr);

// Puts the values of page-number fields (LRVPageField) into a copy of a
// header or footer.
std::unique_ptr<QTextDocument> lrvWithPageFields(const QTextDocument *document, const QString &page,
                                                 const QString &pages, const QString &sectionPages);

// Draws the borders of bordered paragraphs that reach into [from, to).
void lrvPaintBorders(QPainter *painter, const QList<LRVBorderedBlock> &blocks, double from,
                     double to, double unitsPerPoint);

// The PDF with an outline of the entries and the author added, as an
// incremental update; the PDF as it is where it cannot be read.
QByteArray lrvPdfWithOutline(const QByteArray &pdf, const QList<LRVOutlineEntry> &entries,
                             const QString &author);

// The object a key of a PDF dictionary's text refers to ("/Key N 0 R"), or
// -1.
int lrvPdfReference(const QByteArray &text, const char *key);

// PDFs of Qt's PDF writer joined into one: the pages of each in order, the
// first one's catalog and document information. Empty when a part is not
// what Qt writes.
QByteArray lrvMergePdfParts(const QList<QByteArray> &parts);

// A PDF of pageCount pages written in up to `processes` processes, this one
// and forked copies of it, each calling write(device, from, to) for a range
// of pages (0-based, inclusive) and the parts joined. Empty where processes
// are not available or not worth it (a short document), or where one fails.
QByteArray lrvWritePdfInProcesses(int pageCount, int processes,
                                  const std::function<bool(QIODevice *, int, int)> &write);
