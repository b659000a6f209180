/*
 * Converts level records to and from the values kept on a QTextListFormat, and works out which
 * list style, affixes and bullet character a level stands for. listFormatForLevel builds a
 * complete format: it picks the style and affixes of one level, then stores the whole set of
 * levels beside them. levelsOfListFormat reads that set back, and the style lookups for formats
 * and blocks build on it. Bullet characters map to styles and back through a pair of switches that
 * must stay in step.
 */
#include "lrvlistmodel.h"

#include "lrvformatproperties.h"
#include "lrvlistblocks.h"

#include <QTextBlock>
#include <QTextList>
#include <QTextListFormat>
#include <QVariant>

namespace {

// The marker words of a level marker, in the order they are looked for.
struct MarkerWord
{
    const char *word;
    int type;
    char16_t bullet; // 0 for a numbering word
    bool braced;     // the braced form is replaced first
};

constexpr MarkerWord markerWords[] = {
    {"disc", LRVListLevelBullet, 0x2022, true},
    {"circle", LRVListLevelBullet, 0x25E6, true},
    {"square", LRVListLevelBullet, 0x25AA, true},
    {"hyphen", LRVListLevelBullet, 0x2043, true},
    {"diamond", LRVListLevelBullet, 0x2B29, false},
    {"check", LRVListLevelBullet, 0x2713, true},
    {"decimal", LRVListLevelDecimal, 0, false},
    {"lower-alpha", LRVListLevelLowerAlpha, 0, false},
    {"upper-alpha", LRVListLevelUpperAlpha, 0, false},
    {"lower-roman", LRVListLevelLowerRoman, 0, false},
    {"upper-roman", LRVListLevelUpperRoman, 0, false},
};

// Relies on the numbered types being contiguous, decimal first and upper roman last. The style
// formula -3 - type depends on the same order.
bool isNumberedType(int type)
{
    return type >= LRVListLevelDecimal && type <= LRVListLevelUpperRoman;
}

} // namespace

void levelsToListFormat(QTextListFormat &format, const QList<LRVListLevelDef> &levels)
{
    QVariantList values;
    values.reserve(levels.size());
    const QMetaType type = lrvListLevelMetaType();
    for (const LRVListLevelDef &level : levels) {
        const LRVTextListLevel converted = toQtLevel(level);
        values.append(QVariant(type, &converted));
    }
    format.setProperty(LRVListLevelsProperty, values);

    // Start numbers other than 1 go beside the levels.
    QVariantList starts;
    // One start number other than 1 stores the whole list, so that index i still belongs to level
    // i: starts 1, 3 are kept as both values. When each one is 1 the property is cleared, so a
    // reused format keeps no stale numbers.
    bool anyStart = false;
    for (const LRVListLevelDef &level : levels) {
        starts.append(level.startAt);
        anyStart = anyStart || level.startAt != 1;
    }
    if (anyStart)
        format.setProperty(LRVListLevelStarts, starts);
    else
        format.clearProperty(LRVListLevelStarts);
}

LRVTextListLevel toQtLevel(const LRVListLevelDef &level)
{
    LRVTextListLevel result;
    // Level text wins over marker words and keeps the record's own type. With neither, the result
    // has empty text and type 0, a bullet.
    if (!level.levelText.isEmpty()) {
        result.text = level.levelText;
        result.type = level.type;
    } else if (!level.levelMarker.isEmpty()) {
        result.text = level.levelMarker;
        // The first word found decides type and text, and the search stops there. "{decimal}."
        // becomes "{%0}." with the decimal type, its braces kept because the code that reads
        // placeholders accepts them; "{disc}" becomes a bare U+2022.
        for (const MarkerWord &marker : markerWords) {
            const QString word = QLatin1String(marker.word);
            if (!result.text.contains(word))
                continue;
            result.type = marker.type;
            if (marker.bullet != 0) {
                const QString bullet(QChar(marker.bullet));
                // The braced form has to go first: replacing the bare word would leave the braces
                // around the bullet.
                if (marker.braced)
                    result.text.replace(QLatin1Char('{') + word + QLatin1Char('}'), bullet);
                result.text.replace(word, bullet);
            } else {
                result.text.replace(word, QStringLiteral("%0"));
            }
            break;
        }
    }
    result.indent = level.indent;
    result.firstLineIndent = level.firstLineIndent;
    return result;
}

QList<LRVListLevelDef> levelsOfListFormat(const QTextListFormat &format)
{
    QList<LRVListLevelDef> result;
    if (!format.hasProperty(LRVListLevelsProperty))
        return result;
    const QMetaType levelType = lrvListLevelMetaType();
    const QVariantList values = format.property(LRVListLevelsProperty).toList();
    const QVariantList starts = format.property(LRVListLevelStarts).toList();
    result.reserve(values.size());
    for (const QVariant &value : values) {
        // Values stored under another type go through the meta-type
        // system's conversions; without one the level is a default one.
        const LRVTextListLevel level =
            value.metaType() == levelType
                ? *static_cast<const LRVTextListLevel *>(value.constData())
                : value.value<LRVTextListLevel>();
        // levelMarker stays empty, because a marker was already turned into text when the level
        // was stored.
        LRVListLevelDef def;
        def.levelText = level.text;
        def.type = level.type;
        def.indent = level.indent;
        def.firstLineIndent = level.firstLineIndent;
        // The size before the append is the index of this level. Levels past the end of the start
        // numbers keep the default of 1.
        if (result.size() < starts.size())
            def.startAt = starts.at(result.size()).toInt();
        result.append(def);
    }
    return result;
}

int styleOfLevel(const LRVListLevelDef &level)
{
    // Qt's numbered styles run downwards from ListDecimal, so decimal (1) gives -4 and upper roman
    // (5) gives -8, ListUpperRoman.
    if (isNumberedType(level.type))
        return -3 - level.type;
    if (level.type == LRVListLevelBullet && isBulletText(level.levelText))
        return bulletStyleOfText(level.levelText);
    return QTextListFormat::ListDisc;
}

int qtListStyleOfLevel(const LRVListLevelDef &level)
{
    // Swaps our own bullet styles for shapes Qt can draw. The default branch also turns anything
    // below ListUpperRoman into a disc, so no value outside Qt's standard range gets through.
    const int style = styleOfLevel(level);
    switch (style) {
    case LRVListHyphen:
    case LRVListCheck:
        return QTextListFormat::ListDisc;
    case LRVListDiamond:
        return QTextListFormat::ListSquare;
    default:
        return style < QTextListFormat::ListUpperRoman ? int(QTextListFormat::ListDisc) : style;
    }
}

void numberAffixes(const QString &levelText, QString *prefix, QString *suffix)
{
    const qsizetype own = levelText.lastIndexOf(QLatin1String("%0"));
    if (own < 0) {
        *prefix = QString();
        *suffix = QStringLiteral(".");
        return;
    }
    // The prefix ends at the first percent sign, not at the own number, so parent placeholders and
    // the text between them are dropped. "({%1}.{%0})" gives "(" and ")"; "%1.%0." gives an empty
    // prefix and ".".
    qsizetype first = levelText.indexOf(QLatin1Char('%'));
    qsizetype after = own + 2;
    // Braced placeholders ({%0}) keep their braces out of the affixes.
    if (first > 0 && levelText.at(first - 1) == QLatin1Char('{'))
        --first;
    if (after < levelText.size() && levelText.at(after) == QLatin1Char('}'))
        ++after;
    *prefix = levelText.left(first);
    *suffix = levelText.mid(after);
}

QTextListFormat listFormatForLevel(const QList<LRVListLevelDef> &levels, int n)
{
    QTextListFormat format;
    // An n outside the levels takes a default record, which comes out as a disc without affixes.
    const LRVListLevelDef level = n >= 0 && n < levels.size() ? levels.at(n) : LRVListLevelDef();
    format.setStyle(QTextListFormat::Style(qtListStyleOfLevel(level)));
    if (isNumberedType(level.type)) {
        QString prefix;
        QString suffix;
        numberAffixes(toQtLevel(level).text, &prefix, &suffix);
        format.setNumberPrefix(prefix);
        format.setNumberSuffix(suffix);
    }
    // A negative n still gets one indent step, the indent of level 0.
    format.setIndent(qMax(n, 0) + 1);
    // The start goes into our own property on any Qt version, and into Qt's property as well where
    // that exists. A start of 1 is left unset, as it is the default.
    if (level.startAt != 1) {
        format.setProperty(LRVListStart, level.startAt);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        format.setStart(level.startAt);
#endif
    }
    if (!levels.isEmpty())
        levelsToListFormat(format, levels);
    return format;
}

int listStyleForLevel(const QTextListFormat &format, int n)
{
    // The level's own record is asked first. A bullet level whose text has no usable bullet falls
    // through to the style set on the format, and a disc is the last resort; styleOfLevel has no
    // format to ask and goes straight to the disc.
    const QList<LRVListLevelDef> levels = levelsOfListFormat(format);
    const LRVListLevelDef level = n >= 0 && n < levels.size() ? levels.at(n) : LRVListLevelDef();
    if (isNumberedType(level.type))
        return -3 - level.type;
    if (level.type == LRVListLevelBullet && isBulletText(level.levelText))
        return bulletStyleOfText(level.levelText);
    if (format.hasProperty(QTextFormat::ListStyle))
        return format.intProperty(QTextFormat::ListStyle);
    return QTextListFormat::ListDisc;
}

int listStyleOfBlock(const QTextBlock &block)
{
    if (const QTextList *list = block.textList())
        return listStyleForLevel(list->format(), blockListLevel(block));
    const QTextBlockFormat format = block.blockFormat();
    if (format.hasProperty(QTextFormat::ListStyle))
        return format.intProperty(QTextFormat::ListStyle);
    return 0;
}

bool isBulletText(const QString &text)
{
    if (text.isEmpty())
        return false;
    bool bullet = false;
    // One letter or digit rejects the whole text, wherever it stands. Other characters, such as
    // spaces or brackets, are allowed but do not make it a bullet by themselves.
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            return false;
        if (bulletStyleOfChar(c) != 0)
            bullet = true;
    }
    return bullet;
}

int bulletStyleOfText(const QString &text)
{
    for (const QChar c : text) {
        if (const int style = bulletStyleOfChar(c))
            return style;
    }
    return 0;
}

bool isBulletStyle(int style)
{
    switch (style) {
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare:
    case LRVListHyphen:
    case LRVListDiamond:
    case LRVListCheck:
        return true;
    default:
        return false;
    }
}

// Several characters share a style, so the way back through bulletCharOfStyle is not exact: a
// plain "-" gives the hyphen style, which gives U+2043. A new style needs an entry in both
// functions and in isBulletStyle.
int bulletStyleOfChar(QChar c)
{
    switch (c.unicode()) {
    case 0x002D:
    case 0x2010:
    case 0x2043:
    case 0x2212:
        return LRVListHyphen;
    case 0x2022:
    case 0x25CF:
        return QTextListFormat::ListDisc;
    case 0x25A0:
    case 0x25AA:
        return QTextListFormat::ListSquare;
    case 0x25C6:
    case 0x2B25:
    case 0x2B29:
        return LRVListDiamond;
    case 0x25CB:
    case 0x25E6:
        return QTextListFormat::ListCircle;
    case 0x2713:
        return LRVListCheck;
    default:
        return 0;
    }
}

QChar bulletCharOfStyle(int style)
{
    switch (style) {
    case QTextListFormat::ListDisc:
        return QChar(0x2022);
    case QTextListFormat::ListCircle:
        return QChar(0x25E6);
    case QTextListFormat::ListSquare:
        return QChar(0x25AA);
    case LRVListHyphen:
        return QChar(0x2043);
    case LRVListDiamond:
        return QChar(0x2B29);
    case LRVListCheck:
        return QChar(0x2713);
    default:
        return QChar();
    }
}

namespace {

// The replacements both normalisations share; diamond is the character the
// diamonds become.
QString normalised(const QString &text, char16_t diamond)
{
    QString result = text;
    // Works on a copy and swaps one character for one character, so length and positions stay the
    // same. Characters without a case, the check mark among them, pass through.
    for (QChar &c : result) {
        switch (c.unicode()) {
        case 0x002D:
        case 0x2043:
        case 0x2212:
            c = QChar(0x2043);
            break;
        case 0x2022:
        case 0x25CF:
            c = QChar(0x2022);
            break;
        case 0x25A0:
        case 0x25AA:
            c = QChar(0x25AA);
            break;
        case 0x25C6:
        case 0x2B29:
        case 0x2BC1:
            c = QChar(diamond);
            break;
        case 0x25CB:
        case 0x25E6:
            c = QChar(0x25E6);
            break;
        default:
            break;
        }
    }
    return result;
}

} // namespace

QString normaliseBullets(const QString &text)
{
    return normalised(text, 0x25C6);
}

QString normaliseReadBullets(const QString &text)
{
    // U+2B29 is also what bulletCharOfStyle gives for a diamond, so text normalised on reading
    // agrees with it.
    return normalised(text, 0x2B29);
}
