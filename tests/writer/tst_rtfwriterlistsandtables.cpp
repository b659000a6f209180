// Byte-level tests of the writer's list table, override table and tables.

#include "lrvdocumentunits.h"
#include "lrvlistmodel.h"
#include "lrvrtfconvert.h"
#include "lrvtextrtfreader.h"
#include "writertestutil.h"

#include <QBuffer>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <cctype>

namespace {

QByteArray num(int value)
{
    return QByteArray::number(value);
}

// A document with one list paragraph whose list format carries the levels.
void fillList(QTextDocument &doc, const QList<LRVListLevelDef> &levels)
{
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("Item"));
    QTextListFormat format;
    format.setStyle(QTextListFormat::ListDecimal);
    // The levels must be in the format before createList, because the list is made from the format
    // as it stands at that call. The paragraph under the cursor becomes its one item.
    levelsToListFormat(format, levels);
    cursor.createList(format);
}

// Returns the list table and the override table as one slice, closing brace and newline included.
// If the end can't be found or there is no list table, the result is empty, so a comparison with
// real text fails instead of reading past a bad index.
QByteArray listTableOf(const QByteArray &rtf)
{
    const int start = rtf.indexOf("{\\*\\listtable");
    // The search for the end starts at the override table, because each list inside the list table
    // also ends with a brace and a newline and would cut the slice short.
    const int end = rtf.indexOf("}\n", rtf.indexOf("{\\*\\listoverridetable"));
    return start < 0 || end < 0 ? QByteArray() : rtf.mid(start, end + 2 - start);
}

// The n-th {\listlevel ...} group of the output (0-based).
QByteArray listLevelOf(const QByteArray &rtf, int n)
{
    // Starting at -1 makes the first search begin at offset 0. Later rounds begin one byte past
    // the last hit, so the same group isn't found twice. With fewer than n + 1 groups the result
    // is empty.
    int start = -1;
    for (int i = 0; i <= n; ++i) {
        start = rtf.indexOf("{\\listlevel", start + 1);
        if (start < 0)
            return QByteArray();
    }
    // A level group ends with \lin and its closing brace.
    const int lin = rtf.indexOf("\\lin", start);
    // The marker, level text and level numbers are groups with braces of their own, so the first
    // closing brace after the start would be one of theirs. After \lin only the level's own brace
    // is left.
    const int end = rtf.indexOf('}', lin);
    return lin < 0 || end < 0 ? QByteArray() : rtf.mid(start, end + 1 - start);
}

// The words of a level group before its marker and after its level numbers.
QByteArray levelGroup(int numberFormat, const QByteArray &inner, int first, int indent)
{
    const QByteArray nfc = num(numberFormat);
    // Both number format words take the same value, and \li and \lin take the same indent.
    // Justification, start number and spacing are fixed here, so a test that needs other values
    // for them has to extend this helper.
    return "{\\listlevel\\levelnfc" + nfc + "\\levelnfcn" + nfc +
           "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1\\levelspace360\\levelindent0" +
           inner + "\\fi" + num(first) + "\\li" + num(indent) + "\\lin" + num(indent) + "}";
}

// Gives the empty list a type. A bare pair of braces can serve as a default argument but can't be
// streamed into a test data row, and columnWidths_data needs that for its "none" row.
QList<QTextLength> noConstraints()
{
    return {};
}

// A table of the given shape at the start of an otherwise empty document,
// with each cell holding its "row:column" text. No border style unless set.
QTextTable *insertTable(QTextDocument &doc, int rows, int columns,
                        const QList<QTextLength> &widths = noConstraints())
{
    QTextCursor cursor(&doc);
    QTextTableFormat format;
    // The style and width are both cleared, since a new table format starts with a border of its
    // own. The exact byte strings in the tests count on empty borders and on the zero padding that
    // goes with \trgaph0.
    format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    format.setBorder(0);
    format.setCellPadding(0);
    format.setColumnWidthConstraints(widths);
    QTextTable *table = cursor.insertTable(rows, columns, format);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            table->cellAt(r, c).firstCursorPosition().insertText(
                QStringLiteral("%1:%2").arg(r).arg(c));
    }
    // The document owns the table, so the pointer is good only while the document lives. The text
    // cursor used here can go out of scope without harm.
    return table;
}

// Collects the number after each \cellx in output order, duplicates included, over all tables in
// the text. Nothing is sorted or merged, so callers can check how often a row definition is
// written as well as its edges.
QList<QByteArray> cellxOf(const QByteArray &rtf)
{
    QList<QByteArray> values;
    int at = 0;
    while ((at = rtf.indexOf("\\cellx", at)) >= 0) {
        // Skips the six bytes of the word itself. This also moves the next search past the current
        // hit, without which the loop would not end.
        at += 6;
        int end = at;
        // The cast to unsigned matters because isdigit has undefined behaviour for negative char
        // values, which bytes above 127 can be.
        while (end < rtf.size() && isdigit(uchar(rtf.at(end))))
            ++end;
        values << rtf.mid(at, end - at);
    }
    return values;
}

} // namespace

// Each test builds its own QTextDocument, writes it with writeRtf and compares the bytes, either
// whole or by the parts that the helpers above cut out. Some also read the RTF back and compare
// the documents. The class keeps no state between tests, so they can run in any order. A slot
// whose name ends in _data fills the rows for the test of the same name, and that test fetches
// them by column name and type.
class TestRtfWriteListsAndTables : public QObject
{
    Q_OBJECT

private slots:
    void listLevel_data();
    void listLevel();
    void listTable();
    void qtNestedListsAreOneList();
    void tenLevelsGiveEight();
    void noListNoTables();

    void simpleTable();
    void columnWidths_data();
    void columnWidths();
    void borders_data();
    void borders();
    void spans();
    void cellAlignmentAndShading();
    void nestedTable();
    void paragraphEndsBeforeTable_data();
    void paragraphEndsBeforeTable();
};

void TestRtfWriteListsAndTables::listLevel_data()
{
    // One text per level, outermost first. In a text, %0 stands for the level's own number and %1
    // for its parent's, so the count goes outwards. The RTF codes count from the outermost level
    // instead: on the second level "%1.%0." becomes \'00.\'01. with the parent first.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("level");
    // RTF's own number for the kind of label: 0 for decimal, 1 for upper roman, 4 for lower
    // letters and 23 for a bullet.
    QTest::addColumn<int>("numberFormat");
    // The marker, level text and level numbers groups. The level text starts with its length, in
    // which a number counts as one character, and the level numbers give the 1-based places of the
    // numbers. Both are written as hex escapes: 32 + 1 + 16 characters make 49, or \'31, and a
    // number after 32 characters is at 33, or \'21.
    QTest::addColumn<QByteArray>("inner");

    // "%0." is two characters, the number and the full stop, so the length is \'02 and the
    // number's place is \'01.
    QTest::newRow("decimal with full stop")
        << QStringList{QStringLiteral("%0.")} << int(LRVListLevelDecimal) << 0 << 0
        << QByteArray("{\\*\\levelmarker \\{decimal\\}.}{\\leveltext\\leveltemplateid1\\'02\\'00.;}"
                      "{\\levelnumbers\\'01;}");
    // The level text has three characters with the number at place 2. The marker keeps only the
    // number and what follows it, so the opening parenthesis appears in the level text alone.
    QTest::newRow("parentheses")
        << QStringList{QStringLiteral("(%0)")} << int(LRVListLevelDecimal) << 0 << 0
        << QByteArray("{\\*\\levelmarker \\{decimal\\})}{\\leveltext\\leveltemplateid1\\'03("
                      "\\'00);}{\\levelnumbers\\'02;}");
    QTest::newRow("bullet")
        << QStringList{QString(QChar(0x2022))} << int(LRVListLevelBullet) << 0 << 23
        << QByteArray("{\\*\\levelmarker \\{disc\\}}{\\leveltext\\leveltemplateid1\\'01"
                      "\\loch\\af0\\hich\\af0\\dbch\\af0\\uc1\\u8226\\'95;}{\\levelnumbers;}");
    QTest::newRow("upper roman")
        << QStringList{QStringLiteral("%0)")} << int(LRVListLevelUpperRoman) << 0 << 1
        << QByteArray("{\\*\\levelmarker \\{upper-roman\\})}{\\leveltext\\leveltemplateid1"
                      "\\'02\\'00);}{\\levelnumbers\\'01;}");
    QTest::newRow("lower letters")
        << QStringList{QStringLiteral("%0.")} << int(LRVListLevelLowerAlpha) << 0 << 4
        << QByteArray("{\\*\\levelmarker \\{lower-alpha\\}.}{\\leveltext\\leveltemplateid1"
                      "\\'02\\'00.;}{\\levelnumbers\\'01;}");
    // The parent's number is level 0's code; this level's own is 1.
    QTest::newRow("second level with the parent's number")
        << QStringList{QStringLiteral("%0."), QStringLiteral("%1.%0.")} << int(LRVListLevelDecimal)
        << 1 << 0
        << QByteArray("{\\*\\levelmarker \\{decimal\\}.}{\\leveltext\\leveltemplateid2"
                      "\\'04\\'00.\\'01.;}{\\levelnumbers\\'01\\'03;}");
    // With no text there is no marker group at all, even though the type is a bullet, and the
    // length is \'00. The two other groups are still written.
    QTest::newRow("no text") << QStringList{QString()} << int(LRVListLevelBullet) << 0 << 23
                             << QByteArray("{\\leveltext\\leveltemplateid1\\'00;}"
                                           "{\\levelnumbers;}");
    // Braces and backslashes must not end the marker or level text group.
    QTest::newRow("braces and backslash")
        << QStringList{QStringLiteral("{%0}\\")} << int(LRVListLevelDecimal) << 0 << 0
        << QByteArray("{\\*\\levelmarker \\{decimal\\}\\}\\\\}{\\leveltext\\leveltemplateid1"
                      "\\'04\\{\\'00\\}\\\\;}{\\levelnumbers\\'02;}");
    // A length of 49 would otherwise be the digit 1 right after the
    // template id, and a position of 33 a "!" after \levelnumbers.
    QTest::newRow("long text") << QStringList{QString(32, QLatin1Char('x')) + QStringLiteral("%0") +
                                              QString(16, QLatin1Char('y'))}
                               << int(LRVListLevelDecimal) << 0 << 0
                               << QByteArray("{\\*\\levelmarker \\{decimal\\}yyyyyyyyyyyyyyyy}"
                                             "{\\leveltext\\leveltemplateid1\\'31" +
                                             QByteArray(32, 'x') + "\\'00" + QByteArray(16, 'y') +
                                             ";}{\\levelnumbers\\'21;}");
}

void TestRtfWriteListsAndTables::listLevel()
{
    QFETCH(QStringList, texts);
    QFETCH(int, type);
    QFETCH(int, level);
    QFETCH(int, numberFormat);
    QFETCH(QByteArray, inner);

    QList<LRVListLevelDef> levels;
    for (const QString &text : std::as_const(texts)) {
        LRVListLevelDef def;
        def.levelText = text;
        def.type = type;
        // Read before the level is appended, so the size is this level's index: 36 for the first
        // level, 72 for the second. The first line sits 18 units to the left of that.
        def.indent = 36.0 * (levels.size() + 1);
        def.firstLineIndent = def.indent - 18.0;
        levels << def;
    }
    QTextDocument doc;
    fillList(doc, levels);

    // The level carries two positions measured from the same edge, but \fi is relative to \li. The
    // expected first line value is therefore the difference, -18, on every level, while the indent
    // grows with the level.
    const int indent = lrvDocumentUnitsToTwips(36.0 * (level + 1));
    const int first = lrvDocumentUnitsToTwips(-18.0);
    // The list has one paragraph, yet all its levels are written, so the group of the second level
    // can be picked out without a paragraph on that level.
    QCOMPARE(listLevelOf(writeRtf(&doc), level), levelGroup(numberFormat, inner, first, indent));
}

void TestRtfWriteListsAndTables::listTable()
{
    // Two lists: numbers, override entries and \ls agree.
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("One"));
    cursor.createList(QTextListFormat::ListDisc);
    // An explicit empty block format is passed because a plain insertBlock copies the format of
    // the paragraph before, which includes its list.
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("Two"));
    cursor.createList(QTextListFormat::ListDecimal);

    const QByteArray rtf = writeRtf(&doc);
    // Lists made through Qt's API carry no level definitions: the level
    // comes from the list's style (the bullet Qt draws, or the number with
    // its suffix) and its indent step.
    const int first = lrvDocumentUnitsToTwips(-18.0);
    // Such a list has an indent of one step, so its left edge is the document's indent width.
    // Taking it from the document keeps the test independent of Qt's default.
    const int indent = lrvDocumentUnitsToTwips(doc.indentWidth());
    const QByteArray level = levelGroup(
        23,
        "{\\*\\levelmarker \\{disc\\}}{\\leveltext\\leveltemplateid1\\'01\\loch\\af0\\hich"
        "\\af0\\dbch\\af0\\uc1\\u8226\\'95;}{\\levelnumbers;}",
        first, indent);
    const QByteArray numbered = levelGroup(0,
                                           "{\\*\\levelmarker \\{decimal\\}.}"
                                           "{\\leveltext\\leveltemplateid1\\'02\\'00.;}"
                                           "{\\levelnumbers\\'01;}",
                                           first, indent);
    // List ids, template ids and \ls numbers all count from 1 in the order of the lists. A
    // paragraph with \ls2 leads through the second override entry to \listid2, which is the
    // numbered list. The newlines are part of the comparison.
    QCOMPARE(listTableOf(rtf),
             "{\\*\\listtable\n{\\list\\listtemplateid1\\listhybrid\n" + level +
                 "{\\listname ;}\\listid1}\n{\\list\\listtemplateid2\\listhybrid\n" + numbered +
                 "{\\listname ;}\\listid2}}\n{\\*\\listoverridetable"
                 "{\\listoverride\\listid1\\listoverridecount0\\ls1}"
                 "{\\listoverride\\listid2\\listoverridecount0\\ls2}}\n");
    QVERIFY(rtf.contains("\\ls1\\ilvl0{\\listtext"));
    QVERIFY(rtf.contains("\\ls2\\ilvl0{\\listtext"));
}

void TestRtfWriteListsAndTables::qtNestedListsAreOneList()
{
    // Lists made through Qt's API nest by indent, one QTextList per level:
    // they are written as one RTF list with a level for each.
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextListFormat outer;
    outer.setStyle(QTextListFormat::ListDecimal);
    outer.setIndent(1);
    QTextListFormat inner;
    inner.setStyle(QTextListFormat::ListLowerAlpha);
    inner.setIndent(2);
    inner.setNumberSuffix(QStringLiteral(")"));
    cursor.insertText(QStringLiteral("One"));
    QTextList *top = cursor.createList(outer);
    // The new paragraph inherits the outer list, and createList then moves it into the inner one.
    // The third paragraph inherits the inner list in the same way and is moved back by top->add,
    // which is why its number goes on at 2.
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Sub"));
    cursor.createList(inner);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Two"));
    top->add(cursor.block());

    const QByteArray rtf = writeRtf(&doc);
    // The longer search text is needed because "{\list" alone would also match level, name,
    // override and label groups.
    QCOMPARE(rtf.count("{\\list\\listtemplateid"), 1);
    QCOMPARE(rtf.count("{\\listlevel"), 2);
    QVERIFY(rtf.contains("\\levelnfc4"));
    QVERIFY(rtf.contains("{\\listtext\t 1.\t}"));
    QVERIFY(rtf.contains("\\ilvl1{\\listtext\t a)\t}"));
    QVERIFY(rtf.contains("{\\listtext\t 2.\t}"));
    // The inner list must not get an override entry of its own. The paragraphs differ by \ilvl
    // under the same \ls1.
    QVERIFY(!rtf.contains("\\ls2"));

    // Read back: the same nesting, styles and labels.
    QBuffer buffer;
    buffer.setData(rtf);
    QTextDocument back;
    LRVTextRtfReader reader(&buffer);
    QVERIFY(reader.read(&back));
    QStringList labels;
    // Only paragraphs in a list give a label, so an empty paragraph before or after them would not
    // upset the comparison.
    for (QTextBlock block = back.begin(); block.isValid(); block = block.next()) {
        if (block.textList())
            labels << block.textList()->itemText(block);
    }
    QCOMPARE(labels, (QStringList{"1.", "a)", "2."}));
    // The second paragraph is "Sub". Its list has to come back with indent 2, since the nesting of
    // Qt lists is held by the indent and not by a link between the lists.
    QCOMPARE(back.begin().next().textList()->format().indent(), 2);
}

void TestRtfWriteListsAndTables::tenLevelsGiveEight()
{
    QList<LRVListLevelDef> levels;
    for (int i = 0; i < 10; ++i) {
        LRVListLevelDef def;
        def.levelText = QStringLiteral("%0.");
        def.type = LRVListLevelDecimal;
        levels << def;
    }
    QTextDocument doc;
    fillList(doc, levels);

    const QByteArray table = listTableOf(writeRtf(&doc));
    // RTF lists have at most nine levels, but the writer stops at eight. The count and the
    // template ids together show that the first eight are kept and the last two dropped.
    QCOMPARE(table.count("{\\listlevel"), 8);
    QVERIFY(table.contains("\\leveltemplateid8"));
    QVERIFY(!table.contains("\\leveltemplateid9"));
}

void TestRtfWriteListsAndTables::noListNoTables()
{
    QTextDocument doc;
    QTextCursor(&doc).insertText(QStringLiteral("Plain"));
    const QByteArray rtf = writeRtf(&doc);
    // Both checks are needed, because the text "\listtable" does not occur inside
    // "\listoverridetable".
    QVERIFY(!rtf.contains("\\listtable"));
    QVERIFY(!rtf.contains("\\listoverridetable"));
}

void TestRtfWriteListsAndTables::simpleTable()
{
    // No width constraints and no border style: 200 points a column and
    // empty borders; each row's definition before its cells and again in
    // the \row group.
    QTextDocument doc;
    insertTable(doc, 2, 2);

    const QByteArray cellDef = "\n\\clvertalt \\clshdrawnil\\clbrdrt\\brdrnil \\clbrdrr\\brdrnil "
                               "\\clbrdrb\\brdrnil \\clbrdrl\\brdrnil \\cellx";
    // The first row has no bottom border word and the last has no top one, so the edge between two
    // rows is not described at row level. Only the last row has \lastrow. Each \cellx is the right
    // edge measured from the table's start: 200 points are 4000 twips, and the second column ends
    // at 8000.
    const QByteArray row0 = "\n\\trowd\\trgaph0 \\trautofit1 \\trbrdrt\\brdrnil \\trbrdrr\\brdrnil "
                            "\\trbrdrl\\brdrnil " +
                            cellDef + "4000\n" + cellDef + "8000\n";
    const QByteArray row1 = "\n\\trowd\\trgaph0 \\trautofit1\\lastrow \\trbrdrr\\brdrnil "
                            "\\trbrdrb\\brdrnil \\trbrdrl\\brdrnil " +
                            cellDef + "4000\n" + cellDef + "8000\n";
    // The text begins with the empty paragraph before the table. The one that Qt keeps after the
    // table adds nothing: the last \pard is followed at once by the brace that closes the
    // document.
    const QByteArray expected =
        "\n\\pard\\plain \\ltrch\\loch \n\n" + row0 +
        "\n\\pard\\plain \\intbl\\itap1{0:0}\\cell \n\\pard\\plain \\intbl\\itap1{0:1}\\cell{" +
        row0 + "\\row}\\pard\n" + row1 +
        "\n\\pard\\plain \\intbl\\itap1{1:0}\\cell \n\\pard\\plain \\intbl\\itap1{1:1}\\cell{" +
        row1 + "\\row}\\pard}";
    QCOMPARE(bodyOf(writeRtf(&doc)), expected);
}

void TestRtfWriteListsAndTables::columnWidths_data()
{
    QTest::addColumn<QList<QTextLength>>("widths");
    QTest::addColumn<QList<QByteArray>>("cellx");

    // Default page: 12240 twips wide with 1800-twip margins, 432 points of
    // text width.
    QTest::newRow("none") << noConstraints() << QList<QByteArray>{"4000", "8000", "12000"};
    // Edges add up at 20 twips a point: 100 gives 2000, 50.5 adds 1010 to make 3010, and 10 adds
    // 200 to make 3210.
    QTest::newRow("fixed, points")
        << QList<QTextLength>{QTextLength(QTextLength::FixedLength, 100),
                              QTextLength(QTextLength::FixedLength, 50.5),
                              QTextLength(QTextLength::FixedLength, 10)}
        << QList<QByteArray>{"2000", "3010", "3210"};
    // The text width is 12240 - 2 * 1800 = 8640 twips. A quarter is 2160, the half brings the edge
    // to 6480, and the last quarter reaches 8640.
    QTest::newRow("percentages of the text width")
        << QList<QTextLength>{QTextLength(QTextLength::PercentageLength, 25),
                              QTextLength(QTextLength::PercentageLength, 50),
                              QTextLength(QTextLength::PercentageLength, 25)}
        << QList<QByteArray>{"2160", "6480", "8640"};
    // The one variable column takes the whole text width of 8640. The two columns without a
    // constraint fall back to 4000 each, giving 12640 and 16640.
    QTest::newRow("variable, and fewer constraints than columns")
        << QList<QTextLength>{QTextLength(QTextLength::VariableLength, 0)}
        << QList<QByteArray>{"8640", "12640", "16640"};
}

void TestRtfWriteListsAndTables::columnWidths()
{
    QFETCH(QList<QTextLength>, widths);
    QFETCH(QList<QByteArray>, cellx);

    QTextDocument doc;
    insertTable(doc, 1, 3, widths);
    // Each definition is written twice.
    QCOMPARE(cellxOf(writeRtf(&doc)), cellx + cellx);
}

void TestRtfWriteListsAndTables::borders_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("width");
    // The sign § stands in for the colour's number, which is known only once the document has been
    // written. The test puts the number in before comparing.
    QTest::addColumn<QByteArray>("cellBorder");

    // Style and width must both be there for a border to be written. This row has a width but no
    // style, and the next a style but no width.
    QTest::newRow("no style") << int(QTextFrameFormat::BorderStyle_None) << 2.0
                              << QByteArray("\\brdrnil ");
    QTest::newRow("no width") << int(QTextFrameFormat::BorderStyle_Solid) << 0.0
                              << QByteArray("\\brdrnil ");
    // The width is converted from 30 twips so that the writer's conversion back has to give
    // exactly 30.
    QTest::newRow("solid") << int(QTextFrameFormat::BorderStyle_Solid)
                           << lrvTwipsToDocumentUnits(30)
                           << QByteArray("\\brdrs\\brdrw30\\brdrcf§ ");
    // The dotted style is written as \brdrs like the solid one, so only the width and colour tell
    // the borders apart. The width stops at 255.
    QTest::newRow("wide, clamped") << int(QTextFrameFormat::BorderStyle_Dotted) << 20.0
                                   << QByteArray("\\brdrs\\brdrw255\\brdrcf§ ");
}

void TestRtfWriteListsAndTables::borders()
{
    QFETCH(int, style);
    QFETCH(double, width);
    QFETCH(QByteArray, cellBorder);

    QTextDocument doc;
    QTextTable *table = insertTable(doc, 1, 1);
    // format() returns a copy, so the changes reach the table only through setFormat below.
    QTextTableFormat format = table->format();
    format.setBorderStyle(QTextFrameFormat::BorderStyle(style));
    format.setBorder(width);
    format.setBorderBrush(QColor(0, 128, 0));
    table->setFormat(format);

    const QByteArray rtf = writeRtf(&doc);
    // The colour's number in the colour table.
    const QByteArray colours = rtf.mid(rtf.indexOf("{\\colortbl"));
    // Entries in the colour table end with a semicolon, so the index of a piece after splitting is
    // the colour's number. A missing colour gives -1, which makes the comparison of a solid border
    // fail.
    const int green =
        colours.left(colours.indexOf('}')).split(';').indexOf("\\red0\\green128\\blue0");
    cellBorder.replace("§", num(green));

    // Row borders stay empty whatever the table has.
    QVERIFY(rtf.contains("\\trbrdrt\\brdrnil \\trbrdrr\\brdrnil \\trbrdrb\\brdrnil "
                         "\\trbrdrl\\brdrnil \n"));
    QVERIFY2(rtf.contains("\\clshdrawnil\\clbrdrt" + cellBorder + "\\clbrdrr" + cellBorder +
                          "\\clbrdrb" + cellBorder + "\\clbrdrl" + cellBorder + "\\cellx4000"),
             rtf.constData());
}

void TestRtfWriteListsAndTables::spans()
{
    QTextDocument doc;
    QTextTable *table = insertTable(doc, 2, 3);
    // Six cells become four: one over columns 0 and 1 of the first row, one over both rows of
    // column 2, and the two plain cells of the second row.
    table->mergeCells(0, 0, 1, 2);
    table->mergeCells(0, 2, 2, 1);

    const QByteArray rtf = writeRtf(&doc);
    // Row 0: one cell over two columns, its edge that of the second column,
    // then the first row of a cell over two rows; row 1: two plain cells,
    // then the covered part of that cell. No horizontal merge words.
    QVERIFY(!rtf.contains("\\clmgf"));
    QVERIFY(!rtf.contains("\\clmrg"));
    // One cell has the word, and its row definition is written twice. The same goes for the
    // covered part in the second row.
    QCOMPARE(rtf.count("\n\\clvmgf \\clvertalt"), 2);
    QCOMPARE(rtf.count("\n\\clvmrg \\clvertalt"), 2);
    // "\row" does not match inside "\trowd", so the slice runs from the first definition to the
    // end of the first row and holds both copies of its definition.
    const QByteArray firstRow =
        rtf.mid(rtf.indexOf("\\trowd"), rtf.indexOf("\\row") - rtf.indexOf("\\trowd"));
    QCOMPARE(firstRow.count("\\cellx"), 2 * 2);
    QVERIFY2(firstRow.contains("\\cellx8000") && !firstRow.contains("\\cellx4000"),
             firstRow.constData());
    // One cell end per cell of the row. Merging joins the texts of the
    // merged cells.
    QVERIFY2(rtf.contains("{0:0 0:1}\\cell \n\\pard\\plain \\intbl\\itap1{0:2}\n"
                          "\\par\\plain \\intbl\\itap1{1:2}\\cell{"),
             rtf.constData());
    // The covered part still needs a cell end of its own, with no text, so that the second row has
    // as many ends as it has \cellx edges.
    QVERIFY2(rtf.contains("{1:1}\\cell\\cell{"), rtf.constData());
    // Searching for "\cell" also finds "\cellx". The real cell ends are 2 in the first row and 3
    // in the second, and the edges are (2 + 3) * 2 = 10.
    QCOMPARE(rtf.count("\\cell"), 5 + 10); // \cellx: 2 + 3, each row definition written twice

    // Read back: the same spans.
    QTextDocument back;
    QVERIFY(rtfToDocument(rtf, &back));
    QTextTable *read = nullptr;
    // Keeps the first child frame that is a table. The cast gives null for other frames, so they
    // are passed over.
    for (QTextFrame *frame : back.rootFrame()->childFrames())
        read = read ? read : qobject_cast<QTextTable *>(frame);
    QVERIFY(read);
    QCOMPARE(read->columns(), 3);
    QCOMPARE(read->cellAt(0, 0).columnSpan(), 2);
    QCOMPARE(read->cellAt(0, 2).rowSpan(), 2);
}

void TestRtfWriteListsAndTables::cellAlignmentAndShading()
{
    QTextDocument doc;
    QTextTable *table = insertTable(doc, 1, 4);
    // An invalid colour means that no background is set on that cell. Black is set, but the
    // expected definition has no \clcbpat for it, so of the four cells only the third gets a
    // shading colour.
    const QColor shades[4] = {QColor(), QColor(Qt::black), QColor(200, 10, 10), QColor()};
    const QTextCharFormat::VerticalAlignment alignments[4] = {
        QTextCharFormat::AlignTop, QTextCharFormat::AlignMiddle, QTextCharFormat::AlignBottom,
        QTextCharFormat::AlignBaseline};
    for (int c = 0; c < 4; ++c) {
        QTextTableCellFormat format;
        format.setVerticalAlignment(alignments[c]);
        if (shades[c].isValid())
            format.setBackground(shades[c]);
        table->cellAt(0, c).setFormat(format);
    }

    const QByteArray rtf = writeRtf(&doc);
    const QByteArray colours = rtf.mid(rtf.indexOf("{\\colortbl"));
    const int red =
        colours.left(colours.indexOf('}')).split(';').indexOf("\\red200\\green10\\blue10");
    // Stops the test before an index of -1, for a colour not found, goes into the expected text.
    QVERIFY(red > 2);

    const QByteArray borders =
        "\\clbrdrt\\brdrnil \\clbrdrr\\brdrnil \\clbrdrb\\brdrnil \\clbrdrl\\brdrnil ";
    // Baseline alignment has no word of its own here: the fourth cell is written with \clvertalt,
    // the same as the top-aligned first.
    const QByteArray definition =
        "\n\\clvertalt \\clshdrawnil" + borders + "\\cellx4000\n" + "\n\\clvertalc \\clshdrawnil" +
        borders + "\\cellx8000\n" + "\n\\clvertalb \\clshdrawnil" + borders + "\\clcbpat" +
        num(red) + "\\cellx12000\n" + "\n\\clvertalt \\clshdrawnil" + borders + "\\cellx16000\n";
    QVERIFY2(rtf.count(definition) == 2, rtf.constData());
}

void TestRtfWriteListsAndTables::nestedTable()
{
    QTextDocument doc;
    QTextTable *outer = insertTable(doc, 1, 1);
    // The cursor stands after the text "0:0", so that text stays as a paragraph before the inner
    // table, and an empty paragraph follows the table in the same cell.
    QTextCursor cursor = outer->cellAt(0, 0).lastCursorPosition();
    QTextTableFormat format;
    format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    format.setCellPadding(0);
    QTextTable *inner = cursor.insertTable(2, 1, format);
    inner->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("a"));
    inner->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("b"));

    const QByteArray cellDef = "\n\\clvertalt \\clshdrawnil\\clbrdrt\\brdrnil \\clbrdrr\\brdrnil "
                               "\\clbrdrb\\brdrnil \\clbrdrl\\brdrnil \\cellx4000\n";
    const QByteArray outerRow = "\n\\trowd\\trgaph0 \\trautofit1\\lastrow \\trbrdrt\\brdrnil "
                                "\\trbrdrr\\brdrnil \\trbrdrb\\brdrnil \\trbrdrl\\brdrnil " +
                                cellDef;
    const QByteArray innerRow0 = "\n\\trowd\\trgaph0 \\trautofit1 \\trbrdrt\\brdrnil "
                                 "\\trbrdrr\\brdrnil \\trbrdrl\\brdrnil " +
                                 cellDef;
    const QByteArray innerRow1 = "\n\\trowd\\trgaph0 \\trautofit1\\lastrow \\trbrdrr\\brdrnil "
                                 "\\trbrdrb\\brdrnil \\trbrdrl\\brdrnil " +
                                 cellDef;
    // Inner cells are at \itap2 and end with \nestcell. The definition of an inner row comes once,
    // after its cells in the \nesttableprops group, while the outer row has its own both before
    // and after. After the inner table \itap1 returns to the outer level, so that the final \cell
    // closes the outer cell.
    const QByteArray expected =
        "\n\\pard\\plain \\ltrch\\loch \n\n" + outerRow +
        "\n\\pard\\plain \\intbl\\itap1{0:0}\n\\par\n\n"
        "\n\\pard\\plain \\intbl\\itap2{a}\\nestcell{\\*\\nesttableprops" +
        innerRow0 +
        "\\nestrow}\\pard\n\n\\pard\\plain \\intbl\\itap2{b}\\nestcell{\\*\\nesttableprops" +
        innerRow1 + "\\nestrow}\\pard\\itap1\\intbl\\cell{" + outerRow + "\\row}\\pard}";
    QCOMPARE(bodyOf(writeRtf(&doc)), expected);
}

// The class has Q_OBJECT in a source file, so the moc output is included here, where the class is
// already declared. Members can still be defined below it.
QTEST_MAIN(TestRtfWriteListsAndTables)
#include "tst_rtfwriterlistsandtables.moc"

void TestRtfWriteListsAndTables::paragraphEndsBeforeTable_data()
{
    QTest::addColumn<bool>("nested");
    QTest::newRow("top level") << false;
    QTest::newRow("in a cell") << true;
}

// The paragraph just before a table is ended with \par: without it a reader
// joins its text to the table's first cell. Our reader reads the output back
// with the same paragraphs before the table.
void TestRtfWriteListsAndTables::paragraphEndsBeforeTable()
{
    QFETCH(bool, nested);
    QTextDocument doc;
    QTextCursor cursor(&doc);
    // In the nested case the cursor moves behind the cell's "0:0", so the paragraph before the
    // inner table reads "0:0Before".
    if (nested)
        cursor = insertTable(doc, 1, 1)->cellAt(0, 0).lastCursorPosition();
    cursor.insertText(QStringLiteral("Before"));
    QTextTableFormat format;
    format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    QTextTable *table = cursor.insertTable(1, 1, format);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("Inside"));

    const QByteArray rtf = writeRtf(&doc);
    const qsizetype before = rtf.indexOf("Before");
    const qsizetype inside = rtf.indexOf("Inside");
    // Both texts must be present and in this order. Otherwise the length passed to mid could be
    // negative, which would take everything up to the end of the output.
    QVERIFY(before >= 0 && inside > before);
    const QByteArray between = rtf.mid(before, inside - before);
    // The newline is part of the search because "\par" alone would also match the "\pard" that
    // starts the next paragraph.
    QVERIFY2(between.contains("\\par\n"), between.constData());

    QBuffer buffer;
    buffer.setData(rtf);
    QTextDocument back;
    LRVTextRtfReader reader(&buffer);
    QVERIFY2(reader.read(&back), qPrintable(reader.errorString()));
    // Up to the table's text, paragraph for paragraph.
    const QString cellText = QStringLiteral("Inside");
    // Plain text has a line break at each paragraph and table boundary, so a joined or an extra
    // paragraph before "Inside" changes the section. What follows the cell's text is not compared.
    QCOMPARE(back.toPlainText().section(cellText, 0, 0), doc.toPlainText().section(cellText, 0, 0));
}
