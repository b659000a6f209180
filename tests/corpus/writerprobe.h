#pragma once

// Probe of what the writer writes at this stage of its development.

#include "lrvformatproperties.h"
#include "lrvrtfconvert.h"

#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

// The writer's output of tables, pictures and notes, probed on a small
// document, so that comparisons cover everything the writer writes and leave
// out, with a message, only what it does not write yet.
struct WriterSupport
{
    bool tables = false;
    bool pictures = false;
    bool notes = false;
};

inline WriterSupport probeWriter()
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("before"));
    QTextCharFormat note;
    note.setProperty(LRVInlineFootnote, true);
    cursor.insertText(QStringLiteral("note"), note);
    QTextTable *table = cursor.insertTable(1, 1);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("cell"));
    cursor.movePosition(QTextCursor::End);
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("probe")), image);
    QTextImageFormat picture;
    picture.setName(QStringLiteral("probe"));
    cursor.insertImage(picture);
    const QByteArray rtf = documentToRtf(&doc, false, true, false, QString());
    return {rtf.contains("\\cell"), rtf.contains("\\pict"), rtf.contains("\\footnote")};
}
