#pragma once

#include "rtfcontrolword.h"

#include <QString>
#include <QTextCharFormat>

class LRVTextRtfReaderPrivate;
class QTextDocument;

// Character formatting words acting on the current character format.
class LRVRtfCharFormatReader
{
public:
    explicit LRVRtfCharFormatReader(LRVTextRtfReaderPrivate &reader);

    int handleWord(const LRVRtfControlWord &word);

private:
    void setBold(bool on);
    void setOutline(bool on);
    void setStrokeColor(int index);
    void setUnderlineColor(int index);
    void setVerticalAlignment(int alignment, bool on);
    void setBaselineShift(int halfPoints);
    void plain();
    static QTextCharFormat plainFormatOf(const QTextCharFormat &defaultFormat);

    LRVTextRtfReaderPrivate &d;
    // \plain's format, made from the default format it was made from.
    QTextCharFormat plainSource;
    QTextCharFormat plainFormat;
    bool plainMade = false;
};
