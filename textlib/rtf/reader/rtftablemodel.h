#pragma once

// The reader's model of the tables it is assembling: the open tables of the
// nesting stack, the cell definitions and cell documents of the row being
// read, and the QTextTable each open table builds.

#include <QColor>
#include <QList>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextTable>
#include <QTextTableFormat>
#include <QVariant>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

class QTextCursor;

// One cell definition of the row being read: the cell properties that came
// before its \cellx.
// One side of a cell's border as its border words give it.
struct LRVRtfCellBorder
{
    bool given = false;
    bool none = false;  // \brdrnil
    double width = 0.0; // document units; 0 takes the default width
    QColor color;       // invalid: the automatic colour

    bool operator==(const LRVRtfCellBorder &other) const
    {
        return given == other.given && none == other.none && width == other.width &&
               color == other.color;
    }
};

struct LRVRtfCellDef
{
    // Sides in the order top, right, bottom, left.
    LRVRtfCellBorder borders[4];
    QColor shading;
    int rightEdge = 0; // twips
    int verticalAlignment = QTextCharFormat::AlignTop;
    bool mergedWithAbove = false;
    bool mergedWithLeft = false;
    bool rightEdgeGiven = false;
    // Padding inside the cell, sides in the order top, right, bottom, left,
    // in twips; -1 where none is given. The unit of each (3 twips, 0 the
    // value is ignored, -1 none given: twips).
    int padding[4] = {-1, -1, -1, -1};
    int paddingUnit[4] = {-1, -1, -1, -1};
    // Preferred width (\clwWidth) and its unit (\clftsWidth: 2 fiftieths of
    // a percent of the table, 3 twips): the column widths where the cell
    // edges give none.
    int preferredWidth = 0;
    int preferredWidthUnit = 0;
    // The cell's row is kept on one page (the row's \trkeep).
    bool keepRow = false;

    // Whether the two give a cell the same format.
    bool sameFormat(const LRVRtfCellDef &other) const
    {
        return std::equal(std::begin(borders), std::end(borders), std::begin(other.borders)) &&
               shading == other.shading && verticalAlignment == other.verticalAlignment &&
               keepRow == other.keepRow &&
               std::equal(std::begin(padding), std::end(padding), std::begin(other.padding)) &&
               std::equal(std::begin(paddingUnit), std::end(paddingUnit),
                          std::begin(other.paddingUnit));
    }
};

// Words of the row being read that are not cell definitions.
struct LRVRtfRowWords
{
    // The row repeats at the top of each page (\trhdr).
    bool headerRow = false;
    // The row is not split between pages (\trkeep).
    bool keepTogether = false;
    // \trql, \trqc, \trqr as Qt::Alignment; 0 none given.
    int alignment = 0;
    // Padding the row gives its cells (\trpadd*), as a cell definition
    // holds it; a cell's own padding words win.
    LRVRtfCellDef padding;
    // Preferred width (\trwWidth) and its unit (\trftsWidth: 2 fiftieths of
    // a percent; other units leave the width to the cell edges).
    int preferredWidth = 0;
    int preferredWidthUnit = 0;

    // The table width the words give: a share of the text width, or 0.
    double widthPercent() const
    {
        return preferredWidthUnit == 2 && preferredWidth > 0 ? qMin(preferredWidth, 5000) / 50.0
                                                             : 0.0;
    }
};

// The temporary document that collects one cell's content. It never loads
// resources on its own: an image name that is not among its resources stays
// unresolved instead of being looked up on disk.
class LRVRtfCellDocument : public QTextDocument
{
public:
    LRVRtfCellDocument() { setUndoRedoEnabled(false); }

protected:
    QVariant loadResource(int, const QUrl &) override { return QVariant(); }
};

struct LRVRtfCellDoc
{
    // Continuation cells of a wide cell never receive content and go
    // without a document.
    explicit LRVRtfCellDoc(bool withDocument = true)
        : document(withDocument ? std::make_unique<LRVRtfCellDocument>() : nullptr)
    {
    }

    std::unique_ptr<LRVRtfCellDocument> document;
    bool closed = false;
    // The cell is written in place, into its cell of the table's row being
    // read, and has no document.
    bool inTable = false;
    // The character format the reader gave the first paragraph of a cell
    // written in place. It is kept here, not written into the cell: the
    // cell's format is written once, when its row ends.
    bool firstCharFormatHeld = false;
    QTextCharFormat firstCharFormat;
};

// The table an open table builds, once its first row has ended.
// A finished row that fits the table's columns as they are and merges no
// cells. Such rows wait and join the table together: QTextTable rebuilds its
// whole grid after every change, so appending them one by one would cost
// time in proportion to the table for each row.
struct LRVRtfPendingRow
{
    QList<LRVRtfCellDef> cellDefs;
    std::vector<LRVRtfCellDoc> cellDocs;
};

struct LRVRtfTableRecord
{
    // The table belongs to the document it was inserted into.
    QPointer<QTextTable> table;
    // Right edge of each column in twips, in column order.
    QList<int> columnEdges;
    // The preferred widths of the first row's cells.
    QList<LRVRtfCellDef> firstRowWidths;
    // Rows that belong after the table's last row, not inserted yet.
    std::vector<LRVRtfPendingRow> pendingRows;
    int pendingCells = 0;
    // The cell formats the last row written in place gave, with what they
    // were made of: the next row's cells mostly get the same.
    struct MadeCellFormat
    {
        LRVRtfCellDef def;
        QTextCharFormat firstCharFormat;
        QTextCharFormat format;
    };
    std::vector<MadeCellFormat> madeCellFormats;
    // Rows finished so far, and how many of the first ones are header rows
    // (\trhdr) that repeat at the top of each page.
    int finishedRows = 0;
    int headerRows = 0;
    // Empty rows appended ahead at the table's end for rows written in
    // place: appending them a batch at a time spares a grid rebuild per row.
    // They are removed before anything else changes the table's grid.
    int reservedRows = 0;
    // The last reserved row is a template that is never written: Qt gives
    // the rows inserted before it its first cell's format, which is set to
    // the format the last row's first cell was given (templateFormat), so
    // cells that get that format again need not be written. The format of a
    // new cell before any is set (newCellFormat), which a cell's format is
    // made from, and the first character format of its first block when
    // nothing else is set (newFirstCharFormat).
    QTextCharFormat templateFormat;
    QTextCharFormat newCellFormat;
    QTextCharFormat newFirstCharFormat;
};

struct LRVRtfOpenTable
{
    QTextTableFormat tableFormat;
    // Definitions of the row being read; the last one is pending until a
    // \cellx completes it.
    QList<LRVRtfCellDef> cellDefs;
    // One per cell of the row being read; the last one collects the current
    // cell's content.
    std::vector<LRVRtfCellDoc> cellDocs;
    bool lastRow = false;
    LRVRtfRowWords rowWords;
    // The table row the row being read is written into in place, or -1
    // while its cells collect in cell documents.
    int inPlaceRow = -1;
    // Where the first paragraph of the cell being written in place starts.
    int inPlaceCellStart = -1;
    // Whether the row being read has been looked at for writing in place.
    bool rowDecided = false;
    // The reader's cursor when the table was opened. The table owns it when
    // it is a cursor of ours (on a cell of the enclosing table); the read's
    // own cursor is only borrowed.
    QTextCursor *parentCursor = nullptr;
    std::unique_ptr<QTextCursor> ownedParentCursor;
    std::unique_ptr<LRVRtfTableRecord> record = std::make_unique<LRVRtfTableRecord>();
};
