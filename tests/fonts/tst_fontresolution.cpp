// Font resolution: family matching, fallbacks, style words, weights and the
// writer's font entries.
//
// Fonts relied on: the families of fonts-liberation2 ("Liberation Sans",
// "Liberation Serif", "Liberation Mono", each with weights 400 and 700) and
// fonts-dejavu-core ("DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"), and
// fontconfig's stock configuration, which renders "Arial", "Times New Roman"
// and "Courier New" with the metric-compatible Liberation families and answers
// a family it does not know with its DejaVu default for the style hint.
// Families named "Qzxv..." stand for families that no machine has. Where a
// result would differ on a machine that really has Arial or Helvetica, the
// case is built on an explicit family list instead.
//
// "ArialMT": with "Arial" installed, the letter-key prefix rule gives "Arial"
// (a matched name). Here "Arial" is no installed family, only a fontconfig
// alias of "Liberation Sans", and no installed key is a prefix of "ArialMT";
// fontconfig knows nothing of "ArialMT" and answers with its default face, so
// the name counts as missing and the fallback of the sans-serif hints is
// "Arial" again (not matched). Either way the font asks for "Arial", which
// fontconfig renders with Liberation Sans. With the serif hint the two
// machines differ ("Arial" against "Times New Roman"), so only the sans-serif
// case is checked on the real fonts.

#include "lrvfonts.h"

#include <QFontDatabase>
#include <QtTest>

namespace {
// This name shares no beginning with an installed family in letters, so neither the index nor the
// font configuration can supply it. Rows that use it depend only on the hint.
const QString Absent = QStringLiteral("Qzxv Absent Family");
}

// QtTest runs the private slots in the order they are declared and calls each slot ending in _data
// first, to fill the rows for the slot it is named after. The registry is one instance for the
// whole process, so answers remembered by an earlier slot are still there for later ones. A new
// row that resolves a name with a given hint can therefore change what a later slot starts from.
class TestFontResolution : public QObject
{
    Q_OBJECT

private slots:
    void letterKeys_data();
    void letterKeys();
    void familyIndex_data();
    void familyIndex();

    void installedFamilies();
    void resolve_data();
    void resolve();
    void missingFamilyTakesTheFallbackOfItsHint_data();
    void missingFamilyTakesTheFallbackOfItsHint();
    void missingFamilyTest_data();
    void missingFamilyTest();
    void emptyNameResolvesToNothing();
    void repeatedNameGivesTheSameAnswer();
    void spentBudgetTakesUnmatchedNamesAsMissing();
    void oneTimeAnswers();

    void styleWords_data();
    void styleWords();
    void snap_data();
    void snap();
    void closestWeight_data();
    void closestWeight();
    void availableWeightsOfRealFamilies_data();
    void availableWeightsOfRealFamilies();
    void closestAvailableWeightOfRealFamilies_data();
    void closestAvailableWeightOfRealFamilies();

    void fontFromNames_data();
    void fontFromNames();
    void fontFromNameKeepsTheBase();
    void fontFromNameWithEmptyName();
    void fontFromDescriptionSetsTheSize();

    void fontEntries_data();
    void fontEntries();
    void charsetFromWritingSystems_data();
    void charsetFromWritingSystems();
    void charsetOfInstalledFamilies();
};

// A letter key is what remains of a name once everything but letters is dropped; case is kept. The
// index compares these keys, so spaces, hyphens and digits cannot keep two spellings of one family
// apart.
void TestFontResolution::letterKeys_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");

    QTest::newRow("space") << "Arial Narrow"
                           << "ArialNarrow";
    QTest::newRow("digit") << "Wingdings 2"
                           << "Wingdings";
    QTest::newRow("hyphen") << "Helvetica-Bold"
                            << "HelveticaBold";
    // Letters of every script count, not just ASCII: "Ä" and "Ж" stay, while the spaces and the
    // "3" go.
    QTest::newRow("non-latin letters") << QStringLiteral("Ärger Ж 3") << QStringLiteral("ÄrgerЖ");
    // A name without letters has an empty key. Such a key is formally a prefix of every other key,
    // which is why the index rows below treat it separately.
    QTest::newRow("no letters") << "12 - 34" << QString();
}

void TestFontResolution::letterKeys()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    QCOMPARE(letterKey(name), key);
}

// The rows go through the index's rules: the exact name, the same letter key, the longest family
// key that begins the name's key, and the longest family key that the name's key begins. A name
// that none of them fits gives an empty string.
void TestFontResolution::familyIndex_data()
{
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    const QStringList arials{"Arial Black", "Arial", "Arial Narrow", "Courier New"};
    QTest::newRow("exact") << arials << "Arial Narrow"
                           << "Arial Narrow";
    QTest::newRow("same letter key") << arials << "ArialNarrow"
                                     << "Arial Narrow";
    // The key "ArialMT" begins with "Arial" but not with "ArialBlack" or "ArialNarrow", so only
    // "Arial" qualifies.
    QTest::newRow("postscript name by prefix") << arials << "ArialMT"
                                               << "Arial";
    // Both "Arial" and "ArialRounded" begin the key "ArialRoundedMTBold". The longer one must win,
    // or the rounded face would be lost to the plain one.
    QTest::newRow("longest prefix")
        << QStringList{"Arial", "Arial Rounded"} << "Arial Rounded MT Bold"
        << "Arial Rounded";
    QTest::newRow("keys are case-sensitive") << arials << "arial" << QString();
    // Here the name is shorter than the families. "Garamond" begins "GaramondPro" (11 letters) and
    // "GaramondPremierPro" (18 letters), and the longer key wins. "AdobeGaramond" has the word at
    // its end, so it does not count.
    QTest::newRow("longest extension")
        << QStringList{"Adobe Garamond", "Garamond Pro", "Garamond Premier Pro"} << "Garamond"
        << "Garamond Premier Pro";
    // The empty key of "123" begins every family key, so the extension rule picks the longest:
    // "DejaVuSansMono" with 14 letters against 10 for "DejaVuSans" and 5 for "Arial".
    QTest::newRow("no letters gives the longest key")
        << QStringList{"DejaVu Sans", "DejaVu Sans Mono", "Arial"} << "123"
        << "DejaVu Sans Mono";
    // All three spellings reduce to "FooBar". The family listed first keeps the key, so the order
    // of the list decides the result.
    QTest::newRow("first family owns a shared key") << QStringList{"Foo Bar", "FooBar"} << "Foo_Bar"
                                                    << "Foo Bar";
    // The empty key of "1942" would begin "Zapfino" and every other name. It must not take part in
    // the prefix rule on keys, or one such family would swallow every unknown name.
    QTest::newRow("family without letters is no prefix of every name")
        << QStringList{"1942", "Arial"} << "Zapfino" << QString();
    // The key of the name is "report", which no family shares, so the match can only come from the
    // plain text: "1942 report" begins with "1942".
    QTest::newRow("family without letters as a plain prefix")
        << QStringList{"1942", "Arial"} << "1942 report"
        << "1942";
    QTest::newRow("nothing") << arials << "Zapfino" << QString();
    QTest::newRow("no families") << QStringList() << "Arial" << QString();
}

void TestFontResolution::familyIndex()
{
    QFETCH(QStringList, families);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // The index is built from the row's own list, so these results do not depend on the fonts of
    // the machine.
    const LRVFamilyIndex index(families);
    QCOMPARE(index.match(name), expected);
}

void TestFontResolution::installedFamilies()
{
    // The leading :: is needed because this slot has the same name as the free function and hides
    // it inside the class.
    const LRVFamilyIndex &installed = ::installedFamilies();
    for (const char *family : {"Liberation Sans", "Liberation Serif", "Liberation Mono",
                               "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"}) {
        // The family name is passed as the failure message, so a machine without one of the
        // required font packages shows which family it lacks.
        QVERIFY2(installed.contains(QLatin1String(family)), family);
    }
    QCOMPARE(installedFamilyMatch("LiberationSerif"), QStringLiteral("Liberation Serif"));
}

void TestFontResolution::resolve_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("hint");
    QTest::addColumn<QString>("family");

    QTest::newRow("installed") << "Liberation Serif" << int(QFont::SansSerif) << "Liberation Serif";
    QTest::newRow("letter key") << "LiberationSerif" << int(QFont::AnyStyle) << "Liberation Serif";
    // The key "LiberationSans" begins "LiberationSansNarrow". A match among the installed families
    // comes before any fallback, so the serif hint does not turn this into "Times New Roman".
    QTest::newRow("prefix") << "Liberation Sans Narrow" << int(QFont::Serif) << "Liberation Sans";
    QTest::newRow("whole name before its parts")
        << "DejaVu Sans-Bold" << int(QFont::AnyStyle) << "DejaVu Sans";
    QTest::newRow("ArialMT") << "ArialMT" << int(QFont::SansSerif) << "Arial";
    // These are the sans-serif, serif, typewriter and any-style hints. "Helvetica" becomes "Arial"
    // for each of them, whereas an unknown name would give "Times New Roman" for hint 1 and
    // "Courier Prime" for hint 2.
    for (int hint : {0, 1, 2, 5})
        QTest::addRow("Helvetica, hint %d", hint) << "Helvetica" << hint << "Arial";
    QTest::newRow("Helvetica-BoldOblique")
        << "Helvetica-BoldOblique" << int(QFont::SansSerif) << "Arial";
    QTest::newRow("courier") << "courier" << int(QFont::TypeWriter) << "Courier Prime";
    QTest::newRow("COURIER") << "COURIER" << int(QFont::Monospace) << "Courier Prime";
    // Families the font configuration renders with a metric-compatible
    // substitute are there, whatever the hint.
    QTest::newRow("Arial with the serif hint") << "Arial" << int(QFont::Serif) << "Arial";
    QTest::newRow("Times New Roman with the typewriter hint")
        << "Times New Roman" << int(QFont::TypeWriter) << "Times New Roman";
    QTest::newRow("Courier New with the sans-serif hint")
        << "Courier New" << int(QFont::SansSerif) << "Courier New";
    // The part before the first hyphen is empty, and the result is empty too, not the serif
    // fallback. fontFromName() treats a leading hyphen differently; see its own row below.
    QTest::newRow("leading hyphen") << "-Qzxv" << int(QFont::Serif) << QString();
}

void TestFontResolution::resolve()
{
    QFETCH(QString, name);
    QFETCH(int, hint);
    QFETCH(QString, family);
    QCOMPARE(LRVFontRegistry::instance().resolveFamily(name, hint), family);
}

void TestFontResolution::missingFamilyTakesTheFallbackOfItsHint_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("hint");
    QTest::addColumn<QString>("family");

    // One name for every hint: each hint is resolved and remembered apart.
    QTest::newRow("sans-serif") << Absent << int(QFont::SansSerif) << "Arial";
    QTest::newRow("serif") << Absent << int(QFont::Serif) << "Times New Roman";
    QTest::newRow("typewriter") << Absent << int(QFont::TypeWriter) << "Courier Prime";
    QTest::newRow("decorative") << Absent << int(QFont::Decorative) << "Segoe Script";
    QTest::newRow("system") << Absent << int(QFont::System) << "Arial";
    QTest::newRow("any style") << Absent << int(QFont::AnyStyle) << "Arial";
    QTest::newRow("cursive") << Absent << int(QFont::Cursive) << "Segoe Script";
    QTest::newRow("monospace") << Absent << int(QFont::Monospace) << "Courier Prime";
    QTest::newRow("fantasy") << Absent << int(QFont::Fantasy) << "Segoe Script";
    // The style hints of QFont run from 0 to 8. A hint outside that range has no fallback family,
    // so the name comes back unchanged, though still flagged as not matched.
    QTest::newRow("hint 9") << Absent << 9 << Absent;
    QTest::newRow("hint 300") << Absent << 300 << Absent;
    QTest::newRow("negative hint") << Absent << -1 << Absent;
    // A hyphenated missing name resolves its first part.
    QTest::newRow("hyphenated") << "Qzxv-Bold" << int(QFont::Serif) << "Times New Roman";
    // "Courier" is asked for as "Courier Prime", which is not installed.
    QTest::newRow("courier, serif hint") << "Courier" << int(QFont::Serif) << "Times New Roman";
}

void TestFontResolution::missingFamilyTakesTheFallbackOfItsHint()
{
    QFETCH(QString, name);
    QFETCH(int, hint);
    QFETCH(QString, family);

    // The flag starts with the opposite of the expected value, so a call that left it unwritten
    // would fail the check. It is set again before the second call for the same reason.
    bool matched = true;
    QCOMPARE(LRVFontRegistry::instance().resolveFamily(name, hint, &matched), family);
    QVERIFY(!matched);
    // The remembered answer keeps its flag.
    matched = true;
    QCOMPARE(LRVFontRegistry::instance().resolveFamily(name, hint, &matched), family);
    QVERIFY(!matched);
}

void TestFontResolution::missingFamilyTest_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("hint");
    QTest::addColumn<bool>("missing");

    // This covers every style hint QFont defines, because the test for a missing family depends on
    // which default face the font configuration gives for the hint.
    for (int hint = 0; hint <= 8; ++hint)
        QTest::addRow("absent, hint %d", hint) << Absent << hint << true;
    // With a hint outside 0 to 8 a family is not reported as missing, even one that no machine
    // has. This goes with resolveFamily(), which hands the name back unchanged for such a hint.
    QTest::newRow("absent, hint 9") << Absent << 9 << false;
    QTest::newRow("installed") << "Liberation Sans" << int(QFont::Serif) << false;
    // Case does not matter here, unlike in the family index, where "arial" does not find "Arial".
    QTest::newRow("installed, other case") << "liberation sans" << int(QFont::SansSerif) << false;
    // For the sans-serif hint, asking for "DejaVu Sans" gives the same face as asking for an
    // unknown name. Comparing the answer with the default face is therefore not enough by itself:
    // a family that is the default must still count as present.
    QTest::newRow("the default itself") << "DejaVu Sans" << int(QFont::SansSerif) << false;
    // "Arial" is not installed under that name, but its answer is Liberation Sans and not the
    // default face, which is what marks it as present.
    QTest::newRow("aliased") << "Arial" << int(QFont::Serif) << false;
}

void TestFontResolution::missingFamilyTest()
{
    QFETCH(QString, family);
    QFETCH(int, hint);
    QFETCH(bool, missing);
    QCOMPARE(isRequestedFamilyMissing(family, hint), missing);
}

// An empty name is not treated as a missing family: it gets no fallback, although the sans-serif
// hint would offer "Arial". The flag is still written as false.
void TestFontResolution::emptyNameResolvesToNothing()
{
    bool matched = true;
    QCOMPARE(LRVFontRegistry::instance().resolveFamily(QString(), QFont::SansSerif, &matched),
             QString());
    QVERIFY(!matched);
}

// This is the matched counterpart of the repeated call for missing names. The flag is reset to
// false between the calls, so the second call has to write true itself.
void TestFontResolution::repeatedNameGivesTheSameAnswer()
{
    LRVFontRegistry &registry = LRVFontRegistry::instance();
    bool matched = false;
    QCOMPARE(registry.resolveFamily("Liberation Mono", QFont::TypeWriter, &matched),
             QStringLiteral("Liberation Mono"));
    QVERIFY(matched);
    matched = false;
    QCOMPARE(registry.resolveFamily("Liberation Mono", QFont::TypeWriter, &matched),
             QStringLiteral("Liberation Mono"));
    QVERIFY(matched);
}

// Once a read's budget of platform questions is spent, a name the installed
// families do not match gets its hint's fallback without asking, and that
// answer is not remembered. "Times New Roman" is no installed family here,
// only fontconfig's alias of Liberation Serif: asked, it is present.
void TestFontResolution::spentBudgetTakesUnmatchedNamesAsMissing()
{
    const QString name = QStringLiteral("Times New Roman");
    // If the family were installed, the index would match it without asking the platform, and the
    // first check below would get the name itself instead of "Arial".
    if (QFontDatabase::families().contains(name))
        QSKIP("Times New Roman is installed here");
    LRVFontRegistry &registry = LRVFontRegistry::instance();
    {
        // The budget holds for as long as the object lives, so the braces matter: they end it
        // before the last check. The System hint is used because no earlier slot resolves this
        // name with it. Answers are remembered per hint, and a remembered one would be returned
        // here in place of the fallback.
        const LRVFontPlatformBudget spent(0);
        QCOMPARE(registry.resolveFamily(name, QFont::System), QStringLiteral("Arial"));
        // Installed families are still matched.
        QCOMPARE(registry.resolveFamily(QStringLiteral("DejaVu Sans"), QFont::System),
                 QStringLiteral("DejaVu Sans"));
        {
            // An inner budget takes over from the spent outer one, and a single question is enough
            // for this name. The Decorative hint has not been used for it before, and its fallback
            // is "Segoe Script", so getting the name back shows that the question was really
            // asked.
            const LRVFontPlatformBudget inner(1);
            QCOMPARE(registry.resolveFamily(name, QFont::Decorative), name);
        }
    }
    // This repeats the name and hint that gave "Arial" under the spent budget. With that budget
    // gone the real answer appears, which it could not do if the fallback had been remembered.
    QCOMPARE(registry.resolveFamily(name, QFont::System), name);
}

void TestFontResolution::oneTimeAnswers()
{
    QVERIFY(!courierPrimeAvailable());
    QVERIFY(!helveticaAvailable());
    QCOMPARE(courierPrimeReplacement(), QStringLiteral("Courier New"));
    // Whether a scalable "Courier" exists varies between machines, so the expected value is worked
    // out from the font database instead of being fixed.
    const QString expected = QFontDatabase::isScalable("Courier") ? QStringLiteral("Courier")
                                                                  : QStringLiteral("Courier New");
    QCOMPARE(courierSubstitute(), expected);

    const LRVFontRegistry &registry = LRVFontRegistry::instance();
    // The two calls differ only in their last argument: with true the family name comes back as
    // the answer, with false an empty string does.
    QCOMPARE(registry.postScriptName("Liberation Sans", 700, false, 100, true),
             QStringLiteral("Liberation Sans"));
    QCOMPARE(registry.postScriptName("Liberation Sans", 700, false, 100, false), QString());
}

void TestFontResolution::styleWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("weightFound");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("stretch");
    QTest::addColumn<bool>("strikeOut");
    QTest::addColumn<bool>("underline");

    // The columns are declared as int, and QtTest checks each value of a row against the type of
    // its column, so the enumerators are stored as int first.
    const int normal = QFont::StyleNormal;
    const int italic = QFont::StyleItalic;
    const int oblique = QFont::StyleOblique;
    QTest::newRow("BoldOblique") << "BoldOblique" << 700 << true << oblique << 100 << false
                                 << false;
    // "SemiBold" also contains "Bold". The longer word has to be tried first, or the result would
    // be 700 instead of 600. "ExtraBold", "SemiLight" and "UltraLight" rely on the same order.
    QTest::newRow("SemiBold before Bold")
        << "SemiBold" << 600 << true << normal << 100 << false << false;
    QTest::newRow("weights ignore case")
        << "semibold" << 600 << true << normal << 100 << false << false;
    QTest::newRow("ExtraBold") << "ExtraBold" << 800 << true << normal << 100 << false << false;
    QTest::newRow("Hairline") << "Hairline" << 100 << true << normal << 100 << false << false;
    QTest::newRow("SemiLight") << "SemiLight" << 350 << true << normal << 100 << false << false;
    QTest::newRow("UltraLight") << "UltraLight" << 200 << true << normal << 100 << false << false;
    QTest::newRow("Light") << "LightItalic" << 300 << true << italic << 100 << false << false;
    QTest::newRow("Regular") << "Regular" << 400 << true << normal << 100 << false << false;
    QTest::newRow("Medium") << "Medium" << 500 << true << normal << 100 << false << false;
    QTest::newRow("ExtraBlack") << "ExtraBlack" << 900 << true << normal << 100 << false << false;
    QTest::newRow("Heavy") << "Heavy" << 900 << true << normal << 100 << false << false;
    // The weight is 400 here and for "Regular" alike. Only the found flag tells a text that names
    // no weight from one that names the normal weight.
    QTest::newRow("empty") << "" << 400 << false << normal << 100 << false << false;
    // Weight words match in any case, but slant words do not: a lower-case "italic" leaves the
    // style normal.
    QTest::newRow("slant is case-sensitive")
        << "italic" << 400 << false << normal << 100 << false << false;
    // "Italic" is looked for first, so it wins even though "Oblique" stands earlier in the text.
    QTest::newRow("Italic before Oblique")
        << "ObliqueItalic" << 400 << false << italic << 100 << false << false;
    // "SemiCondensed" contains "Condensed", which alone would give 75, so the longer word must be
    // tried first to give 87. The other compound widths need the same care.
    QTest::newRow("SemiCondensed before Condensed")
        << "SemiCondensed" << 400 << false << normal << 87 << false << false;
    QTest::newRow("UltraCondensed")
        << "UltraCondensed" << 400 << false << normal << 50 << false << false;
    QTest::newRow("ExtraCondensed")
        << "ExtraCondensed" << 400 << false << normal << 62 << false << false;
    QTest::newRow("Condensed") << "CondensedBold" << 700 << true << normal << 75 << false << false;
    QTest::newRow("SemiExpanded") << "SemiExpanded" << 400 << false << normal << 112 << false
                                  << false;
    QTest::newRow("UltraExpanded")
        << "UltraExpanded" << 400 << false << normal << 200 << false << false;
    QTest::newRow("Expanded") << "Expanded" << 400 << false << normal << 125 << false << false;
    QTest::newRow("stretch is case-sensitive")
        << "condensed" << 400 << false << normal << 100 << false << false;
    QTest::newRow("strike-out and underline ignore case")
        << "strikeoutUNDERLINE" << 400 << false << normal << 100 << true << true;
}

void TestFontResolution::styleWords()
{
    QFETCH(QString, text);
    QFETCH(int, weight);
    QFETCH(bool, weightFound);
    QFETCH(int, style);
    QFETCH(int, stretch);
    QFETCH(bool, strikeOut);
    QFETCH(bool, underline);

    // Starting from the opposite of the expected value makes the check fail if the function does
    // not write the flag.
    bool found = !weightFound;
    QCOMPARE(weightFromStyleName(text, &found), weight);
    QCOMPARE(found, weightFound);
    QCOMPARE(int(styleFromStyleName(text)), style);
    QCOMPARE(stretchFromStyleName(text), stretch);
    QCOMPARE(strikeOutFromStyleName(text), strikeOut);
    QCOMPARE(underlineFromStyleName(text), underline);
}

// Weights go up to the next full hundred, not to the nearest one: 401 becomes 500 and 801 becomes
// 900, while full hundreds stay as they are. Values below 100 give 100 and values above 900 give
// 900.
void TestFontResolution::snap_data()
{
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("snapped");

    const QList<QPair<int, int>> cases{{-5, 100},  {0, 100},   {100, 100}, {150, 200}, {350, 400},
                                       {400, 400}, {401, 500}, {650, 700}, {700, 700}, {750, 800},
                                       {800, 800}, {801, 900}, {900, 900}, {1000, 900}};
    for (const auto &c : cases)
        QTest::addRow("%d", c.first) << c.first << c.second;
}

void TestFontResolution::snap()
{
    QFETCH(int, weight);
    QFETCH(int, snapped);
    QCOMPARE(snapWeight(weight), snapped);
}

// For the usual weights the set is split at 500. A request up to 500 takes the nearest weight not
// above 500, or 400 if there is none; a heavier request takes the nearest weight above 500, or 700
// if there is none. A normal text thus never turns bold, nor a bold one light, for lack of a
// better face.
void TestFontResolution::closestWeight_data()
{
    QTest::addColumn<QList<int>>("available");
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("closest");

    using W = QList<int>;
    // Both weights are 300 away from 400, but 700 lies above 500 and is ruled out, so 100 is left.
    QTest::newRow("{100,700} normal") << W{100, 700} << 400 << 100;
    QTest::newRow("{100,700} semibold") << W{100, 700} << 600 << 700;
    // Neither 200 nor 300 is above 500, so the answer is 700 although the set does not contain it.
    // The result need not be a member of the set.
    QTest::newRow("{200,300} bold") << W{200, 300} << 700 << 700;
    QTest::newRow("{300} bold") << W{300} << 700 << 700;
    QTest::newRow("{300} medium") << W{300} << 500 << 300;
    QTest::newRow("{900} normal") << W{900} << 400 << 400;
    QTest::newRow("{600} bold") << W{600} << 700 << 600;
    QTest::newRow("present") << W{100, 700} << 700 << 700;
    QTest::newRow("{400,700} black") << W{400, 700} << 900 << 700;
    QTest::newRow("{400,850} black") << W{400, 850} << 900 << 850;
    QTest::newRow("{400,700} semibold") << W{400, 700} << 600 << 700;
    QTest::newRow("{200,300,700} normal") << W{200, 300, 700} << 400 << 300;
    QTest::newRow("{100,500,900} normal") << W{100, 500, 900} << 400 << 500;
    // Both candidates are 200 away from 300. The lighter one is taken, so the result does not
    // depend on the order in which the set is walked.
    QTest::newRow("{100,500} light: nearest of equals is lighter") << W{100, 500} << 300 << 100;
    QTest::newRow("{500,600} normal never above 500") << W{500, 600} << 300 << 500;
    QTest::newRow("{600,800} normal") << W{600, 800} << 400 << 400;
    QTest::newRow("{200,500} bold never 500 or less") << W{200, 500} << 600 << 700;
    // An empty set stands for 300, 400 and 700, the same weights an absent family gets. Of these,
    // 300 and 400 are allowed for a request of 500, and 400 is nearer.
    QTest::newRow("empty set is the default set") << W{} << 500 << 400;
    // Measured from the largest int, the distances to 100 and 700 still fit into an int, and 700
    // is the nearest allowed weight.
    QTest::newRow("far beyond") << W{100, 700} << std::numeric_limits<int>::max() << 700;
    QTest::newRow("far below") << W{100, 700} << std::numeric_limits<int>::min() << 400;
}

void TestFontResolution::closestWeight()
{
    QFETCH(QList<int>, available);
    // The rows hold lists, which are turned into the set the function expects only when the test
    // runs. The order of the weights in a row therefore has no meaning.
    QFETCH(int, weight);
    QFETCH(int, closest);
    QCOMPARE(closestWeightAmong(QSet<int>(available.cbegin(), available.cend()), weight), closest);
}

void TestFontResolution::availableWeightsOfRealFamilies_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QList<int>>("weights");

    QTest::newRow("Liberation Sans") << "Liberation Sans" << QList<int>{400, 700};
    QTest::newRow("DejaVu Sans Mono") << "DejaVu Sans Mono" << QList<int>{400, 700};
    // A family that is empty or unknown has no styles to read weights from, so it gets the default
    // weights 300, 400 and 700.
    QTest::newRow("empty") << QString() << QList<int>{300, 400, 700};
    QTest::newRow("absent") << Absent << QList<int>{300, 400, 700};
}

void TestFontResolution::availableWeightsOfRealFamilies()
{
    QFETCH(QString, family);
    QFETCH(QList<int>, weights);
    const QSet<int> expected(weights.cbegin(), weights.cend());
    // The second answer comes from the caches.
    QCOMPARE(availableWeights(family), expected);
    QCOMPARE(availableWeights(family), expected);
}

void TestFontResolution::closestAvailableWeightOfRealFamilies_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("closest");

    QTest::newRow("semibold Liberation Sans") << "Liberation Sans" << 600 << 700;
    // Liberation Sans has 400 and 700. Only 400 is not above 500, so a light request gives 400.
    QTest::newRow("light Liberation Sans") << "Liberation Sans" << 300 << 400;
    QTest::newRow("black Liberation Serif") << "Liberation Serif" << 900 << 700;
    // An empty family gives 400 directly. Going through the default weights would have given 700,
    // which is one of them.
    QTest::newRow("empty family") << QString() << 700 << 400;
    QTest::newRow("absent family medium") << Absent << 500 << 400;
    // An absent family does use the default weights, and 300 is among them, so the light request
    // is kept.
    QTest::newRow("absent family light") << Absent << 300 << 300;
}

void TestFontResolution::closestAvailableWeightOfRealFamilies()
{
    QFETCH(QString, family);
    QFETCH(int, weight);
    QFETCH(int, closest);
    QCOMPARE(closestAvailableWeight(family, weight), closest);
    // The question is put twice so that an answer given again, from a cache or not, has to agree
    // with the first.
    QCOMPARE(closestAvailableWeight(family, weight), closest);
}

// A name is cut at its hyphens: the first segment gives the family, the second the style words and
// the third the style name. The weight found is then fitted to the weights the family has.
void TestFontResolution::fontFromNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("hint");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("stretch");
    QTest::addColumn<QString>("styleName");
    QTest::addColumn<bool>("strikeOut");

    const int any = QFont::AnyStyle;
    const int normal = QFont::StyleNormal;
    // The stretch of an untouched font is read from QFont itself instead of being written as a
    // number, so a row can expect the stretch to be left as it was.
    const int unset = QFont().stretch();
    QTest::newRow("Helvetica-BoldOblique") << "Helvetica-BoldOblique" << any << "Arial" << 700
                                           << int(QFont::StyleOblique) << unset << "" << false;
    QTest::newRow("plain installed family")
        << "Liberation Serif" << any << "Liberation Serif" << 400 << normal << unset << "" << false;
    // "Black" means 900, and the nearest weight above 500 that Liberation Sans has is 700.
    QTest::newRow("Black on a family with 400 and 700")
        << "Liberation Sans-Black" << any << "Liberation Sans" << 700 << normal << unset << ""
        << false;
    QTest::newRow("semibold on the default weights")
        << "Qzxv-semibold" << any << "Arial" << 700 << normal << unset << "" << false;
    // The weight stays at 300, which is one of the default weights. Fitted to Liberation Sans,
    // which renders "Arial" here, it would have become 400.
    QTest::newRow("light on the default weights")
        << "Qzxv-Light" << any << "Arial" << 300 << normal << unset << "" << false;
    QTest::newRow("slant words are case-sensitive")
        << "Qzxv-italic" << any << "Arial" << 400 << normal << unset << "" << false;
    QTest::newRow("strikeout") << "Qzxv-strikeout" << any << "Arial" << 400 << normal << unset << ""
                               << true;
    QTest::newRow("SemiCondensed")
        << "Qzxv-SemiCondensed" << any << "Arial" << 400 << normal << 87 << "" << false;
    QTest::newRow("Unstretched leaves the stretch")
        << "Qzxv-Unstretched" << any << "Arial" << 400 << normal << unset << "" << false;
    // The third segment is passed on as the style name and not searched for style words. "Bold"
    // therefore leaves the weight at 400, and only "Condensed" takes effect, as stretch 75.
    QTest::newRow("style name part")
        << "Qzxv-Condensed-Bold" << any << "Arial" << 400 << normal << 75 << "Bold" << false;
    QTest::newRow("segments after the third are ignored")
        << "Qzxv-Italic-Book-Extra" << any << "Arial" << 400 << int(QFont::StyleItalic) << unset
        << "Book" << false;
    // Empty segments are skipped, so "Qzxv Absent" is the family and "Italic" its style. Passing a
    // name with a leading hyphen to resolveFamily() gives an empty family instead.
    QTest::newRow("leading hyphen takes the first segment")
        << "-Qzxv Absent-Italic" << int(QFont::Serif) << "Times New Roman" << 400
        << int(QFont::StyleItalic) << unset << "" << false;
    // The empty segment between the two hyphens is skipped as well. If it counted as the second
    // one, "Bold" would end up as the style name and the weight would stay at 400.
    QTest::newRow("doubled hyphens") << "Liberation Mono--Bold" << any << "Liberation Mono" << 700
                                     << normal << unset << "" << false;
}

void TestFontResolution::fontFromNames()
{
    QFETCH(QString, name);
    QFETCH(int, hint);
    QFETCH(QString, family);
    QFETCH(int, weight);
    QFETCH(int, style);
    QFETCH(int, stretch);
    QFETCH(QString, styleName);
    QFETCH(bool, strikeOut);

    const QFont font = fontFromName(name, hint);
    QCOMPARE(font.family(), family);
    QCOMPARE(font.weight(), weight);
    QCOMPARE(int(font.style()), style);
    QCOMPARE(font.stretch(), stretch);
    QCOMPARE(font.styleName(), styleName);
    QCOMPARE(font.strikeOut(), strikeOut);
    QVERIFY(!font.underline());
}

// With a base font given, the name changes only what it states. Size, underline and weight carry
// over unless the name brings something of its own.
void TestFontResolution::fontFromNameKeepsTheBase()
{
    QFont base(QStringLiteral("DejaVu Serif"), 17);
    base.setWeight(QFont::Bold);
    base.setUnderline(true);

    bool matched = false;
    // A computed 400 is not applied, so the base stays bold.
    QFont font = fontFromName("Liberation Sans-Regular", QFont::SansSerif, &base, &matched);
    QVERIFY(matched);
    QCOMPARE(font.family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(font.weight(), int(QFont::Bold));
    QCOMPARE(font.pointSize(), 17);
    QVERIFY(font.underline());

    matched = true;
    // This name has no style segment at all, so the bold weight of the base survives even though
    // the family is replaced by the serif fallback.
    font = fontFromName(Absent, QFont::Serif, &base, &matched);
    QVERIFY(!matched);
    QCOMPARE(font.family(), QStringLiteral("Times New Roman"));
    QCOMPARE(font.weight(), int(QFont::Bold));
}

void TestFontResolution::fontFromNameWithEmptyName()
{
    bool matched = true;
    QFont base(QStringLiteral("Liberation Serif"), 30);
    // An empty name returns a default font and ignores the base, including its family and its size
    // of 30. The caller's flag keeps its old value, unlike in resolveFamily(), which sets it to
    // false.
    const QFont font = fontFromName(QString(), QFont::Serif, &base, &matched);
    QVERIFY(matched); // not written
    QCOMPARE(font, QFont());
}

void TestFontResolution::fontFromDescriptionSetsTheSize()
{
    QFont font = fontFromDescription("Liberation Serif-Bold", 13.5);
    QCOMPARE(font.family(), QStringLiteral("Liberation Serif"));
    QCOMPARE(font.pointSizeF(), 13.5);
    QCOMPARE(font.weight(), int(QFont::Bold));

    // A size of 0 is not applied, so the font has the same size as one made from the name alone.
    font = fontFromDescription("Liberation Serif", 0);
    QCOMPARE(font.pointSizeF(), fontFromName("Liberation Serif", QFont::AnyStyle).pointSizeF());
}

void TestFontResolution::fontEntries_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<bool>("usePostScriptNames");
    QTest::addColumn<bool>("replaceCourierPrime");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("postScriptName");

    // The weight is set to bold so that the check on the entry's weight covers a font whose family
    // gets replaced.
    QFont courierPrime(QStringLiteral("Courier Prime"));
    courierPrime.setWeight(QFont::Bold);
    // The family is replaced first and the PostScript name is then found for the replacement, so
    // "Courier Prime" appears in neither field.
    QTest::newRow("Courier Prime, both options") << courierPrime << true << true << "Courier New"
                                                 << "Courier New";
    QTest::newRow("Courier Prime kept")
        << courierPrime << false << false << "Courier Prime" << QString();
    QTest::newRow("courier prime in any case")
        << QFont(QStringLiteral("courier prime")) << false << true << "Courier New" << QString();
    // The entry keeps the family the font asked for. Only the PostScript name goes to the Arial
    // face, because Helvetica is not available here.
    QTest::newRow("Helvetica") << QFont(QStringLiteral("Helvetica")) << true << false << "Helvetica"
                               << "ArialMT";
    // The PostScript name follows the same machine-dependent choice as courierSubstitute():
    // "Courier" where a scalable one exists, otherwise the name of the Courier New face.
    const QString courierName = QFontDatabase::isScalable(QStringLiteral("Courier"))
                                    ? QStringLiteral("Courier")
                                    : QStringLiteral("CourierNewPSMT");
    // The option to replace Courier Prime does not touch plain "Courier", which stays as the
    // family.
    QTest::newRow("Courier") << QFont(QStringLiteral("Courier")) << true << true << "Courier"
                             << courierName;
    QTest::newRow("installed family")
        << QFont(QStringLiteral("Liberation Sans")) << true << true << "Liberation Sans"
        << "Liberation Sans";
    QTest::newRow("without PostScript names")
        << QFont(QStringLiteral("Helvetica")) << false << true << "Helvetica" << QString();
}

void TestFontResolution::fontEntries()
{
    QFETCH(QFont, font);
    QFETCH(bool, usePostScriptNames);
    QFETCH(bool, replaceCourierPrime);
    QFETCH(QString, family);
    QFETCH(QString, postScriptName);

    const LRVRtfFontEntry entry(font, usePostScriptNames, replaceCourierPrime);
    QCOMPARE(entry.family, family);
    QCOMPARE(entry.postScriptName, postScriptName);
    // The entry takes the weight from the font as it is, whatever happened to the family.
    QCOMPARE(entry.weight, font.weight());
    QCOMPARE(entry.charset, 0);
}

void TestFontResolution::charsetFromWritingSystems_data()
{
    QTest::addColumn<QList<QFontDatabase::WritingSystem>>("systems");
    QTest::addColumn<int>("charset");

    using S = QList<QFontDatabase::WritingSystem>;
    // Latin decides for 0 even when another system stands before it in the list. Most text fonts
    // cover several scripts, and without this rule many would be labelled Cyrillic.
    QTest::newRow("latin and more") << S{QFontDatabase::Cyrillic, QFontDatabase::Latin} << 0;
    QTest::newRow("cyrillic") << S{QFontDatabase::Cyrillic} << 204;
    // Greek comes first in the list but has no say in the result, which is the Cyrillic number.
    QTest::newRow("greek and cyrillic") << S{QFontDatabase::Greek, QFontDatabase::Cyrillic} << 204;
    QTest::newRow("symbol") << S{QFontDatabase::Symbol} << 2;
    QTest::newRow("japanese") << S{QFontDatabase::Japanese} << 128;
    QTest::newRow("korean") << S{QFontDatabase::Korean} << 129;
    QTest::newRow("simplified chinese") << S{QFontDatabase::SimplifiedChinese} << 134;
    QTest::newRow("traditional chinese") << S{QFontDatabase::TraditionalChinese} << 136;
    QTest::newRow("thai") << S{QFontDatabase::Thai} << 222;
    // A system without a charset number of its own gives 0, the same as Latin and the same as an
    // empty list.
    QTest::newRow("other") << S{QFontDatabase::Ogham} << 0;
    QTest::newRow("none") << S{} << 0;
}

void TestFontResolution::charsetFromWritingSystems()
{
    QFETCH(QList<QFontDatabase::WritingSystem>, systems);
    QFETCH(int, charset);
    QCOMPARE(windowsCharsetForWritingSystems(systems), charset);
}

void TestFontResolution::charsetOfInstalledFamilies()
{
    // Liberation Sans covers Greek and Cyrillic besides Latin, so this result relies on Latin
    // taking precedence.
    QCOMPARE(windowsCharsetOfFamily("Liberation Sans"), 0);
    QCOMPARE(windowsCharsetOfFamily("DejaVu Sans Mono"), 0);
    QCOMPARE(windowsCharsetOfFamily("Arial"), 0); // through its substitute
    QCOMPARE(windowsCharsetOfFamily(QString()), 0);

    QFont font(QStringLiteral("Liberation Mono"));
    font.setFixedPitch(true);
    // The entry has a single italic flag, and an oblique font has to set it too, or the slant
    // would be lost in the entry.
    font.setStyle(QFont::StyleOblique);
    font.setStyleHint(QFont::TypeWriter);
    const LRVRtfFontEntry entry(font, false, false);
    QVERIFY(entry.fixedPitch);
    QVERIFY(entry.italic);
    QCOMPARE(entry.styleHint, int(QFont::TypeWriter));
    QCOMPARE(entry.charset, 0);
}

// The macro creates the application object before any slot runs, which the font database needs.
// The moc file is included after it because the class with Q_OBJECT is declared in this source
// file and not in a header.
QTEST_MAIN(TestFontResolution)
#include "tst_fontresolution.moc"
