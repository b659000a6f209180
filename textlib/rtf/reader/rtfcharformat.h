#pragma once

#include "rtfcontrolword.h"

#include <QString>

class LRVTextRtfReaderPrivate;
class QTextDocument;

// Character formatting words acting on the current character format.
class LRVRtfCharFormatReader
{
public:
    explicit LRVRtfCharFormatReader(LRVTextRtfReaderPrivate &reader);

    int handleWord(const LRVRtfControlWord &word);

private:
    LRVTextRtfReaderPrivate &d;
};
