// PLACEHOLDER so that the tree links while the extractor is written: replace
// this whole file with the implementation.
#include "lrvrtfencapsulation.h"

QString LRVEncapsulatedBody::text() const
{
    return QString::fromUtf8(bytes);
}

LRVEncapsulatedFormat lrvEncapsulatedFormat(const QByteArray &)
{
    return LRVEncapsulatedFormat::None;
}

bool lrvExtractEncapsulated(const QByteArray &, LRVEncapsulatedBody *, QString *)
{
    return false;
}
