#include "rtfpictures.h"

#include "lrvtextrtfreader_p.h"

LRVRtfPictureReader::LRVRtfPictureReader(LRVTextRtfReaderPrivate &reader) : d(reader) {}

int LRVRtfPictureReader::handleWord(const LRVRtfControlWord &)
{
    return 0;
}

void LRVRtfPictureReader::flushText(int, const QString &) {}

void LRVRtfPictureReader::endPicture() {}

void LRVRtfPictureReader::endEmbeddedPdf() {}
