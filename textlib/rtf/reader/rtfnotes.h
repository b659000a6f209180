#pragma once

#include "rtfcontrolword.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTextCursor>

#include <memory>

class LRVTextRtfReaderPrivate;
class QTextDocument;

// Footnotes, annotations and inline comments.
//
// A note is open from its word to the end of the group the word stood in.
// Inline notes put their text into the running text, marked as note text.
// A linked note collects its text in a document of its own: while it is
// open the reader's cursor is a cursor of ours on that document, so that
// paragraph marks, pictures and field results of the note land in it; the
// cursor that was current before comes back when the note ends, and the
// document is then stored on an anchor run as RTF and plain text.
class LRVRtfNoteReader
{
public:
    explicit LRVRtfNoteReader(LRVTextRtfReaderPrivate &reader);
    ~LRVRtfNoteReader();

    LRVRtfNoteReader(const LRVRtfNoteReader &) = delete;
    LRVRtfNoteReader &operator=(const LRVRtfNoteReader &) = delete;

    // Forgets every note of an earlier read.
    void reset();

    int handleWord(const LRVRtfControlWord &word);
    // The note sink: text of a note, with kind the destination it came from.
    void appendNoteText(const QString &text, int kind);
    // End of an \annotation or \footnote group: hands the pending text over.
    void endNote();
    // At every group end: finishes the notes whose group ends here.
    void closeEndedNotes();

    // A linked note is collecting its text. Table words then stay out of the
    // table part: the note's document takes no tables, and the tables of the
    // running text are not touched from inside a note.
    bool collectingNote() const { return collectingCount > 0; }
    // A table word inside a linked note: cells are separated by tabs and rows
    // end a paragraph of the note.
    int handleTableWordInNote(const LRVRtfControlWord &word);

private:
    struct OpenNote
    {
        bool footnote = false;
        bool collected = false;
        // \ftnalt: the footnote is an endnote.
        bool endnote = false;
        // \chftn came before the note's text: the note is numbered.
        bool numbered = false;
        bool textSeen = false;
        // Depth of the group stack at the note's word: the note ends with
        // that group.
        qsizetype depth = 0;
        // For a linked note: the reader's cursor before the note, and the
        // paragraph-started flag of the running text.
        QTextCursor *savedCursor = nullptr;
        bool savedParagraphStarted = false;
    };

    void openNote(bool footnote);
    void closeNote(const OpenNote &note);
    void attachNoteDocument(bool isFootnote, bool isEndnote, QTextDocument *document);
    void updateOpenFlags();
    const OpenNote *innermost() const;
    // The cursor on the note document of a kind (a stable object, so that the
    // reader's cursor may point at it).
    QTextCursor &noteCursor(bool footnote) { return footnote ? footnoteCursor : annotationCursor; }
    std::unique_ptr<QTextDocument> &noteDocument(bool footnote)
    {
        return footnote ? footnoteDocument : annotationDocument;
    }
    void dropNoteDocument(bool footnote);

    LRVTextRtfReaderPrivate &d;

    // At most one note of each kind is open: a note word inside a note of
    // the same kind continues that note.
    QList<OpenNote> openNotes;
    int collectingCount = 0;

    std::unique_ptr<QTextDocument> annotationDocument;
    std::unique_ptr<QTextDocument> footnoteDocument;
    QTextCursor annotationCursor;
    QTextCursor footnoteCursor;

    // The range between \atrfstart and \atrfend, in the document the reader's
    // cursor was on.
    int anchorStart = -1;
    int anchorEnd = -1;
    QPointer<QTextDocument> anchorStartDocument;
    QPointer<QTextDocument> anchorEndDocument;
};
