#pragma once

#include "rtfcontrolword.h"

#include <QString>

class LRVTextRtfReaderPrivate;
class QTextDocument;

// Tables: rows and cells collected in cell documents and inserted as QTextTables.
class LRVRtfTableReader
{
public:
    explicit LRVRtfTableReader(LRVTextRtfReaderPrivate &reader);

    int handleWord(const LRVRtfControlWord &word);
    // Brings the open tables to the current table level (the table step of
    // ensureParagraph).
    void bringToTableLevel();

private:
    LRVTextRtfReaderPrivate &d;
};
