#pragma once

/// \file
/// Conversions between RTF bytes and documents with the library's reader and
/// writer.

#include "lorvane_export.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

/// Reads RTF into doc, which is cleared first, with the reader's defaults:
/// footnote and annotation text kept inline in the body, \\ri0 applied and
/// text in a revision colour read as a revision level. Returns the reader's
/// result (see LRVTextRtfReader::read()); false for a null document. Safe to
/// call on several threads at once for separate documents.
LORVANE_EXPORT bool rtfToDocument(const QByteArray &rtf, QTextDocument *doc);

/// The document as RTF; empty for a null document or when the write fails.
/// With \a useDocumentAsIs false the writer works on a clone and leaves
/// \a doc untouched. \a fullDocument turns on LRVTextRtfWriter's
/// full-document mode, in which notes get a space before their text, comments
/// stay comments and footnotes stay footnotes, pictures carry their file names
/// when \a writeImageFileNames is set, and a footnote anchor whose text is
/// \a footnoteAnchorText is left out. Safe to call on several threads at once
/// for separate documents.
LORVANE_EXPORT QByteArray documentToRtf(QTextDocument *doc, bool useDocumentAsIs, bool fullDocument,
                                        bool writeImageFileNames,
                                        const QString &footnoteAnchorText);
