/*
 * Converts between RTF bytes in memory and a QTextDocument by wrapping a byte array in a QBuffer
 * and handing it to the reader or writer. Each call builds its own buffer and converter, so
 * nothing is kept between calls. Options are set before the read or write starts.
 */
#include "lrvrtfconvert.h"

#include "lrvtextrtfreader.h"
#include "lrvtextrtfwriter.h"

#include <QBuffer>
#include <QTextDocument>

bool rtfToDocument(const QByteArray &rtf, QTextDocument *doc)
{
    if (!doc)
        return false;
    // QBuffer takes a pointer to a non-const array, which the const parameter cannot supply.
    QByteArray bytes = rtf;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    LRVTextRtfReader reader(&buffer);
    reader.setInlineAnnotations(true);
    reader.setInlineFootnotes(true);
    reader.setInsertFootnoteMarker(true);
    reader.setFootnoteMarker(QStringLiteral("*"));
    reader.setIgnoreZeroRightIndent(false);
    reader.setConvertRevisionColors(true);
    return reader.read(doc);
}

QByteArray documentToRtf(QTextDocument *doc, bool useDocumentAsIs, bool fullDocument,
                         bool writeImageFileNames, const QString &footnoteAnchorText)
{
    QByteArray bytes;
    if (!doc)
        return bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return bytes;
    LRVTextRtfWriter writer(&buffer);
    writer.setFullDocument(fullDocument);
    // Without fullDocument, writeImageFileNames and footnoteAnchorText have no effect.
    if (fullDocument) {
        writer.setSpaceBeforeNoteText(true);
        writer.setCommentMode(0);
        writer.setLinkedFootnoteMode(1);
        writer.setInlineFootnoteMode(1);
        writer.setWriteImageFileNames(writeImageFileNames);
        writer.setFootnoteAnchorText(footnoteAnchorText);
    }
    // A fresh array drops whatever a failed write had already put into bytes.
    if (!writer.write(doc, useDocumentAsIs))
        return QByteArray();
    buffer.close();
    return bytes;
}
