// The style stream reader over arbitrary bytes: a list of styles, then a
// single style, each from its own stream.

#include "fuzzapp.h"
#include "lrvtextstyle.h"

#include <QByteArray>
#include <QDataStream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QDataStream stream(bytes);
        QList<LRVTextStyle> styles;
        stream >> styles;
    }
    {
        QDataStream stream(bytes);
        LRVTextStyle style;
        stream >> style;
    }
    return 0;
}
