#include "rtffields.h"

#include "lrvtextrtfreader_p.h"

LRVRtfFieldReader::LRVRtfFieldReader(LRVTextRtfReaderPrivate &reader) : d(reader) {}

int LRVRtfFieldReader::handleWord(const LRVRtfControlWord &)
{
    return 0;
}

void LRVRtfFieldReader::flushText(const QString &) {}

void LRVRtfFieldReader::endField() {}

void LRVRtfFieldReader::endInstruction() {}
