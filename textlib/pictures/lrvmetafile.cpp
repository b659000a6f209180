// Metafile sizes, the record checks done before a converter sees the bytes,
// and drawing the result at the size asked for.

#include "lrvmetafile.h"

#include "lrvmetafile_p.h"
#include "lrvpicture.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <set>
#include <vector>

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

// Where the bitmap starts in records that carry a device-independent bitmap,
// counted from the record's start; 0 for other records.
int wmfBitmapOffset(quint16 function, quint32 words)
{
    switch (function) {
    case 0x0142: // DIBCREATEPATTERNBRUSH
        return 10;
    case 0x0F43: // STRETCHDIB
        return 28;
    case 0x0940: // DIBBITBLT; without a bitmap it has a reserved word and 12 words in all
        return words > 12 ? 22 : 0;
    case 0x0B41: // DIBSTRETCHBLT; without a bitmap 14 words
        return words > 14 ? 26 : 0;
    case 0x0D33: // SETDIBTODEV
        return 24;
    default:
        return 0;
    }
}

// The record functions of the format. Others are left out, and so are the
// old device-dependent bitmap records (BITBLT, STRETCHBLT and
// CREATEPATTERNBRUSH with a bitmap object), which the converter does not
// check.
bool wmfFunctionKept(quint16 function)
{
    static const quint16 kept[] = {
        0x0000, 0x0035, 0x0037, 0x0102, 0x0103, 0x0104, 0x0105, 0x0106, 0x0107, 0x0108,
        0x0127, 0x0139, 0x0142, 0x0149, 0x0201, 0x0209, 0x0211, 0x0213, 0x0214, 0x0220,
        0x0228, 0x0231, 0x0234, 0x0324, 0x0325, 0x020A, 0x020B, 0x020C, 0x020D, 0x020E,
        0x020F, 0x0410, 0x0412, 0x0415, 0x0416, 0x0418, 0x0419, 0x0429, 0x0436, 0x0521,
        0x0538, 0x0548, 0x041B, 0x041F, 0x061C, 0x061D, 0x001E, 0x081A, 0x0626, 0x012A,
        0x012B, 0x012C, 0x012D, 0x012E, 0x0817, 0x0830, 0x0A32, 0x0D33, 0x0940, 0x0B41,
        0x0F43, 0x01F0, 0x00F7, 0x02FA, 0x02FB, 0x02FC, 0x06FF};
    return std::find(std::begin(kept), std::end(kept), function) != std::end(kept);
}

// Whether a bitmap inside a record is one the converter can draw: a known
// header, a positive size within bounds, and its pixels inside the record.
bool wmfBitmapValid(const QByteArray &record, int offset)
{
    if (record.size() - offset < 40)
        return false;
    const quint32 headerSize = u32(record, offset);
    if (headerSize < 40 || headerSize > 124)
        return false;
    const qint32 width = i32(record, offset + 4);
    const qint32 height = i32(record, offset + 8);
    const quint16 planes = u16(record, offset + 12);
    const quint16 bits = u16(record, offset + 14);
    const quint32 compression = u32(record, offset + 16);
    if (width <= 0 || height == 0 || height == std::numeric_limits<qint32>::min() || planes != 1)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    const qint64 rows = std::abs(qint64(height));
    if (qint64(width) * rows > (qint64(LRVMaxImageAllocationMB) << 20) / 4)
        return false;
    const quint32 used = u32(record, offset + 32);
    qint64 colours = bits <= 8 ? (qint64(1) << bits) : 0;
    if (bits <= 8 && used > 0 && used < quint32(colours))
        colours = used;
    const qint64 pixels = offset + qint64(headerSize) + colours * 4;
    if (pixels > record.size())
        return false;
    if (compression == 0) {
        const qint64 rowBytes = ((qint64(width) * bits + 31) / 32) * 4;
        return rowBytes * rows <= record.size() - pixels;
    }
    return true;
}

// Offset of the colour-usage word (palette indices or colours) of records
// that have one; 0 for the others.
int wmfColorUsageOffset(quint16 function)
{
    switch (function) {
    case 0x0142: // DIBCREATEPATTERNBRUSH: style, colour usage
        return 8;
    case 0x0F43: // STRETCHDIB: raster operation, colour usage
        return 10;
    case 0x0D33: // SETDIBTODEV
        return 6;
    default:
        return 0;
    }
}

// The image as a 24-bit device-independent bitmap, rows from the bottom up.
QByteArray dib24(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const qint64 row = ((qint64(image.width()) * 24 + 31) / 32) * 4;
    QByteArray dib(qsizetype(40 + row * image.height()), '\0');
    char *header = dib.data();
    qToLittleEndian<quint32>(40, header);
    qToLittleEndian<qint32>(image.width(), header + 4);
    qToLittleEndian<qint32>(image.height(), header + 8);
    qToLittleEndian<quint16>(1, header + 12);
    qToLittleEndian<quint16>(24, header + 14);
    qToLittleEndian<quint32>(quint32(row * image.height()), header + 20);
    for (int y = 0; y < image.height(); ++y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        auto *out = reinterpret_cast<uchar *>(header + 40 + row * (image.height() - 1 - y));
        for (int x = 0; x < image.width(); ++x) {
            out[3 * x] = uchar(qBlue(pixels[x]));
            out[3 * x + 1] = uchar(qGreen(pixels[x]));
            out[3 * x + 2] = uchar(qRed(pixels[x]));
        }
    }
    return dib;
}

// A record of one 16-bit parameter.
QByteArray wmfWordRecord(quint16 function, quint16 parameter)
{
    QByteArray record(8, '\0');
    qToLittleEndian<quint32>(4, record.data());
    qToLittleEndian<quint16>(function, record.data() + 4);
    qToLittleEndian<quint16>(parameter, record.data() + 6);
    return record;
}

// Bytes of bitmaps the check may produce for one metafile.
constexpr qint64 MaxConvertedBitmapBytes = qint64(64) << 20;

// The object table as the player fills it. The player keeps pointers to
// table entries in its current and saved states and does not always release
// an entry the way it is reused, so that a selection can end up drawing with
// a released object or one of another kind. Here every object gets an entry
// of its own: deletions are left out, the references of the other records
// are renumbered to the new entries, and a record that refers to an empty
// slot or to an object of the wrong kind is left out.
class WmfObjects
{
public:
    enum Kind : quint8 { None, Pen, Brush, Font, Palette, Region };
    // The player searches its table on every creation, so the table is kept
    // small enough for that to stay cheap; objects beyond are not created.
    static constexpr int MaxEntries = 16384;
    static constexpr size_t MaxSavedStates = 256;

    explicit WmfObjects(int count) : m_slots(size_t(std::max(count, 0)), -1)
    {
        for (int slot = 0; slot < count; ++slot)
            m_freeSlots.insert(m_freeSlots.end(), slot);
    }

    int entryCount() const { return int(m_kinds.size()); }

    // Whether the record is played; renumbers its references.
    bool accept(quint16 function, QByteArray &record)
    {
        switch (function) {
        case 0x02FA: // CREATEPENINDIRECT
            return create(Pen);
        case 0x02FC: // CREATEBRUSHINDIRECT
        case 0x0142: // DIBCREATEPATTERNBRUSH
            return create(Brush);
        case 0x02FB: // CREATEFONTINDIRECT
            return create(Font);
        case 0x00F7: // CREATEPALETTE
            return create(Palette);
        case 0x06FF: // CREATEREGION
            return create(Region);
        case 0x01F0: { // DELETEOBJECT: the slot is free again, the entry stays
            const int slot = parameter(record, 0);
            if (slot >= 0 && size_t(slot) < m_slots.size() && m_slots[size_t(slot)] >= 0) {
                m_slots[size_t(slot)] = -1;
                m_freeSlots.insert(slot);
            }
            return false;
        }
        case 0x012D: // SELECTOBJECT
            return renumber(record, 0, {Pen, Brush, Font, Region});
        case 0x0234: // SELECTPALETTE
            return renumber(record, 0, {Palette});
        case 0x012C: // SELECTCLIPREGION
        case 0x012A: // INVERTREGION
        case 0x012B: // PAINTREGION
            return renumber(record, 0, {Region});
        case 0x0228: // FILLREGION: region, brush
        case 0x0429: // FRAMEREGION: region, brush, height, width
            return renumber(record, 0, {Region}) && renumber(record, 1, {Brush});
        case 0x001E: // SAVEDC; deeper nesting than any drawing needs is left out
            if (m_depth >= MaxSavedStates)
                return false;
            ++m_depth;
            return true;
        case 0x0127: // RESTOREDC
            if (m_depth > 0)
                --m_depth;
            return true;
        default:
            return true;
        }
    }

private:
    static int parameter(const QByteArray &record, int index)
    {
        const qsizetype at = 6 + qsizetype(index) * 2;
        return record.size() >= at + 2 ? int(u16(record, at)) : -1;
    }

    bool create(Kind kind)
    {
        // The metafile takes the lowest free slot; the player gets a new
        // entry.
        if (m_freeSlots.empty() || entryCount() >= MaxEntries)
            return false;
        m_slots[size_t(*m_freeSlots.begin())] = entryCount();
        m_freeSlots.erase(m_freeSlots.begin());
        m_kinds.push_back(kind);
        return true;
    }

    bool renumber(QByteArray &record, int index, std::initializer_list<Kind> kinds)
    {
        const int slot = parameter(record, index);
        if (slot < 0 || size_t(slot) >= m_slots.size() || m_slots[size_t(slot)] < 0)
            return false;
        const int entry = m_slots[size_t(slot)];
        if (std::find(kinds.begin(), kinds.end(), m_kinds[size_t(entry)]) == kinds.end())
            return false;
        qToLittleEndian<quint16>(quint16(entry), record.data() + 6 + index * 2);
        return true;
    }

    // Entry of each slot of the metafile; -1 for a free slot.
    std::vector<int> m_slots;
    std::set<int> m_freeSlots;
    std::vector<Kind> m_kinds;
    size_t m_depth = 0;
};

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

    // The records that pass, behind a copy of the header.
    QByteArray checked = wmf.left(WmfHeaderBytes);
    WmfObjects objects(u16(wmf, 10));
    qint64 bitmapBytes = 0;
    struct DrawingState
    {
        quint16 backgroundMode = 2; // opaque
        quint16 textAlign = 0;
    };
    DrawingState state;
    std::vector<DrawingState> saved;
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
        QByteArray record = wmf.mid(pos, qsizetype(words) * 2);
        pos += qsizetype(words) * 2;
        if (!wmfFunctionKept(function))
            continue;
        const int bitmap = wmfBitmapOffset(function, words);
        if (bitmap > 0) {
            // The converter draws only 24-bit bitmaps reliably: every bitmap
            // is decoded here and handed over in that form.
            if (!wmfBitmapValid(record, bitmap))
                continue;
            const QImage image = decodeDib(record.mid(bitmap));
            if (image.isNull())
                continue;
            bitmapBytes += 40 + ((qint64(image.width()) * 24 + 31) / 32) * 4 * image.height();
            if (bitmapBytes > MaxConvertedBitmapBytes)
                continue;
            const QByteArray converted = dib24(image);
            record = record.left(bitmap) + converted;
            qToLittleEndian<quint32>(quint32(record.size() / 2), record.data());
            if (const int usage = wmfColorUsageOffset(function))
                qToLittleEndian<quint16>(0, record.data() + usage);
        }
        if (!objects.accept(function, record))
            continue;
        largest = std::max(largest, quint32(record.size() / 2));
        checked += record;
        if (function == 0)
            break;
        // The player loses the background mode and text alignment when it
        // saves or restores its state (text then gets an opaque box): they
        // are set again after each.
        if (function == 0x0102 && record.size() >= 8) {
            state.backgroundMode = u16(record, 6);
        } else if (function == 0x012E && record.size() >= 8) {
            state.textAlign = u16(record, 6);
        } else if (function == 0x001E || function == 0x0127) {
            if (function == 0x001E) {
                saved.push_back(state);
            } else if (!saved.empty()) {
                state = saved.back();
                saved.pop_back();
            }
            checked += wmfWordRecord(0x0102, state.backgroundMode);
            checked += wmfWordRecord(0x012E, state.textAlign);
        }
    }
    // The converter sizes its record buffer from the header.
    qToLittleEndian<quint32>(quint32(checked.size() / 2), checked.data() + 6);
    qToLittleEndian<quint32>(largest, checked.data() + 12);
    qToLittleEndian<quint16>(quint16(std::max(1, objects.entryCount())), checked.data() + 10);
    return checked;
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

LRVMetafileFormat detectMetafileFormat(const QByteArray &bytes, LRVMetafileFormat declared)
{
    if (bytes.size() >= EmfHeaderMinBytes && u32(bytes, 0) == EmrHeader &&
        u32(bytes, 40) == EmfSignature) {
        return LRVMetafileFormat::Emf;
    }
    if (bytes.size() >= PlaceableHeaderBytes && u32(bytes, 0) == PlaceableKey)
        return LRVMetafileFormat::Wmf;
    if (bytes.size() >= WmfHeaderBytes && (u16(bytes, 0) == 1 || u16(bytes, 0) == 2) &&
        u16(bytes, 2) == 9 && (u16(bytes, 4) == 0x100 || u16(bytes, 4) == 0x300)) {
        return LRVMetafileFormat::Wmf;
    }
    return declared;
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

QByteArray metafileToSvg(const QByteArray &bytes, LRVMetafileFormat format)
{
    // WMF is played into pixels; only EMF has a converter to SVG.
    if (format != LRVMetafileFormat::Emf)
        return QByteArray();
    const QByteArray checked = checkedEmf(bytes);
    if (checked.isEmpty())
        return QByteArray();
    const QByteArray svg = emfToSvg(checked);
    return svg.size() > LRVMaxMetafileSvgBytes ? QByteArray() : svg;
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
    return renderSvg(svg, size);
}
