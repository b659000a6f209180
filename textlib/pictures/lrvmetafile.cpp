// Metafile sizes, the record checks done before a converter sees the bytes,
// and drawing the result at the size asked for.

#include "lrvmetafile.h"

#include "lrvmetafile_p.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <algorithm>
#include <cmath>

using namespace LRVMetafile;

namespace {

constexpr quint32 PlaceableKey = 0x9AC6CDD7u;
constexpr int PlaceableHeaderBytes = 22;
constexpr int WmfHeaderBytes = 18;
constexpr quint32 EmfSignature = 0x464D4520u; // " EMF"
constexpr int EmfHeaderMinBytes = 88;
constexpr quint32 EmrHeader = 1;
constexpr quint32 EmrEof = 14;
// Longest side of a rendered picture.
constexpr int MaxSide = 8192;

double pointsFromHimetric(qint64 value)
{
    return double(value) / 2540.0 * 72.0;
}

} // namespace

QByteArray LRVMetafile::checkedWmf(const QByteArray &bytes)
{
    if (bytes.size() > LRVMaxMetafileBytes)
        return QByteArray();
    qsizetype start = 0;
    if (bytes.size() >= PlaceableHeaderBytes && u32(bytes, 0) == PlaceableKey)
        start = PlaceableHeaderBytes;
    QByteArray wmf = bytes.mid(start);
    if (wmf.size() < WmfHeaderBytes)
        return QByteArray();
    const quint16 type = u16(wmf, 0);
    const quint16 headerWords = u16(wmf, 2);
    if ((type != 1 && type != 2) || headerWords != 9)
        return QByteArray();

    qsizetype pos = WmfHeaderBytes;
    quint32 largest = 0;
    int records = 0;
    for (;;) {
        if (wmf.size() - pos < 6)
            return QByteArray();
        const quint32 words = u32(wmf, pos);
        const quint16 function = u16(wmf, pos + 4);
        if (words < 3 || qint64(words) * 2 > wmf.size() - pos)
            return QByteArray();
        if (++records > LRVMaxMetafileRecords)
            return QByteArray();
        largest = std::max(largest, words);
        pos += qsizetype(words) * 2;
        if (function == 0)
            break;
    }
    wmf.truncate(pos);
    // The converter sizes its record buffer from the header.
    const quint32 sizeWords = quint32(pos / 2);
    qToLittleEndian<quint32>(sizeWords, wmf.data() + 6);
    qToLittleEndian<quint32>(largest, wmf.data() + 12);
    return wmf;
}

QByteArray LRVMetafile::checkedEmf(const QByteArray &bytes)
{
    if (bytes.size() > LRVMaxMetafileBytes || bytes.size() < EmfHeaderMinBytes)
        return QByteArray();
    if (u32(bytes, 0) != EmrHeader || u32(bytes, 40) != EmfSignature)
        return QByteArray();
    const quint32 headerSize = u32(bytes, 4);
    if (headerSize < EmfHeaderMinBytes || headerSize % 4 != 0 || headerSize > quint32(bytes.size()))
        return QByteArray();

    qsizetype pos = 0;
    int records = 0;
    for (;;) {
        if (bytes.size() - pos < 8)
            return QByteArray();
        const quint32 type = u32(bytes, pos);
        const quint32 size = u32(bytes, pos + 4);
        if (size < 8 || size % 4 != 0 || qint64(size) > bytes.size() - pos)
            return QByteArray();
        if (++records > LRVMaxMetafileRecords)
            return QByteArray();
        if (pos > 0 && type == EmrHeader)
            return QByteArray();
        if (!emfRecordSafe(bytes.constData() + pos, size))
            return QByteArray();
        pos += size;
        if (type == EmrEof)
            break;
    }
    QByteArray emf = bytes.left(pos);
    // nBytes and nRecords of the header, as the records are.
    qToLittleEndian<quint32>(quint32(pos), emf.data() + 48);
    qToLittleEndian<quint32>(quint32(records), emf.data() + 52);
    return emf;
}

QSizeF metafileNaturalSize(const QByteArray &bytes, LRVMetafileFormat format)
{
    if (format == LRVMetafileFormat::Wmf) {
        if (bytes.size() < PlaceableHeaderBytes || u32(bytes, 0) != PlaceableKey)
            return QSizeF();
        const int width = int(i16(bytes, 10)) - int(i16(bytes, 6));
        const int height = int(i16(bytes, 12)) - int(i16(bytes, 8));
        const int unitsPerInch = u16(bytes, 14);
        if (width <= 0 || height <= 0 || unitsPerInch <= 0)
            return QSizeF();
        return QSizeF(width * 72.0 / unitsPerInch, height * 72.0 / unitsPerInch);
    }
    if (bytes.size() < EmfHeaderMinBytes || u32(bytes, 0) != EmrHeader ||
        u32(bytes, 40) != EmfSignature) {
        return QSizeF();
    }
    // The frame, in hundredths of a millimetre, edges included.
    const qint64 width = qint64(i32(bytes, 32)) - i32(bytes, 24);
    const qint64 height = qint64(i32(bytes, 36)) - i32(bytes, 28);
    if (width <= 0 || height <= 0)
        return QSizeF();
    return QSizeF(pointsFromHimetric(width), pointsFromHimetric(height));
}

bool metafileStructureValid(const QByteArray &bytes, LRVMetafileFormat format)
{
    return format == LRVMetafileFormat::Wmf ? !checkedWmf(bytes).isEmpty()
                                            : !checkedEmf(bytes).isEmpty();
}

QSize metafileRenderSize(const QSizeF &points)
{
    if (!points.isValid() || !(points.width() > 0) || !(points.height() > 0))
        return QSize();
    double width = std::min(points.width() * 2.0, 1e9);
    double height = std::min(points.height() * 2.0, 1e9);
    double factor = 1.0;
    factor = std::min(factor, MaxSide / width);
    factor = std::min(factor, MaxSide / height);
    if (width * height * factor * factor > double(LRVMaxMetafilePixels))
        factor = std::sqrt(double(LRVMaxMetafilePixels) / (width * height));
    width *= factor;
    height *= factor;
    return QSize(std::max(1, int(std::lround(width))), std::max(1, int(std::lround(height))));
}

QImage renderMetafile(const QByteArray &bytes, LRVMetafileFormat format, const QSize &pixelSize)
{
    if (pixelSize.isEmpty())
        return QImage();
    // Within the bounds whatever the caller asked for, proportions kept.
    const QSize size = metafileRenderSize(QSizeF(pixelSize) / 2.0);
    if (size.isEmpty())
        return QImage();

    if (format == LRVMetafileFormat::Wmf) {
        const QByteArray checked = checkedWmf(bytes);
        return checked.isEmpty() ? QImage() : renderWmf(checked, size);
    }

    const QByteArray checked = checkedEmf(bytes);
    if (checked.isEmpty())
        return QImage();
    const QByteArray svg = emfToSvg(checked);
    if (svg.isEmpty())
        return QImage();
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return QImage();
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image.convertToFormat(QImage::Format_RGB32);
}
