// Compressed RTF: the header, the checksum and the LZ77 decoder.
//
// The decoder keeps no separate ring dictionary. The 4096-byte dictionary
// always holds the last 4096 bytes written to it, and everything written to
// it is the initial string followed by the output, so the output buffer is
// started with the initial string and a reference to dictionary offset o is
// a copy from the latest position p of that buffer with p % 4096 == o. The
// positions before the start of that buffer are those the dictionary never
// had written.

#include "lrvcompressedrtf.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr quint32 MagicCompressed = 0x75465a4c;   // "LZFu"
constexpr quint32 MagicUncompressed = 0x414c454d; // "MELA"
constexpr qsizetype HeaderSize = 16;
// The bytes COMPSIZE counts beyond the data: the rest of the header.
constexpr qint64 HeaderAfterSize = 12;
// How far a declared size may be from what the data proves.
constexpr qint64 SizeTolerance = 12;
// No e-mail body is this large; a header claiming more is not taken for one.
constexpr quint32 MaxHeaderSize = 0x7fffffff;

constexpr int DictionarySize = 4096;
constexpr int DictionaryMask = DictionarySize - 1;
// Longest run a reference makes: 4 bits of length plus 2.
constexpr int MaxReferenceLength = 17;

// The dictionary's initial contents.
constexpr char InitialDictionary[] =
    "{\\rtf1\\ansi\\mac\\deff0\\deftab720{\\fonttbl;}{\\f0\\fnil \\froman \\fswiss "
    "\\fmodern \\fscript \\fdecor MS Sans SerifSymbolArialTimes New RomanCourier"
    "{\\colortbl\\red0\\green0\\blue0\r\n\\par \\pard\\plain\\f0\\fs20\\b\\i\\u\\tab\\tx";
constexpr qsizetype InitialSize = qsizetype(sizeof(InitialDictionary) - 1);
static_assert(InitialSize == 207, "the initial dictionary string is 207 bytes");

// Output made from n bytes of compressed data at most: a control byte and
// eight references (17 bytes) make 136 bytes, fewer tokens make less per
// byte.
inline qint64 maxOutputFor(qint64 n)
{
    return 8 * n + MaxReferenceLength;
}

// CRC-32 with the reflected polynomial 0xEDB88320, started at 0 and not
// inverted at the end; sliced by four for speed.
struct CrcTables
{
    std::array<std::array<quint32, 256>, 4> t{};
    constexpr CrcTables()
    {
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (c >> 1) ^ 0xedb88320u : c >> 1;
            t[0][i] = c;
        }
        for (quint32 i = 0; i < 256; ++i) {
            for (int s = 1; s < 4; ++s)
                t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xff];
        }
    }
};
constexpr CrcTables Crc;

quint32 crcUpdate(quint32 crc, const uchar *data, qint64 length)
{
    const auto &t = Crc.t;
    while (length >= 4) {
        crc ^= quint32(data[0]) | quint32(data[1]) << 8 | quint32(data[2]) << 16 |
               quint32(data[3]) << 24;
        crc =
            t[3][crc & 0xff] ^ t[2][(crc >> 8) & 0xff] ^ t[1][(crc >> 16) & 0xff] ^ t[0][crc >> 24];
        data += 4;
        length -= 4;
    }
    while (length-- > 0)
        crc = t[0][(crc ^ *data++) & 0xff] ^ (crc >> 8);
    return crc;
}

inline quint32 readWord(const QByteArray &bytes, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData()) + at;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

struct Header
{
    quint32 compSize = 0;
    quint32 rawSize = 0;
    quint32 magic = 0;
    quint32 crc = 0;
};

Header readHeader(const QByteArray &bytes)
{
    return {readWord(bytes, 0), readWord(bytes, 4), readWord(bytes, 8), readWord(bytes, 12)};
}

// Whether the header's sizes are possible for its kind.
bool plausible(const Header &h)
{
    if (h.compSize < HeaderAfterSize || h.compSize > MaxHeaderSize || h.rawSize > MaxHeaderSize)
        return false;
    const qint64 data = qint64(h.compSize) - HeaderAfterSize;
    if (h.magic == MagicCompressed)
        return h.rawSize <= maxOutputFor(data + SizeTolerance) + SizeTolerance;
    if (h.magic == MagicUncompressed)
        return qAbs(qint64(h.rawSize) - data) <= 2 * SizeTolerance;
    return false;
}

enum class Failure {
    None,
    NotCompressed,
    Checksum,
    Truncated,
    BadReference,
    CompressedSize,
    RawSize,
    Limit
};

QString failureMessage(Failure failure, qint64 limit)
{
    switch (failure) {
    case Failure::None:
        break;
    case Failure::NotCompressed:
        return QCoreApplication::translate("LRVCompressedRtf",
                                           "Compressed RTF: the data is not compressed RTF.");
    case Failure::Checksum:
        return QCoreApplication::translate("LRVCompressedRtf",
                                           "Compressed RTF: the checksum does not match.");
    case Failure::Truncated:
        return QCoreApplication::translate("LRVCompressedRtf",
                                           "Compressed RTF: the stream is truncated.");
    case Failure::BadReference:
        return QCoreApplication::translate(
            "LRVCompressedRtf",
            "Compressed RTF: a back-reference points before the start of the data.");
    case Failure::CompressedSize:
        return QCoreApplication::translate(
            "LRVCompressedRtf",
            "Compressed RTF: the compressed size in the header does not match the data.");
    case Failure::RawSize:
        return QCoreApplication::translate(
            "LRVCompressedRtf",
            "Compressed RTF: the RTF size in the header does not match the data.");
    case Failure::Limit:
        return QCoreApplication::translate(
                   "LRVCompressedRtf",
                   "Compressed RTF: the RTF is larger than the limit of %1 bytes.")
            .arg(limit);
    }
    return QString();
}

enum class LzStatus {
    Ended,        // the end marker was read
    RanOut,       // the data ended before it
    BadReference, // a reference to dictionary bytes never written
    Full          // the output would pass its capacity
};

struct LzResult
{
    LzStatus status = LzStatus::RanOut;
    qint64 consumed = 0; // bytes of data up to and with the end marker
    qint64 produced = 0; // bytes of output
};

// Decodes in[0, inLength) into buffer, which holds the initial dictionary
// string in its first InitialSize bytes and has room for capacity bytes of
// output after it.
LzResult decodeLz(const uchar *in, qint64 inLength, uchar *buffer, qint64 capacity)
{
    const uchar *p = in;
    const uchar *const inEnd = in + inLength;
    uchar *out = buffer + InitialSize;
    uchar *const outEnd = out + capacity;
    LzResult result;
    auto finish = [&](LzStatus status) {
        result.status = status;
        result.consumed = p - in;
        result.produced = (out - buffer) - InitialSize;
        return result;
    };
    while (p < inEnd) {
        unsigned control = *p++;
        for (int bit = 0; bit < 8; ++bit, control >>= 1) {
            if (!(control & 1)) {
                if (p == inEnd)
                    return finish(LzStatus::RanOut);
                if (out == outEnd)
                    return finish(LzStatus::Full);
                *out++ = *p++;
                continue;
            }
            if (inEnd - p < 2) {
                p = inEnd;
                return finish(LzStatus::RanOut);
            }
            const unsigned word = unsigned(p[0]) << 8 | p[1];
            p += 2;
            // The dictionary's write position is the buffer position modulo
            // its size; the distance back to the latest byte at the
            // reference's offset is at most 4095.
            const qint64 position = out - buffer;
            const qint64 distance = (position - qint64(word >> 4)) & DictionaryMask;
            if (distance == 0)
                return finish(LzStatus::Ended);
            if (distance > position)
                return finish(LzStatus::BadReference);
            const int length = int(word & 15) + 2;
            if (outEnd - out < length)
                return finish(LzStatus::Full);
            const uchar *from = out - distance;
            if (distance >= length) {
                std::memcpy(out, from, size_t(length));
            } else {
                // The run repeats bytes it writes itself.
                for (int i = 0; i < length; ++i)
                    out[i] = from[i];
            }
            out += length;
        }
    }
    return finish(LzStatus::RanOut);
}

Failure decompress(const QByteArray &stream, QByteArray *rtf,
                   const LRVCompressedRtfOptions &options)
{
    if (stream.size() < HeaderSize) {
        if (stream.size() >= 12) {
            const quint32 magic = readWord(stream, 8);
            if (magic == MagicCompressed || magic == MagicUncompressed)
                return Failure::Truncated;
        }
        return Failure::NotCompressed;
    }
    const Header h = readHeader(stream);
    if (h.magic != MagicCompressed && h.magic != MagicUncompressed)
        return Failure::NotCompressed;
    if (h.compSize < HeaderAfterSize || h.compSize > MaxHeaderSize)
        return Failure::CompressedSize;
    if (h.rawSize > MaxHeaderSize)
        return Failure::RawSize;
    const qint64 limit = qMax<qint64>(options.maxRawSize, 0);
    const qint64 rawSize = h.rawSize;
    if (rawSize - SizeTolerance > limit)
        return Failure::Limit;

    const qint64 declared = qint64(h.compSize) - HeaderAfterSize;
    const qint64 available = stream.size() - HeaderSize;
    const auto *data = reinterpret_cast<const uchar *>(stream.constData()) + HeaderSize;

    if (h.magic == MagicUncompressed) {
        // The data is the RTF; nothing but its length is known of it.
        if (declared > available + SizeTolerance)
            return Failure::Truncated;
        if (declared < available - SizeTolerance)
            return Failure::CompressedSize;
        if (qAbs(rawSize - available) > SizeTolerance)
            return Failure::RawSize;
        const qint64 length = qMin(available, rawSize);
        if (length > limit)
            return Failure::Limit;
        *rtf = stream.mid(HeaderSize, length);
        return Failure::None;
    }

    // The checksum covers the data the header counts; where that count is a
    // little off, the data that is there or the data up to the end marker
    // may be what it covers. Those lengths are tried after decoding.
    // Output beyond the declared size and its tolerance is refused, as is
    // output over the limit; the buffer never holds more than the data can
    // make.
    const bool overLimitFirst = rawSize > limit;
    const qint64 capacityWanted = overLimitFirst ? limit : rawSize + SizeTolerance;
    const qint64 capacity = qMin(capacityWanted, maxOutputFor(available));
    QByteArray buffer(qsizetype(InitialSize + capacity), Qt::Uninitialized);
    auto *bufferData = reinterpret_cast<uchar *>(buffer.data());
    std::memcpy(bufferData, InitialDictionary, size_t(InitialSize));
    const LzResult lz = decodeLz(data, available, bufferData, capacity);

    // The checksum, over each length the data may have been counted with
    // that covers every byte the decoder read.
    bool crcMatches = false;
    qint64 proven = available;
    {
        qint64 lengths[3] = {available, qMin(declared, available),
                             lz.status == LzStatus::Ended ? lz.consumed : available};
        std::sort(lengths, lengths + 3);
        quint32 crc = 0;
        qint64 done = 0;
        for (const qint64 length : lengths) {
            crc = crcUpdate(crc, data + done, length - done);
            done = length;
            if (length >= lz.consumed && crc == h.crc) {
                crcMatches = true;
                proven = length;
                break;
            }
        }
    }
    // Data shorter than the header counts is taken as cut short, other
    // data that fails the checksum as damaged.
    if (!crcMatches)
        return available < declared ? Failure::Truncated : Failure::Checksum;

    switch (lz.status) {
    case LzStatus::BadReference:
        return Failure::BadReference;
    case LzStatus::Full:
        return overLimitFirst ? Failure::Limit : Failure::RawSize;
    case LzStatus::RanOut:
        // Without its end marker a stream is whole only when it made the
        // bytes its header gives.
        if (lz.produced == 0 || lz.produced < rawSize)
            return Failure::Truncated;
        break;
    case LzStatus::Ended:
        break;
    }
    if (qAbs(declared - proven) > SizeTolerance)
        return Failure::CompressedSize;
    if (lz.produced < rawSize - SizeTolerance)
        return Failure::RawSize;
    const qint64 length = qMin(lz.produced, rawSize);
    if (length > limit)
        return Failure::Limit;
    buffer.remove(0, InitialSize);
    buffer.truncate(qsizetype(length));
    buffer.squeeze();
    *rtf = std::move(buffer);
    return Failure::None;
}

} // namespace

LRVCompressedRtfKind lrvCompressedRtfKind(const QByteArray &head)
{
    if (head.size() < HeaderSize)
        return LRVCompressedRtfKind::None;
    const Header h = readHeader(head);
    if (!plausible(h))
        return LRVCompressedRtfKind::None;
    return h.magic == MagicCompressed ? LRVCompressedRtfKind::Compressed
                                      : LRVCompressedRtfKind::Uncompressed;
}

bool lrvDecompressRtf(const QByteArray &stream, QByteArray *rtf, QString *errorString,
                      const LRVCompressedRtfOptions &options)
{
    QByteArray result;
    const Failure failure = decompress(stream, &result, options);
    if (rtf)
        *rtf = failure == Failure::None ? std::move(result) : QByteArray();
    if (errorString)
        *errorString = failureMessage(failure, options.maxRawSize);
    return failure == Failure::None;
}
