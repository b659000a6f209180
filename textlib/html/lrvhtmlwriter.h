#pragma once

/// \file
/// HTML5 of a document, as the web writes it: headings, paragraphs, lists
/// nested as their levels nest (with the document's own labels where the
/// browser's numbers would differ, such as "1.2." or "a)"), tables with their
/// merged cells and header rows, links, pictures, footnotes as a numbered
/// notes section and comments as numbered asides (one numbering for both),
/// the headers and footers of every section, and the look of the text as
/// class rules in one style sheet (nothing repeated on every run).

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
    /// Headers and footers: each distinct one in a header element where the
    /// first section that has it starts (the first section's before the
    /// text) and in a footer element where the last section that has it
    /// ends (the last section's after the text and the notes); a section's
    /// main one comes first, then those of its first, left and right pages.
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
