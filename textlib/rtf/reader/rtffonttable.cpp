#include "rtffonttable.h"

#include "lrvtextrtfreader_p.h"

LRVRtfFontTableReader::LRVRtfFontTableReader(LRVTextRtfReaderPrivate &reader) : d(reader) {}

int LRVRtfFontTableReader::handleWord(const LRVRtfControlWord &)
{
    return 0;
}

void LRVRtfFontTableReader::endGroup() {}
