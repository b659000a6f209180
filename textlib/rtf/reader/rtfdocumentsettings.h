#pragma once

#include "rtfcontrolword.h"

#include <QSize>

class LRVTextRtfReaderPrivate;
class QTextDocument;

// Page geometry and the document-level words. The geometry serves the
// reader's own calculations (right indents, table column widths) and, at the
// end of the read, becomes the document properties the writer and the
// converters read: "paperSize" (QSizeF) and "leftMargin", "topMargin",
// "rightMargin", "bottomMargin", in points.
class LRVRtfDocumentSettings
{
public:
    explicit LRVRtfDocumentSettings(LRVTextRtfReaderPrivate &reader);

    int handleWord(const LRVRtfControlWord &word);

    // Back to the default letter-size page with its margins; run at the start
    // of every parse.
    void resetPage();

    // Stores the page on the document when the input gave one that can be
    // laid out; clears those properties otherwise.
    void finishDocument(QTextDocument *document) const;

    // Paper width less the left and right margins, in twips. Computed in 64
    // bits: the values are stored as the input gives them.
    qint64 textWidth() const
    {
        return qint64(paperSize.width()) - qint64(leftMargin) - qint64(rightMargin);
    }

    QSize paperSize{12240, 15840};
    int leftMargin = 1800;
    int topMargin = 1440;
    int rightMargin = 1800;
    int bottomMargin = 1440;
    // A page word was read.
    bool pageGiven = false;

private:
    LRVTextRtfReaderPrivate &d;
};
