#include "lrvdocumentpages.h"

#include "lrvdocumentpages_p.h"
#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"
#include "lrvtextrtfwriter.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

namespace {

// Page images stay below 600 MB (an A4 page at 1200 dpi fits).
constexpr double MaxImagePixels = 150e6;
constexpr int PdfResolution = 1200;
// The separator rule above footnotes: its length (points).
constexpr double SeparatorLength = 144;
constexpr double NoteSeparatorSpace = 12;

QString xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

LRVDocumentPages::LRVDocumentPages(const QTextDocument *document, const LRVPageOptions &options)
    : LRVDocumentPages(document, options, nullptr)
{
}

std::unique_ptr<LRVDocumentPages> LRVDocumentPages::layOutInPlace(QTextDocument *document,
                                                                  const LRVPageOptions &options)
{
    return std::unique_ptr<LRVDocumentPages>(new LRVDocumentPages(document, options, document));
}

LRVDocumentPages::LRVDocumentPages(const QTextDocument *document, const LRVPageOptions &options,
                                   QTextDocument *inPlace)
    : d(std::make_unique<LRVDocumentPagesPrivate>())
{
    d->options = options;
    d->options.maxPages = qMax(1, options.maxPages);
    if (!document)
        return;
    d->documentSettings = lrvDocumentPageSettings(document);
    const LRVRtfDocumentInformation information = lrvDocumentInformation(document);
    d->title = information.title;
    d->author = information.author;
    d->sections =
        lrvBuildSections(document, d->options, d->documentSettings, &d->unitsPerPoint, inPlace);
    d->paginate();
}

LRVDocumentPages::~LRVDocumentPages() = default;

int LRVDocumentPages::pageCount() const
{
    return qMax(1, int(d->pages.size()));
}

QSizeF LRVDocumentPages::pageSize(int page) const
{
    if (page < 0 || page >= d->pages.size())
        return LRVSectionSettings().paperSize;
    return d->pages[page].size;
}

QString LRVDocumentPages::pageNumberText(int page) const
{
    if (page < 0 || page >= d->pages.size())
        return QString::number(page + 1);
    const LRVPage &p = d->pages[page];
    return lrvFormatNumber(p.number, d->sections[p.section].settings.pageNumberFormat);
}

int LRVDocumentPages::sectionOfPage(int page) const
{
    if (page < 0 || page >= d->pages.size())
        return 0;
    return d->pages[page].section;
}

void LRVDocumentPages::paintPage(QPainter *painter, int page, double pixelsPerPoint) const
{
    d->paintPage(painter, page, pixelsPerPoint);
}

bool LRVDocumentPages::print(QPagedPaintDevice *device, int from, int to) const
{
    if (!device)
        return false;
    const int last = to < 0 ? pageCount() - 1 : qMin(to, pageCount() - 1);
    from = qBound(0, from, last);
    auto layoutOf = [this](int page) {
        const QSizeF size = pageSize(page);
        // Paper is given upright; a wide page is an upright one turned.
        const bool wide = size.width() > size.height();
        return QPageLayout(QPageSize(wide ? size.transposed() : size, QPageSize::Point, QString(),
                                     QPageSize::ExactMatch),
                           wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    };
    device->setPageLayout(layoutOf(from));
    QPainter painter;
    if (!painter.begin(device))
        return false;
    for (int page = from; page <= last; ++page) {
        if (page > from) {
            device->setPageLayout(layoutOf(page));
            device->newPage();
        }
        // The device's resolution, as the painter sees it after any turn.
        const double pixelsPerPoint = device->logicalDpiX() / 72.0;
        painter.save();
        d->paintPage(&painter, page, pixelsPerPoint);
        painter.restore();
    }
    return painter.end();
}

QList<LRVOutlineEntry> LRVDocumentPagesPrivate::outline() const
{
    QList<LRVOutlineEntry> entries;
    for (int p = 0; p < pages.size(); ++p) {
        for (const LRVSlot &slot : pages[p].parts) {
            for (const LRVHeading &heading : sections[slot.section].headings) {
                if (heading.y < slot.from - 0.01 || heading.y >= slot.to - 0.01)
                    continue;
                const double y =
                    slot.at.y() +
                    (heading.y - slot.from + slot.headerTo - slot.headerFrom) / unitsPerPoint;
                entries.append({heading.title, heading.level, p, pages[p].size.height() - y});
            }
        }
    }
    return entries;
}

bool LRVDocumentPages::writePdf(QIODevice *device) const
{
    return writePdf(device, LRVPdfOptions());
}

bool LRVDocumentPages::writePdf(QIODevice *device, const LRVPdfOptions &options) const
{
    // Written whole first: the outline and the author are added to it.
    QByteArray pdf;
    if (options.processes > 1)
        pdf = lrvWritePdfInProcesses(
            pageCount(), options.processes,
            [this](QIODevice *part, int from, int to) { return writePdfAsQtDoes(part, from, to); });
    if (pdf.isEmpty()) {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        if (!writePdfAsQtDoes(&buffer, 0, -1))
            return false;
    }
    pdf = lrvPdfWithOutline(pdf, d->outline(), d->author);
    return device->write(pdf) == pdf.size();
}

bool LRVDocumentPages::writePdfAsQtDoes(QIODevice *device, int from, int to) const
{
    QPdfWriter writer(device);
    writer.setResolution(PdfResolution);
    writer.setCreator(QCoreApplication::applicationName());
    writer.setTitle(d->title);
    if (!d->author.isEmpty() || !d->title.isEmpty()) {
        // The metadata carries the author as well.
        const QByteArray xmp =
            "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
            "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
            "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
            "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
            "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>" +
            xmlEscaped(d->title).toUtf8() +
            "</rdf:li></rdf:Alt></dc:title><dc:creator><rdf:Seq><rdf:li>" +
            xmlEscaped(d->author).toUtf8() +
            "</rdf:li></rdf:Seq></dc:creator></rdf:Description></rdf:RDF></x:xmpmeta>"
            "<?xpacket end='w'?>";
        writer.setDocumentXmpMetadata(xmp);
    }
    return print(&writer, from, to);
}

QImage LRVDocumentPages::pageImage(int page, double dpi) const
{
    const QSizeF size = pageSize(page);
    const double scale = dpi / 72.0;
    const double width = qMax(1.0, std::round(size.width() * scale));
    const double height = qMax(1.0, std::round(size.height() * scale));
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
    d->paintPage(&painter, page, scale);
    painter.end();
    return image;
}

QString LRVDocumentPages::headerFooterText(bool footer) const
{
    if (d->sections.isEmpty() || d->pages.isEmpty())
        return QString();
    const LRVPage &page = d->pages.first();
    const LRVLaidSection &section = d->sections[page.section];
    const int kind = d->headerKindFor(section, true, page.number, footer);
    if (kind < 0)
        return QString();
    const auto &document = footer ? section.footers[kind] : section.headers[kind];
    if (!document)
        return QString();
    const std::unique_ptr<QTextDocument> filled =
        lrvWithPageFields(document.get(), pageNumberText(0), QString::number(pageCount()),
                          QString::number(section.pageCount));
    return filled->toPlainText().trimmed();
}

void LRVDocumentPagesPrivate::paintPage(QPainter *painter, int index, double pixelsPerPoint) const
{
    if (index < 0 || index >= pages.size())
        return;
    const LRVPage &page = pages[index];
    painter->save();
    painter->scale(pixelsPerPoint, pixelsPerPoint);
    for (const LRVSlot &slot : page.parts)
        paintSlot(painter, slot);
    paintNotes(painter, page);
    paintHeaderFooter(painter, page, false);
    paintHeaderFooter(painter, page, true);

    const LRVLaidSection &section = sections[page.section];
    // Lines between columns, as tall as the page's text.
    if (section.settings.lineBetweenColumns && section.columns > 1) {
        painter->setPen(QPen(Qt::black, 0.5));
        for (int c = 1; c < section.columns; ++c) {
            const double x = section.settings.margins.left() + c * section.columnWidth +
                             (c - 0.5) * section.columnSpacing;
            painter->drawLine(QPointF(x, page.bodyTop), QPointF(x, page.usedBottom));
        }
    }
    painter->restore();

    // The page number where the section has no footer of its own.
    const bool hasFooter = headerKindFor(section, false, page.number, true) >= 0 ||
                           headerKindFor(section, true, page.number, true) >= 0;
    if (options.numberPagesWithoutFooter && !hasFooter && section.settings.margins.bottom() >= 14) {
        painter->save();
        QFont font = sections[page.section].body.document->defaultFont();
        font.setPointSizeF(9);
        painter->setFont(font);
        painter->setPen(Qt::black);
        const QRectF footer(
            0, (page.size.height() - section.settings.margins.bottom()) * pixelsPerPoint,
            page.size.width() * pixelsPerPoint, section.settings.margins.bottom() * pixelsPerPoint);
        painter->drawText(footer, Qt::AlignCenter,
                          lrvFormatNumber(page.number, section.settings.pageNumberFormat));
        painter->restore();
    }
}

void LRVDocumentPagesPrivate::paintSlot(QPainter *painter, const LRVSlot &slot) const
{
    if (slot.headerTo > slot.headerFrom) {
        // The repeated header rows, then the slot below them.
        LRVSlot header = slot;
        header.from = slot.headerFrom;
        header.to = slot.headerTo;
        header.headerFrom = header.headerTo = 0;
        paintSlot(painter, header);
        LRVSlot rest = slot;
        rest.headerFrom = rest.headerTo = 0;
        rest.at.ry() += (slot.headerTo - slot.headerFrom) / unitsPerPoint;
        paintSlot(painter, rest);
        return;
    }
    const LRVLaidSection &section = sections[slot.section];
    QTextDocument *document = section.body.document.get();
    const double width = document->textWidth();
    painter->save();
    painter->translate(slot.at);
    painter->scale(1 / unitsPerPoint, 1 / unitsPerPoint);
    painter->translate(0, -slot.from);
    // Frames and borders may reach a little past the text's width.
    const QRectF area(-width, slot.from, 3 * width, slot.to - slot.from);
    painter->setClipRect(area);
    QAbstractTextDocumentLayout::PaintContext context;
    // A line starting exactly at the slot's end belongs to the next one.
    context.clip = QRectF(-width, slot.from + 0.5, 3 * width, slot.to - slot.from - 1);
    document->documentLayout()->draw(painter, context);
    lrvPaintBorders(painter, section.borders, slot.from, slot.to, unitsPerPoint);
    painter->restore();
}

void LRVDocumentPagesPrivate::paintNotes(QPainter *painter, const LRVPage &page) const
{
    if (page.notes.isEmpty())
        return;
    double height = NoteSeparatorSpace;
    for (const LRVNoteSlice &slice : page.notes)
        height += (slice.to - slice.from) / unitsPerPoint;
    const LRVSectionSettings &s = sections[page.section].settings;
    double y = page.bodyBottom - height;
    painter->save();
    painter->setPen(QPen(Qt::black, 0.5));
    const double ruleY = y + NoteSeparatorSpace / 2;
    painter->drawLine(QPointF(s.margins.left(), ruleY),
                      QPointF(s.margins.left() + qMin(SeparatorLength, s.textWidth() / 3), ruleY));
    painter->restore();
    y += NoteSeparatorSpace;
    for (const LRVNoteSlice &slice : page.notes) {
        const LRVLaidSection &section = sections[slice.section];
        QTextDocument *notes = section.notes.document.get();
        if (!notes)
            continue;
        painter->save();
        painter->translate(section.settings.margins.left(), y);
        painter->scale(1 / unitsPerPoint, 1 / unitsPerPoint);
        painter->translate(0, -slice.from);
        const double width = notes->textWidth();
        painter->setClipRect(QRectF(-width, slice.from, 3 * width, slice.to - slice.from));
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(-width, slice.from + 0.5, 3 * width, slice.to - slice.from - 1);
        notes->documentLayout()->draw(painter, context);
        painter->restore();
        y += (slice.to - slice.from) / unitsPerPoint;
    }
}

void LRVDocumentPagesPrivate::paintHeaderFooter(QPainter *painter, const LRVPage &page,
                                                bool footer) const
{
    const LRVLaidSection &section = sections[page.section];
    const int pageIndex = int(&page - pages.constData());
    const bool first = pageIndex == section.firstPage;
    const int kind = footer ? headerKindFor(section, first, page.number, true) : page.headerKind;
    if (kind < 0)
        return;
    const auto &document = footer ? section.footers[kind] : section.headers[kind];
    if (!document)
        return;
    const std::unique_ptr<QTextDocument> filled = lrvWithPageFields(
        document.get(), lrvFormatNumber(page.number, section.settings.pageNumberFormat),
        QString::number(pages.size()), QString::number(section.pageCount));
    const LRVSectionSettings &s = section.settings;
    const double height = filled->size().height() / unitsPerPoint;
    const double y = footer ? page.size.height() - s.footerDistance - height : s.headerDistance;
    painter->save();
    painter->translate(s.margins.left(), y);
    painter->scale(1 / unitsPerPoint, 1 / unitsPerPoint);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(QPointF(0, 0), filled->size());
    filled->documentLayout()->draw(painter, context);
    painter->restore();
}

void lrvPaintBorders(QPainter *painter, const QList<LRVBorderedBlock> &blocks, double from,
                     double to, double unitsPerPoint)
{
    for (const LRVBorderedBlock &block : blocks) {
        const double reach = 12 * unitsPerPoint;
        if (block.rect.bottom() + reach < from || block.rect.top() - reach > to)
            continue;
        auto penFor = [unitsPerPoint](const LRVBorderSide &side) {
            QPen pen(side.color.isValid() ? side.color : QColor(Qt::black),
                     qMax(0.25, side.width) * unitsPerPoint);
            pen.setCapStyle(Qt::FlatCap);
            if (side.style == LRVBorderDotted)
                pen.setStyle(Qt::DotLine);
            else if (side.style == LRVBorderDashed)
                pen.setStyle(Qt::DashLine);
            return pen;
        };
        auto line = [&](const LRVBorderSide &side, QPointF a, QPointF b, QPointF offset) {
            painter->setPen(penFor(side));
            painter->drawLine(a, b);
            if (side.style == LRVBorderDouble)
                painter->drawLine(a + offset, b + offset);
        };
        const auto &top = block.sides[0];
        const auto &left = block.sides[1];
        const auto &bottom = block.sides[2];
        const auto &right = block.sides[3];
        const auto &between = block.sides[4];
        const QRectF r = block.rect;
        const double u = unitsPerPoint;
        const double t = r.top() - (top.present ? top.space + top.width / 2 : 1) * u;
        const double b = r.bottom() + (bottom.present ? bottom.space + bottom.width / 2 : 1) * u;
        const double l = r.left() - (left.present ? left.space + left.width / 2 : 0) * u;
        const double rr = r.right() + (right.present ? right.space + right.width / 2 : 0) * u;
        painter->save();
        if (top.present && !block.joinsPrevious)
            line(top, QPointF(l, t), QPointF(rr, t), QPointF(0, -2 * top.width * u));
        if (block.joinsPrevious && between.present)
            line(between, QPointF(l, t), QPointF(rr, t), QPointF(0, -2 * between.width * u));
        if (bottom.present && !block.joinsNext)
            line(bottom, QPointF(l, b), QPointF(rr, b), QPointF(0, 2 * bottom.width * u));
        // Sides run on through the space between joined paragraphs.
        const double sideTop = block.joinsPrevious ? r.top() - 6 * u : t;
        const double sideBottom = block.joinsNext ? r.bottom() + 6 * u : b;
        if (left.present)
            line(left, QPointF(l, sideTop), QPointF(l, sideBottom),
                 QPointF(-2 * left.width * u, 0));
        if (right.present)
            line(right, QPointF(rr, sideTop), QPointF(rr, sideBottom),
                 QPointF(2 * right.width * u, 0));
        painter->restore();
    }
}
