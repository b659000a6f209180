#pragma once

/// \file
/// GitHub-flavoured Markdown of a document: headings, emphasis, links,
/// pictures, lists nested as their levels nest with the document's numbers,
/// pipe tables and footnotes.

#include "lorvane_export.h"

#include <QByteArray>

class QTextDocument;

/// How LRVMarkdownWriter writes a document.
struct LORVANE_EXPORT LRVMarkdownOptions
{
    /// Pictures held as document resources become data: URLs; without,
    /// their names stay as the link (the caller writes the files beside).
    bool embedPictures = false;
    /// The first section's header before the text and its footer after it,
    /// each marked off by a rule.
    bool headerAndFooter = true;
};

/// Writes a QTextDocument as GitHub-flavoured Markdown.
class LORVANE_EXPORT LRVMarkdownWriter
{
public:
    /// A writer with \a options.
    explicit LRVMarkdownWriter(const LRVMarkdownOptions &options = LRVMarkdownOptions());
    /// The document as UTF-8 Markdown.
    QByteArray write(const QTextDocument *document) const;

private:
    LRVMarkdownOptions options;
};
