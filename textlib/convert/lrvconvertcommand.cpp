/*
 * Turns the richconvert command line into a settings record and carries it out.
 * lrvParseConvertCommand() checks the arguments and settles every default that depends on another
 * option, and lrvRunConvertCommand() then picks one of five courses: help text, usage error,
 * worker, single file or batch. A single file is converted in this process, while a batch builds a
 * work list and hands it to a pool of processes whose arguments make them take the worker course.
 * Outcomes go to an optional report, messages and progress to standard error, so that standard
 * output stays free for a converted document or the report.
 */
#include "lrvconvertcommand.h"

#include "lrvconvertjob.h"
#include "lrvconvertpool.h"
#include "lrvconvertprogress.h"
#include "lrvconvertworker.h"
#include "lrvconvertworklist.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

// The line is put together first and written in one call, as UTF-8 whatever the locale.
void printError(const QString &message)
{
    const QByteArray bytes =
        (QStringLiteral("richconvert: ") + message + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// Where report lines go: a file, standard output or nowhere.
class ReportWriter
{
public:
    // Returns false only when a named target cannot be opened. An existing report file is emptied,
    // not appended to.
    bool open(const QString &path)
    {
        // No path means no report: the file stays closed, which write() takes as the sign to do
        // nothing.
        if (path.isEmpty())
            return true;
        if (path == QLatin1String("-"))
            return file.open(stdout, QIODevice::WriteOnly);
        file.setFileName(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }

    void write(const LRVConvertOutcome &outcome)
    {
        if (!file.isOpen())
            return;
        file.write(lrvConvertOutcomeLine(outcome));
        // Flushed after each line, so that a reader can follow a long batch and finished lines
        // survive if the run is cut short.
        file.flush();
    }

private:
    // Its open state doubles as the "report wanted" flag.
    QFile file;
};

// A worker's arguments; pdfProcesses: the processes each may use to paint a
// PDF's pages (the cores that the workers leave idle).
QStringList workerArguments(const LRVConvertCommand &command, int pdfProcesses)
{
    // These must stay options that lrvParseConvertCommand() knows, with values inside its ranges,
    // because a worker parses them like any command line.
    QStringList arguments{QStringLiteral("--worker"), QStringLiteral("--to"),
                          lrvConvertFormatSuffix(command.to), QStringLiteral("--memory-limit"),
                          QString::number(command.memoryLimitMiB)};
    if (command.from != LRVConvertFormat::Unknown)
        arguments << QStringLiteral("--from") << lrvConvertFormatSuffix(command.from);
    if (command.options.removeInvalidCharacters)
        arguments << QStringLiteral("--removeinvalidchar");
    // Has to be passed explicitly, also when it only comes from the Markdown default: a worker's
    // parse returns before that default is applied.
    if (!command.options.embedPictures)
        arguments << QStringLiteral("--pictures") << QStringLiteral("beside");
    // The resolution is a double but holds a whole number from 10 to 1200 when it comes from
    // --dpi, so it prints as plain digits, which the integer parse in the worker accepts.
    arguments << QStringLiteral("--dpi") << QString::number(command.options.pngDpi);
    // In a worker --jobs means painting processes, not workers: lrvRunConvertCommand() copies it
    // to pdfProcesses.
    arguments << QStringLiteral("--jobs") << QString::number(pdfProcesses);
    return arguments;
}

// Needs at least one input. The parser ensures this, since it leaves batch unset only for exactly
// one input and no path list.
int runOneFile(const LRVConvertCommand &command)
{
    ReportWriter report;
    // Opened before converting, so an unwritable report ends the run with the usage status before
    // any output is made.
    if (!report.open(command.report)) {
        printError(QStringLiteral("cannot write the report ") + command.report);
        return LRVConvertUsageError;
    }
    LRVConvertOptions options = command.options;
    options.pdfProcesses = command.jobs;
    LRVDocumentConverter converter(options);
    LRVConvertJob job;
    job.input = command.inputs.constFirst();
    job.output = command.output;
    const LRVConvertOutcome outcome = lrvConvertOne(converter, job, command.to, command.from);
    // Written before the result is looked at, so a failed conversion gets its report line too.
    report.write(outcome);
    if (!outcome.ok()) {
        printError(job.input + QStringLiteral(": ") + outcome.error);
        return LRVConvertSomeFailed;
    }
    return LRVConvertAllConverted;
}

// Everything that can end in a usage error, the path list and the report, is opened before the
// pool starts. From then on a failing file only changes the exit status, and the other outcomes
// are still reported.
int runBatch(const LRVConvertCommand &command, const QString &program)
{
    LRVWorkListRequest request;
    request.inputs = command.inputs;
    request.patterns = command.patterns;
    request.outDir = command.outDir;
    request.to = command.to;
    if (!command.filesFrom.isEmpty()) {
        QFile list;
        // The comma expression sets the file name and then yields the result of open(), so both
        // branches give one bool.
        const bool opened =
            command.filesFrom == QLatin1String("-")
                ? list.open(stdin, QIODevice::ReadOnly)
                : (list.setFileName(command.filesFrom), list.open(QIODevice::ReadOnly));
        if (!opened) {
            printError(QStringLiteral("cannot read the path list ") + command.filesFrom);
            return LRVConvertUsageError;
        }
        request.paths = lrvReadPathList(&list);
    }
    const QList<LRVConvertJob> jobs = lrvBuildWorkList(request);

    ReportWriter report;
    if (!report.open(command.report)) {
        printError(QStringLiteral("cannot write the report ") + command.report);
        return LRVConvertUsageError;
    }
    // A missing input counts as 0 bytes here, so it doesn't disturb the total.
    qint64 totalBytes = 0;
    for (const LRVConvertJob &job : jobs)
        totalBytes += QFileInfo(job.input).size();
    // The bar is drawn only on a terminal; with standard error sent to a file or pipe there is
    // none, though the summary still appears unless --quiet is set.
    const bool bar = !command.quiet && isatty(STDERR_FILENO);
    LRVConvertProgress progress(jobs.size(), totalBytes, bar);

    LRVConvertPoolSettings settings;
    settings.program = program;
    // Fewer files than workers: each may paint a PDF with the rest.
    settings.arguments =
        workerArguments(command, qMax(1, command.jobs / int(qMax<qsizetype>(1, jobs.size()))));
    // With 8 jobs and 3 files each worker may use 8 / 3 = 2 painting processes; with 20 files the
    // division gives 0 and is raised to 1. The inner qMax avoids dividing by zero when the work
    // list is empty.
    settings.workers = command.jobs;
    settings.timeoutMs = command.timeoutMs;
    const bool started = lrvRunConvertPool(settings, jobs, [&](const LRVConvertOutcome &outcome) {
        report.write(outcome);
        progress.add(outcome);
    });
    progress.finish();
    if (!started)
        printError(QStringLiteral("no worker process could be started"));
    if (!command.quiet)
        printError(progress.summary());
    // A pool that could not start counts as failure even if no single file was recorded as failed.
    return progress.failures() == 0 && started ? LRVConvertAllConverted : LRVConvertSomeFailed;
}

} // namespace

// The defaults and ranges named here are set elsewhere, in part by lrvParseConvertCommand(), and
// must be kept in step by hand. The text leaves out --worker, which the batch run passes to its
// own processes.
QString lrvConvertUsage()
{
    return QStringLiteral(
        "Usage: richconvert [options] INPUT -o OUTPUT\n"
        "       richconvert [options] INPUT... [--files-from LIST] --out-dir DIR -t FORMAT\n"
        "\n"
        "Converts RTF to plain text, HTML, Markdown, ODT, PDF, PNG or RTF, and HTML,\n"
        "Markdown or plain text to RTF. RTF input may also be compressed RTF or an\n"
        "Outlook message (.msg): its body is converted, messages attached to it go\n"
        "beside the output as NAME-attached-N. \"-\" as INPUT reads standard input, as\n"
        "OUTPUT writes standard output (not for PNG). One input without -o and\n"
        "--out-dir is written to standard output.\n"
        "\n"
        "  -o, --output FILE     output file of a single input\n"
        "  -t, --to FORMAT       txt, html, md, odt, pdf, png or rtf (default: the output's\n"
        "                        extension; txt)\n"
        "  -f, --from FORMAT     rtf, html, md or txt (default: the input's extension; rtf)\n"
        "  --out-dir DIR         batch: outputs mirror the input tree under DIR (default:\n"
        "                        beside each input)\n"
        "  --glob PATTERN        batch: names matched in input folders (default *.rtf\n"
        "                        and *.msg; may be repeated)\n"
        "  --files-from LIST     batch: input paths from LIST (\"-\": standard input),\n"
        "                        separated by line ends or NUL characters\n"
        "  -j, --jobs N          batch: worker processes; PDF: processes that paint the\n"
        "                        pages of a long document (default: number of cores)\n"
        "  --timeout SECONDS     batch: time limit per file (default 120; 0: none)\n"
        "  --memory-limit MIB    batch: address-space limit per worker (default 2048; 0: none)\n"
        "  --report FILE         one JSON line per input (\"-\": standard output)\n"
        "  --pictures MODE       HTML and Markdown pictures: embed or beside (defaults:\n"
        "                        embed for HTML, beside for Markdown)\n"
        "  --dpi N               PNG page resolution (default 96)\n"
        "  --removeinvalidchar   RTF input: remove C1 control characters\n"
        "  -q, --quiet           no progress bar and no summary\n"
        "  -h, --help            this text\n"
        "\n"
        "Exit status: 0 every input converted, 1 some failed, 2 usage error.\n");
}

// The first problem found ends the parse with usageError set, and fields not reached by then keep
// their defaults, so a caller must look at help and usageError before anything else. The first
// argument is taken as the program name, as QCommandLineParser expects.
LRVConvertCommand lrvParseConvertCommand(const QStringList &arguments)
{
    LRVConvertCommand command;
    command.jobs = qMax(1, QThread::idealThreadCount());

    QCommandLineParser parser;
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")}, QString(),
                                    QStringLiteral("file"));
    const QCommandLineOption to({QStringLiteral("t"), QStringLiteral("to")}, QString(),
                                QStringLiteral("format"));
    const QCommandLineOption from({QStringLiteral("f"), QStringLiteral("from")}, QString(),
                                  QStringLiteral("format"));
    const QCommandLineOption outDir(QStringLiteral("out-dir"), QString(), QStringLiteral("dir"));
    const QCommandLineOption glob(QStringLiteral("glob"), QString(), QStringLiteral("pattern"));
    const QCommandLineOption filesFrom(QStringLiteral("files-from"), QString(),
                                       QStringLiteral("list"));
    const QCommandLineOption jobs({QStringLiteral("j"), QStringLiteral("jobs")}, QString(),
                                  QStringLiteral("n"));
    const QCommandLineOption timeout(QStringLiteral("timeout"), QString(),
                                     QStringLiteral("seconds"));
    const QCommandLineOption memory(QStringLiteral("memory-limit"), QString(),
                                    QStringLiteral("mib"));
    const QCommandLineOption report(QStringLiteral("report"), QString(), QStringLiteral("file"));
    const QCommandLineOption pictures(QStringLiteral("pictures"), QString(),
                                      QStringLiteral("mode"));
    const QCommandLineOption dpi(QStringLiteral("dpi"), QString(), QStringLiteral("n"));
    const QCommandLineOption removeInvalid(QStringLiteral("removeinvalidchar"));
    const QCommandLineOption quiet(QStringList{QStringLiteral("q"), QStringLiteral("quiet")});
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption worker(QStringLiteral("worker"));
    parser.addOptions({output, to, from, outDir, glob, filesFrom, jobs, timeout, memory, report,
                       pictures, dpi, removeInvalid, quiet, help, worker});

    // Stores the message and returns a copy of the command, so that each check can leave the
    // function in one statement.
    auto usage = [&command](const QString &message) {
        command.usageError = message;
        return command;
    };
    // parse() hands errors back, where process() would print them and end the program itself.
    if (!parser.parse(arguments))
        return usage(parser.errorText());
    // Help wins over bad values: "--help -t nonsense" still shows the text. An unknown option has
    // already failed in parse().
    command.help = parser.isSet(help);
    if (command.help)
        return command;
    command.worker = parser.isSet(worker);
    command.inputs = parser.positionalArguments();
    command.output = parser.value(output);
    command.outDir = parser.value(outDir);
    command.filesFrom = parser.value(filesFrom);
    command.patterns = parser.values(glob);
    command.report = parser.value(report);
    command.quiet = parser.isSet(quiet);
    command.options.removeInvalidCharacters = parser.isSet(removeInvalid);

    if (parser.isSet(to)) {
        command.to = lrvConvertFormatFromName(parser.value(to));
        if (command.to == LRVConvertFormat::Unknown)
            return usage(QStringLiteral("unknown output format: ") + parser.value(to));
    }
    if (parser.isSet(from)) {
        command.from = lrvConvertFormatFromName(parser.value(from));
        if (!lrvCanReadConvertFormat(command.from))
            return usage(QStringLiteral("cannot read the format ") + parser.value(from));
    }
    // Accepts whole numbers from low to high, both included. An absent option succeeds and leaves
    // the value alone, so callers fill it with the default beforehand. "-j 256" passes; "-j 0",
    // "-j 257" and "-j 4x" are refused.
    auto number = [&parser](const QCommandLineOption &option, qint64 low, qint64 high,
                            qint64 *value) {
        if (!parser.isSet(option))
            return true;
        bool ok = false;
        const qint64 n = parser.value(option).toLongLong(&ok);
        if (!ok || n < low || n > high)
            return false;
        *value = n;
        return true;
    };
    qint64 jobCount = command.jobs;
    // The option counts seconds and the field milliseconds: "--timeout 90" is stored as 90000. A
    // default passes through the same division and so must be whole seconds to survive unchanged.
    qint64 seconds = command.timeoutMs / 1000;
    qint64 dots = qint64(command.options.pngDpi);
    if (!number(jobs, 1, 256, &jobCount))
        return usage(QStringLiteral("-j needs a number from 1 to 256"));
    if (!number(timeout, 0, 86400, &seconds))
        return usage(QStringLiteral("--timeout needs a number of seconds"));
    if (!number(memory, 0, 1 << 24, &command.memoryLimitMiB))
        return usage(QStringLiteral("--memory-limit needs a number of MiB"));
    if (!number(dpi, 10, 1200, &dots))
        return usage(QStringLiteral("--dpi needs a number from 10 to 1200"));
    command.jobs = int(jobCount);
    command.timeoutMs = seconds * 1000;
    command.options.pngDpi = double(dots);
    if (parser.isSet(pictures)) {
        const QString mode = parser.value(pictures);
        if (mode == QLatin1String("beside"))
            command.options.embedPictures = false;
        else if (mode != QLatin1String("embed"))
            return usage(QStringLiteral("--pictures is embed or beside"));
    }
    // Must come before the input checks, because workerArguments() names no files and a worker
    // would be refused for having no input.
    if (command.worker) {
        if (command.to == LRVConvertFormat::Unknown)
            return usage(QStringLiteral("a worker needs --to"));
        return command;
    }

    if (command.inputs.isEmpty() && command.filesFrom.isEmpty())
        return usage(QStringLiteral("no input"));
    bool hasFolder = false;
    for (const QString &input : std::as_const(command.inputs))
        hasFolder = hasFolder || QFileInfo(input).isDir();
    // One folder is already a batch, as is a single file with --out-dir or any path list.
    command.batch = command.inputs.size() > 1 || hasFolder || !command.outDir.isEmpty() ||
                    !command.filesFrom.isEmpty();

    if (!command.batch) {
        if (command.output.isEmpty())
            command.output = QStringLiteral("-");
        // The format is settled in order: -t, then the extension of the output, then plain text,
        // but the last only for standard output. "in.rtf" alone writes text, "in.rtf -o out.pdf" a
        // PDF, and a file whose extension gives no format is refused instead of guessed at.
        if (command.to == LRVConvertFormat::Unknown && command.output != QLatin1String("-"))
            command.to = lrvConvertFormatFromPath(command.output);
        if (command.to == LRVConvertFormat::Unknown) {
            if (command.output != QLatin1String("-"))
                return usage(QStringLiteral("no output format: use -t or an output extension"));
            command.to = LRVConvertFormat::Text;
        }
        if (command.to == LRVConvertFormat::Png && command.output == QLatin1String("-"))
            return usage(QStringLiteral("PNG pages need an output file (-o)"));
        // Report lines would end up mixed into the document. A batch has no such clash, as -o is
        // refused there.
        if (command.output == QLatin1String("-") && command.report == QLatin1String("-"))
            return usage(
                QStringLiteral("standard output cannot take both the output and the report"));
        if (command.inputs.constFirst() == QLatin1String("-") &&
            command.filesFrom == QLatin1String("-"))
            return usage(QStringLiteral("standard input cannot be read twice"));
        // Markdown keeps its pictures beside the file unless told otherwise
        // (a data: URL is no picture to most Markdown readers).
        if (!parser.isSet(pictures) && command.to == LRVConvertFormat::Markdown)
            command.options.embedPictures = false;
        return command;
    }

    if (!command.output.isEmpty())
        return usage(QStringLiteral("-o takes one input; use --out-dir for several"));
    if (command.inputs.contains(QStringLiteral("-")))
        return usage(QStringLiteral("\"-\" is one input; use --files-from - for a path list"));
    if (command.to == LRVConvertFormat::Unknown)
        command.to = LRVConvertFormat::Text;
    // Applied again for a batch; it reaches the workers as "--pictures beside".
    if (!parser.isSet(pictures) && command.to == LRVConvertFormat::Markdown)
        command.options.embedPictures = false;
    return command;
}

// The order of the checks matters: after a usage error the other fields may be half filled, for
// example batch unset with no inputs, which runOneFile() could not handle. The program argument is
// the executable that a batch starts as its workers.
int lrvRunConvertCommand(const LRVConvertCommand &command, const QString &program)
{
    if (command.help) {
        const QByteArray text = lrvConvertUsage().toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return LRVConvertAllConverted;
    }
    if (!command.usageError.isEmpty()) {
        printError(command.usageError);
        printError(QStringLiteral("see richconvert --help"));
        return LRVConvertUsageError;
    }
    if (command.worker) {
        LRVWorkerSettings settings;
        settings.options = command.options;
        settings.options.pdfProcesses = command.jobs;
        settings.to = command.to;
        settings.from = command.from;
        settings.memoryLimitMiB = command.memoryLimitMiB;
        return lrvRunConvertWorker(settings);
    }
    if (!command.batch)
        return runOneFile(command);
    return runBatch(command, program);
}
