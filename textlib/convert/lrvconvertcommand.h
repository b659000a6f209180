#pragma once

// The command line of the converter program and its run: one file converted
// in this process, or a batch run by worker processes of the same program.
//
// Exit status: 0 when every input converted, 1 when some failed, 2 for a
// usage error.

#include "lrvconvertformat.h"
#include "lrvdocumentconverter.h"

#include <QStringList>

struct LRVConvertCommand
{
    QStringList inputs;
    QString output;    // one-file mode: a file or "-"
    QString outDir;    // batch mode
    QString filesFrom; // a path list file or "-"
    QStringList patterns;
    QString report; // a file or "-"
    LRVConvertFormat to = LRVConvertFormat::Unknown;
    LRVConvertFormat from = LRVConvertFormat::Unknown;
    LRVConvertOptions options;
    int jobs = 1;
    qint64 timeoutMs = 120000;
    qint64 memoryLimitMiB = 2048;
    bool quiet = false;
    bool worker = false;
    bool help = false;
    bool batch = false;
    QString usageError; // set when the command line cannot be run
};

enum LRVConvertExit : int {
    LRVConvertAllConverted = 0,
    LRVConvertSomeFailed = 1,
    LRVConvertUsageError = 2,
};

// Parses the arguments (the program name first).
LRVConvertCommand lrvParseConvertCommand(const QStringList &arguments);
QString lrvConvertUsage();

// Runs the command; program is the path of this program, started again in
// worker mode for batches. Messages and the summary go to standard error.
int lrvRunConvertCommand(const LRVConvertCommand &command, const QString &program);
