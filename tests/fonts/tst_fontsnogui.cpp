// Font resolution before a QGuiApplication exists: the platform font database
// cannot be asked then, so the functions answer without it, do not abort, and
// remember nothing that would spoil later answers.

#include "lrvfonts.h"

#include <QGuiApplication>
#include <QtTest>

class TestFontsWithoutGui : public QObject
{
    Q_OBJECT

private slots:
    void answersWithoutThePlatform();
};

void TestFontsWithoutGui::answersWithoutThePlatform()
{
    QVERIFY(!lrvFontDatabaseAvailable());
    LRVFontRegistry &registry = LRVFontRegistry::instance();

    bool matched = true;
    QCOMPARE(registry.resolveFamily("Helvetica-Bold", QFont::SansSerif, &matched),
             QStringLiteral("Arial"));
    QVERIFY(!matched);
    QCOMPARE(registry.resolveFamily("Liberation Sans", QFont::SansSerif, &matched),
             QStringLiteral("Liberation Sans"));
    QVERIFY(!matched);
    QVERIFY(installedFamilies().families().isEmpty());
    QVERIFY(!isRequestedFamilyMissing("Qzxv Absent Family", QFont::Serif));
    QCOMPARE(availableWeights("Liberation Sans"), (QSet<int>{300, 400, 700}));
    QCOMPARE(closestAvailableWeight("Liberation Sans", 300), 300);
    QCOMPARE(courierSubstitute(), QStringLiteral("Courier New"));
    QCOMPARE(fontFromName("Liberation Sans-Bold", QFont::AnyStyle).weight(), int(QFont::Bold));
    const LRVRtfFontEntry entry(QFont(QStringLiteral("Liberation Sans")), true, true);
    QCOMPARE(entry.charset, 0);

    // Once the application exists, the real fonts are seen.
    int argc = 1;
    char name[] = "tst_fontsnogui";
    char *argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    QVERIFY(lrvFontDatabaseAvailable());
    QCOMPARE(registry.resolveFamily("Liberation Sans", QFont::SansSerif, &matched),
             QStringLiteral("Liberation Sans"));
    QVERIFY(matched);
    QCOMPARE(availableWeights("Liberation Sans"), (QSet<int>{400, 700}));
    QCOMPARE(closestAvailableWeight("Liberation Sans", 300), 400);
}

QTEST_APPLESS_MAIN(TestFontsWithoutGui)
#include "tst_fontsnogui.moc"
