#pragma once

// Lays a document out the ways its users do: as a view at a window's width
// (Qt's layout run to the end, then painted) and as pages (every page
// counted, the first and last painted). Shared by the layout fuzz target and
// the tests that replay its inputs, so both exercise the same paths.

#include "lrvdocumentconverter.h"
#include "lrvdocumentpages.h"
#include "lrvhtmlwriter.h"
#include "lrvmarkdownwriter.h"
#include "lrvrtfconvert.h"
#include "lrvtextrtfreader.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

struct LaidOutDocument
{
    QSizeF viewSize;
    int pages = 0;
};

inline LaidOutDocument layOutAsViewAndPages(QTextDocument *document)
{
    LaidOutDocument result;
    document->setTextWidth(600);
    result.viewSize = document->documentLayout()->documentSize();
    {
        QImage view(300, 400, QImage::Format_RGB32);
        view.fill(Qt::white);
        QPainter painter(&view);
        painter.scale(0.5, 0.5);
        document->drawContents(&painter, QRectF(0, 0, 600, 800));
    }
    const LRVDocumentPages pages(document);
    result.pages = pages.pageCount();
    for (const int page : {0, result.pages - 1}) {
        QImage image = pages.pageImage(page, 12);
        (void)image;
    }
    return result;
}

// How the layout fuzz target makes a document of its input (and writes it
// as HTML and Markdown): the first byte chooses, the rest is the input.
//   0  RTF read by the reader
//   1  RTF read, written by the writer and read again
//   2  HTML through Qt's importer, written as RTF and read again
//   3  Markdown through Qt's importer, written as RTF and read again
// Returns the document laid out.
inline LaidOutDocument layOutFuzzInput(const QByteArray &data)
{
    if (data.isEmpty())
        return LaidOutDocument();
    const int mode = static_cast<unsigned char>(data.at(0)) % 4;
    const QByteArray input = data.mid(1);
    QTextDocument document;
    if (mode <= 1) {
        QBuffer buffer;
        buffer.setData(input);
        LRVTextRtfReader reader(&buffer);
        reader.read(&document);
    } else {
        LRVDocumentConverter converter;
        converter.read(input, mode == 2 ? LRVConvertFormat::Html : LRVConvertFormat::Markdown,
                       &document, LRVConvertFormat::Pdf);
    }
    // Our HTML and Markdown of whatever the document holds.
    LRVHtmlWriter().write(&document);
    LRVMarkdownWriter().write(&document);
    if (mode == 0)
        return layOutAsViewAndPages(&document);
    QTextDocument again;
    rtfToDocument(documentToRtf(&document, false, false, false, QString()), &again);
    return layOutAsViewAndPages(&again);
}
