#include "lrvconvertworker.h"

#include "lrvconvertjob.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define LRV_WORKER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LRV_WORKER_SANITIZED 1
#endif
#endif

namespace {

void limitMemory(qint64 mebibytes)
{
#ifndef LRV_WORKER_SANITIZED
    if (mebibytes <= 0)
        return;
    struct rlimit limit;
    limit.rlim_cur = rlim_t(mebibytes) * 1024 * 1024;
    limit.rlim_max = limit.rlim_cur;
    setrlimit(RLIMIT_AS, &limit);
#else
    Q_UNUSED(mebibytes);
#endif
}

void runTestHook(const QString &input)
{
    static const bool enabled = qgetenv("LRV_CONVERT_TEST_HOOK") == "1";
    if (!enabled)
        return;
    const QString name = QFileInfo(input).fileName();
    if (name.contains(QLatin1String("lrv-crash")))
        std::abort();
    if (name.contains(QLatin1String("lrv-hang"))) {
        for (;;)
            QThread::sleep(1);
    }
    if (name.contains(QLatin1String("lrv-chatter"))) {
        std::fputs("stray output\n", stdout);
        std::fflush(stdout);
    }
    if (name.contains(QLatin1String("lrv-hog"))) {
        // More than a test's memory limit; kept from being optimised away.
        constexpr size_t Size = size_t(1) << 30;
        char *block = new char[Size];
        block[Size - 1] = 1;
        asm volatile("" : : "r"(block) : "memory");
        delete[] block;
    }
}

bool readLine(std::string *line)
{
    line->clear();
    int c;
    while ((c = std::fgetc(stdin)) != EOF) {
        if (c == '\n')
            return true;
        line->push_back(char(c));
    }
    return !line->empty();
}

} // namespace

LRVConvertOutcome lrvConvertOne(LRVDocumentConverter &converter, const LRVConvertJob &job,
                                LRVConvertFormat to, LRVConvertFormat from)
{
    LRVConvertOutcome outcome;
    outcome.path = job.input;
    QElapsedTimer timer;
    timer.start();
    if (!job.refusal.isEmpty()) {
        outcome.status = QStringLiteral("failed");
        outcome.error = job.refusal;
        outcome.bytes = QFileInfo(job.input).size();
        return outcome;
    }
    const bool ok = converter.convertFile(job.input, job.output, to, from);
    outcome.milliseconds = timer.elapsed();
    outcome.bytes = converter.inputSize();
    outcome.status = ok ? QStringLiteral("ok") : QStringLiteral("failed");
    if (ok)
        outcome.output = job.output;
    else
        outcome.error = converter.errorString();
    return outcome;
}

int lrvRunConvertWorker(const LRVWorkerSettings &settings)
{
    limitMemory(settings.memoryLimitMiB);
    // Answers go to the original standard output; anything else written
    // there (by a library, say) goes to standard error and cannot be taken
    // for an answer.
    std::FILE *answers = stdout;
    const int protocol = dup(STDOUT_FILENO);
    if (protocol >= 0) {
        if (std::FILE *stream = fdopen(protocol, "w")) {
            std::fflush(stdout);
            if (dup2(STDERR_FILENO, STDOUT_FILENO) >= 0)
                answers = stream;
            else
                std::fclose(stream);
        } else {
            close(protocol);
        }
    }
    LRVDocumentConverter converter(settings.options);
    std::string line;
    while (readLine(&line)) {
        LRVConvertJob job;
        if (!lrvParseConvertJobLine(QByteArray::fromStdString(line), &job))
            return 1;
        LRVConvertOutcome outcome;
        bool exhausted = false;
        try {
            runTestHook(job.input);
            outcome = lrvConvertOne(converter, job, settings.to, settings.from);
        } catch (const std::bad_alloc &) {
            // Past the memory limit nothing of this process can be trusted:
            // the file is reported and the worker ends, to be replaced.
            outcome = LRVConvertOutcome();
            outcome.path = job.input;
            outcome.status = QStringLiteral("failed");
            outcome.error = QStringLiteral("memory limit exceeded");
            outcome.bytes = QFileInfo(job.input).size();
            exhausted = true;
        }
        const QByteArray reply = lrvConvertOutcomeLine(outcome);
        std::fwrite(reply.constData(), 1, size_t(reply.size()), answers);
        std::fflush(answers);
        if (exhausted)
            return LRVWorkerExitMemoryExhausted;
    }
    return 0;
}
