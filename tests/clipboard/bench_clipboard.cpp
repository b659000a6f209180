// Prints how long the viewer takes to refresh when the clipboard holds one
// large format: the change notification (reading the format and filling the
// three panes) and the first repaint of the window afterwards.
//   QT_QPA_PLATFORM=offscreen clipboard_bench [largest size in MB, default 50]
#include "mainwindow.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QRandomGenerator>

#include <cstdio>

namespace {

// The fixed seed gives the same bytes on every run, so timings can be compared. The loop writes
// every byte that the uninitialized array leaves open.
QByteArray binaryBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(8);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(generator.generate() & 0xff);
    return bytes;
}

// Appends whole lines while they fit and pads with x to the exact size. For 1024 bytes of plain
// text, 19 lines of 52 bytes make 988, and 36 x follow.
QByteArray textBytes(qsizetype size, bool html)
{
    const QByteArray line =
        html ? QByteArray("<p>The quick <b>brown</b> fox jumps over the lazy dog.</p>\n")
             : QByteArray("The quick brown fox jumps over the lazy dog, again.\n");
    QByteArray bytes;
    bytes.reserve(size);
    while (bytes.size() + line.size() <= size)
        bytes.append(line);
    bytes.append(size - bytes.size(), 'x');
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Text that is not a number gives 0, which leaves the three fixed sizes.
    const int largestMb = argc > 1 ? QByteArray(argv[1]).toInt() : 50;
    MainWindow window;
    window.show();
    // Gets the first showing of the window out of the way before anything is timed.
    QCoreApplication::processEvents();

    std::printf("%-26s %10s %12s %12s\n", "format", "bytes", "refresh ms", "repaint ms");
    const struct
    {
        const char *format;
        int kind; // 0 binary, 1 plain text, 2 HTML
    } kinds[] = {{"application/octet-stream", 0}, {"text/plain", 1}, {"text/html", 2}};
    QList<qsizetype> sizes{1024, 1024 * 1024, 10 * 1024 * 1024};
    if (largestMb > 10)
        sizes.append(qsizetype(largestMb) * 1024 * 1024);
    for (const auto &kind : kinds) {
        for (const qsizetype size : sizes) {
            const QByteArray bytes =
                kind.kind == 0 ? binaryBytes(size) : textBytes(size, kind.kind == 2);
            auto *mime = new QMimeData;
            mime->setData(QString::fromLatin1(kind.format), bytes);
            QElapsedTimer timer;
            timer.start();
            // The clipboard takes ownership of mime. The window refreshes inside this call, so the
            // time it takes is the refresh time.
            QApplication::clipboard()->setMimeData(mime);
            // restart() returns the time so far and starts the repaint measurement at once.
            const qint64 refresh = timer.restart();
            window.repaint();
            QCoreApplication::processEvents();
            const qint64 repaint = timer.elapsed();
            std::printf("%-26s %10lld %12lld %12lld\n", kind.format, static_cast<long long>(size),
                        static_cast<long long>(refresh), static_cast<long long>(repaint));
            // Shows each row as soon as it is measured, even when output goes to a pipe.
            std::fflush(stdout);
        }
    }
    return 0;
}
