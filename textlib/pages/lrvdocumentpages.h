#pragma once

/// \file
/// Pages as a document defines them. Qt's own layout knows one endless flow
/// of a single width; LRVDocumentPages lays each section of a document
/// (lrvsections.h) out with Qt at its column width and cuts the laid-out
/// lines into pages: each section on its paper with its margins and
/// columns, the right header and footer on each page with its page-number
/// fields evaluated, footnotes at the foot of the page that holds their
/// reference (a long one continued on the next page), endnotes after their
/// section or the document, page and column breaks, paragraphs kept whole
/// or with the next one, widow and orphan lines, and paragraph borders
/// drawn. It paints any page onto any QPainter (QPdfWriter, QPrinter,
/// QImage).

#include "lorvane_export.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>

class QIODevice;
class QPainter;
class QPagedPaintDevice;
class QTextDocument;
class LRVDocumentPagesPrivate;

/// Options of a page layout.
struct LORVANE_EXPORT LRVPageOptions
{
    /// Headers and footers are laid out on the pages.
    bool headersAndFooters = true;
    /// Footnotes go where the document's note settings put them (the foot
    /// of the page, by default); without, their text stays in the line,
    /// as an editor shows it.
    bool footnotes = true;
    /// Pages whose section has no footer at all show their number centred
    /// in the bottom margin.
    bool numberPagesWithoutFooter = false;
    /// The most pages laid out; the rest of a longer document is cut off
    /// (a hostile one could ask for millions).
    int maxPages = 100000;
};

/// How LRVDocumentPages::writePdf() writes.
struct LORVANE_EXPORT LRVPdfOptions
{
    /// The most processes that paint pages at once. Above 1, on Linux and
    /// other POSIX systems, a long document's pages are shared out among
    /// forked copies of the calling process, each painting a range of them
    /// into a PDF of its own, and the parts are joined into one PDF: the
    /// same pages, several times faster on a machine with the cores. A
    /// forked copy has only the calling thread, so this is for programs
    /// whose other threads hold no locks meanwhile, such as a command-line
    /// converter, not for a GUI application. Documents of fewer than 16
    /// pages a process, or where forking fails, are written in this process.
    int processes = 1;
};

/// The pages of a document.
///
/// \code
/// LRVDocumentPages pages(&document);
/// QPdfWriter pdf("out.pdf");
/// pages.print(&pdf);
/// \endcode
///
/// The document is read when the pages are made and not changed; the pages
/// keep copies of what they need, so the document may change or go
/// afterwards.
class LORVANE_EXPORT LRVDocumentPages
{
public:
    /// Lays \a document out in pages with \a options.
    explicit LRVDocumentPages(const QTextDocument *document,
                              const LRVPageOptions &options = LRVPageOptions());
    /// Lays \a document itself out in pages, where the constructor lays out
    /// a copy: for a long document, the time of the copy saved (a second
    /// for 14 MB of text). The document is changed as the pages need it:
    /// its notes are taken out of the text, its undo history is cleared and
    /// its layout is set to the page's width. It must outlive the pages and
    /// stay unchanged while they exist. A document of several sections is
    /// copied all the same, section by section.
    static std::unique_ptr<LRVDocumentPages>
    layOutInPlace(QTextDocument *document, const LRVPageOptions &options = LRVPageOptions());
    ~LRVDocumentPages();
    LRVDocumentPages(const LRVDocumentPages &) = delete;
    LRVDocumentPages &operator=(const LRVDocumentPages &) = delete;

    /// The number of pages, at least 1.
    int pageCount() const;
    /// The size of a page (0-based), in points, as the paper lies (a
    /// landscape page is wider than high).
    QSizeF pageSize(int page) const;
    /// The page number printed on a page, in its section's number format.
    QString pageNumberText(int page) const;
    /// The index of the section a page belongs to.
    int sectionOfPage(int page) const;

    /// Paints a page onto \a painter, whose units are \a pixelsPerPoint device
    /// pixels per point, with the page's top left corner at the origin. The
    /// background is left as it is.
    void paintPage(QPainter *painter, int page, double pixelsPerPoint) const;

    /// Prints every page onto \a device (a QPdfWriter or a QPrinter), each on
    /// paper of its own size, from page \a from to page \a to (0-based,
    /// inclusive; -1: the last). False when the painter cannot start.
    bool print(QPagedPaintDevice *device, int from = 0, int to = -1) const;
    /// Writes every page to a PDF with the document's title and author
    /// (lrvDocumentInformation()), its links and an outline of its headings
    /// (outline levels, else Qt's heading levels). False when the painter
    /// cannot start or the device takes not all of it.
    bool writePdf(QIODevice *device) const;
    /// Writes the PDF as writePdf(QIODevice *) does, with \a options.
    bool writePdf(QIODevice *device, const LRVPdfOptions &options) const;
    /// One page as an image at \a dpi dots per inch on white; a null image
    /// when it would have more than 150 million pixels.
    QImage pageImage(int page, double dpi) const;

    /// The text of the headers and footers of the document's first section,
    /// as the first page shows them (header first); empty when it has none.
    QString headerFooterText(bool footer) const;

private:
    LRVDocumentPages(const QTextDocument *document, const LRVPageOptions &options,
                     QTextDocument *inPlace);
    bool writePdfAsQtDoes(QIODevice *device, int from, int to) const;

    std::unique_ptr<LRVDocumentPagesPrivate> d;
};
