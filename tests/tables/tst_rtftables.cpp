// Tables: rows collected cell by cell and reconciled into QTextTables,
// merges, cell formats, the table frame's borders, column widths, nesting,
// and hostile tables that must stay bounded.

#include "lrvdocumentunits.h"
#include "lrvrtfconvert.h"
#include "rtftables.h"
#include "rtftestutil.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

// Feeds small RTF texts to the reader and inspects the QTextDocument that comes back, mostly
// through the grid text made by layoutOf and the format properties of single cells. The helpers
// build rows of RTF, find the tables in the result and turn them into strings, so that a data row
// can state its input and expected outcome side by side. Some tests also write the document back
// to RTF and read it again, expecting the same description twice. The tests share no state: each
// builds its own document, and table pointers are valid only while the result holding that
// document lives.
class TestRtfTables : public QObject
{
    Q_OBJECT

private slots:
    void cellBorders();
    // Qt Test pairs slots by name: a slot ending in _data is not run as a test itself but fills
    // the table for the slot without the suffix, which then runs once per data row. Renaming one
    // of a pair without the other breaks the link.
    void cellSideStyles_data();
    void cellSideStyles();
    void firstCellWordsBeforeTableOpens_data();
    void firstCellWordsBeforeTableOpens();
    void layout_data();
    void layout();
    void columnWidths_data();
    void columnWidths();
    void tableStillOpenAtEnd_data();
    void tableStillOpenAtEnd();
    void textAroundTable_data();
    void textAroundTable();
    void lastRowEndsTable();
    void cellParagraphFormat();
    void nestedTable();
    void borders_data();
    void borders();
    void shading_data();
    void shading();
    void verticalAlignment_data();
    void verticalAlignment();
    void wordProcessorFixture();
    void imageInCellReachesDocument();
    void hostile_data();
    void hostile();
    void nestingDepthIsBounded();
    void rowCellsAreBounded();
    void laterRowsReadAlike_data();
    void laterRowsReadAlike();
    void rowsOfDifferentShapesWrittenBack();
    void tableWords_data();
    void tableWords();
    void preferredWidth_data();
    void preferredWidth();
    void libreOfficeShowsRowsWrittenBack();
};

namespace {

// The space after \ansi ends that control word and is swallowed by the reader, so a body may start
// with plain text. The body has to balance its own braces, because the closing one added here ends
// the document.
QByteArray rtf(const QByteArray &body)
{
    return "{\\rtf1\\ansi " + body + "}";
}

// One row: its definitions, then one paragraph per cell.
QByteArray row(const QByteArray &definitions, const QList<QByteArray> &cells)
{
    // The definitions go straight after \trowd, so they must start with a control word and not
    // with text. row("\\cellx2000", {"A"}) gives \trowd\cellx2000\pard\intbl A\cell \row. No \pard
    // follows \row, which leaves the table open for a further row; callers that want it closed
    // append a paragraph of their own.
    QByteArray out = "\\trowd" + definitions + "\\pard\\intbl ";
    // The space after \cell delimits the word, so the text of the next cell cannot run into it and
    // adds no blank of its own.
    for (const QByteArray &cell : cells)
        out += cell + "\\cell ";
    return out + "\\row\n";
}

// Lists the direct children only, so a nested table is not counted with its outer one. Since a
// QTextTable is itself a frame, passing a table gives the tables nested in its cells.
QList<QTextTable *> tablesIn(const QTextFrame *frame)
{
    QList<QTextTable *> tables;
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child))
            tables.append(table);
    }
    return tables;
}

// Reads the rows followed by a paragraph, then the document the writer makes
// of it, and compares the description of each with the expected one.
template <typename Describe>
void describeReadAndWrittenBack(const QByteArray &rows, Describe describe, const QString &expected)
{
    // The checks sit in a helper, so a failure returns from this function alone and not from the
    // test that called it. Both callers therefore make this their last statement.
    QTextDocument first;
    // The paragraph after the rows closes the table, and column widths are fixed only at that
    // point; preferredWidth reads them from the description.
    QVERIFY(rtfToDocument(rtf(rows + "\\pard After\\par "), &first));
    QCOMPARE(describe(&first), expected);
    // The write-backs in the other tests pass the same flags, so their outcomes can be compared
    // with this one.
    const QByteArray written = documentToRtf(&first, false, true, false, QString());
    QTextDocument second;
    QVERIFY(rtfToDocument(written, &second));
    QCOMPARE(describe(&second), expected);
}

// Selects from the first to the last position of the cell and goes through a document fragment,
// which turns paragraph ends into "\n". QTextCursor::selectedText would give the Unicode paragraph
// separator instead, and expectations such as "one\ntwo" would not match.
QString cellText(const QTextTableCell &cell)
{
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selection().toPlainText();
}

// The grid of a table: rows separated by ";", cells by "|". A cell that
// starts at its grid position shows its text, with "(rows,columns)" when it
// spans; a position covered by a cell starting elsewhere shows "-".
QString layoutOf(QTextTable *table)
{
    // Visits every grid position, so each row of the result has as many entries as the table has
    // columns. A first cell over two columns followed by B reads "A(1,2)|-|B".
    QStringList rows;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // For a position inside a merged cell, cellAt returns the cell that covers it, and
            // that cell reports its own starting row and column. A mismatch with r and c therefore
            // marks a covered position.
            if (cell.row() != r || cell.column() != c) {
                cells.append(QStringLiteral("-"));
                continue;
            }
            QString text = cellText(cell);
            // The span is appended as soon as either direction exceeds one, and both numbers are
            // given, so "(2,1)" is a vertical merge and "(1,2)" a horizontal one.
            if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                text += QStringLiteral("(%1,%2)").arg(cell.rowSpan()).arg(cell.columnSpan());
            cells.append(text);
        }
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows.join(QLatin1Char(';'));
}

// Gives null unless exactly one table stands at the top level, so callers verify the pointer
// before using it. The table belongs to the document held by the result, which must outlive the
// pointer.
QTextTable *onlyTable(const RtfReadResult &result)
{
    const QList<QTextTable *> tables = tablesIn(result.document->rootFrame());
    return tables.size() == 1 ? tables.first() : nullptr;
}

// Counts the tables along the deepest chain of frames. The root frame and other plain frames add
// nothing but are still searched, so a table inside a table cell gives 2 and a document without
// tables gives 0.
int nestingDepth(const QTextFrame *frame)
{
    int deepest = 0;
    for (QTextFrame *child : frame->childFrames())
        deepest = qMax(deepest, nestingDepth(child));
    return deepest + (qobject_cast<const QTextTable *>(frame) ? 1 : 0);
}

// The texts of each table row, cell by cell, in a fixture whose cells hold
// "rNcM".
QStringList rowTexts(QTextTable *table)
{
    // Leaves out covered positions and empty cells, so the lists of two tables can be compared
    // without regard to how many columns a cell spans. A cell r1c1 over two columns followed by
    // r1c2 gives "r1c1 r1c2".
    QStringList rows;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() == r && cell.column() == c && !cellText(cell).isEmpty())
                cells.append(cellText(cell));
        }
        rows.append(cells.join(QLatin1Char(' ')));
    }
    return rows;
}

QByteArray fixture(const char *name)
{
    // LRV_TABLES_DATA has to expand to a string literal, because it is joined with "/" at compile
    // time inside QStringLiteral.
    QFile file(QStringLiteral(LRV_TABLES_DATA "/") + QLatin1String(name));
    // A file that cannot be opened gives an empty array, the same as an empty file.
    // rowsOfDifferentShapesWrittenBack checks for that first, so a misplaced fixture fails there
    // with a clear cause.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The semicolon right after \colortbl makes entry 0 an empty one, the automatic colour. Entry 1 is
// red and entry 2 is blue, so the table has three entries and 3 is the first index out of range.
// The border and shading rows depend on this numbering.
const QByteArray colorTable = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";

} // namespace

// Expected values use the notation of layoutOf. The words "lost" and "dropped" mark text that must
// not reach the document at all; layout() looks for them in every case.
void TestRtfTables::layout_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    // Each \cellx gives the right edge of one cell in twips, measured from the same origin and not
    // from the previous cell, so these are two cells of 2000 twips each.
    const QByteArray two = "\\cellx2000\\cellx4000";
    QTest::newRow("two equal rows") << row(two, {"A", "B"}) + row(two, {"C", "D"}) << "A|B;C|D";
    // The grid takes the union of the edges: 1000, 2000 and 4000 make three columns. A ends at
    // 2000 and so covers two of them, while D runs from 1000 to 4000 and covers the last two.
    QTest::newRow("narrower first edge inserts a column")
        << row(two, {"A", "B"}) + row("\\cellx1000\\cellx4000", {"C", "D"})
        << "A(1,2)|-|B;C|D(1,2)|-";
    QTest::newRow("wide cell split and merged")
        << row("\\cellx2000\\cellx4000\\cellx6000", {"A", "B", "C"}) +
               row("\\cellx4000\\cellx6000", {"X", "Y"})
        << "A|B|C;X(1,2)|-|Y";
    // The single cell ends at 3000, the third edge of the grid, so it covers all three columns
    // although its row defines one cell.
    QTest::newRow("cell as wide as three columns")
        << row("\\cellx1000\\cellx2000\\cellx3000", {"A", "B", "C"}) + row("\\cellx3000", {"X"})
        << "A|B|C;X(1,3)|-|-";
    // Columns are split twice here. Edges 4000 and 6000 gain 2000 from the second row and 1000
    // from the third, giving four columns. A, up to 4000, must grow from one column to two and
    // then three; C, up to 2000, grows to two when 1000 is inserted.
    QTest::newRow("split column keeps an earlier wide cell whole")
        << row("\\cellx4000\\cellx6000", {"A", "B"}) +
               row("\\cellx2000\\cellx4000\\cellx6000", {"C", "D", "E"}) +
               row("\\cellx1000\\cellx6000", {"F", "G"})
        << "A(1,3)|-|-|B;C(1,2)|-|D|E;F|G(1,3)|-|-";
    // The word precedes the first \cellx, so it applies to the first cell of the row. That cell
    // gives up its text and A covers both rows.
    QTest::newRow("clvmrg on a later row extends the cell above")
        << row(two, {"A", "B"}) + row("\\clvmrg" + two, {"lost", "D"}) << "A(2,1)|B;-|D";
    QTest::newRow("clvmrg over three rows")
        << row(two, {"A", "B"}) + row("\\clvmrg" + two, {"", "D"}) +
               row("\\clvmrg" + two, {"", "F"})
        << "A(3,1)|B;-|D;-|F";
    // There is no cell above to extend, so the word has no effect and the cell keeps its own text.
    QTest::newRow("clvmrg on the first row merges nothing")
        << row("\\clvmrg" + two, {"A", "B"}) + row(two, {"C", "D"}) << "A|B;C|D";
    QTest::newRow("clmrg merges with the cell on the left")
        << row("\\cellx2000\\clmrg\\cellx4000", {"A", "lost"}) << "A(1,2)|-";
    // The row has cell marks, so text between the last one and \row belongs to no cell. A row
    // without any marks is treated differently, as the row named "row without cell marks" shows.
    QTest::newRow("text after the last cell is dropped")
        << "\\trowd" + two + "\\pard\\intbl A\\cell B\\cell dropped\\row "
        << "A|B";
    // The second \trowd starts the definitions afresh. Were they added to the first ones, the row
    // would have four edges instead of two.
    QTest::newRow("repeated row definitions")
        << "\\trowd" + two + "\\trowd" + two + "\\pard\\intbl A\\cell B\\cell\\row " +
               row(two, {"C", "D"})
        << "A|B;C|D";
    // The second row has one edge but three cells. The cells decide, so the table gains a third
    // column and the first row is filled up with an empty cell.
    QTest::newRow("more cells than definitions")
        << row(two, {"A", "B"}) + row("\\cellx2000", {"C", "D", "E"}) << "A|B|;C|D|E";
    QTest::newRow("row after a wider row keeps its text")
        << row(two, {"A", "B", "C"}) + row(two, {"D", "E"}) + row(two, {"F", "G"})
        << "A|B|C;D|E|;F|G|";
    // With no \cell in the row, its text becomes the content of one cell instead of being dropped.
    QTest::newRow("row without cell marks")
        << QByteArray("\\trowd\\cellx2000\\pard\\intbl lonely\\row ") << "lonely";
    QTest::newRow("paragraphs inside a cell") << row(two, {"one\\par two", "B"}) << "one\ntwo|B";
    QTest::newRow("cell text in groups") << row(two, {"{\\b A}", "{B}"}) << "A|B";
    // Rows whose definitions fit the table are written into it as they are
    // read; these turn out otherwise once their cells are in.
    QTest::newRow("fitting definitions, fewer cells")
        << row(two, {"A", "B"}) + row(two, {"C"}) + row(two, {"E", "F"}) << "A|B;C|;E|F";
    // The second row promises two cells and delivers three, so the table widens while that row is
    // being read. The row before it and the row after it both get an empty third cell.
    QTest::newRow("fitting definitions, more cells")
        << row(two, {"A", "B"}) + row(two, {"C", "D", "E"}) + row(two, {"F", "G"})
        << "A|B|;C|D|E;F|G|";
    QTest::newRow("fitting definitions, text after the last cell")
        << row(two, {"A", "B"}) + "\\trowd" + two + "\\pard\\intbl C\\cell D\\cell dropped\\row " +
               row(two, {"E", "F"})
        << "A|B;C|D;E|F";
    QTest::newRow("fitting definitions, no cell marks")
        << row("\\cellx2000", {"A"}) + "\\trowd\\cellx2000\\pard\\intbl lonely\\row "
        << "A;lonely";
    // Edge 1000 arrives after four finished rows and splits the first column in each of them, so
    // every earlier first cell turns into a cell over two columns.
    QTest::newRow("many fitting rows, then a wider one")
        << row(two, {"1", "2"}) + row(two, {"3", "4"}) + row(two, {"5", "6"}) +
               row(two, {"7", "8"}) + row("\\cellx1000\\cellx4000", {"9", "10"})
        << "1(1,2)|-|2;3(1,2)|-|4;5(1,2)|-|6;7(1,2)|-|8;9|10(1,2)|-";
}

void TestRtfTables::layout()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);

    // The added paragraph takes the reader out of the table. Its text is looked for at the end, to
    // show that reading went on after the last row.
    const RtfReadResult result = readRtf(rtf(body + "\\pard After\\par "));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QTextTable *table = onlyTable(result);
    QVERIFY(table);
    QCOMPARE(layoutOf(table), expected);
    QVERIFY(!result.plainText().contains(QLatin1String("lost")));
    QVERIFY(!result.plainText().contains(QLatin1String("dropped")));
    QVERIFY(result.plainText().contains(QLatin1String("After")));
}

// Percentages are shares of the text width, which by default is 8640 twips: paper of 12240 less
// two margins of 1800. An edge at 2160 is then 25 %, and two such columns fill half the width, not
// all of it.
void TestRtfTables::columnWidths_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<double>>("percentages");

    QTest::newRow("edges as shares of the default text width")
        << row("\\cellx2160\\cellx4320", {"A", "B"}) + row("\\cellx2160\\cellx4320", {"C", "D"})
        << QList<double>{25.0, 25.0};
    // The text width is 11906 - 2 * 1134 = 9638 twips, and 4819 is half of that.
    QTest::newRow("text width from the page")
        << "\\paperw11906\\margl1134\\margr1134 " + row("\\cellx4819\\cellx9638", {"A", "B"})
        << QList<double>{50.0, 50.0};
    // The merged edges are 2160, 4320 and 8640, so the columns are 2160, 2160 and 4320 twips wide:
    // 25, 25 and 50 % of 8640.
    QTest::newRow("inserted column")
        << row("\\cellx4320\\cellx8640", {"A", "B"}) + row("\\cellx2160\\cellx8640", {"C", "D"})
        << QList<double>{25.0, 25.0, 50.0};
    // One edge cannot place four columns, so they share the width equally: 100 / 4 = 25 each.
    QTest::newRow("fewer edges than columns")
        << row("\\cellx2000", {"A", "B", "C", "D"}) << QList<double>{25.0, 25.0, 25.0, 25.0};
    // The second column runs from 4320 back to 2160, which is -2160 twips or -25 %. The negative
    // share is kept as it is and not cut off at zero.
    QTest::newRow("decreasing edges keep their sign")
        << row("\\cellx4320\\cellx2160", {"A", "B"}) << QList<double>{50.0, -25.0};
    // Two margins of 6120 use up the default paper width of 12240, leaving a text width of zero to
    // divide by. The columns then get equal shares.
    QTest::newRow("no width between the margins")
        << "\\margl6120\\margr6120 " + row("\\cellx1000\\cellx3000", {"A", "B"})
        << QList<double>{50.0, 50.0};
}

void TestRtfTables::columnWidths()
{
    QFETCH(QByteArray, body);
    QFETCH(QList<double>, percentages);

    const RtfReadResult result = readRtf(rtf(body + "\\pard After\\par "));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QTextTable *table = onlyTable(result);
    QVERIFY(table);
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    // Comparing the sizes first stops the test before the loop could read past the end of the
    // shorter list.
    QCOMPARE(widths.size(), percentages.size());
    for (int i = 0; i < widths.size(); ++i) {
        QCOMPARE(widths.at(i).type(), QTextLength::PercentageLength);
        // QCOMPARE compares doubles with a relative tolerance, so shares that were divided out
        // need not match to the last bit.
        QCOMPARE(widths.at(i).rawValue(), percentages.at(i));
    }
}

// These bodies end inside the table: tableStillOpenAtEnd() adds no closing paragraph. A row that
// never reached \row is discarded whole, including the cells in it that were complete.
void TestRtfTables::tableStillOpenAtEnd_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    const QByteArray two = "\\cellx2000\\cellx4000";
    QTest::newRow("unfinished row")
        << row(two, {"A", "B"}) + "\\trowd" + two + "\\pard\\intbl unfinished\\cell more"
        << "A|B";
    QTest::newRow("finished row") << row(two, {"A", "B"}) << "A|B";
    QTest::newRow("unfinished row after fitting rows")
        << row(two, {"A", "B"}) + row(two, {"C", "D"}) + "\\trowd" + two +
               "\\pard\\intbl unfinished\\cell more"
        << "A|B;C|D";
    // The inner row is finished by \nestrow but the outer row around it is not, so the inner table
    // disappears together with the outer cells C and "open".
    QTest::newRow("nested table open too")
        << row(two, {"A", "B"}) + "\\trowd" + two +
               "\\pard\\intbl C\\cell\\pard\\intbl\\itap2 in\\nestcell{\\*\\nesttableprops\\trowd"
               "\\cellx1000\\nestrow}\\pard\\intbl\\itap2 open"
        << "A|B";
}

void TestRtfTables::tableStillOpenAtEnd()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);

    const RtfReadResult result = readRtf(rtf(body));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QTextTable *table = onlyTable(result);
    QVERIFY(table);
    QCOMPARE(layoutOf(table), expected);
    // Widths are fixed only when a table closes.
    QVERIFY(table->format().columnWidthConstraints().isEmpty());
    QVERIFY(!result.plainText().contains(QLatin1String("unfinished")));
    // The document is whole and usable after the read.
    result.document->documentLayout()->documentSize();
    // Editing at the end shows that the discarded row left no half-open structure behind: the
    // insertion has to land after the table and become the last text of the document.
    QTextCursor end(result.document.get());
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("appended"));
    QVERIFY(result.document->toPlainText().endsWith(QLatin1String("appended")));
}

void TestRtfTables::textAroundTable_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("paragraphBeforeTable");
    // A paragraph mark ends the paragraph before the table; it does not
    // leave an empty paragraph between them.
    QTest::newRow("paragraph mark") << QByteArray("\\pard Before\\par ") << "Before";
    QTest::newRow("no paragraph mark") << QByteArray("\\pard Before") << "Before";
    // The first \par ends "Before" and the second leaves an empty paragraph, which stands directly
    // ahead of the table. Hence the expected text is empty.
    QTest::newRow("empty paragraph kept") << QByteArray("\\pard Before\\par\\par ") << "";
}

void TestRtfTables::textAroundTable()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, paragraphBeforeTable);
    const RtfReadResult result =
        readRtf(rtf(before + row("\\cellx2000", {"In"}) + "\\pard After\\par "));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QTextTable *table = onlyTable(result);
    QVERIFY(table);
    const QString text = result.plainText();
    const qsizetype beforeAt = text.indexOf(QLatin1String("Before"));
    const qsizetype in = text.indexOf(QLatin1String("In"));
    const qsizetype after = text.indexOf(QLatin1String("After"));
    // indexOf gives -1 for a missing word. Checking the first index against zero and the rest by
    // order covers all three, since a missing later word would break the chain.
    QVERIFY(beforeAt >= 0 && beforeAt < in && in < after);
    // These two lines compare an index into the plain text with a position in the document, which
    // works as long as the text has one character for each position.
    QVERIFY(table->firstPosition() > beforeAt);
    QVERIFY(table->lastPosition() < after);
    // The position just before the first one in the table belongs to the paragraph ahead of it, so
    // findBlock gives the block that directly precedes the table.
    const QTextBlock last = result.document->findBlock(table->firstPosition() - 1);
    QCOMPARE(last.text(), paragraphBeforeTable);
    // When that paragraph is "Before" it must be the first block of the document. When it is empty
    // there has to be an earlier block, the one holding "Before".
    QCOMPARE(last.previous().isValid(), paragraphBeforeTable.isEmpty());
}

void TestRtfTables::lastRowEndsTable()
{
    const QByteArray two = "\\cellx2000\\cellx4000";
    // Without \lastrow the second row joins the first table; with it, the
    // table closes at once and the next row starts a table of its own.
    const RtfReadResult joined =
        readRtf(rtf(row(two, {"A", "B"}) + row(two, {"C", "D"}) + "\\pard x\\par "));
    QCOMPARE(tablesIn(joined.document->rootFrame()).size(), 1);

    // \trgaph108 stands before \lastrow so that a table is already open when the word is read;
    // borders_data relies on the same effect.
    const RtfReadResult separate = readRtf(rtf(row("\\trgaph108\\lastrow" + two, {"A", "B"}) +
                                               row(two, {"C", "D"}) + "\\pard x\\par "));
    QVERIFY2(separate.ok, qPrintable(separate.errorString));
    const QList<QTextTable *> tables = tablesIn(separate.document->rootFrame());
    QCOMPARE(tables.size(), 2);
    QCOMPARE(layoutOf(tables.at(0)), QStringLiteral("A|B"));
    QCOMPARE(layoutOf(tables.at(1)), QStringLiteral("C|D"));
    // Widths are set when a table closes, so two constraints show that the first table was
    // properly finished and not just left behind.
    QCOMPARE(tables.at(0)->format().columnWidthConstraints().size(), 2);
}

// Alignment is a paragraph property and bold a character property; both have to survive the move
// into the cell. The \pard at the start of the second cell resets the centring, so each cell shows
// its own alignment.
void TestRtfTables::cellParagraphFormat()
{
    const RtfReadResult result =
        readRtf(rtf("\\trowd\\cellx2000\\cellx4000\\pard\\intbl\\qc Centred\\cell\\pard\\intbl\\qr "
                    "{\\b Right}\\cell\\row\\pard x\\par "));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QTextTable *table = onlyTable(result);
    QVERIFY(table);
    const QTextBlock centred = table->cellAt(0, 0).firstCursorPosition().block();
    QCOMPARE(centred.text(), QStringLiteral("Centred"));
    QCOMPARE(centred.blockFormat().alignment(), Qt::AlignHCenter);
    const QTextBlock right = table->cellAt(0, 1).firstCursorPosition().block();
    QCOMPARE(right.blockFormat().alignment(), Qt::AlignRight);
    QCOMPARE(right.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
}

void TestRtfTables::nestedTable()
{
    // The shape word processors write: the inner row's definitions in a
    // \nesttableprops group after its cells, and a \nonesttables group with
    // a fallback for readers without nesting.
    const QByteArray body = "\\trowd\\cellx3000\\cellx6000\n"
                            "\\pard\\intbl Outer\\cell\n"
                            "\\pard\\intbl\\itap2 In1\\nestcell In2\\nestcell\n"
                            "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}\n"
                            "{\\nonesttables fallback\\par}\n"
                            "\\pard\\intbl\\itap1 \\cell\n"
                            "\\row\n"
                            "\\pard After\\par ";
    const RtfReadResult result = readRtf(rtf(body));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    // onlyTable looks at the top level, so it finds the outer table even though the document holds
    // two.
    QTextTable *outer = onlyTable(result);
    QVERIFY(outer);
    QCOMPARE(outer->rows(), 1);
    QCOMPARE(outer->columns(), 2);
    QCOMPARE(cellText(outer->cellAt(0, 0)), QStringLiteral("Outer"));

    const QList<QTextTable *> inner = tablesIn(outer);
    QCOMPARE(inner.size(), 1);
    QCOMPARE(layoutOf(inner.first()), QStringLiteral("In1|In2"));
    // cellAt with a document position gives the outer cell that contains it. The first position of
    // the inner table lies in the second column, so the inner table was put into the cell whose
    // text it belongs to.
    QCOMPARE(outer->cellAt(inner.first()->firstPosition()).column(), 1);
    QCOMPARE(inner.first()->format().columnWidthConstraints().size(), 2);
    QVERIFY(!result.plainText().contains(QLatin1String("fallback")));
}

void TestRtfTables::borders_data()
{
    QTest::addColumn<QByteArray>("definitions");
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("width");
    QTest::addColumn<QColor>("color"); // invalid: no border brush at all

    // Row words come first, as writers emit them; \trgaph opens the table
    // so that the border words find it.
    // Tables without border words have none (Qt's own tables have a frame).
    const double plain = 0.0;
    // Asks Qt for the style of a fresh table format instead of naming one, so the expectation for
    // a table without cell borders follows the library's default.
    const int plainStyle = int(QTextTableFormat().borderStyle());
    const QColor plainColor; // no border colour
    // Borders that name no colour are drawn in the automatic colour.
    const QColor black(Qt::black);
    QTest::newRow("none") << QByteArray("\\trgaph108") << plainStyle << plain << plainColor;
    // \trbrdrb describes the row. Its style, width and colour must not reach the table's frame,
    // which looks the same as with no border words at all.
    QTest::newRow("row border leaves the frame alone")
        << QByteArray("\\trgaph108\\trbrdrb\\brdrs\\brdrw30\\brdrcf1") << plainStyle << plain
        << plainColor;
    QTest::newRow("before the table opens")
        << QByteArray("\\clbrdrb\\brdrs\\brdrw30\\trgaph108") << plainStyle << plain << plainColor;
    QTest::newRow("cell border sets the frame")
        << QByteArray("\\trgaph108\\clbrdrb\\brdrs\\brdrw30")
        << int(QTextFrameFormat::BorderStyle_Solid) << lrvTwipsToDocumentUnits(30) << black;
    // \trbrdrb ends the description of the cell border, so the width 60 that follows belongs to
    // the row. The frame keeps 30 twips, which is 2 document units at 15 twips each.
    QTest::newRow("row border after a cell border")
        << QByteArray("\\trgaph108\\clbrdrb\\brdrw30\\trbrdrb\\brdrw60")
        << int(QTextFrameFormat::BorderStyle_Solid) << lrvTwipsToDocumentUnits(30) << black;
    // A \brdrs without a width gets 20 twips, that is one point.
    QTest::newRow("single border")
        << QByteArray("\\trgaph108\\clbrdrl\\brdrs") << int(QTextFrameFormat::BorderStyle_Solid)
        << lrvTwipsToDocumentUnits(20) << black;
    // Naming a side and a colour is enough to make the frame solid, but without \brdrs or \brdrw
    // the width stays at zero.
    QTest::newRow("border colour")
        << QByteArray("\\trgaph108\\clbrdrt\\brdrcf2") << int(QTextFrameFormat::BorderStyle_Solid)
        << plain << QColor(0, 0, 255);
    // The colour table ends at index 2. Index 3 falls back to the automatic colour and is drawn
    // black, like a border that names no colour.
    QTest::newRow("border colour out of range")
        << QByteArray("\\trgaph108\\clbrdrt\\brdrcf3") << int(QTextFrameFormat::BorderStyle_Solid)
        << plain << QColor(Qt::black);
    // \brdrnil comes last and cancels the style, the width and the colour given just before it;
    // none of the three may remain.
    QTest::newRow("no border") << QByteArray(
                                      "\\trgaph108\\clbrdrb\\brdrs\\brdrw30\\brdrcf1\\brdrnil")
                               << int(QTextFrameFormat::BorderStyle_None) << 0.0 << QColor();
}

void TestRtfTables::borders()
{
    QFETCH(QByteArray, definitions);
    QFETCH(int, style);
    QFETCH(double, width);
    QFETCH(QColor, color);

    const RtfReadResult result =
        readRtf(rtf(colorTable + row(definitions + "\\cellx2000", {"A"}) + "\\pard x\\par "));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QTextTable *table = onlyTable(result);
    QVERIFY(table);
    const QTextTableFormat format = table->format();
    QCOMPARE(int(format.borderStyle()), style);
    QCOMPARE(format.border(), width);
    if (color.isValid()) {
        QCOMPARE(format.borderBrush().style(), Qt::SolidPattern);
        QCOMPARE(format.borderBrush().color(), color);
    } else {
        // Asking for the property tells a brush that was never set from one that happens to hold a
        // default colour.
        QVERIFY(!format.hasProperty(QTextFormat::FrameBorderBrush));
    }
    // Cell spacing has to be zero in every one of these cases, whether a border was read or not.
    QCOMPARE(format.cellSpacing(), 0.0);
}

void TestRtfTables::shading_data()
{
    QTest::addColumn<QByteArray>("definitions");
    QTest::addColumn<QColor>("background"); // invalid: none

    QTest::newRow("entry") << QByteArray("\\clcbpat1") << QColor(255, 0, 0);
    // The three entries have the indexes 0 to 2, so 3 is the nearest value past the end and
    // catches a comparison that is off by one.
    QTest::newRow("index equal to the table size") << QByteArray("\\clcbpat3") << QColor();
    QTest::newRow("negative index") << QByteArray("\\clcbpat-1") << QColor();
    // Entry 0 is in range but is empty, so it stands for no shading and not for black.
    QTest::newRow("automatic colour entry") << QByteArray("\\clcbpat0") << QColor();
    // An unusable index is ignored and does not clear what came before, so the blue of entry 2
    // stays.
    QTest::newRow("out of range keeps the earlier one")
        << QByteArray("\\clcbpat2\\clcbpat7") << QColor(0, 0, 255);
    QTest::newRow("clshdrawnil clears") << QByteArray("\\clcbpat1\\clshdrawnil") << QColor();
}

void TestRtfTables::shading()
{
    QFETCH(QByteArray, definitions);
    QFETCH(QColor, background);

    const RtfReadResult result = readRtf(rtf(
        colorTable + row(definitions + "\\cellx2000\\cellx4000", {"A", "B"}) + "\\pard x\\par "));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QTextTable *table = onlyTable(result);
    QVERIFY(table);
    const QTextCharFormat shaded = table->cellAt(0, 0).format();
    if (background.isValid())
        QCOMPARE(shaded.background(), QBrush(background));
    else
        QVERIFY(!shaded.hasProperty(QTextFormat::BackgroundBrush));
    // Cell properties belong to the definition they precede.
    QVERIFY(!table->cellAt(0, 1).format().hasProperty(QTextFormat::BackgroundBrush));
}

void TestRtfTables::verticalAlignment_data()
{
    QTest::addColumn<QByteArray>("definitions");
    QTest::addColumn<int>("alignment");

    // The expected value is AlignTop and not Qt's own default of AlignNormal, so the reader has to
    // set the alignment even when no word asks for it.
    QTest::newRow("default") << QByteArray() << int(QTextCharFormat::AlignTop);
    // Centre is given first so that the row fails if \clvertalt is ignored; alone, it could not be
    // told from the default.
    QTest::newRow("top") << QByteArray("\\clvertalc\\clvertalt") << int(QTextCharFormat::AlignTop);
    QTest::newRow("centre") << QByteArray("\\clvertalc") << int(QTextCharFormat::AlignMiddle);
    QTest::newRow("bottom") << QByteArray("\\clvertalb") << int(QTextCharFormat::AlignBottom);
}

void TestRtfTables::verticalAlignment()
{
    QFETCH(QByteArray, definitions);
    QFETCH(int, alignment);

    const RtfReadResult result =
        readRtf(rtf(row("\\trgaph108" + definitions + "\\cellx2000\\cellx4000", {"A", "B"}) +
                    "\\pard x\\par "));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QTextTable *table = onlyTable(result);
    QVERIFY(table);
    QCOMPARE(int(table->cellAt(0, 0).format().verticalAlignment()), alignment);
    // Each \cellx ends the definition of one cell, so the alignment given for the first must not
    // carry over to the second.
    QCOMPARE(int(table->cellAt(0, 1).format().verticalAlignment()), int(QTextCharFormat::AlignTop));
}

void TestRtfTables::cellBorders()
{
    // A rule under the first cell only, in colour 1; the second cell names
    // no border and gets none.
    const RtfReadResult result = readRtf(
        rtf("{\\colortbl;\\red255\\green0\\blue0;}" +
            row("\\trgaph108\\clbrdrb\\brdrs\\brdrw20\\brdrcf1\\cellx2000\\cellx4000", {"A", "B"}) +
            "\\pard x\\par "));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QTextTable *table = onlyTable(result);
    QVERIFY(table);
    // A cell hands out its format as a character format; the conversion gives access to the border
    // properties of single sides.
    const QTextTableCellFormat ruled = table->cellAt(0, 0).format().toTableCellFormat();
    QCOMPARE(ruled.bottomBorder(), lrvTwipsToDocumentUnits(20));
    QCOMPARE(ruled.bottomBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
    QCOMPARE(ruled.bottomBorderBrush().color(), QColor(Qt::red));
    // Sides the definition does not name are set to no border, so the rule below the cell does not
    // turn into a box around it.
    QCOMPARE(ruled.topBorderStyle(), QTextFrameFormat::BorderStyle_None);
    QCOMPARE(ruled.leftBorder(), 0.0);
    const QTextTableCellFormat plain = table->cellAt(0, 1).format().toTableCellFormat();
    QVERIFY(!plain.hasProperty(QTextFormat::TableCellBottomBorder));
}

void TestRtfTables::cellSideStyles_data()
{
    QTest::addColumn<QByteArray>("definitions");
    QTest::addColumn<double>("width"); // of the bottom side; 0: not drawn

    const double ruled = lrvTwipsToDocumentUnits(20);
    // 20 twips at 15 per unit is about 1.33 document units. The same value is expected wherever
    // the bottom side should still be drawn.
    QTest::newRow("single line") << QByteArray("\\clbrdrb\\brdrs\\brdrw20") << ruled;
    // Borderless tables name every side with a style that draws nothing.
    QTest::newRow("brdrnone") << QByteArray("\\clbrdrb\\brdrnone") << 0.0;
    QTest::newRow("brdrtbl") << QByteArray("\\clbrdrb\\brdrtbl") << 0.0;
    QTest::newRow("brdrnil") << QByteArray("\\clbrdrb\\brdrs\\brdrw20\\brdrnil") << 0.0;
    // Diagonal lines are described after the sides; their words leave the
    // last side as it was.
    QTest::newRow("diagonals drawn nothing")
        << QByteArray("\\clbrdrb\\brdrs\\brdrw20\\cldgll\\brdrnone\\cldglu\\brdrnone") << ruled;
    // If \cldglu did not end the description of the bottom side, the \brdrw60 after it would widen
    // that side to 4 document units instead of leaving it at 20 twips.
    QTest::newRow("diagonal with a width")
        << QByteArray("\\clbrdrb\\brdrs\\brdrw20\\cldglu\\brdrs\\brdrw60") << ruled;
}

void TestRtfTables::cellSideStyles()
{
    QFETCH(QByteArray, definitions);
    QFETCH(double, width);

    const RtfReadResult result =
        readRtf(rtf(row("\\trgaph108" + definitions + "\\cellx2000", {"A"}) + "\\pard x\\par "));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QTextTable *table = onlyTable(result);
    QVERIFY(table);
    const QTextTableCellFormat format = table->cellAt(0, 0).format().toTableCellFormat();
    QCOMPARE(format.bottomBorder(), width);
    QCOMPARE(format.bottomBorderStyle(),
             width > 0 ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
}

void TestRtfTables::firstCellWordsBeforeTableOpens_data()
{
    QTest::addColumn<QByteArray>("definitions");

    // Some writers open the table with \trgaph before any cell word; others
    // start the row with cell words, which then come before any word that
    // opens the table. Either way they describe the first cell.
    const QByteArray first = "\\clbrdrb\\brdrs\\brdrw30\\brdrcf1\\clvertalc\\clpadl200\\clpadfl3";
    QTest::newRow("table opened first") << "\\trgaph108" + first;
    QTest::newRow("row words, then the cell's") << "\\trql\\trleft0" + first;
    QTest::newRow("cell words only") << first;
    // The colour arrives while the border still has no style or width. It has to be kept and not
    // replaced by the automatic colour once \brdrs and \brdrw follow.
    QTest::newRow("colour before the width")
        << QByteArray("\\clbrdrb\\brdrcf1\\brdrs\\brdrw30\\clvertalc\\clpadl200\\clpadfl3");
}

void TestRtfTables::firstCellWordsBeforeTableOpens()
{
    QFETCH(QByteArray, definitions);

    // The same definitions are used for two rows because a first row and a later row that fits
    // take different paths through the reader, and both must give the first cell its properties.
    const QByteArray rows = row(definitions + "\\cellx2000\\cellx4000", {"A", "B"}) +
                            row(definitions + "\\cellx2000\\cellx4000", {"C", "D"});
    const RtfReadResult result = readRtf(rtf(colorTable + rows + "\\pard x\\par "));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QTextTable *table = onlyTable(result);
    QVERIFY(table);
    QCOMPARE(layoutOf(table), QStringLiteral("A|B;C|D"));
    // The first cell of each row has what its definition gives; the second
    // cell has none of it.
    for (int r = 0; r < 2; ++r) {
        const QTextTableCellFormat given = table->cellAt(r, 0).format().toTableCellFormat();
        QCOMPARE(given.bottomBorder(), lrvTwipsToDocumentUnits(30));
        QCOMPARE(given.bottomBorderStyle(), QTextFrameFormat::BorderStyle_Solid);
        QCOMPARE(given.bottomBorderBrush().color(), QColor(255, 0, 0));
        QCOMPARE(given.verticalAlignment(), QTextCharFormat::AlignMiddle);
        QCOMPARE(given.leftPadding(), lrvTwipsToDocumentUnits(200));
        const QTextTableCellFormat plain = table->cellAt(r, 1).format().toTableCellFormat();
        QVERIFY(!plain.hasProperty(QTextFormat::TableCellBottomBorder));
        QCOMPARE(plain.verticalAlignment(), QTextCharFormat::AlignTop);
    }
}

void TestRtfTables::wordProcessorFixture()
{
    QFile file(QStringLiteral(LRV_TEST_DATA_DIR "/merged-and-nested.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const RtfReadResult result = readRtf(file.readAll());
    QVERIFY2(result.ok, qPrintable(result.errorString));

    QTextTable *table = onlyTable(result);
    QVERIFY(table);
    QCOMPARE(table->rows(), 3);
    QCOMPARE(table->columns(), 3);
    // The first column's top two cells are merged vertically; the last row's
    // middle cell holds a nested 2x2 table.
    QCOMPARE(layoutOf(table).section(QLatin1Char(';'), 0, 1),
             QStringLiteral("Region(2,1)|Q1|Q2;-|120|135"));
    const QTextTableCell header = table->cellAt(0, 0);
    QCOMPARE(header.format().verticalAlignment(), QTextCharFormat::AlignMiddle);
    QCOMPARE(header.format().background(), QBrush(QColor(217, 217, 217)));
    QCOMPARE(cellText(table->cellAt(2, 0)), QStringLiteral("North"));
    QCOMPARE(cellText(table->cellAt(2, 2)), QStringLiteral("142"));

    const QList<QTextTable *> nested = tablesIn(table);
    QCOMPARE(nested.size(), 1);
    QCOMPARE(layoutOf(nested.first()), QStringLiteral("Jan|40;Feb|45"));
    const QTextTableCell holder = table->cellAt(nested.first()->firstPosition());
    QCOMPARE(holder.row(), 2);
    QCOMPARE(holder.column(), 1);

    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 3);
    // The divisor is written as a double because 2880 / 8640 in integers would be 0. The result is
    // 33.33 % of the text width.
    QCOMPARE(widths.at(0).rawValue(), 2880 / 8640.0 * 100);
    // Word's single 0.5 pt black grid, as stock Qt draws it: collapsed, no
    // spacing between cells.
    const QTextTableFormat format = table->format();
    // 10 twips are half a point.
    QCOMPARE(format.border(), lrvTwipsToDocumentUnits(10));
    QVERIFY(format.borderCollapse());
    QCOMPARE(format.cellSpacing(), 0.0);
    QCOMPARE(format.borderStyle(), QTextFrameFormat::BorderStyle_Solid);
    QCOMPARE(format.borderBrush().color(), QColor(Qt::black));

    QVERIFY(result.plainText().contains(QLatin1String("Quarterly figures")));
    QVERIFY(result.plainText().contains(QLatin1String("End of report.")));
    QVERIFY(!result.plainText().contains(QLatin1String("fallback")));
}

void TestRtfTables::imageInCellReachesDocument()
{
    // A 4x3 red PNG inside a cell of a nested table: the picture is read into
    // the cell's own document and must still resolve once the cell's
    // content has been copied into the target document.
    const QByteArray png =
        "89504e470d0a1a0a0000000d49484452000000040000000308020000003b963991000000"
        "1049444154789c63f8cfc000470c383900f5310bf5357bfb820000000049454e44ae42"
        "6082";
    const QByteArray body =
        "\\trowd\\cellx4000\\pard\\intbl\\itap2 {\\pict\\picw4\\pich3\\pngblip " + png +
        "}\\nestcell{\\*\\nesttableprops\\trowd\\cellx2000\\nestrow}"
        "\\pard\\intbl\\itap1 \\cell\\row\\pard x\\par ";
    const RtfReadResult result = readRtf(rtf(body));
    QVERIFY2(result.ok, qPrintable(result.errorString));

    QString name;
    // Going from block to block also passes through the cells of tables, so the nested picture is
    // found without descending into frames. The fragment itself holds just a name; the pixels are
    // a resource of the document.
    for (QTextBlock block = result.document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                name = it.fragment().charFormat().toImageFormat().name();
        }
    }
    QVERIFY(!name.isEmpty());
    QVERIFY(result.document->rootFrame()->childFrames().size() == 1);
    // The name is looked up in the final document. Had the resource stayed behind with the cell's
    // own document, the variant would hold no image and the size would not be 4x3.
    const QVariant image = result.document->resource(QTextDocument::ImageResource, QUrl(name));
    QCOMPARE(image.value<QImage>().size(), QSize(4, 3));
}

void TestRtfTables::hostile_data()
{
    QTest::addColumn<QByteArray>("body");

    // None of these 5000 cells is followed by \row, so the reader collects them for a row that
    // never finishes.
    QByteArray cells = "\\trowd\\cellx1000\\pard\\intbl ";
    for (int i = 0; i < 5000; ++i)
        cells += "x\\cell ";
    QTest::newRow("thousands of cells without a row") << cells;

    QTest::newRow("itap of 100000")
        << QByteArray("\\pard\\intbl\\itap100000 deep\\nestcell\\nestrow\\pard\\intbl\\itap100000 "
                      "again\\cell\\row\\pard after\\par ");
    // Both ends of the int range as a nesting level; adding to or subtracting from either would
    // overflow.
    QTest::newRow("itap of the largest int and below zero")
        << QByteArray("\\pard\\intbl\\itap2147483647 a\\cell\\itap-2147483648 b\\cell\\row "
                      "\\intbl c\\cell\\row\\pard d\\par ");

    QByteArray negative;
    // Edges run from right to left within a row, and each row shifts them by 7 twips. No two of
    // the 450 values are equal, so every row asks for three new columns.
    for (int r = 0; r < 150; ++r) {
        negative += "\\trowd";
        for (int c = 0; c < 3; ++c)
            negative += "\\cellx" + QByteArray::number(-r * 7 - c * 1000);
        negative += "\\pard\\intbl a\\cell b\\cell c\\cell\\row\n";
    }
    QTest::newRow("negative and decreasing edges") << negative + "\\pard x\\par ";

    // The distance between neighbouring edges, 2147483647 - (-2147483648), does not fit into an
    // int.
    QByteArray extreme = "\\trowd\\cellx2147483647\\cellx-2147483648\\cellx0"
                         "\\pard\\intbl a\\cell b\\cell c\\cell\\row"
                         "\\trowd\\cellx-2147483648\\cellx2147483647"
                         "\\pard\\intbl a\\cell b\\cell\\row\\pard x\\par ";
    QTest::newRow("edges at the ends of the int range") << extreme;

    QByteArray wide;
    // Each row shifts its 5000 edges by one twip: 10, 20, 30 in the first, then 9, 19, 29 and 8,
    // 18, 28. Their union would be 15000 columns, so the column limit has to apply across rows as
    // well as within one.
    for (int r = 0; r < 3; ++r) {
        wide += "\\trowd";
        for (int c = 1; c <= 5000; ++c)
            wide += "\\cellx" + QByteArray::number(c * 10 - r);
        wide += "\\pard\\intbl ";
        for (int c = 0; c < 5000; ++c)
            wide += "\\cell";
        wide += "\\row\n";
    }
    QTest::newRow("rows of 5000 cells") << wide + "\\pard x\\par ";

    QByteArray many;
    // These rows have no \trowd and no edges, so the cells alone have to make the table.
    for (int r = 0; r < 3000; ++r)
        many += "\\intbl x\\cell\\row";
    QTest::newRow("thousands of rows") << many + "\\pard x\\par ";

    // After one ordinary row, 300 rows ask every cell to merge both upwards and to the left, with
    // the two words in either order. The first cell of a row has nothing on its left to merge
    // with.
    QByteArray merges = "\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row";
    for (int r = 0; r < 300; ++r)
        merges +=
            "\\trowd\\clvmrg\\clmrg\\cellx1000\\clmrg\\clvmrg\\cellx2000\\intbl\\cell\\cell\\row";
    QTest::newRow("merges everywhere") << merges + "\\pard x\\par ";

    // Cell, row and border words come before anything has opened a table, at the outer and at the
    // nested level.
    QTest::newRow("stray table words") << QByteArray(
        "\\cell\\row\\nestcell\\nestrow\\lastrow\\clvertalc\\brdrw20\\clbrdrb\\brdrs\\brdrcf5"
        "\\brdrnil\\trgaph108\\clcbpat99\\row\\pard x\\par ");
    QTest::newRow("lastrow then more rows")
        << QByteArray("\\itap3 a\\lastrow\\nestcell\\nestrow\\itap2\\lastrow\\nestrow\\row\\row");
}

void TestRtfTables::hostile()
{
    QFETCH(QByteArray, body);

    // The result's ok flag is not checked, because the reader may turn such input down. What
    // counts is that the document it hands over can be used.
    const RtfReadResult result = readRtf(rtf(body));
    // Whatever came out must be a sound document.
    (void)result.document->toPlainText();
    (void)result.document->toHtml();
    // Setting a width and asking for the size forces a full layout, which walks through every
    // table and cell; broken spans or positions would show up there.
    result.document->setTextWidth(600);
    QVERIFY(result.document->documentLayout()->documentSize().isValid());
    for (QTextTable *table : tablesIn(result.document->rootFrame())) {
        // The loop checks top-level tables. layoutOf then reads every grid position, which
        // exercises the cell map beyond the layout itself.
        QVERIFY(table->columns() <= LRVRtfTableReader::MaxTableColumns);
        (void)layoutOf(table);
    }
    QVERIFY(nestingDepth(result.document->rootFrame()) <= LRVRtfTableReader::MaxTableDepth);
}

void TestRtfTables::nestingDepthIsBounded()
{
    // Each level's row holds the finished table of the level below it.
    QByteArray body;
    // Starts at the deepest level and works outwards, as nested rows are stored: a row at level n
    // is finished before the row at level n - 1 that holds it.
    for (int level = 100; level >= 2; --level)
        body += "\\pard\\intbl\\itap" + QByteArray::number(level) + " L" +
                QByteArray::number(level) + "\\nestcell\\nestrow\n";
    body += "\\pard\\intbl\\itap1 L1\\cell\\row\\pard after\\par ";

    const RtfReadResult result = readRtf(rtf(body));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    // Expects the limit exactly and not merely at most, so a reader that gave up on nesting early
    // would fail as well.
    QCOMPARE(nestingDepth(result.document->rootFrame()), LRVRtfTableReader::MaxTableDepth);
    const QString text = result.plainText();
    QVERIFY(text.contains(QLatin1String("L1")));
    QVERIFY(text.contains(QLatin1String("L64")));
    QVERIFY(text.contains(QLatin1String("after")));
}

void TestRtfTables::rowCellsAreBounded()
{
    QByteArray body = "\\trowd\\cellx1000\\pard\\intbl ";
    // Each cell carries its own number, so the check at the end can tell which cells were kept.
    // The row defines one edge, which leaves the cell count to the marks.
    for (int i = 0; i < LRVRtfTableReader::MaxRowCells + 500; ++i)
        body += "c" + QByteArray::number(i) + "\\cell ";
    body += "\\row\\pard x\\par ";

    const RtfReadResult result = readRtf(rtf(body));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QTextTable *table = onlyTable(result);
    QVERIFY(table);
    QCOMPARE(table->rows(), 1);
    QCOMPARE(table->columns(), LRVRtfTableReader::MaxRowCells);
    // The last cell kept must still hold its own text: the 500 cells beyond the limit may neither
    // replace it nor be added to it.
    QCOMPARE(cellText(table->cellAt(0, LRVRtfTableReader::MaxRowCells - 1)),
             QStringLiteral("c%1").arg(LRVRtfTableReader::MaxRowCells - 1));
}

void TestRtfTables::laterRowsReadAlike_data()
{
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<bool>("definitionsLast");
    // Adds each cell twice, once with \trowd before the cells and once after them, just ahead of
    // \row. In the second order the reader meets the cell text before it knows the row's edges.
    const auto both = [](const char *name, const QByteArray &cell) {
        QTest::newRow(name) << cell << false;
        QTest::addRow("%s, definitions last", name) << cell << true;
    };
    both("plain text", "text");
    both("empty", "");
    both("formatted text", "\\b\\fs40 bold {\\i italic}");
    both("empty first paragraph", "\\fs40\\par\\fs16 small");
    both("two empty paragraphs", "\\qc\\fs30\\par\\par ");
    both("paragraph formats", "\\qr\\li200\\sb100 right\\par\\ql left");
    both("page break", "\\fs36\\page after");
    // \itap1 at the end returns to the outer cell, so " after nested" follows the inner table
    // within the same cell.
    both("nested table", "before\\par\\pard\\intbl\\itap2 in\\nestcell{\\*\\nesttableprops\\trowd"
                         "\\cellx1000\\nestrow}\\pard\\intbl\\itap1 after nested");
    both("nested table first", "\\pard\\intbl\\itap2 in\\nestcell{\\*\\nesttableprops\\trowd"
                               "\\cellx1000\\nestrow}\\pard\\intbl\\itap1 ");
    both("nested table of two rows",
         "\\pard\\intbl\\itap2 a\\nestcell b\\nestcell{\\*\\nesttableprops\\trowd"
         "\\cellx1000\\cellx2000\\nestrow}\\pard\\intbl\\itap2 c\\nestcell d\\nestcell"
         "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}\\pard\\intbl\\itap1 x");
}

void TestRtfTables::laterRowsReadAlike()
{
    // The first row of a table is read through cell documents, the rows
    // that fit after it straight into the table: the same row three times
    // must come out the same three times.
    QFETCH(QByteArray, cell);
    QFETCH(bool, definitionsLast);
    const QByteArray definitions = "\\trowd\\clcbpat1\\clvertalc\\cellx2000\\cellx4000";
    QByteArray body;
    for (int i = 0; i < 3; ++i) {
        // \pard and \plain reset paragraph and character formats at the start of each row. Without
        // them, bold or a font size from one row would carry into the next, and the rows would
        // differ in their input and not in how they were read.
        const QByteArray cells = "\\pard\\plain\\intbl " + cell + "\\cell\\pard\\intbl B\\cell";
        body += (definitionsLast ? cells + definitions : definitions + cells) + "\\row\n";
    }
    const RtfReadResult result = readRtf(rtf(colorTable + body + "\\pard After\\par "));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QTextTable *table = onlyTable(result);
    QVERIFY(table);
    QCOMPARE(table->rows(), 3);
    QCOMPARE(table->columns(), 2);

    // Everything about a cell but where it is.
    const auto describe = [](const QTextTableCell &cell) {
        QStringList parts;
        const auto formatText = [](QTextFormat format) {
            // The object index numbers the table or frame a format belongs to, so it can differ
            // between cells that look the same. It is removed from the copy, and the cell's own
            // format is untouched.
            format.clearProperty(QTextFormat::ObjectIndex);
            QStringList properties;
            // A QMap is ordered by key, so equal formats give equal strings whatever order the
            // properties were set in.
            const QMap<int, QVariant> map = format.properties();
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                properties.append(QString::number(it.key()) + QLatin1Char('=') +
                                  it.value().toString());
            return properties.join(QLatin1Char(' '));
        };
        parts.append(formatText(cell.format()));
        for (auto it = cell.begin(); !it.atEnd(); ++it) {
            // The iterator stops at child frames as well as at blocks, and at a frame there is no
            // current block. The frame is therefore handled first and the rest of the loop
            // skipped.
            if (QTextFrame *frame = it.currentFrame()) {
                parts.append(QStringLiteral("frame"));
                if (auto *inner = qobject_cast<QTextTable *>(frame))
                    parts.append(layoutOf(inner));
                continue;
            }
            const QTextBlock block = it.currentBlock();
            parts.append(QStringLiteral("block ") + formatText(block.blockFormat()) +
                         QStringLiteral(" chars ") + formatText(block.charFormat()));
            for (auto f = block.begin(); !f.atEnd(); ++f)
                parts.append(f.fragment().text() + QLatin1Char(' ') +
                             formatText(f.fragment().charFormat()));
        }
        return parts;
    };
    for (int c = 0; c < 2; ++c) {
        const QStringList first = describe(table->cellAt(0, c));
        // The first row is the reference. The second and third have to match it cell by cell; the
        // second is the first row that can take the direct path into the table.
        QCOMPARE(describe(table->cellAt(1, c)), first);
        QCOMPARE(describe(table->cellAt(2, c)), first);
    }
    QVERIFY(result.plainText().contains(QLatin1String("After")));
    QVERIFY(table->lastPosition() < result.plainText().indexOf(QLatin1String("After")));
}

void TestRtfTables::rowsOfDifferentShapesWrittenBack()
{
    // Rows of 1 to 11 cells on 21 distinct edges, as a word processor
    // writes a form. Written back, every cell is one cell of its row, a
    // cell over several columns one cell whose edge covers them.
    const QByteArray source = fixture("word-rows-of-different-shapes.rtf");
    QVERIFY(!source.isEmpty());
    QTextDocument first;
    QVERIFY(rtfToDocument(source, &first));
    const QList<QTextTable *> tables = tablesIn(first.rootFrame());
    QCOMPARE(tables.size(), 1);
    QCOMPARE(tables.first()->rows(), 121);
    const QStringList expected = rowTexts(tables.first());
    // Index 7 is the eighth row. Each cell text rNcM holds one "c", so counting that letter counts
    // the cells, which must equal the number of r8 marks in the RTF source.
    QCOMPARE(expected.at(7).count(QLatin1Char('c')), source.count("{r8c"));

    const QByteArray written = documentToRtf(&first, false, true, false, QString());
    // Neither merge word may appear: a cell over several columns is written as a single definition
    // with its right edge further out.
    QVERIFY(!written.contains("\\clmgf"));
    QVERIFY(!written.contains("\\clmrg"));
    // Each row definition has as many edges as the row has cells (the
    // fixture, like the writer, gives each row's definition twice).
    QCOMPARE(written.count("\\cellx"), source.count("\\cellx"));
    QTextDocument second;
    QVERIFY(rtfToDocument(written, &second));
    const QList<QTextTable *> again = tablesIn(second.rootFrame());
    QCOMPARE(again.size(), 1);
    // The columns come from the distinct edges of all rows, so an edge lost or moved in writing
    // would change their number even where the texts still agree.
    QCOMPARE(again.first()->columns(), tables.first()->columns());
    QCOMPARE(rowTexts(again.first()), expected);
}

void TestRtfTables::libreOfficeShowsRowsWrittenBack()
{
    // The same table read, written back and laid out by LibreOffice: the
    // text of every cell of every row is on the page.
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (office.isEmpty() || pdftotext.isEmpty())
        QSKIP("LibreOffice (soffice) or pdftotext is not installed");
    const QByteArray source = fixture("word-rows-of-different-shapes.rtf");
    QTextDocument document;
    QVERIFY(rtfToDocument(source, &document));
    const QByteArray written = documentToRtf(&document, false, true, false, QString());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString rtfPath = dir.filePath(QStringLiteral("written.rtf"));
    {
        // The inner scope closes the file before the converter starts. Otherwise part of the text
        // could still sit in the buffer.
        QFile file(rtfPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(written), written.size());
    }
    QProcess convert;
    convert.setWorkingDirectory(dir.path());
    // A profile of its own inside the temporary directory keeps the run apart from the user's
    // settings and from an instance that is already open.
    convert.start(office,
                  {QStringLiteral("-env:UserInstallation=file://") + dir.filePath("profile"),
                   QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                   QStringLiteral("pdf"), QStringLiteral("--outdir"), dir.path(), rtfPath});
    // Three minutes in milliseconds. Starting with an empty profile takes longer than a normal
    // start.
    QVERIFY(convert.waitForFinished(180000));
    const QString pdf = dir.filePath(QStringLiteral("written.pdf"));
    if (!QFile::exists(pdf))
        QSKIP("LibreOffice made no PDF (no word processor installed)");
    QProcess text;
    text.start(pdftotext, {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    // Narrow cells wrap their text: "r11c" on one line, "1" on the next.
    QString shown = QString::fromUtf8(text.readAllStandardOutput());
    // All white space is removed, so "r11c" and "1" on separate lines join to "r11c1" again. This
    // also runs neighbouring cells together, which the search below has to allow for.
    shown.remove(QRegularExpression(QStringLiteral("\\s+")));

    // Takes the marks from the source and not from the document that was read, so a cell lost in
    // reading is reported as missing too.
    const QRegularExpression cellMark(QStringLiteral("\\{(r\\d+c\\d+)\\}"));
    QStringList missing;
    int cells = 0;
    for (auto it = cellMark.globalMatch(QString::fromLatin1(source)); it.hasNext();) {
        const QString mark = it.next().captured(1);
        ++cells;
        // The lookahead refuses a following digit. Without it, a missing r1c1 would go unnoticed
        // wherever r1c11 is on the page.
        if (!shown.contains(QRegularExpression(mark + QLatin1String("(?!\\d)"))))
            missing.append(mark);
    }
    // The table has 121 rows, so fewer marks than that would mean that the pattern no longer fits
    // the fixture and the loop had checked next to nothing.
    QVERIFY(cells > 121);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

void TestRtfTables::tableWords_data()
{
    // Rows of two cells; what the table words give, read and once more
    // after the document is written back. Alignment: 0 none, 1 left, 2
    // right, 4 centred; padding in document units (15 twips each).
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("expected");
    const QByteArray two = "\\cellx2000\\cellx4000";
    QTest::newRow("no words") << row(two, {"A", "B"}) + row(two, {"C", "D"})
                              << "header 0 align 0 pad -|-|-|-";
    QTest::newRow("first row a header row")
        << row("\\trhdr" + two, {"A", "B"}) + row(two, {"C", "D"}) + row(two, {"E", "F"})
        << "header 1 align 0 pad -|-|-|-";
    QTest::newRow("two header rows") << row("\\trhdr" + two, {"A", "B"}) +
                                            row("\\trhdr" + two, {"C", "D"}) + row(two, {"E", "F"})
                                     << "header 2 align 0 pad -|-|-|-";
    // Qt counts header rows from the top of the table, so a marked row below an unmarked one
    // cannot be expressed and the count stays 0.
    QTest::newRow("header word on a later row only")
        << row(two, {"A", "B"}) + row("\\trhdr" + two, {"C", "D"})
        << "header 0 align 0 pad -|-|-|-";
    QTest::newRow("centred") << row("\\trqc" + two, {"A", "B"}) << "header 0 align 4 pad -|-|-|-";
    QTest::newRow("right") << row("\\trqr" + two, {"A", "B"}) << "header 0 align 2 pad -|-|-|-";
    QTest::newRow("left") << row("\\trql" + two, {"A", "B"}) << "header 0 align 1 pad -|-|-|-";
    // The sides are printed as top, right, bottom, left. 75 twips on the left are 5 units and 150
    // on the right are 10, giving "-|10|-|5".
    QTest::newRow("row padding in twips")
        << row("\\trpaddl75\\trpaddfl3\\trpaddr150\\trpaddfr3" + two, {"A", "B"})
        << "header 0 align 0 pad -|10|-|5";
    QTest::newRow("row padding, unit first")
        << row("\\trpaddft3\\trpaddt45\\trpaddfb3\\trpaddb30" + two, {"A", "B"})
        << "header 0 align 0 pad 3|-|2|-";
    // Unit 0 says that the value is not to be used, so no padding property is set, which is
    // different from a padding of zero.
    QTest::newRow("row padding to be ignored")
        << row("\\trpaddl100\\trpaddfl0" + two, {"A", "B"}) << "header 0 align 0 pad -|-|-|-";
    // The cell asks for 300 twips, or 20 units, and the row for 100. The value of the cell
    // replaces that of the row and is not added to it.
    QTest::newRow("cell padding wins over the row's")
        << row("\\trpaddl100\\trpaddfl3\\clpadl300\\clpadfl3\\cellx2000\\cellx4000", {"A", "B"})
        << "header 0 align 0 pad -|-|-|20";
    QTest::newRow("cell padding on every side")
        << row("\\clpadt15\\clpadft3\\clpadr30\\clpadfr3\\clpadb45\\clpadfb3\\clpadl60"
               "\\clpadfl3\\cellx2000\\cellx4000",
               {"A", "B"})
        << "header 0 align 0 pad 1|2|3|4";
}

void TestRtfTables::tableWords()
{
    QFETCH(QByteArray, rows);
    QFETCH(QString, expected);

    // Header rows, the table's alignment, and the first cell's padding in
    // points (top|right|bottom|left, "-" none).
    const auto describe = [](QTextDocument *document) {
        const QList<QTextTable *> tables = tablesIn(document->rootFrame());
        // Describing the wrong number of tables as text makes the comparison fail with a readable
        // message, and first() is never called on an empty list.
        if (tables.size() != 1)
            return QStringLiteral("%1 tables").arg(tables.size());
        const QTextTableFormat format = tables.first()->format();
        const QTextCharFormat cell = tables.first()->cellAt(0, 0).format();
        QStringList padding;
        for (const QTextFormat::Property side :
             {QTextFormat::TableCellTopPadding, QTextFormat::TableCellRightPadding,
              QTextFormat::TableCellBottomPadding, QTextFormat::TableCellLeftPadding}) {
            padding.append(cell.hasProperty(side) ? QString::number(cell.doubleProperty(side))
                                                  : QStringLiteral("-"));
        }
        return QStringLiteral("header %1 align %2 pad %3")
            .arg(format.headerRowCount())
            .arg(int(format.alignment() & Qt::AlignHorizontal_Mask))
            .arg(padding.join(QLatin1Char('|')));
    };
    describeReadAndWrittenBack(rows, describe, expected);
}

void TestRtfTables::preferredWidth_data()
{
    // The table's width as a share of the text width ("-" none) and its
    // columns' shares, read and once more after the document is written back.
    // Cell widths count where the cell edges do not grow from left to right.
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("expected");
    const QByteArray cells = "\\cellx1000\\cellx4000";
    // Unit 2 counts fiftieths of a percent, so 2500 is 50 %. With a table width given, the columns
    // are shares of the table: 1000 of 4000 is 25 and the remaining 3000 is 75.
    QTest::newRow("half the text width")
        << row("\\trftsWidth2\\trwWidth2500" + cells, {"A", "B"}) << "width 50 columns 25|75";
    QTest::newRow("width before its unit")
        << row("\\trwWidth5000\\trftsWidth2" + cells, {"A", "B"}) << "width 100 columns 25|75";
    // 9000 / 50 would be 180 %, which is cut to 100.
    QTest::newRow("over 100 % is the text width")
        << row("\\trftsWidth2\\trwWidth9000" + cells, {"A", "B"}) << "width 100 columns 25|75";
    // Without a table width the columns are shares of the 8640 twips of text: 1000 is 11.6 and
    // 3000 is 34.7, rounded to 12 and 35.
    QTest::newRow("automatic: the cell edges decide")
        << row("\\trftsWidth1\\trwWidth0" + cells, {"A", "B"}) << "width - columns 12|35";
    // Both edges are 0, so they give no widths. The cell widths, in fiftieths of a percent, step
    // in: 1500 is 30 and 3500 is 70.
    QTest::newRow("cells in shares of the table where the edges do not grow")
        << row("\\clftsWidth2\\clwWidth1500\\cellx0\\clftsWidth2\\clwWidth3500\\cellx0", {"A", "B"})
        << "width - columns 30|70";
    // Equal edges again, this time with cell widths in twips: 2160 and 4320 of 8640 are 25 and 50
    // %.
    QTest::newRow("cells in twips where the edges do not grow")
        << row("\\clftsWidth3\\clwWidth2160\\cellx100\\clftsWidth3\\clwWidth4320\\cellx100",
               {"A", "B"})
        << "width - columns 25|50";
    // The cell widths would make the columns 50 and 50. The edges 1000 and 4000 grow from left to
    // right, so they are used instead.
    QTest::newRow("growing edges win over cell widths")
        << row("\\clftsWidth2\\clwWidth2500\\cellx1000\\clftsWidth2\\clwWidth2500\\cellx4000",
               {"A", "B"})
        << "width - columns 12|35";
    QTest::newRow("in twips: the cell edges decide")
        << row("\\trftsWidth3\\trwWidth4000" + cells, {"A", "B"}) << "width - columns 12|35";
}

void TestRtfTables::preferredWidth()
{
    QFETCH(QByteArray, rows);
    QFETCH(QString, expected);
    const auto describe = [](QTextDocument *document) {
        const QList<QTextTable *> tables = tablesIn(document->rootFrame());
        if (tables.size() != 1)
            return QStringLiteral("%1 tables").arg(tables.size());
        const QTextTableFormat format = tables.first()->format();
        QStringList columns;
        // Rounding keeps the expected strings short and hides differences below half a percent
        // that writing edges in whole twips can bring.
        for (const QTextLength &length : format.columnWidthConstraints())
            columns.append(QString::number(qRound(length.rawValue())));
        const QTextLength width = format.width();
        return QStringLiteral("width %1 columns %2")
            .arg(width.type() == QTextLength::PercentageLength ? QString::number(width.rawValue())
                                                               : QStringLiteral("-"),
                 columns.join(QLatin1Char('|')));
    };
    describeReadAndWrittenBack(rows, describe, expected);
}

// Supplies main() with the application object that text layout and fonts need. The moc file is
// included because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestRtfTables)
#include "tst_rtftables.moc"
