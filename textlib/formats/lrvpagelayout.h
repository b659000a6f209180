#pragma once

// Looking at a document the way stock Qt lays it out: the lines of every
// paragraph with their positions and the list labels Qt draws, and pages
// rendered to images. Used by the tests and by the layoutshot tool.

#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QString>

class QTextBlock;
class QTextDocument;

// One laid-out line, in document units from the top left of the text area.
struct LRVLaidOutLine
{
    int block = 0;           // block number in the document
    double x = 0;            // where the line starts
    double y = 0;            // top of the line
    double width = 0;        // the width the line may take
    double naturalWidth = 0; // the width its text takes
    double ascent = 0;
};

// Lays the document out at the given text width (document units) and
// returns every line of the blocks of its root frame and tables, in order.
// The document's text width and margin change; nothing else.
QList<LRVLaidOutLine> lrvLaidOutLines(QTextDocument *document, double textWidth);

// The label Qt draws in front of a list paragraph: the item text of a
// numbered list, the bullet character of a bulleted one, empty outside
// lists.
QString lrvDrawnListLabel(const QTextBlock &block);

// Page geometry for rendering, in points.
struct LRVPageGeometry
{
    QSizeF pageSize{612, 792}; // US Letter
    QMarginsF margins{90, 72, 90, 72};
};

// Renders the document's pages at the given resolution (dots per inch). The
// document itself is left alone: a clone is laid out at the page's text
// width. At most maxPages pages are rendered.
QList<QImage> lrvRenderPages(const QTextDocument *document, const LRVPageGeometry &geometry,
                             double dpi, int maxPages = 100);
