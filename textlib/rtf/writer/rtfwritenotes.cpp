// Runs: pictures, notes (comments, footnotes, endnotes), hyperlinks and
// bookmarks around the text of a run.

#include "lrvformatproperties.h"
#include "lrvtextrtfwriter_p.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>

LRVNoteState LRVTextRtfWriterPrivate::rawNoteState(const QTextCharFormat &format) const
{
    LRVNoteState state;
    if (format.propertyCount() == 0)
        return state;
    if (format.boolProperty(LRVInlineAnnotation))
        state.flags |= LRVNoteState::InlineAnnotation;
    if (format.boolProperty(LRVInlineFootnote))
        state.flags |= LRVNoteState::InlineFootnote;
    if (format.boolProperty(LRVLinkedComment))
        state.flags |= LRVNoteState::LinkedComment;
    if (format.boolProperty(LRVLinkedFootnote))
        state.flags |= LRVNoteState::LinkedFootnote;
    if (format.isAnchor() && !format.anchorHref().isEmpty())
        state.flags |= LRVNoteState::Hyperlink;
    const QString bookmark = format.stringProperty(LRVBookmarkName);
    if (!bookmark.isEmpty()) {
        state.flags |= LRVNoteState::Bookmark;
        state.bookmarkName = bookmark;
    }
    if (state.flags & (LRVNoteState::LinkedComment | LRVNoteState::LinkedFootnote)) {
        state.noteRtf = format.property(LRVNoteRtf).toByteArray();
        state.noteId = format.stringProperty(LRVNoteId);
    }
    if (state.flags & LRVNoteState::InlineAnnotation) {
        const QColor colour = format.colorProperty(LRVAnnotationColor);
        if (colour.isValid())
            state.annotationColour = QByteArray::number(colour.rgb());
    }
    return state;
}

LRVNoteState LRVTextRtfWriterPrivate::effectiveNoteState(const LRVNoteState &raw) const
{
    // Notes output is not here yet.
    return raw;
}

void LRVTextRtfWriterPrivate::writeRun(const QString &text, const QTextCharFormat &format,
                                       const QTextCharFormat &lastFormat, const QTextBlock &block)
{
    Q_UNUSED(lastFormat);
    Q_UNUSED(block);
    if (format.propertyCount() == 0 && text.isEmpty())
        return;
    if (format.isImageFormat()) {
        writePicture(format.toImageFormat());
        return;
    }
    // Until notes, links and bookmarks are written, every run is a plain run.
    writePlainRun(text, format);
}

void LRVTextRtfWriterPrivate::writeNoteClosing(const LRVNoteState &state,
                                               const QTextCharFormat &lastFormat,
                                               const QTextCharFormat &nextFormat)
{
    Q_UNUSED(state);
    Q_UNUSED(lastFormat);
    Q_UNUSED(nextFormat);
}

void LRVTextRtfWriterPrivate::writeHyperlinkFieldStart(const QTextCharFormat &format)
{
    Q_UNUSED(format);
}

void LRVTextRtfWriterPrivate::writePicture(const QTextImageFormat &format)
{
    Q_UNUSED(format);
}

void LRVTextRtfWriterPrivate::collectNoteDocument(const QTextFormat &format)
{
    Q_UNUSED(format);
}

void LRVTextRtfWriterPrivate::writeNoteDocument(QTextDocument *noteDocument)
{
    Q_UNUSED(noteDocument);
}
