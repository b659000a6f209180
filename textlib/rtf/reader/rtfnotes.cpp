#include "rtfnotes.h"

#include "lrvtextrtfreader_p.h"

LRVRtfNoteReader::LRVRtfNoteReader(LRVTextRtfReaderPrivate &reader) : d(reader) {}

int LRVRtfNoteReader::handleWord(const LRVRtfControlWord &)
{
    return 0;
}

void LRVRtfNoteReader::appendNoteText(const QString &, int) {}

void LRVRtfNoteReader::endNote() {}
