#pragma once

#include "rtfcontrolword.h"

#include <QString>

class LRVTextRtfReaderPrivate;
class QTextDocument;

// Paragraph formatting words, tabs, and the break and special-character words.
class LRVRtfParagraphReader
{
public:
    explicit LRVRtfParagraphReader(LRVTextRtfReaderPrivate &reader);

    int handleWord(const LRVRtfControlWord &word);

private:
    LRVTextRtfReaderPrivate &d;
};
