#pragma once

// Inside the metafile unit: the converters of the two metafile kinds and the
// little-endian readers the record checks share.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QtEndian>

#include <cstring>

namespace LRVMetafile {

// Callers check the size first. GCC cannot see that with sanitizers on and
// warns for the empty array's one-byte buffer, so the warning is off here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif

inline quint16 u16(const QByteArray &bytes, qsizetype at)
{
    quint16 value;
    std::memcpy(&value, bytes.constData() + at, sizeof value);
    return qFromLittleEndian(value);
}

inline quint32 u32(const QByteArray &bytes, qsizetype at)
{
    quint32 value;
    std::memcpy(&value, bytes.constData() + at, sizeof value);
    return qFromLittleEndian(value);
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

inline qint32 i32(const QByteArray &bytes, qsizetype at)
{
    return qint32(u32(bytes, at));
}

inline qint16 i16(const QByteArray &bytes, qsizetype at)
{
    return qint16(u16(bytes, at));
}

// A copy of the WMF (placeable header removed) whose header tells the true
// largest record and size, or empty when the records do not lie inside the
// data, are too many or do not end with the end record.
QByteArray checkedWmf(const QByteArray &bytes);
// A copy of the EMF up to its end record, header counts corrected, or empty
// when a record fails the check.
QByteArray checkedEmf(const QByteArray &bytes);

// Whether one EMF record of the given size (inside the data) is consistent
// in itself: counts and offsets within the record, bitmaps within it.
bool emfRecordSafe(const char *record, quint32 size);

// Draws a checked WMF into an image of the given size; null on failure.
QImage renderWmf(const QByteArray &checked, const QSize &size);
// Converts a checked EMF to SVG; empty on failure.
QByteArray emfToSvg(const QByteArray &checked);
// Draws an SVG on white into an image of the given size; null when the SVG
// cannot be read.
QImage renderSvg(const QByteArray &svg, const QSize &size);

// The four above run in the WMF and EMF decoder modules (lrvdecodermodule.h):
// without them no record is safe and nothing is converted or drawn.

} // namespace LRVMetafile
