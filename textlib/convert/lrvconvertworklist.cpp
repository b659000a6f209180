#include "lrvconvertworklist.h"

#include "lrvdocumentconverter.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QIODevice>
#include <QSet>

#include <algorithm>

namespace {

QString withSuffix(const QString &relativePath, const QString &suffix)
{
    const QFileInfo info(relativePath);
    QString base = info.completeBaseName();
    if (base.isEmpty())
        base = info.fileName();
    const QString path =
        info.path() == QLatin1String(".") ? base : info.path() + QLatin1Char('/') + base;
    return path + QLatin1Char('.') + suffix;
}

// A relative form of a listed path that stays under the output folder.
QString mirroredPath(const QString &path)
{
    QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    while (clean.startsWith(QLatin1Char('/')))
        clean.remove(0, 1);
    // ".." steps would leave the output folder: they are dropped.
    QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral(".."));
    parts.removeAll(QStringLiteral("."));
    return parts.join(QLatin1Char('/'));
}

class WorkListBuilder
{
public:
    explicit WorkListBuilder(const LRVWorkListRequest &request)
        : request(request), suffix(lrvConvertFormatSuffix(request.to))
    {
        if (!request.outDir.isEmpty())
            outDir = QFileInfo(request.outDir).absoluteFilePath();
    }

    void add(const QString &input, const QString &relative)
    {
        const QString absolute = QFileInfo(input).absoluteFilePath();
        if (inputs.contains(absolute))
            return;
        inputs.insert(absolute);
        LRVConvertJob job;
        job.input = input;
        if (outDir.isEmpty())
            job.output = withSuffix(input, suffix);
        else
            job.output = QDir(outDir).filePath(withSuffix(relative, suffix));
        jobs.append(job);
    }

    void addFolder(const QString &folder)
    {
        const QStringList patterns =
            request.patterns.isEmpty()
                ? QStringList{QStringLiteral("*.rtf"), QStringLiteral("*.msg")}
                : request.patterns;
        const QDir root(QFileInfo(folder).absoluteFilePath());
        QStringList found;
        QDirIterator it(folder, patterns, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!outDir.isEmpty() && outDir != QFileInfo(folder).absoluteFilePath() &&
                QFileInfo(path).absoluteFilePath().startsWith(outDir + QLatin1Char('/')))
                continue;
            found.append(path);
        }
        std::sort(found.begin(), found.end());
        for (const QString &path : std::as_const(found))
            add(path, root.relativeFilePath(QFileInfo(path).absoluteFilePath()));
    }

    QList<LRVConvertJob> finish()
    {
        QSet<QString> outputs;
        for (LRVConvertJob &job : jobs) {
            const QString output = QFileInfo(job.output).absoluteFilePath();
            if (inputs.contains(output) || lrvIsSameFile(output, job.input))
                job.refusal = QStringLiteral("output would overwrite an input");
            else if (outputs.contains(output))
                job.refusal = QStringLiteral("output would overwrite the output of another input");
            outputs.insert(output);
        }
        return jobs;
    }

private:
    const LRVWorkListRequest &request;
    QString suffix;
    QString outDir;
    QSet<QString> inputs;
    QList<LRVConvertJob> jobs;
};

} // namespace

QStringList lrvReadPathList(QIODevice *device)
{
    const QByteArray bytes = device->readAll();
    const char separator = bytes.contains('\0') ? '\0' : '\n';
    QStringList paths;
    for (QByteArray entry : bytes.split(separator)) {
        if (separator == '\n' && entry.endsWith('\r'))
            entry.chop(1);
        if (!entry.isEmpty())
            paths.append(QString::fromUtf8(entry));
    }
    return paths;
}

QList<LRVConvertJob> lrvBuildWorkList(const LRVWorkListRequest &request)
{
    WorkListBuilder builder(request);
    QStringList folders;
    for (const QString &input : request.inputs) {
        if (QFileInfo(input).isDir())
            folders.append(input);
        else
            builder.add(input, QFileInfo(input).fileName());
    }
    for (const QString &folder : std::as_const(folders))
        builder.addFolder(folder);
    for (const QString &path : request.paths)
        builder.add(path, mirroredPath(path));
    return builder.finish();
}
