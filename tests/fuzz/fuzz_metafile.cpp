// The metafile path over arbitrary bytes: the first byte picks the kind (WMF,
// EMF, device-independent or device-dependent bitmap) and the size drawn at;
// the rest is the picture.

#include "fuzzapp.h"
#include "lrvmetafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    if (size < 2)
        return 0;
    const uint8_t options = data[0];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QSize pixels(40 + (options >> 2 & 7) * 20, 30 + (options >> 5) * 20);
    switch (options & 3) {
    case 0:
        (void)metafileNaturalSize(bytes, LRVMetafileFormat::Wmf);
        (void)renderMetafile(bytes, LRVMetafileFormat::Wmf, pixels);
        break;
    case 1:
        (void)metafileNaturalSize(bytes, LRVMetafileFormat::Emf);
        (void)renderMetafile(bytes, LRVMetafileFormat::Emf, pixels);
        break;
    case 2:
        (void)decodeDib(bytes);
        break;
    default:
        (void)decodeDeviceBitmap(bytes, pixels.width(), pixels.height(), (options & 16) ? 24 : 1,
                                 0);
        break;
    }
    return 0;
}
