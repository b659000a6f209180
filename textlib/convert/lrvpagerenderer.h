#pragma once

// Pages of a document for PDF and pictures: the document is laid out in the
// text area of its page (lrvDocumentPageSetup) and each page is painted with
// its margins and a page number centred in the bottom margin.

#include "lrvpagesetup.h"

class QIODevice;
class QImage;
class QPainter;
class QTextDocument;

class LRVPageRenderer
{
public:
    // Lays the document out in pages. The document's page size and root
    // frame margin are changed for this; the document must outlive the
    // renderer and stay unchanged while it is used.
    explicit LRVPageRenderer(QTextDocument *document);

    const LRVPageSetup &pageSetup() const { return setup; }
    int pageCount() const;

    // Paints one page (0-based) onto a painter whose units are
    // pixelsPerPoint device pixels per point, with the page's top left
    // corner at the origin. The background is left as it is.
    void paintPage(QPainter *painter, int page, double pixelsPerPoint) const;

    // Writes every page to a PDF of the page's size. False when the painter
    // cannot start on the device.
    bool writePdf(QIODevice *device) const;
    // One page as an image at dpi dots per inch on white; a null image when
    // it would have more than 150 million pixels.
    QImage pageImage(int page, double dpi) const;

private:
    QTextDocument *document;
    LRVPageSetup setup;
    double unitsPerPoint;
};
