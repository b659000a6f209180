#pragma once

// Counts the outcomes of a batch, draws a progress bar on standard error
// (files done of total, MB/s, time left) and gives the closing summary.

#include "lrvconvertjob.h"

#include <QElapsedTimer>

class LRVConvertProgress
{
public:
    // bar: draw the progress line (meant for a terminal).
    LRVConvertProgress(qsizetype total, qint64 totalBytes, bool bar);

    void add(const LRVConvertOutcome &outcome);
    // Clears the progress line.
    void finish();

    qsizetype done() const { return converted + failed + crashed + timedOut; }
    qsizetype failures() const { return failed + crashed + timedOut; }
    // "N of M files converted, F failed (C crashed, T timed out); X MB in S s
    // (R MB/s)".
    QString summary() const;

private:
    qsizetype total;
    qint64 totalBytes;
    bool bar;
    qsizetype converted = 0;
    qsizetype failed = 0;
    qsizetype crashed = 0;
    qsizetype timedOut = 0;
    qint64 bytesDone = 0;
    QElapsedTimer clock;
    qint64 lastDraw = -1000;

    void draw();
};
