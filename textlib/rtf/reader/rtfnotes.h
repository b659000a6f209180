#pragma once

#include "rtfcontrolword.h"

#include <QString>

class LRVTextRtfReaderPrivate;
class QTextDocument;

// Footnotes, annotations and inline comments.
class LRVRtfNoteReader
{
public:
    explicit LRVRtfNoteReader(LRVTextRtfReaderPrivate &reader);

    int handleWord(const LRVRtfControlWord &word);
    // The note sink: text of a note, with kind the destination it came from.
    void appendNoteText(const QString &text, int kind);
    // End of an \annotation or \footnote group.
    void endNote();

private:
    LRVTextRtfReaderPrivate &d;
};
