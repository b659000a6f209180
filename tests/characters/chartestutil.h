#pragma once

// Format of the text a test names inside a read document.

#include <QTest>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

// The character format of the first character of the first occurrence of
// text; fails the test when the text is missing.
inline QTextCharFormat formatOfText(const QTextDocument &document, const QString &text)
{
    const int position = document.toRawText().indexOf(text);
    if (position < 0) {
        QTest::qFail(qPrintable(QStringLiteral("text not found: ") + text), __FILE__, __LINE__);
        return QTextCharFormat();
    }
    QTextCursor cursor(const_cast<QTextDocument *>(&document));
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}
