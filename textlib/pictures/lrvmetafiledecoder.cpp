// The metafile functions of lrvmetafile_p.h, handed on to the WMF and EMF
// decoder modules, each loaded the first time one of its functions is called.

#include "lrvdecodermodule.h"
#include "lrvmetafile_p.h"

namespace {

// Function has to match the signature the module gives that name: the cast is unchecked, and
// calling through a wrong type is undefined behaviour.
template <typename Function> Function metafileFunction(LRVDecoderModule module, const char *name)
{
    return reinterpret_cast<Function>(lrvDecoderFunction(module, name));
}

} // namespace

bool LRVMetafile::emfRecordSafe(const char *record, quint32 size)
{
    // Looked up once, even with several threads calling; a null result is kept as well, so a
    // failed lookup is not retried.
    static const auto function =
        metafileFunction<LRVEmfRecordSafeFunction>(LRVDecoderModule::Emf, LRVEmfRecordSafeName);
    return function && function(record, size);
}

QByteArray LRVMetafile::emfToSvg(const QByteArray &checked)
{
    static const auto function =
        metafileFunction<LRVEmfToSvgFunction>(LRVDecoderModule::Emf, LRVEmfToSvgName);
    QByteArray svg;
    // The null test must come first. On false, anything already written to svg is dropped, so
    // callers never get partial output.
    if (!function || !function(&checked, &svg))
        return QByteArray();
    return svg;
}

QImage LRVMetafile::renderWmf(const QByteArray &checked, const QSize &size)
{
    static const auto function =
        metafileFunction<LRVRenderWmfFunction>(LRVDecoderModule::Wmf, LRVRenderWmfName);
    QImage image;
    if (!function || !function(&checked, &size, &image))
        return QImage();
    return image;
}

QImage LRVMetafile::renderSvg(const QByteArray &svg, const QSize &size)
{
    // SVG drawing is looked up in the EMF module, so it does not depend on the WMF one.
    static const auto function =
        metafileFunction<LRVRenderSvgFunction>(LRVDecoderModule::Emf, LRVRenderSvgName);
    QImage image;
    if (!function || !function(&svg, &size, &image))
        return QImage();
    return image;
}
