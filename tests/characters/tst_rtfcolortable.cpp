// Colour tables: \colortbl entries and the automatic colour, text and
// background colours, revision colours, the expanded colour table with its
// colour spaces, and the high-precision colour map left on the document.

#include "chartestutil.h"
#include "lrvformatproperties.h"
#include "lrvhighprecisioncolor.h"
#include "lrvtextrtfreader.h"
#include "rtftestutil.h"

#include <QBrush>
#include <QPen>
#include <QTest>
#include <QTextDocument>

class TestRtfColorTable : public QObject
{
    Q_OBJECT

private slots:
    void textColor_data();
    void textColor();
    void backgroundColor_data();
    void backgroundColor();
    void revisionColors_data();
    void revisionColors();
    void expandedTable_data();
    void expandedTable();
    void highPrecisionColor();
    void metaTypes();
};

// Colour: an invalid QColor means "no brush"; Qt::transparent an outline.
void TestRtfColorTable::textColor_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QColor>("foreground"); // invalid: no ForegroundBrush
    QTest::addColumn<QColor>("outline");    // invalid: no TextOutline

    const QByteArray autoRed = "{\\colortbl;\\red255\\green0\\blue0;}";
    const QColor none;
    QTest::newRow("automatic then red, cf1")
        << QByteArray("{\\rtf1" + autoRed + "\\cf1 x}") << QColor(Qt::red) << none;
    QTest::newRow("cf0 removes the colour")
        << QByteArray("{\\rtf1" + autoRed + "\\cf1 a\\cf0 x}") << none << none;
    QTest::newRow("index beyond the table changes nothing")
        << QByteArray("{\\rtf1" + autoRed + "\\cf1 a\\cf2 x}") << QColor(Qt::red) << none;
    QTest::newRow("negative index changes nothing")
        << QByteArray("{\\rtf1" + autoRed + "\\cf1 a\\cf-1 x}") << QColor(Qt::red) << none;
    QTest::newRow("strikec sets the text colour")
        << QByteArray("{\\rtf1{\\colortbl;\\red0\\green0\\blue255;\\red0\\green255\\blue0;}"
                      "\\cf1 a\\strikec2 x}")
        << QColor(Qt::green) << none;
    // \chcfpat colours a shading pattern's lines, never the text.
    QTest::newRow("chcfpat leaves the text colour")
        << QByteArray("{\\rtf1{\\colortbl;\\red0\\green0\\blue255;\\red0\\green255\\blue0;}"
                      "\\cf2\\chshdng0\\chcfpat1\\chcbpat1 x}")
        << QColor(Qt::green) << none;
    QTest::newRow("chcfpat0 does not remove it")
        << QByteArray("{\\rtf1" + autoRed + "\\cf1\\chcfpat0 x}") << QColor(Qt::red) << none;
    QTest::newRow("components clamped")
        << QByteArray("{\\rtf1{\\colortbl;\\red300\\green-5\\blue128;}\\cf1 x}")
        << QColor(255, 0, 128) << none;
    QTest::newRow("component without parameter is 255")
        << QByteArray("{\\rtf1{\\colortbl;\\red\\green0\\blue;}\\cf1 x}") << QColor(255, 0, 255)
        << none;
    QTest::newRow("two spaces lose the red channel")
        << QByteArray("{\\rtf1{\\colortbl;\\red255  \\green0\\blue0;}\\cf1 x}") << QColor(Qt::black)
        << none;
    QTest::newRow("space before the semicolon keeps the entry")
        << QByteArray("{\\rtf1{\\colortbl;\\red255\\green0\\blue0 ;}\\cf1 x}") << QColor(Qt::red)
        << none;
    QTest::newRow("cf on outlined text sets the outline")
        << QByteArray("{\\rtf1" + autoRed + "\\outl\\cf1 x}") << QColor(Qt::transparent)
        << QColor(Qt::red);
    QTest::newRow("later colortbl replaces the table")
        << QByteArray("{\\rtf1" + autoRed + "{\\colortbl\\red0\\green0\\blue255;}\\cf1 x}") << none
        << none;
}

void TestRtfColorTable::textColor()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QColor, foreground);
    QFETCH(QColor, outline);
    const RtfReadResult result = readRtf(rtf);
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(result.plainText().right(1), QStringLiteral("x"));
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

void TestRtfColorTable::backgroundColor_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QColor>("background"); // invalid: no BackgroundBrush

    const QByteArray blackWhite =
        "{\\colortbl\\red0\\green0\\blue0;\\red255\\green255\\blue255;\\red0\\green0\\blue255;"
        "\\red255\\green255\\blue255;}";
    const QByteArray autoWhite = "{\\colortbl;\\red255\\green255\\blue255;\\red0\\green0\\blue0;}";
    const QColor none;
    QTest::newRow("first entry with channels is a colour")
        << QByteArray("{\\rtf1{\\colortbl\\red255\\green0\\blue0;}\\cb0 x}") << QColor(Qt::red);
    QTest::newRow("cb2 sets blue")
        << QByteArray("{\\rtf1" + blackWhite + "\\cb2 x}") << QColor(Qt::blue);
    QTest::newRow("cb1 white removes")
        << QByteArray("{\\rtf1" + blackWhite + "\\cb2 a\\cb1 x}") << none;
    QTest::newRow("cb0 black removes")
        << QByteArray("{\\rtf1" + blackWhite + "\\cb2 a\\cb0 x}") << none;
    QTest::newRow("white at index 3 is set")
        << QByteArray("{\\rtf1" + blackWhite + "\\cb3 x}") << QColor(Qt::white);
    QTest::newRow("automatic colour removes")
        << QByteArray("{\\rtf1" + autoWhite + "\\highlight2 a\\chcbpat0 x}") << none;
    QTest::newRow("black at index 2 is set")
        << QByteArray("{\\rtf1" + autoWhite + "\\highlight2 x}") << QColor(Qt::black);
    QTest::newRow("index beyond the table changes nothing")
        << QByteArray("{\\rtf1" + autoWhite + "\\cb2 a\\cb9 x}") << QColor(Qt::black);
}

void TestRtfColorTable::backgroundColor()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QColor, background);
    const RtfReadResult result = readRtf(rtf);
    QVERIFY2(result.ok, qPrintable(result.errorString));
    const QTextCharFormat format = formatOfText(*result.document, QStringLiteral("x"));
    QCOMPARE(format.hasProperty(QTextFormat::BackgroundBrush), background.isValid());
    if (background.isValid())
        QCOMPARE(format.background().color(), background);
}

void TestRtfColorTable::revisionColors_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("convert");
    QTest::addColumn<QColor>("foreground"); // invalid: no ForegroundBrush
    QTest::addColumn<int>("level");         // -1: no LRVRevisionLevel

    const QByteArray table = "{\\colortbl;\\red16\\green128\\blue214;\\red0\\green255\\blue0;"
                             "\\red128\\green34\\blue175;}";
    QTest::newRow("revision colour gives level 2")
        << QByteArray("{\\rtf1" + table + "\\cf1 x}") << true << QColor() << 2;
    QTest::newRow("foreground left as it was")
        << QByteArray("{\\rtf1" + table + "\\cf2\\cf1 x}") << true << QColor(Qt::green) << 2;
    QTest::newRow("level 5") << QByteArray("{\\rtf1" + table + "\\cf3 x}") << true << QColor() << 5;
    QTest::newRow("option off sets the colour")
        << QByteArray("{\\rtf1" + table + "\\cf1 x}") << false << QColor(16, 128, 214) << -1;
    QTest::newRow("ordinary colour removes the level")
        << QByteArray("{\\rtf1" + table + "\\cf1\\cf2 x}") << true << QColor(Qt::green) << -1;
    QTest::newRow("cf0 removes the level")
        << QByteArray("{\\rtf1" + table + "\\cf1\\cf0 x}") << true << QColor() << -1;
}

void TestRtfColorTable::revisionColors()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, convert);
    QFETCH(QColor, foreground);
    QFETCH(int, level);
    const RtfReadResult result = readRtf(rtf, true, [convert](LRVTextRtfReader &reader) {
        reader.setConvertRevisionColors(convert);
    });
    QVERIFY2(result.ok, qPrintable(result.errorString));
    const QTextCharFormat format = formatOfText(*result.document, QStringLiteral("x"));
    QCOMPARE(format.hasProperty(QTextFormat::ForegroundBrush), foreground.isValid());
    if (foreground.isValid())
        QCOMPARE(format.foreground().color(), foreground);
    QCOMPARE(format.hasProperty(LRVRevisionLevel), level != -1);
    if (level != -1)
        QCOMPARE(format.intProperty(LRVRevisionLevel), level);
}

using HighPrecisionEntries = QList<QPair<QRgb, LRVHighPrecisionColorType>>;

static LRVHighPrecisionColorType hp(int space, int c0, int c1, int c2, int c3 = -1)
{
    LRVHighPrecisionColorType color(space);
    color.setComponent(0, c0);
    color.setComponent(1, c1);
    color.setComponent(2, c2);
    color.setComponent(3, c3);
    return color;
}

void TestRtfColorTable::expandedTable_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("hasMap");
    QTest::addColumn<HighPrecisionEntries>("entries");

    const LRVHighPrecisionColorType none;
    const QRgb black = qRgb(0, 0, 0);
    const QRgb red = qRgb(255, 0, 0);

    // The automatic colour and black share the key of opaque black; the later
    // entry wins.
    QTest::newRow("two keys from three entries")
        << QByteArray("{\\rtf1{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
                      "{\\*\\expandedcolortbl;;\\cssrgb\\c100000\\c0\\c0;}x}")
        << true << HighPrecisionEntries{{black, none}, {red, hp(2, 100000, 0, 0)}};
    QTest::newRow("grey fills three components")
        << QByteArray("{\\rtf1{\\colortbl;\\red128\\green128\\blue128;}"
                      "{\\*\\expandedcolortbl;\\csgray\\c50000;}x}")
        << true
        << HighPrecisionEntries{{black, none}, {qRgb(128, 128, 128), hp(4, 50000, 50000, 50000)}};
    QTest::newRow("second grey value overwrites component 1")
        << QByteArray("{\\rtf1{\\colortbl;\\red128\\green128\\blue128;}"
                      "{\\*\\expandedcolortbl;\\csgray\\c50000\\c20000;}x}")
        << true
        << HighPrecisionEntries{{black, none}, {qRgb(128, 128, 128), hp(4, 50000, 20000, 50000)}};
    QTest::newRow("four components, the fifth dropped")
        << QByteArray("{\\rtf1{\\colortbl\\red0\\green0\\blue255;}"
                      "{\\*\\expandedcolortbl\\cspthree\\c1\\c2\\c3\\c4\\c5;}x}")
        << true << HighPrecisionEntries{{qRgb(0, 0, 255), hp(3, 1, 2, 3, 4)}};
    QTest::newRow("generic rgb, c without parameter is 0")
        << QByteArray("{\\rtf1{\\colortbl\\red0\\green255\\blue0;}"
                      "{\\*\\expandedcolortbl\\csgenericrgb\\c\\c100000\\c0;}x}")
        << true << HighPrecisionEntries{{qRgb(0, 255, 0), hp(1, 0, 100000, 0)}};
    QTest::newRow("mismatched count sets no map")
        << QByteArray("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}"
                      "{\\*\\expandedcolortbl;;\\cssrgb\\c100000\\c0\\c0;}x}")
        << false << HighPrecisionEntries{};
    QTest::newRow("empty expanded table sets no map")
        << QByteArray("{\\rtf1{\\colortbl;}{\\*\\expandedcolortbl}x}") << false
        << HighPrecisionEntries{};
    QTest::newRow("expanded table text does not reach the body")
        << QByteArray("{\\rtf1{\\colortbl\\red255\\green0\\blue0;}"
                      "{\\*\\expandedcolortbl\\cssrgb\\c100000\\c0\\c0 junk;}x}")
        << true << HighPrecisionEntries{{red, hp(2, 100000, 0, 0)}};
}

void TestRtfColorTable::expandedTable()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, hasMap);
    QFETCH(HighPrecisionEntries, entries);
    const RtfReadResult result = readRtf(rtf);
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(result.plainText(), QStringLiteral("x"));

    const QVariant property = result.document->property("RgbToHighDefColorPalette");
    QCOMPARE(property.isValid(), hasMap);
    if (!hasMap)
        return;
    QCOMPARE(property.metaType(), QMetaType::fromType<LRVRgbToHighPrecisionMap>());
    const LRVRgbToHighPrecisionMap map = property.value<LRVRgbToHighPrecisionMap>();
    QCOMPARE(map.size(), entries.size());
    for (const auto &entry : entries) {
        QVERIFY2(map.contains(entry.first), qPrintable(QString::number(entry.first, 16)));
        const LRVHighPrecisionColorType stored = map.value(entry.first);
        QCOMPARE(stored.colorSpace(), entry.second.colorSpace());
        for (int i = 0; i < LRVHighPrecisionColor::ComponentCount; ++i)
            QCOMPARE(stored.component(i), entry.second.component(i));
    }
}

void TestRtfColorTable::highPrecisionColor()
{
    const LRVHighPrecisionColor empty;
    QVERIFY(!empty.isValid());
    QCOMPARE(empty.toString(), QString());

    const LRVHighPrecisionColor plain(100000, 50000, 0);
    QVERIFY(plain.isValid());
    QCOMPARE(plain.toString(), QStringLiteral("100000;50000;0"));
    QCOMPARE(plain.toColor().rgb(), qRgb(255, 128, 0));

    // A colour space is needed for the typed colour to be valid.
    LRVHighPrecisionColorType typed;
    typed.setComponent(0, 100000);
    typed.setComponent(1, 50000);
    typed.setComponent(2, 0);
    QVERIFY(!typed.isValid());
    typed.setColorSpace(LRVHighPrecisionColorType::SRgb);
    QVERIFY(typed.isValid());
    const LRVHighPrecisionColor &asBase = typed;
    QVERIFY(asBase.isValid());

    // Equality: components 0 to 2, plus the colour space for the typed colour.
    LRVHighPrecisionColorType other = typed;
    other.setComponent(3, 7);
    QVERIFY(other == typed);
    other.setColorSpace(LRVHighPrecisionColorType::DisplayP3);
    QVERIFY(other != typed);
    QVERIFY(static_cast<const LRVHighPrecisionColor &>(other) ==
            static_cast<const LRVHighPrecisionColor &>(typed));

    QCOMPARE(revisionLevelOf(QColor(251, 0, 23)), 1);
    QCOMPARE(revisionLevelOf(QColor(16, 128, 214)), 2);
    QCOMPARE(revisionLevelOf(QColor(16, 128, 214).toHsv()), 2);
    QCOMPARE(revisionLevelOf(QColor(128, 34, 175)), 5);
    QCOMPARE(revisionLevelOf(QColor(16, 128, 215)), -1);
    QCOMPARE(revisionLevelOf(QColor()), -1);
}

void TestRtfColorTable::metaTypes()
{
    const LRVHighPrecisionColorType color(LRVHighPrecisionColorType::Gray);
    for (const char *name :
         {"LRVHighPrecisionColor", "LRVHighPrecisionColorType", "LRVRgbToHighPrecisionMap"}) {
        QVERIFY2(QMetaType::fromName(name).isValid(), name);
    }
    QCOMPARE(QMetaType::fromName("LRVRgbToHighPrecisionMap"),
             QMetaType::fromType<LRVRgbToHighPrecisionMap>());
    const QVariant variant = QVariant::fromValue(color);
    QCOMPARE(variant.value<LRVHighPrecisionColorType>().colorSpace(), int(color.colorSpace()));
}

QTEST_MAIN(TestRtfColorTable)
#include "tst_rtfcolortable.moc"
