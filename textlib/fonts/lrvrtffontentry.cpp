/*
 * Builds the font table entry for a QFont: the family to write, its style values, an optional
 * PostScript name and a Windows character set. The constructor copies the font's values first,
 * then replaces the family, and derives the PostScript name from the result. The character set
 * comes from the writing systems the font database lists for the family, or for its substitute
 * when that list is empty.
 */
#include "lrvrtffontentry.h"

#include "lrvfontfamilies.h"
#include "lrvfontregistry.h"

#include <QFontInfo>

// The character set is taken from the font's own family, before any Courier Prime replacement.
// Oblique fonts count as italic too.
LRVRtfFontEntry::LRVRtfFontEntry(const QFont &font, bool usePostScriptFontNames,
                                 bool replaceCourierPrime)
    : family(font.family()), fixedPitch(font.fixedPitch()), weight(font.weight()),
      italic(font.style() != QFont::StyleNormal), styleHint(font.styleHint()),
      charset(windowsCharsetOfFamily(font.family()))
{
    if (replaceCourierPrime &&
        family.compare(QLatin1String("Courier Prime"), Qt::CaseInsensitive) == 0) {
        family = courierPrimeReplacement();
    }

    // Runs after the replacement so that the PostScript name belongs to the family being written.
    // The name comparisons below are case-sensitive, unlike the one above.
    if (usePostScriptFontNames) {
        postScriptName =
            LRVFontRegistry::instance().postScriptName(family, weight, italic, 100, true);
        if (postScriptName.isEmpty())
            postScriptName = family;
        if (postScriptName == QLatin1String("Courier")) {
            if (courierSubstitute() != QLatin1String("Courier"))
                postScriptName = QStringLiteral("CourierNewPSMT");
        } else if (postScriptName == QLatin1String("Helvetica") && !helveticaAvailable()) {
            postScriptName = QStringLiteral("ArialMT");
        }
    }
}

int windowsCharsetForWritingSystems(const QList<QFontDatabase::WritingSystem> &systems)
{
    // Tested first because many fonts cover several scripts: one with Latin and Cyrillic gives 0,
    // not 204.
    if (systems.contains(QFontDatabase::Latin))
        return 0;
    if (systems.contains(QFontDatabase::Symbol))
        return 2;
    static const struct
    {
        QFontDatabase::WritingSystem system;
        int charset;
    } Charsets[] = {
        {QFontDatabase::Cyrillic, 204},
        {QFontDatabase::Greek, 161},
        {QFontDatabase::Hebrew, 177},
        {QFontDatabase::Arabic, 178},
        {QFontDatabase::Thai, 222},
        {QFontDatabase::Vietnamese, 163},
        {QFontDatabase::Japanese, 128},
        {QFontDatabase::Korean, 129},
        {QFontDatabase::SimplifiedChinese, 134},
        {QFontDatabase::TraditionalChinese, 136},
    };
    // Table order decides between scripts: Japanese together with Simplified Chinese gives 128.
    for (const auto &entry : Charsets) {
        if (systems.contains(entry.system))
            return entry.charset;
    }
    return 0;
}

int windowsCharsetOfFamily(const QString &family)
{
    if (family.isEmpty() || !lrvFontDatabaseAvailable())
        return 0;
    QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    if (systems.isEmpty()) {
        // QFontInfo tells which family Qt really uses for the name. If it is the same name, asking
        // again would bring nothing new, and the empty list gives 0.
        const QString substitute = QFontInfo(QFont(family)).family();
        if (!substitute.isEmpty() && substitute != family)
            systems = QFontDatabase::writingSystems(substitute);
    }
    return windowsCharsetForWritingSystems(systems);
}
