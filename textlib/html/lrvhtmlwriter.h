#pragma once

/// \file
/// HTML5 of a document, as the web writes it: headings, paragraphs, lists
/// nested as their levels nest, tables with their merged cells and header
/// rows, links, pictures, notes as a numbered notes section, comments as
/// asides, the first section's header and footer, and the look of the text
/// as class rules in one style sheet (nothing repeated on every run).

#include "lorvane_export.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

/// How LRVHtmlWriter writes a document.
struct LORVANE_EXPORT LRVHtmlOptions
{
    /// Only the body's content (for a mail or a page of a content system):
    /// no doctype, head or body element; the style sheet comes first.
    bool fragment = false;
    /// The first section's header in a header element before the text and
    /// its footer in a footer element after it.
    bool headerAndFooter = true;
    /// Pictures held as document resources become data: URLs; without,
    /// their names stay as the src (the caller writes the files).
    bool embedPictures = true;
    /// The title; empty: the document's title, else its first heading, else
    /// "Document".
    QString title;
    /// The lang attribute of the html element; empty: the document's
    /// language (\\deflang, the "documentLanguage" property), else none.
    QString language;
};

/// Writes a QTextDocument as HTML5.
class LORVANE_EXPORT LRVHtmlWriter
{
public:
    /// A writer with \a options.
    explicit LRVHtmlWriter(const LRVHtmlOptions &options = LRVHtmlOptions());
    /// The document as UTF-8 HTML.
    QByteArray write(const QTextDocument *document) const;

private:
    LRVHtmlOptions options;
};
