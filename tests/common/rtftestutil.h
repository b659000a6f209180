#pragma once

// Helpers shared by the reader and writer tests.

#include "lrvtextrtfreader.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

#include <memory>

struct RtfReadResult
{
    bool ok = false;
    QString errorString;
    std::unique_ptr<QTextDocument> document;

    // The document's text with paragraph separators as "\n" and every other
    // character as stored (no-break spaces and line separators kept).
    QString plainText() const
    {
        return document->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    }
};

// Reads RTF bytes into a new document. configure, when given, sets reader
// options before the read.
template <typename Configure>
RtfReadResult readRtf(const QByteArray &rtf, bool removeInvalidCharacters, Configure configure)
{
    RtfReadResult result;
    result.document = std::make_unique<QTextDocument>();
    QBuffer buffer;
    buffer.setData(rtf);
    LRVTextRtfReader reader(&buffer);
    configure(reader);
    result.ok = reader.read(result.document.get(), removeInvalidCharacters);
    result.errorString = reader.errorString();
    return result;
}

inline RtfReadResult readRtf(const QByteArray &rtf, bool removeInvalidCharacters = true)
{
    return readRtf(rtf, removeInvalidCharacters, [](LRVTextRtfReader &) {});
}

#ifdef LRV_TEST_DATA_DIR
// The bytes of a file in the test's data folder; empty when it cannot be read.
inline QByteArray readFixture(const QString &name)
{
    QFile file(QStringLiteral(LRV_TEST_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}
#endif

// The text of a run as the writer writes it: runs in AllUppercase or
// AllLowercase are written in capitals or small letters, without the
// capitalisation property.
inline QString textAsWritten(const QString &text, const QTextCharFormat &format)
{
    switch (format.fontCapitalization()) {
    case QFont::AllUppercase:
        return text.toUpper();
    case QFont::AllLowercase:
        return text.toLower();
    default:
        return text;
    }
}

// The first block whose text is the given text; an invalid block when none is.
inline QTextBlock blockWithText(const QTextDocument &document, const QString &text)
{
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        if (block.text() == text)
            return block;
    }
    return QTextBlock();
}
