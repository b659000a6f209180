/*
 * Works out the visible number or bullet text of list items. A walk object copies the list's
 * levels and styles, seeds its counters from parent items that stand earlier in the document, and
 * is then advanced item by item; the text of a level is valid after the advance for that item.
 * listItemText replays the items before one block, while listItemTexts covers a list in a single
 * walk. runNumberAffixes works apart from the counters: it gets the parent numbers from its caller
 * and builds a prefix and suffix around the own number.
 */
#include "lrvlistnumbering.h"

#include "lrvformatproperties.h"
#include "lrvlistblocks.h"
#include "lrvlistmodel.h"

#include <QTextBlock>
#include <QTextList>
#include <QTextListFormat>

#include <array>

namespace {

// One slot for each level from 0 to LRVMaxListLevel. blockListLevel bounds its result to that
// range, so it can index the arrays directly.
constexpr int LevelCount = LRVMaxListLevel + 1;
// Blocks looked at before a list for its parent items; parents stand right
// before their children's lists in any real document.
constexpr int MaxParentWalk = 100000;

bool isNumberedType(int type)
{
    return type >= LRVListLevelDecimal && type <= LRVListLevelUpperRoman;
}

// The level type a numbered list style stands for, or -1.
int typeOfStyle(int style)
{
    // Undoes -3 - type. The styles are negative and descend, so ListDecimal (-4) is the upper
    // bound and gives 1, and ListUpperRoman (-8) gives 5.
    if (style <= QTextListFormat::ListDecimal && style >= QTextListFormat::ListUpperRoman)
        return -3 - style;
    return -1;
}

QString romanNumber(int number, bool upper)
{
    static const struct
    {
        int value;
        const char *digits;
    } table[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                 {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                 {5, "v"},    {4, "iv"},   {1, "i"}};
    QString result;
    // Values descend and include the subtractive pairs, so taking the largest that fits is enough:
    // 1994 gives m, cm, xc, iv.
    for (const auto &entry : table) {
        while (number >= entry.value) {
            result += QLatin1String(entry.digits);
            number -= entry.value;
        }
    }
    return upper ? result.toUpper() : result;
}

QString alphaNumber(int number, bool upper)
{
    // a ... z, aa ... az, ba ...
    QString result;
    const char16_t base = upper ? u'A' : u'a';
    while (number > 0) {
        // The decrement comes first because there is no zero digit. 28 becomes 27, giving "b" with
        // 1 carried; 1 becomes 0, giving "a" in front: "ab".
        --number;
        result.prepend(QChar(char16_t(base + number % 26)));
        number /= 26;
    }
    return result;
}

// Counters of one walk through a list, and the texts they give.
class ListNumbering
{
public:
    explicit ListNumbering(const QTextList *list) : format(list->format())
    {
        const QList<LRVListLevelDef> defs = levelsOfListFormat(format);
        for (int i = 0; i < LevelCount; ++i) {
            // Levels beyond the last slot are ignored, and slots without a record keep a default
            // one, whose empty text sends text() to the style instead.
            if (i < defs.size())
                levels[i] = defs.at(i);
            styles[i] = listStyleForLevel(format, i);
        }
        seed(list);
    }

    void advance(int level)
    {
        // Deeper counters go back to 0, so a sublist restarts under a new parent: after 1.2, a
        // step at level 0 shows 2 and the next one below it 2.1.
        ++counters[level];
        for (int i = level + 1; i < LevelCount; ++i)
            counters[i] = 0;
    }

    QString text(int level) const
    {
        // Level records come first: a numbered type with its text, or "%0." when that is empty,
        // then a bullet with text. Lists without records fall through to the list style, where an
        // unset style counts as a disc and an unknown one gives an empty string.
        const LRVListLevelDef &def = levels[level];
        if (isNumberedType(def.type)) {
            const QString pattern = def.levelText.isEmpty() ? QStringLiteral("%0.") : def.levelText;
            return expand(pattern, level);
        }
        if (def.type == LRVListLevelBullet && !def.levelText.isEmpty())
            return expand(def.levelText, level);

        const int style = styles[level];
        const QChar bullet = bulletCharOfStyle(style == 0 ? int(QTextListFormat::ListDisc) : style);
        if (!bullet.isNull())
            return QString(bullet);
        const int type = typeOfStyle(style);
        if (type < 0)
            return QString();
        // hasProperty tells a suffix deliberately set to empty from one never set, which gets a
        // period.
        const QString suffix = format.hasProperty(QTextFormat::ListNumberSuffix)
                                   ? format.numberSuffix()
                                   : QStringLiteral(".");
        return format.numberPrefix() + listNumberText(shown(level), type) + suffix;
    }

private:
    // Counters before the first item: the list's own level starts at its
    // start number, the levels above it hold the numbers of the parent items,
    // found in the document before the list.
    void seed(const QTextList *list)
    {
        if (list->count() == 0)
            return;
        const QTextBlock first = list->item(0);
        int level = blockListLevel(first);
        // One below the start, because advance() counts up before a text is read: a start of 5 is
        // kept as 4 and the first item shows 5.
        counters[level] = listStartNumber(format) - 1;
        int walked = 0;
        for (QTextBlock block = first.previous(); block.isValid() && level > 0;
             block = block.previous()) {
            if (++walked > MaxParentWalk)
                break;
            const QTextList *other = block.textList();
            if (!other || other == list || !sameList(other->format(), format))
                continue;
            // The nearest earlier item at a lower level is the parent, and from then on the search
            // wants a level lower still. From level 2, meeting level 1 leaves level 0 to find.
            // Items at the same level or deeper are passed over, and the walk ends at level 0.
            const int otherLevel = blockListLevel(block);
            if (otherLevel >= level)
                continue;
            // itemNumber counts from 0, so the third item of a run starting at 1 gives 3. The
            // numbering kind is kept too, since the parent's run may have its own style.
            counters[otherLevel] = other->itemNumber(block) + listStartNumber(other->format());
            parentTypes[otherLevel] = typeOfStyle(listStyleForLevel(other->format(), otherLevel));
            level = otherLevel;
        }
    }

    // Two runs belong to one list when they carry the same RTF override
    // number, or both carry none (lists made through Qt's API).
    static bool sameList(const QTextListFormat &a, const QTextListFormat &b)
    {
        const bool hasA = a.hasProperty(LRVListOverride);
        if (hasA != b.hasProperty(LRVListOverride))
            return false;
        return !hasA || a.intProperty(LRVListOverride) == b.intProperty(LRVListOverride);
    }

    // The number a level shows: a level that has not started yet shows 1.
    int shown(int level) const { return qMax(counters[level], 1); }

    // The type a level's number is written in when another level refers to it.
    int typeForPlaceholder(int target, int level) const
    {
        // The target level's own record is asked first, then the kind found on the parent item,
        // then the list style. If none is numbered, the number is written in the kind of the level
        // that refers to it, or else in decimal.
        if (isNumberedType(levels[target].type))
            return levels[target].type;
        if (parentTypes[target] >= 0)
            return parentTypes[target];
        const int styleType = typeOfStyle(styles[target]);
        if (styleType >= 0)
            return styleType;
        return isNumberedType(levels[level].type) ? levels[level].type : LRVListLevelDecimal;
    }

    // Replaces the placeholders of a level text and unwraps braced markers.
    QString expand(const QString &pattern, int level) const
    {
        // The digits after a percent sign say how many levels to go up: %0 is the item's own
        // number and %1 its parent's. At decimal level 1 with counters 2 and 3, "%1.%0." gives
        // "2.3.".
        QString result;
        result.reserve(pattern.size() + 8);
        const qsizetype size = pattern.size();
        qsizetype i = 0;
        while (i < size) {
            const bool braced = pattern.at(i) == QLatin1Char('{');
            const qsizetype start = braced ? i + 1 : i;
            if (start < size && pattern.at(start) == QLatin1Char('%')) {
                qsizetype end = start + 1;
                int steps = 0;
                while (end < size && pattern.at(end).unicode() >= u'0' &&
                       pattern.at(end).unicode() <= u'9') {
                    // The cap keeps a long run of digits from overflowing the int. Such a value is
                    // above any level, so the test below refuses it.
                    steps = qMin(steps * 10 + (pattern.at(end).unicode() - u'0'), 1000);
                    ++end;
                }
                const bool closed = !braced || (end < size && pattern.at(end) == QLatin1Char('}'));
                // A placeholder needs a digit, a closing brace if it was opened with one, and a
                // level that exists. Otherwise it is copied as plain text, one character at a
                // time.
                if (end > start + 1 && closed && steps <= level) {
                    const int target = level - steps;
                    result += listNumberText(shown(target), typeForPlaceholder(target, level));
                    i = braced ? end + 1 : end;
                    continue;
                }
            }
            // A single bullet character in braces loses them; braces around anything else are
            // copied.
            if (braced && i + 2 < size && pattern.at(i + 2) == QLatin1Char('}') &&
                bulletStyleOfChar(pattern.at(i + 1)) != 0) {
                result += pattern.at(i + 1);
                i += 3;
                continue;
            }
            result += pattern.at(i);
            ++i;
        }
        return result;
    }

    QTextListFormat format;
    std::array<LRVListLevelDef, LevelCount> levels;
    std::array<int, LevelCount> styles{};
    std::array<int, LevelCount> counters{};
    // -1 means that no parent item was found. Zero-filled slots would read as a known kind in
    // typeForPlaceholder, which accepts values from 0 up.
    std::array<int, LevelCount> parentTypes = filledArray(-1);

    static std::array<int, LevelCount> filledArray(int value)
    {
        std::array<int, LevelCount> result;
        result.fill(value);
        return result;
    }
};

} // namespace

int listStartNumber(const QTextListFormat &format)
{
    // Our own property takes precedence over Qt's start number, which is read where the Qt version
    // has it.
    if (format.hasProperty(LRVListStart))
        return format.intProperty(LRVListStart);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    if (format.hasProperty(QTextFormat::ListStart))
        return format.start();
#endif
    return 1;
}

QString listNumberText(int number, int type)
{
    // Letters need a number above 0 and roman numerals one from 1 to 3999. Other numbers, and
    // types without letters or numerals, are written in decimal.
    switch (type) {
    case LRVListLevelLowerAlpha:
    case LRVListLevelUpperAlpha:
        if (number > 0)
            return alphaNumber(number, type == LRVListLevelUpperAlpha);
        break;
    case LRVListLevelLowerRoman:
    case LRVListLevelUpperRoman:
        if (number > 0 && number < 4000)
            return romanNumber(number, type == LRVListLevelUpperRoman);
        break;
    default:
        break;
    }
    return QString::number(number);
}

bool runNumberAffixes(const QList<LRVListLevelDef> &levels, int n, const int *numbers,
                      int numberCount, QString *prefix, QString *suffix)
{
    // When the result is false, the prefix and suffix strings are left as they were.
    if (n < 0 || n >= levels.size() || !isNumberedType(levels.at(n).type))
        return false;
    const QString text = toQtLevel(levels.at(n)).text;
    const qsizetype own = text.lastIndexOf(QLatin1String("%0"));
    if (own < 0)
        return false;
    qsizetype after = own + 2;
    qsizetype before = own;
    // Braces are taken in as a pair or not at all, so a lone one stays in the prefix or suffix.
    if (before > 0 && text.at(before - 1) == QLatin1Char('{') && after < text.size() &&
        text.at(after) == QLatin1Char('}')) {
        --before;
        ++after;
    }
    // Parent placeholders before the own number take the parents' numbers,
    // each in its level's numbering kind.
    QString head;
    const QString start = text.left(before);
    // With "%1.%0." at level 1 and a parent number of 3, the prefix becomes "3." and the suffix
    // "."; the own number is left out for the list to supply.
    for (qsizetype i = 0; i < start.size();) {
        const bool braced = start.at(i) == QLatin1Char('{');
        const qsizetype at = braced ? i + 1 : i;
        if (at < start.size() && start.at(at) == QLatin1Char('%')) {
            qsizetype end = at + 1;
            int steps = 0;
            // Stopping once the value reaches 100 keeps it under 1000, so it cannot overflow.
            while (end < start.size() && start.at(end).isDigit() && steps < 100)
                steps = steps * 10 + start.at(end++).digitValue();
            const bool closed =
                !braced || (end < start.size() && start.at(end) == QLatin1Char('}'));
            const int level = n - steps;
            // At least one step up is required, since the own number has no place in the prefix. A
            // parent level the caller gave no number for shows 1.
            if (end > at + 1 && closed && steps >= 1 && level >= 0) {
                const int number = level < numberCount ? numbers[level] : 1;
                const int type = level < levels.size() && isNumberedType(levels.at(level).type)
                                     ? levels.at(level).type
                                     : LRVListLevelDecimal;
                head += listNumberText(number, type);
                i = braced ? end + 1 : end;
                continue;
            }
        }
        head += start.at(i);
        ++i;
    }
    *prefix = head;
    *suffix = text.mid(after);
    return true;
}

QString listItemText(const QTextList *list, const QTextBlock &block)
{
    if (!list || !block.isValid() || block.textList() != list)
        return QString();
    const int index = list->itemNumber(block);
    if (index < 0)
        return QString();
    ListNumbering numbering(list);
    // Each earlier item has to be replayed because levels can change within the list, so the cost
    // grows with the index. For a whole list, listItemTexts avoids the repeated walks.
    for (int i = 0; i < index; ++i)
        numbering.advance(blockListLevel(list->item(i)));
    const int level = blockListLevel(block);
    numbering.advance(level);
    return numbering.text(level);
}

QStringList listItemTexts(const QTextList *list)
{
    QStringList result;
    if (!list)
        return result;
    const int count = list->count();
    result.reserve(count);
    // One set of counters serves the whole loop, so the items must be visited in list order.
    ListNumbering numbering(list);
    for (int i = 0; i < count; ++i) {
        const int level = blockListLevel(list->item(i));
        numbering.advance(level);
        result.append(numbering.text(level));
    }
    return result;
}
