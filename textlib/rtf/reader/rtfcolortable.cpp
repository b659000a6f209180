#include "rtfcolortable.h"

#include "lrvtextrtfreader_p.h"

LRVRtfColorTableReader::LRVRtfColorTableReader(LRVTextRtfReaderPrivate &reader) : d(reader) {}

int LRVRtfColorTableReader::handleWord(const LRVRtfControlWord &)
{
    return 0;
}

void LRVRtfColorTableReader::flushText(const QString &) {}

void LRVRtfColorTableReader::endGroup() {}

void LRVRtfColorTableReader::finishDocument(QTextDocument *) {}
