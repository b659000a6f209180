/*
 * Turns a hyphenated font name into a QFont. The registry resolves the family, two word tables
 * translate the style part into weight and stretch, and substring tests supply slant, strike-out
 * and underline. The weight is then fitted to the resolved family, so the family has to be settled
 * before any style is applied. Attributes the name does not mention are mostly left alone, which
 * lets a base font show through.
 */
#include "lrvfontnames.h"

#include "lrvfontregistry.h"
#include "lrvfontweights.h"

#include <QStringList>

namespace {

// Tables of these are searched from the top and the first hit wins, so a compound must precede the
// shorter word it contains: with Bold ahead of SemiBold, "SemiBold" would give 700 instead of 600.
struct StyleWord
{
    const char *word;
    int value;
};

// "SemiLight" sits between ExtraLight (200) and Normal (400); 350 is the
// usual value for a semi-light face.
constexpr StyleWord WeightWords[] = {
    {"SemiBold", 600},   {"DemiBold", 600},   {"ExtraBold", 800},  {"UltraBold", 800},
    {"Bold", 700},       {"Thin", 100},       {"Hairline", 100},   {"SemiLight", 350},
    {"ExtraLight", 200}, {"UltraLight", 200}, {"Light", 300},      {"Normal", 400},
    {"Regular", 400},    {"Medium", 500},     {"ExtraBlack", 900}, {"Black", 900},
    {"Heavy", 900},
};

// Values are percentages of the normal width, as QFont::setStretch takes them. Condensed and
// Expanded stand last because the compounds contain them.
constexpr StyleWord StretchWords[] = {
    {"UltraCondensed", 50}, {"ExtraCondensed", 62}, {"SemiCondensed", 87},
    {"Unstretched", 100},   {"SemiExpanded", 112},  {"ExtraExpanded", 150},
    {"UltraExpanded", 200}, {"Condensed", 75},      {"Expanded", 125},
};

void applyWeight(QFont &font, int weight)
{
    if (weight != 400)
        font.setWeight(QFont::Weight(weight));
}

} // namespace

int weightFromStyleName(const QString &text, bool *found)
{
    // Table order decides, not the order in the text: "LightBold" gives 700 because Bold is listed
    // before Light.
    for (const StyleWord &entry : WeightWords) {
        if (text.contains(QLatin1String(entry.word), Qt::CaseInsensitive)) {
            if (found)
                *found = true;
            return entry.value;
        }
    }
    if (found)
        *found = false;
    return 400;
}

QFont::Style styleFromStyleName(const QString &text)
{
    if (text.contains(QLatin1String("Italic")))
        return QFont::StyleItalic;
    if (text.contains(QLatin1String("Oblique")))
        return QFont::StyleOblique;
    return QFont::StyleNormal;
}

int stretchFromStyleName(const QString &text)
{
    for (const StyleWord &entry : StretchWords) {
        if (text.contains(QLatin1String(entry.word)))
            return entry.value;
    }
    return 100;
}

bool strikeOutFromStyleName(const QString &text)
{
    return text.contains(QLatin1String("StrikeOut"), Qt::CaseInsensitive);
}

bool underlineFromStyleName(const QString &text)
{
    return text.contains(QLatin1String("Underline"), Qt::CaseInsensitive);
}

QFont fontFromName(const QString &name, int styleHint, const QFont *base, bool *matched)
{
    if (name.isEmpty())
        return QFont();

    const QStringList segments = name.split(QLatin1Char('-'), Qt::SkipEmptyParts);

    LRVFontRegistry &registry = LRVFontRegistry::instance();
    bool found = false;
    // The whole name goes first because a hyphen may belong to the family name itself. A name made
    // only of hyphens has no segments, hence the emptiness test before the second attempt.
    QString family = registry.resolveFamily(name, styleHint, &found);
    if (!found && !segments.isEmpty())
        family = registry.resolveFamily(segments.first(), styleHint, &found);
    if (matched)
        *matched = found;

    QFont font;
    if (base) {
        // Copying the base carries over its size and other attributes; only the family is replaced
        // at this point.
        font = *base;
        font.setFamily(family);
    } else {
        font = QFont(family);
    }

    bool weightFound = false;
    if (segments.size() > 1) {
        // For "Helvetica-BoldOblique" this is "BoldOblique", which gives weight 700 and an oblique
        // slant and leaves the stretch alone.
        const QString &style = segments.at(1);
        const int weight = weightFromStyleName(style, &weightFound);
        if (weightFound)
            applyWeight(font, snapWeight(closestAvailableWeight(family, weight)));
        const QFont::Style slant = styleFromStyleName(style);
        // Here and below only values that differ from the default are set, so a base font that is
        // already italic or condensed stays so when the style part says nothing.
        if (slant != QFont::StyleNormal)
            font.setStyle(slant);
        const int stretch = stretchFromStyleName(style);
        if (stretch != 100)
            font.setStretch(stretch);
        if (strikeOutFromStyleName(style))
            font.setStrikeOut(true);
        if (underlineFromStyleName(style))
            font.setUnderline(true);
    }
    if (segments.size() > 2)
        font.setStyleName(segments.at(2));
    // Reached with no style part, or with one like "Italic" that names no weight. A family whose
    // closest weight to 400 is another one gets that weight; a style word such as "Regular" has
    // already been handled above.
    if (!weightFound)
        applyWeight(font, snapWeight(closestAvailableWeight(font.family(), 400)));
    return font;
}

QFont fontFromDescription(const QString &name, double pointSize)
{
    QFont font = fontFromName(name, QFont::AnyStyle);
    // QFont::setPointSizeF needs a size above zero, so other values must not reach it.
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    return font;
}
