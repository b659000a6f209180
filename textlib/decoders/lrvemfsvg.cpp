// EMF (and its EMF+ records) to SVG through libemf2svg, which converts in
// memory. The records have passed the structure check of the caller and
// libuemf's own per-record check before the converter sees them. Part of the
// EMF decoder module (see lrvdecodermodule.h).

#include "lrvdecodermodule.h"
#include "lrvmetafile.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdlib>
#include <type_traits>

#include <emf2svg.h>
#include <uemf.h>
#include <uemf_safe.h>

LRV_DECODER_EXPORT bool lrvEmfRecordSafe(const char *record, quint32 size)
{
    // The caller has checked that the record's own size lies inside the data;
    // libuemf checks what the record holds against that size.
    if (size < 8)
        return false;
    return U_emf_record_safe(record) != 0;
}
static_assert(std::is_same_v<decltype(&lrvEmfRecordSafe), LRVEmfRecordSafeFunction>);

LRV_DECODER_EXPORT bool lrvEmfToSvg(const QByteArray *checked, QByteArray *svg)
{
    // The converter takes writable bytes.
    QByteArray input = *checked;
    input.detach();

    generatorOptions options{};
    char emptyNamespace[] = "";
    options.nameSpace = emptyNamespace;
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;

    char *out = nullptr;
    size_t length = 0;
    int status = 0;
    {
        // The converter is not known to be safe on two threads at once.
        static QMutex mutex;
        QMutexLocker lock(&mutex);
        status = emf2svg(input.data(), size_t(input.size()), &out, &length, &options);
    }
    *svg = QByteArray();
    if (status && out && length > 0 && length <= size_t(LRVMaxMetafileSvgBytes))
        *svg = QByteArray(out, qsizetype(length));
    std::free(out);
    return !svg->isEmpty();
}
static_assert(std::is_same_v<decltype(&lrvEmfToSvg), LRVEmfToSvgFunction>);
