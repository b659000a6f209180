#include "lrvconvertpool.h"

#include "lrvoutputfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

// Consecutive workers that end before answering once: past this the program
// is taken as broken.
constexpr int MaxFailedStarts = 3;

class Pool
{
public:
    Pool(const LRVConvertPoolSettings &settings, const QList<LRVConvertJob> &jobs,
         const std::function<void(const LRVConvertOutcome &)> &report)
        : settings(settings), jobs(jobs), report(report)
    {
    }

    bool run()
    {
        // Refused jobs need no worker.
        for (qsizetype i = 0; i < jobs.size(); ++i) {
            if (jobs.at(i).refusal.isEmpty()) {
                pending.push_back(i);
            } else {
                LRVConvertOutcome outcome;
                outcome.path = jobs.at(i).input;
                outcome.status = QStringLiteral("failed");
                outcome.error = jobs.at(i).refusal;
                outcome.bytes = QFileInfo(jobs.at(i).input).size();
                report(outcome);
            }
        }
        if (pending.empty())
            return true;

        const int count =
            int(qMin<qsizetype>(qMax(1, settings.workers), qsizetype(pending.size())));
        for (int i = 0; i < count; ++i)
            startWorker();

        QTimer watchdog;
        if (settings.timeoutMs > 0) {
            watchdog.setInterval(int(qBound(qint64(10), settings.timeoutMs / 10, qint64(200))));
            QObject::connect(&watchdog, &QTimer::timeout, [this] { checkTimeouts(); });
            watchdog.start();
        }
        if (running > 0)
            loop.exec();
        return !broken;
    }

private:
    struct Worker
    {
        std::unique_ptr<QProcess> process;
        qsizetype job = -1;
        bool answered = false;
        bool timedOut = false;
        QElapsedTimer timer;
        QByteArray buffer;
    };

    const LRVConvertPoolSettings &settings;
    const QList<LRVConvertJob> &jobs;
    const std::function<void(const LRVConvertOutcome &)> &report;
    std::vector<qsizetype> pending; // indexes of jobs still to run, taken from the front
    size_t nextPending = 0;
    std::vector<std::unique_ptr<Worker>> workers;
    int running = 0;
    int failedStarts = 0;
    bool broken = false;
    QEventLoop loop;

    bool hasPending() const { return nextPending < pending.size(); }

    void startWorker()
    {
        if (!hasPending())
            return;
        auto worker = std::make_unique<Worker>();
        Worker *w = worker.get();
        w->process = std::make_unique<QProcess>();
        QProcess *process = w->process.get();
        process->setProgram(settings.program);
        process->setArguments(settings.arguments);
        process->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(process, &QProcess::readyReadStandardOutput,
                         [this, w] { readAnswers(w); });
        QObject::connect(process, &QProcess::finished, [this, w] { workerEnded(w); });
        QObject::connect(process, &QProcess::errorOccurred, [this, w](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart)
                workerEnded(w);
        });
        workers.push_back(std::move(worker));
        ++running;
        // The first job is taken before the start, so that a start that fails
        // at once is charged to it; its line waits in the process's buffer.
        w->job = pending.at(nextPending++);
        w->timer.start();
        process->start();
        if (process->state() != QProcess::NotRunning)
            process->write(lrvConvertJobLine(jobs.at(w->job)));
    }

    void giveJob(Worker *w)
    {
        if (!hasPending()) {
            w->job = -1;
            w->process->closeWriteChannel();
            return;
        }
        w->job = pending.at(nextPending++);
        w->timer.start();
        w->process->write(lrvConvertJobLine(jobs.at(w->job)));
    }

    void readAnswers(Worker *w)
    {
        w->buffer += w->process->readAllStandardOutput();
        qsizetype end;
        while ((end = w->buffer.indexOf('\n')) >= 0) {
            const QByteArray line = w->buffer.left(end);
            w->buffer.remove(0, end + 1);
            if (w->job < 0)
                continue;
            LRVConvertOutcome outcome;
            if (!lrvParseConvertOutcomeLine(line, &outcome)) {
                outcome = LRVConvertOutcome();
                outcome.status = QStringLiteral("failed");
                outcome.error = QStringLiteral("the worker gave no outcome");
            }
            outcome.path = jobs.at(w->job).input;
            w->answered = true;
            failedStarts = 0;
            w->job = -1;
            report(outcome);
            giveJob(w);
        }
    }

    void workerEnded(Worker *w)
    {
        if (!w->process)
            return;
        // finished and errorOccurred may both come for one end.
        if (w->process->property("lrvEnded").toBool())
            return;
        w->process->setProperty("lrvEnded", true);
        readAnswers(w);
        if (w->job >= 0) {
            const LRVConvertJob &job = jobs.at(w->job);
            LRVConvertOutcome outcome;
            outcome.path = job.input;
            outcome.bytes = QFileInfo(job.input).size();
            outcome.milliseconds = w->timer.elapsed();
            if (w->timedOut) {
                outcome.status = QStringLiteral("timeout");
                outcome.error = QStringLiteral("no result within %1 ms").arg(settings.timeoutMs);
            } else if (w->process->error() == QProcess::FailedToStart) {
                outcome.status = QStringLiteral("failed");
                outcome.error = QStringLiteral("the worker could not be started");
            } else {
                outcome.status = QStringLiteral("crashed");
                outcome.error = w->process->exitStatus() == QProcess::CrashExit
                                    ? QStringLiteral("the worker crashed")
                                    : QStringLiteral("the worker ended with status %1")
                                          .arg(w->process->exitCode());
            }
            w->job = -1;
            removeTemporaryOutputs(job.output);
            report(outcome);
            if (!w->answered && !w->timedOut)
                ++failedStarts;
        }
        --running;
        if (failedStarts >= MaxFailedStarts) {
            broken = true;
            failRemaining();
        } else if (hasPending()) {
            startWorker();
        }
        if (running == 0)
            loop.quit();
    }

    // A worker that died while writing leaves its temporary file behind.
    static void removeTemporaryOutputs(const QString &output)
    {
        const QFileInfo info(output);
        QDir folder = info.dir();
        const QStringList left = folder.entryList(
            {LRVOutputFile::temporaryPattern(info.fileName())}, QDir::Files | QDir::Hidden);
        for (const QString &name : left)
            folder.remove(name);
    }

    void failRemaining()
    {
        while (hasPending()) {
            const LRVConvertJob &job = jobs.at(pending.at(nextPending++));
            LRVConvertOutcome outcome;
            outcome.path = job.input;
            outcome.status = QStringLiteral("failed");
            outcome.error = QStringLiteral("no worker could be started");
            outcome.bytes = QFileInfo(job.input).size();
            report(outcome);
        }
    }

    void checkTimeouts()
    {
        for (const auto &w : workers) {
            if (w->job >= 0 && !w->timedOut && w->process->state() != QProcess::NotRunning &&
                w->timer.elapsed() > settings.timeoutMs) {
                w->timedOut = true;
                w->process->kill();
            }
        }
    }
};

} // namespace

bool lrvRunConvertPool(const LRVConvertPoolSettings &settings, const QList<LRVConvertJob> &jobs,
                       const std::function<void(const LRVConvertOutcome &)> &report)
{
    Pool pool(settings, jobs, report);
    return pool.run();
}
