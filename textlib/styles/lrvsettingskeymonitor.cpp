/*
 * Gathers changes to a chosen set of settings keys and reports them together. Signals from the
 * settings object fill m_changedKeys, and the first change starts a zero timer. Once control
 * returns to the event loop, a single keysChanged carries the batch.
 */
#include "lrvsettingskeymonitor.h"

#include "lrvsettings.h"

#include <QTimerEvent>

#include <utility>

LRVSettingsKeyMonitor::LRVSettingsKeyMonitor(LRVSettings *settings, const QSet<QString> &keys,
                                             bool compareValues, QObject *parent)
    : QObject(parent), m_compareValues(compareValues), m_keys(keys), m_settings(settings)
{
    if (m_settings) {
        connect(m_settings, &LRVSettings::settingsReset, this,
                &LRVSettingsKeyMonitor::onSettingsReset);
        connect(m_settings, &LRVSettings::aboutToSetValue, this,
                &LRVSettingsKeyMonitor::onAboutToSetValue);
        connect(m_settings, &QObject::destroyed, this, &LRVSettingsKeyMonitor::onSettingsDestroyed);
    }
}

LRVSettingsKeyMonitor::~LRVSettingsKeyMonitor() = default;

void LRVSettingsKeyMonitor::onSettingsReset()
{
    if (signalsBlocked())
        return;
    // A reset may touch any setting, so every watched key counts as changed, without comparing
    // values.
    m_changedKeys = m_keys;
    scheduleReport();
}

void LRVSettingsKeyMonitor::onAboutToSetValue(const QString &key, const QVariant &newValue)
{
    if (!m_keys.contains(key))
        return;
    // With m_compareValues set, a new value equal to the stored one is not reported.
    if (m_compareValues && m_settings && m_settings->value(key) == newValue)
        return;
    if (signalsBlocked())
        return;
    m_changedKeys.insert(key);
    scheduleReport();
}

void LRVSettingsKeyMonitor::onSettingsDestroyed(QObject *obj)
{
    Q_UNUSED(obj);
    m_settings = nullptr;
}

void LRVSettingsKeyMonitor::scheduleReport()
{
    // A running timer is shared: setting A, B and A again in one go yields one report of two keys.
    if (m_timerId == -1)
        m_timerId = startTimer(0, Qt::CoarseTimer);
}

void LRVSettingsKeyMonitor::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId) {
        QObject::timerEvent(event);
        return;
    }
    // One report per batch: the timer is single-use, so it never spins on an empty set.
    killTimer(m_timerId);
    m_timerId = -1;
    // Emptied before the signal goes out, so a slot that changes a watched key starts a fresh
    // batch.
    const QSet<QString> keys = std::exchange(m_changedKeys, {});
    if (!keys.isEmpty())
        emit keysChanged(keys);
}
