#include "lrvpdfimage.h"

#include "lrvdecodermodule.h"

QImage pdfPageImage(const QByteArray &bytes, int resolution, const QString &password,
                    bool transparent)
{
    if (bytes.isEmpty())
        return QImage();
    // Poppler is loaded with the decoder module, the first time a page is
    // rendered. Without the module every PDF is one that cannot be rendered.
    static const auto render = reinterpret_cast<LRVPdfPageImageFunction>(
        lrvDecoderFunction(LRVDecoderModule::Pdf, LRVPdfPageImageName));
    QImage image;
    if (!render || !render(&bytes, resolution, &password, transparent, &image))
        return QImage();
    return image;
}
