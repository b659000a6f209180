// Builds one table document twice in one process: RTF through the reader and
// the same table as HTML through QTextDocument::setHtml. Prints each time
// (best of the repetitions) and the table's size, so the two can be compared
// without start-up.
//
// usage: table_read FILE.rtf FILE.html [repetitions]

#include "lrvrtfconvert.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cstdio>
#include <limits>

namespace {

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
            QElapsedTimer timer;
            timer.start();
            const bool ok = rtfToDocument(rtf, &document);
            bestRtf = qMin(bestRtf, timer.nsecsElapsed());
            rtfShape = ok ? tableShape(document) : QStringLiteral("read failed");
        }
        {
            QTextDocument document;
            QElapsedTimer timer;
            timer.start();
            document.setHtml(html);
            bestHtml = qMin(bestHtml, timer.nsecsElapsed());
            htmlShape = tableShape(document);
        }
    }
    std::printf("reader (RTF, %.1f MB)   %8.3f s  table %s\n", rtf.size() / 1e6, bestRtf / 1e9,
                qPrintable(rtfShape));
    std::printf("setHtml (HTML, %.1f MB) %8.3f s  table %s\n", html.size() / 1e6, bestHtml / 1e9,
                qPrintable(htmlShape));
    return 0;
}
