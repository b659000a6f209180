#pragma once

/// \file lrvrtfclipboard.h
/// \brief RTF on the clipboard and in drag and drop: reading RTF from a
/// QMimeData into a cursor or a document, and putting RTF beside HTML and
/// plain text into a QMimeData for a selection.
///
/// RTF travels under three names: "text/rtf" and "application/rtf" (X11,
/// Wayland, macOS through Qt) and the Windows clipboard format
/// "Rich Text Format", which Qt on Windows presents as
/// `application/x-qt-windows-mime;value="Rich Text Format"`. The helpers read
/// any of them and write all of them.
///
/// In a QTextEdit subclass:
/// \code
/// bool canInsertFromMimeData(const QMimeData *source) const override
/// { return lrvMimeDataHasRtf(source) || QTextEdit::canInsertFromMimeData(source); }
/// void insertFromMimeData(const QMimeData *source) override
/// {
///     QTextCursor cursor = textCursor();
///     if (!lrvInsertRtfMimeData(source, &cursor))
///         QTextEdit::insertFromMimeData(source);
/// }
/// QMimeData *createMimeDataFromSelection() const override
/// { return lrvMimeDataForSelection(textCursor()); }
/// \endcode
///
/// (The mime data QTextEdit makes itself lists a fixed set of formats: RTF
/// added to it with lrvAddRtfToMimeData() would not be offered. Copy its
/// formats into a plain QMimeData first to keep them beside the RTF.)
///
/// The helpers may be called on any thread for objects that thread owns.

#include "lorvane_export.h"

#include <QByteArray>
#include <QStringList>

class QMimeData;
class QTextCursor;
class QTextDocument;

/// The MIME types the helpers read RTF from, in the order they are tried:
/// "text/rtf", "application/rtf", "Rich Text Format" and its Windows form
/// `application/x-qt-windows-mime;value="Rich Text Format"`.
LORVANE_EXPORT QStringList lrvRtfMimeTypes();

/// True when \a data is not null and carries RTF under one of
/// lrvRtfMimeTypes().
LORVANE_EXPORT bool lrvMimeDataHasRtf(const QMimeData *data);

/// The RTF bytes of \a data under the first of lrvRtfMimeTypes() it carries,
/// without trailing zero bytes (the Windows clipboard ends its text formats
/// with one); empty when \a data is null or carries none.
LORVANE_EXPORT QByteArray lrvRtfFromMimeData(const QMimeData *data);

/// Reads the RTF of \a data into \a document, which is cleared first (notes
/// inline, as rtfToDocument() reads them). Returns false, leaving the
/// document untouched, when either is null or \a data carries no RTF;
/// otherwise the reader's result.
LORVANE_EXPORT bool lrvReadRtfMimeData(const QMimeData *data, QTextDocument *document);

/// Inserts the RTF of \a data at \a cursor as one edit, replacing its
/// selection; images the RTF carries become resources of the cursor's
/// document. Returns false and inserts nothing when the cursor is null or has
/// no document, \a data carries no RTF, or the RTF cannot be read without an
/// error (a caller then falls back on the HTML or plain text of \a data).
LORVANE_EXPORT bool lrvInsertRtfMimeData(const QMimeData *data, QTextCursor *cursor);

/// Stores \a rtf in \a data under "text/rtf", "application/rtf" and the
/// Windows "Rich Text Format". Does nothing when \a data is null.
LORVANE_EXPORT void lrvSetRtfMimeData(QMimeData *data, const QByteArray &rtf);

/// The selection of \a cursor as RTF: a fragment document written by the
/// library's writer. Empty when the cursor has no selection.
LORVANE_EXPORT QByteArray lrvSelectionToRtf(const QTextCursor &cursor);

/// Adds the RTF of the selection of \a cursor to \a data (see
/// lrvSetRtfMimeData()); nothing when \a data is null or nothing is selected.
/// \a data must be a plain QMimeData or a subclass that offers what is set
/// on it (QTextEdit's own mime data does not).
LORVANE_EXPORT void lrvAddRtfToMimeData(QMimeData *data, const QTextCursor &cursor);

/// A new QMimeData for the selection of \a cursor with RTF (all three
/// names), "text/html" and "text/plain"; the caller owns it. Null when
/// nothing is selected.
LORVANE_EXPORT QMimeData *lrvMimeDataForSelection(const QTextCursor &cursor);
