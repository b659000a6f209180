/*
 * Converts jobs and outcomes to single JSON lines and back, for the pipe between pool and worker
 * and for the report. Compact JSON escapes line breaks inside strings, so a path that contains one
 * still takes a single line and the reader can split at '\n'. The parsers return false and leave
 * the target untouched when a line lacks its required strings.
 */
#include "lrvconvertjob.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

bool parseObject(const QByteArray &line, QJsonObject *object)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    *object = document.object();
    return true;
}

QJsonValue stringOrNull(const QString &text)
{
    // An empty string becomes null, and toString() turns null back into an empty string when the
    // line is parsed.
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

} // namespace

QByteArray lrvConvertJobLine(const LRVConvertJob &job)
{
    QJsonObject object;
    object.insert(QLatin1String("in"), job.input);
    object.insert(QLatin1String("out"), job.output);
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

bool lrvParseConvertJobLine(const QByteArray &line, LRVConvertJob *job)
{
    QJsonObject object;
    if (!parseObject(line, &object))
        return false;
    const QJsonValue input = object.value(QLatin1String("in"));
    const QJsonValue output = object.value(QLatin1String("out"));
    if (!input.isString() || !output.isString())
        return false;
    job->input = input.toString();
    job->output = output.toString();
    // The refusal is not part of the line, so an old one in a reused job has to be cleared.
    job->refusal.clear();
    return true;
}

QByteArray lrvConvertOutcomeLine(const LRVConvertOutcome &outcome)
{
    QJsonObject object;
    object.insert(QLatin1String("path"), outcome.path);
    object.insert(QLatin1String("status"), outcome.status);
    object.insert(QLatin1String("error"), stringOrNull(outcome.error));
    object.insert(QLatin1String("bytes"), outcome.bytes);
    object.insert(QLatin1String("ms"), outcome.milliseconds);
    object.insert(QLatin1String("output"), stringOrNull(outcome.output));
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

bool lrvParseConvertOutcomeLine(const QByteArray &line, LRVConvertOutcome *outcome)
{
    QJsonObject object;
    if (!parseObject(line, &object))
        return false;
    // Only these two are required; a missing text becomes empty and a missing number 0.
    if (!object.value(QLatin1String("status")).isString() ||
        !object.value(QLatin1String("path")).isString())
        return false;
    outcome->status = object.value(QLatin1String("status")).toString();
    outcome->path = object.value(QLatin1String("path")).toString();
    outcome->error = object.value(QLatin1String("error")).toString();
    outcome->output = object.value(QLatin1String("output")).toString();
    // JSON numbers are read as doubles, which hold whole numbers exactly up to 2^53, far beyond
    // usual file sizes.
    outcome->bytes = qint64(object.value(QLatin1String("bytes")).toDouble());
    outcome->milliseconds = qint64(object.value(QLatin1String("ms")).toDouble());
    return true;
}
