// Bitmaps as old RTF writers store them: a device-independent bitmap is a BMP
// without its 14-byte file header, so the header is put back in front and
// Qt's BMP reader does the rest; a device-dependent bitmap is bare rows that
// are repacked into such a bitmap first.

#include "lrvmetafile.h"

#include "lrvmetafile_p.h"
#include "lrvpicture.h"

#include <QtEndian>

using namespace LRVMetafile;

namespace {

constexpr int FileHeaderBytes = 14;
constexpr quint32 CoreHeaderBytes = 12;
constexpr quint32 InfoHeaderBytes = 40;
constexpr quint32 BiBitfields = 3;
constexpr quint32 BiAlphaBitfields = 6;

// Where the pixels start, counted from the start of the bitmap (without the
// file header); -1 when the header is not one of a bitmap.
qint64 pixelOffset(const QByteArray &dib)
{
    if (dib.size() < 4)
        return -1;
    const quint32 headerSize = u32(dib, 0);
    if (headerSize == CoreHeaderBytes) {
        if (dib.size() < qsizetype(CoreHeaderBytes))
            return -1;
        const quint16 bits = u16(dib, 10);
        const qint64 colours = bits <= 8 ? (qint64(1) << bits) : 0;
        return CoreHeaderBytes + colours * 3;
    }
    if (headerSize < InfoHeaderBytes || headerSize > 1024 || dib.size() < qsizetype(headerSize))
        return -1;
    const quint16 bits = u16(dib, 14);
    const quint32 compression = u32(dib, 16);
    quint32 colours = u32(dib, 32);
    if (bits <= 8) {
        if (colours == 0 || colours > (1u << bits))
            colours = 1u << bits;
    } else if (colours > 65536) {
        return -1;
    }
    qint64 masks = 0;
    if (headerSize == InfoHeaderBytes && compression == BiBitfields)
        masks = 12;
    else if (headerSize == InfoHeaderBytes && compression == BiAlphaBitfields)
        masks = 16;
    return headerSize + masks + qint64(colours) * 4;
}

} // namespace

QImage decodeDib(const QByteArray &bytes)
{
    const qint64 offset = pixelOffset(bytes);
    if (offset < 0 || offset > bytes.size())
        return QImage();
    QByteArray file(FileHeaderBytes, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian<quint32>(quint32(qMin<qint64>(bytes.size() + FileHeaderBytes, 0xFFFFFFFF)),
                             file.data() + 2);
    qToLittleEndian<quint32>(quint32(offset + FileHeaderBytes), file.data() + 10);
    file += bytes;
    return readImage(file, false, "BMP");
}

QImage decodeDeviceBitmap(const QByteArray &bytes, int width, int height, int bitsPerPixel,
                          int bytesPerRow)
{
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535)
        return QImage();
    if (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return QImage();
    const qint64 usedBytes = (qint64(width) * bitsPerPixel + 7) / 8;
    if (bytesPerRow <= 0)
        bytesPerRow = int(((usedBytes + 1) / 2) * 2);
    if (bytesPerRow < usedBytes || qint64(bytesPerRow) * height > bytes.size())
        return QImage();
    if (qint64(width) * height > (qint64(LRVMaxImageAllocationMB) << 20) / 4)
        return QImage();

    const qint64 dibRow = ((usedBytes + 3) / 4) * 4;
    const int colours = bitsPerPixel == 1 ? 2 : 0;
    QByteArray dib(qsizetype(InfoHeaderBytes + colours * 4 + dibRow * height), '\0');
    char *header = dib.data();
    qToLittleEndian<quint32>(InfoHeaderBytes, header);
    qToLittleEndian<qint32>(width, header + 4);
    // Device bitmaps run from the top row down.
    qToLittleEndian<qint32>(-height, header + 8);
    qToLittleEndian<quint16>(1, header + 12);
    qToLittleEndian<quint16>(quint16(bitsPerPixel), header + 14);
    qToLittleEndian<quint32>(quint32(colours), header + 32);
    if (colours == 2) {
        // Set bits are white, clear bits black.
        qToLittleEndian<quint32>(0x00FFFFFFu, header + InfoHeaderBytes + 4);
    }
    char *pixels = header + InfoHeaderBytes + colours * 4;
    for (int y = 0; y < height; ++y)
        memcpy(pixels + dibRow * y, bytes.constData() + qint64(bytesPerRow) * y, size_t(usedBytes));
    return decodeDib(dib);
}
