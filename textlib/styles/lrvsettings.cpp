/*
 * Passes construction straight to QSettings, with its default location or a given file and format.
 */
#include "lrvsettings.h"

LRVSettings::LRVSettings(QObject *parent) : QSettings(parent) {}

LRVSettings::LRVSettings(const QString &fileName, QSettings::Format format, QObject *parent)
    : QSettings(fileName, format, parent)
{
}

LRVSettings::~LRVSettings() = default;
