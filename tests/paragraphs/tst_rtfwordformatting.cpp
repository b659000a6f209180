// Formatting Word writes on characters and paragraphs: letter spacing and
// scaling, paragraph shading and contextual spacing. What the reader makes of
// each (Qt's own properties, so stock Qt shows it), and that the writer
// writes it back so a second read gives the same.

#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"
#include "lrvrtfconvert.h"
#include "rtftestutil.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

// Reads a small RTF body, writes the resulting document back to RTF and reads that again, then
// holds both documents to one set of expected values. A data function lists control words with the
// result wanted, and Qt Test runs the slot of the same name once per row. readTwice() supplies the
// two reads and the RTF written between them, so formatting that the writer loses fails on the
// second pass of the loop. The slots share no state beyond the helpers.
class TestRtfWordFormatting : public QObject
{
    Q_OBJECT

private slots:
    void characters_data();
    void characters();
    void shading_data();
    void shading();
    void contextualSpacing_data();
    void contextualSpacing();
};

namespace {

// The empty first entry of the colour table takes index 0, so the rows' colour numbers mean 1 red,
// 2 yellow and 3 blue. Reordering the table changes the colours shading() expects.
QByteArray document(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}"
           "{\\colortbl;\\red255\\green0\\blue0;\\red255\\green255\\blue0;\\red0\\green0\\blue255;}"
           "\n" +
           body + "}";
}

// Reads the RTF, and the writer's RTF of what was read.
struct TwoReads
{
    RtfReadResult first;
    RtfReadResult second;
    QByteArray written;
};

// The second read sees nothing but the writer's output, never the test's own RTF. The written
// bytes are kept so that a slot can also look for control words in them.
TwoReads readTwice(const QByteArray &rtf)
{
    TwoReads reads;
    reads.first = readRtf(rtf);
    reads.written = documentToRtf(reads.first.document.get(), false, true, false, QString());
    reads.second = readRtf(reads.written);
    return reads;
}

// The format of the block's last run.
QTextCharFormat lastRunFormat(const QTextBlock &block)
{
    QTextCharFormat format;
    // Each fragment overwrites the one before, so the last one stays. A block without fragments
    // gives a default format.
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
        format = it.fragment().charFormat();
    return format;
}

} // namespace

void TestRtfWordFormatting::characters_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<int>("spacingTwips"); // 0: none
    QTest::addColumn<int>("stretch");      // 0: none

    // \expnd counts quarter points, 5 twips each: 4 * 5 = 20.
    QTest::newRow("\\expnd in quarter points") << QByteArray("\\expnd4") << 20 << 0;
    QTest::newRow("\\expndtw in twips") << QByteArray("\\expndtw30") << 30 << 0;
    // Both words give the same amount, as 6 * 5 = 30 twips. A reader that added them up would give
    // 60.
    QTest::newRow("Word writes both") << QByteArray("\\expnd6\\expndtw30") << 30 << 0;
    QTest::newRow("condensed") << QByteArray("\\expnd-2\\expndtw-10") << -10 << 0;
    // The later word replaces the earlier one within the same group.
    QTest::newRow("zero clears") << QByteArray("\\expndtw30\\expndtw0") << 0 << 0;
    // 2000000000 * 5 does not fit in 32 bits, so the row covers overflow as well as the limit of
    // 31680 twips, which is 22 inches.
    QTest::newRow("huge spacing is cut") << QByteArray("\\expnd2000000000") << 31680 << 0;
    QTest::newRow("\\charscalex") << QByteArray("\\charscalex150") << 0 << 150;
    QTest::newRow("\\charscalex100 is none") << QByteArray("\\charscalex100") << 0 << 0;
    QTest::newRow("scaling beyond Qt's range is cut")
        << QByteArray("\\charscalex9000") << 0 << 4000;
    QTest::newRow("both") << QByteArray("\\expndtw-20\\charscalex80") << -20 << 80;
}

void TestRtfWordFormatting::characters()
{
    QFETCH(QByteArray, words);
    QFETCH(int, spacingTwips);
    QFETCH(int, stretch);

    // The words stand in a group, so their effect ends at its brace and "Plain " stays a run
    // without them. The space before "Text" ends the last control word and is not part of the
    // text.
    const TwoReads reads = readTwice(document("\\pard Plain {" + words + " Text}\\par"));
    QVERIFY(reads.first.ok && reads.second.ok);
    for (const RtfReadResult *read : {&reads.first, &reads.second}) {
        const QTextBlock block = read->document->begin();
        // Makes sure that the last run is the formatted one before its format is taken.
        QVERIFY(block.text().endsWith(QLatin1String("Text")));
        const QTextCharFormat format = lastRunFormat(block);
        // Every run carries Qt's font properties; none means Qt's defaults.
        auto spacingOf = [](const QTextCharFormat &f) {
            // Percentage spacing is Qt's default type, so a run of that type counts as having no
            // spacing.
            return f.fontLetterSpacingType() == QFont::AbsoluteSpacing ? f.fontLetterSpacing()
                                                                       : 0.0;
        };
        auto stretchOf = [](const QTextCharFormat &f) {
            // Qt reports 0 for an unset stretch and 100 for normal width; both count as none.
            return f.fontStretch() == 100 ? 0 : f.fontStretch();
        };
        QCOMPARE(spacingOf(format), lrvTwipsToDocumentUnits(spacingTwips));
        QCOMPARE(stretchOf(format), stretch);
        // The plain run before keeps none of it.
        const QTextCharFormat plain = block.begin().fragment().charFormat();
        QCOMPARE(spacingOf(plain), 0.0);
        QCOMPARE(stretchOf(plain), 0);
    }
    // The writer is expected to use twips whichever word was read: the \expnd4 row must come back
    // as \expndtw20.
    if (spacingTwips != 0)
        QVERIFY(reads.written.contains("\\expndtw" + QByteArray::number(spacingTwips)));
}

void TestRtfWordFormatting::shading_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<QColor>("background"); // invalid: none

    QTest::newRow("background colour") << QByteArray("\\cbpat2") << QColor(255, 255, 0);
    // \shading counts hundredths of a percent, so 5000 mixes blue and yellow half and half. Each
    // channel comes to 127.5, rounded to 128.
    QTest::newRow("half pattern over background")
        << QByteArray("\\cbpat2\\cfpat3\\shading5000") << QColor(128, 128, 128);
    // A fifth black on white leaves 255 * 0.8 = 204 in each channel.
    QTest::newRow("share alone: black on white")
        << QByteArray("\\shading2000") << QColor(204, 204, 204);
    QTest::newRow("pattern colour alone: nothing") << QByteArray("\\cfpat1") << QColor();
    QTest::newRow("unknown colour: nothing") << QByteArray("\\cbpat99") << QColor();
    // 20000 is taken as 10000, a full share, so red hides the yellow background.
    QTest::newRow("share beyond the whole is cut")
        << QByteArray("\\cbpat2\\cfpat1\\shading20000") << QColor(255, 0, 0);
}

void TestRtfWordFormatting::shading()
{
    QFETCH(QByteArray, words);
    QFETCH(QColor, background);

    // The second \pard resets the paragraph, so "Plain" must come out without a fill.
    const TwoReads reads = readTwice(document("\\pard" + words + " Shaded\\par\\pard Plain\\par"));
    QVERIFY(reads.first.ok && reads.second.ok);
    for (const RtfReadResult *read : {&reads.first, &reads.second}) {
        const QTextBlockFormat format = blockWithText(*read->document, "Shaded").blockFormat();
        if (background.isValid()) {
            QCOMPARE(format.background().style(), Qt::SolidPattern);
            QCOMPARE(format.background().color(), background);
        } else {
            QCOMPARE(format.background().style(), Qt::NoBrush);
        }
        QCOMPARE(blockWithText(*read->document, "Plain").blockFormat().background().style(),
                 Qt::NoBrush);
    }
    const QTextBlockFormat first = blockWithText(*reads.first.document, "Shaded").blockFormat();
    const QTextBlockFormat second = blockWithText(*reads.second.document, "Shaded").blockFormat();
    // The mixed colour cannot tell which share and colours made it, so the three source values are
    // compared too. A property missing from both reads compares equal.
    for (const int property :
         {int(LRVParagraphShading), int(LRVParagraphFillColor), int(LRVParagraphPatternColor)})
        QCOMPARE(second.property(property), first.property(property));
}

void TestRtfWordFormatting::contextualSpacing_data()
{
    QTest::addColumn<QByteArray>("body");
    // Top and bottom margins Qt lays out, in twips, per paragraph.
    QTest::addColumn<QList<int>>("margins");

    const QByteArray list = "\\sb100\\sa200\\contextualspace ";
    // "Before" lacks the word, so its 200 and the 100 above "One" both stay. Between "One", "Two"
    // and "Three" the facing margins drop to 0, and the 200 below "Three" stays because "After"
    // lacks the word.
    QTest::newRow("a run of three")
        << "\\pard\\sa200 Before\\par\\pard" + list + "One\\par\\pard" + list + "Two\\par\\pard" +
               list + "Three\\par\\pard\\sb100 After"
        << QList<int>{0, 200, 100, 0, 0, 0, 0, 200, 100, 0};
    // Both paragraphs carry the word, but 200 and 300 below differ, so no margin is dropped.
    QTest::newRow("other spacing is another style")
        << "\\pard" + list + "One\\par\\pard\\sb100\\sa300\\contextualspace Two"
        << QList<int>{100, 200, 100, 300};
    QTest::newRow("one side without it")
        << "\\pard" + list + "One\\par\\pard\\sb100\\sa200 Two" << QList<int>{100, 200, 100, 200};
}

void TestRtfWordFormatting::contextualSpacing()
{
    QFETCH(QByteArray, body);
    QFETCH(QList<int>, margins);

    const TwoReads reads = readTwice(document(body));
    QVERIFY(reads.first.ok && reads.second.ok);
    for (const RtfReadResult *read : {&reads.first, &reads.second}) {
        QList<int> laidOut;
        for (QTextBlock block = read->document->begin(); block.isValid(); block = block.next()) {
            const QTextBlockFormat format = block.blockFormat();
            // Dividing by the size of one twip turns the margin back into twips, and rounding
            // removes the floating-point remainder before the exact comparison.
            laidOut << int(std::lround(format.topMargin() / lrvTwipsToDocumentUnits(1)))
                    << int(std::lround(format.bottomMargin() / lrvTwipsToDocumentUnits(1)));
        }
        QCOMPARE(laidOut, margins);
    }
    // The paragraphs' own spacing is written back.
    QVERIFY(reads.written.contains("\\sa200"));
    QVERIFY(reads.written.contains("\\sb100"));
    // Every row uses all three words at least once, so these checks hold for each of them.
    QVERIFY(reads.written.contains("\\contextualspace"));
}

QTEST_MAIN(TestRtfWordFormatting)
#include "tst_rtfwordformatting.moc"
