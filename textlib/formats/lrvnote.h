#pragma once

/// \file
/// Notes and comments kept as linked notes: an anchor run of the running text
/// that carries the note's id, its content as RTF and as plain text, and a
/// "lorvcmt://" link to the note. Shared by the reader, which creates anchors,
/// and the writer, which writes notes from them.

#include "lorvane_export.h"

#include <QByteArray>
#include <QColor>
#include <QString>

class QTextCursor;
class QUuid;

/// Colour of comments: a pale yellow.
inline QColor lrvCommentColor()
{
    return QColor(254, 246, 188);
}

/// A new note id: an upper-case UUID without braces, 36 characters.
LORVANE_EXPORT QString newNoteId();

/// Writes the linked-note properties on the cursor's selection: the anchor
/// flags, the id (a new one when id is empty), the note as RTF and as plain
/// text, the link "lorvcmt://" + id, the flag, the number when it is above 0
/// and, for a comment, the colour when it is valid. An inline comment colour
/// on the selection is removed. Logs a warning and returns false for a null
/// cursor. When outId is given it receives the id used.
LORVANE_EXPORT bool markNoteAnchor(QTextCursor *cursor, bool isFootnote, const QString &id,
                                   const QByteArray &rtf, const QString &plainText,
                                   const QColor &colour, bool flag, int number,
                                   QUuid *outId = nullptr);

/// Whether ch ends the word a note anchors on: ASCII punctuation and blanks
/// (not the underscore), dashes, the ellipsis and typographic quotes.
LORVANE_EXPORT bool isAnchorBoundaryChar(QChar ch);

/// Position of the last boundary character (isAnchorBoundaryChar) in the
/// cursor's block at or before its last non-blank character, or -1 when the
/// block is empty or has no boundary. The search looks back at most
/// MaxAnchorWordLength characters from that last non-blank character; a longer
/// word is treated as if a boundary stood just before those characters.
LORVANE_EXPORT int anchorBoundaryPosition(const QTextCursor &cursor);

/// The longest word anchorBoundaryPosition() looks back over.
inline constexpr int MaxAnchorWordLength = 100;
