// Builds one table document twice in one process: RTF through the reader and
// the same table as HTML through QTextDocument::setHtml. Prints each
// processor time (best of the repetitions) and the table's size, so the two
// can be compared without start-up.
//
// usage: table_read FILE.rtf FILE.html [repetitions]

#include "lrvtextrtfreader.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cstdio>
#include <ctime>
#include <limits>

namespace {

// Processor time of this process: on a shared machine wall time measures the
// other processes too.
qint64 cpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

QString tableShape(const QTextDocument &document)
{
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame))
            return QStringLiteral("%1 x %2").arg(table->rows()).arg(table->columns());
    }
    return QStringLiteral("no table");
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: table_read FILE.rtf FILE.html [repetitions]\n");
        return 2;
    }
    const int repetitions = argc > 3 ? qMax(1, atoi(argv[3])) : 3;
    QFile rtfFile(QString::fromLocal8Bit(argv[1]));
    QFile htmlFile(QString::fromLocal8Bit(argv[2]));
    if (!rtfFile.open(QIODevice::ReadOnly) || !htmlFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open the inputs\n");
        return 1;
    }
    const QByteArray rtf = rtfFile.readAll();
    const QString html = QString::fromUtf8(htmlFile.readAll());

    qint64 bestRtf = std::numeric_limits<qint64>::max();
    qint64 bestHtml = std::numeric_limits<qint64>::max();
    QString rtfShape, htmlShape;
    for (int i = 0; i < repetitions; ++i) {
        {
            QTextDocument document;
            // From the file, as richprobe reads.
            QFile input(rtfFile.fileName());
            const qint64 start = cpuNanoseconds();
            LRVTextRtfReader reader(&input);
            const bool ok = input.open(QIODevice::ReadOnly) && reader.read(&document);
            bestRtf = qMin(bestRtf, cpuNanoseconds() - start);
            rtfShape = ok ? tableShape(document) : QStringLiteral("read failed");
        }
        {
            QTextDocument document;
            const qint64 start = cpuNanoseconds();
            document.setHtml(html);
            bestHtml = qMin(bestHtml, cpuNanoseconds() - start);
            htmlShape = tableShape(document);
        }
    }
    std::printf("reader (RTF, %.1f MB)   %8.3f s  table %s\n", rtf.size() / 1e6, bestRtf / 1e9,
                qPrintable(rtfShape));
    std::printf("setHtml (HTML, %.1f MB) %8.3f s  table %s\n", html.size() / 1e6, bestHtml / 1e9,
                qPrintable(htmlShape));
    return 0;
}
