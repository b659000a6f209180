#pragma once

#include "rtfcontrolword.h"

#include <QString>

class LRVTextRtfReaderPrivate;
class QTextDocument;

// Fields: HYPERLINK instructions become link properties on the result text.
class LRVRtfFieldReader
{
public:
    explicit LRVRtfFieldReader(LRVTextRtfReaderPrivate &reader);

    int handleWord(const LRVRtfControlWord &word);
    // Text of the field instruction.
    void flushText(const QString &text);
    // End of a \field group.
    void endField();
    // End of a \fldinst group.
    void endInstruction();

private:
    LRVTextRtfReaderPrivate &d;
};
