#pragma once

#include "rtfcontrolword.h"
#include "rtftablemodel.h"

#include <QString>

#include <memory>
#include <vector>

class LRVTextRtfReaderPrivate;
class QTextDocument;
class QTextTable;

// Tables: rows and cells collected in cell documents and inserted as
// QTextTables, nested tables on a stack of open tables.
//
// While a table is open the reader's cursor is a cursor of ours on the cell
// document that collects the current cell; the cursor that was current when
// the table opened is handed back when it closes, or at the end of the read.
class LRVRtfTableReader
{
public:
    // Open tables nested deeper than this are not opened: \itap beyond it
    // keeps the content at this depth.
    static constexpr int MaxTableDepth = 64;
    // Cells a row collects; the content of further \cell words in the same
    // row is dropped.
    static constexpr int MaxRowCells = 1000;
    // Columns a table may reach through column reconciliation.
    static constexpr int MaxTableColumns = 1000;
    // Table work allowed in one read, in units of about one table cell
    // visited by a structural change (QTextTable rebuilds its grid after
    // each). Once spent, no further tables open and no further rows join a
    // table.
    static constexpr qint64 WorkBudget = 20'000'000;
    // Cells of plain rows that wait before they join their table together.
    static constexpr int PendingCellLimit = 1024;
    // Cell padding beyond this (in twips) is taken as this.
    static constexpr int MaxPaddingTwips = 31680;
    // Cells reserved at a time for rows written in place, at most.
    static constexpr int ReservedCellLimit = 4096;

    explicit LRVRtfTableReader(LRVTextRtfReaderPrivate &reader);
    ~LRVRtfTableReader();

    int handleWord(const LRVRtfControlWord &word);
    // Whether handling the table word moves the reader's cursor: the words
    // that end cells and rows, and those that open a table (a level given
    // by \intbl or \itap that is not open yet, a definition while no table
    // is open). The others only note what they define.
    bool movesCursor(const LRVRtfControlWord &word) const;
    // Whether a table is open: once a paragraph has started, whether it is
    // in a table's cell.
    bool hasOpenTable() const { return !tableStack.empty(); }
    // Brings the open tables to the current table level (the table step of
    // ensureParagraph).
    void bringToTableLevel();
    // Keeps format for the first paragraph of a cell written in place when
    // cursor is there; false elsewhere.
    bool holdFirstCharFormat(const QTextCursor &cursor, const QTextCharFormat &format);
    // The format kept for the empty first paragraph of a cell written in
    // place, when cursor is there.
    bool heldFirstCharFormat(const QTextCursor &cursor, QTextCharFormat *format) const;
    // After the parse: tables still open stay as far as their rows were
    // appended, their unfinished rows are dropped, the reader's cursor is
    // the read's own again and every cell document is released.
    void finishRead();

private:
    void ensureTableDepth(int depth);
    // Starts a new row; returns the cell documents of the old one so that
    // the caller releases them once the cursor has left them.
    [[nodiscard]] std::vector<LRVRtfCellDoc> resetRow(LRVRtfOpenTable &table);
    void closeTableLevels(int keep);
    // Removes the innermost table and hands its parent cursor back.
    void popTable(bool setWidths);
    void closeCell();
    void finishRow();

    // finishRow's parts (rtftablerow.cpp).
    bool isPlainRow(const LRVRtfOpenTable &open, int count) const;
    void flushPendingRows(LRVRtfOpenTable &open);
    bool reconcileColumns(LRVRtfOpenTable &open, int &count);
    void mergeColumnWithNext(QTextTable *table, int column, int newColumn);
    void fillLastRow(LRVRtfOpenTable &open, int count);
    void copyCellContent(QTextTable *table, int row, int column, const LRVRtfCellDef &def,
                         QTextDocument *content);
    void setColumnWidths(LRVRtfOpenTable &open);

    // Writing rows in place (rtftablerow.cpp). A row that, by its cell
    // definitions, will fit the table's columns as they are is written
    // straight into a reserved row of the table instead of cell documents.
    // It ends as if it had been copied from cell documents; a row that
    // turns out otherwise is taken back into cell documents.
    void startRowInPlace();
    void nextCellInPlace(LRVRtfOpenTable &open);
    // Moves the cells written in place into cell documents and removes the
    // row from the table.
    void takeRowOutOfTable(LRVRtfOpenTable &open);
    // Finishes a row written in place that fits: the cells get their
    // formats as copyCellContent gives them.
    void finishRowInPlace(LRVRtfOpenTable &open, int count);
    // Removes the reserved rows, and the row written in place with them.
    static void dropReservedRows(LRVRtfOpenTable &open);
    bool definitionsFitTable(const LRVRtfOpenTable &open) const;
    // A cell's format once its row has joined the table: the new cell's
    // format with what the definition gives, and the character format of
    // the content's first paragraph.
    static QTextCharFormat cellFormatFor(QTextCharFormat format, const LRVRtfCellDef &def,
                                         const QTextCharFormat &firstCharFormat);
    // The cell written in place whose first block is the cursor's, which
    // must be an empty block.
    LRVRtfCellDoc *cellInPlaceAt(const QTextCursor &cursor) const;
    // Puts the reader's cursor at the start of a cell written in place.
    void enterCellInPlace(LRVRtfOpenTable &open, const QTextTableCell &cell);

    // Makes the reader's cursor a new cursor of ours on document.
    void setCellCursor(QTextDocument *document);
    void setCellCursor(const QTextCursor &cursor);
    LRVRtfOpenTable *innermost() const;
    // The innermost open table, opened first when none is; null when none
    // could be opened.
    LRVRtfOpenTable *innermostOrOpen();
    LRVRtfCellDef &pendingDefinition(LRVRtfOpenTable &table);
    // The row words of the innermost open table, or, while none is open,
    // those held for the table that opens next.
    LRVRtfRowWords &rowWords();
    // A table width given as a share of the text width goes on the table.
    void applyPreferredWidth(LRVRtfOpenTable &table);
    // The pending cell definition, or while no table is open the definition
    // held for the first cell of the table that opens next: a row's first
    // definition words (padding, borders, vertical alignment) may come
    // before any word that opens the table.
    LRVRtfCellDef &cellDefinitionTarget();
    bool frameBorderTarget() const;
    // The borders a cell definition gives, on the cell's format.
    static void applyCellBorders(QTextCharFormat &format, const LRVRtfCellDef &def);
    // Solid borders, black unless a colour was given.
    static void setSolidBorder(QTextTableFormat &format);
    // Width of a border that gives none (\brdrs alone).
    static constexpr int DefaultBorderTwips = 20;

    // Charges table work; false once the read's budget is spent.
    bool spend(qint64 units);
    static qint64 tableSize(const QTextTable *table);

    LRVTextRtfReaderPrivate &d;
    std::vector<std::unique_ptr<LRVRtfOpenTable>> tableStack;
    // The cursor on the current cell document while a table is open.
    std::unique_ptr<QTextCursor> cellCursor;
    bool borderTargetIsCell = false;
    // The side of the pending cell that cell border words describe (top,
    // right, bottom, left), or -1.
    int cellBorderSide = -1;
    // The side the border words describe, or null.
    LRVRtfCellBorder *cellBorderTarget();
    qint64 workSpent = 0;
    LRVRtfRowWords heldRowWords;
    LRVRtfCellDef heldCellDefinition;
};
