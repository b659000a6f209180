#include "lrvpicture.h"

#include "lrvformatproperties.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageReader>
#include <QPixmap>
#include <QStringList>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <QVariant>

#include <algorithm>

namespace {

struct BoundedRead
{
    const LRVPictureBound *bound = nullptr;
    QSize *announcedSize = nullptr;
    bool *scaled = nullptr;
};

// The size a picture of the given size is decoded at within the bound;
// invalid when it is decoded whole.
QSize boundedSize(const QSize &size, const LRVPictureBound &bound)
{
    if (bound.allowedBytes < 0 || bound.fitSize.isEmpty() || !size.isValid())
        return QSize();
    if (qint64(size.width()) * size.height() * 4 <= bound.allowedBytes)
        return QSize();
    const QSize fitted = size.scaled(bound.fitSize, Qt::KeepAspectRatio);
    if (fitted.width() >= size.width() || fitted.height() >= size.height())
        return QSize();
    return fitted.expandedTo(QSize(1, 1));
}

// Qt's readers leave the bits of a one-bit image's rows past its width as
// they find them, in the file or in freshly allocated memory; written again,
// the picture could then differ from run to run. They are set to zero.
void clearUnusedBits(QImage &image)
{
    const QImage::Format format = image.format();
    if (format != QImage::Format_Mono && format != QImage::Format_MonoLSB)
        return;
    const int width = image.width();
    const qsizetype used = (width + 7) / 8;
    const qsizetype bytesPerLine = image.bytesPerLine();
    const int extraBits = width % 8 == 0 ? 0 : 8 - width % 8;
    const uchar keep =
        format == QImage::Format_Mono ? uchar(0xFF << extraBits) : uchar(0xFF >> extraBits);
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        line[used - 1] &= keep;
        std::fill(line + used, line + bytesPerLine, uchar(0));
    }
}

QImage readImageBounded(const QByteArray &bytes, bool autodetect, const QByteArray &formatName,
                        QByteArray *detectedFormat, const BoundedRead &bounded)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();

    QImageReader reader(&buffer, formatName);
    if (formatName.isEmpty())
        reader.setAutoDetectImageFormat(autodetect);
    reader.setAutoTransform(true);
    // Set here rather than inherited from the process default, which the
    // environment can change.
    reader.setAllocationLimit(LRVMaxImageAllocationMB);

    // Refuse sizes beyond the limit from the header alone, so that no reader
    // starts allocating for them.
    const QSize announced = reader.size();
    if (announced.isValid() && qint64(announced.width()) * announced.height() >
                                   (qint64(LRVMaxImageAllocationMB) << 20) / 4) {
        return QImage();
    }
    if (bounded.announcedSize)
        *bounded.announcedSize = announced;
    if (bounded.bound) {
        const QSize size = boundedSize(announced, *bounded.bound);
        if (size.isValid()) {
            reader.setScaledSize(size);
            if (bounded.scaled)
                *bounded.scaled = true;
        }
    }

    // Asked before reading: once the data is consumed, a detected format can
    // no longer be told.
    const QByteArray format = reader.format();
    QImage image = reader.read();
    clearUnusedBits(image);
    if (!image.isNull() && detectedFormat)
        *detectedFormat = format;
    return image;
}

} // namespace

QImage readImage(const QByteArray &bytes, bool autodetect, const QByteArray &formatName,
                 QByteArray *detectedFormat)
{
    return readImageBounded(bytes, autodetect, formatName, detectedFormat, BoundedRead());
}

QImage decodePicture(const QByteArray &bytes, const QByteArray &formatName,
                     QByteArray *detectedFormat)
{
    if (!formatName.isEmpty()) {
        const QImage image = readImage(bytes, false, formatName, detectedFormat);
        if (!image.isNull())
            return image;
    }
    return readImage(bytes, true, QByteArray(), detectedFormat);
}

QImage decodePicture(const QByteArray &bytes, const QByteArray &formatName,
                     QByteArray *detectedFormat, const LRVPictureBound &bound, QSize *announcedSize,
                     bool *scaled)
{
    if (announcedSize)
        *announcedSize = QSize();
    if (scaled)
        *scaled = false;
    const BoundedRead bounded{&bound, announcedSize, scaled};
    if (!formatName.isEmpty()) {
        const QImage image = readImageBounded(bytes, false, formatName, detectedFormat, bounded);
        if (!image.isNull())
            return image;
    }
    if (scaled)
        *scaled = false;
    return readImageBounded(bytes, true, QByteArray(), detectedFormat, bounded);
}

namespace {

// Feeds the image's scan lines to the hash. Image readers leave the padding
// at the end of a line (and the unused bits of a last partial byte) as they
// found it in memory, so those are fed as zeros: the same pixels then always
// give the same digest.
void addScanLines(QCryptographicHash &hash, const QImage &image)
{
    const qsizetype bytesPerLine = image.bytesPerLine();
    const qint64 usedBits = qint64(image.width()) * image.depth();
    const qsizetype fullBytes = qsizetype(usedBits / 8);
    const int extraBits = int(usedBits % 8);

    if (fullBytes == bytesPerLine && extraBits == 0) {
        for (int y = 0; y < image.height(); ++y) {
            hash.addData(QByteArrayView(reinterpret_cast<const char *>(image.constScanLine(y)),
                                        bytesPerLine));
        }
        return;
    }

    QByteArray line(bytesPerLine, '\0');
    uchar mask = 0;
    if (extraBits != 0) {
        mask = image.format() == QImage::Format_MonoLSB ? uchar((1u << extraBits) - 1u)
                                                        : uchar(0xFFu << (8 - extraBits));
    }
    for (int y = 0; y < image.height(); ++y) {
        const uchar *source = image.constScanLine(y);
        memcpy(line.data(), source, size_t(fullBytes));
        if (extraBits != 0)
            line[fullBytes] = char(source[fullBytes] & mask);
        hash.addData(line);
    }
}

} // namespace

QString imageResourceName(const QImage &image)
{
    if (image.isNull())
        return QString();

    QCryptographicHash hash(QCryptographicHash::Md4);
    addScanLines(hash, image);
    QByteArray digest = hash.result();
    if (digest.isEmpty())
        digest = QCryptographicHash::hash(encodeImage(image, "PNG"), QCryptographicHash::Md4);

    QStringList parts;
    parts.reserve(digest.size());
    for (const char byte : std::as_const(digest))
        parts.append(QStringLiteral("%1").arg(uint(uchar(byte)), 3, 10, QLatin1Char('0')));
    return parts.join(QLatin1Char('-'));
}

QByteArray encodeImage(const QImage &image, const char *format, int quality)
{
    if (image.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return QByteArray();
    if (!image.save(&buffer, format, quality))
        return QByteArray();
    return bytes;
}

QImage imageFromVariant(const QVariant &value, const char *formatHint)
{
    switch (value.typeId()) {
    case QMetaType::QImage:
        return qvariant_cast<QImage>(value);
    case QMetaType::QByteArray:
        return QImage::fromData(value.toByteArray(), formatHint);
    case QMetaType::QPixmap: {
        const QPixmap pixmap = qvariant_cast<QPixmap>(value);
        return pixmap.isNull() ? QImage() : pixmap.toImage();
    }
    default:
        return QImage();
    }
}

QImage imageOfFormat(const QTextDocument *document, const QTextImageFormat &format)
{
    const QString name = format.name();
    if (!document || name.isEmpty())
        return QImage();
    return imageFromVariant(document->resource(QTextDocument::ImageResource, QUrl(name)));
}

QString imageFileName(const QTextImageFormat &format)
{
    if (format.hasProperty(LRVImageFileName))
        return format.stringProperty(LRVImageFileName);
    return format.name();
}
