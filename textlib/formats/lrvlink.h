#pragma once

// Link targets of our own schemes: "lorvlnk://" for internal links and
// "lorvcmt://" for links that tie text to a comment.

#include <QString>

inline constexpr QLatin1String LRVInternalLinkScheme("lorvlnk://");
inline constexpr QLatin1String LRVCommentLinkScheme("lorvcmt://");

// Whether the identifier after the scheme prefix is already upper case:
// leading decimal digits are skipped and the first other character decides.
// An identifier of digits only (or none at all) counts as not upper case.
bool isUpperCaseLinkTarget(const QString &target);
