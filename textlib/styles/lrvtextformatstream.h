#ifndef LRVTEXTFORMATSTREAM_H
#define LRVTEXTFORMATSTREAM_H

#include <QDataStream>
#include <QTextFormat>

// Reads a QTextFormat written by Qt's own operator<< without trusting the counts in the
// data. Qt's readers reserve memory for as many elements as a list claims to hold, so a
// corrupt count inside a property value can ask for gigabytes; here every element is read
// before it is stored, property values are limited to the types text formats carry, and
// nesting and property counts are bounded. On bad data the stream's status is set to
// ReadCorruptData (or ReadPastEnd when the data ends early) and format is left unchanged.
class LRVTextFormatStream
{
public:
    static bool read(QDataStream &stream, QTextFormat &format);

    // Limits on what a single format may hold; no real format comes close.
    static constexpr quint32 MaxProperties = 1024;
    static constexpr quint32 MaxGradientStops = 4096;
    static constexpr int MaxNesting = 16;
};

#endif // LRVTEXTFORMATSTREAM_H
