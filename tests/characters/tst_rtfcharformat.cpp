// Character formatting words: each word's effect on the format of the text
// that follows, \plain, bold through the family's available weights, baseline
// shifts, revision levels and outline colours.
//
// Font family used: DejaVu Sans (fonts-dejavu-core).

#include "chartestutil.h"
#include "lrvfontweights.h"
#include "lrvformatproperties.h"
#include "lrvrtfconvert.h"
#include "lrvtextrtfreader.h"
#include "rtftestutil.h"

#include <QBrush>
#include <QPen>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

class TestRtfCharFormat : public QObject
{
    Q_OBJECT

private slots:
    void hiddenText_data();
    void hiddenText();
    void property_data();
    void property();
    void boldAndNormalRuns();
    void boldUsesTheFamilysWeights();
    void outline_data();
    void outline();
    void plainResetsToDefaultFormat();
};

static QVariant absent()
{
    return QVariant();
}

void TestRtfCharFormat::property_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected"); // invalid: the property is absent

    const int size = QTextFormat::FontPointSize;
    QTest::newRow("fs0 gives 10 points") << QByteArray("\\fs0") << size << QVariant(10.0);
    QTest::newRow("fs without parameter") << QByteArray("\\fs") << size << QVariant(10.0);
    QTest::newRow("fs2 gives 10 points") << QByteArray("\\fs2") << size << QVariant(10.0);
    QTest::newRow("fs3 gives 1.5 points") << QByteArray("\\fs3") << size << QVariant(1.5);
    QTest::newRow("fs25 gives 12.5 points") << QByteArray("\\fs25") << size << QVariant(12.5);

    const int italic = QTextFormat::FontItalic;
    QTest::newRow("i") << QByteArray("\\i") << italic << QVariant(true);
    QTest::newRow("i0 stored") << QByteArray("\\i\\i0") << italic << QVariant(false);

    const int caps = QTextFormat::FontCapitalization;
    QTest::newRow("caps") << QByteArray("\\caps") << caps << QVariant(int(QFont::AllUppercase));
    QTest::newRow("scaps") << QByteArray("\\scaps") << caps << QVariant(int(QFont::SmallCaps));
    QTest::newRow("scaps0") << QByteArray("\\scaps\\scaps0") << caps
                            << QVariant(int(QFont::MixedCase));

    const int strike = QTextFormat::FontStrikeOut;
    QTest::newRow("strike") << QByteArray("\\strike") << strike << QVariant(true);
    QTest::newRow("striked1") << QByteArray("\\striked1") << strike << QVariant(true);
    QTest::newRow("strike0") << QByteArray("\\strike\\strike0") << strike << QVariant(false);

    const int ul = QTextFormat::TextUnderlineStyle;
    QTest::newRow("ul") << QByteArray("\\ul") << ul
                        << QVariant(int(QTextCharFormat::SingleUnderline));
    QTest::newRow("ulw") << QByteArray("\\ulw") << ul
                         << QVariant(int(QTextCharFormat::SingleUnderline));
    QTest::newRow("uldb") << QByteArray("\\uldb") << ul
                          << QVariant(int(QTextCharFormat::SingleUnderline));
    QTest::newRow("ul0") << QByteArray("\\ul\\ul0") << ul
                         << QVariant(int(QTextCharFormat::NoUnderline));
    QTest::newRow("uld0 still dotted")
        << QByteArray("\\uld0") << ul << QVariant(int(QTextCharFormat::DotLine));
    QTest::newRow("uldash") << QByteArray("\\uldash") << ul
                            << QVariant(int(QTextCharFormat::DashUnderline));
    QTest::newRow("uldashd") << QByteArray("\\uldashd") << ul
                             << QVariant(int(QTextCharFormat::DashDotLine));
    QTest::newRow("uldashdd") << QByteArray("\\uldashdd") << ul
                              << QVariant(int(QTextCharFormat::DashDotDotLine));
    QTest::newRow("ulwave") << QByteArray("\\ulwave") << ul
                            << QVariant(int(QTextCharFormat::WaveUnderline));
    QTest::newRow("ulnone removes") << QByteArray("\\ul\\ulnone") << ul << absent();
    QTest::newRow("ulnone, no font underline left")
        << QByteArray("\\ul\\ulnone") << int(QTextFormat::FontUnderline) << absent();

    const int ulc = QTextFormat::TextUnderlineColor;
    const QByteArray table = "{\\colortbl;\\red255\\green0\\blue0;}";
    QTest::newRow("ulc") << QByteArray(table + "\\ul\\ulc1") << ulc << QVariant(QColor(Qt::red));
    QTest::newRow("ulc out of range") << QByteArray(table + "\\ul\\ulc2") << ulc << absent();
    QTest::newRow("ulnone removes the colour")
        << QByteArray(table + "\\ul\\ulc1\\ulnone") << ulc << absent();

    const int valign = QTextFormat::TextVerticalAlignment;
    QTest::newRow("sub") << QByteArray("\\sub") << valign
                         << QVariant(int(QTextCharFormat::AlignSubScript));
    QTest::newRow("super") << QByteArray("\\super") << valign
                           << QVariant(int(QTextCharFormat::AlignSuperScript));
    QTest::newRow("sub0 is normal")
        << QByteArray("\\sub\\sub0") << valign << QVariant(int(QTextCharFormat::AlignNormal));
    QTest::newRow("nosupersub removes") << QByteArray("\\super\\nosupersub") << valign << absent();
    QTest::newRow("up6") << QByteArray("\\up6") << valign
                         << QVariant(int(QTextCharFormat::AlignMiddle));
    QTest::newRow("vertalt") << QByteArray("\\vertalt") << valign
                             << QVariant(int(QTextCharFormat::AlignTop));
    QTest::newRow("vertalc") << QByteArray("\\vertalc") << valign
                             << QVariant(int(QTextCharFormat::AlignMiddle));
    QTest::newRow("vertal") << QByteArray("\\vertal") << valign
                            << QVariant(int(QTextCharFormat::AlignBottom));
    QTest::newRow("vertalb") << QByteArray("\\vertalb") << valign
                             << QVariant(int(QTextCharFormat::AlignBottom));
    QTest::newRow("vertalj") << QByteArray("\\vertalj") << valign
                             << QVariant(int(QTextCharFormat::AlignBaseline));
    QTest::newRow("vertalt0") << QByteArray("\\vertalt0") << valign
                              << QVariant(int(QTextCharFormat::AlignNormal));

    const int shift = LRVBaselineShift;
    QTest::newRow("up6 shift") << QByteArray("\\up6") << shift << QVariant(6);
    QTest::newRow("dn6 shift") << QByteArray("\\dn6") << shift << QVariant(-6);
    QTest::newRow("up without parameter") << QByteArray("\\up") << shift << QVariant(0);
    QTest::newRow("dn of the most negative parameter")
        << QByteArray("\\dn-2147483648") << shift << QVariant(int(0x80000000u));

    const int level = LRVRevisionLevel;
    QTest::newRow("lrvrevlvl3") << QByteArray("\\lrvrevlvl3") << level << QVariant(3);
    QTest::newRow("lrvrevlvl0 stored") << QByteArray("\\lrvrevlvl0") << level << QVariant(0);
    QTest::newRow("strike0 removes the level")
        << QByteArray("\\strike\\lrvrevlvl2\\strike0") << level << absent();
    QTest::newRow("strike keeps the level")
        << QByteArray("\\lrvrevlvl2\\strike") << level << QVariant(2);

    QTest::newRow("no-effect words")
        << QByteArray("\\ltrch\\rtlch\\loch\\hich\\dbch\\af3\\strokewidth40")
        << int(QTextFormat::FontWeight) << absent();
    QTest::newRow("capital B is not bold")
        << QByteArray("\\B") << int(QTextFormat::FontWeight) << absent();
}

void TestRtfCharFormat::property()
{
    QFETCH(QByteArray, words);
    QFETCH(int, property);
    QFETCH(QVariant, expected);
    const RtfReadResult result = readRtf("{\\rtf1" + words + " x}");
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(result.plainText(), QStringLiteral("x"));
    const QTextCharFormat format = formatOfText(*result.document, QStringLiteral("x"));
    if (!expected.isValid()) {
        QVERIFY(!format.hasProperty(property));
        return;
    }
    QVERIFY(format.hasProperty(property));
    QCOMPARE(format.property(property), expected);
}

void TestRtfCharFormat::boldAndNormalRuns()
{
    const RtfReadResult result = readRtf("{\\rtf1{\\b bold}normal{\\b1 on\\b0 off}}");
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(result.plainText(), QStringLiteral("boldnormalonoff"));
    // No family: the weights are taken as they are.
    QCOMPARE(formatOfText(*result.document, "bold").property(QTextFormat::FontWeight),
             QVariant(700));
    QVERIFY(!formatOfText(*result.document, "normal").hasProperty(QTextFormat::FontWeight));
    QCOMPARE(formatOfText(*result.document, "on").fontWeight(), 700);
    QCOMPARE(formatOfText(*result.document, "off").property(QTextFormat::FontWeight),
             QVariant(400));
}

void TestRtfCharFormat::boldUsesTheFamilysWeights()
{
    // Each weight the family's closest available one; for an installed family
    // with bold and regular faces these are 700 and 400 themselves.
    const RtfReadResult result =
        readRtf("{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0{\\b bold}{\\b0 normal}}");
    QVERIFY2(result.ok, qPrintable(result.errorString));
    const QString family = QStringLiteral("DejaVu Sans");
    QCOMPARE(formatOfText(*result.document, "bold").fontFamilies().toStringList(),
             QStringList{family});
    QCOMPARE(formatOfText(*result.document, "bold").fontWeight(),
             closestAvailableWeight(family, 700));
    QCOMPARE(formatOfText(*result.document, "normal").fontWeight(),
             closestAvailableWeight(family, 400));
    QCOMPARE(closestAvailableWeight(family, 700), 700);
}

void TestRtfCharFormat::outline_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QColor>("foreground"); // invalid: no ForegroundBrush
    QTest::addColumn<QColor>("outline");    // invalid: no TextOutline

    const QByteArray table = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
    const QColor none;
    const QColor transparent(Qt::transparent);
    QTest::newRow("outl0 without outline makes black")
        << QByteArray("{\\rtf1\\outl0 x}") << QColor(Qt::black) << none;
    QTest::newRow("outl without colour is black")
        << QByteArray("{\\rtf1\\outl x}") << transparent << QColor(Qt::black);
    QTest::newRow("outl takes the text colour")
        << QByteArray("{\\rtf1" + table + "\\cf1\\outl x}") << transparent << QColor(Qt::red);
    QTest::newRow("outl0 gives the outline colour back")
        << QByteArray("{\\rtf1" + table + "\\cf1\\outl\\outl0 x}") << QColor(Qt::red) << none;
    QTest::newRow("strokec") << QByteArray("{\\rtf1" + table + "\\strokec2 x}") << transparent
                             << QColor(Qt::blue);
    QTest::newRow("strokec out of range")
        << QByteArray("{\\rtf1" + table + "\\strokec3 x}") << none << none;
    QTest::newRow("outline ends with its group")
        << QByteArray("{\\rtf1" + table + "{\\strokec2 a}x}") << none << none;
}

void TestRtfCharFormat::outline()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QColor, foreground);
    QFETCH(QColor, outline);
    const RtfReadResult result = readRtf(rtf);
    QVERIFY2(result.ok, qPrintable(result.errorString));
    const QTextCharFormat format = formatOfText(*result.document, QStringLiteral("x"));
    QCOMPARE(format.hasProperty(QTextFormat::ForegroundBrush), foreground.isValid());
    if (foreground.isValid()) {
        QCOMPARE(format.foreground().style(), Qt::SolidPattern);
        QCOMPARE(format.foreground().color(), foreground);
    }
    QCOMPARE(format.hasProperty(QTextFormat::TextOutline), outline.isValid());
    if (outline.isValid())
        QCOMPARE(format.textOutline().color(), outline);
}

void TestRtfCharFormat::plainResetsToDefaultFormat()
{
    const RtfReadResult result =
        readRtf("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\b\\i\\ul\\strike\\outl\\cf1\\cb1"
                "\\fs30\\super\\lrvrevlvl2 a\\plain x}");
    QVERIFY2(result.ok, qPrintable(result.errorString));
    const QTextCharFormat format = formatOfText(*result.document, QStringLiteral("x"));

    for (const int removed : {int(QTextFormat::ForegroundBrush), int(QTextFormat::BackgroundBrush),
                              int(QTextFormat::TextOutline),
                              int(QTextFormat::TextVerticalAlignment), int(LRVRevisionLevel)}) {
        QVERIFY2(!format.hasProperty(removed), qPrintable(QString::number(removed, 16)));
    }
    // Every font property is explicit, with the font's own values.
    QCOMPARE(format.property(QTextFormat::FontWeight), QVariant(int(QFont::Normal)));
    QCOMPARE(format.property(QTextFormat::FontItalic), QVariant(false));
    QCOMPARE(format.property(QTextFormat::FontStrikeOut), QVariant(false));
    QCOMPARE(format.property(QTextFormat::FontOverline), QVariant(false));
    QCOMPARE(format.property(QTextFormat::TextUnderlineStyle),
             QVariant(int(QTextCharFormat::NoUnderline)));
    QVERIFY(format.hasProperty(QTextFormat::FontPointSize));
    QVERIFY(format.fontPointSize() != 15.0);
}

QTEST_MAIN(TestRtfCharFormat)
void TestRtfCharFormat::hiddenText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("kept");

    QTest::newRow("a hidden group") << QByteArray("{\\rtf1 A{\\v hidden}B}") << "AB"
                                    << "AhiddenB";
    QTest::newRow("v0 ends it") << QByteArray("{\\rtf1 A\\v x\\v0 B}") << "AB"
                                << "AxB";
    QTest::newRow("plain ends it") << QByteArray("{\\rtf1 A\\v x\\plain B}") << "AB"
                                   << "AxB";
    QTest::newRow("hidden footnote text") << QByteArray("{\\rtf1 A{\\footnote {\\v x}n}B}") << "AnB"
                                          << "AxnB";
}

void TestRtfCharFormat::hiddenText()
{
    // Hidden text is not on the page, so it is not read unless asked for;
    // kept, it is marked and written back hidden.
    QFETCH(QByteArray, rtf);
    QFETCH(QString, shown);
    QFETCH(QString, kept);
    const RtfReadResult plain = readRtf(rtf);
    QVERIFY(plain.ok);
    QCOMPARE(plain.plainText(), shown);

    const RtfReadResult keeping =
        readRtf(rtf, true, [](LRVTextRtfReader &reader) { reader.setKeepHiddenText(true); });
    QVERIFY(keeping.ok);
    QCOMPARE(keeping.plainText(), kept);
    bool marked = false;
    for (QTextBlock::iterator it = keeping.document->firstBlock().begin(); !it.atEnd(); ++it)
        marked = marked || it.fragment().charFormat().boolProperty(LRVHiddenText);
    QVERIFY(marked);

    const QByteArray written =
        documentToRtf(keeping.document.get(), false, false, false, QString());
    QVERIFY(written.contains("\\v "));
    const RtfReadResult again = readRtf(written);
    QCOMPARE(again.plainText(), shown);
}

#include "tst_rtfcharformat.moc"
