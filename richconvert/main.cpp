// richconvert: converts RTF to text, HTML, Markdown, ODT, PDF and PNG (and
// back to RTF), one file or a whole tree of them. The command line and the
// conversions live in the text library (lrvconvertcommand.h); this program
// only sets up the application.

#include "lrvconvertcommand.h"
#include "lrvheadlessplatform.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const LRVConvertCommand command = lrvParseConvertCommand(arguments);
    // Usage errors and help need no application (and get none of its start-up
    // messages).
    if (command.help || !command.usageError.isEmpty())
        return lrvRunConvertCommand(command, QString());

    // A batch only runs workers: it needs no fonts or layout of its own.
    std::unique_ptr<QCoreApplication> app;
    if (command.batch && !command.worker) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        lrvChooseHeadlessPlatformIfNeeded();
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    return lrvRunConvertCommand(command, QCoreApplication::applicationFilePath());
}
