#pragma once

// Runs the jobs of a batch in worker processes (lrvRunConvertWorker): each
// worker takes one job at a time over its standard input and answers with an
// outcome line. A worker that dies or passes the time limit on a file is
// killed if needed, the file is reported "crashed" or "timeout", and a new
// worker takes its place.

#include "lrvconvertjob.h"

#include <QList>
#include <QStringList>

#include <functional>

struct LRVConvertPoolSettings
{
    QString program;       // the worker program
    QStringList arguments; // its arguments (worker mode)
    int workers = 1;       // at most this many at once
    qint64 timeoutMs = 0;  // per file; 0 for no limit
};

// Runs every job and calls report once per job, in the order they finish.
// Refused jobs are reported as failed without a worker. Returns false when
// no worker could be started (the remaining jobs are then reported failed).
bool lrvRunConvertPool(const LRVConvertPoolSettings &settings, const QList<LRVConvertJob> &jobs,
                       const std::function<void(const LRVConvertOutcome &)> &report);
