#pragma once

// The formats the converter reads and writes, and how their names and file
// extensions map to them.

#include <QString>

enum class LRVConvertFormat {
    Unknown,
    Rtf,
    Text,
    Html,
    Markdown,
    Odt,
    Pdf,
    Png,
};

// A format from its name or extension, case-insensitive ("rtf", "txt" or
// "text", "html" or "htm", "md" or "markdown", "odt", "pdf", "png"); Unknown
// for anything else.
LRVConvertFormat lrvConvertFormatFromName(const QString &name);
// The format of a path from its extension; Unknown without one.
LRVConvertFormat lrvConvertFormatFromPath(const QString &path);
// The extension outputs of the format get, without the dot.
QString lrvConvertFormatSuffix(LRVConvertFormat format);
// Whether the converter can read documents of the format (RTF, HTML,
// Markdown and plain text).
bool lrvCanReadConvertFormat(LRVConvertFormat format);
// Whether an output of the format is one stream (everything but PNG, which
// writes one file per page).
bool lrvIsSingleStreamFormat(LRVConvertFormat format);
