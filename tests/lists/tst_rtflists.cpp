// Lists as the reader builds them: the list and override tables, level texts
// and markers, list-level indents, \ls and \ilvl on paragraphs, and the lists
// made after the parse.

#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"
#include "lrvlistblocks.h"
#include "lrvlistmodel.h"
#include "lrvlistnumbering.h"
#include "rtftestutil.h"

#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

// Builds RTF documents around a list table, reads them with readRtf and checks the resulting lists
// from three sides: the level definitions stored in the list format, the marks and indents left on
// the blocks, and the labels counted by listItemText. listDocument() supplies the common table,
// one list with id 10 behind \ls1, so that a test states just its level words and its body.
// Table-driven slots get their rows from the slot of the same name ending in _data. One test reads
// a word processor file, and the later ones press the limits on levels, text lengths and list
// sizes.
class TestRtfLists : public QObject
{
    Q_OBJECT

private slots:
    void levelTexts_data();
    void levelTexts();
    void levelMarkers_data();
    void levelMarkers();
    void numberFormats_data();
    void numberFormats();
    void distantParagraphsShareTheirList();
    void overridesMakeSeparateLists();
    void overrideWithoutListGetsDefaultFormat();
    void firstOverrideWithAListDecides();
    void levelIndents_data();
    void levelIndents();
    void levelIndentsStayInTheListTable();
    void renderedNumbersAreNotInserted();
    void itemTextsOfAReadList();
    void wordProcessorFixture();
    void levelsBeyondTheLimitAreDropped();
    void longLevelTextsAreCut();
    void veryLongListsKeepEveryBlockInAList();
    void nestedRunsAlternatingWithTheirParents();
};

namespace {

// In a level text the first character is a length, and codes such as \'00 stand for the number of
// a level. Here \'02 announces two characters, the number of level 0 and a full stop, which read
// back as "%0.".
const char *const DecimalLevel = "\\levelnfc0{\\leveltext \\'02\\'00.;}";

// A document with one list (id 10, override 1) made of the given levels,
// followed by the body.
QByteArray listDocument(const QList<QByteArray> &levels, const QByteArray &body)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Serif;}}\n"
                     "{\\*\\listtable{\\list\\listtemplateid77\\listhybrid";
    for (const QByteArray &level : levels)
        rtf += "\n{\\listlevel\\levelstartat1" + level + "}";
    // overridesMakeSeparateLists() finds the end of this override table by its closing text and
    // inserts a second override there, so a change to the last words here has to be made there
    // too.
    rtf += "{\\listname ;}\\listid10}}\n"
           "{\\*\\listoverridetable{\\listoverride\\listid10\\listoverridecount0\\ls1}}\n";
    rtf += body;
    rtf += "}";
    return rtf;
}

double twips(int value)
{
    return lrvTwipsToDocumentUnits(value);
}

} // namespace

// Expected texts count levels upwards from the level itself: %0 is its own number, %1 that of its
// parent. A code c at level n therefore becomes %(n - c); at level 1, \'00 gives %1 and \'01 gives
// %0. The types, here and in the tables below, are 0 bullet, 1 decimal, 2 lower letter, 3 upper
// letter, 4 lower roman and 5 upper roman.
void TestRtfLists::levelTexts_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");

    const QString disc(QChar(0x2022));
    QTest::newRow("bullet at level 0, space before the semicolon")
        << QByteArray("\\levelnfc23{\\leveltext \\'01\\u8226 ? ;}") << 0 << disc << 0;
    QTest::newRow("bullet at level 1") << QByteArray("\\levelnfc23{\\leveltext \\'01\\u9702 ?;}")
                                       << 1 << QString(QChar(0x25E6)) << 0;
    QTest::newRow("bullet at level 2") << QByteArray("\\levelnfc23{\\leveltext \\'01\\u9642 ?;}")
                                       << 2 << QString(QChar(0x25AA)) << 0;
    QTest::newRow("bullet text makes a bullet level")
        << QByteArray("\\levelnfc0{\\leveltext \\'01\\u8226 ?;}") << 0 << disc << 0;
    QTest::newRow("hyphen-minus") << QByteArray("{\\leveltext \\'01-;}") << 0
                                  << QString(QChar(0x2043)) << 0;
    QTest::newRow("black diamond")
        << QByteArray("{\\leveltext \\'01\\u9670 ?;}") << 1 << QString(QChar(0x2B29)) << 0;
    QTest::newRow("private-use bullet stays")
        << QByteArray("\\levelnfc23{\\leveltext \\'01\\u-3913 ?;}") << 0 << QString(QChar(0xF0B7))
        << 0;
    QTest::newRow("decimal at level 0") << QByteArray(DecimalLevel) << 0 << "%0." << 1;
    QTest::newRow("decimal at level 1, parent first")
        << QByteArray("\\levelnfc0{\\leveltext \\'04\\'00.\\'01.;}") << 1 << "%1.%0." << 1;
    QTest::newRow("roman at level 2")
        << QByteArray("\\levelnfc2{\\leveltext \\'06\\'00.\\'01.\\'02.;}") << 2 << "%2.%1.%0." << 4;
    // The length 3 covers the number code, the semicolon and the bracket. The semicolon inside
    // does not end the text, yet it is not stored either: "%0)" is left.
    QTest::newRow("semicolon in the level text")
        << QByteArray("\\levelnfc4{\\leveltext \\'03\\'00;);}") << 0 << "%0)" << 2;
    QTest::newRow("length prefix cuts the rest")
        << QByteArray("\\levelnfc0{\\leveltext \\'02\\'00.xyz;}") << 0 << "%0." << 1;
    QTest::newRow("length beyond the text")
        << QByteArray("\\levelnfc3{\\leveltext \\'09(\\'00);}") << 0 << "(%0)" << 3;
    // \'0b is 11, which is not taken as a level code, so it stays in the text as the character
    // U+000B.
    QTest::newRow("codes above 9 stay") << QByteArray("\\levelnfc0{\\leveltext \\'02\\'00\\'0b;}")
                                        << 0 << QStringLiteral("%0") + QChar(0x0B) << 1;
    // An empty level text leaves the level without a type of its own.
    QTest::newRow("only the prefix")
        << QByteArray("\\levelnfc0{\\leveltext \\'05;}") << 0 << "" << 0;
    QTest::newRow("group nested in the level text")
        << QByteArray("\\levelnfc23{\\leveltext \\'01{\\u8226 ?};}") << 1 << disc << 0;
    QTest::newRow("template id inside the group")
        << QByteArray("\\levelnfc0{\\leveltext\\leveltemplateid67698703\\'02\\'00.;}") << 0 << "%0."
        << 1;
}

void TestRtfLists::levelTexts()
{
    QFETCH(QByteArray, words);
    QFETCH(int, level);
    QFETCH(QString, text);
    QFETCH(int, type);

    // Fills the levels below the tested one with decimal levels, so that the row's words land at
    // index level and \ilvl can point at them. For level 0 the list starts out empty.
    QList<QByteArray> levels(level, QByteArray(DecimalLevel));
    levels.append(words);
    const RtfReadResult result = readRtf(
        listDocument(levels, "\\pard\\ls1\\ilvl" + QByteArray::number(level) + " Item\\par"));
    QVERIFY(result.ok);
    const QTextBlock block = blockWithText(*result.document, QStringLiteral("Item"));
    QVERIFY(block.textList());
    const QList<LRVListLevelDef> defs = levelsOfListFormat(block.textList()->format());
    QCOMPARE(defs.size(), level + 1);
    QCOMPARE(defs.at(level).levelText, text);
    QCOMPARE(defs.at(level).type, type);
    QCOMPARE(blockListLevel(block), level);
}

void TestRtfLists::levelMarkers_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("itemText");

    // The escaped braces of a marker are literal text: \{decimal\} is stored as {%0}, and the
    // braces vanish when the label is made, giving "1." for the first item.
    QTest::newRow("decimal") << QByteArray("{\\*\\levelmarker \\{decimal\\}.}") << "{%0}." << 1
                             << "1.";
    QTest::newRow("square") << QByteArray("{\\*\\levelmarker \\{square\\}}")
                            << QString(QChar(0x25AA)) << 0 << QString(QChar(0x25AA));
    // The %1 belongs to QString::arg() and is not a level number; the expected text is the diamond
    // in braces. The square above is stored without them.
    QTest::newRow("diamond") << QByteArray("{\\*\\levelmarker \\{diamond\\}}")
                             << QStringLiteral("{%1}").arg(QChar(0x2B29)) << 0
                             << QString(QChar(0x2B29));
    QTest::newRow("upper roman in parentheses")
        << QByteArray("\\levelnfc1{\\*\\levelmarker (\\{upper-roman\\})}") << "({%0})" << 5
        << "(I)";
    QTest::newRow("level text wins")
        << QByteArray("\\levelnfc0{\\*\\levelmarker \\{disc\\}}{\\leveltext \\'02\\'00);}") << "%0)"
        << 1 << "1)";
}

void TestRtfLists::levelMarkers()
{
    QFETCH(QByteArray, words);
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(QString, itemText);

    const RtfReadResult result = readRtf(listDocument({words}, "\\pard\\ls1 Item\\par"));
    QVERIFY(result.ok);
    const QTextBlock block = blockWithText(*result.document, QStringLiteral("Item"));
    QVERIFY(block.textList());
    // The raw property is read here, not the parsed levels: a list of values whose type is
    // registered under the name QTextListFormat::Level. The value() call further down would give a
    // default level for a type it cannot convert, so the type is checked first.
    const QVariantList levels = block.textList()->format().property(LRVListLevelsProperty).toList();
    QCOMPARE(levels.size(), 1);
    QCOMPARE(levels.at(0).metaType(), QMetaType::fromName("QTextListFormat::Level"));
    const LRVTextListLevel level = levels.at(0).value<LRVTextListLevel>();
    QCOMPARE(level.text, text);
    QCOMPARE(level.type, type);
    QCOMPARE(listItemText(block.textList(), block), itemText);
}

void TestRtfLists::numberFormats_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<int>("type");

    // The numbers in the RTF and the stored types run in different orders: 1 is upper roman in the
    // file and becomes 5, while 4 is lower letter and becomes 2.
    QTest::newRow("0 decimal") << QByteArray("\\levelnfc0") << 1;
    QTest::newRow("1 upper roman") << QByteArray("\\levelnfc1") << 5;
    QTest::newRow("2 lower roman") << QByteArray("\\levelnfc2") << 4;
    QTest::newRow("3 upper letter") << QByteArray("\\levelnfc3") << 3;
    QTest::newRow("4 lower letter") << QByteArray("\\levelnfcn4") << 2;
    QTest::newRow("23 bullet after decimal") << QByteArray("\\levelnfc0\\levelnfc23") << 0;
    // 22, 24 and negative numbers set no type. They come second in their rows, so that the type
    // set by the first word has to survive: lower roman stays 4.
    QTest::newRow("22 leaves the type") << QByteArray("\\levelnfc2\\levelnfc22") << 4;
    QTest::newRow("24 leaves the type") << QByteArray("\\levelnfc3\\levelnfc24") << 3;
    QTest::newRow("negative leaves the type") << QByteArray("\\levelnfc1\\levelnfc-1") << 5;
}

void TestRtfLists::numberFormats()
{
    QFETCH(QByteArray, words);
    QFETCH(int, type);

    // A level text is added because a level with an empty one has type 0 even with a decimal
    // number format, as the row "only the prefix" in levelTexts_data() shows.
    const RtfReadResult result =
        readRtf(listDocument({words + "{\\leveltext \\'02\\'00.;}"}, "\\pard\\ls1 Item\\par"));
    const QTextBlock block = blockWithText(*result.document, QStringLiteral("Item"));
    QVERIFY(block.textList());
    const QList<LRVListLevelDef> defs = levelsOfListFormat(block.textList()->format());
    QCOMPARE(defs.size(), 1);
    QCOMPARE(defs.at(0).type, type);
}

void TestRtfLists::distantParagraphsShareTheirList()
{
    // The list paragraphs are kept apart by two plain ones and one inside a group of its own; the
    // last has no closing \par. The three must still be in the very same QTextList object, not in
    // equal ones, for Qt to count them together.
    const RtfReadResult result = readRtf(listDocument(
        {DecimalLevel}, "\\pard\\ls1 First\\par\\pard Plain one\\par\\pard Plain two\\par"
                        "{\\pard\\qc Centred\\par}\\pard\\ls1 Second\\par\\pard\\ls1 Third"));
    QVERIFY(result.ok);
    const QTextDocument &doc = *result.document;
    QTextList *list = blockWithText(doc, QStringLiteral("First")).textList();
    QVERIFY(list);
    QCOMPARE(blockWithText(doc, QStringLiteral("Second")).textList(), list);
    QCOMPARE(blockWithText(doc, QStringLiteral("Third")).textList(), list);
    QCOMPARE(list->count(), 3);
    QVERIFY(!blockWithText(doc, QStringLiteral("Plain one")).textList());
    QVERIFY(!blockWithText(doc, QStringLiteral("Centred")).textList());
    QCOMPARE(listItemTexts(list), (QStringList{"1.", "2.", "3."}));
    // The reader's marks stay on the blocks.
    const QTextBlockFormat format = blockWithText(doc, QStringLiteral("Second")).blockFormat();
    QCOMPARE(format.intProperty(LRVListOverride), 1);
    QVERIFY(!format.hasProperty(LRVListLevel));
}

void TestRtfLists::overridesMakeSeparateLists()
{
    QByteArray rtf = listDocument({DecimalLevel}, "\\pard\\ls1 A\\par\\pard\\ls2 B\\par"
                                                  "\\pard\\ls1 C\\par\\pard\\ls2 D\\par");
    // Adds override 2 for the same list id. The search text occurs once, at the end of the table:
    // in the body \ls1 is followed by a space.
    rtf.replace("\\ls1}}", "\\ls1}{\\listoverride\\listid10\\ls2}}");
    const RtfReadResult result = readRtf(rtf);
    const QTextDocument &doc = *result.document;
    QTextList *one = blockWithText(doc, QStringLiteral("A")).textList();
    QTextList *two = blockWithText(doc, QStringLiteral("B")).textList();
    QVERIFY(one && two && one != two);
    QCOMPARE(blockWithText(doc, QStringLiteral("C")).textList(), one);
    QCOMPARE(blockWithText(doc, QStringLiteral("D")).textList(), two);
    QCOMPARE(levelsOfListFormat(two->format()).at(0).levelText, QStringLiteral("%0."));
}

void TestRtfLists::overrideWithoutListGetsDefaultFormat()
{
    // Override 7 is in no table. Its paragraphs still form one list, across the plain paragraph
    // between them, but no level definitions are attached to it.
    const RtfReadResult result =
        readRtf(listDocument({DecimalLevel}, "\\pard\\ls7 A\\par\\pard B\\par\\pard\\ls7 C\\par"));
    QVERIFY(result.ok);
    QTextList *list = blockWithText(*result.document, QStringLiteral("A")).textList();
    QVERIFY(list);
    QCOMPARE(blockWithText(*result.document, QStringLiteral("C")).textList(), list);
    QVERIFY(!list->format().hasProperty(LRVListLevelsProperty));
}

void TestRtfLists::firstOverrideWithAListDecides()
{
    // Override 3 first names a missing list, then list 20, then list 10; two
    // lists carry id 20 and the first of them is taken.
    const QByteArray rtf =
        "{\\rtf1{\\*\\listtable"
        "{\\list\\listtemplateid1{\\listlevel\\levelnfc0{\\leveltext \\'02\\'00.;}}\\listid10}"
        "{\\list\\listtemplateid2{\\listlevel\\levelnfc1{\\leveltext \\'02\\'00);}}\\listid20}"
        "{\\list\\listtemplateid3{\\listlevel\\levelnfc3{\\leveltext \\'01-;}}\\listid20}}"
        "{\\*\\listoverridetable{\\listoverride\\listid99\\ls3}{\\listoverride\\listid20\\ls3}"
        "{\\listoverride\\listid10\\ls3}}"
        "\\pard\\ls3 Item\\par}";
    const RtfReadResult result = readRtf(rtf);
    QTextList *list = blockWithText(*result.document, QStringLiteral("Item")).textList();
    QVERIFY(list);
    // The three lists have different texts and types, so the result tells which was taken: list 10
    // would give "%0." and decimal, the second list with id 20 a hyphen.
    const QList<LRVListLevelDef> defs = levelsOfListFormat(list->format());
    QCOMPARE(defs.size(), 1);
    QCOMPARE(defs.at(0).levelText, QStringLiteral("%0)"));
    QCOMPARE(defs.at(0).type, int(LRVListLevelUpperRoman));
}

void TestRtfLists::levelIndents_data()
{
    QTest::addColumn<QByteArray>("paragraph");
    QTest::addColumn<int>("level");
    QTest::addColumn<double>("leftIndent");
    // This is a position, not the RTF distance: \li720 with \fi-360 puts the first line at 720 -
    // 360 = 360.
    QTest::addColumn<double>("textIndent");

    QTest::newRow("level 0") << QByteArray("\\ls1\\ilvl0") << 0 << twips(720) << twips(360);
    QTest::newRow("level 1") << QByteArray("\\ls1\\ilvl1") << 1 << twips(1440) << twips(1080);
    QTest::newRow("level 2 from \\lin and \\fi")
        << QByteArray("\\ls1\\ilvl2") << 2 << twips(2160) << twips(1800);
    QTest::newRow("without \\ls the first list is used")
        << QByteArray("\\ilvl1") << 1 << twips(1440) << twips(1080);
    QTest::newRow("\\ls naming no list id uses the first list")
        << QByteArray("\\ls5\\ilvl1") << 1 << twips(1440) << twips(1080);
    // The paragraph's indents come before \ls and \ilvl, and the level must not overwrite them:
    // level 1 would give 1440 and 1080.
    QTest::newRow("explicit indents win")
        << QByteArray("\\fi-360\\li720\\ls1\\ilvl1") << 1 << twips(720) << twips(360);
    QTest::newRow("explicit indents in the other order win")
        << QByteArray("\\li720\\fi-360\\ls1\\ilvl2") << 2 << twips(720) << twips(360);
    QTest::newRow("level without indents sets them to 0")
        << QByteArray("\\ls1\\ilvl3") << 3 << 0.0 << 0.0;
    // The list has levels 0 to 4. The number 5 is still recorded on the block, as is -1 in the
    // next row, while no indents are taken from the list.
    QTest::newRow("level beyond the list") << QByteArray("\\ls1\\ilvl5") << 5 << 0.0 << 0.0;
    QTest::newRow("negative level") << QByteArray("\\ls1\\ilvl-1") << -1 << 0.0 << 0.0;
    QTest::newRow("level indent of 1000 units or more is not applied")
        << QByteArray("\\ls1\\ilvl4") << 4 << 0.0 << 0.0;
}

void TestRtfLists::levelIndents()
{
    QFETCH(QByteArray, paragraph);
    QFETCH(int, level);
    QFETCH(double, leftIndent);
    QFETCH(double, textIndent);

    // The list's id is 10: \ls1 does not name it, so the first list (this one)
    // gives the indents in every case.
    const int huge = int(std::ceil(1000.0 / lrvTwipsToDocumentUnits(1)));
    const RtfReadResult result = readRtf(
        listDocument({"\\levelnfc0{\\leveltext \\'02\\'00.;}\\fi-360\\li720",
                      "\\levelnfc4{\\leveltext \\'02\\'01.;}\\li1440\\fi-360",
                      "\\levelnfc2{\\leveltext \\'02\\'02.;}\\fi-360\\lin2160",
                      "\\levelnfc0{\\leveltext \\'02\\'03.;}",
                      "\\levelnfc0{\\leveltext \\'02\\'04.;}\\li" + QByteArray::number(huge)},
                     "\\pard" + paragraph + " Item\\par"));
    QVERIFY(result.ok);
    const QTextBlock block = blockWithText(*result.document, QStringLiteral("Item"));
    const QTextBlockFormat format = block.blockFormat();
    QCOMPARE(format.intProperty(LRVListLevel), level);
    // A list paragraph keeps its RTF indents for the writer (absent ones are
    // 0) while Qt draws the label in front of the text. textIndent is the
    // first line's position.
    QVERIFY(lrvFuzzyCompare(format.doubleProperty(LRVLeftIndent), leftIndent));
    const double firstLine =
        block.textList() ? format.doubleProperty(LRVListFirstLineIndent) : format.textIndent();
    QVERIFY(lrvFuzzyCompare(firstLine, textIndent - leftIndent));
    if (block.textList())
        QCOMPARE(format.textIndent(), 0.0);
}

void TestRtfLists::levelIndentsStayInTheListTable()
{
    // No \pard after the tables: the body paragraph keeps the format the
    // tables left, which must hold none of the level indents.
    const RtfReadResult result =
        readRtf("{\\rtf1{\\*\\listtable{\\list\\li300{\\listlevel\\fi-360\\li720}\\fi100\\listid1}}"
                "Body\\par}");
    QVERIFY(result.ok);
    const QTextBlockFormat format =
        blockWithText(*result.document, QStringLiteral("Body")).blockFormat();
    // Absent, not zero: a stored 0 would also mean that the tables had touched the paragraph.
    QVERIFY(!format.hasProperty(LRVLeftIndent));
    QVERIFY(!format.hasProperty(QTextFormat::TextIndent));
}

// The label of every list paragraph, in document order.
static QStringList labelsOf(const QTextDocument &doc)
{
    QStringList labels;
    for (QTextBlock block = doc.firstBlock(); block.isValid(); block = block.next()) {
        // Paragraphs outside a list leave no entry, so an index into the result counts list items
        // and not blocks.
        if (block.textList())
            labels << listItemText(block.textList(), block);
    }
    return labels;
}

void TestRtfLists::renderedNumbersAreNotInserted()
{
    // Three ways of writing the ready-made number: \listtext, \pntext behind \*, and plain
    // \pntext. The list supplies the numbers, so these copies would show them twice.
    const RtfReadResult result = readRtf(
        listDocument({DecimalLevel},
                     "\\pard\\ls1{\\listtext 1.\\tab}One\\par"
                     "\\pard\\ls1{\\*\\pntext 2.\\tab}Two\\par\\pard\\ls1{\\pntext 3.\\tab}Three"));
    QVERIFY(result.ok);
    QCOMPARE(result.plainText(), QStringLiteral("One\nTwo\nThree"));
}

void TestRtfLists::itemTextsOfAReadList()
{
    // The items go down to level 2 with C and D and come back up. E is "1.b.", so level 1 counted
    // on across the deeper items; F is "2.", and G begins again at a below it.
    const RtfReadResult result = readRtf(listDocument(
        {"\\levelnfc0{\\leveltext \\'02\\'00.;}", "\\levelnfc4{\\leveltext \\'04\\'00.\\'01.;}",
         "\\levelnfc2{\\leveltext \\'06\\'00.\\'01.\\'02.;}"},
        "\\pard\\ls1 A\\par\\pard\\ls1\\ilvl1 B\\par\\pard\\ls1\\ilvl2 C\\par"
        "\\pard\\ls1\\ilvl2 D\\par\\pard\\ls1\\ilvl1 E\\par\\pard\\ls1\\ilvl0 F\\par"
        "\\pard\\ls1\\ilvl1 G"));
    QVERIFY(result.ok);
    // One Qt list per level under each parent item; the labels number on
    // through them.
    QCOMPARE(labelsOf(*result.document),
             (QStringList{"1.", "1.a.", "1.a.i.", "1.a.ii.", "1.b.", "2.", "2.a."}));
    const QTextDocument &doc = *result.document;
    const QTextList *top = blockWithText(doc, QStringLiteral("A")).textList();
    QCOMPARE(blockWithText(doc, QStringLiteral("F")).textList(), top);
    QVERIFY(blockWithText(doc, QStringLiteral("B")).textList() !=
            blockWithText(doc, QStringLiteral("G")).textList());
    QCOMPARE(blockWithText(doc, QStringLiteral("C")).textList(),
             blockWithText(doc, QStringLiteral("D")).textList());
    // Qt's own numbering draws the same labels: a run's prefix holds the
    // numbers of its parent items.
    for (const char *text : {"A", "B", "D", "E", "G"}) {
        const QTextBlock block = blockWithText(doc, QLatin1String(text));
        QCOMPARE(block.textList()->itemText(block), listItemText(block.textList(), block));
    }
}

void TestRtfLists::wordProcessorFixture()
{
    QFile file(QStringLiteral(LRV_TEST_DATA_DIR "/outline-and-bullets.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const RtfReadResult result = readRtf(file.readAll());
    QVERIFY2(result.ok, qPrintable(result.errorString));
    const QTextDocument &doc = *result.document;

    // The numbered outline: one RTF list across its three levels, with the
    // heading paragraph in between left out.
    QTextList *outline = blockWithText(doc, QStringLiteral("Scope")).textList();
    QVERIFY(outline);
    const QStringList outlineItems = {"Scope",     "Terms",     "Definitions", "Abbreviations",
                                      "Normative", "Procedure", "Preparation", "Execution"};
    const int outlineOverride = outline->format().intProperty(LRVListOverride);
    QStringList outlineLabels;
    for (const QString &item : outlineItems) {
        const QTextBlock block = blockWithText(doc, item);
        QVERIFY(block.textList());
        // The items are spread over several Qt lists, a run per level, so the shared override
        // number is what marks them as one outline.
        QCOMPARE(block.textList()->format().intProperty(LRVListOverride), outlineOverride);
        outlineLabels << listItemText(block.textList(), block);
    }
    QCOMPARE(outlineLabels,
             (QStringList{"1.", "2.", "2.1.", "2.1.1.", "2.1.2.", "3.", "3.1.", "3.2."}));
    QVERIFY(!blockWithText(doc, QStringLiteral("Shopping")).textList());
    const QList<LRVListLevelDef> outlineLevels = levelsOfListFormat(outline->format());
    QCOMPARE(outlineLevels.size(), 9);
    QCOMPARE(outlineLevels.at(2).levelText, QStringLiteral("%2.%1.%0."));
    QCOMPARE(outlineLevels.at(1).type, int(LRVListLevelDecimal));

    // The bulleted list: bullets from the Symbol and Courier New conventions
    // of word processors, kept as they are.
    QTextList *bullets = blockWithText(doc, QStringLiteral("Bread")).textList();
    QVERIFY(bullets && bullets != outline);
    const QTextList *nested = blockWithText(doc, QStringLiteral("Wholemeal")).textList();
    QVERIFY(nested && nested != bullets);
    QCOMPARE(nested->format().intProperty(LRVListOverride),
             bullets->format().intProperty(LRVListOverride));
    // Qt's indent counts from 1 and blockListLevel() from 0, so the nested item has 2 here and 1
    // further down.
    QCOMPARE(nested->format().indent(), 2);
    QCOMPARE(blockWithText(doc, QStringLiteral("Milk")).textList(), bullets);
    QCOMPARE(bullets->count(), 2);
    // Qt draws the bullets it has: a disc for the symbol-font bullet.
    QCOMPARE(bullets->format().style(), QTextListFormat::ListDisc);
    const QList<LRVListLevelDef> bulletLevels = levelsOfListFormat(bullets->format());
    // The level text keeps the private-use character although the style above is a plain disc. The
    // format holds both: the style Qt draws and the character the file had.
    QCOMPARE(bulletLevels.at(0).levelText, QString(QChar(0xF0B7)));
    QCOMPARE(bulletLevels.at(0).type, int(LRVListLevelBullet));
    QCOMPARE(bulletLevels.at(1).levelText, QStringLiteral("o"));
    QCOMPARE(blockListLevel(blockWithText(doc, QStringLiteral("Wholemeal"))), 1);

    // Explicit paragraph indents as the word processor wrote them.
    const QTextBlockFormat third =
        blockWithText(doc, QStringLiteral("Abbreviations")).blockFormat();
    QCOMPARE(third.intProperty(LRVListLevel), 2);
    QVERIFY(lrvFuzzyCompare(third.doubleProperty(LRVLeftIndent), twips(1224)));
    // 1224 - 504 = 720: the number stands at 720 twips and the text at 1224.
    QVERIFY(lrvFuzzyCompare(third.doubleProperty(LRVListFirstLineIndent), twips(-504)));
}

void TestRtfLists::levelsBeyondTheLimitAreDropped()
{
    QList<QByteArray> levels;
    // Text and indent name their level: level 63 has "3" and 1260 twips, level 69 has "9" and
    // 1380. \'01 takes two hex digits, so the digit behind it is text.
    for (int i = 0; i < 70; ++i)
        levels.append("\\levelnfc0{\\leveltext \\'01" + QByteArray::number(i % 10) + ";}\\li" +
                      QByteArray::number(20 * i));
    const RtfReadResult result = readRtf(listDocument(levels, "\\pard\\ls1 Item\\par"));
    QVERIFY(result.ok);
    const QTextBlock block = blockWithText(*result.document, QStringLiteral("Item"));
    QVERIFY(block.textList());
    const QList<LRVListLevelDef> defs = levelsOfListFormat(block.textList()->format());
    QCOMPARE(defs.size(), 64);
    // The words of the dropped levels do not land on the last level kept.
    QCOMPARE(defs.last().levelText, QStringLiteral("3"));
    QVERIFY(lrvFuzzyCompare(defs.last().indent, twips(20 * 63)));
}

void TestRtfLists::longLevelTextsAreCut()
{
    // \'ff asks for 255 characters, the most a one-byte prefix can, and 5000 follow. The marker
    // comes later and is as long, but the level has a text, so no y may appear.
    const RtfReadResult result =
        readRtf(listDocument({"{\\leveltext \\'ff" + QByteArray(5000, 'x') +
                              ";}{\\*\\levelmarker " + QByteArray(5000, 'y') + "}"},
                             "\\pard\\ls1 Item\\par"));
    QVERIFY(result.ok);
    const QTextBlock block = blockWithText(*result.document, QStringLiteral("Item"));
    const QList<LRVListLevelDef> defs = levelsOfListFormat(block.textList()->format());
    QCOMPARE(defs.at(0).levelText, QString(255, QLatin1Char('x')));
}

void TestRtfLists::veryLongListsKeepEveryBlockInAList()
{
    // Beyond the work a single list may cost, a long run is continued by
    // further lists of the same format, numbered on; no block loses its list.
    QByteArray body;
    const int count = 3000;
    for (int i = 0; i < count; ++i)
        body += "\\pard\\ls1 Item\\par\n";
    const RtfReadResult result = readRtf(listDocument({DecimalLevel}, body));
    QVERIFY(result.ok);
    QTextBlock block = result.document->firstBlock();
    QTextList *first = block.textList();
    QVERIFY(first);
    int inFirst = 0;
    int listed = 0;
    QTextBlock last;
    for (; block.isValid(); block = block.next()) {
        if (block.text().isEmpty())
            continue;
        QTextList *list = block.textList();
        QVERIFY(list);
        ++listed;
        inFirst += list == first;
        QCOMPARE(list->format().style(), first->format().style());
        last = block;
    }
    QCOMPARE(listed, count);
    // Both bounds matter: fewer than 3000 proves that the run was split, and at least 2000 that
    // the first list was not given up too early.
    QVERIFY(inFirst >= 2000 && inFirst < count);
    // The count has to carry over the split: a continuing list that began at 1 again would end far
    // below 3000.
    QCOMPARE(listItemText(last.textList(), last), QString::number(count) + QLatin1Char('.'));
}

void TestRtfLists::nestedRunsAlternatingWithTheirParents()
{
    // Every level-1 item follows a new level-0 item: each starts a run of its
    // own, numbered from 1, while level 0 numbers on in one list.
    QByteArray body;
    // Even numbers give level 0 and odd ones level 1, so there are 200 of each. The last item has
    // no \par, which leaves no empty block at the end.
    for (int i = 0; i < 400; ++i)
        body +=
            "\\pard\\ls1\\ilvl" + QByteArray::number(i % 2) + (i < 399 ? " Item\\par\n" : " Item");
    // The level-1 text holds its own number alone, without the parent's, so a nested label is "1."
    // and not "200.1.".
    const RtfReadResult result =
        readRtf(listDocument({DecimalLevel, "\\levelnfc0{\\leveltext \\'02\\'01.;}"}, body));
    QVERIFY(result.ok);
    const QTextList *top = result.document->firstBlock().textList();
    QVERIFY(top);
    QCOMPARE(top->count(), 200);
    const QStringList labels = labelsOf(*result.document);
    QCOMPARE(labels.size(), 400);
    // Index 398 is the 200th item of level 0, as 398 / 2 + 1 = 200; the nested item after it is
    // the first of its run.
    QCOMPARE(labels.at(398), QStringLiteral("200."));
    QCOMPARE(labels.at(399), QStringLiteral("1."));
}

QTEST_MAIN(TestRtfLists)
#include "tst_rtflists.moc"
