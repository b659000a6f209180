#pragma once

// The worker side of a batch conversion: a process that reads job lines
// (lrvConvertJobLine) from standard input, converts each file and writes one
// outcome line (lrvConvertOutcomeLine) to standard output, until its input
// ends.

#include "lrvconvertformat.h"
#include "lrvconvertjob.h"
#include "lrvdocumentconverter.h"

struct LRVWorkerSettings
{
    LRVConvertOptions options;
    LRVConvertFormat to = LRVConvertFormat::Text;
    LRVConvertFormat from = LRVConvertFormat::Unknown;
    // Address-space limit of the process in MiB; 0 for none. Not applied in
    // sanitizer builds, whose shadow memory needs the whole address space.
    qint64 memoryLimitMiB = 0;
};

// Converts one job in this process and times it.
LRVConvertOutcome lrvConvertOne(LRVDocumentConverter &converter, const LRVConvertJob &job,
                                LRVConvertFormat to, LRVConvertFormat from);

// Runs the worker loop; returns the process exit status: 0 at the end of the
// input, 1 after a line that is not a job, 3 after a file that exhausted the
// memory limit (reported as failed with "memory limit exceeded").
//
// Test hook: when the environment variable LRV_CONVERT_TEST_HOOK is 1, an
// input whose file name contains "lrv-crash" aborts the process, one that
// contains "lrv-hang" sleeps until the process is killed, one that contains
// "lrv-hog" asks for 1 GiB of memory and one that contains "lrv-chatter"
// writes a line to standard output before it is converted.
int lrvRunConvertWorker(const LRVWorkerSettings &settings);

inline constexpr int LRVWorkerExitMemoryExhausted = 3;
