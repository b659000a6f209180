#include "lrvtextconvert.h"

#include "lrvrtfconvert.h"
#include "lrvtextrtfreader.h"

#include <QBuffer>
#include <QTextDocument>

bool lrvReadRtf(const QByteArray &rtf, QTextDocument *document, const LRVRtfReadOptions &options,
                QString *errorString)
{
    if (!document)
        return false;
    QBuffer buffer;
    buffer.setData(rtf);
    LRVTextRtfReader reader(&buffer);
    reader.setInlineFootnotes(options.inlineFootnotes);
    reader.setInlineAnnotations(options.inlineAnnotations);
    reader.setHeadersInFlow(options.headersInFlow);
    reader.setKeepHiddenText(options.keepHiddenText);
    const bool ok = reader.read(document, options.removeInvalidCharacters);
    if (errorString)
        *errorString = reader.errorString();
    return ok;
}

QByteArray lrvWriteRtf(const QTextDocument *document, const LRVRtfWriteOptions &options)
{
    if (!document)
        return QByteArray();
    // Not as is: the writer works on a clone and leaves the document alone.
    return documentToRtf(const_cast<QTextDocument *>(document), false, options.fullDocument,
                         options.writeImageFileNames, QString());
}

QByteArray lrvWriteHtml(const QTextDocument *document, const LRVHtmlOptions &options)
{
    return LRVHtmlWriter(options).write(document);
}

QByteArray lrvWriteMarkdown(const QTextDocument *document, const LRVMarkdownOptions &options)
{
    return LRVMarkdownWriter(options).write(document);
}
