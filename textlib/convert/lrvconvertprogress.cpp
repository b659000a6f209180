#include "lrvconvertprogress.h"

#include <cstdio>

namespace {

constexpr int BarWidth = 30;
constexpr qint64 DrawIntervalMs = 100;

QString clockText(qint64 seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

LRVConvertProgress::LRVConvertProgress(qsizetype total, qint64 totalBytes, bool bar)
    : total(total), totalBytes(totalBytes), bar(bar)
{
    clock.start();
}

void LRVConvertProgress::add(const LRVConvertOutcome &outcome)
{
    if (outcome.ok())
        ++converted;
    else if (outcome.status == QLatin1String("crashed"))
        ++crashed;
    else if (outcome.status == QLatin1String("timeout"))
        ++timedOut;
    else
        ++failed;
    bytesDone += outcome.bytes;
    if (bar && (clock.elapsed() - lastDraw >= DrawIntervalMs || done() == total))
        draw();
}

void LRVConvertProgress::draw()
{
    lastDraw = clock.elapsed();
    const double seconds = qMax(0.001, lastDraw / 1000.0);
    const double fraction = total > 0 ? double(done()) / double(total) : 1.0;
    const int filled = int(fraction * BarWidth);
    const double rate = bytesDone / 1e6 / seconds;
    QString left = QStringLiteral("--:--");
    if (bytesDone > 0 && totalBytes > bytesDone)
        left = clockText(qint64((totalBytes - bytesDone) / (bytesDone / seconds)));
    else if (done() == total)
        left = clockText(0);
    const QString line =
        QStringLiteral("\r\033[K[%1%2] %3/%4 files  %5 MB/s  %6 left")
            .arg(QString(filled, QLatin1Char('#')), QString(BarWidth - filled, QLatin1Char('.')))
            .arg(done())
            .arg(total)
            .arg(rate, 0, 'f', 1)
            .arg(left);
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void LRVConvertProgress::finish()
{
    if (!bar)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

QString LRVConvertProgress::summary() const
{
    const double seconds = clock.elapsed() / 1000.0;
    return QStringLiteral("%1 of %2 files converted, %3 failed (%4 crashed, %5 timed out); "
                          "%6 MB in %7 s (%8 MB/s)")
        .arg(converted)
        .arg(total)
        .arg(failures())
        .arg(crashed)
        .arg(timedOut)
        .arg(bytesDone / 1e6, 0, 'f', 1)
        .arg(seconds, 0, 'f', 2)
        .arg(seconds > 0 ? bytesDone / 1e6 / seconds : 0.0, 0, 'f', 1);
}
