/*
 * Turns footnote and annotation groups either into specially formatted text inside the running
 * text or into notes tied to an anchor there. Opening a note pushes an entry on a stack and, when
 * the note is collected, points the reader's cursor at a separate document, so that later text
 * lands in it. Text goes to the innermost entry, and an entry closes once the destination stack is
 * back at the depth where it was opened. Closing puts the earlier cursor back before the collected
 * document is converted and attached, because the anchor is looked for at that cursor.
 */
#include "rtfnotes.h"

#include "lrvformatproperties.h"
#include "lrvnote.h"
#include "lrvrtfconvert.h"
#include "lrvtextrtfreader_p.h"
#include "rtfkeywords.h"

#include <QTextBlock>
#include <QTextDocument>

LRVRtfNoteReader::LRVRtfNoteReader(LRVTextRtfReaderPrivate &reader) : d(reader) {}

LRVRtfNoteReader::~LRVRtfNoteReader()
{
    // The cursors leave the documents before the documents go.
    annotationCursor = QTextCursor();
    footnoteCursor = QTextCursor();
}

void LRVRtfNoteReader::reset()
{
    // Notes left open by an earlier read point at nothing of this one; the
    // reader's cursor is this read's own already.
    openNotes.clear();
    collectingCount = 0;
    dropNoteDocument(false);
    dropNoteDocument(true);
    anchorStart = anchorEnd = -1;
    anchorStartDocument.clear();
    anchorEndDocument.clear();
    updateOpenFlags();
}

int LRVRtfNoteReader::handleWord(const LRVRtfControlWord &word)
{
    switch (word.id) {
    case KwAnnotation:
        d.destination = DestAnnotation;
        openNote(false);
        break;
    case KwFootnote:
        d.destination = DestFootnote;
        openNote(true);
        break;
    case KwFtnalt:
        // The word marks whichever footnotes are open at this moment, so it has to come after the
        // footnote was opened; an open annotation is left alone.
        for (OpenNote &note : openNotes) {
            if (note.footnote)
                note.endnote = true;
        }
        break;
    case KwChftn:
        // Counts only ahead of the note's inline text: once textSeen is set, a later \chftn no
        // longer makes the note a numbered one.
        for (OpenNote &note : openNotes) {
            if (note.footnote && !note.textSeen)
                note.numbered = true;
        }
        break;
    case KwAtrfstart:
    case KwAtrfend: {
        // A position means something only within one document, so the document is kept beside it
        // and compared when the note is attached. Without a usable cursor the position becomes -1,
        // which rules the range out.
        const bool start = word.id == KwAtrfstart;
        const bool valid = d.cursor && !d.cursor->isNull();
        (start ? anchorStart : anchorEnd) = valid ? d.cursor->position() : -1;
        (start ? anchorStartDocument : anchorEndDocument) = valid ? d.cursor->document() : nullptr;
        d.skipGroup();
        break;
    }
    default:
        break;
    }
    return NoError;
}

// Builds no table inside a note: a cell end becomes a tab in the pending text and a row end
// becomes a new block.
int LRVRtfNoteReader::handleTableWordInNote(const LRVRtfControlWord &word)
{
    switch (word.id) {
    case KwCell:
    case KwNestcell:
        d.pendingText.append(QLatin1Char('\t'));
        break;
    case KwRow:
    case KwNestrow:
        if (d.cursor) {
            d.ensureParagraph();
            d.insertBlockAtCursor();
        }
        break;
    default:
        break;
    }
    return NoError;
}

const LRVRtfNoteReader::OpenNote *LRVRtfNoteReader::innermost() const
{
    return openNotes.isEmpty() ? nullptr : &openNotes.last();
}

void LRVRtfNoteReader::updateOpenFlags()
{
    // Recomputed from the whole stack rather than switched one by one, so the flags stay right
    // when an annotation is open inside a footnote and only one of them ends. Call it after every
    // change to openNotes.
    d.footnoteOpen = false;
    d.annotationOpen = false;
    for (const OpenNote &note : openNotes)
        (note.footnote ? d.footnoteOpen : d.annotationOpen) = true;
}

void LRVRtfNoteReader::openNote(bool footnote)
{
    // Since a second note of the same kind is never pushed, one cursor and one document per kind
    // are enough, and the stack holds at most two entries.
    for (const OpenNote &open : std::as_const(openNotes)) {
        // A note inside a note of the same kind belongs to the open one; its
        // text is not thrown away with a new document.
        if (open.footnote == footnote)
            return;
    }

    OpenNote note;
    note.footnote = footnote;
    // The depth decides when the note ends: with 3 recorded here, closeEndedNotes keeps the note
    // open while the stack size is 4 or more and closes it at 3.
    note.depth = d.destinationStack.size();
    note.collected = (footnote ? !d.inlineFootnotes : !d.inlineAnnotations) && d.cursor;
    if (note.collected) {
        dropNoteDocument(footnote);
        auto document = std::make_unique<QTextDocument>();
        document->setUndoRedoEnabled(false);
        if (d.document)
            document->setDefaultFont(d.document->defaultFont());
        QTextCursor &cursor = noteCursor(footnote);
        cursor = QTextCursor(document.get());
        noteDocument(footnote) = std::move(document);

        note.savedCursor = d.cursor;
        note.savedParagraphStarted = d.paragraphStarted;
        d.setCursor(&cursor);
        // Paragraph marks of the note must not bring the running text's
        // tables to a new level.
        d.paragraphStarted = true;
        ++collectingCount;
    }
    openNotes.append(note);
    updateOpenFlags();
}

void LRVRtfNoteReader::dropNoteDocument(bool footnote)
{
    // The cursor lets go first, so that it never refers to a document that is being destroyed.
    noteCursor(footnote) = QTextCursor();
    noteDocument(footnote).reset();
}

void LRVRtfNoteReader::appendNoteText(const QString &text, int kind)
{
    if (text.isEmpty())
        return;

    // Text of the body or of a field result inside a note belongs to the
    // innermost open note, whatever destination it came from.
    const OpenNote *note = innermost();
    const bool footnote = note ? note->footnote : kind == DestFootnote;

    if (note && note->collected) {
        QTextCursor &cursor = noteCursor(footnote);
        if (cursor.isNull())
            return;
        cursor.movePosition(QTextCursor::End);
        QTextCharFormat format = d.currentCharFormat;
        format.clearProperty(LRVInlineAnnotation);
        format.clearProperty(LRVInlineFootnote);
        // A block of length 1 holds nothing but its separator, so the paragraph formats are set
        // just before its first text and later text leaves them as they are.
        if (cursor.block().length() == 1) {
            QTextBlockFormat blockFormat = d.currentBlockFormat;
            // List membership is not read inside notes.
            blockFormat.clearProperty(LRVListOverride);
            blockFormat.clearProperty(LRVListLevel);
            cursor.setBlockCharFormat(format);
            cursor.setBlockFormat(blockFormat);
        }
        cursor.insertText(text, format);
        return;
    }

    if (!d.cursor)
        return;
    QTextCharFormat format = d.currentCharFormat;
    format.setProperty(footnote ? LRVInlineFootnote : LRVInlineAnnotation, true);
    if (footnote && note && note->endnote)
        format.setProperty(LRVEndnote, true);
    // Must run before textSeen is set only in the sense that both look at the same text; blank
    // text neither gives the note its own mark nor ends the time in which \chftn counts.
    if (footnote && note && !note->numbered && text.trimmed().size() > 0)
        format.setProperty(LRVNoteOwnMark, true);
    if (note && !text.trimmed().isEmpty())
        openNotes.last().textSeen = true;
    // Stock Qt draws nothing for the note markers: a light background sets
    // the note apart from the sentence around it.
    if (!format.hasProperty(QTextFormat::BackgroundBrush)) {
        format.setBackground(footnote ? lrvInlineFootnoteBackground()
                                      : lrvInlineAnnotationBackground());
        format.setProperty(LRVNoteLook, true);
    }
    d.forgetEmptyBlock();
    if (d.cursor->block().length() == 1) {
        d.setBlockCharFormatAtCursor(format);
        d.cursor->setBlockFormat(d.currentBlockFormat);
    }
    d.ensureParagraph();
    d.cursor->insertText(text, format);
}

void LRVRtfNoteReader::endNote()
{
    // Pending text is written while the note is still on the stack; closing first would send it to
    // the wrong place.
    appendNoteText(d.pendingText, d.destination);
    d.pendingText.clear();
    closeEndedNotes();
}

void LRVRtfNoteReader::closeEndedNotes()
{
    const qsizetype depth = d.destinationStack.size();
    while (!openNotes.isEmpty() && openNotes.last().depth >= depth)
        closeNote(openNotes.takeLast());
}

void LRVRtfNoteReader::closeNote(const OpenNote &note)
{
    // The entry has already been taken off the stack by the caller, so the flags now describe only
    // the notes that remain open.
    updateOpenFlags();
    if (note.collected) {
        --collectingCount;
        QTextCursor &cursor = noteCursor(note.footnote);
        // The cursor from before the note comes back, unless something else
        // has taken the reader's cursor meanwhile.
        if (d.cursor == &cursor)
            d.setCursor(note.savedCursor);
        d.paragraphStarted = note.savedParagraphStarted;
        // Ownership moves to this local, which keeps the document alive through the conversion and
        // frees it on return. The note's cursor is cleared before that happens.
        std::unique_ptr<QTextDocument> document = std::move(noteDocument(note.footnote));
        cursor = QTextCursor();
        attachNoteDocument(note.footnote, note.endnote, document.get());
    }
    // A marked range serves one note only; left in place, it could be taken as the anchor of the
    // next annotation.
    anchorStart = anchorEnd = -1;
    anchorStartDocument.clear();
    anchorEndDocument.clear();
}

void LRVRtfNoteReader::attachNoteDocument(bool isFootnote, bool isEndnote, QTextDocument *document)
{
    if (!document || !d.cursor || d.cursor->isNull())
        return;
    const bool useMarker = isFootnote && d.insertFootnoteMarker && !d.footnoteMarker.isEmpty();

    // The anchor is running text: its paragraph is made ready as for any
    // other text, so that a pending table level is settled first.
    d.ensureParagraph();
    QTextCursor c(*d.cursor);
    c.clearSelection();

    // At the start of a block there is no text in front of the note to anchor it to, so a marker
    // has to be inserted.
    bool insertMarker = c.atStart() || c.atBlockStart() || useMarker;
    if (!insertMarker) {
        QTextDocument *target = c.document();
        const int lastPosition = target->characterCount() - 1;
        // The marked range is used only for annotations, and only if it is not empty, still fits
        // the document and has both ends in the target document. Otherwise the anchor is found
        // from the text before the cursor.
        if (!isFootnote && anchorStart >= 0 && anchorEnd >= 0 && anchorStart < anchorEnd &&
            anchorEnd <= lastPosition && anchorStartDocument == target &&
            anchorEndDocument == target) {
            c.setPosition(anchorEnd);
            c.setPosition(anchorStart, QTextCursor::KeepAnchor);
        } else {
            const int p = c.position();
            const int b = anchorBoundaryPosition(*d.cursor);
            // Selects from just after the boundary up to the cursor: with b = 10 and p = 15 the
            // anchor is 11 to 15. With b = 14 nothing would be left after the boundary, so the
            // anchor starts at 14 itself. Without a boundary it starts at the block's beginning.
            const int s = b >= 0 ? (b + 1 < p ? b + 1 : b) : d.cursor->block().position();
            if (s < p) {
                c.setPosition(p);
                c.setPosition(s, QTextCursor::KeepAnchor);
            }
        }
        insertMarker = !c.hasSelection();
    }
    if (insertMarker) {
        const int q = c.position();
        const QString marker = d.footnoteMarker.isEmpty() ? QStringLiteral("*") : d.footnoteMarker;
        c.insertText(marker, d.charFormatAt(c));
        // Inserting moves the cursor behind the marker, so the start was saved in q and the marker
        // can now be selected as the anchor.
        const int end = c.position();
        c.setPosition(q);
        c.setPosition(end, QTextCursor::KeepAnchor);
    }

    const QColor colour = isFootnote ? QColor() : lrvCommentColor();
    const QByteArray rtf = documentToRtf(document, true, false, true, QString());
    const QString plain = document->toPlainText();
    markNoteAnchor(&c, isFootnote, newNoteId(), rtf, plain, colour, false, -1);
    if (isEndnote) {
        QTextCharFormat endnote;
        endnote.setProperty(LRVEndnote, true);
        // Merging adds just this property and keeps the character formats the anchor already has.
        c.mergeCharFormat(endnote);
    }
}
