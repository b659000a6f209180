// The metafile functions of lrvmetafile_p.h, handed on to the metafile
// decoder module, which is loaded the first time one of them is called.

#include "lrvdecodermodule.h"
#include "lrvmetafile_p.h"

namespace {

template <typename Function>
Function metafileFunction(const char *name)
{
    return reinterpret_cast<Function>(lrvDecoderFunction(LRVDecoderModule::Metafile, name));
}

} // namespace

bool LRVMetafile::emfRecordSafe(const char *record, quint32 size)
{
    static const auto function = metafileFunction<LRVEmfRecordSafeFunction>(LRVEmfRecordSafeName);
    return function && function(record, size);
}

QByteArray LRVMetafile::emfToSvg(const QByteArray &checked)
{
    static const auto function = metafileFunction<LRVEmfToSvgFunction>(LRVEmfToSvgName);
    QByteArray svg;
    if (!function || !function(&checked, &svg))
        return QByteArray();
    return svg;
}

QImage LRVMetafile::renderWmf(const QByteArray &checked, const QSize &size)
{
    static const auto function = metafileFunction<LRVRenderWmfFunction>(LRVRenderWmfName);
    QImage image;
    if (!function || !function(&checked, &size, &image))
        return QImage();
    return image;
}

QImage LRVMetafile::renderSvg(const QByteArray &svg, const QSize &size)
{
    static const auto function = metafileFunction<LRVRenderSvgFunction>(LRVRenderSvgName);
    QImage image;
    if (!function || !function(&svg, &size, &image))
        return QImage();
    return image;
}
