#pragma once

#include "rtfcontrolword.h"

#include <QSize>

class LRVTextRtfReaderPrivate;

// Page geometry and the document-level words. The geometry is kept only for
// the reader's own calculations (right indents, table column widths); none of
// it is written into the document.
class LRVRtfDocumentSettings
{
public:
    explicit LRVRtfDocumentSettings(LRVTextRtfReaderPrivate &reader);

    int handleWord(const LRVRtfControlWord &word);

    // Back to the default letter-size page with its margins; run at the start
    // of every parse.
    void resetPage();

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

private:
    LRVTextRtfReaderPrivate &d;
};
