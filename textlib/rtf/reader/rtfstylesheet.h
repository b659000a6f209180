#pragma once

#include "rtfcontrolword.h"

#include <QString>

class LRVTextRtfReaderPrivate;
class QTextDocument;

// The style sheet and \s / \cs in the body.
class LRVRtfStyleSheetReader
{
public:
    explicit LRVRtfStyleSheetReader(LRVTextRtfReaderPrivate &reader);

    int handleWord(const LRVRtfControlWord &word);
    // Style-sheet text: every ";" removed, the rest appended to the style name.
    void flushText(const QString &text);
    // End of a group in the style sheet.
    void endGroup();

private:
    LRVTextRtfReaderPrivate &d;
};
