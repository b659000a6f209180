#ifndef LRVSETTINGS_H
#define LRVSETTINGS_H

#include <QSettings>
#include <QStringList>
#include <QVariant>

// The application's settings store. Each setting is named by a key of one of the
// enumerations below, numbered from 0 in the order of the full vocabulary. Only the keys
// whose names and numbers are fixed are declared here; the numbers in between belong to
// keys that are added with the code that uses them.
class LRVSettings : public QSettings
{
    Q_OBJECT

public:
    enum FlagSetting {
        LastLorvaneNormalExit = 0,
        PrintImagesScaleToFitPage = 253,
    };
    Q_ENUM(FlagSetting)

    enum IntSetting {
        DisplayFontHinting = 0,
        PrintOutlinesFontSize = 95,
    };
    Q_ENUM(IntSetting)

    enum IntListSetting {
        FirstEditorColumnWidths = 0,
        NameGeneratorIncludedIds = 5,
    };
    Q_ENUM(IntListSetting)

    enum RealSetting {
        DefaultVolume = 0,
        TextToSpeechPitch = 12,
    };
    Q_ENUM(RealSetting)

    enum StringSetting {
        DefaultTemplatePath = 0,
        TwitterUserAccessTokenSecret = 97,
    };
    Q_ENUM(StringSetting)

    enum StringListSetting {
        ProjectWords = 0,
        IgnoreUpdateVersions = 15,
    };
    Q_ENUM(StringListSetting)

    // Colours 0 to 75, then markers of the colour ranges.
    enum ColorSetting {
        UnknownColor = 0,
        FirstColor = 1,
        LastColor = 75,
        FirstFullScreenColor = 58,
        LastFullScreenColor = 75,
        FirstNonFullScreenColor = 1,
        LastNonFullScreenColor = 57,
        LastUserHighlightTextColor = 10000,
    };
    Q_ENUM(ColorSetting)

    enum ColorSettingGroup {
        EditorColors = 0,
        IndexCardColors = 1,
        ViewColors = 2,
        RevisionColors = 3,
    };
    Q_ENUM(ColorSettingGroup)

    enum DateTimeSetting {
        LastCheckForUpdates = 0,
        LorvaneStartDateTime = 1,
    };
    Q_ENUM(DateTimeSetting)

    enum FontSetting {
        UnknownFont = 0,
        ProjectInlineFootnotesFont = 21,
    };
    Q_ENUM(FontSetting)

    explicit LRVSettings(QObject *parent = nullptr);
    LRVSettings(const QString &fileName, QSettings::Format format, QObject *parent = nullptr);
    ~LRVSettings() override;

signals:
    void groupsChanged(const QStringList &groups);
    void settingsReset();
    void aboutToSetValue(const QString &key, const QVariant &newValue);
};

#endif // LRVSETTINGS_H
