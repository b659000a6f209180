// Table words, the stack of open tables and the cursor that follows the
// current cell. How a finished row joins its QTextTable is in rtftablerow.cpp.

#include "rtftables.h"

#include "lrvdocumentunits.h"

#include "lrvtextrtfreader_p.h"
#include "rtfkeywords.h"

#include <QBrush>
#include <QTextCursor>

#include <utility>

namespace {

// Work charged for opening a table: a cell document and a cursor.
constexpr qint64 OpenTableCost = 400;

} // namespace

LRVRtfTableReader::LRVRtfTableReader(LRVTextRtfReaderPrivate &reader) : d(reader) {}

LRVRtfTableReader::~LRVRtfTableReader()
{
    // Innermost first: each table's own cursor lives on a cell of the table
    // around it.
    cellCursor.reset();
    while (!tableStack.empty())
        tableStack.pop_back();
}

int LRVRtfTableReader::handleWord(const LRVRtfControlWord &word)
{
    const int n = word.parameter;
    switch (word.id) {
    case KwIntbl:
        if (d.tableLevel == 0)
            d.tableLevel = 1;
        if (d.tableLevel >= 1)
            ensureTableDepth(d.tableLevel);
        break;
    case KwItap:
        d.tableLevel = n;
        if (n >= 1)
            ensureTableDepth(n);
        break;
    case KwTrgaph:
        if (LRVRtfOpenTable *table = innermostOrOpen())
            table->tableFormat.setCellPadding(word.length() / 20.0);
        break;
    case KwTrbrdrt:
    case KwTrbrdrl:
    case KwTrbrdrr:
    case KwTrbrdrb:
        borderTargetIsCell = false;
        cellBorderSide = -1;
        break;
    case KwClbrdrt:
    case KwClbrdrl:
    case KwClbrdrr:
    case KwClbrdrb:
        borderTargetIsCell = true;
        cellBorderSide = word.id == KwClbrdrt   ? 0
                         : word.id == KwClbrdrr ? 1
                         : word.id == KwClbrdrb ? 2
                                                : 3;
        if (LRVRtfCellBorder *side = cellBorderTarget())
            *side = LRVRtfCellBorder{true, false, 0.0, QColor()};
        break;
    case KwCldglu:
    case KwCldgll:
        // The border words that follow describe a diagonal line, which a
        // cell here does not draw; they leave the cell's sides alone.
        cellBorderSide = -1;
        break;
    case KwBrdrw:
        if (frameBorderTarget()) {
            QTextTableFormat &format = innermost()->tableFormat;
            setSolidBorder(format);
            format.setBorder(lrvTwipsToDocumentUnits(word.length()));
        }
        if (LRVRtfCellBorder *side = cellBorderTarget())
            side->width = lrvTwipsToDocumentUnits(word.length());
        break;
    case KwBrdrs:
        if (frameBorderTarget()) {
            QTextTableFormat &format = innermost()->tableFormat;
            setSolidBorder(format);
            if (format.border() <= 0)
                format.setBorder(lrvTwipsToDocumentUnits(DefaultBorderTwips));
        }
        break;
    case KwBrdrcf: {
        const QColor color = word.hasParameter && d.colors.contains(n)
                                 ? d.colors.color(n)
                                 : d.defaultCharFormat.foreground().color();
        if (frameBorderTarget()) {
            QTextTableFormat &format = innermost()->tableFormat;
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            format.setBorderBrush(QBrush(color));
        }
        if (LRVRtfCellBorder *side = cellBorderTarget())
            side->color = color;
        break;
    }
    case KwBrdrnil:
        if (frameBorderTarget()) {
            QTextTableFormat &format = innermost()->tableFormat;
            format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
            format.clearProperty(QTextFormat::FrameBorder);
            format.clearProperty(QTextFormat::FrameBorderBrush);
        }
        if (LRVRtfCellBorder *side = cellBorderTarget())
            side->none = true;
        break;
    case KwBrdrnone:
    case KwBrdrtbl:
        // A cell side in a style that draws no line: no border on that side.
        if (LRVRtfCellBorder *side = cellBorderTarget())
            side->none = true;
        break;
    case KwCellx:
        if (LRVRtfOpenTable *table = innermostOrOpen()) {
            LRVRtfCellDef &pending = pendingDefinition(*table);
            pending.rightEdge = word.length();
            pending.rightEdgeGiven = true;
            table->cellDefs.append(LRVRtfCellDef());
        }
        break;
    case KwClmrg:
        if (LRVRtfOpenTable *table = innermostOrOpen())
            pendingDefinition(*table).mergedWithLeft = true;
        break;
    case KwClvmrg:
        if (LRVRtfOpenTable *table = innermostOrOpen())
            pendingDefinition(*table).mergedWithAbove = true;
        break;
    case KwClvertalt:
    case KwClvertalc:
    case KwClvertalb:
        cellDefinitionTarget().verticalAlignment =
            word.id == KwClvertalt   ? QTextCharFormat::AlignTop
            : word.id == KwClvertalc ? QTextCharFormat::AlignMiddle
                                     : QTextCharFormat::AlignBottom;
        break;
    case KwClcbpat:
        if (LRVRtfOpenTable *table = innermostOrOpen()) {
            if (d.colors.contains(n))
                pendingDefinition(*table).shading = d.colors.color(n);
        }
        break;
    case KwClshdrawnil:
        if (LRVRtfOpenTable *table = innermostOrOpen())
            pendingDefinition(*table).shading = QColor();
        break;
    case KwTrhdr:
        rowWords().headerRow = true;
        break;
    case KwTrkeep:
        rowWords().keepTogether = true;
        break;
    case KwClftsWidth:
    case KwClwWidth:
        if (LRVRtfOpenTable *table = innermostOrOpen()) {
            LRVRtfCellDef &pending = pendingDefinition(*table);
            (word.id == KwClftsWidth ? pending.preferredWidthUnit : pending.preferredWidth) = n;
        }
        break;
    case KwTrftsWidth:
    case KwTrwWidth:
        (word.id == KwTrftsWidth ? rowWords().preferredWidthUnit : rowWords().preferredWidth) = n;
        if (LRVRtfOpenTable *table = innermost())
            applyPreferredWidth(*table);
        break;
    case KwTrql:
    case KwTrqc:
    case KwTrqr:
        rowWords().alignment = word.id == KwTrqc   ? Qt::AlignHCenter
                               : word.id == KwTrqr ? Qt::AlignRight
                                                   : Qt::AlignLeft;
        if (LRVRtfOpenTable *table = innermost())
            table->tableFormat.setAlignment(Qt::Alignment(table->rowWords.alignment));
        break;
    case KwTrpaddt:
    case KwTrpaddr:
    case KwTrpaddb:
    case KwTrpaddl:
        rowWords().padding.padding[word.id - KwTrpaddt] = qBound(0, n, MaxPaddingTwips);
        break;
    case KwTrpaddft:
    case KwTrpaddfr:
    case KwTrpaddfb:
    case KwTrpaddfl:
        rowWords().padding.paddingUnit[word.id - KwTrpaddft] = n;
        break;
    case KwClpadt:
    case KwClpadr:
    case KwClpadb:
    case KwClpadl:
        cellDefinitionTarget().padding[word.id == KwClpadt   ? 0
                                       : word.id == KwClpadr ? 1
                                       : word.id == KwClpadb ? 2
                                                             : 3] = qBound(0, n, MaxPaddingTwips);
        break;
    case KwClpadft:
    case KwClpadfr:
    case KwClpadfb:
    case KwClpadfl:
        cellDefinitionTarget().paddingUnit[word.id - KwClpadft] = n;
        break;
    case KwCell:
    case KwNestcell:
        closeCell();
        break;
    case KwRow:
    case KwNestrow:
        finishRow();
        break;
    case KwLastrow:
        if (LRVRtfOpenTable *table = innermost())
            table->lastRow = true;
        break;
    default:
        break;
    }
    return 0;
}

void LRVRtfTableReader::bringToTableLevel()
{
    closeTableLevels(d.tableLevel);
    // The row's first paragraph starts: its cell definitions are known.
    startRowInPlace();
}

LRVRtfOpenTable *LRVRtfTableReader::innermost() const
{
    return tableStack.empty() ? nullptr : tableStack.back().get();
}

LRVRtfOpenTable *LRVRtfTableReader::innermostOrOpen()
{
    if (tableStack.empty())
        ensureTableDepth(1);
    return innermost();
}

LRVRtfCellDef &LRVRtfTableReader::cellDefinitionTarget()
{
    LRVRtfOpenTable *table = innermost();
    return table ? pendingDefinition(*table) : heldCellDefinition;
}

void LRVRtfTableReader::applyPreferredWidth(LRVRtfOpenTable &table)
{
    const double percent = table.rowWords.widthPercent();
    if (percent > 0)
        table.tableFormat.setWidth(QTextLength(QTextLength::PercentageLength, percent));
}

LRVRtfRowWords &LRVRtfTableReader::rowWords()
{
    LRVRtfOpenTable *table = innermost();
    return table ? table->rowWords : heldRowWords;
}

LRVRtfCellDef &LRVRtfTableReader::pendingDefinition(LRVRtfOpenTable &table)
{
    if (table.cellDefs.isEmpty())
        table.cellDefs.append(LRVRtfCellDef());
    return table.cellDefs.last();
}

void LRVRtfTableReader::setSolidBorder(QTextTableFormat &format)
{
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    // Borders without a colour are drawn in the automatic colour, black.
    if (!format.hasProperty(QTextFormat::FrameBorderBrush))
        format.setBorderBrush(QBrush(Qt::black));
}

LRVRtfCellBorder *LRVRtfTableReader::cellBorderTarget()
{
    if (!borderTargetIsCell || cellBorderSide < 0)
        return nullptr;
    return &cellDefinitionTarget().borders[cellBorderSide];
}

bool LRVRtfTableReader::frameBorderTarget() const
{
    return borderTargetIsCell && !tableStack.empty();
}

bool LRVRtfTableReader::spend(qint64 units)
{
    if (units > WorkBudget - workSpent) {
        // Once refused, stay refused for the rest of the read so that the
        // document degrades the same way throughout.
        workSpent = WorkBudget;
        return false;
    }
    workSpent += units;
    return true;
}

void LRVRtfTableReader::setCellCursor(QTextDocument *document)
{
    setCellCursor(QTextCursor(document));
}

void LRVRtfTableReader::setCellCursor(const QTextCursor &position)
{
    auto cursor = std::make_unique<QTextCursor>(position);
    d.setCursor(cursor.get());
    cellCursor = std::move(cursor);
}

bool LRVRtfTableReader::movesCursor(const LRVRtfControlWord &word) const
{
    switch (word.id) {
    case KwCell:
    case KwNestcell:
    case KwRow:
    case KwNestrow:
        return true;
    case KwIntbl:
    case KwItap: {
        const int level = word.id == KwIntbl ? qMax(d.tableLevel, 1) : word.parameter;
        return level >= 1 && qMin(level, MaxTableDepth) > int(tableStack.size());
    }
    default:
        return tableStack.empty();
    }
}

void LRVRtfTableReader::ensureTableDepth(int depth)
{
    depth = qMin(depth, MaxTableDepth);
    while (int(tableStack.size()) < depth) {
        if (!d.cursor || !spend(OpenTableCost))
            return;
        auto table = std::make_unique<LRVRtfOpenTable>();
        table->parentCursor = d.cursor;
        // Inside an open table the current cursor is ours and moves with the
        // new entry; the read's own cursor is only borrowed.
        if (cellCursor && d.cursor == cellCursor.get())
            table->ownedParentCursor = std::move(cellCursor);
        (void)resetRow(*table);
        // Row words that came before any table was open belong to the row
        // that opens the table.
        table->rowWords = std::exchange(heldRowWords, LRVRtfRowWords());
        // So do the first cell's definition words that came before it.
        const LRVRtfCellDef held = std::exchange(heldCellDefinition, LRVRtfCellDef());
        LRVRtfCellDef &first = table->cellDefs.last();
        std::copy(std::begin(held.padding), std::end(held.padding), std::begin(first.padding));
        std::copy(std::begin(held.paddingUnit), std::end(held.paddingUnit),
                  std::begin(first.paddingUnit));
        std::copy(std::begin(held.borders), std::end(held.borders), std::begin(first.borders));
        first.verticalAlignment = held.verticalAlignment;
        if (table->rowWords.alignment != 0)
            table->tableFormat.setAlignment(Qt::Alignment(table->rowWords.alignment));
        applyPreferredWidth(*table);
        tableStack.push_back(std::move(table));
        setCellCursor(tableStack.back()->cellDocs.back().document.get());
    }
}

std::vector<LRVRtfCellDoc> LRVRtfTableReader::resetRow(LRVRtfOpenTable &table)
{
    table.tableFormat = QTextTableFormat();
    // Word processors draw one line between cells, not Qt's spaced, doubled
    // frames.
    table.tableFormat.setCellSpacing(0.0);
    table.tableFormat.setBorderCollapse(true);
    table.tableFormat.setBorder(0.0);
    table.tableFormat.clearProperty(QTextFormat::FrameBorderBrush);
    table.cellDefs.clear();
    table.cellDefs.append(LRVRtfCellDef());
    std::vector<LRVRtfCellDoc> released;
    released.swap(table.cellDocs);
    table.cellDocs.emplace_back();
    table.lastRow = false;
    table.rowWords = LRVRtfRowWords();
    table.inPlaceRow = -1;
    table.rowDecided = false;
    return released;
}

void LRVRtfTableReader::popTable(bool setWidths)
{
    std::unique_ptr<LRVRtfOpenTable> table = std::move(tableStack.back());
    tableStack.pop_back();
    // An unfinished row written in place is dropped with the reserved rows,
    // as an unfinished row in cell documents is.
    dropReservedRows(*table);
    // Rows waiting to join the table are part of it, whether the table
    // closes or the input ends.
    flushPendingRows(*table);
    if (setWidths && table->record->table)
        setColumnWidths(*table);
    // Hand the cursor back before the cell documents go: the cursor of ours
    // on this table's cell is deleted, the parent cursor becomes current.
    d.setCursor(table->parentCursor);
    cellCursor = std::move(table->ownedParentCursor);
}

void LRVRtfTableReader::closeTableLevels(int keep)
{
    keep = qMax(keep, 0);
    if (int(tableStack.size()) <= keep)
        return;
    while (int(tableStack.size()) > keep)
        popTable(true);
    d.insertBlockAtCursor();
}

void LRVRtfTableReader::closeCell()
{
    if (d.tableLevel == 0 && !tableStack.empty() && !innermost()->cellDefs.isEmpty() &&
        innermost()->cellDefs.first().mergedWithAbove)
        d.tableLevel = 1;

    d.ensureParagraph();

    LRVRtfOpenTable *table = innermost();
    if (!table)
        return;
    if (table->inPlaceRow >= 0 && table->cellDocs.back().inTable) {
        nextCellInPlace(*table);
        return;
    }
    if (int(table->cellDocs.size()) > MaxRowCells) {
        // The row is full: this cell's content is dropped and the document
        // starts afresh for the next one.
        LRVRtfCellDoc dropped = std::move(table->cellDocs.back());
        table->cellDocs.back() = LRVRtfCellDoc();
        setCellCursor(table->cellDocs.back().document.get());
        return;
    }
    table->cellDocs.back().closed = true;
    table->cellDocs.emplace_back();
    setCellCursor(table->cellDocs.back().document.get());
}

void LRVRtfTableReader::finishRead()
{
    // Tables still open keep the rows already appended, without column
    // widths; their unfinished rows are dropped.
    while (!tableStack.empty())
        popTable(false);
    cellCursor.reset();
    workSpent = 0;
    heldRowWords = LRVRtfRowWords();
    heldCellDefinition = LRVRtfCellDef();
}
