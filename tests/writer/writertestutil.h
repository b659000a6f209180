#pragma once

// Helpers of the writer tests.

#include "lrvtextrtfwriter.h"

#include <QBuffer>
#include <QTextDocument>

#include <functional>

// Writes the document through a fresh writer configured by configure.
inline QByteArray writeRtf(QTextDocument *doc, bool useDocumentAsIs = false,
                           const std::function<void(LRVTextRtfWriter &)> &configure = {})
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    LRVTextRtfWriter writer(&buffer);
    if (configure)
        configure(writer);
    if (!writer.write(doc, useDocumentAsIs))
        return QByteArray();
    return bytes;
}

// The body of non-full-document output: everything after the document
// settings, which end with \cf0.
inline QByteArray bodyOf(const QByteArray &rtf)
{
    const int at = rtf.indexOf("\\cf0");
    return at < 0 ? QByteArray() : rtf.mid(at + 4);
}
