#pragma once

/// \file
/// Conversions between RTF bytes and documents with the library's reader and
/// writer.

#include "lorvane_export.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

/// Reads RTF into doc with notes kept inline (footnotes marked with "*") and
/// zero right indents and revision colours taken as they stand. Returns the
/// reader's result; false for a null document.
LORVANE_EXPORT bool rtfToDocument(const QByteArray &rtf, QTextDocument *doc);

/// The document as RTF; empty for a null document or when the write fails.
/// In full-document mode notes get a space before their text, comments stay
/// comments and footnotes stay footnotes.
LORVANE_EXPORT QByteArray documentToRtf(QTextDocument *doc, bool useDocumentAsIs, bool fullDocument,
                                        bool writeImageFileNames,
                                        const QString &footnoteAnchorText);
