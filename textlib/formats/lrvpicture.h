#pragma once

/// \file
/// Picture helpers shared by the reader and the writer: decoding picture bytes,
/// naming document image resources after their pixels, encoding images and
/// finding the image behind an image format.

#include "lorvane_export.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QTextDocument;
class QTextImageFormat;
class QVariant;

/// Largest decoded image we accept, in megabytes. Picture headers can announce
/// any size; anything beyond this is refused before pixels are allocated.
constexpr int LRVMaxImageAllocationMB = 128;

/// Reads bytes with QImageReader. formatName picks the image reader; when it
/// is empty, autodetect decides whether the reader may detect the format from
/// the data. The format the reader used is stored in detectedFormat (when not
/// null) for an image that could be read.
LORVANE_EXPORT QImage readImage(const QByteArray &bytes, bool autodetect,
                                const QByteArray &formatName, QByteArray *detectedFormat = nullptr);

/// Reads with the given format name first, then with format detection.
LORVANE_EXPORT QImage decodePicture(const QByteArray &bytes, const QByteArray &formatName,
                                    QByteArray *detectedFormat = nullptr);

/// A bound on the pixels one decode may allocate. A picture whose announced
/// size needs more than \a allowedBytes (at four bytes a pixel) is decoded
/// scaled down to fit within \a fitSize, keeping its aspect ratio; it is
/// never scaled up. A negative \a allowedBytes or an empty \a fitSize sets
/// no bound.
struct LRVPictureBound
{
    /// Bytes of pixels the picture may take whole; negative: no bound.
    qint64 allowedBytes = -1;
    /// The box a larger picture is fitted into.
    QSize fitSize;
};

/// As decodePicture(), within \a bound. The size the picture announces is
/// stored in \a announcedSize (invalid when the reader could not tell it) and
/// whether the image was scaled down in \a scaled, when they are not null.
LORVANE_EXPORT QImage decodePicture(const QByteArray &bytes, const QByteArray &formatName,
                                    QByteArray *detectedFormat, const LRVPictureBound &bound,
                                    QSize *announcedSize, bool *scaled);

/// The name under which an image is kept as a document resource: the MD4
/// digest of its scan lines, each byte as three decimal digits, joined by "-".
/// Empty for a null image.
LORVANE_EXPORT QString imageResourceName(const QImage &image);

/// The image encoded in the given format; empty for a null image or when the
/// image cannot be written.
LORVANE_EXPORT QByteArray encodeImage(const QImage &image, const char *format, int quality = -1);

/// The image held by a resource value: a QImage, encoded bytes or a QPixmap.
LORVANE_EXPORT QImage imageFromVariant(const QVariant &value, const char *formatHint = nullptr);

/// The document's image resource named by the image format.
LORVANE_EXPORT QImage imageOfFormat(const QTextDocument *document, const QTextImageFormat &format);

/// The picture's file name, or the image name when none was recorded.
LORVANE_EXPORT QString imageFileName(const QTextImageFormat &format);
