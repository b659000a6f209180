#ifndef LRVSETTINGSKEYMONITOR_H
#define LRVSETTINGSKEYMONITOR_H

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

class LRVSettings;

// Watches a set of settings keys and reports the ones that changed. Changes are collected
// as they are announced and reported together, once, from the event loop.
class LRVSettingsKeyMonitor : public QObject
{
    Q_OBJECT

public:
    // Monitors keys of settings (which may be null). With compareValues set, a value that
    // is written unchanged does not count as a change.
    LRVSettingsKeyMonitor(LRVSettings *settings, const QSet<QString> &keys,
                          bool compareValues = false, QObject *parent = nullptr);
    ~LRVSettingsKeyMonitor() override;

signals:
    void keysChanged(const QSet<QString> &keys);

protected:
    void timerEvent(QTimerEvent *event) override;

private slots:
    void onSettingsReset();
    void onAboutToSetValue(const QString &key, const QVariant &newValue);
    void onSettingsDestroyed(QObject *obj);

private:
    void scheduleReport();

    bool m_compareValues = false;
    QSet<QString> m_keys;
    LRVSettings *m_settings = nullptr;
    int m_timerId = -1;
    QSet<QString> m_changedKeys;
};

#endif // LRVSETTINGSKEYMONITOR_H
