#pragma once

// Pictures Qt's image readers do not know: Windows metafiles (WMF, and EMF
// with its EMF+ records) and device-independent bitmaps (a BMP without its
// file header). A metafile is converted to SVG and drawn at the pixel size
// asked for; every step is bounded, since the bytes come from the document.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>

enum class LRVMetafileFormat { Wmf, Emf };

// Bounds of one metafile: its bytes, its records, the SVG made from it and
// the time the conversion may take. Beyond them the picture is not decoded.
constexpr qsizetype LRVMaxMetafileBytes = qsizetype(32) << 20;
constexpr int LRVMaxMetafileRecords = 500000;
constexpr qsizetype LRVMaxMetafileSvgBytes = qsizetype(64) << 20;
constexpr int LRVMetafileTimeLimitMs = 3000;
// Pixels of a rendered metafile: 64 MB at 4 bytes a pixel, half the limit of
// any decoded image.
constexpr qint64 LRVMaxMetafilePixels = qint64(4096) * 4096;

// The kind the bytes are in, whatever the document called them (writers
// label placeable WMF data as EMF); the declared kind when the bytes do not
// tell.
LRVMetafileFormat detectMetafileFormat(const QByteArray &bytes, LRVMetafileFormat declared);

// The picture's own size in points, from its header (the placeable header of
// a WMF, the frame of an EMF); empty when the header does not tell.
QSizeF metafileNaturalSize(const QByteArray &bytes, LRVMetafileFormat format);

// Whether the bytes pass the record check done before a metafile is handed to
// its converter: records that lie inside the data, a sane count, a header.
bool metafileStructureValid(const QByteArray &bytes, LRVMetafileFormat format);

// The metafile as an SVG document (EMF only; a WMF is played into pixels);
// empty when it cannot be converted or a bound is reached.
QByteArray metafileToSvg(const QByteArray &bytes, LRVMetafileFormat format);

// The metafile drawn on white into an image of the given size (scaled down to
// the pixel bound, keeping its proportions); null when it cannot be decoded.
QImage renderMetafile(const QByteArray &bytes, LRVMetafileFormat format, const QSize &pixelSize);

// The pixel size at which a picture shown at the given size in points is
// rendered: two device pixels per point, within the pixel bound.
QSize metafileRenderSize(const QSizeF &points);

// A device-independent bitmap as RTF carries it: BITMAPINFOHEADER (or a
// larger header), colour table and pixels, without the BMP file header. Null
// when it cannot be decoded.
QImage decodeDib(const QByteArray &bytes);

// A device-dependent bitmap (\wbitmap): bare rows of the given width in
// pixels, height, bits per pixel (1, 4, 8, 24 or 32) and bytes per row.
QImage decodeDeviceBitmap(const QByteArray &bytes, int width, int height, int bitsPerPixel,
                          int bytesPerRow);
