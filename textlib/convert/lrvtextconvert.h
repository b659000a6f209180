#pragma once

/// \file
/// The library's conversions in four calls, each with an options struct:
/// RTF into a document, and a document out as RTF, HTML or Markdown.
///
/// \code
/// #include <lorvane/lrvtextconvert.h>
/// lrvReadRtf(rtfBytes, textEdit->document());          // RTF in
/// const QByteArray rtf = lrvWriteRtf(textEdit->document()); // RTF out
/// const QByteArray html = lrvWriteHtml(textEdit->document());
/// \endcode
///
/// rtfToDocument() and documentToRtf() (lrvrtfconvert.h) stay as they are.

#include "lorvane_export.h"
#include "lrvhtmlwriter.h"
#include "lrvmarkdownwriter.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

/// How lrvReadRtf() reads (LRVTextRtfReader's options).
struct LORVANE_EXPORT LRVRtfReadOptions
{
    /// C1 control characters are removed instead of replaced by U+FFFD.
    bool removeInvalidCharacters = true;
    /// Footnote text stays in the line, marked; else linked footnotes.
    bool inlineFootnotes = true;
    /// Annotation text stays in the line, marked; else linked comments.
    bool inlineAnnotations = true;
    /// Header and footer text flows into the body as in the file; else it
    /// is kept for its section (lrvsections.h).
    bool headersInFlow = false;
    /// Hidden text (\\v) is read, marked.
    bool keepHiddenText = false;
};

/// How lrvWriteRtf() writes (LRVTextRtfWriter's options).
struct LORVANE_EXPORT LRVRtfWriteOptions
{
    /// A full document: style sheet, information group, notes as notes.
    bool fullDocument = true;
    /// Pictures carry their file names.
    bool writeImageFileNames = false;
};

/// Reads \a rtf into \a document (cleared first). Returns whether the read
/// recorded no error; \a errorString, when given, gets the reader's message.
LORVANE_EXPORT bool lrvReadRtf(const QByteArray &rtf, QTextDocument *document,
                               const LRVRtfReadOptions &options = LRVRtfReadOptions(),
                               QString *errorString = nullptr);
/// The document as RTF (written from a copy: the document is not changed);
/// empty for a null document or when the write fails.
LORVANE_EXPORT QByteArray lrvWriteRtf(const QTextDocument *document,
                                      const LRVRtfWriteOptions &options = LRVRtfWriteOptions());
/// The document as HTML5 (LRVHtmlWriter).
LORVANE_EXPORT QByteArray lrvWriteHtml(const QTextDocument *document,
                                       const LRVHtmlOptions &options = LRVHtmlOptions());
/// The document as GitHub-flavoured Markdown (LRVMarkdownWriter).
LORVANE_EXPORT QByteArray lrvWriteMarkdown(
    const QTextDocument *document, const LRVMarkdownOptions &options = LRVMarkdownOptions());
