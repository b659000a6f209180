// The PDF decoder module: page 1 of a PDF rendered through Poppler (see
// lrvdecodermodule.h for why it is a module of its own).

#include "lrvdecodermodule.h"
#include "lrvpdfimage.h"

#include <QCoreApplication>
#include <QtDebug>

#include <poppler-qt6.h>

#include <cmath>
#include <memory>
#include <type_traits>

namespace {

// Whether a page of the given size in points fits the pixel budget at the
// resolution.
bool pageFitsBudget(const QSizeF &points, int resolution)
{
    // A point is 1/72 inch, so a 612 by 792 point page at resolution 150 becomes 1275 by 1650
    // pixels, about 8.4 million bytes at four bytes each.
    const double width = std::ceil(points.width() * resolution / 72.0);
    const double height = std::ceil(points.height() * resolution / 72.0);
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1.0 || height < 1.0)
        return false;
    // The product is formed in double because two large sides could overflow an integer before the
    // comparison.
    return width * height * 4.0 <= double(qint64(LRVMaxPdfPageImageMB) << 20);
}

QImage renderPage(const QByteArray &bytes, int resolution, const QString &password,
                  bool transparent)
{
    if (bytes.isEmpty())
        return QImage();

    const QByteArray passwordBytes = password.toLatin1();
    const std::unique_ptr<Poppler::Document> document =
        Poppler::Document::loadFromData(bytes, passwordBytes, passwordBytes);
    // Poppler also returns a document when the password does not open it, but leaves it locked, so
    // a non-null pointer alone does not mean the pages can be read.
    if (!document || document->isLocked()) {
        qWarning().noquote() << QCoreApplication::translate(
            "LRVXPdfPrintHelper", "Could not load PDF data for converting to image.");
        return QImage();
    }

    document->setPaperColor(QColor(255, 255, 255, 255));
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    document->setRenderHint(Poppler::Document::IgnorePaperColor, transparent);

    if (resolution <= 0 || document->numPages() < 1)
        return QImage();
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    // The size is checked before rendering, since renderToImage allocates the whole picture at
    // once.
    if (!page || !pageFitsBudget(page->pageSizeF(), resolution))
        return QImage();
    return page->renderToImage(resolution, resolution);
}

} // namespace

LRV_DECODER_EXPORT bool lrvPdfPageImage(const QByteArray *bytes, int resolution,
                                        const QString *password, bool transparent, QImage *image)
{
    *image = renderPage(*bytes, resolution, *password, transparent);
    // A null image is the one failure signal from renderPage, and it has by then replaced whatever
    // the caller's image held.
    return !image->isNull();
}
static_assert(std::is_same_v<decltype(&lrvPdfPageImage), LRVPdfPageImageFunction>);
