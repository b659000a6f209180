// The compressed-RTF decoder over arbitrary bytes. The first byte picks the
// mode:
//   bit 0 clear: the rest is the stream as it is;
//   bit 0 set:   the rest after two bytes of RTF size is the data, behind a
//                header with the right compressed size and checksum, so
//                that the decoder itself is reached (bit 1: stored instead
//                of compressed; bits 4 to 7: the compressed size moved by
//                -8 to +7);
//   bit 2:       a limit of 4 KiB instead of the default.
// Whatever the input, a success gives at most the limit and a failure gives
// a message and no bytes.

#include "lrvcompressedrtf.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

namespace {

quint32 crc32(const uchar *data, size_t size)
{
    quint32 crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
    }
    return crc;
}

void appendWord(QByteArray *bytes, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes->append(char((value >> (8 * i)) & 0xff));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    ++data;
    --size;

    QByteArray stream;
    if (!(mode & 1)) {
        stream = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    } else {
        if (size < 2)
            return 0;
        const quint32 rawSize = quint32(data[0]) | quint32(data[1]) << 8;
        data += 2;
        size -= 2;
        const bool stored = mode & 2;
        const int shift = int(mode >> 4) - 8;
        appendWord(&stream, quint32(qint64(size) + 12 + shift));
        appendWord(&stream, stored ? quint32(size) + quint32(rawSize & 31) : rawSize);
        appendWord(&stream, stored ? 0x414c454du : 0x75465a4cu);
        appendWord(&stream, stored ? 0 : crc32(data, size));
        stream.append(reinterpret_cast<const char *>(data), qsizetype(size));
    }

    LRVCompressedRtfOptions options;
    if (mode & 4)
        options.maxRawSize = 4096;
    (void)lrvCompressedRtfKind(stream);
    QByteArray rtf;
    QString error;
    const bool ok = lrvDecompressRtf(stream, &rtf, &error, options);
    if (ok != error.isEmpty() || (!ok && !rtf.isEmpty()) || rtf.size() > options.maxRawSize)
        std::abort();
    return 0;
}
