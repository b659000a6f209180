#pragma once

#include "rtfcontrolword.h"

#include <QString>

class LRVTextRtfReaderPrivate;
class QTextDocument;

// The list table, the override table and list membership of paragraphs.
class LRVRtfListReader
{
public:
    explicit LRVRtfListReader(LRVTextRtfReaderPrivate &reader);

    int handleWord(const LRVRtfControlWord &word);
    // Text of a level text or level marker group.
    void flushText(int destination, const QString &text);
    // End of a level text group.
    void endLevelText();
    // After the parse: turns the recorded membership into QTextLists.
    void resolveLists();

private:
    LRVTextRtfReaderPrivate &d;
};
