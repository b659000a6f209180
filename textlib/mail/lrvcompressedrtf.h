#pragma once

/// \file
/// Compressed RTF: the form in which e-mail programs store a message's RTF
/// body. A stream starts with a 16-byte header (compressed size, raw size,
/// a magic word and a CRC-32) and holds either LZ77-compressed RTF
/// ("LZFu") or the RTF as it is ("MELA"). The functions here recognise such
/// a stream by its header and give back the RTF, checking the checksum and
/// keeping every size within bounds: a damaged stream gives an error, never
/// a partial body reported as whole.

#include "lorvane_export.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

/// What a stream's header says it holds.
enum class LRVCompressedRtfKind {
    /// Not compressed RTF (plain RTF, or anything else).
    None,
    /// LZ77-compressed RTF (magic "LZFu").
    Compressed,
    /// RTF stored as it is behind the header (magic "MELA").
    Uncompressed
};

/// Limits for lrvDecompressRtf().
struct LRVCompressedRtfOptions
{
    /// The most bytes of RTF a stream may give back; a stream that claims or
    /// produces more is refused. 256 MiB by default.
    qint64 maxRawSize = qint64(256) << 20;
};

/// The kind of stream \a head starts with: the first 16 bytes or more of a
/// file or stream. Only the header is looked at: the magic word, and sizes
/// that are possible for it (a compressed size of at least the 12 header
/// bytes it counts, no size of 2 GiB or more, an RTF size the data could make:
/// at most eight times the compressed data, or for a stored stream within
/// 24 bytes of it); the data is checked by lrvDecompressRtf().
LORVANE_EXPORT LRVCompressedRtfKind lrvCompressedRtfKind(const QByteArray &head);

/// Gives back in \a rtf the RTF that the compressed-RTF \a stream holds.
/// Returns false, with a message in \a errorString (when not null) and \a rtf
/// cleared, when the stream is not compressed RTF or is damaged: a header
/// that lies about the sizes beyond what the data proves, a wrong
/// checksum, a truncated stream, a back-reference before the start of the
/// data, or a result larger than \a options allows. Real streams declare
/// sizes a few bytes off (up to 12 either way): what the data proves is
/// accepted, and the RTF is cut to the declared size where that is smaller.
LORVANE_EXPORT bool lrvDecompressRtf(const QByteArray &stream, QByteArray *rtf,
                                     QString *errorString = nullptr,
                                     const LRVCompressedRtfOptions &options = {});
