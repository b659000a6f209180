#pragma once

#include "rtfcontrolword.h"

#include <QString>

class LRVTextRtfReaderPrivate;
class QTextDocument;

// Colour tables (\colortbl, \expandedcolortbl) and the colour words of the text.
class LRVRtfColorTableReader
{
public:
    explicit LRVRtfColorTableReader(LRVTextRtfReaderPrivate &reader);

    int handleWord(const LRVRtfControlWord &word);
    // Text of the colour table up to and including a ";".
    void flushText(const QString &text);
    // End of the \colortbl group.
    void endGroup();
    // After the read: leaves the high-precision colour map on the document.
    void finishDocument(QTextDocument *document);

private:
    LRVTextRtfReaderPrivate &d;
};
