#pragma once

// Conversions of whole documents: bytes of one format are read into a
// QTextDocument, and a document is written in another format. RTF is read
// and written by the library's reader and writer; HTML, Markdown and plain
// text are read by Qt's importers.

#include "lrvconvertformat.h"

#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;
class QTextDocument;
struct LRVMailBody;

struct LRVConvertOptions
{
    // RTF input: C1 control characters are removed instead of replaced.
    bool removeInvalidCharacters = false;
    // HTML and Markdown output: pictures as data: URLs in the page (true), or
    // as files in a folder "<output name>_files" beside it (false; only when
    // writing to a named file, otherwise they are embedded).
    bool embedPictures = true;
    // PNG output: resolution of the page images.
    double pngDpi = 96;
    // PDF output: the most processes that paint a long document's pages
    // (LRVPdfOptions::processes).
    int pdfProcesses = 1;
};

class LRVDocumentConverter
{
public:
    explicit LRVDocumentConverter(const LRVConvertOptions &options = LRVConvertOptions());

    // Reads bytes in format from into document (cleared first); RTF keeps
    // its sections and pages (lrvsections.h). RTF stands for every form of
    // it: compressed RTF and Outlook messages give their body, and where the
    // RTF encapsulates the sender's HTML, text and Markdown (to) are made
    // from that HTML. On failure errorString() says why; for RTF it is
    // "RTF Error: " and the reader's message, or "empty file" for no bytes
    // at all.
    bool read(const QByteArray &bytes, LRVConvertFormat from, QTextDocument *document,
              LRVConvertFormat to = LRVConvertFormat::Unknown);

    // Writes document in format to onto an open device. outputPath, when
    // given, names the file the device stands for: HTML pictures written
    // beside it go there. PNG writes the first page only; convertFile writes
    // them all. The document may be changed (page layout, picture names).
    bool write(QTextDocument *document, LRVConvertFormat to, QIODevice *device,
               const QString &outputPath = QString());

    // Converts the file input to output ("-": standard input or output). An
    // RTF input may be compressed RTF or an Outlook message; HTML output of
    // a body that keeps the sender's HTML is that HTML, with the message's
    // pictures for its cid: URLs. Messages attached to a message go to
    // "<base>-attached-n.<suffix>" beside the output (not for standard
    // output). The
    // formats come from the arguments or, when Unknown, from the extensions
    // (input: RTF when the extension says nothing). Output goes to a
    // temporary file renamed over the target when complete (LRVOutputFile),
    // so a failure leaves no partial file; missing folders are created. An output that is
    // the input itself is refused. PNG: the first page goes to output, page n
    // to "<base>-n.png" beside it.
    bool convertFile(const QString &input, const QString &output,
                     LRVConvertFormat to = LRVConvertFormat::Unknown,
                     LRVConvertFormat from = LRVConvertFormat::Unknown);

    QString errorString() const { return error; }
    // Files the last convertFile wrote, the output first.
    QStringList writtenFiles() const { return written; }
    // Size of the last convertFile's input in bytes.
    qint64 inputSize() const { return inputBytes; }

private:
    LRVConvertOptions options;
    QString error;
    QStringList written;
    qint64 inputBytes = 0;
    // The document read last is a message body.
    bool mailDocument = false;

    bool fail(const QString &message);
    // The body of RTF input (RTF, compressed RTF or an Outlook message), or
    // false with the error set.
    bool resolveRtfInput(const QByteArray &bytes, LRVMailBody *mail);
    // Writes bytes to file in the folder (made when missing), counted among
    // the written files; false with the error set.
    bool writeBeside(const QString &folderPath, const QString &file, const QByteArray &bytes);
    bool readRtf(const QByteArray &bytes, QTextDocument *document);
    bool readMailBody(const LRVMailBody &mail, QTextDocument *document, LRVConvertFormat to);
    bool writeMailHtml(const LRVMailBody &mail, QIODevice *device, const QString &outputPath);
    bool writeMailOutput(const LRVMailBody &mail, const QString &output, LRVConvertFormat to);
    bool writeDocumentOutput(QTextDocument *document, const QString &output, LRVConvertFormat to);
    // Writes output (a file through LRVOutputFile, or standard output for
    // "-") with writeTo, given the device and the output's path.
    bool writeOutput(const QString &output,
                     const std::function<bool(QIODevice *, const QString &)> &writeTo);
    bool writePng(QTextDocument *document, const QString &output);
    bool writeHtmlPictures(QTextDocument *document, const QString &outputPath);
};

// Whether two paths name the same file (after resolving links when they
// exist).
bool lrvIsSameFile(const QString &a, const QString &b);
