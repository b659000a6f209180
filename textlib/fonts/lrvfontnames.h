#pragma once

// Fonts from names that carry their style, PostScript fashion: family, hyphen,
// style words and an optional exact style name ("Helvetica-BoldOblique").

#include <QFont>
#include <QString>

// A font for a name as a document carries it:
//   - an empty name gives a default-constructed QFont (matched is not written);
//   - the name is split at its hyphens, empty segments dropped: family part,
//     style part, style-name part (further segments are ignored);
//   - the family is resolveFamily(name, styleHint), or, when that did not match
//     an installed family, resolveFamily(first segment, styleHint); matched
//     receives the flag of the resolution that was used;
//   - the font is a copy of base with that family, or QFont(family);
//   - the style part's words give weight, slant, stretch, strike-out and
//     underline, the style-name part becomes the style name;
//   - the weight is the closest one the family has to the word's weight, or
//     to 400 when the style part names none; 400 is never applied, so a base
//     font keeps its weight then.
QFont fontFromName(const QString &name, int styleHint, const QFont *base = nullptr,
                   bool *matched = nullptr);

// fontFromName(name, QFont::AnyStyle) at the given point size (a size that is
// not positive leaves the default size).
QFont fontFromDescription(const QString &name, double pointSize);

// Style-part words. Every test looks for its word anywhere in the text; the
// first word of the list that occurs decides.

// Ignoring case: SemiBold/DemiBold 600, ExtraBold/UltraBold 800, Bold 700,
// Thin/Hairline 100, SemiLight 350, ExtraLight/UltraLight 200, Light 300,
// Normal/Regular 400, Medium 500, ExtraBlack/Black/Heavy 900. No word gives 400
// with found false.
int weightFromStyleName(const QString &text, bool *found = nullptr);

// Case-sensitive: "Italic" gives StyleItalic, else "Oblique" StyleOblique,
// else StyleNormal (no slant).
QFont::Style styleFromStyleName(const QString &text);

// Case-sensitive: UltraCondensed 50, ExtraCondensed 62, SemiCondensed 87,
// Unstretched 100, SemiExpanded 112, ExtraExpanded 150, UltraExpanded 200,
// Condensed 75, Expanded 125; no word gives 100.
int stretchFromStyleName(const QString &text);

// "StrikeOut" and "Underline", ignoring case.
bool strikeOutFromStyleName(const QString &text);
bool underlineFromStyleName(const QString &text);
