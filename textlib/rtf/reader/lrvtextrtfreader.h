#pragma once

#include "lorvane_export.h"

#include <QString>
#include <QTextCharFormat>

class QIODevice;
class QTextDocument;
class LRVTextRtfReaderPrivate;

// Error codes of a read; only the first error of a read is recorded.
enum LRVRtfReadError : int {
    NoError = 0,
    UnmatchedOpenBraceError = 1,
    UnmatchedCloseBraceError = 2,
    UnmatchedBraceError = 3,
    InvalidSdataCharacterError = 4,
    InvalidTableError = 5,
    AssertionError = 6,
    UnexpectedEndOfFileError = 7,
    InvalidControlWordError = 8,
    InvalidControlWordParameterError = 9,
    DeviceOpenError = 10,
};

// Reads Rich Text Format from a device into a QTextDocument.
//
// A reader is made for one device. The device is borrowed (it may be closed;
// the reader opens it read-only and never closes it), and so is the document
// of each read.
class LORVANE_EXPORT LRVTextRtfReader
{
public:
    explicit LRVTextRtfReader(QIODevice *device);
    virtual ~LRVTextRtfReader();

    LRVTextRtfReader(const LRVTextRtfReader &) = delete;
    LRVTextRtfReader &operator=(const LRVTextRtfReader &) = delete;

    // Reads into document, which is cleared first. Returns true when the read
    // recorded no error; false at once for a null document.
    bool read(QTextDocument *document);
    bool read(QTextDocument *document, bool removeInvalidCharacters);
    bool readWithFormat(QTextDocument *document, bool removeInvalidCharacters,
                        const QTextCharFormat &baseFormat);

    // The message of the last read's error with the device position appended;
    // empty after a successful read.
    QString errorString() const;

    void setIgnoreZeroRightIndent(bool ignore);
    void setConvertRevisionColors(bool convert);
    void setInlineAnnotations(bool inlineAnnotations);
    void setInlineFootnotes(bool inlineFootnotes);
    void setInsertFootnoteMarker(bool insert);
    void setFootnoteMarker(const QString &marker);

private:
    LRVTextRtfReaderPrivate *d;
};
