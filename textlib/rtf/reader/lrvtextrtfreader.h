#pragma once

/// \file
/// \brief The RTF reader: Rich Text Format bytes into a QTextDocument.

#include "lorvane_export.h"

#include <QString>
#include <QTextCharFormat>

class QIODevice;
class QTextDocument;
class LRVTextRtfReaderPrivate;

/// Error codes of a read; only the first error of a read is recorded.
enum LRVRtfReadError : int {
    NoError = 0,                          ///< The read succeeded.
    UnmatchedOpenBraceError = 1,          ///< A "}" closed a group that was never opened.
    UnmatchedCloseBraceError = 2,         ///< The input ended with groups still open.
    UnmatchedBraceError = 3,              ///< Not raised by the reader; kept for callers.
    InvalidSdataCharacterError = 4,       ///< Not raised by the reader; kept for callers.
    InvalidTableError = 5,                ///< Not raised by the reader; kept for callers.
    AssertionError = 6,                   ///< An internal check failed.
    UnexpectedEndOfFileError = 7,         ///< A backslash was the last byte of the input.
    InvalidControlWordError = 8,          ///< A control word did not end within 64 bytes.
    InvalidControlWordParameterError = 9, ///< A bad \\' escape, or \\bin data missing.
    DeviceOpenError = 10,                 ///< The device was closed and could not be opened.
};

/// Reads Rich Text Format from a device into a QTextDocument.
///
/// A reader is made for one device. The device is borrowed (it may be closed;
/// the reader opens it read-only and never closes it), and so is the document
/// of each read.
///
/// \code
/// QFile file(path);
/// QTextDocument document;
/// LRVTextRtfReader reader(&file);
/// if (!reader.read(&document))
///     qWarning() << reader.errorString();
/// \endcode
///
/// Threads: a reader, its device and its document are used by one thread at a
/// time; separate readers may read on separate threads at once. The state the
/// readers of a process share (keyword table, font resolution, code-page
/// converters) is safe for that. Font resolution asks the platform's font
/// database when a QGuiApplication exists (create it on the main thread before
/// reads start on others); without one, font names are taken as they are.
class LORVANE_EXPORT LRVTextRtfReader
{
public:
    /// A reader for \a device, which it borrows.
    explicit LRVTextRtfReader(QIODevice *device);
    virtual ~LRVTextRtfReader();

    LRVTextRtfReader(const LRVTextRtfReader &) = delete;
    LRVTextRtfReader &operator=(const LRVTextRtfReader &) = delete;

    /// Reads into document, which is cleared first. Returns true when the read
    /// recorded no error; false at once for a null document.
    bool read(QTextDocument *document);
    /// As read(QTextDocument *); with \a removeInvalidCharacters the
    /// characters U+007F to U+009F are removed from the text instead of being
    /// replaced by U+FFFD.
    bool read(QTextDocument *document, bool removeInvalidCharacters);
    /// As read(QTextDocument *, bool), starting from \a baseFormat as the
    /// character format of the text (without its colours and object index).
    /// read() uses the document's default font, cleaned with
    /// lrvCleanBaseCharFormat().
    bool readWithFormat(QTextDocument *document, bool removeInvalidCharacters,
                        const QTextCharFormat &baseFormat);

    /// The message of the last read's error with the device position appended;
    /// empty after a successful read.
    QString errorString() const;

    /// With \a ignore, \\ri0 and \\rin0 leave the right indent unchanged
    /// (default false).
    void setIgnoreZeroRightIndent(bool ignore);
    /// With \a convert, a text colour equal to one of the revision colours
    /// becomes a revision level instead of a colour (default true).
    void setConvertRevisionColors(bool convert);
    /// With \a inlineAnnotations, annotation text stays in the body, marked as
    /// annotation text; otherwise it becomes a linked comment (default true).
    void setInlineAnnotations(bool inlineAnnotations);
    /// With \a inlineFootnotes, footnote text stays in the body, marked as
    /// footnote text; otherwise it becomes a linked footnote (default true).
    void setInlineFootnotes(bool inlineFootnotes);
    /// For linked footnotes: with \a insert, the footnote marker is inserted as
    /// the anchor of each footnote; without, the word before the footnote
    /// becomes its anchor (default true).
    void setInsertFootnoteMarker(bool insert);
    /// The text inserted as a footnote's anchor (default "*").
    void setFootnoteMarker(const QString &marker);
    /// With \a inFlow, the text of headers and footers goes into the body
    /// where the file gives it, as paragraphs before the section's text;
    /// without, each is kept for its section as a document of its own
    /// (lrvsections.h) and laid out on the pages by the page layout
    /// (default false).
    void setHeadersInFlow(bool inFlow);
    /// With \a keep, hidden text (\\v) is read and marked with the
    /// LRVHiddenText property; without, it is left out of the document as word
    /// processors leave it off the page (default false).
    void setKeepHiddenText(bool keep);
    /// The bytes of decoded pixels one read may hold in pictures (default
    /// DefaultPictureBudget). Past it, PNG and JPEG pictures with a shown
    /// size are decoded at that size (two pixels per point) and keep their
    /// bytes, which the writer writes back unchanged. Negative: no budget.
    void setPictureBudget(qint64 bytes);
    /// The picture budget in bytes.
    qint64 pictureBudget() const;
    /// The default picture budget: 512 MiB.
    static constexpr qint64 DefaultPictureBudget = qint64(512) << 20;

private:
    LRVTextRtfReaderPrivate *d;
};
