#include "rtfstylesheet.h"

#include "lrvtextrtfreader_p.h"

LRVRtfStyleSheetReader::LRVRtfStyleSheetReader(LRVTextRtfReaderPrivate &reader) : d(reader) {}

int LRVRtfStyleSheetReader::handleWord(const LRVRtfControlWord &)
{
    return 0;
}

void LRVRtfStyleSheetReader::flushText(const QString &) {}

void LRVRtfStyleSheetReader::endGroup() {}
