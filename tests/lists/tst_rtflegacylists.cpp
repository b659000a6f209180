// The older paragraph numbering (\pn) as WordPad, Word 6/95 and generators
// write it: the lists it becomes, their labels, the \pntext numbers kept where
// no list carries them, and the way back through the writer. Also the start
// numbers of list-override levels (\lfolevel).

#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"
#include "lrvlistblocks.h"
#include "lrvlistmodel.h"
#include "lrvlistnumbering.h"
#include "lrvpagelayout.h"
#include "lrvrtfconvert.h"
#include "rtftestutil.h"

#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

// Reads short RTF texts and two fixture files through readRtf and checks what the old numbering
// words turn into. Most tests are pairs: a slot ending in _data fills a table of inputs and
// expected results, and Qt Test runs the slot of the same name once per row. document() puts a
// fixed header around a body, and labelsOf() reduces the finished document to strings, so one
// comparison covers paragraph texts, list membership and numbers. Two tests also send the document
// through documentToRtf and readRtf again and compare the same strings. The tests share no state
// and can run in any order.
class TestRtfLegacyLists : public QObject
{
    Q_OBJECT

private slots:
    void fixtureLabels_data();
    void fixtureLabels();
    void runs_data();
    void runs();
    void bulletCharacters_data();
    void bulletCharacters();
    void numberTextKeptOnlyWithoutList_data();
    void numberTextKeptOnlyWithoutList();
    void roundTripKeepsTheNumbers_data();
    void roundTripKeepsTheNumbers();
    void numberingOutsideTheBodyIsIgnored();
    void overrideLevelStartNumbers();
};

namespace {

// The header fixes the font numbers the bodies rely on: \pnf1 is Symbol, \pnf2 Wingdings and \pnf3
// Courier New. The closing brace is added here, so a body must balance its own braces and must not
// close the outer group.
QByteArray document(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Liberation Serif;}"
           "{\\f1\\fcharset2 Symbol;}{\\f2\\fcharset2 Wingdings;}{\\f3 Courier New;}}\n" +
           body + "}";
}

// "text=label" for every paragraph of the document; the label is empty for
// paragraphs in no list.
QStringList labelsOf(const QTextDocument &doc)
{
    QStringList labels;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // A final \par leaves an empty last block, which is passed over here. An empty paragraph
        // elsewhere still yields an entry, "=", so lost or extra blank paragraphs show up in the
        // comparison.
        if (block.text().isEmpty() && !block.next().isValid())
            continue;
        const QString label = block.textList() ? listItemText(block.textList(), block) : QString();
        // trimmed() takes off outer white space but leaves tabs inside, so a number kept as text
        // shows up in front of the equals sign: "7.\tOrphan number=" against "Five=5." for a real
        // list item.
        labels << block.text().trimmed() + QLatin1Char('=') + label;
    }
    return labels;
}

} // namespace

// The expected labels cover start numbers and interruptions. "Third=III." is a list that begins at
// 3. In the Word 95 row "Section three=A." begins again below a new chapter, while "Section
// four=B." counts on past the unlabelled "Continued text". The last entry there has its number in
// the text and no label.
void TestRtfLegacyLists::fixtureLabels_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("labels");

    // The numbers WordPad itself wrote in the \pntext groups.
    QTest::newRow("WordPad") << "pn-wordpad.rtf"
                             << QStringList{
                                    "Shopping=",  "Apples=\u2022", "Pears=\u2022", "Plums=\u2022",
                                    "Steps=",     "Wash=1.",       "Cut=2.",       "Serve=3.",
                                    "Letters=",   "First=a)",      "Second=b)",    "Roman=",
                                    "Third=III.", "Fourth=IV.",    "Upper=",       "Alpha=(A)",
                                    "Beta=(B)"};
    // Word 95's outline numbering across levels, a continuation paragraph, a
    // restart, and a number left as text.
    QTest::newRow("Word 95") << "pn-word95.rtf"
                             << QStringList{"Introduction=",   "Chapter one=I.",
                                            "Section one=A.",  "Section two=B.",
                                            "Chapter two=II.", "Section three=A.",
                                            "Continued text=", "Section four=B.",
                                            "Between=",        "Five=5.",
                                            "Six=6.",          "Restarted=1.",
                                            "Bullet=\u2022",   "7.\tOrphan number="};
}

void TestRtfLegacyLists::fixtureLabels()
{
    QFETCH(QString, file);
    QFETCH(QStringList, labels);

    const RtfReadResult result = readRtf(readFixture(file));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(labelsOf(*result.document), labels);

    // Stock Qt draws the same labels where it can: bullets, and numbers of
    // lists that start at 1 (Qt 6.4 numbers every list from 1).
    for (QTextBlock block = result.document->begin(); block.isValid(); block = block.next()) {
        QTextList *list = block.textList();
        if (!list || listStartNumber(list->format()) != 1)
            continue;
        QCOMPARE(lrvDrawnListLabel(block), listItemText(list, block));
    }
    // No mark of the reader's own is left on the paragraphs.
    for (QTextBlock block = result.document->begin(); block.isValid(); block = block.next())
        QVERIFY(!block.blockFormat().hasProperty(LRVLegacyListRun));
}

void TestRtfLegacyLists::runs_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("labels");
    // Paragraphs sharing a list, by their texts; paragraphs of different
    // groups are in different lists.
    QTest::addColumn<QStringList>("sameList");

    const QByteArray decimal = "{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}";
    QTest::newRow("settings kept until \\pard")
        << "\\pard" + decimal + "A\\par\nB\\par\nC\\par" << QStringList{"A=1.", "B=2.", "C=3."}
        << QStringList{"A", "B", "C"};
    QTest::newRow("the same settings repeated")
        << "\\pard" + decimal + "A\\par\\pard" + decimal + "B\\par" << QStringList{"A=1.", "B=2."}
        << QStringList{"A", "B"};
    // B has the same settings as A but counts from 1 again, since the plain paragraph closed the
    // run. Compare the \pnlvlcont row, where the paragraph between leaves it open and B becomes 2.
    QTest::newRow("a plain paragraph ends the run")
        << "\\pard" + decimal + "A\\par\\pard Plain\\par\\pard" + decimal + "B\\par"
        << QStringList{"A=1.", "Plain=", "B=1."} << QStringList{};
    QTest::newRow("other settings make another list")
        << "\\pard" + decimal + "A\\par\\pard{\\*\\pn\\pnlvlbody\\pnlcrm{\\pntxta )}}B\\par"
        << QStringList{"A=1.", "B=i)"} << QStringList{};
    QTest::newRow("\\pnrestart")
        << "\\pard" + decimal +
               "A\\par\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnrestart{\\pntxta .}}B\\par"
        << QStringList{"A=1.", "B=1."} << QStringList{};
    QTest::newRow("\\pnlvlcont keeps the run open")
        << "\\pard" + decimal + "A\\par\\pard{\\*\\pn\\pnlvlcont}More\\par\\pard" + decimal +
               "B\\par"
        << QStringList{"A=1.", "More=", "B=2."} << QStringList{"A", "B"};
    // \pnstart4 with capital letters gives D for the first item, and the brackets from \pntxtb and
    // \pntxta go around it: [D], then [E] for B, which inherits the settings.
    QTest::newRow("start number, text before and after")
        << QByteArray("\\pard{\\*\\pn\\pnlvlbody\\pnucltr\\pnstart4{\\pntxtb [}{\\pntxta ]}}A\\par"
                      "\nB\\par")
        << QStringList{"A=[D]", "B=[E]"} << QStringList{"A", "B"};
    QTest::newRow("ordinals show as decimals")
        << QByteArray("\\pard{\\*\\pn\\pnlvlbody\\pnord\\pnstart2}A\\par") << QStringList{"A=2"}
        << QStringList{};
    // \pnlvl1 and \pnlvl2 take their looks from the \pnseclvl groups in front. Unlike body
    // numbering, the outline survives a plain paragraph: C goes on with b) after Plain. D then
    // counts on to II., and below this new parent E begins again at a).
    QTest::newRow("outline levels from the section")
        << QByteArray("{\\*\\pnseclvl1\\pnucrm\\pnstart1{\\pntxta .}}"
                      "{\\*\\pnseclvl2\\pnlcltr\\pnstart1{\\pntxta )}}"
                      "\\pard{\\*\\pn\\pnlvl1}A\\par\\pard{\\*\\pn\\pnlvl2}B\\par"
                      "\\pard Plain\\par\\pard{\\*\\pn\\pnlvl2}C\\par\\pard{\\*\\pn\\pnlvl1}D\\par"
                      "\\pard{\\*\\pn\\pnlvl2}E\\par")
        << QStringList{"A=I.", "B=a)", "Plain=", "C=b)", "D=II.", "E=a)"} << QStringList{"A", "D"};
    QTest::newRow("outline levels out of range are clamped")
        << QByteArray("\\pard{\\*\\pn\\pnlvl0\\pndec}A\\par\\pard{\\*\\pn\\pnlvl99\\pndec}B\\par")
        << QStringList{"A=1", "B=1"} << QStringList{};
    // The list table gives small letters and \pn gives decimals, so the label a. tells which of
    // the two was used.
    QTest::newRow("\\ls wins over \\pn")
        << QByteArray(
               "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc4"
               "{\\leveltext \\'02\\'00.;}}\\listid1}}{\\*\\listoverridetable{\\listoverride"
               "\\listid1\\listoverridecount0\\ls1}}\\pard\\ls1{\\*\\pn\\pnlvlbody\\pndec}A\\par")
        << QStringList{"A=a."} << QStringList{};
    QTest::newRow("no indent of its own: the number indent")
        << QByteArray("\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnindent720\\pnhang}A\\par")
        << QStringList{"A=1"} << QStringList{};
}

void TestRtfLegacyLists::runs()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, sameList);

    const RtfReadResult result = readRtf(document(body));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(labelsOf(*result.document), labels);
    const QTextDocument &doc = *result.document;
    // The list override numbers are compared, not the QTextList objects, so that blocks count as
    // one RTF list even where it is split into several Qt lists. With an empty sameList the loop
    // does nothing and the labels alone decide.
    for (const QString &text : sameList) {
        const QTextBlock first = blockWithText(doc, sameList.first());
        const QTextBlock block = blockWithText(doc, text);
        QVERIFY(block.textList());
        QCOMPARE(block.textList()->format().intProperty(LRVListOverride),
                 first.textList()->format().intProperty(LRVListOverride));
    }
    // The QByteArray makes this a comparison of characters, not of pointers. The string has to
    // match the row name in runs_data(); with another spelling these indent checks would simply
    // not run.
    if (QTest::currentDataTag() == QByteArray("no indent of its own: the number indent")) {
        const QTextBlockFormat format = blockWithText(doc, QStringLiteral("A")).blockFormat();
        QCOMPARE(format.doubleProperty(LRVLeftIndent), lrvTwipsToDocumentUnits(720));
        // \pnhang turns the 720 twips into a hanging indent: the text stands at 720 and the first
        // line begins 720 further left, at 0, where the number goes.
        QCOMPARE(format.doubleProperty(LRVListFirstLineIndent), -lrvTwipsToDocumentUnits(720));
    }
}

void TestRtfLegacyLists::bulletCharacters_data()
{
    QTest::addColumn<QByteArray>("numbering");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("style");

    // \'b7 is a middle dot in code page 1252 and a bullet in Symbol. Both this row and the next,
    // which names no font, end up as U+2022.
    QTest::newRow("Symbol bullet") << QByteArray("\\pnlvlblt\\pnf1{\\pntxtb \\'b7}") << "\u2022"
                                   << int(QTextListFormat::ListDisc);
    QTest::newRow("middle dot without a font")
        << QByteArray("\\pnlvlblt{\\pntxtb \\'b7}") << "\u2022" << int(QTextListFormat::ListDisc);
    QTest::newRow("Wingdings square") << QByteArray("\\pnlvlblt\\pnf2{\\pntxtb \\'a7}") << "\u25AA"
                                      << int(QTextListFormat::ListSquare);
    QTest::newRow("Courier New o") << QByteArray("\\pnlvlblt\\pnf3{\\pntxtb o}") << "\u25E6"
                                   << int(QTextListFormat::ListCircle);
    QTest::newRow("hyphen") << QByteArray("\\pnlvlblt{\\pntxtb -}") << "\u2043"
                            << int(LRVListHyphen);
}

void TestRtfLegacyLists::bulletCharacters()
{
    QFETCH(QByteArray, numbering);
    QFETCH(QString, label);
    QFETCH(int, style);

    // The \pntext is the same disc in every row, also where another label is expected, so the
    // hyphen and the square can come from the \pn group alone.
    const RtfReadResult result =
        readRtf(document("\\pard{\\pntext\\f1 \\'b7\\tab}{\\*\\pn" + numbering + "}A\\par"));
    QVERIFY(result.ok);
    const QTextBlock block = blockWithText(*result.document, QStringLiteral("A"));
    QVERIFY(block.textList());
    QCOMPARE(listItemText(block.textList(), block), label);
    QCOMPARE(listStyleOfBlock(block), style);
}

void TestRtfLegacyLists::numberTextKeptOnlyWithoutList_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");

    QTest::newRow("dropped where \\pn numbers")
        << QByteArray("\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}A\\par")
        << "A\n";
    // The order is turned round here: \pntext comes after \pn, and its number must still go, or
    // the paragraph would show it twice, as text and as label.
    QTest::newRow("dropped after \\pn too")
        << QByteArray("\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}{\\pntext 1.\\tab}A\\par")
        << "A\n";
    QTest::newRow("kept without numbering")
        << QByteArray("\\pard{\\pntext 7.\\tab}A\\par") << "7.\tA\n";
    QTest::newRow("kept for a continuation paragraph")
        << QByteArray("\\pard{\\*\\pn\\pnlvlcont}{\\pntext -\\tab}A\\par") << "-\tA\n";
    QTest::newRow("kept on an empty paragraph") << QByteArray("\\pard{\\pntext 2.}\\par") << "2.\n";
    QTest::newRow("paragraph words inside do not reach the paragraph")
        << QByteArray("\\pard\\qc{\\pntext\\pard\\plain\\b 3.\\par\\tab}A\\par") << "3.\tA\n";
    // There is no \pntext in this row. The four characters of \pntxtb become the paragraph's own
    // text, with a tab added behind them.
    QTest::newRow("a label that is no bullet stays text")
        << QByteArray("\\pard{\\*\\pn\\pnlvlblt\\pnf0{\\pntxtb c.1.}}A\\par") << "c.1.\tA\n";
}

void TestRtfLegacyLists::numberTextKeptOnlyWithoutList()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);

    const RtfReadResult result = readRtf(document(body));
    QVERIFY(result.ok);
    QCOMPARE(result.plainText(), text);
    // The \pard inside \pntext would have cleared the centring that \qc set before it. The \par in
    // the same group is covered by the text comparison above: it would have split the paragraph.
    if (QTest::currentDataTag() ==
        QByteArray("paragraph words inside do not reach the paragraph")) {
        const QTextBlock block = result.document->begin();
        QCOMPARE(block.blockFormat().alignment(), Qt::AlignHCenter);
    }
}

void TestRtfLegacyLists::roundTripKeepsTheNumbers_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("WordPad") << "pn-wordpad.rtf";
    QTest::newRow("Word 95") << "pn-word95.rtf";
}

void TestRtfLegacyLists::roundTripKeepsTheNumbers()
{
    QFETCH(QString, file);

    const RtfReadResult first = readRtf(readFixture(file));
    QVERIFY(first.ok);
    const QByteArray written = documentToRtf(first.document.get(), false, true, false, QString());
    // Written as lists of the list table, each paragraph with its \ls.
    QVERIFY(written.contains("\\listtable"));
    QVERIFY(written.contains("\\ls1"));
    QVERIFY(!written.contains("\\pntext"));
    const RtfReadResult second = readRtf(written);
    QVERIFY(second.ok);
    // The second reading is measured against the first. Whether the first is right is settled by
    // fixtureLabels(), which holds the expected labels of the same two files.
    QCOMPARE(labelsOf(*second.document), labelsOf(*first.document));
}

void TestRtfLegacyLists::numberingOutsideTheBodyIsIgnored()
{
    // In the style sheet, in a footnote: no list, no number text, and the
    // text around stays.
    const RtfReadResult result = readRtf(
        document("{\\stylesheet{\\s1{\\*\\pn\\pnlvlbody\\pndec}{\\pntext 1.}Numbered;}}"
                 "\\pard A{\\footnote\\pard{\\pntext 9.\\tab}{\\*\\pn\\pnlvlbody\\pndec} Note}\\par"
                 "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}{\\pntxta {\\pntxtb x}}}B\\par"));
    QVERIFY(result.ok);
    const QTextDocument &doc = *result.document;
    QVERIFY(!doc.begin().textList());
    QVERIFY(!result.plainText().contains(QLatin1String("9.")));
    const QTextBlock b = blockWithText(doc, QStringLiteral("B"));
    QVERIFY(b.textList());
    // B's second \pntxta holds just a nested \pntxtb group. It neither wipes out the full stop of
    // the first nor adds its x, so the label stays "1.".
    QCOMPARE(listItemText(b.textList(), b), QStringLiteral("1."));
}

void TestRtfLegacyLists::overrideLevelStartNumbers()
{
    // Overrides of one list: the second starts its first level at 5; the
    // level format of the third (as Word writes it for old bullets) changes
    // neither the list nor the paragraphs.
    const QByteArray rtf = document(
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1"
        "{\\leveltext \\'02\\'00.;}}{\\listlevel\\levelnfc4\\levelstartat1"
        "{\\leveltext \\'04\\'00.\\'01.;}}"
        "\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
        "{\\listoverride\\listid1\\listoverridecount2{"
        "\\lfolevel\\listoverridestartat\\levelstartat5}"
        "{\\lfolevel\\listoverridestartat\\levelstartat3}\\ls2}"
        "{\\listoverride\\listid1\\listoverridecount1{\\lfolevel\\listoverrideformat"
        "{\\listlevel\\levelstartat9{\\leveltext \\'01\\u-3913 ?;}\\fi-360\\li720}}\\ls3}}"
        "\\pard\\ls1 A\\par\\pard\\ls1 B\\par\\pard\\ls2 C\\par\\pard\\ls2\\ilvl1 D\\par"
        "\\pard\\ls3 E\\par");
    const RtfReadResult first = readRtf(rtf);
    QVERIFY(first.ok);
    // A and B use override 1 and count from 1. C and D use override 2, whose levels start at 5 and
    // 3: C is "5.", and D shows its parent's number and the third letter, "5.c.". E has override
    // 3, where neither \levelstartat9 nor the bullet text takes effect, so it is "1." and not 9.
    const QStringList labels{"A=1.", "B=2.", "C=5.", "D=5.c.", "E=1."};
    QCOMPARE(labelsOf(*first.document), labels);
    // Written back the start numbers go into the list table.
    const RtfReadResult second =
        readRtf(documentToRtf(first.document.get(), false, true, false, QString()));
    QVERIFY(second.ok);
    QCOMPARE(labelsOf(*second.document), labels);
}

// Q_OBJECT stands in a .cpp file here, so the code moc generates has to be included below, after
// the class. QTEST_MAIN supplies main(), which runs the private slots.
QTEST_MAIN(TestRtfLegacyLists)
#include "tst_rtflegacylists.moc"
