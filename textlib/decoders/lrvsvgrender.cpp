// An EMF converted to SVG, drawn on white through Qt's SVG renderer. Part of
// the EMF decoder module (see lrvdecodermodule.h), so that only a
// program that meets a metafile loads Qt's SVG library.

#include "lrvdecodermodule.h"

#include <QPainter>
#include <QSvgRenderer>

#include <type_traits>

LRV_DECODER_EXPORT bool lrvRenderSvg(const QByteArray *svg, const QSize *size, QImage *image)
{
    *image = QImage();
    QSvgRenderer renderer(*svg);
    if (!renderer.isValid())
        return false;
    QImage result(*size, QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return false;
    result.fill(Qt::white);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(*size)));
    painter.end();
    *image = result.convertToFormat(QImage::Format_RGB32);
    return true;
}
static_assert(std::is_same_v<decltype(&lrvRenderSvg), LRVRenderSvgFunction>);
