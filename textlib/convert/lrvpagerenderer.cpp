#include "lrvpagerenderer.h"

#include "lrvdocumentunits.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <cmath>

namespace {

constexpr int PdfResolution = 1200;
// A page number needs this much bottom margin, in points.
constexpr double PageNumberMinMargin = 14;
// Document units; lines are at least a few units high.
constexpr double ClipInset = 0.5;
// Page images stay below 600 MB (an A4 page at 1200 dpi fits).
constexpr double MaxImagePixels = 150e6;

} // namespace

LRVPageRenderer::LRVPageRenderer(QTextDocument *document)
    : document(document), setup(lrvDocumentPageSetup(document)),
      unitsPerPoint(lrvDocumentUnitsPerPoint())
{
    const QSizeF body = setup.body();
    document->setDocumentMargin(0);
    document->setPageSize(QSizeF(body.width() * unitsPerPoint, body.height() * unitsPerPoint));
}

int LRVPageRenderer::pageCount() const
{
    return qMax(1, document->pageCount());
}

void LRVPageRenderer::paintPage(QPainter *painter, int page, double pixelsPerPoint) const
{
    const QSizeF body = setup.body() * unitsPerPoint;
    painter->save();
    painter->scale(pixelsPerPoint / unitsPerPoint, pixelsPerPoint / unitsPerPoint);
    painter->translate(setup.margins.left() * unitsPerPoint,
                       setup.margins.top() * unitsPerPoint - page * body.height());
    const QRectF pageArea(QPointF(0, page * body.height()), body);
    painter->setClipRect(pageArea);
    // Lines are skipped by the layout only when they lie wholly outside the
    // clip; a line that starts exactly at the page's bottom edge (or ends at
    // its top) belongs to the neighbouring page. Clipping shows nothing of
    // it, but its text would still be in a PDF page's content.
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = pageArea.adjusted(0, ClipInset, 0, -ClipInset);
    document->documentLayout()->draw(painter, context);
    painter->restore();

    if (setup.margins.bottom() < PageNumberMinMargin)
        return;
    // Unscaled: the font's point size is resolved at the device's own
    // resolution.
    painter->save();
    QFont font = document->defaultFont();
    font.setPointSizeF(9);
    painter->setFont(font);
    painter->setPen(Qt::black);
    const QRectF footer(0, (setup.paper.height() - setup.margins.bottom()) * pixelsPerPoint,
                        setup.paper.width() * pixelsPerPoint,
                        setup.margins.bottom() * pixelsPerPoint);
    painter->drawText(footer, Qt::AlignCenter, QString::number(page + 1));
    painter->restore();
}

bool LRVPageRenderer::writePdf(QIODevice *device) const
{
    QPdfWriter writer(device);
    writer.setResolution(PdfResolution);
    writer.setCreator(QStringLiteral("richconvert"));
    // Page sizes are kept upright; a wide page is an upright one turned.
    const bool wide = setup.paper.width() > setup.paper.height();
    const QSizeF upright = wide ? setup.paper.transposed() : setup.paper;
    writer.setPageLayout(
        QPageLayout(QPageSize(upright, QPageSize::Point, QString(), QPageSize::ExactMatch),
                    wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const int pages = pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        paintPage(&painter, page, PdfResolution / 72.0);
    }
    return painter.end();
}

QImage LRVPageRenderer::pageImage(int page, double dpi) const
{
    const double scale = dpi / 72.0;
    const double width = qMax(1.0, std::round(setup.paper.width() * scale));
    const double height = qMax(1.0, std::round(setup.paper.height() * scale));
    if (width * height > MaxImagePixels)
        return QImage();
    QImage image(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    paintPage(&painter, page, scale);
    painter.end();
    return image;
}
