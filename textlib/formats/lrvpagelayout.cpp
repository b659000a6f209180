#include "lrvpagelayout.h"

#include "lrvdocumentunits.h"
#include "lrvlistmodel.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>

#include <memory>

QList<LRVLaidOutLine> lrvLaidOutLines(QTextDocument *document, double textWidth)
{
    QList<LRVLaidOutLine> lines;
    if (!document)
        return lines;
    document->setDocumentMargin(0);
    document->setTextWidth(textWidth);
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *blockLayout = block.layout();
        if (!blockLayout)
            continue;
        const QPointF origin = layout->blockBoundingRect(block).topLeft();
        for (int i = 0; i < blockLayout->lineCount(); ++i) {
            const QTextLine line = blockLayout->lineAt(i);
            LRVLaidOutLine laid;
            laid.block = block.blockNumber();
            laid.x = origin.x() + line.x();
            laid.y = origin.y() + line.y();
            laid.width = line.width();
            laid.naturalWidth = line.naturalTextWidth();
            laid.ascent = line.ascent();
            lines.append(laid);
        }
    }
    return lines;
}

QString lrvDrawnListLabel(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (!list)
        return QString();
    const int style = list->format().style();
    if (isBulletStyle(style))
        return QString(bulletCharOfStyle(style));
    return list->itemText(block);
}

QList<QImage> lrvRenderPages(const QTextDocument *document, const LRVPageGeometry &geometry,
                             double dpi, int maxPages)
{
    QList<QImage> pages;
    if (!document || dpi <= 0)
        return pages;
    const double unitsPerPoint = lrvDocumentUnitsPerPoint();
    const QSizeF page = geometry.pageSize * unitsPerPoint;
    const QMarginsF margins = geometry.margins * unitsPerPoint;
    if (page.width() <= margins.left() + margins.right() ||
        page.height() <= margins.top() + margins.bottom())
        return pages;

    std::unique_ptr<QTextDocument> copy(document->clone());
    copy->setDocumentMargin(0);
    QTextFrameFormat root = copy->rootFrame()->frameFormat();
    root.setLeftMargin(margins.left());
    root.setRightMargin(margins.right());
    root.setTopMargin(margins.top());
    root.setBottomMargin(margins.bottom());
    copy->rootFrame()->setFrameFormat(root);
    copy->setPageSize(page);

    const double scale = dpi / (72.0 * unitsPerPoint);
    const QSize pixels((page * scale).toSize());
    const int count = qMin(copy->pageCount(), maxPages);
    for (int i = 0; i < count; ++i) {
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        const QRectF area(0, i * page.height(), page.width(), page.height());
        painter.translate(0, -area.top());
        copy->drawContents(&painter, area);
        painter.end();
        pages.append(image);
    }
    return pages;
}
