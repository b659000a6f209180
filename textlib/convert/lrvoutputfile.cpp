/*
 * Writes to a dot-named sibling of the target, so the final rename stays inside one folder. The
 * order is open, write through the device, commit. The name held by the QFile doubles as state: a
 * successful commit and a cancel both empty it, which turns the destructor's cancel into a no-op.
 */
#include "lrvoutputfile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>

namespace {

constexpr int NameAttempts = 16;

} // namespace

LRVOutputFile::LRVOutputFile(const QString &target) : target(target) {}

LRVOutputFile::~LRVOutputFile()
{
    cancel();
}

QString LRVOutputFile::temporaryPattern(const QString &targetName)
{
    return QLatin1Char('.') + targetName + QLatin1String(".*.part");
}

bool LRVOutputFile::open()
{
    const QFileInfo info(target);
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const QString name = QLatin1Char('.') + info.fileName() + QLatin1Char('.') +
                             QString::number(QRandomGenerator::global()->generate64(), 36) +
                             QLatin1String(".part");
        file.setFileName(info.dir().filePath(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        // A name already taken is worth another random try; other failures would only repeat.
        if (file.exists())
            continue;
        break;
    }
    error = file.errorString();
    return false;
}

bool LRVOutputFile::commit()
{
    if (!file.isOpen()) {
        error = QStringLiteral("not open");
        return false;
    }
    file.close();
    // Closing flushes buffered data, so a full disk may show only here, before the target is
    // replaced.
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        cancel();
        return false;
    }
    const QByteArray from = QFile::encodeName(file.fileName());
    const QByteArray to = QFile::encodeName(target);
    // QFile::rename refuses an existing target; POSIX rename replaces it.
    if (std::rename(from.constData(), to.constData()) != 0) {
        error = QStringLiteral("cannot rename over the output");
        cancel();
        return false;
    }
    file.setFileName(QString());
    return true;
}

void LRVOutputFile::cancel()
{
    if (file.fileName().isEmpty())
        return;
    file.close();
    file.remove();
    file.setFileName(QString());
}
