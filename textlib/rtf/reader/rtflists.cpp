#include "rtflists.h"

#include "lrvtextrtfreader_p.h"

LRVRtfListReader::LRVRtfListReader(LRVTextRtfReaderPrivate &reader) : d(reader) {}

int LRVRtfListReader::handleWord(const LRVRtfControlWord &)
{
    return 0;
}

void LRVRtfListReader::flushText(int, const QString &) {}

void LRVRtfListReader::endLevelText() {}

void LRVRtfListReader::resolveLists() {}
