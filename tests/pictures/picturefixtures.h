#pragma once

// Pictures made on the fly for the picture tests, and RTF around them.

#include "lrvpicture.h"
#include "rtftestutil.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include <cstring>

// A 20 x 10 picture with distinct pixels.
inline QImage makeTestImage()
{
    QImage image(20, 10, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 12, y * 25, (x + y) * 8));
    }
    return image;
}

inline QByteArray makePng()
{
    return encodeImage(makeTestImage(), "PNG");
}

inline QByteArray makeJpeg()
{
    return encodeImage(makeTestImage(), "JPEG", 90);
}

// Hexadecimal digits in lines of 64, as RTF writers usually break them.
inline QByteArray hexLines(const QByteArray &bytes)
{
    const QByteArray hex = bytes.toHex();
    QByteArray lines;
    for (qsizetype i = 0; i < hex.size(); i += 64)
        lines += hex.mid(i, 64) + "\r\n";
    return lines;
}

// A \pict group: the words, then the bytes as hex lines or after \bin.
inline QByteArray pictGroup(const QByteArray &words, const QByteArray &bytes, bool binary = false)
{
    QByteArray group = "{\\pict" + words;
    if (binary)
        group += "\\bin" + QByteArray::number(bytes.size()) + ' ' + bytes;
    else
        group += "\r\n" + hexLines(bytes);
    return group + '}';
}

inline QByteArray rtfDocument(const QByteArray &body)
{
    return "{\\rtf1\\ansi " + body + "}";
}

// Every image format in the document, in text order, tables included.
inline QList<QTextImageFormat> imageFormats(const QTextDocument *document)
{
    QList<QTextImageFormat> images;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                images.append(format.toImageFormat());
        }
    }
    return images;
}
