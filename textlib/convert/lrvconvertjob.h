#pragma once

// One file of a batch conversion and its outcome, and their line forms: a job
// goes to a worker as one JSON line, the outcome comes back as one, and the
// report holds one per input.

#include <QByteArray>
#include <QString>

struct LRVConvertJob
{
    QString input;
    QString output;
    // Set when the job must not run (its output would overwrite an input); it
    // is reported as failed with this text.
    QString refusal;
};

struct LRVConvertOutcome
{
    // "ok", "failed", "crashed" (the worker died) or "timeout".
    QString status;
    QString path;
    QString output; // empty unless the output was written
    QString error;  // empty when ok
    qint64 bytes = 0;
    qint64 milliseconds = 0;

    bool ok() const { return status == QLatin1String("ok"); }
};

// {"in":..., "out":...} and a line end.
QByteArray lrvConvertJobLine(const LRVConvertJob &job);
bool lrvParseConvertJobLine(const QByteArray &line, LRVConvertJob *job);

// An object with "path", "status", "error", "bytes", "ms" and "output"
// and a line end; "error" is null when ok and "output" null when nothing was
// written.
QByteArray lrvConvertOutcomeLine(const LRVConvertOutcome &outcome);
bool lrvParseConvertOutcomeLine(const QByteArray &line, LRVConvertOutcome *outcome);
