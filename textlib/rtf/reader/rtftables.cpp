#include "rtftables.h"

#include "lrvtextrtfreader_p.h"

LRVRtfTableReader::LRVRtfTableReader(LRVTextRtfReaderPrivate &reader) : d(reader) {}

int LRVRtfTableReader::handleWord(const LRVRtfControlWord &)
{
    return 0;
}

void LRVRtfTableReader::bringToTableLevel() {}
