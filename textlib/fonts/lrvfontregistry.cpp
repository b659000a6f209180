#include "lrvfontregistry.h"

#include "lrvfontfamilies.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>

#include <mutex>

namespace {

// The family memo is keyed by the requested name and the style hint.
struct FamilyMemoKey
{
    QString name;
    int styleHint;

    bool operator==(const FamilyMemoKey &other) const
    {
        return styleHint == other.styleHint && name == other.name;
    }
};

size_t qHash(const FamilyMemoKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.name, key.styleHint);
}

struct FamilyMemoEntry
{
    QString family;
    bool matched;
};

// Real documents name a few dozen fonts; hostile ones can name millions. The
// memo starts afresh when it reaches this size, so memory stays bounded in a
// long-running process.
constexpr qsizetype MaxFamilyMemoEntries = 65536;

// Platform questions left in the current budget of this thread; negative: no
// budget. Each reader holds its budget on the thread it reads on.
thread_local int platformChecksLeft = -1;

// The family memo is shared by every thread: a name resolved on one is a
// hash lookup on all. The lock is held for the lookup or the insertion only,
// never while the platform is asked, so resolutions run side by side. It is a
// std::mutex, whose locking the thread sanitizer sees.
std::mutex familyMemoMutex;
QHash<FamilyMemoKey, FamilyMemoEntry> familyMemo;

bool findInFamilyMemo(const FamilyMemoKey &key, FamilyMemoEntry *entry)
{
    const std::lock_guard<std::mutex> lock(familyMemoMutex);
    const auto hit = familyMemo.constFind(key);
    if (hit == familyMemo.cend())
        return false;
    *entry = hit.value();
    return true;
}

void rememberFamily(const FamilyMemoKey &key, const FamilyMemoEntry &entry)
{
    const std::lock_guard<std::mutex> lock(familyMemoMutex);
    if (familyMemo.size() >= MaxFamilyMemoEntries)
        familyMemo.clear();
    familyMemo.insert(key, entry);
}

bool hasFallbackTableEntry(int styleHint)
{
    return styleHint >= QFont::Helvetica && styleHint <= QFont::Fantasy;
}

QFontInfo platformAnswer(const QString &family, int styleHint)
{
    QFont font(family);
    font.setStyleHint(QFont::StyleHint(styleHint), QFont::PreferDefault);
    return QFontInfo(font);
}

// The family the platform uses for a style hint when it knows nothing about
// the requested name, asked once per hint with a name no font carries.
QString platformDefaultFamily(int styleHint)
{
    static std::mutex mutex;
    static QHash<int, QString> defaults;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const auto it = defaults.constFind(styleHint);
        if (it != defaults.cend())
            return it.value();
    }
    // Two threads may both ask; the platform gives both the same answer.
    const QString family =
        platformAnswer(QStringLiteral("lrv-reserved-absent-family-0x7f3e"), styleHint).family();
    const std::lock_guard<std::mutex> lock(mutex);
    defaults.insert(styleHint, family);
    return family;
}

} // namespace

LRVFontRegistry &LRVFontRegistry::instance()
{
    static LRVFontRegistry registry;
    return registry;
}

bool LRVFontRegistry::isAvailable(const QString &) const
{
    return false;
}

QString LRVFontRegistry::substituteFamily(const QString &) const
{
    return QString();
}

bool LRVFontRegistry::isKnownFamily(const QString &) const
{
    return false;
}

QString LRVFontRegistry::postScriptName(const QString &family, int, bool, int,
                                        bool fallbackToFamily) const
{
    return fallbackToFamily ? family : QString();
}

QString LRVFontRegistry::resolveFamily(const QString &name, int styleHint, bool *matched)
{
    if (matched)
        *matched = false;
    if (name.isEmpty())
        return QString();

    const FamilyMemoKey key{name, styleHint};
    FamilyMemoEntry hit;
    if (findInFamilyMemo(key, &hit)) {
        if (matched)
            *matched = hit.matched;
        return hit.family;
    }

    // Without the platform font database nothing is remembered, so that the
    // answers given once it exists are not spoilt.
    const bool remember = lrvFontDatabaseAvailable();

    QString candidate = name;
    if (candidate.compare(QLatin1String("Courier"), Qt::CaseInsensitive) == 0)
        candidate = QStringLiteral("Courier Prime");

    bool found = false;
    const QString substitute = substituteFamily(candidate);
    if (!substitute.isEmpty()) {
        candidate = substitute;
        found = true;
    } else if (isKnownFamily(candidate)) {
        found = true;
    }

    if (!found) {
        const QString installed = installedFamilyMatch(candidate);
        if (!installed.isEmpty()) {
            candidate = installed;
            found = true;
        }
    }

    if (!found && candidate.contains(QLatin1Char('-'))) {
        bool partMatched = false;
        const QString family =
            resolveFamily(name.left(name.indexOf(QLatin1Char('-'))), styleHint, &partMatched);
        if (remember)
            rememberFamily(key, {family, partMatched});
        if (matched)
            *matched = partMatched;
        return family;
    }

    if (candidate == QLatin1String("Helvetica") && !helveticaAvailable())
        candidate = QStringLiteral("Arial");

    bool rememberAnswer = remember;
    if (remember && hasFallbackTableEntry(styleHint)) {
        if (platformChecksLeft == 0) {
            // Budget spent: an installed family is taken as present and
            // any other name as missing, without asking; not remembered, so
            // that a later read asks.
            if (!found)
                candidate = styleHintFallbackFamily(styleHint);
            rememberAnswer = false;
        } else {
            if (platformChecksLeft > 0)
                --platformChecksLeft;
            if (isRequestedFamilyMissing(candidate, styleHint))
                candidate = styleHintFallbackFamily(styleHint);
        }
    }

    if (rememberAnswer)
        rememberFamily(key, {candidate, found});
    if (matched)
        *matched = found;
    return candidate;
}

bool courierPrimeAvailable()
{
    static const bool available =
        LRVFontRegistry::instance().isAvailable(QStringLiteral("Courier Prime"));
    return available;
}

bool helveticaAvailable()
{
    static const bool available =
        LRVFontRegistry::instance().isAvailable(QStringLiteral("Helvetica"));
    return available;
}

QString courierPrimeReplacement()
{
    static const QString replacement =
        LRVFontRegistry::instance().isAvailable(QStringLiteral("Courier Final Draft"))
            ? QStringLiteral("Courier Final Draft")
            : QStringLiteral("Courier New");
    return replacement;
}

QString courierSubstitute()
{
    if (!lrvFontDatabaseAvailable())
        return QStringLiteral("Courier New");
    static const QString substitute = QFontDatabase::isScalable(QStringLiteral("Courier"))
                                          ? QStringLiteral("Courier")
                                          : QStringLiteral("Courier New");
    return substitute;
}

QString styleHintFallbackFamily(int styleHint)
{
    switch (styleHint) {
    case QFont::SansSerif:
    case QFont::System:
    case QFont::AnyStyle:
        return QStringLiteral("Arial");
    case QFont::Serif:
        return QStringLiteral("Times New Roman");
    case QFont::TypeWriter:
    case QFont::Monospace:
        return QStringLiteral("Courier Prime");
    case QFont::Decorative:
    case QFont::Cursive:
    case QFont::Fantasy:
        return QStringLiteral("Segoe Script");
    default:
        return QString();
    }
}

bool isRequestedFamilyMissing(const QString &family, int styleHint)
{
    if (!lrvFontDatabaseAvailable() || !hasFallbackTableEntry(styleHint))
        return false;
    const QFontInfo answer = platformAnswer(family, styleHint);
    if (answer.exactMatch())
        return false;
    const QString reported = answer.family();
    if (reported.compare(family, Qt::CaseInsensitive) == 0)
        return false;
    if (QFontDatabase::hasFamily(family))
        return false;
    return reported.compare(platformDefaultFamily(styleHint), Qt::CaseInsensitive) == 0;
}

LRVFontPlatformBudget::LRVFontPlatformBudget(int questions) : m_saved(platformChecksLeft)
{
    platformChecksLeft = qMax(0, questions);
}

LRVFontPlatformBudget::~LRVFontPlatformBudget()
{
    platformChecksLeft = m_saved;
}
