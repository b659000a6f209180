#pragma once

// Paper size and margins of a document, in points.

#include <QMarginsF>
#include <QSizeF>

class QTextDocument;

struct LRVPageSetup
{
    // US Letter with 1.25 inch side and 1 inch top and bottom margins: the
    // page of an RTF document that names none.
    QSizeF paper{612, 792};
    QMarginsF margins{90, 72, 90, 72};

    // The text area of the page; empty when the margins leave no room.
    QSizeF body() const;
};

// The page of the document from its "paperSize" (QSizeF, points) and
// "leftMargin", "topMargin", "rightMargin" and "bottomMargin" (points)
// properties, the names the RTF writer reads; the defaults for what the
// document does not say. A paper size of 1 to 14,400 points per side and
// margins that leave a text area of at least 36 x 36 points are taken; other
// values fall back to the defaults.
LRVPageSetup lrvDocumentPageSetup(const QTextDocument *document);
