#pragma once

#include "rtfcontrolword.h"

#include <QString>

class LRVTextRtfReaderPrivate;
class QTextDocument;

// Pictures, embedded PDF and MathML equations.
class LRVRtfPictureReader
{
public:
    explicit LRVRtfPictureReader(LRVTextRtfReaderPrivate &reader);

    int handleWord(const LRVRtfControlWord &word);
    // Text of the PDF file name, picture file name and MathML groups.
    void flushText(int destination, const QString &text);
    // End of a \pict group.
    void endPicture();
    // End of a \lorvanepdf group.
    void endEmbeddedPdf();

private:
    LRVTextRtfReaderPrivate &d;
};
