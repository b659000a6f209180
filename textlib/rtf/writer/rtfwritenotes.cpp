// Runs: notes (comments, footnotes, endnotes), hyperlinks and bookmarks around
// the text of a run, and the note documents written inside note groups.
//
// A run whose note state differs from the current one closes the current
// state and opens its own; the groups it opens stay open while the following
// runs keep the same state, and are closed by the next change or at the end
// of the paragraph (see writeParagraph).

#include "lrvformatproperties.h"
#include "lrvrtfconvert.h"
#include "lrvtabstops.h"
#include "lrvtextrtfwriter_p.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextList>

#include <cmath>

namespace {

// The string without its leading blanks.
QString trimmedFront(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    return text.mid(start);
}

// Deletes the leading and trailing blanks (paragraph breaks included) of a
// note document; a document of blanks only is left alone.
void trimNoteDocument(QTextDocument *doc)
{
    // The document's last paragraph separator cannot be removed and is not
    // looked at; table and frame markers are not blanks and end the search.
    const int end = doc->characterCount() - 1;
    int first = 0;
    while (first < end && doc->characterAt(first).isSpace())
        ++first;
    if (first >= end)
        return;
    int last = end;
    while (last > first && doc->characterAt(last - 1).isSpace())
        --last;
    QTextCursor cursor(doc);
    if (last < end) {
        cursor.setPosition(last);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    if (first > 0) {
        cursor.setPosition(0);
        cursor.setPosition(first, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

// Footnote paragraphs start at the left margin and run to the right one, with
// the given first-line indent.
void setFootnoteIndents(QTextBlockFormat &format, double indent)
{
    format.setTextIndent(indent);
    format.setLeftMargin(0.0);
    format.setRightMargin(0.0);
    format.setIndent(0);
    format.clearProperty(LRVListFirstLineIndent);
    format.setProperty(LRVLeftIndent, 0.0);
    format.setProperty(LRVRightIndentPosition, 0.0);
}

void setFootnoteIndents(QTextDocument *doc, double indent)
{
    QTextCursor cursor(doc);
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        setFootnoteIndents(format, indent);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
}

// The prevailing first-line indent of the paragraphs that hold text, in
// document units; computed once per write.
double footnoteIndent(LRVTextRtfWriterPrivate &d)
{
    if (!d.indentFootnotes)
        return 0.0;
    // -1 marks a value not computed yet.
    if (d.footnoteIndentCache != -1.0 || !d.document)
        return d.footnoteIndentCache == -1.0 ? 0.0 : d.footnoteIndentCache;
    QHash<qint64, int> counts;
    qint64 best = 0;
    int bestCount = 0;
    for (QTextBlock block = d.document->begin(); block.isValid(); block = block.next()) {
        if (block.begin().atEnd())
            continue;
        const LRVParagraphIndents indents =
            d.paragraphIndents(block.blockFormat(), block.textList());
        const double indent = indents.left + indents.firstLine;
        if (!std::isfinite(indent))
            continue;
        const qint64 key = qint64(std::llround(indent * 100.0));
        const int count = ++counts[key];
        if (count > bestCount) {
            bestCount = count;
            best = key;
        }
    }
    d.footnoteIndentCache = double(best) / 100.0;
    return d.footnoteIndentCache;
}

// The note's own text for a note href: a space first when asked for, then the
// note document, given footnote indents when it goes into a footnote.
void writeNoteContent(LRVTextRtfWriterPrivate &d, const QString &href, bool footnote)
{
    QTextDocument *doc = d.noteDocuments.value(href);
    if (!doc || doc->isEmpty())
        return;
    if (d.spaceBeforeNoteText) {
        d.writeEscapedText(QStringLiteral(" "), 0, false, true, false, QString());
        trimNoteDocument(doc);
    }
    if (footnote)
        setFootnoteIndents(doc, footnoteIndent(d));
    d.writeNoteDocument(doc);
}

// A space before inline note text when asked for; returns the text to write.
QString inlineNoteText(LRVTextRtfWriterPrivate &d, const QString &text)
{
    if (!d.spaceBeforeNoteText)
        return text;
    d.writeEscapedText(QStringLiteral(" "), 0, false, true, false, QString());
    return trimmedFront(text);
}

} // namespace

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
    // Effective kinds a note can be turned into.
    enum { Comment = 1, Footnote = 2, Endnote = 16 };

    const int f = raw.flags;
    LRVNoteState state;
    state.noteRtf = raw.noteRtf;
    state.noteId = raw.noteId;

    // The note stays what it is.
    const auto keep = [&](int flags) {
        state.flags = flags & (LRVNoteState::InlineAnnotation | LRVNoteState::InlineFootnote |
                               LRVNoteState::LinkedComment | LRVNoteState::LinkedFootnote);
        if (flags & LRVNoteState::InlineAnnotation)
            state.annotationColour = raw.annotationColour;
    };

    if (f & (LRVNoteState::InlineAnnotation | LRVNoteState::LinkedComment)) {
        if (!fullDocument && (f & LRVNoteState::LinkedComment)) {
            // Outside a full document a linked comment is only a link.
            keep(f & ~LRVNoteState::LinkedComment);
            state.flags |= LRVNoteState::Hyperlink;
        } else if (commentMode == 1) {
            state.flags = Footnote;
        } else if (commentMode == 2) {
            state.flags = Endnote;
        } else {
            keep(f);
        }
    } else if (f & (LRVNoteState::InlineFootnote | LRVNoteState::LinkedFootnote)) {
        if (fullDocument || !(f & LRVNoteState::LinkedFootnote)) {
            // By option: 0 comment, 1 footnote, 2 endnote.
            const int mode =
                (f & LRVNoteState::InlineFootnote) ? inlineFootnoteMode : linkedFootnoteMode;
            if (mode == 0)
                state.flags = Comment;
            else if (mode == 2)
                state.flags = Endnote;
            else
                keep(f);
        } else {
            // Outside a full document a linked footnote is only a link.
            state.flags = LRVNoteState::Hyperlink | (f & LRVNoteState::InlineFootnote);
        }
    } else {
        keep(f);
    }

    state.flags |= f & LRVNoteState::Hyperlink;
    if (f & LRVNoteState::Bookmark) {
        state.flags |= LRVNoteState::Bookmark;
        state.bookmarkName = raw.bookmarkName;
    }
    return state;
}

void LRVTextRtfWriterPrivate::writeRun(const QString &text, const QTextCharFormat &format,
                                       const QTextCharFormat &lastFormat, const QTextBlock &block)
{
    if (format.propertyCount() == 0 && text.isEmpty())
        return;
    if (format.isImageFormat()) {
        writePicture(format.toImageFormat());
        return;
    }

    const LRVNoteState raw = rawNoteState(format);
    if (raw == noteState) {
        writePlainRun(text, format);
        return;
    }
    const LRVNoteState effective = effectiveNoteState(raw);
    const bool linked =
        format.boolProperty(LRVLinkedComment) || format.boolProperty(LRVLinkedFootnote);

    writeNoteClosing(noteState, lastFormat, format);
    noteState = raw;

    const int e = effective.flags;
    if (e & 1) {
        // Comment group: the comment text (or, for a linked note, its
        // document) inside an annotation.
        // The anchor of a linked note is grouped so that its properties do
        // not carry over to the rest of the paragraph.
        if (linked) {
            openGroup();
            writeRunText(text, format, true, false);
            closeGroup();
        }
        openGroup();
        writeWord("\\chatn");
        openGroup();
        writeWord("\\*");
        writeWord("\\annotation");
        if (linked) {
            writeNoteContent(*this, format.anchorHref(), false);
        } else {
            const QString noteText = inlineNoteText(*this, text);
            const QTextBlockFormat paragraph = block.blockFormat();
            writeParagraphProperties(paragraph, block.textList(),
                                     lrvTabOrigin(paragraph, block.textList(), document));
            writeRunText(noteText, format, true, false);
        }
    } else if (e & 4) {
        // Comment range: the anchor text between \atrfstart and \atrfend;
        // the comment follows at the closing.
        ++annotationCounter;
        openGroup();
        openGroup();
        writeWord("\\*");
        writeWord("\\atrfstart");
        writeEscapedText(QString::number(annotationCounter), fontNumberOfFont(format), false, true,
                         false, QString());
        closeGroup();
        writeRunText(text, format, true, false);
    } else if (e & 8) {
        // Linked footnote: the anchor text; the footnote follows at the
        // closing.
        if (!(fullDocument && !footnoteAnchorText.isEmpty() && footnoteAnchorText == text)) {
            openGroup();
            writeRunText(text, format, true, false);
            closeGroup();
        }
    } else if (e & (2 | 16)) {
        if (linked) {
            openGroup();
            writeRunText(text, format, true, false);
            closeGroup();
        }
        // The marks take the properties of the text before the note.
        const QTextCharFormat markFormat = lastFormat.propertyCount() > 0 ? lastFormat : format;
        openGroup();
        writeCharacterProperties(markFormat);
        writeWord("\\super");
        writeWord("\\chftn");
        openGroup();
        writeWord("\\footnote");
        if (e & 16)
            writeWord("\\ftnalt");
        writeWord("\\pard");
        writeWord("\\plain");
        flushDelimiter();
        openGroup();
        writeCharacterProperties(markFormat);
        writeWord("\\super");
        writeWord("\\chftn");
        closeGroup();
        if (linked) {
            writeNoteContent(*this, format.anchorHref(), true);
        } else {
            const QString noteText = inlineNoteText(*this, text);
            QTextBlockFormat paragraph = block.blockFormat();
            setFootnoteIndents(paragraph, footnoteIndent(*this));
            writeParagraphProperties(paragraph, block.textList(),
                                     lrvTabOrigin(block.blockFormat(), block.textList(), document));
            writeRunText(noteText, format, true, true);
        }
    } else if (e & 32) {
        writeHyperlinkFieldStart(format);
        writeRunText(text, format, true, false);
    } else {
        writePlainRun(text, format);
    }
}

void LRVTextRtfWriterPrivate::writeNoteClosing(const LRVNoteState &state,
                                               const QTextCharFormat &lastFormat,
                                               const QTextCharFormat &nextFormat)
{
    const LRVNoteState effective = effectiveNoteState(state);
    const int e = effective.flags;

    if (e & 4) {
        // End of the comment range, then the comment.
        const QString number = QString::number(annotationCounter);
        openGroup();
        writeWord("\\*");
        writeWord("\\atrfend");
        writeEscapedText(number, 0, false, true, false, QString());
        closeGroup();
        closeGroup();
        openGroup();
        writeWord("\\chatn");
        openGroup();
        writeWord("\\*");
        writeWord("\\annotation");
        openGroup();
        writeWord("\\*");
        writeWord("\\atnref");
        writeEscapedText(number, 0, false, true, false, QString());
        closeGroup();
        writeNoteContent(*this, lastFormat.anchorHref(), false);
        closeGroup();
        closeGroup();
        return;
    }

    if (e & 8) {
        // The footnote of a linked footnote's anchor.
        const QTextCharFormat markFormat = lastFormat.propertyCount() > 0 ? lastFormat : nextFormat;
        openGroup();
        writeWord("\\super");
        writeWord("\\chftn");
        openGroup();
        writeWord("\\*");
        writeWord("\\footnote");
        writeWord("\\pard");
        writeWord("\\plain");
        flushDelimiter();
        openGroup();
        writeCharacterProperties(markFormat);
        if (plainFootnoteMarks) {
            writeWord("\\nosupersub");
            writeWord("\\chftn");
            writeEscapedText(QStringLiteral("."), 0, false, true, false, QString());
        } else {
            writeWord("\\up", 0);
            writeWord("\\super");
            writeWord("\\chftn");
        }
        closeGroup();
        writeNoteContent(*this, lastFormat.anchorHref(), true);
        closeGroup();
        closeGroup();
        return;
    }

    const LRVNoteState next = rawNoteState(nextFormat);
    const bool hasBookmark = state.flags & LRVNoteState::Bookmark;
    const bool nextHasBookmark = next.flags & LRVNoteState::Bookmark;
    if (hasBookmark != nextHasBookmark ||
        (hasBookmark && state.bookmarkName != next.bookmarkName)) {
        openGroup();
        writeWord("\\*");
        if (hasBookmark) {
            writeWord("\\bkmkend");
            writeEscapedText(state.bookmarkName, 0, false, true, false, QString());
        } else {
            writeWord("\\bkmkstart");
            writeEscapedText(next.bookmarkName, 0, false, true, false, QString());
        }
        closeGroup();
    }
    if (state.flags & ~LRVNoteState::Bookmark) {
        closeGroup();
        closeGroup();
    }
}

void LRVTextRtfWriterPrivate::writeHyperlinkFieldStart(const QTextCharFormat &format)
{
    openGroup();
    writeWord("\\field");
    openGroup();
    writeWord("\\*");
    writeWord("\\fldinst");
    const QString target = format.stringProperty(LRVLinkTarget);
    const QString instruction = target.isEmpty()
                                    ? QStringLiteral("HYPERLINK \"%1\"").arg(format.anchorHref())
                                    : QStringLiteral("HYPERLINK \\l %1").arg(target);
    writeEscapedText(instruction, 0, false, true, false, QString());
    closeGroup();
    openGroup();
    writeWord("\\fldrslt");
}

void LRVTextRtfWriterPrivate::collectNoteDocument(const QTextFormat &format)
{
    const QString href = format.stringProperty(QTextFormat::AnchorHref);
    if (noteDocuments.contains(href))
        return;
    const QByteArray rtf = format.property(LRVNoteRtf).toByteArray();
    if (rtf.isEmpty())
        return;
    QTextDocument *doc = new QTextDocument;
    doc->documentLayout();
    const QFont font = defaultCharFormat.font();
    if (font != doc->defaultFont())
        doc->setDefaultFont(font);
    if (!rtfToDocument(rtf, doc)) {
        delete doc;
        return;
    }
    // Stored before its formats are collected, so that a note that names
    // itself is not read again.
    noteDocuments.insert(href, doc);
    collectFormats(doc, false);
}

void LRVTextRtfWriterPrivate::writeNoteDocument(QTextDocument *noteDocument)
{
    if (indentFootnotes)
        footnoteIndent(*this);

    const bool savedFirstParagraph = firstParagraph;
    const bool savedSkipNextEmptyBlock = skipNextEmptyBlock;
    // The note's own paragraphs do not end the paragraph the note stands in.
    const bool savedTrailingParagraph = trailingParagraph;
    const LRVNoteState savedNoteState = noteState;
    const QList<LRVRtfListEntry> savedLists = lists;
    const QHash<const QTextList *, int> savedListNumbers = listNumbers;
    const int savedTableDepth = tableDepth;
    const QTextBlockFormat savedLastBlockFormat = lastBlockFormat;
    const bool savedWritingNoteDocument = writingNoteDocument;
    // Pictures of the note are resources of the note document.
    QTextDocument *savedDocument = document;

    noteState = LRVNoteState();
    lists.clear();
    listNumbers.clear();
    tableDepth = 0;
    lastBlockFormat = QTextBlockFormat();
    writingNoteDocument = true;
    document = noteDocument;

    writeFrame(noteDocument->rootFrame());

    document = savedDocument;
    writingNoteDocument = savedWritingNoteDocument;
    lastBlockFormat = savedLastBlockFormat;
    tableDepth = savedTableDepth;
    lists = savedLists;
    listNumbers = savedListNumbers;
    noteState = savedNoteState;
    skipNextEmptyBlock = savedSkipNextEmptyBlock;
    trailingParagraph = savedTrailingParagraph;
    firstParagraph = savedFirstParagraph;
}
