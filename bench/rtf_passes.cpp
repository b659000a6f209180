// The reader's and writer's passes over one RTF file, in one process (no
// program start-up): the tokenizer alone over the bytes (no document), the
// read into a QTextDocument, the write back (on a clone, and on the document
// itself) and the read of the written output. Prints the time and
// throughput of each step.
//
// usage: rtf_passes FILE.rtf [repetitions] [--tokenizer-only]

#include "lrvtextrtfreader.h"
#include "lrvtextrtfreader_p.h"
#include "lrvtextrtfwriter.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryFile>
#include <QTextDocument>

#include <cstdio>

namespace {

void report(const char *label, qint64 bytes, qint64 nanoseconds)
{
    const double mb = bytes / 1e6;
    const double seconds = nanoseconds / 1e9;
    std::printf("%-24s %8.1f MB %8.3f s %8.2f MB/s\n", label, mb, seconds,
                seconds > 0 ? mb / seconds : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: rtf_passes FILE.rtf [repetitions] [--tokenizer-only]\n");
        return 1;
    }
    const int repetitions = argc > 2 ? qMax(1, atoi(argv[2])) : 1;

    QFile input(QString::fromLocal8Bit(argv[1]));
    const qint64 inputSize = input.size();
    QElapsedTimer timer;

    // The tokenizer alone: the floor under any read. Best of the repetitions.
    qint64 bestScan = -1;
    for (int i = 0; i < repetitions; ++i) {
        QFile scanned(input.fileName());
        LRVTextRtfReaderPrivate scanner(&scanned);
        timer.start();
        const int error = scanner.scan();
        const qint64 elapsed = timer.nsecsElapsed();
        if (error != 0)
            std::fprintf(stderr, "scan: error %d\n", error);
        if (bestScan < 0 || elapsed < bestScan)
            bestScan = elapsed;
    }
    report("tokenizer only", inputSize, bestScan);
    if (argc > 3 && qstrcmp(argv[3], "--tokenizer-only") == 0)
        return 0;

    QTextDocument document;
    timer.start();
    LRVTextRtfReader reader(&input);
    if (!reader.read(&document))
        std::fprintf(stderr, "first read: %s\n", qPrintable(reader.errorString()));
    report("read", inputSize, timer.nsecsElapsed());

    // Writes the document repetitions times to a temporary file; returns the
    // best time, and the output's size and name.
    QTemporaryFile output;
    qint64 outputSize = 0;
    auto timeWrites = [&](bool useDocumentAsIs) {
        qint64 best = -1;
        for (int i = 0; i < repetitions; ++i) {
            output.open();
            output.resize(0);
            output.seek(0);
            timer.restart();
            LRVTextRtfWriter writer(&output);
            if (!writer.write(&document, useDocumentAsIs))
                std::fprintf(stderr, "write failed\n");
            output.flush();
            const qint64 elapsed = timer.nsecsElapsed();
            if (best < 0 || elapsed < best)
                best = elapsed;
            outputSize = output.size();
            output.close();
        }
        return best;
    };
    // On a clone (what the callers do) and on the document itself, which
    // shows the writer's own share.
    const qint64 onClone = timeWrites(false);
    report("write", outputSize, onClone);
    const qint64 asIs = timeWrites(true);
    report("write, document as is", outputSize, asIs);

    QTextDocument again;
    QFile written(output.fileName());
    timer.restart();
    LRVTextRtfReader secondReader(&written);
    if (!secondReader.read(&again))
        std::fprintf(stderr, "second read: %s\n", qPrintable(secondReader.errorString()));
    report("read written output", outputSize, timer.nsecsElapsed());

    std::printf("text %s after the round trip\n",
                again.toPlainText() == document.toPlainText() ? "unchanged" : "CHANGED");
    return 0;
}
