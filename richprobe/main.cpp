// richprobe: checks whether an RTF file can be imported. Prints "Success" or
// "RTF Error: " with the reader's message, with no line end.
//
// Exit codes: 1 no file argument, 2 file missing, 3 file not readable,
// 4 file could not be opened, 5 read failed, 0 success.

#include "lrvheadlessplatform.h"
#include "lrvtextrtfreader.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

#include <cstdio>

namespace {

void writeResult(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    lrvChooseHeadlessPlatformIfNeeded();
    QApplication app(argc, argv);

    const QStringList arguments = QCoreApplication::arguments();
    const QString path = arguments.size() > 1 ? arguments.at(1) : QString();
    if (path.isEmpty())
        return 1;

    const QFileInfo info(path);
    if (!info.exists())
        return 2;
    if (!info.isReadable())
        return 3;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 4;

    const bool removeInvalidCharacters = arguments.contains(QStringLiteral("--removeinvalidchar"));

    bool ok = false;
    {
        LRVTextRtfReader reader(&file);
        QTextDocument document;
        ok = reader.read(&document, removeInvalidCharacters);
        if (ok)
            writeResult("Success");
        else
            writeResult("RTF Error: " + reader.errorString().toUtf8());
    }
    file.close();
    return ok ? 0 : 5;
}
