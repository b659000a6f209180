/*
 * Uploads one dump file to the URL given as second argument, or to a local default, and stays in
 * the event loop until the sender signals the end.
 */
#include "httpsender.h"

#include <QCoreApplication>
#include <QUrl>

namespace {

const char DefaultEndpoint[] = "http://localhost:8082";

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    const QStringList args = app.arguments();
    // The program name counts, so 2 means a dump file alone.
    if (args.size() != 2 && args.size() != 3) {
        qDebug("Usage: reporter <dump file> [host]");
        return 100;
    }

    const QString dumpPath = args.at(1);
    const QString urlText = args.size() == 3 ? args.at(2) : QString::fromLatin1(DefaultEndpoint);
    const QUrl url(urlText, QUrl::TolerantMode);

    CrashUpload::HttpSender sender(url);
    // Even a file that cannot be opened is signalled from the event loop, so quit arrives while
    // exec is running.
    QObject::connect(&sender, &CrashUpload::HttpSender::finished, &app, &QCoreApplication::quit);

    sender.sendFile(dumpPath);
    return app.exec();
}
