/*
 * Both lookups scan one constant table from the top and stop at the first row that fits, so the
 * order of the rows is part of the result.
 */
#include "lrvlanguages.h"

namespace {

struct Language
{
    int lcid;
    const char *tag;
};

// The tag es-ES stands at 1034 and at 3082: both ids give it, but the tag gives back 1034, the
// earlier row. Moving rows can change the id a tag gets.
constexpr Language Languages[] = {
    {1025, "ar-SA"}, {1026, "bg-BG"}, {1027, "ca-ES"}, {1028, "zh-TW"}, {1029, "cs-CZ"},
    {1030, "da-DK"}, {1031, "de-DE"}, {1032, "el-GR"}, {1033, "en-US"}, {1034, "es-ES"},
    {1035, "fi-FI"}, {1036, "fr-FR"}, {1037, "he-IL"}, {1038, "hu-HU"}, {1039, "is-IS"},
    {1040, "it-IT"}, {1041, "ja-JP"}, {1042, "ko-KR"}, {1043, "nl-NL"}, {1044, "nb-NO"},
    {1045, "pl-PL"}, {1046, "pt-BR"}, {1048, "ro-RO"}, {1049, "ru-RU"}, {1050, "hr-HR"},
    {1051, "sk-SK"}, {1053, "sv-SE"}, {1054, "th-TH"}, {1055, "tr-TR"}, {1057, "id-ID"},
    {1058, "uk-UA"}, {1060, "sl-SI"}, {1061, "et-EE"}, {1062, "lv-LV"}, {1063, "lt-LT"},
    {1066, "vi-VN"}, {1081, "hi-IN"}, {2052, "zh-CN"}, {2055, "de-CH"}, {2057, "en-GB"},
    {2058, "es-MX"}, {2060, "fr-BE"}, {2067, "nl-BE"}, {2070, "pt-PT"}, {3079, "de-AT"},
    {3081, "en-AU"}, {3082, "es-ES"}, {3084, "fr-CA"}, {4105, "en-CA"}, {4108, "fr-CH"},
};

} // namespace

QString lrvLanguageTag(int lcid)
{
    for (const Language &language : Languages) {
        if (language.lcid == lcid)
            return QLatin1String(language.tag);
    }
    return QString();
}

int lrvLanguageId(const QString &tag)
{
    for (const Language &language : Languages) {
        if (tag.compare(QLatin1String(language.tag), Qt::CaseInsensitive) == 0)
            return language.lcid;
    }
    // Without a row for the whole tag, the region is dropped: "en-NZ" becomes "en" and gives 1033,
    // as en-US precedes en-GB. An empty tag matches no row.
    const QString primary = tag.section(QLatin1Char('-'), 0, 0);
    for (const Language &language : Languages) {
        // The hyphen at index 2 makes sure the two letters compared are the row's whole language
        // part.
        if (primary.compare(QLatin1String(language.tag).left(2), Qt::CaseInsensitive) == 0 &&
            QLatin1String(language.tag).indexOf(QLatin1Char('-')) == 2)
            return language.lcid;
    }
    return 0;
}
