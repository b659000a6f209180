#include "lrvnote.h"

#include "lrvformatproperties.h"
#include "lrvlink.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QUuid>
#include <QtDebug>

namespace {

// Removes a character property from every character of the cursor's
// selection. Characters are visited one by one through a cursor: a block's
// fragment iterator walks backwards in quadratic time over runs that were
// split and then given one format again, as note anchors are.
void clearSelectedProperty(const QTextCursor &cursor, int property)
{
    if (!cursor.hasSelection())
        return;
    QTextDocument *document = cursor.document();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();

    QTextCursor probe(document);
    for (int position = start; position < end; ++position) {
        const char16_t c = document->characterAt(position).unicode();
        // Paragraph separators and frame marks carry no character format of
        // their own: the cursor would report a neighbour's.
        if (c == QChar::ParagraphSeparator || c == 0xFDD0 || c == 0xFDD1)
            continue;
        probe.setPosition(position + 1);
        QTextCharFormat format = probe.charFormat();
        if (!format.hasProperty(property))
            continue;
        format.clearProperty(property);
        probe.setPosition(position, QTextCursor::KeepAnchor);
        probe.setCharFormat(format);
    }
}

} // namespace

QString newNoteId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool markNoteAnchor(QTextCursor *cursor, bool isFootnote, const QString &id, const QByteArray &rtf,
                    const QString &plainText, const QColor &colour, bool flag, int number,
                    QUuid *outId)
{
    if (!cursor) {
        qWarning().noquote().nospace() << "Inspector Note without an anchor:" << id
                                       << " Footnote:" << (isFootnote ? "true" : "false");
        return false;
    }
    const QString noteId = id.isEmpty() ? newNoteId() : id;

    QTextCharFormat format;
    format.setProperty(LRVInlineAnnotation, false);
    format.setProperty(LRVInlineFootnote, false);
    format.setProperty(LRVLinkedComment, !isFootnote);
    format.setProperty(LRVLinkedFootnote, isFootnote);
    format.setProperty(LRVNoteAnchor, true);
    format.setProperty(LRVNoteId, noteId);
    format.setProperty(LRVNoteRtf, rtf);
    format.setProperty(LRVNotePlainText, plainText);
    format.setProperty(LRVNoteFlag, flag);
    if (number > 0)
        format.setProperty(LRVNoteNumber, number);
    if (!isFootnote && colour.isValid())
        format.setProperty(LRVNoteColor, colour);
    format.setAnchor(true);
    format.setAnchorHref(LRVCommentLinkScheme + noteId);
    cursor->mergeCharFormat(format);
    // A merge cannot remove a property: the inline comment colour is cleared
    // run by run.
    clearSelectedProperty(*cursor, LRVAnnotationColor);

    if (outId)
        *outId = QUuid::fromString(noteId);
    return true;
}

bool isAnchorBoundaryChar(QChar ch)
{
    const char16_t c = ch.unicode();
    return (c >= 0x20 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x5E) ||
           c == 0x60 || (c >= 0x7B && c <= 0x7E) || c == 0x2013 || c == 0x2014 || c == 0x2026 ||
           c == 0x2018 || c == 0x2019 || c == 0x201C || c == 0x201D;
}

int anchorBoundaryPosition(const QTextCursor &cursor)
{
    if (cursor.isNull())
        return -1;
    const QTextDocument *document = cursor.document();
    const QTextBlock block = cursor.block();
    if (!document || !block.isValid() || block.begin().atEnd())
        return -1;
    const int textLength = block.length() - 1;
    if (textLength <= 0)
        return -1;
    const int start = block.position();
    auto at = [&](int index) { return document->characterAt(start + index); };

    // The last character that is not white space; the last one when all are.
    // Characters are read one by one so that a long paragraph is not copied
    // for every note that ends it.
    int k = textLength - 1;
    const int blankLimit = qMax(0, textLength - 1 - MaxAnchorWordLength);
    while (k >= blankLimit && at(k).isSpace())
        --k;
    if (k < blankLimit)
        k = textLength - 1;

    const int lowest = qMax(0, k - MaxAnchorWordLength);
    for (int i = k; i >= lowest; --i) {
        if (isAnchorBoundaryChar(at(i)))
            return start + i;
    }
    // A word longer than the search reaches is cut where the search ended.
    return lowest > 0 ? start + lowest - 1 : -1;
}
