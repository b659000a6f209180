#include "lrvconvertpool.h"

#include "lrvconvertworker.h"
#include "lrvoutputfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <deque>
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
    // Jobs sent to a worker ahead of its answers: it starts the next file
    // while its answer to the last one is on the way.
    static constexpr size_t InFlight = 2;

    struct Worker
    {
        std::unique_ptr<QProcess> process;
        std::deque<qsizetype> queue; // jobs sent and not answered; the first is running
        bool inputClosed = false;
        bool answered = false;
        bool timedOut = false;
        QElapsedTimer timer; // since the first job of the queue started
        QByteArray buffer;
    };

    const LRVConvertPoolSettings &settings;
    const QList<LRVConvertJob> &jobs;
    const std::function<void(const LRVConvertOutcome &)> &report;
    std::deque<qsizetype> pending; // indexes of jobs still to send
    std::vector<std::unique_ptr<Worker>> workers;
    int running = 0;
    int failedStarts = 0;
    bool broken = false;
    QEventLoop loop;

    bool hasPending() const { return !pending.empty(); }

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
        // The first file's time starts when the worker does, not with the
        // request to start it.
        QObject::connect(process, &QProcess::started, [w] { w->timer.start(); });
        QObject::connect(process, &QProcess::errorOccurred, [this, w](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart)
                workerEnded(w);
        });
        workers.push_back(std::move(worker));
        ++running;
        // The first job is taken before the start, so that a start that fails
        // at once is charged to it.
        w->queue.push_back(pending.front());
        pending.pop_front();
        w->timer.start();
        process->start();
        if (process->state() == QProcess::NotRunning)
            return;
        process->write(lrvConvertJobLine(jobs.at(w->queue.front())));
        topUp(w);
    }

    // Sends jobs until InFlight are queued; closes the worker's input when
    // there are no more, so that it ends after its last answer.
    void topUp(Worker *w)
    {
        while (w->queue.size() < InFlight && hasPending()) {
            const qsizetype job = pending.front();
            pending.pop_front();
            if (w->queue.empty())
                w->timer.start();
            w->queue.push_back(job);
            w->process->write(lrvConvertJobLine(jobs.at(job)));
        }
        if (!hasPending() && !w->inputClosed) {
            w->inputClosed = true;
            w->process->closeWriteChannel();
        }
    }

    void readAnswers(Worker *w)
    {
        w->buffer += w->process->readAllStandardOutput();
        qsizetype end;
        while ((end = w->buffer.indexOf('\n')) >= 0) {
            const QByteArray line = w->buffer.left(end);
            w->buffer.remove(0, end + 1);
            if (w->queue.empty())
                continue;
            const qsizetype job = w->queue.front();
            w->queue.pop_front();
            LRVConvertOutcome outcome;
            if (!lrvParseConvertOutcomeLine(line, &outcome)) {
                outcome = LRVConvertOutcome();
                outcome.status = QStringLiteral("failed");
                outcome.error = QStringLiteral("the worker gave no outcome");
            }
            outcome.path = jobs.at(job).input;
            w->answered = true;
            failedStarts = 0;
            // The next queued file started when this answer was written.
            w->timer.start();
            report(outcome);
            if (!w->process->property("lrvEnded").toBool())
                topUp(w);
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
        // A worker that stops after a file that exhausted its memory limit
        // has answered for it and started nothing after it.
        if (w->process->exitStatus() == QProcess::NormalExit &&
            w->process->exitCode() == LRVWorkerExitMemoryExhausted) {
            while (!w->queue.empty()) {
                pending.push_front(w->queue.back());
                w->queue.pop_back();
            }
        }
        if (!w->queue.empty()) {
            const LRVConvertJob &job = jobs.at(w->queue.front());
            w->queue.pop_front();
            // Jobs queued behind the one that ended the worker go to the next.
            while (!w->queue.empty()) {
                pending.push_front(w->queue.back());
                w->queue.pop_back();
            }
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
            removeTemporaryOutputs(job.output);
            report(outcome);
            if (!w->answered && !w->timedOut)
                ++failedStarts;
        }
        --running;
        if (failedStarts >= MaxFailedStarts) {
            broken = true;
            failRemaining();
        } else if (hasPending() && running < settings.workers) {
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
            const LRVConvertJob &job = jobs.at(pending.front());
            pending.pop_front();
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
            if (!w->queue.empty() && !w->timedOut && w->process->state() != QProcess::NotRunning &&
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
