/*
 * Maps format names and file extensions to LRVConvertFormat and back, and tells which formats can
 * be read or fit in one stream. Paths go through the same name table as the options, so a new name
 * added there works for both.
 */
#include "lrvconvertformat.h"

#include <QFileInfo>

LRVConvertFormat lrvConvertFormatFromName(const QString &name)
{
    // Trimmed and lowercased first, so " HTML" and "htm" both give Html.
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("rtf"))
        return LRVConvertFormat::Rtf;
    if (n == QLatin1String("txt") || n == QLatin1String("text"))
        return LRVConvertFormat::Text;
    if (n == QLatin1String("html") || n == QLatin1String("htm"))
        return LRVConvertFormat::Html;
    if (n == QLatin1String("md") || n == QLatin1String("markdown"))
        return LRVConvertFormat::Markdown;
    if (n == QLatin1String("odt"))
        return LRVConvertFormat::Odt;
    if (n == QLatin1String("pdf"))
        return LRVConvertFormat::Pdf;
    if (n == QLatin1String("png"))
        return LRVConvertFormat::Png;
    return LRVConvertFormat::Unknown;
}

LRVConvertFormat lrvConvertFormatFromPath(const QString &path)
{
    // Takes what follows the last dot: "a.b.md" gives "md", and "-" gives nothing and so Unknown.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return LRVConvertFormat::Unknown;
    return lrvConvertFormatFromName(suffix);
}

// Each suffix must stay a name that lrvConvertFormatFromName accepts, because batches pass it to
// their workers as the value of --to and --from.
QString lrvConvertFormatSuffix(LRVConvertFormat format)
{
    switch (format) {
    case LRVConvertFormat::Rtf:
        return QStringLiteral("rtf");
    case LRVConvertFormat::Text:
        return QStringLiteral("txt");
    case LRVConvertFormat::Html:
        return QStringLiteral("html");
    case LRVConvertFormat::Markdown:
        return QStringLiteral("md");
    case LRVConvertFormat::Odt:
        return QStringLiteral("odt");
    case LRVConvertFormat::Pdf:
        return QStringLiteral("pdf");
    case LRVConvertFormat::Png:
        return QStringLiteral("png");
    // Gives an empty string, so callers check for Unknown before using the result.
    case LRVConvertFormat::Unknown:
        break;
    }
    return QString();
}

bool lrvCanReadConvertFormat(LRVConvertFormat format)
{
    return format == LRVConvertFormat::Rtf || format == LRVConvertFormat::Text ||
           format == LRVConvertFormat::Html || format == LRVConvertFormat::Markdown;
}

bool lrvIsSingleStreamFormat(LRVConvertFormat format)
{
    return format != LRVConvertFormat::Png && format != LRVConvertFormat::Unknown;
}
