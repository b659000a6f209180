#pragma once

// One font of the RTF writer's font table.

#include <QFont>
#include <QFontDatabase>
#include <QList>
#include <QString>

struct LRVRtfFontEntry
{
    // Family to write, after the Courier Prime replacement.
    QString family;
    // QFont::fixedPitch() of the source font.
    bool fixedPitch = false;
    // QFont::weight() of the source font (Qt weight).
    int weight = QFont::Normal;
    // True when the source font's style is not QFont::StyleNormal.
    bool italic = false;
    // Empty unless built with usePostScriptFontNames.
    QString postScriptName;
    // QFont::styleHint() of the source font.
    int styleHint = QFont::AnyStyle;
    // Windows character-set number of the family; 0 when it cannot be told.
    int charset = 0;

    LRVRtfFontEntry() = default;

    // Fills the entry from the font. With replaceCourierPrime, a family
    // "Courier Prime" (any case) becomes courierPrimeReplacement(). With
    // usePostScriptFontNames the PostScript name is the registry's name for
    // the face (the family, as the registry holds no faces); "Courier" then
    // becomes "CourierNewPSMT" unless courierSubstitute() is "Courier", and
    // "Helvetica" becomes "ArialMT" while the registry does not report it.
    LRVRtfFontEntry(const QFont &font, bool usePostScriptFontNames, bool replaceCourierPrime);
};

// The Windows character set the font mapper of a Windows system with the
// Western code page would give the family. There is no such mapper here; the
// answer is derived from the writing systems the family supports (those of
// the family the platform substitutes when it does not know the name):
// Latin gives 0 (ANSI), a symbol font 2, otherwise the first supported of
// Cyrillic 204, Greek 161, Hebrew 177, Arabic 178, Thai 222, Vietnamese 163,
// Japanese 128, Korean 129, Simplified Chinese 134, Traditional Chinese 136;
// anything else, and a family the database cannot tell about, gives 0.
int windowsCharsetOfFamily(const QString &family);

// The mapping above from a list of writing systems.
int windowsCharsetForWritingSystems(const QList<QFontDatabase::WritingSystem> &systems);
