#pragma once

#include "rtfcontrolword.h"

#include <QString>

class LRVTextRtfReaderPrivate;
class QTextDocument;

// The font table: \fonttbl entries, font numbers, code pages and \f in the text.
class LRVRtfFontTableReader
{
public:
    explicit LRVRtfFontTableReader(LRVTextRtfReaderPrivate &reader);

    int handleWord(const LRVRtfControlWord &word);
    // End of a group in the font table.
    void endGroup();

private:
    LRVTextRtfReaderPrivate &d;
};
