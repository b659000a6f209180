/*
 * Picks a font weight that suits what a family offers, keeping requests up to 500 apart from
 * bolder ones. closestAvailableWeight looks in its memo first; on a miss it gathers the family's
 * weights through two small caches over QFontDatabase and passes them to closestWeightAmong, which
 * makes the choice from its arguments alone. A default set stands in when the database yields no
 * weights. Each lock is released before the next is taken, so the locks need no fixed order.
 */
#include "lrvfontweights.h"

#include "lrvfontfamilies.h"

#include <QCache>
#include <QFontDatabase>
#include <QHash>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <mutex>

namespace {

// Families whose styles and style weights are kept, least recently used
// evicted first.
constexpr int FamilyCacheSize = 15;

const QSet<int> &defaultWeights()
{
    static const QSet<int> weights{300, 400, 700};
    return weights;
}

// The caches and the memo below are shared by every thread. Each has its
// lock, held for the cache operation only (a QCache lookup reorders it), never
// while the font database is asked.
QStringList familyStyles(const QString &family)
{
    static std::mutex mutex;
    static QCache<QString, QStringList> cache(FamilyCacheSize);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // The cache owns the list and may evict it once the lock is released, so the copy is made
        // while the lock is held.
        if (const QStringList *styles = cache.object(family))
            return *styles;
    }
    const QStringList styles = QFontDatabase::styles(family);
    const std::lock_guard<std::mutex> lock(mutex);
    // Two threads that miss the same family may both ask the database; the later insertion simply
    // replaces the earlier entry.
    cache.insert(family, new QStringList(styles));
    return styles;
}

QList<int> familyStyleWeights(const QString &family)
{
    static std::mutex mutex;
    static QCache<QString, QList<int>> cache(FamilyCacheSize);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (const QList<int> *weights = cache.object(family))
            return *weights;
    }
    QList<int> weights;
    for (const QString &style : familyStyles(family)) {
        const int weight = QFontDatabase::weight(family, style);
        // QFontDatabase reports an unknown weight as a negative number, which would otherwise
        // compete as a very light weight.
        if (weight >= 0)
            weights.append(weight);
    }
    const std::lock_guard<std::mutex> lock(mutex);
    cache.insert(family, new QList<int>(weights));
    return weights;
}

struct WeightMemoKey
{
    QString family;
    int weight;

    bool operator==(const WeightMemoKey &other) const
    {
        return weight == other.weight && family == other.family;
    }
};

// Must use only fields that operator== compares, or equal keys could hash differently and miss
// their entry.
size_t qHash(const WeightMemoKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.family, key.weight);
}

// Widened to 64 bits because the requested weight may be any int, and the difference of two ints
// can overflow.
qint64 distance(int a, int b)
{
    return qAbs(qint64(a) - qint64(b));
}

} // namespace

int snapWeight(int weight)
{
    if (weight == 400 || weight == 700)
        return weight;
    for (int step = 100; step <= 800; step += 100) {
        if (step >= weight)
            return step;
    }
    return 900;
}

QSet<int> availableWeights(const QString &family)
{
    if (family.isEmpty() || !lrvFontDatabaseAvailable())
        return defaultWeights();
    const QList<int> weights = familyStyleWeights(family);
    if (weights.isEmpty())
        return defaultWeights();
    // Upright and italic styles of equal weight collapse here, so the single-weight case counts
    // distinct weights, not styles.
    return QSet<int>(weights.cbegin(), weights.cend());
}

int closestWeightAmong(const QSet<int> &available, int weight)
{
    const QSet<int> &weights = available.isEmpty() ? defaultWeights() : available;
    if (weights.contains(weight))
        return weight;

    if (weights.size() == 1) {
        const int only = *weights.cbegin();
        if (weight <= 500)
            return only <= 500 ? only : 400;
        return only > 500 ? only : 700;
    }

    QList<int> sorted(weights.cbegin(), weights.cend());
    std::sort(sorted.begin(), sorted.end());

    if (weight <= 500) {
        bool found = false;
        int chosen = 400;
        // The request plays no part in this pass: with {300, 400, 700}, a request for 200 gives
        // 400.
        for (const int w : sorted) {
            if (w > 400)
                break;
            chosen = w;
            found = true;
        }
        // With {100, 500}, a request for 400 first finds 100, then moves to 500 as the nearest.
        // The strict comparison over ascending weights settles ties on the lighter one.
        if (!found || chosen == 100) {
            chosen = 400;
            qint64 best = 900;
            for (const int w : sorted) {
                if (distance(w, weight) < best) {
                    best = distance(w, weight);
                    chosen = w;
                }
            }
        }
        return chosen > 500 ? 400 : chosen;
    }

    const auto heavier = std::lower_bound(sorted.cbegin(), sorted.cend(), weight);
    int chosen = 700;
    if (heavier != sorted.cend()) {
        chosen = *heavier;
    } else {
        // Starting at 100 keeps out distant weights: with {300, 600}, a request for 750 stays at
        // 700. With {300, 500}, a request for 550 picks 500, which the last line raises to 700.
        qint64 best = 100;
        for (const int w : sorted) {
            if (distance(w, weight) < best) {
                best = distance(w, weight);
                chosen = w;
            }
        }
    }
    return chosen <= 500 ? 700 : chosen;
}

int closestAvailableWeight(const QString &family, int weight)
{
    if (family.isEmpty())
        return 400;

    static std::mutex mutex;
    static QHash<WeightMemoKey, int> memo;
    const WeightMemoKey key{family, weight};
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const auto hit = memo.constFind(key);
        if (hit != memo.cend())
            return hit.value();
    }

    const int chosen = closestWeightAmong(availableWeights(family), weight);
    // Without a database the choice rests on the default set, so it is not stored and a later call
    // can still use the family's own weights.
    if (lrvFontDatabaseAvailable()) {
        const std::lock_guard<std::mutex> lock(mutex);
        // Bounded: hostile documents can name any number of families.
        if (memo.size() >= 65536)
            memo.clear();
        memo.insert(key, chosen);
    }
    return chosen;
}
