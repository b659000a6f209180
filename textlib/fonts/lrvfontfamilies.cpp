/*
 * Picks an installed font family for a requested name by comparing raw names and letter-only keys,
 * from exact equality down to the longest prefix. The index derives its key map from the family
 * list on construction, and matching only reads it. The shared index of installed families is
 * filled on the first request made while a QGuiApplication exists; until then requests go to a
 * separate empty index.
 */
#include "lrvfontfamilies.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>

QString letterKey(const QString &name)
{
    QString key;
    key.reserve(name.size());
    for (const QChar c : name) {
        if (c.isLetter())
            key.append(c);
    }
    return key;
}

bool lrvFontDatabaseAvailable()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

LRVFamilyIndex::LRVFamilyIndex(const QStringList &families)
    : m_families(families), m_set(families.cbegin(), families.cend())
{
    buildKeyMap();
}

void LRVFamilyIndex::buildKeyMap()
{
    // Walking the list rather than the set keeps the list order, which decides the owner of a
    // shared key.
    for (const QString &family : m_families) {
        const QString key = letterKey(family);
        if (!m_byKey.contains(key))
            m_byKey.insert(key, family);
    }
}

QString LRVFamilyIndex::match(const QString &name) const
{
    // Must come before the keys: "Wingdings" and "Wingdings 2" share one key, so the later of the
    // two is reachable only by its exact name.
    if (m_set.contains(name))
        return name;

    const QString key = letterKey(name);
    const auto exact = m_byKey.constFind(key);
    if (exact != m_byKey.cend())
        return exact.value();

    // The longest installed key that the requested key begins with. The empty
    // key of a family without letters would be a prefix of every name, so it
    // takes no part here.
    const QString *best = nullptr;
    qsizetype bestLength = 0;
    for (auto it = m_byKey.cbegin(); it != m_byKey.cend(); ++it) {
        // With Arial and Arial Narrow installed, "ArialNarrow-Bold" has the key ArialNarrowBold;
        // both keys are prefixes, and 11 letters beat 5.
        if (it.key().size() > bestLength && key.startsWith(it.key())) {
            best = &it.value();
            bestLength = it.key().size();
        }
    }
    if (best)
        return *best;

    // The longest installed key that begins with the requested key.
    bestLength = -1;
    for (auto it = m_byKey.cbegin(); it != m_byKey.cend(); ++it) {
        if (it.key().size() > bestLength && it.key().startsWith(key)) {
            best = &it.value();
            bestLength = it.key().size();
        }
    }
    if (best)
        return *best;

    bestLength = -1;
    // Raw names can still match where keys cannot: a family "2000" has an empty key, yet it is a
    // prefix of "2000 Sans".
    for (const QString &family : m_families) {
        if (!family.isEmpty() && family.size() > bestLength && name.startsWith(family)) {
            best = &family;
            bestLength = family.size();
        }
    }
    if (best)
        return *best;
    for (const QString &family : m_families) {
        if (!family.isEmpty() && family.size() > bestLength && family.startsWith(name)) {
            best = &family;
            bestLength = family.size();
        }
    }
    return best ? *best : QString();
}

const LRVFamilyIndex &installedFamilies()
{
    // Checked before the static below is initialised; otherwise an early call would fix an empty
    // list for the rest of the process.
    if (!lrvFontDatabaseAvailable()) {
        static const LRVFamilyIndex none{QStringList()};
        return none;
    }
    static const LRVFamilyIndex installed(QFontDatabase::families(QFontDatabase::Any));
    return installed;
}

QString installedFamilyMatch(const QString &name)
{
    return installedFamilies().match(name);
}
