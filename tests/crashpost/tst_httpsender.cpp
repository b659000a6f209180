// Drives CrashUpload::HttpSender in-process against an HTTP server on
// 127.0.0.1 that the test runs itself.

#include "httpsender.h"
#include "testhttpserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// True while any descriptor of this process refers to the file.
bool heldOpen(const QString &canonicalPath)
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    const QStringList entries =
        fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        const QByteArray link = QFile::encodeName(fds.filePath(entry));
        char target[4096];
        const ssize_t length = ::readlink(link.constData(), target, sizeof target);
        if (length > 0 && QFile::decodeName(QByteArray(target, int(length))) == canonicalPath)
            return true;
    }
    return false;
}

QString writeDump(const QTemporaryDir &dir, const QString &name, qsizetype size)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i)
        block[i] = char(i * 131 + 7);
    for (qsizetype written = 0; written < size; written += block.size())
        file.write(block.constData(), qMin<qsizetype>(block.size(), size - written));
    file.close();
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

class TestHttpSender : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void finishedCarriesReplyError_data();
    void finishedCarriesReplyError();
    void destroyedWhileUploading();

private:
    QTemporaryDir m_dir;
};

void TestHttpSender::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const char *proxy : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(proxy);
}

void TestHttpSender::finishedCarriesReplyError_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("expectedError");

    QTest::newRow("200") << 200 << int(QNetworkReply::NoError);
    QTest::newRow("404") << 404 << int(QNetworkReply::ContentNotFoundError);
    QTest::newRow("500") << 500 << int(QNetworkReply::InternalServerError);
}

void TestHttpSender::finishedCarriesReplyError()
{
    QFETCH(int, status);
    QFETCH(int, expectedError);

    const QString dump = writeDump(m_dir, QStringLiteral("finish.dmp"), 200 * 1024);
    QVERIFY(!dump.isEmpty());

    TestHttpServer server;
    server.setStatus(status);
    QVERIFY(server.listen());

    CrashUpload::HttpSender sender(QUrl(QString::fromLatin1(server.baseUrl() + "/dumps")));
    QVERIFY(QMetaType::fromName("QNetworkReply::NetworkError").isValid());

    // A queued receiver sees the code only if the type can travel in an event.
    QList<QNetworkReply::NetworkError> queued;
    connect(
        &sender, &CrashUpload::HttpSender::finished, this,
        [&queued](QNetworkReply::NetworkError error) { queued.append(error); },
        Qt::QueuedConnection);
    QSignalSpy spy(&sender, &CrashUpload::HttpSender::finished);

    if (expectedError != QNetworkReply::NoError)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^upload error: "));
    sender.sendFile(dump);
    QVERIFY(spy.wait(10000));
    QTest::qWait(50);

    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().first().value<QNetworkReply::NetworkError>(),
             QNetworkReply::NetworkError(expectedError));
    QCOMPARE(queued,
             QList<QNetworkReply::NetworkError>{QNetworkReply::NetworkError(expectedError)});

    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.requests().first().body.size(), 200 * 1024);

    // Once the upload has ended the dump is no longer held open.
    QVERIFY(!heldOpen(dump));
}

void TestHttpSender::destroyedWhileUploading()
{
    // Larger than the socket buffers can take, with a server that stops
    // reading, so the upload is still running when the sender goes away.
    const QString dump = writeDump(m_dir, QStringLiteral("stalled.dmp"), 32 * 1024 * 1024);
    QVERIFY(!dump.isEmpty());

    TestHttpServer server;
    server.setStallBody(true);
    QVERIFY(server.listen());

    auto *sender = new CrashUpload::HttpSender(QUrl(QString::fromLatin1(server.baseUrl())));
    int finishedCount = 0;
    connect(sender, &CrashUpload::HttpSender::finished, this,
            [&finishedCount] { ++finishedCount; });
    sender->sendFile(dump);
    QTRY_VERIFY_WITH_TIMEOUT(server.connectionCount() > 0, 10000);
    QTest::qWait(100);
    QVERIFY(heldOpen(dump));
    QCOMPARE(finishedCount, 0);

    delete sender;
    QVERIFY(!heldOpen(dump));
    // Let anything left of the abandoned upload run; it must not reach the
    // deleted sender.
    QTest::qWait(200);
}

QTEST_GUILESS_MAIN(TestHttpSender)
#include "tst_httpsender.moc"
