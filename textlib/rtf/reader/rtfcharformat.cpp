#include "rtfcharformat.h"

#include "lrvtextrtfreader_p.h"

LRVRtfCharFormatReader::LRVRtfCharFormatReader(LRVTextRtfReaderPrivate &reader) : d(reader) {}

int LRVRtfCharFormatReader::handleWord(const LRVRtfControlWord &)
{
    return 0;
}
