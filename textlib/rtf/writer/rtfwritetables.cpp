// Tables: rows with their definitions, cells and nested tables.

#include "lrvformatproperties.h"
#include "lrvtextrtfwriter_p.h"
#include "rtfkeywords.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>
#include <QTextTableCell>
#include <QTextTableFormat>

namespace {

// Border words in the order top, right, bottom, left.
constexpr int RowBorders[4] = {KwTrbrdrt, KwTrbrdrr, KwTrbrdrb, KwTrbrdrl};
constexpr int CellBorders[4] = {KwClbrdrt, KwClbrdrr, KwClbrdrb, KwClbrdrl};

// Width of a cell without a width constraint, in points.
constexpr double DefaultCellWidth = 200.0;

// Whether the block in front of table is the empty block a frame or a cell
// always has before a table at its very start: not a paragraph of the text.
bool startsItsContainer(const QTextTable *table)
{
    const QTextBlock before = table->document()->findBlock(table->firstPosition() - 1);
    if (!before.isValid() || before.length() != 1)
        return false;
    const QTextBlock previous = before.previous();
    if (!previous.isValid())
        return true;
    const QTextCursor at(before);
    const QTextCursor atPrevious(previous);
    QTextTable *outer = at.currentTable();
    if (outer != atPrevious.currentTable())
        return true;
    if (!outer)
        return at.currentFrame() != atPrevious.currentFrame();
    return outer->cellAt(before.position()) != outer->cellAt(previous.position());
}

} // namespace

void LRVTextRtfWriterPrivate::writeTable(QTextTable *table)
{
    // Border words come from the reader's keyword table, which is otherwise
    // only built by the first read.
    if (lookupKeyword("\\rtf", 4) == KwNone)
        buildKeywordTable();

    // The paragraph written just before the table ends here: without its
    // \par a reader joins its text to the first cell.
    if (!firstParagraph && !trailingParagraph && !startsItsContainer(table)) {
        writeLineFeed();
        writeWord("\\par");
    }
    trailingParagraph = false;
    const int depth = ++tableDepth;
    writeLineFeed();

    const int rows = table->rows();
    const int columns = table->columns();
    for (int r = 0; r < rows; ++r) {
        writeLineFeed();
        if (depth == 1)
            writeRowDefinition(table, r);

        // Whether a paragraph of this row has said that it stands in the
        // table at this depth. A nested row that starts with cells covered
        // by a merge from above writes no paragraph before its first cell
        // end; the \pard after the previous row would leave that end outside
        // the nested table, so the row says it first. (A top-level row is
        // taken back into its table by the reader without it.)
        bool rowInTable = depth == 1;
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // A cell spanning columns is one cell of the row, written at its
            // first column.
            if (cell.isValid() && cell.column() != c)
                continue;
            if (cell.isValid() && cell.row() == r) {
                flushDelimiter();
                firstParagraph = true;
                writeFrameItems(cell.begin(), true);
                rowInTable = true;
            } else if (!rowInTable) {
                writeLineFeed();
                writeWord("\\pard");
                writeWord("\\plain");
                writeWord("\\intbl");
                writeWord("\\itap", depth);
                rowInTable = true;
            }
            // One cell end per cell of the row, cells covered from above
            // included, so that the cell ends match the row definition.
            writeWord(depth == 1 ? "\\cell" : "\\nestcell");
        }

        pendingDelimiter = false;
        if (depth == 1) {
            openGroup();
            writeRowDefinition(table, r);
            writeWord("\\row");
            closeGroup();
            writeWord("\\pard");
        } else {
            openGroup();
            writeWord("\\*");
            writeWord("\\nesttableprops");
            writeRowDefinition(table, r);
            writeWord("\\nestrow");
            closeGroup();
            writeWord("\\pard");
            if (r == rows - 1) {
                writeWord("\\itap", depth - 1);
                writeWord("\\intbl");
            }
        }
    }

    --tableDepth;
    firstParagraph = true;
}

void LRVTextRtfWriterPrivate::writeRowDefinition(QTextTable *table, int row)
{
    const QTextTableFormat tableFormat = table->format();
    const bool borders = tableFormat.intProperty(QTextFormat::FrameBorderStyle) != 0 &&
                         tableFormat.doubleProperty(QTextFormat::FrameBorder) > 0;
    int borderWidth = 0;
    int borderColour = 0;
    if (borders) {
        borderWidth = qBound(0, twips(tableFormat.doubleProperty(QTextFormat::FrameBorder)), 255);
        borderColour =
            colourNumber(tableFormat.brushProperty(QTextFormat::FrameBorderBrush).color());
    }

    const auto writeBorderWord = [this](int id) {
        const QByteArray word = keywordText(id);
        if (word.isEmpty())
            return;
        output.append(word);
        pendingDelimiter = true;
    };

    const int rows = table->rows();
    const bool lastRow = row == rows - 1;
    writeLineFeed();
    writeWord("\\trowd");
    writeWord("\\trgaph", pt20(tableFormat.doubleProperty(QTextFormat::TableCellPadding)));
    flushDelimiter();
    writeWord("\\trautofit", 1);
    if (lastRow)
        writeWord("\\lastrow");
    if (row < tableFormat.headerRowCount())
        writeWord("\\trhdr");
    for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(row, column);
        if (cell.row() == row && cell.format().boolProperty(LRVRowKeepTogether)) {
            writeWord("\\trkeep");
            break;
        }
    }
    if (tableFormat.alignment() & Qt::AlignHCenter)
        writeWord("\\trqc");
    else if (tableFormat.alignment() & Qt::AlignRight)
        writeWord("\\trqr");
    else if (tableFormat.alignment() & Qt::AlignLeft)
        writeWord("\\trql");
    // A table given a share of the text width, in fiftieths of a percent.
    const QTextLength tableWidth = tableFormat.width();
    const bool shareOfText =
        tableWidth.type() == QTextLength::PercentageLength && tableWidth.rawValue() > 0;
    if (shareOfText) {
        writeWord("\\trftsWidth", 2);
        writeWord("\\trwWidth", qRound(qMin(tableWidth.rawValue(), 100.0) * 50));
    }
    flushDelimiter();

    for (int side = 0; side < 4; ++side) {
        if ((side == 0 && row != 0) || (side == 2 && !lastRow))
            continue;
        writeBorderWord(RowBorders[side]);
        writeWord("\\brdrnil");
        flushDelimiter();
    }

    // Widths are in points; the text width comes from the page in twips.
    double textWidth = (paperWidth - marginRight - marginLeft) / 20.0;
    // The columns of a table with a width of its own share that width.
    if (shareOfText)
        textWidth *= qMin(tableWidth.rawValue(), 100.0) / 100.0;
    const QList<QTextLength> constraints = tableFormat.columnWidthConstraints();
    const int columns = table->columns();
    // Right edge of each column.
    QList<double> edges;
    edges.reserve(columns);
    double sum = 0.0;
    for (int c = 0; c < columns; ++c) {
        double width = DefaultCellWidth;
        if (c < constraints.size()) {
            const QTextLength &constraint = constraints.at(c);
            switch (constraint.type()) {
            case QTextLength::VariableLength:
                width = textWidth;
                break;
            case QTextLength::FixedLength:
                width = constraint.rawValue();
                break;
            case QTextLength::PercentageLength:
                width = textWidth * constraint.rawValue() / 100.0;
                break;
            }
        }
        sum += width;
        edges.append(sum);
    }

    for (int c = 0; c < columns; ++c) {
        const QTextTableCell cell = table->cellAt(row, c);
        // A cell spanning columns is one cell whose edge is that of its
        // last column, as word processors write it: readers that take
        // merged pieces apart lose text over rows of different shapes.
        if (cell.isValid() && cell.column() != c)
            continue;
        const int last = cell.isValid() ? qBound(c, c + cell.columnSpan() - 1, columns - 1) : c;
        writeLineFeed();

        if (cell.rowSpan() > 1) {
            writeWord(cell.row() == row ? "\\clvmgf" : "\\clvmrg");
            flushDelimiter();
        }

        const QTextCharFormat cellFormat = cell.format();
        switch (cellFormat.verticalAlignment()) {
        case QTextCharFormat::AlignMiddle:
            writeWord("\\clvertalc");
            break;
        case QTextCharFormat::AlignBottom:
            writeWord("\\clvertalb");
            break;
        default:
            writeWord("\\clvertalt");
            break;
        }
        flushDelimiter();
        writeWord("\\clshdrawnil");

        for (const int id : CellBorders) {
            writeBorderWord(id);
            if (borders) {
                writeWord("\\brdrs");
                writeWord("\\brdrw", borderWidth);
                writeWord("\\brdrcf", borderColour);
            } else {
                writeWord("\\brdrnil");
            }
            flushDelimiter();
        }

        if (cell.isValid()) {
            const int background = colourNumber(cellFormat.background().color());
            if (background > 1)
                writeWord("\\clcbpat", background);
            // A cell's own padding, in twips.
            static const struct
            {
                QTextFormat::Property property;
                const char *value;
                const char *unit;
            } paddings[4] = {
                {QTextFormat::TableCellTopPadding, "\\clpadt", "\\clpadft"},
                {QTextFormat::TableCellRightPadding, "\\clpadr", "\\clpadfr"},
                {QTextFormat::TableCellBottomPadding, "\\clpadb", "\\clpadfb"},
                {QTextFormat::TableCellLeftPadding, "\\clpadl", "\\clpadfl"},
            };
            for (const auto &padding : paddings) {
                if (!cellFormat.hasProperty(padding.property))
                    continue;
                writeWord(padding.value,
                          qBound(0, twips(cellFormat.doubleProperty(padding.property)), 31680));
                writeWord(padding.unit, 3);
            }
        }

        writeWord("\\cellx", pt20(edges.at(last)));
        writeLineFeed();
    }
}
