#pragma once

// The installed font families and the matching of a requested name to one of
// them, exactly or through its letter key.

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// The name without every character that is not a letter ("Arial Narrow" gives
// "ArialNarrow", "Wingdings 2" gives "Wingdings").
QString letterKey(const QString &name);

// True when the platform font database can be asked, that is when a
// QGuiApplication exists. Without one the font functions answer without the
// platform and remember nothing, so that later calls see the real fonts.
bool lrvFontDatabaseAvailable();

// Matching of requested names against a fixed list of families.
//
// match() tries, in order, and the first rule that yields a family wins:
//   1. the name itself, when it is one of the families (case-sensitive);
//   2. letter keys, k being letterKey(name):
//      a. the family whose key is k;
//      b. the family with the longest non-empty key that is a prefix of k
//         ("ArialMT" gives "Arial");
//      c. the family with the longest key that starts with k (a name without
//         letters has the empty key and so gets the family with the longest key);
//   3. when the keys gave nothing: the longest family that is a prefix of the
//      name, or else the longest family that starts with the name (among
//      equally long ones the first in list order);
//   4. otherwise the empty string.
// When two families share a key, the first in list order owns it. The key map
// is built with the index, which is read-only afterwards: one index may be
// matched against from several threads at once.
class LRVFamilyIndex
{
public:
    explicit LRVFamilyIndex(const QStringList &families);

    const QStringList &families() const { return m_families; }
    bool contains(const QString &family) const { return m_set.contains(family); }

    QString match(const QString &name) const;

private:
    void buildKeyMap();

    QStringList m_families;
    QSet<QString> m_set;
    QMap<QString, QString> m_byKey;
};

// The families of QFontDatabase::families(QFontDatabase::Any), taken once per
// process: fonts installed later are not seen.
const LRVFamilyIndex &installedFamilies();

// installedFamilies().match(name): an installed family for the name, or empty.
QString installedFamilyMatch(const QString &name);
