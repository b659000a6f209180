// Paragraph formatting of the reader: alignment, indents and their pairing
// with TextIndent, the right edge from the page geometry, line height, tab
// stops and the page-break and outline words.

#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"
#include "rtfparagraph.h"
#include "rtftestutil.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>

class TestRtfParagraphs : public QObject
{
    Q_OBJECT

private slots:
    void alignment_data();
    void alignment();
    void indents_data();
    void indents();
    void rightEdge_data();
    void rightEdge();
    void lineHeight_data();
    void lineHeight();
    void tabStops_data();
    void tabStops();
    void tabStopsAreBounded();
    void blockProperties_data();
    void blockProperties();
    void listTableIndentsStayOutOfTheBody();
    void insideNotes_data();
    void insideNotes();
    void sectionBreaks_data();
    void sectionBreaks();
};

namespace {

// A length in points as the reader stores it.
double pt(double points)
{
    return points * lrvDocumentUnitsPerPoint();
}

QByteArray rtf(const QByteArray &body)
{
    return "{\\rtf1\\ansi " + body + "}";
}

QTextBlockFormat blockFormat(const RtfReadResult &result, int block)
{
    return result.document->findBlockByNumber(block).blockFormat();
}

} // namespace

void TestRtfParagraphs::alignment_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<int>>("alignments"); // one per block; 0 = none set

    QTest::newRow("centred title and body") << QByteArray("\\pard\\qc Title\\par Body")
                                            << QList<int>{Qt::AlignHCenter, Qt::AlignHCenter};
    QTest::newRow("word after the text acts on the next paragraph")
        << QByteArray("Text\\qc\\par More") << QList<int>{0, Qt::AlignHCenter};
    QTest::newRow("pard clears the alignment")
        << QByteArray("\\qr A\\par\\pard B") << QList<int>{Qt::AlignRight, 0};
    QTest::newRow("justify") << QByteArray("\\qj J") << QList<int>{Qt::AlignJustify};
    QTest::newRow("last word wins") << QByteArray("\\qc\\ql L") << QList<int>{Qt::AlignLeft};
    QTest::newRow("survives a group end") << QByteArray("{\\qr} A") << QList<int>{Qt::AlignRight};
    QTest::newRow("trailing empty paragraph")
        << QByteArray("\\qc A\\par") << QList<int>{Qt::AlignHCenter, Qt::AlignHCenter};
}

void TestRtfParagraphs::alignment()
{
    QFETCH(QByteArray, body);
    QFETCH(QList<int>, alignments);

    const RtfReadResult result = readRtf(rtf(body));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(result.document->blockCount(), alignments.size());
    for (int i = 0; i < alignments.size(); ++i)
        QCOMPARE(blockFormat(result, i).intProperty(QTextFormat::BlockAlignment), alignments.at(i));
}

void TestRtfParagraphs::indents_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("block");
    QTest::addColumn<bool>("hasLeftIndent");
    QTest::addColumn<double>("leftIndent"); // points
    QTest::addColumn<double>("textIndent"); // points: first line, from the left indent

    QTest::newRow("li then fi") << QByteArray("\\li720\\fi-360 x") << 0 << true << 36.0 << -18.0;
    QTest::newRow("fi then li") << QByteArray("\\fi-360\\li720 x") << 0 << true << 36.0 << -18.0;
    QTest::newRow("first line only") << QByteArray("\\fi-360 x") << 0 << false << 0.0 << -18.0;
    QTest::newRow("second li replaces the first")
        << QByteArray("\\li720\\li360 x") << 0 << true << 18.0 << 0.0;
    QTest::newRow("li keeps the first-line offset")
        << QByteArray("\\li720\\fi360\\li1440 x") << 0 << true << 72.0 << 18.0;
    QTest::newRow("lin left to right is li")
        << QByteArray("\\lin720\\fi-360 x") << 0 << true << 36.0 << -18.0;
    QTest::newRow("rin left to right leaves the left indent")
        << QByteArray("\\rin720 x") << 0 << false << 0.0 << 0.0;
    QTest::newRow("pard clears the indents")
        << QByteArray("\\li720\\fi-360 a\\par\\pard b") << 1 << false << 0.0 << 0.0;
    QTest::newRow("negative indent") << QByteArray("\\li-720 x") << 0 << true << -36.0 << 0.0;
}

void TestRtfParagraphs::indents()
{
    QFETCH(QByteArray, body);
    QFETCH(int, block);
    QFETCH(bool, hasLeftIndent);
    QFETCH(double, leftIndent);
    QFETCH(double, textIndent);

    const RtfReadResult result = readRtf(rtf(body));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    const QTextBlockFormat format = blockFormat(result, block);
    QCOMPARE(format.hasProperty(LRVLeftIndent), hasLeftIndent);
    if (hasLeftIndent)
        QCOMPARE(format.doubleProperty(LRVLeftIndent), pt(leftIndent));
    // Qt lays the paragraph out from its own margin and text indent.
    QCOMPARE(format.leftMargin(), pt(leftIndent));
    QCOMPARE(format.textIndent(), pt(textIndent));
}

void TestRtfParagraphs::rightEdge_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ignoreZeroRightIndent");
    QTest::addColumn<bool>("hasEdge");
    QTest::addColumn<double>("edgeTwips");

    QTest::newRow("A4 with 2 cm margins, ri0")
        << QByteArray("\\paperw11906\\margl1134\\margr1134\\ri0 x") << false << true << 9638.0;
    QTest::newRow("ri0 ignored by option")
        << QByteArray("\\paperw11906\\margl1134\\margr1134\\ri0 x") << true << false << 0.0;
    QTest::newRow("default letter page") << QByteArray("\\ri720 x") << false << true << 7920.0;
    QTest::newRow("option leaves other indents alone")
        << QByteArray("\\ri720 x") << true << true << 7920.0;
    QTest::newRow("rin left to right is ri") << QByteArray("\\rin720 x") << false << true << 7920.0;
    QTest::newRow("rin0 ignored by option") << QByteArray("\\rin0 x") << true << false << 0.0;
    QTest::newRow("lin left to right sets no edge")
        << QByteArray("\\lin720 x") << false << false << 0.0;
    QTest::newRow("page words after ri do not move it")
        << QByteArray("\\ri0\\paperw11906 x") << false << true << 8640.0;
    // The text width is 2^32 - 1 twips; \ri is taken within 22 inches.
    QTest::newRow("extreme geometry does not overflow")
        << QByteArray("\\paperw2147483647\\margl-2147483648\\margr0\\ri-2147483648 x") << false
        << true << 4294998975.0;
}

void TestRtfParagraphs::rightEdge()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, ignoreZeroRightIndent);
    QFETCH(bool, hasEdge);
    QFETCH(double, edgeTwips);

    const RtfReadResult result = readRtf(rtf(body), true, [&](LRVTextRtfReader &reader) {
        reader.setIgnoreZeroRightIndent(ignoreZeroRightIndent);
    });
    QVERIFY2(result.ok, qPrintable(result.errorString));
    const QTextBlockFormat format = blockFormat(result, 0);
    QCOMPARE(format.hasProperty(LRVRightIndentPosition), hasEdge);
    if (hasEdge)
        QCOMPARE(format.doubleProperty(LRVRightIndentPosition), pt(edgeTwips / 20.0));
}

void TestRtfParagraphs::lineHeight_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("height"); // points for minimum and fixed, percent otherwise

    QTest::newRow("one and a half lines")
        << QByteArray("\\sl360\\slmult1 x") << int(QTextBlockFormat::ProportionalHeight) << 150.0;
    QTest::newRow("exact 12 points")
        << QByteArray("\\sl-240\\slmult0 x") << int(QTextBlockFormat::FixedHeight) << 12.0;
    QTest::newRow("single spacing as multiple")
        << QByteArray("\\sl240\\slmult1 x") << int(QTextBlockFormat::SingleHeight) << 0.0;
    QTest::newRow("double spacing")
        << QByteArray("\\sl480\\slmult1 x") << int(QTextBlockFormat::ProportionalHeight) << 200.0;
    QTest::newRow("at least 18 points")
        << QByteArray("\\sl360 x") << int(QTextBlockFormat::MinimumHeight) << 18.0;
    QTest::newRow("exact made positive by slmult1")
        << QByteArray("\\sl-360\\slmult1 x") << int(QTextBlockFormat::ProportionalHeight) << 150.0;
    QTest::newRow("slmult before sl")
        << QByteArray("\\slmult1\\sl300 x") << int(QTextBlockFormat::ProportionalHeight) << 125.0;
    QTest::newRow("sl0 is single")
        << QByteArray("\\sl0 x") << int(QTextBlockFormat::SingleHeight) << 0.0;
    QTest::newRow("slmult alone is single")
        << QByteArray("\\slmult1 x") << int(QTextBlockFormat::SingleHeight) << 0.0;
    QTest::newRow("rounded percentage")
        << QByteArray("\\sl277\\slmult1 x") << int(QTextBlockFormat::ProportionalHeight)
        << 1385.0 / 1200.0 * 100.0;
}

void TestRtfParagraphs::lineHeight()
{
    QFETCH(QByteArray, body);
    QFETCH(int, type);
    QFETCH(double, height);

    const RtfReadResult result = readRtf(rtf(body));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    const QTextBlockFormat format = blockFormat(result, 0);
    QCOMPARE(format.lineHeightType(), type);
    if (type == QTextBlockFormat::MinimumHeight || type == QTextBlockFormat::FixedHeight)
        QCOMPARE(format.lineHeight(), pt(height));
    else
        QCOMPARE(format.lineHeight(), height);
}

void TestRtfParagraphs::tabStops_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<QTextOption::Tab>>("tabs");

    QTest::newRow("decimal then left")
        << QByteArray("\\tqdec\\tx2880\\tx5760 x")
        << QList<QTextOption::Tab>{
               QTextOption::Tab(pt(144), QTextOption::DelimiterTab, QLatin1Char('.')),
               QTextOption::Tab(pt(288), QTextOption::LeftTab)};
    QTest::newRow("right, centre, left")
        << QByteArray("\\tqr\\tx1440\\tqc\\tx2880\\tx4320 x")
        << QList<QTextOption::Tab>{QTextOption::Tab(pt(72), QTextOption::RightTab),
                                   QTextOption::Tab(pt(144), QTextOption::CenterTab),
                                   QTextOption::Tab(pt(216), QTextOption::LeftTab)};
    QTest::newRow("kind word in the same group")
        << QByteArray("{\\tqr\\tx1440} x")
        << QList<QTextOption::Tab>{QTextOption::Tab(pt(72), QTextOption::RightTab)};
    QTest::newRow("pard clears the stops")
        << QByteArray("\\tx1440\\pard x") << QList<QTextOption::Tab>{};
}

void TestRtfParagraphs::tabStops()
{
    QFETCH(QByteArray, body);
    QFETCH(QList<QTextOption::Tab>, tabs);

    const RtfReadResult result = readRtf(rtf(body));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    const QList<QTextOption::Tab> actual = blockFormat(result, 0).tabPositions();
    QCOMPARE(actual.size(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i) {
        QCOMPARE(actual.at(i).type, tabs.at(i).type);
        QCOMPARE(actual.at(i).position, tabs.at(i).position);
        QCOMPARE(actual.at(i).delimiter, tabs.at(i).delimiter);
    }
}

void TestRtfParagraphs::tabStopsAreBounded()
{
    // Every stop copies the list it is appended to; an unbounded run of \tx
    // would make a paragraph quadratic in its length.
    QByteArray body;
    for (int i = 1; i <= 100000; ++i)
        body += "\\tx" + QByteArray::number(i * 20);
    body += " x\\par\\pard\\tx1440 y";

    const RtfReadResult result = readRtf(rtf(body));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    const QList<QTextOption::Tab> first = blockFormat(result, 0).tabPositions();
    QCOMPARE(first.size(), LRVRtfParagraphReader::MaxTabStops);
    QCOMPARE(first.first().position, pt(1));
    QCOMPARE(first.last().position, pt(LRVRtfParagraphReader::MaxTabStops));
    QCOMPARE(blockFormat(result, 1).tabPositions().size(), 1);
}

void TestRtfParagraphs::blockProperties_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected"); // invalid: the property is absent

    QTest::newRow("keepn is bit 0x20")
        << QByteArray("\\keepn x") << int(QTextFormat::PageBreakPolicy) << QVariant(0x20);
    QTest::newRow("keepn and pagebb")
        << QByteArray("\\keepn\\pagebb x") << int(QTextFormat::PageBreakPolicy)
        << QVariant(0x20 | int(QTextFormat::PageBreak_AlwaysBefore));
    QTest::newRow("keep has no effect")
        << QByteArray("\\keep x") << int(QTextFormat::PageBreakPolicy) << QVariant();
    QTest::newRow("pardeftab") << QByteArray("\\pardeftab720 x") << int(LRVParagraphDefaultTab)
                               << QVariant(pt(36));
    QTest::newRow("outline level in the body")
        << QByteArray("\\outlinelevel2 x") << int(LRVOutlineLevel) << QVariant(2);
    QTest::newRow("outline level N is heading level N + 1")
        << QByteArray("\\outlinelevel2 x") << int(QTextFormat::HeadingLevel) << QVariant(3);
    QTest::newRow("outline levels past 5 are no HTML heading")
        << QByteArray("\\outlinelevel6 x") << int(QTextFormat::HeadingLevel) << QVariant();
    QTest::newRow("space before") << QByteArray("\\sb240\\sa120 x")
                                  << int(QTextFormat::BlockTopMargin) << QVariant(pt(12));
    QTest::newRow("space after") << QByteArray("\\sb240\\sa120 x")
                                 << int(QTextFormat::BlockBottomMargin) << QVariant(pt(6));
    QTest::newRow("right to left paragraph")
        << QByteArray("\\rtlpar x") << int(QTextFormat::LayoutDirection)
        << QVariant(int(Qt::RightToLeft));
    QTest::newRow("back to left to right")
        << QByteArray("\\rtlpar\\ltrpar x") << int(QTextFormat::LayoutDirection)
        << QVariant(int(Qt::LeftToRight));
    QTest::newRow("line spacing in points")
        << QByteArray("\\sl-240\\slmult1 x") << int(LRVLineSpacing) << QVariant(12.0);
    QTest::newRow("slmult0 removes the multiple") << QByteArray("\\sl360\\slmult1\\slmult0 x")
                                                  << int(LRVProportionalLineSpacing) << QVariant();
    QTest::newRow("slmult1 marks the multiple")
        << QByteArray("\\sl360\\slmult1 x") << int(LRVProportionalLineSpacing) << QVariant(12.0);
}

void TestRtfParagraphs::blockProperties()
{
    QFETCH(QByteArray, body);
    QFETCH(int, property);
    QFETCH(QVariant, expected);

    const RtfReadResult result = readRtf(rtf(body));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    const QTextBlockFormat format = blockFormat(result, 0);
    QCOMPARE(format.hasProperty(property), expected.isValid());
    if (expected.isValid())
        QCOMPARE(format.property(property), expected);
}

void TestRtfParagraphs::listTableIndentsStayOutOfTheBody()
{
    // Indents inside the list table describe list levels, not the paragraph
    // that follows.
    const RtfReadResult result =
        readRtf(rtf("{\\*\\listtable{\\list\\listid1{\\listlevel\\li720\\fi-360\\lin720"
                    "{\\leveltext\\'01\\u8226 ?;}}}} x"));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    const QTextBlockFormat format = blockFormat(result, 0);
    QVERIFY(!format.hasProperty(LRVLeftIndent));
    QVERIFY(!format.hasProperty(QTextFormat::TextIndent));
}

void TestRtfParagraphs::insideNotes_data()
{
    // Each case checks the paragraph after the note: words given inside an
    // open note leave the paragraph format alone, except tabs, page-break
    // flags and the line height derived from what is already there.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected"); // invalid: the property is absent

    const QByteArray guarded = "\\pard\\qc\\li720\\fi-360\\ri720\\lin360\\rin360\\sb240\\sa240"
                               "\\pardeftab360\\rtlpar";
    const QByteArray footnote = "A{\\footnote " + guarded + " note} B\\par C";
    const QByteArray annotation = "A{\\*\\annotation " + guarded + " note} B\\par C";
    const struct
    {
        const char *name;
        int property;
    } properties[] = {
        {"alignment", QTextFormat::BlockAlignment},
        {"left indent", LRVLeftIndent},
        {"text indent", QTextFormat::TextIndent},
        {"right edge", LRVRightIndentPosition},
        {"space before", QTextFormat::BlockTopMargin},
        {"space after", QTextFormat::BlockBottomMargin},
        {"paragraph default tab", LRVParagraphDefaultTab},
        {"direction", QTextFormat::LayoutDirection},
    };
    for (const auto &p : properties) {
        QTest::addRow("footnote: %s", p.name) << footnote << p.property << QVariant();
        QTest::addRow("annotation: %s", p.name) << annotation << p.property << QVariant();
    }

    QTest::newRow("pard is skipped")
        << QByteArray("\\qc A{\\footnote\\pard note} B\\par C") << int(QTextFormat::BlockAlignment)
        << QVariant(int(Qt::AlignHCenter));
    QTest::newRow("tab stops apply") << QByteArray("A{\\footnote\\tqr\\tx1440 n} B\\par C")
                                     << int(QTextFormat::TabPositions) << QVariant(true);
    QTest::newRow("keepn applies") << QByteArray("A{\\footnote\\keepn n} B\\par C")
                                   << int(QTextFormat::PageBreakPolicy) << QVariant(0x20);
    QTest::newRow("sl sets no spacing")
        << QByteArray("A{\\footnote\\sl360 n} B\\par C") << int(LRVLineSpacing) << QVariant();
    QTest::newRow("sl still derives the height")
        << QByteArray("\\sl360\\slmult1 A{\\footnote\\slmult0 n} B\\par C")
        << int(QTextFormat::LineHeightType) << QVariant(int(QTextBlockFormat::ProportionalHeight));
}

void TestRtfParagraphs::insideNotes()
{
    QFETCH(QByteArray, body);
    QFETCH(int, property);
    QFETCH(QVariant, expected);

    const RtfReadResult result = readRtf(rtf(body));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    const QTextBlockFormat format = result.document->lastBlock().blockFormat();
    QCOMPARE(result.document->lastBlock().text(), QStringLiteral("C"));
    QCOMPARE(format.hasProperty(property), expected.isValid());
    if (expected.isValid() && expected.typeId() != QMetaType::Bool)
        QCOMPARE(format.property(property), expected);
}

// A section break ends the paragraph it stands in; one after \\par adds no
// empty paragraph, so a read, write, read cycle keeps the paragraph count.
void TestRtfParagraphs::sectionBreaks_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::newRow("ends its paragraph") << QByteArray("item 2\\sect item 3") << "item 2\nitem 3";
    QTest::newRow("after par") << QByteArray("a\\par\\sect\\sectd b") << "a\nb";
    QTest::newRow("in a group") << QByteArray("{a\\sect }\\sectd b") << "a\nb";
    QTest::newRow("at the start") << QByteArray("\\sect a") << "a";
    QTest::newRow("inside a footnote") << QByteArray("a{\\footnote n\\sect m} b") << "anm b";
}

void TestRtfParagraphs::sectionBreaks()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    const RtfReadResult result = readRtf(rtf(body));
    QCOMPARE(result.document->toPlainText(), text);
}

QTEST_MAIN(TestRtfParagraphs)
#include "tst_rtfparagraphs.moc"
