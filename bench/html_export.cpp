// HTML of one RTF file, by the library's writer and by Qt's own export, in
// one process: html_export FILE.rtf OUT_OURS.html OUT_QT.html
// Prints each one's size and the time it took to write (not to read).

#include "lrvhtmlwriter.h"
#include "lrvrtfconvert.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: html_export FILE.rtf OURS.html QT.html\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    QTextDocument document;
    rtfToDocument(in.readAll(), &document);
    QElapsedTimer timer;
    timer.start();
    const QByteArray ours = LRVHtmlWriter().write(&document);
    const qint64 oursMs = timer.restart();
    const QByteArray qt = document.toHtml().toUtf8();
    const qint64 qtMs = timer.elapsed();
    QFile a(QString::fromLocal8Bit(argv[2]));
    QFile b(QString::fromLocal8Bit(argv[3]));
    if (!a.open(QIODevice::WriteOnly) || !b.open(QIODevice::WriteOnly))
        return 1;
    a.write(ours);
    b.write(qt);
    std::printf("ours %lld bytes in %lld ms; Qt's export %lld bytes in %lld ms\n",
                static_cast<long long>(ours.size()), static_cast<long long>(oursMs),
                static_cast<long long>(qt.size()), static_cast<long long>(qtMs));
    return 0;
}
