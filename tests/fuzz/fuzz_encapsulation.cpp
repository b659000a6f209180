// Encapsulated HTML and text over arbitrary bytes: the format, the extraction
// and the decoding of what it gives. A success always has something to show
// and a failure says why.

#include "lrvrtfencapsulation.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray rtf =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)lrvEncapsulatedFormat(rtf);
    LRVEncapsulatedBody body;
    QString error;
    if (lrvExtractEncapsulated(rtf, &body, &error)) {
        if (body.bytes.isEmpty() || body.encoding.isEmpty() ||
            body.format == LRVEncapsulatedFormat::None)
            std::abort();
        (void)body.text();
    } else if (error.isEmpty() || !body.bytes.isEmpty()) {
        std::abort();
    }
    return 0;
}
