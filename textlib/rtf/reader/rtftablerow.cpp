// A finished row joins the QTextTable of its open table: the first row
// creates the table, later rows reconcile their cell edges with the table's
// columns (inserting columns and merging the cells of earlier rows over
// them), then the row's cell documents are copied into the new last row.
// Closing a table fixes its column widths as shares of the text width.

#include "lrvtextrtfreader_p.h"
#include "rtftables.h"

#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"

#include <QBrush>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextLength>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

namespace {

// Whether document is blocks of text and images only: no frames or tables,
// no lists, no formats that point at document objects. Such content can be
// copied block by block and run by run.
bool isFlatText(const QTextDocument *document)
{
    if (!document->rootFrame()->childFrames().isEmpty())
        return false;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.textList() || block.blockFormat().objectIndex() != -1 ||
            block.charFormat().objectIndex() != -1)
            return false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().objectIndex() != -1)
                return false;
        }
    }
    return true;
}

// Inserts content at cursor as a document fragment would: the first block's
// text joins the cursor's block, each further block comes with its formats.
// Flat content is copied directly, which spares the fragment's own copy.
void insertContent(QTextCursor &cursor, const QTextDocument *content)
{
    if (!isFlatText(content)) {
        cursor.insertFragment(QTextDocumentFragment(content));
        return;
    }
    bool first = true;
    for (QTextBlock block = content->begin(); block.isValid(); block = block.next()) {
        if (!first)
            cursor.insertBlock(block.blockFormat(), block.charFormat());
        first = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            cursor.insertText(fragment.text(), fragment.charFormat());
        }
    }
}

// A paragraph break just before a table left the cursor in an empty
// paragraph; the table takes that paragraph's place. A paragraph mark ends
// the paragraph before the table, it does not add an empty one (the
// document has a block boundary before every table anyway).
void dropEmptyParagraphBeforeTable(QTextCursor &cursor)
{
    const QTextBlock block = cursor.block();
    const int position = cursor.position();
    if (cursor.hasSelection() || block.length() != 1 || position == 0)
        return;
    if (cursor.document()->characterAt(position - 1) != QChar::ParagraphSeparator)
        return;
    cursor.deletePreviousChar();
}

// Image names used anywhere in document, nested tables included.
QSet<QString> imageNames(const QTextDocument *document)
{
    QSet<QString> names;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                names.insert(format.toImageFormat().name());
        }
    }
    return names;
}

// Gives target the image resources of source that names, so that the
// images still resolve once content has been copied from source into target.
void copyImageResources(const QTextDocument *source, QTextDocument *target,
                        const QSet<QString> &names)
{
    for (const QString &name : names) {
        const QUrl url(name);
        const QVariant image = source->resource(QTextDocument::ImageResource, url);
        if (image.isValid())
            target->addResource(QTextDocument::ImageResource, url, image);
    }
}

// Removes rows of table. The paragraph just before the first removed cell
// is joined with the removed rows' last paragraph and would take that one's
// formats; it keeps its own.
void removeRowsKeepingFormats(QTextTable *table, int row, int count)
{
    QTextBlock before;
    if (const QTextTableCell cell = table->cellAt(row, 0); cell.isValid())
        before = cell.firstCursorPosition().block().previous();
    const int position = before.isValid() ? before.position() : -1;
    const QTextBlockFormat blockFormat = before.blockFormat();
    const QTextCharFormat charFormat = before.charFormat();
    // Removing every row removes the table itself.
    QTextDocument *document = table->document();
    table->removeRows(row, count);
    if (position < 0)
        return;
    const QTextBlock block = document->findBlock(position);
    if (!block.isValid() || block.position() != position)
        return;
    QTextCursor cursor(block);
    if (block.blockFormat() != blockFormat)
        cursor.setBlockFormat(blockFormat);
    if (block.charFormat() != charFormat)
        cursor.setBlockCharFormat(charFormat);
}

} // namespace

qint64 LRVRtfTableReader::tableSize(const QTextTable *table)
{
    return qint64(table->rows()) * table->columns();
}

void LRVRtfTableReader::finishRow()
{
    d.paragraphStarted = false;
    d.tableLevel = 0;
    LRVRtfOpenTable *open = innermost();
    if (!open)
        return;

    // Released at the end, once no cursor is left on them.
    std::vector<LRVRtfCellDoc> released;

    // Text after the last \cell of the row is not part of any cell.
    if (open->cellDocs.size() > 1 && !open->cellDocs.back().closed) {
        released.push_back(std::move(open->cellDocs.back()));
        open->cellDocs.pop_back();
    }
    if (!open->cellDefs.isEmpty() && !open->cellDefs.last().rightEdgeGiven)
        open->cellDefs.removeLast();
    // The row's padding where a cell gives none of its own.
    for (LRVRtfCellDef &def : open->cellDefs) {
        def.keepRow = open->rowWords.keepTogether;
        for (int side = 0; side < 4; ++side) {
            if (def.padding[side] < 0 && def.paddingUnit[side] < 0) {
                def.padding[side] = open->rowWords.padding.padding[side];
                def.paddingUnit[side] = open->rowWords.padding.paddingUnit[side];
            }
        }
    }
    {
        LRVRtfTableRecord &rows = *open->record;
        if (open->rowWords.headerRow && rows.headerRows == rows.finishedRows)
            ++rows.headerRows;
        ++rows.finishedRows;
        if (rows.headerRows > 0)
            open->tableFormat.setHeaderRowCount(rows.headerRows);
    }

    int count = int(open->cellDocs.size());
    LRVRtfTableRecord &record = *open->record;
    bool done = false;
    if (open->inPlaceRow >= 0) {
        if (record.table && isPlainRow(*open, count)) {
            finishRowInPlace(*open, count);
            done = true;
        } else {
            takeRowOutOfTable(*open);
        }
    }
    if (done) {
        // The row is in the table already.
    } else if (!record.table) {
        if (count > 0 && spend(count)) {
            dropEmptyParagraphBeforeTable(*open->parentCursor);
            record.table = open->parentCursor->insertTable(1, count, open->tableFormat);
            // The text after the table goes right after it, which is the end
            // of the document unless the table stands in a text box.
            if (record.table) {
                *open->parentCursor = record.table->lastCursorPosition();
                open->parentCursor->movePosition(QTextCursor::NextBlock);
            } else {
                open->parentCursor->movePosition(QTextCursor::End);
            }
            for (const LRVRtfCellDef &def : std::as_const(open->cellDefs)) {
                record.columnEdges.append(def.rightEdge);
                record.firstRowWidths.append(def);
            }
            if (record.table) {
                fillLastRow(*open, count);
                record.table->setFormat(open->tableFormat);
            }
        }
    } else if (isPlainRow(*open, count)) {
        LRVRtfPendingRow row;
        row.cellDefs = open->cellDefs.mid(0, count);
        row.cellDocs = std::move(open->cellDocs);
        record.pendingRows.push_back(std::move(row));
        record.pendingCells += count;
        // The table's grid is untouched, so this costs nothing.
        record.table->setFormat(open->tableFormat);
        if (record.pendingCells >= PendingCellLimit)
            flushPendingRows(*open);
    } else {
        flushPendingRows(*open);
        dropReservedRows(*open);
        if (record.table && reconcileColumns(*open, count)) {
            fillLastRow(*open, count);
            record.table->setFormat(open->tableFormat);
        }
    }

    if (open->lastRow) {
        closeTableLevels(int(tableStack.size()) - 1);
    } else {
        std::vector<LRVRtfCellDoc> old = resetRow(*open);
        setCellCursor(open->cellDocs.back().document.get());
        for (LRVRtfCellDoc &doc : old)
            released.push_back(std::move(doc));
    }
}

bool LRVRtfTableReader::isPlainRow(const LRVRtfOpenTable &open, int count) const
{
    // A row the column reconciliation would leave alone: as many cells as
    // the table has columns, each ending on its column's edge (or without a
    // definition), and no merges.
    const LRVRtfTableRecord &record = *open.record;
    if (count != record.table->columns())
        return false;
    for (int i = 0; i < count && i < open.cellDefs.size(); ++i) {
        const LRVRtfCellDef &def = open.cellDefs.at(i);
        if (def.mergedWithAbove || def.mergedWithLeft)
            return false;
        if (i >= record.columnEdges.size() || def.rightEdge != record.columnEdges.at(i))
            return false;
    }
    return true;
}

void LRVRtfTableReader::flushPendingRows(LRVRtfOpenTable &open)
{
    LRVRtfTableRecord &record = *open.record;
    if (record.pendingRows.empty())
        return;
    std::vector<LRVRtfPendingRow> rows;
    rows.swap(record.pendingRows);
    record.pendingCells = 0;
    // They join after the table's last row, not after rows reserved ahead.
    dropReservedRows(open);
    QTextTable *table = record.table;
    // Appending is paid for by the cells' own input; the grid rebuild that
    // follows it costs in proportion to the whole table.
    if (!table || !spend(tableSize(table)))
        return;
    const int first = table->rows();
    table->appendRows(int(rows.size()));
    for (size_t j = 0; j < rows.size(); ++j) {
        const LRVRtfPendingRow &row = rows.at(j);
        for (int i = 0; i < int(row.cellDocs.size()); ++i) {
            const LRVRtfCellDef def =
                i < row.cellDefs.size() ? row.cellDefs.at(i) : LRVRtfCellDef();
            copyCellContent(table, first + int(j), i, def,
                            row.cellDocs.at(size_t(i)).document.get());
        }
    }
}

namespace {

// Adds a column to table before index at (at the right where at is the
// number of columns). Qt's own insertion and append mishandle a cell that
// spans several rows next to or across the new column (the append widens it
// in one row only, the insertion in each of its rows), and the table's grid
// no longer agrees with its cells: a later layout or edit of the table
// crashes. Such cells are split into rows for the change and merged again
// after it, one column wider where the new column falls inside them.
void insertColumn(QTextTable *table, int at)
{
    struct Tall
    {
        int row, column, rows, columns;
    };
    QList<Tall> tall;
    const int columns = table->columns();
    at = qBound(0, at, columns);
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = qMax(0, at - 1); c <= qMin(at, columns - 1);) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (!cell.isValid())
                break;
            if (cell.row() == r && cell.rowSpan() > 1 &&
                std::none_of(tall.cbegin(), tall.cend(), [&](const Tall &t) {
                    return t.row == cell.row() && t.column == cell.column();
                }))
                tall.append({cell.row(), cell.column(), cell.rowSpan(), cell.columnSpan()});
            c = qMax(c + 1, cell.column() + cell.columnSpan());
        }
    }
    for (const Tall &cell : std::as_const(tall))
        table->splitCell(cell.row, cell.column, 1, cell.columns);
    if (at >= columns)
        table->appendColumns(1);
    else
        table->insertColumns(at, 1);
    for (const Tall &cell : std::as_const(tall)) {
        const bool across = cell.column < at && cell.column + cell.columns > at;
        table->mergeCells(cell.row, cell.column >= at ? cell.column + 1 : cell.column, cell.rows,
                          across ? cell.columns + 1 : cell.columns);
    }
}

} // namespace

bool LRVRtfTableReader::reconcileColumns(LRVRtfOpenTable &open, int &count)
{
    QTextTable *table = open.record->table;
    QList<int> edges = open.record->columnEdges;
    bool complete = true;

    // Adds one column at index at (at the end when at is -1), then widens
    // the cells of column walk that end just before the new column over it.
    const auto addColumn = [&](int walk, int at) {
        const qint64 size = tableSize(table);
        // The insertion shifts every later cell of the table once per row,
        // and each merge of the walk rebuilds the table's grid.
        if (table->columns() >= MaxTableColumns ||
            !spend(size + size * table->rows() / 64 + size * table->rows()))
            return false;
        const int columns = table->columns();
        if (at < 0 || at >= columns)
            at = columns;
        insertColumn(table, at);
        mergeColumnWithNext(table, walk, at);
        return true;
    };

    for (int i = 0; i < count; ++i) {
        if (i < open.cellDefs.size()) {
            const LRVRtfCellDef def = open.cellDefs.at(i);
            if (i < edges.size()) {
                if (def.rightEdge < edges.at(i)) {
                    // This row's cell ends left of the column's edge: split
                    // the column there.
                    if (!addColumn(i, i + 1)) {
                        complete = false;
                        break;
                    }
                    edges.insert(i, def.rightEdge);
                } else if (def.rightEdge > edges.at(i)) {
                    // The cell reaches over further columns: a continuation
                    // cell merged with it takes the next column, and is
                    // compared with that column's edge in turn.
                    if (count >= MaxRowCells) {
                        complete = false;
                        break;
                    }
                    LRVRtfCellDef continuation;
                    continuation.rightEdge = def.rightEdge;
                    continuation.mergedWithAbove = def.mergedWithAbove;
                    continuation.mergedWithLeft = true;
                    open.cellDefs.insert(i + 1, continuation);
                    open.cellDocs.insert(open.cellDocs.begin() + i + 1, LRVRtfCellDoc(false));
                    ++count;
                }
            } else {
                if (!addColumn(i, -1)) {
                    complete = false;
                    break;
                }
                edges.append(def.rightEdge);
            }
        } else if (table->columns() < i + 1) {
            // More cells than definitions: the column the cell needs.
            if (table->columns() >= MaxTableColumns || !spend(tableSize(table))) {
                complete = false;
                break;
            }
            insertColumn(table, table->columns());
            edges.append(0);
        }
    }
    open.record->columnEdges = edges;
    if (!complete || !spend(2 * tableSize(table)))
        return false;
    table->appendRows(1);
    return true;
}

namespace {

// Whether merging the cells of a rectangle takes only whole cells: Qt's
// merge of a rectangle that cuts through a merged cell corrupts the table.
bool mergeStaysRectangular(QTextTable *table, int row, int column, int rows, int columns)
{
    if (row < 0 || column < 0 || row + rows > table->rows() || column + columns > table->columns())
        return false;
    for (int r = row; r < row + rows; ++r) {
        for (int c = column; c < column + columns; ++c) {
            const QTextTableCell inside = table->cellAt(r, c);
            if (!inside.isValid() || inside.row() < row || inside.column() < column ||
                inside.row() + inside.rowSpan() > row + rows ||
                inside.column() + inside.columnSpan() > column + columns)
                return false;
        }
    }
    return true;
}

} // namespace

void LRVRtfTableReader::mergeColumnWithNext(QTextTable *table, int column, int newColumn)
{
    const int rows = table->rows();
    int row = 0;
    while (row < rows) {
        const QTextTableCell cell = table->cellAt(row, column);
        if (!cell.isValid())
            break;
        // Only a cell ending just before the new column takes it: a cell
        // that spanned the insertion point has been widened by the
        // insertion already, and a merge over any other column would
        // swallow the content of the cells there.
        if (cell.column() + cell.columnSpan() == newColumn &&
            mergeStaysRectangular(table, cell.row(), cell.column(), cell.rowSpan(),
                                  cell.columnSpan() + 1))
            table->mergeCells(cell.row(), cell.column(), cell.rowSpan(), cell.columnSpan() + 1);
        const QTextTableCell merged = table->cellAt(row, column);
        const int next = merged.isValid() ? merged.row() + merged.rowSpan() : row + 1;
        // Always forward: a span that Qt reports oddly after a merge must
        // not send the walk back to a row it has seen.
        row = qMax(next, row + 1);
    }
}

void LRVRtfTableReader::fillLastRow(LRVRtfOpenTable &open, int count)
{
    QTextTable *table = open.record->table;
    // A row with fewer cells than the table has columns (the table grew
    // for an earlier, wider row) fills its cells from the left; the others
    // stay empty.
    count = qMin(count, table->columns());
    const int r = table->rows() - 1;
    for (int i = 0; i < count; ++i) {
        const LRVRtfCellDef def = i < open.cellDefs.size() ? open.cellDefs.at(i) : LRVRtfCellDef();
        QTextDocument *content = open.cellDocs.at(size_t(i)).document.get();
        if (def.mergedWithAbove && r > 0) {
            const QTextTableCell above = table->cellAt(r - 1, i);
            if (above.isValid() && spend(tableSize(table)) &&
                mergeStaysRectangular(table, above.row(), above.column(), r + 1 - above.row(),
                                      above.columnSpan()))
                table->mergeCells(above.row(), above.column(), r + 1 - above.row(),
                                  above.columnSpan());
        } else if (def.mergedWithLeft && !def.mergedWithAbove && i > 0) {
            const QTextTableCell left = table->cellAt(r, i - 1);
            if (left.isValid() && spend(tableSize(table)) &&
                mergeStaysRectangular(table, left.row(), left.column(), left.rowSpan(),
                                      i - left.column() + 1))
                table->mergeCells(left.row(), left.column(), left.rowSpan(), i - left.column() + 1);
        }
        // A merged cell's own content is dropped. A cell that stayed on its
        // own (nothing above or to the left to merge with, or a merge the
        // table refused) is an ordinary cell and keeps its content.
        const QTextTableCell cell = table->cellAt(r, i);
        if (cell.isValid() && cell.row() == r && cell.column() == i)
            copyCellContent(table, r, i, def, content);
    }
}

void LRVRtfTableReader::applyCellBorders(QTextCharFormat &format, const LRVRtfCellDef &def)
{
    bool any = false;
    for (const LRVRtfCellBorder &side : def.borders)
        any = any || side.given;
    if (!any)
        return;
    // A cell that describes its borders has those and no others, as word
    // processors draw it.
    QTextTableCellFormat cellFormat = format.toTableCellFormat();
    for (int i = 0; i < 4; ++i) {
        const LRVRtfCellBorder &side = def.borders[i];
        const bool drawn = side.given && !side.none;
        const double width =
            drawn ? (side.width > 0 ? side.width : lrvTwipsToDocumentUnits(DefaultBorderTwips))
                  : 0.0;
        const QTextFrameFormat::BorderStyle style =
            drawn ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None;
        const QBrush brush(side.color.isValid() ? side.color : QColor(Qt::black));
        switch (i) {
        case 0:
            cellFormat.setTopBorder(width);
            cellFormat.setTopBorderStyle(style);
            cellFormat.setTopBorderBrush(brush);
            break;
        case 1:
            cellFormat.setRightBorder(width);
            cellFormat.setRightBorderStyle(style);
            cellFormat.setRightBorderBrush(brush);
            break;
        case 2:
            cellFormat.setBottomBorder(width);
            cellFormat.setBottomBorderStyle(style);
            cellFormat.setBottomBorderBrush(brush);
            break;
        default:
            cellFormat.setLeftBorder(width);
            cellFormat.setLeftBorderStyle(style);
            cellFormat.setLeftBorderBrush(brush);
            break;
        }
    }
    format = cellFormat;
}

void LRVRtfTableReader::copyCellContent(QTextTable *table, int row, int column,
                                        const LRVRtfCellDef &def, QTextDocument *content)
{
    QTextTableCell cell = table->cellAt(row, column);
    if (!cell.isValid())
        return;
    const QTextCharFormat format = cellFormatFor(
        cell.format(), def, content ? content->firstBlock().charFormat() : QTextCharFormat());
    cell.setFormat(format);
    if (!content)
        return;

    QTextCursor cursor = cell.lastCursorPosition();
    cursor.setBlockFormat(content->firstBlock().blockFormat());
    // The cell's format without what makes it a table cell.
    QTextCharFormat textFormat = format;
    textFormat.clearProperty(QTextFormat::ObjectIndex);
    textFormat.clearProperty(QTextFormat::ObjectType);
    cursor.setCharFormat(textFormat);
    if (content->isEmpty())
        return;
    insertContent(cursor, content);
    copyImageResources(content, table->document(), imageNames(content));
}

QTextCharFormat LRVRtfTableReader::cellFormatFor(QTextCharFormat format, const LRVRtfCellDef &def,
                                                 const QTextCharFormat &firstCharFormat)
{
    if (def.shading.isValid())
        format.setBackground(QBrush(def.shading));
    applyCellBorders(format, def);
    format.setVerticalAlignment(QTextCharFormat::VerticalAlignment(def.verticalAlignment));
    if (def.keepRow)
        format.setProperty(LRVRowKeepTogether, true);
    static constexpr QTextFormat::Property PaddingProperties[4] = {
        QTextFormat::TableCellTopPadding, QTextFormat::TableCellRightPadding,
        QTextFormat::TableCellBottomPadding, QTextFormat::TableCellLeftPadding};
    for (int side = 0; side < 4; ++side) {
        // Twips, or no unit given; a unit of 0 says the value is ignored.
        const int unit = def.paddingUnit[side];
        if (def.padding[side] >= 0 && (unit == 3 || unit == -1))
            format.setProperty(PaddingProperties[side], lrvTwipsToDocumentUnits(def.padding[side]));
    }
    format.merge(firstCharFormat);
    return format;
}

bool LRVRtfTableReader::definitionsFitTable(const LRVRtfOpenTable &open) const
{
    // As isPlainRow would find the row if its cells follow its definitions.
    const LRVRtfTableRecord &record = *open.record;
    int given = int(open.cellDefs.size());
    if (given > 0 && !open.cellDefs.last().rightEdgeGiven)
        --given;
    // Rows that give their definitions after their cells (as nested rows
    // do) are taken to repeat the table's columns; the row's end checks.
    if (given == 0)
        return record.columnEdges.size() == record.table->columns();
    if (given != record.table->columns() || given > record.columnEdges.size())
        return false;
    for (int i = 0; i < given; ++i) {
        const LRVRtfCellDef &def = open.cellDefs.at(i);
        if (def.mergedWithAbove || def.mergedWithLeft || !def.rightEdgeGiven ||
            def.rightEdge != record.columnEdges.at(i))
            return false;
    }
    return true;
}

void LRVRtfTableReader::startRowInPlace()
{
    LRVRtfOpenTable *open = innermost();
    if (!open || open->rowDecided || d.tableLevel < 1)
        return;
    open->rowDecided = true;
    // Only a row that has not begun: the reader's cursor on the row's first
    // cell document, which is still empty.
    if (!cellCursor || d.cursor != cellCursor.get() || open->cellDocs.size() != 1)
        return;
    LRVRtfCellDoc &first = open->cellDocs.front();
    if (!first.document || first.closed || d.cursor->document() != first.document.get() ||
        first.document->characterCount() != 1)
        return;
    LRVRtfTableRecord &record = *open->record;
    if (!record.table || !definitionsFitTable(*open))
        return;
    flushPendingRows(*open);
    QTextTable *table = record.table;
    if (!table)
        return;
    // Every batch ends in the template row, so it is the only reserved row
    // left when a batch is used up.
    if (record.reservedRows <= 1) {
        // A batch in proportion to the table: each batch rebuilds the grid
        // once, so the rebuilds cost about as much as the table itself.
        const int columns = qMax(1, table->columns());
        const int batch = qBound(1, table->rows() / 4 + 1, qMax(1, ReservedCellLimit / columns));
        if (!spend(tableSize(table) + qint64(batch) * columns))
            return;
        if (record.reservedRows == 1) {
            const std::vector<LRVRtfTableRecord::MadeCellFormat> &made = record.madeCellFormats;
            const QTextCharFormat wanted = made.empty() ? QTextCharFormat() : made.front().format;
            if (!wanted.isEmpty() && wanted != record.templateFormat) {
                QTextTableCell templateCell = table->cellAt(table->rows() - 1, 0);
                if (templateCell.isValid()) {
                    templateCell.setFormat(wanted);
                    record.templateFormat = wanted;
                }
            }
            table->insertRows(table->rows() - 1, batch);
        } else {
            // Appended rows take the table's own format: the new cell format.
            table->appendRows(batch + 1);
            record.templateFormat = QTextCharFormat();
            const QTextTableCell fresh = table->cellAt(table->rows() - 1, 0);
            record.newCellFormat = fresh.format();
            record.newFirstCharFormat = record.newCellFormat;
            record.newFirstCharFormat.clearProperty(QTextFormat::ObjectIndex);
            record.newFirstCharFormat.clearProperty(QTextFormat::ObjectType);
            record.newFirstCharFormat.clearProperty(QTextFormat::TableCellRowSpan);
            record.newFirstCharFormat.clearProperty(QTextFormat::TableCellColumnSpan);
        }
        record.reservedRows = batch + 1;
    }
    const int row = table->rows() - record.reservedRows;
    const QTextTableCell cell = table->cellAt(row, 0);
    if (!cell.isValid())
        return;
    open->inPlaceRow = row;
    first.inTable = true;
    enterCellInPlace(*open, cell);
    // No cursor is left on the first cell's document now.
    first.document.reset();
}

void LRVRtfTableReader::nextCellInPlace(LRVRtfOpenTable &open)
{
    open.cellDocs.back().closed = true;
    QTextTable *table = open.record->table;
    const int column = int(open.cellDocs.size());
    const QTextTableCell cell = table && column < table->columns()
                                    ? table->cellAt(open.inPlaceRow, column)
                                    : QTextTableCell();
    if (cell.isValid()) {
        LRVRtfCellDoc next(false);
        next.inTable = true;
        open.cellDocs.push_back(std::move(next));
        enterCellInPlace(open, cell);
    } else {
        // More cells than the table has columns: they collect in cell
        // documents and the row is taken out of the table when it ends.
        open.cellDocs.emplace_back();
        setCellCursor(open.cellDocs.back().document.get());
    }
}

void LRVRtfTableReader::enterCellInPlace(LRVRtfOpenTable &open, const QTextTableCell &cell)
{
    const QTextCursor start = cell.firstCursorPosition();
    open.inPlaceCellStart = start.position();
    setCellCursor(start);
    // A reserved row's cell is one empty block with a default block format;
    // its first character format is taken to be that of a new cell until
    // one is set (the cell's own format is written when the row ends).
    d.rememberEmptyBlockWith(open.record->newFirstCharFormat, QTextBlockFormat());
}

LRVRtfCellDoc *LRVRtfTableReader::cellInPlaceAt(const QTextCursor &cursor) const
{
    LRVRtfOpenTable *open = innermost();
    if (!open || open->inPlaceRow < 0 || !open->cellDocs.back().inTable || !open->record->table ||
        cursor.document() != open->record->table->document() ||
        cursor.position() != open->inPlaceCellStart)
        return nullptr;
    return &open->cellDocs.back();
}

bool LRVRtfTableReader::holdFirstCharFormat(const QTextCursor &cursor,
                                            const QTextCharFormat &format)
{
    LRVRtfCellDoc *entry = cellInPlaceAt(cursor);
    if (!entry)
        return false;
    entry->firstCharFormatHeld = true;
    entry->firstCharFormat = format;
    return true;
}

bool LRVRtfTableReader::heldFirstCharFormat(const QTextCursor &cursor,
                                            QTextCharFormat *format) const
{
    // Only an empty paragraph takes its format from its block; otherwise the
    // cursor's format is that of a character, the same either way.
    if (cursor.block().length() != 1)
        return false;
    const LRVRtfCellDoc *entry = cellInPlaceAt(cursor);
    if (!entry)
        return false;
    *format = entry->firstCharFormatHeld ? entry->firstCharFormat
                                         : innermost()->record->newFirstCharFormat;
    return true;
}

void LRVRtfTableReader::finishRowInPlace(LRVRtfOpenTable &open, int count)
{
    LRVRtfTableRecord &record = *open.record;
    QTextTable *table = record.table;
    const int row = open.inPlaceRow;
    std::vector<LRVRtfTableRecord::MadeCellFormat> &made = record.madeCellFormats;
    if (made.size() != size_t(count))
        made.assign(size_t(count), {});
    for (int i = 0; i < count; ++i) {
        QTextTableCell cell = table->cellAt(row, i);
        if (!cell.isValid())
            continue;
        const LRVRtfCellDef def = i < open.cellDefs.size() ? open.cellDefs.at(i) : LRVRtfCellDef();
        const LRVRtfCellDoc &content = open.cellDocs.at(size_t(i));
        const QTextCharFormat first =
            content.firstCharFormatHeld ? content.firstCharFormat : record.newFirstCharFormat;
        LRVRtfTableRecord::MadeCellFormat &entry = made.at(size_t(i));
        if (entry.format.isEmpty() || !entry.def.sameFormat(def) ||
            entry.firstCharFormat != first) {
            entry.def = def;
            entry.firstCharFormat = first;
            entry.format = cellFormatFor(record.newCellFormat, def, first);
        }
        // Rows inserted before the template already have its format.
        if (record.templateFormat.isEmpty() || entry.format != record.templateFormat)
            cell.setFormat(entry.format);
    }
    open.inPlaceRow = -1;
    record.reservedRows = qMax(0, record.reservedRows - 1);
    table->setFormat(open.tableFormat);
}

void LRVRtfTableReader::takeRowOutOfTable(LRVRtfOpenTable &open)
{
    LRVRtfTableRecord &record = *open.record;
    QTextTable *table = record.table;
    const int row = open.inPlaceRow;
    open.inPlaceRow = -1;
    for (size_t i = 0; i < open.cellDocs.size(); ++i) {
        LRVRtfCellDoc &entry = open.cellDocs.at(i);
        if (!entry.inTable)
            continue;
        entry.inTable = false;
        entry.document = std::make_unique<LRVRtfCellDocument>();
        const QTextTableCell cell = table ? table->cellAt(row, int(i)) : QTextTableCell();
        if (!cell.isValid())
            continue;
        QTextCursor source = cell.firstCursorPosition();
        const QTextBlock firstBlock = source.block();
        source.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        QTextDocument *content = entry.document.get();
        if (source.hasSelection()) {
            QTextCursor(content).insertFragment(QTextDocumentFragment(source));
            copyImageResources(table->document(), content, imageNames(content));
        }
        QTextCursor start(content);
        start.setBlockFormat(firstBlock.blockFormat());
        start.setBlockCharFormat(entry.firstCharFormatHeld ? entry.firstCharFormat
                                                           : record.newFirstCharFormat);
    }
    if (table && row >= 0 && row < table->rows()) {
        removeRowsKeepingFormats(table, row, 1);
        record.reservedRows = qMax(0, record.reservedRows - 1);
    }
}

void LRVRtfTableReader::dropReservedRows(LRVRtfOpenTable &open)
{
    LRVRtfTableRecord &record = *open.record;
    open.inPlaceRow = -1;
    QTextTable *table = record.table;
    const int reserved = record.reservedRows;
    record.reservedRows = 0;
    record.templateFormat = QTextCharFormat();
    if (!table || reserved <= 0 || reserved > table->rows())
        return;
    // Qt's removal compares each removed cell with those removed before it:
    // rows go from the end a bounded number at a time.
    static constexpr int RowsPerRemoval = 128;
    for (int left = reserved; left > 0 && record.table;) {
        const int count = qMin(left, RowsPerRemoval);
        removeRowsKeepingFormats(record.table, record.table->rows() - count, count);
        left -= count;
    }
}

void LRVRtfTableReader::setColumnWidths(LRVRtfOpenTable &open)
{
    QTextTable *table = open.record->table;
    const int columns = table->columns();
    if (columns <= 0)
        return;
    const QList<int> &edges = open.record->columnEdges;
    // In 64 bits: page words take any value.
    double width = double(qint64(d.settings.paperSize.width()) - d.settings.leftMargin -
                          d.settings.rightMargin);
    // A table given a share of the text width: its columns share the table.
    const QTextLength tableWidth = table->format().width();
    if (tableWidth.type() == QTextLength::PercentageLength && edges.size() >= columns &&
        edges.at(columns - 1) > 0)
        width = double(edges.at(columns - 1));
    QList<QTextLength> widths;
    widths.reserve(columns);
    // Edges that do not grow from left to right give no widths; the cells'
    // preferred widths may.
    bool edgesGrow = edges.size() >= columns;
    for (int i = 0; edgesGrow && i < columns; ++i)
        edgesGrow = edges.at(i) > (i > 0 ? edges.at(i - 1) : 0);
    const QList<LRVRtfCellDef> &preferred = open.record->firstRowWidths;
    bool preferredGiven = !edgesGrow && preferred.size() == columns && width > 0;
    for (int i = 0; preferredGiven && i < columns; ++i) {
        const LRVRtfCellDef &def = preferred.at(i);
        preferredGiven =
            def.preferredWidth > 0 && (def.preferredWidthUnit == 2 || def.preferredWidthUnit == 3);
    }
    if (preferredGiven) {
        // Shares of the table (fiftieths of a percent) or twips of the text
        // width.
        for (const LRVRtfCellDef &def : preferred) {
            const double percent = def.preferredWidthUnit == 2
                                       ? qMin(def.preferredWidth, 5000) / 50.0
                                       : def.preferredWidth / width * 100.0;
            widths.append(QTextLength(QTextLength::PercentageLength, qMin(percent, 100.0)));
        }
    } else if (edges.size() >= columns && width > 0) {
        for (int i = 0; i < columns; ++i) {
            const double left = i > 0 ? double(edges.at(i - 1)) : 0.0;
            widths.append(
                QTextLength(QTextLength::PercentageLength, (edges.at(i) - left) / width * 100.0));
        }
    } else {
        // No edges for every column, or no room between the margins to
        // measure them against: equal shares.
        for (int i = 0; i < columns; ++i)
            widths.append(QTextLength(QTextLength::PercentageLength, 100.0 / columns));
    }
    QTextTableFormat format = table->format();
    format.setColumnWidthConstraints(widths);
    table->setFormat(format);
}
