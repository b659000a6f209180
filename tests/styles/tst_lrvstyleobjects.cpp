// The observable classes next to the style records: their signals and enumerations as the
// meta-object system sees them, and how the settings-key monitor collects changes.

#include "lrvdocnavigator.h"
#include "lrvsettings.h"
#include "lrvsettingskeymonitor.h"
#include "lrvshortcut.h"
#include "lrvtextstylescheme.h"

#include <QMetaEnum>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Announcement = QPair<QString, QVariant>;

// The signal and enumeration tests read static meta-objects and create none of the observed
// objects. The monitor tests build a settings store and a monitor, announce changes by hand and
// let the event loop run. Qt Test pairs a function with the _data function of the same name and
// runs it once for each row; m_dir is the one member the rows share.
class TestStyleObjects : public QObject
{
    Q_OBJECT

private slots:
    void signalsInOrder_data();
    void signalsInOrder();
    void enumerations_data();
    void enumerations();
    void monitorSlotsArePrivate();
    void keyMonitor_data();
    void keyMonitor();
    void keyMonitorOutlivesSettings();

private:
    // Holds the .ini files of the monitor tests and removes them when the test object is
    // destroyed. Creating the directory can fail, so both tests check isValid() before they use a
    // path in it.
    QTemporaryDir m_dir;
};

// Signatures are in the normalized form of the meta-object system: const references lose const and
// &, while references to non-const stay, as in "blockStarted(QTextBlock&)". Each entry of
// parameterNames joins the names of one signal with commas. An empty entry, or a list that ends
// early, leaves the names unchecked.
void TestStyleObjects::signalsInOrder_data()
{
    QTest::addColumn<const QMetaObject *>("metaObject");
    QTest::addColumn<QStringList>("signatures");
    QTest::addColumn<QStringList>("parameterNames");

    QTest::newRow("LRVTextStyleScheme") << &LRVTextStyleScheme::staticMetaObject
                                        << QStringList{"inserted(QUuid)",
                                                       "aboutToBeRemoved(QUuid)",
                                                       "removed(QUuid)",
                                                       "changed(QUuid)",
                                                       "redefined(LRVTextStyle,LRVTextStyle)",
                                                       "modifiedChanged(bool)",
                                                       "stylesChanged()",
                                                       "shortcutChanged(QUuid,int)"}
                                        << QStringList{"uuid",
                                                       "uuid",
                                                       "uuid",
                                                       "uuid",
                                                       "newPreset,oldPreset",
                                                       "",
                                                       "",
                                                       "uuid,shortcutNumber"};
    QTest::newRow("LRVDocNavigator")
        << &LRVDocNavigator::staticMetaObject
        << QStringList{"blockStarted(QTextBlock&)",       "blockFinished(QTextBlock&)",
                       "fragmentStarted(QTextFragment&)", "fragmentFinished(QTextFragment&)",
                       "frameStarted(QTextFrame&)",       "frameFinished(QTextFrame&)",
                       "tableStarted(QTextTable&)",       "tableFinished(QTextTable&)"}
        << QStringList();
    QTest::newRow("LRVSettings") << &LRVSettings::staticMetaObject
                                 << QStringList{"groupsChanged(QStringList)", "settingsReset()",
                                                "aboutToSetValue(QString,QVariant)"}
                                 << QStringList{"", "", "key,newValue"};
    QTest::newRow("LRVSettingsKeyMonitor")
        << &LRVSettingsKeyMonitor::staticMetaObject << QStringList{"keysChanged(QSet<QString>)"}
        << QStringList{"keys"};
    // Two empty lists: the class must declare no signal of its own.
    QTest::newRow("LRVShortcut") << &LRVShortcut::staticMetaObject << QStringList()
                                 << QStringList();
}

void TestStyleObjects::signalsInOrder()
{
    QFETCH(const QMetaObject *, metaObject);
    QFETCH(QStringList, signatures);
    QFETCH(QStringList, parameterNames);

    QVERIFY(metaObject->inherits(&QObject::staticMetaObject));
    QStringList found;
    QStringList foundNames;
    // methodOffset() skips what is inherited, such as QObject's destroyed(). The range still holds
    // slots and invokable methods, so the loop filters by method type.
    for (int i = metaObject->methodOffset(); i < metaObject->methodCount(); ++i) {
        const QMetaMethod method = metaObject->method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        found << QString::fromLatin1(method.methodSignature());
        foundNames << QString::fromLatin1(method.parameterNames().join(','));
    }
    // Comparing whole lists makes a missing, extra or reordered signal fail. A failed QCOMPARE
    // returns here, so below this line foundNames has one entry for each expected signature and
    // can be indexed by the same i.
    QCOMPARE(found, signatures);
    for (int i = 0; i < parameterNames.size(); ++i) {
        if (!parameterNames.at(i).isEmpty())
            QCOMPARE(foundNames.at(i), parameterNames.at(i));
    }
}

void TestStyleObjects::enumerations_data()
{
    QTest::addColumn<const QMetaObject *>("metaObject");
    QTest::addColumn<QString>("enumeration");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("value");

    const QMetaObject *settings = &LRVSettings::staticMetaObject;
    // The high values guard the numbering below them: an enumerator without an explicit value
    // inserted before PrintImagesScaleToFitPage would push it from 253 to 254. The ColorSetting
    // bounds fit together: 1 to 57 and 58 to 75 cover FirstColor to LastColor without a gap.
    const struct
    {
        const char *enumeration;
        const char *key;
        int value;
    } settingKeys[] = {
        {"FlagSetting", "LastLorvaneNormalExit", 0},
        {"FlagSetting", "PrintImagesScaleToFitPage", 253},
        {"IntSetting", "DisplayFontHinting", 0},
        {"IntSetting", "PrintOutlinesFontSize", 95},
        {"IntListSetting", "FirstEditorColumnWidths", 0},
        {"IntListSetting", "NameGeneratorIncludedIds", 5},
        {"RealSetting", "DefaultVolume", 0},
        {"RealSetting", "TextToSpeechPitch", 12},
        {"StringSetting", "DefaultTemplatePath", 0},
        {"StringSetting", "TwitterUserAccessTokenSecret", 97},
        {"StringListSetting", "ProjectWords", 0},
        {"StringListSetting", "IgnoreUpdateVersions", 15},
        {"ColorSetting", "UnknownColor", 0},
        {"ColorSetting", "FirstColor", 1},
        {"ColorSetting", "LastColor", 75},
        {"ColorSetting", "FirstFullScreenColor", 58},
        {"ColorSetting", "LastFullScreenColor", 75},
        {"ColorSetting", "FirstNonFullScreenColor", 1},
        {"ColorSetting", "LastNonFullScreenColor", 57},
        {"ColorSetting", "LastUserHighlightTextColor", 10000},
        {"ColorSettingGroup", "EditorColors", 0},
        {"ColorSettingGroup", "IndexCardColors", 1},
        {"ColorSettingGroup", "ViewColors", 2},
        {"ColorSettingGroup", "RevisionColors", 3},
        {"DateTimeSetting", "LastCheckForUpdates", 0},
        {"DateTimeSetting", "LorvaneStartDateTime", 1},
        {"FontSetting", "UnknownFont", 0},
        {"FontSetting", "ProjectInlineFootnotesFont", 21},
    };
    for (const auto &k : settingKeys) {
        QTest::addRow("%s::%s", k.enumeration, k.key)
            << settings << QString::fromLatin1(k.enumeration) << QString::fromLatin1(k.key)
            << k.value;
    }
    const QMetaObject *shortcut = &LRVShortcut::staticMetaObject;
    QTest::newRow("Id::NoId") << shortcut << "Id"
                              << "NoId" << 0;
    QTest::newRow("Id::CloseAll") << shortcut << "Id"
                                  << "CloseAll" << 1;
    QTest::newRow("Id::ZoomOut") << shortcut << "Id"
                                 << "ZoomOut" << 261;
    // Shares the value 1 with CloseAll, as LastShortcutId shares 261 with ZoomOut. With such
    // aliases a value has no single key, so the test goes from key to value.
    QTest::newRow("Id::FirstShortcutId") << shortcut << "Id"
                                         << "FirstShortcutId" << 1;
    QTest::newRow("Id::LastShortcutId") << shortcut << "Id"
                                        << "LastShortcutId" << 261;
}

void TestStyleObjects::enumerations()
{
    QFETCH(const QMetaObject *, metaObject);
    QFETCH(QString, enumeration);
    QFETCH(QString, key);
    QFETCH(int, value);

    const int index = metaObject->indexOfEnumerator(qPrintable(enumeration));
    // A missing enumeration gives -1 and an inherited one an index below the offset, so this
    // single check rejects both.
    QVERIFY(index >= metaObject->enumeratorOffset());
    const QMetaEnum metaEnum = metaObject->enumerator(index);
    bool ok = false;
    // keyToValue() also returns -1 for an unknown key; ok is what tells that apart from an
    // enumerator whose value is -1.
    QCOMPARE(metaEnum.keyToValue(qPrintable(key), &ok), value);
    QVERIFY(ok);
}

// Private access does not hide a slot from the meta-object system: keyMonitorOutlivesSettings()
// calls one of these by name.
void TestStyleObjects::monitorSlotsArePrivate()
{
    const QMetaObject &mo = LRVSettingsKeyMonitor::staticMetaObject;
    // indexOfSlot() matches the text exactly, so the signatures must be normalized, without const,
    // & or spaces.
    for (const char *slot : {"onSettingsReset()", "onAboutToSetValue(QString,QVariant)",
                             "onSettingsDestroyed(QObject*)"}) {
        const int index = mo.indexOfSlot(slot);
        QVERIFY2(index >= 0, slot);
        QCOMPARE(mo.method(index).access(), QMetaMethod::Private);
    }
}

void TestStyleObjects::keyMonitor_data()
{
    QTest::addColumn<bool>("compareValues");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QList<Announcement>>("announcements");
    QTest::addColumn<QStringList>("expected"); // empty: no report at all

    // The monitor watches "a" and "b"; the store holds a = 1.
    QTest::newRow("key not monitored")
        << false << false << false << QList<Announcement>{{"c", 2}} << QStringList();
    QTest::newRow("monitored key")
        << false << false << false << QList<Announcement>{{"a", 2}} << QStringList{"a"};
    // Four announcements, three of them for watched keys, give one report. "a" appears twice but
    // once in the set, and "c" is dropped.
    QTest::newRow("changes coalesce into one report")
        << false << false << false << QList<Announcement>{{"a", 2}, {"c", 5}, {"b", 3}, {"a", 4}}
        << QStringList{"a", "b"};
    QTest::newRow("same value, compared")
        << true << false << false << QList<Announcement>{{"a", 1}} << QStringList();
    QTest::newRow("other value, compared")
        << true << false << false << QList<Announcement>{{"a", 2}} << QStringList{"a"};
    QTest::newRow("same value, not compared")
        << false << false << false << QList<Announcement>{{"a", 1}} << QStringList{"a"};
    // "b" has no stored value, so there is nothing equal to 1 and the announcement counts as a
    // change.
    QTest::newRow("unstored key, compared")
        << true << false << false << QList<Announcement>{{"b", 1}} << QStringList{"b"};
    // keyMonitor() lifts the block before the event loop runs, so the silence expected here means
    // that a change announced during the block is lost, not delivered later.
    QTest::newRow("signals blocked")
        << false << true << false << QList<Announcement>{{"a", 2}} << QStringList();
    // Comparison is on and the store still holds a = 1, yet both keys are expected: a reset does
    // not go through the value check.
    QTest::newRow("reset reports every monitored key")
        << true << false << true << QList<Announcement>() << QStringList{"a", "b"};
    QTest::newRow("reset while blocked")
        << false << true << true << QList<Announcement>() << QStringList();
}

void TestStyleObjects::keyMonitor()
{
    QFETCH(bool, compareValues);
    QFETCH(bool, blocked);
    QFETCH(bool, reset);
    QFETCH(QList<Announcement>, announcements);
    QFETCH(QStringList, expected);

    QVERIFY(m_dir.isValid());
    // The row name becomes the file name, which gives each row an empty store. New row names must
    // therefore be unique and valid in a path.
    LRVSettings settings(m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".ini"),
                         QSettings::IniFormat);
    // Stored before the monitor exists, so that this write cannot show up as a change.
    settings.setValue("a", 1);
    LRVSettingsKeyMonitor monitor(&settings, {"a", "b"}, compareValues);
    QSignalSpy spy(&monitor, &LRVSettingsKeyMonitor::keysChanged);
    monitor.blockSignals(blocked);

    if (reset)
        emit settings.settingsReset();
    // Emitting the signal by hand writes nothing, so "a" stays 1 in the store and each
    // announcement meets the same stored value.
    for (const Announcement &a : announcements)
        emit settings.aboutToSetValue(a.first, a.second);
    QCOMPARE(spy.count(), 0); // reported from the event loop, not at once

    // Must come before the event loop first runs; otherwise the blocked rows would pass merely
    // because the spy could not see a late report.
    monitor.blockSignals(false);
    if (expected.isEmpty()) {
        QTest::qWait(20);
        QCOMPARE(spy.count(), 0);
        return;
    }
    // Runs the event loop until the report arrives or the macro's timeout expires.
    QTRY_COMPARE(spy.count(), 1);
    const QSet<QString> keys = spy.at(0).at(0).value<QSet<QString>>();
    QCOMPARE(keys, QSet<QString>(expected.cbegin(), expected.cend()));
    // The batch is done: nothing more comes without a new change.
    QTest::qWait(20);
    QCOMPARE(spy.count(), 1);
}

// The monitor gets a plain pointer to a store it does not own, and must go on working after that
// store is destroyed.
void TestStyleObjects::keyMonitorOutlivesSettings()
{
    QVERIFY(m_dir.isValid());
    auto settings = std::make_unique<LRVSettings>(m_dir.filePath("gone.ini"), QSettings::IniFormat);
    settings->setValue("a", 1);
    // Comparison is on: with a living store that holds a = 1, announcing 1 would give no report,
    // as the row "same value, compared" shows. The report below therefore proves that the old
    // store is no longer asked.
    LRVSettingsKeyMonitor monitor(settings.get(), {"a"}, true);
    QSignalSpy spy(&monitor, &LRVSettingsKeyMonitor::keysChanged);
    settings.reset();

    // Without a store to compare with, an announced value always counts as a change.
    QVERIFY(QMetaObject::invokeMethod(&monitor, "onAboutToSetValue", Q_ARG(QString, "a"),
                                      Q_ARG(QVariant, 1)));
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<QSet<QString>>(), QSet<QString>{"a"});
}

// Supplies the application object that the waits on the event loop need. The .moc include after it
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestStyleObjects)
#include "tst_lrvstyleobjects.moc"
