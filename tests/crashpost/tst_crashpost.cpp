// Drives the crashpost program as a child process against an HTTP server on
// 127.0.0.1 that the test runs itself.

#include "testhttpserver.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Runs the crashpost program as a child process in several situations and judges it by its exit
// status, its log lines and what a TestHttpServer recorded. The server must be listening before
// the child starts, and it answers from this process's event loop, which runCrashpost keeps
// turning until the child ends. The test functions first check the returned RunResult, then look
// at the server's counters and requests. Each test makes its own servers, so counts start at zero,
// while the fixture dump and the temporary directory are shared and are set up before the tests.
const char UsageLine[] = "Usage: reporter <dump file> [host]";

// The defaults describe a child that did not start: not ended, exit code -1, crashed. A run that
// returns early therefore fails the checks instead of looking like a clean exit.
struct RunResult
{
    bool ended = false;
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QByteArray standardOutput;
    QByteArray standardError;

    QStringList logLines() const
    {
        return QString::fromLocal8Bit(standardError).split('\n', Qt::SkipEmptyParts);
    }
    // Compares from the first character of the line, so it depends on the log having no time stamp
    // or category in front of the message.
    QStringList linesStartingWith(const QString &prefix) const
    {
        QStringList out;
        for (const QString &line : logLines()) {
            if (line.startsWith(prefix))
                out.append(line);
        }
        return out;
    }
};

// Runs crashpost with the given arguments and keeps this process's event loop
// (and so the test server) running until the child ends or the time is up.
RunResult runCrashpost(const QStringList &arguments, int timeoutMs = 15000)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Debug-level lines carry the progress and the usage text; make sure they
    // reach stderr in their plain form whatever the caller's setup is.
    env.insert("QT_LOGGING_RULES", "default.debug=true");
    env.insert("QT_FORCE_STDERR_LOGGING", "1");
    // A pattern set by the caller could put text before the message, and linesStartingWith() would
    // then find nothing.
    env.remove("QT_MESSAGE_PATTERN");
    // A proxy named in the caller's environment could take the request away from the test's own
    // server.
    for (const char *proxy : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                              "ALL_PROXY", "no_proxy", "NO_PROXY"})
        env.remove(QString::fromLatin1(proxy));

    QProcess process;
    process.setProcessEnvironment(env);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // Connected before the start, so that a child that ends quickly cannot finish unnoticed.
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);

    RunResult result;
    process.start(QStringLiteral(CRASHPOST_PATH), arguments);
    if (!process.waitForStarted())
        return result;
    timer.start(timeoutMs);
    // If the child is already over, its finished signal has gone by, and entering the loop would
    // mean sitting there until the timer fires.
    if (process.state() != QProcess::NotRunning)
        loop.exec();

    // Still running here means that the timer ended the loop. The child is killed and waited for,
    // so its output can be collected below, and ended stays false to mark the timeout.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    } else {
        result.ended = true;
    }
    result.exitCode = process.exitCode();
    result.exitStatus = process.exitStatus();
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    // Let the server see whatever is still queued from the child.
    QTest::qWait(50);
    return result;
}

// The seed is fixed, so the same size gives the same bytes on every run and a failure can be
// repeated. Values cover 0 to 255, so zero bytes and line ends can occur, which text handling of
// the dump would damage.
QByteArray randomBytes(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator(0xC0FFEE);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char(generator.bounded(256));
    return data;
}

// Opening with WriteOnly empties an existing file, so a name can be used again. A short write
// counts as failure, and the file is closed on return, before the child reads it.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A port on 127.0.0.1 with nothing listening on it.
quint16 closedPort()
{
    QTcpServer probe;
    // Port 0 lets the system choose a free port. A return value of 0 means that none was obtained,
    // and the caller has to check for it.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

class TestCrashpost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void postsFileAsRawBody_data();
    void postsFileAsRawBody();
    void defaultEndpointIsLocalPort8082();
    void emptyDumpPostsEmptyBody();
    void uploadErrorsAreLoggedAndExitZero_data();
    void uploadErrorsAreLoggedAndExitZero();
    void wrongArgumentCount_data();
    void wrongArgumentCount();
    void missingDumpFileStillEnds();

private:
    void checkSucceeded(const RunResult &run, qint64 size);

    // Lives as long as the test object, so the generated dumps are still there while a child reads
    // them, and goes away with it.
    QTemporaryDir m_dir;
    QByteArray m_fixture;
    QString m_fixturePath;
};

// Qt Test runs this before the test functions and skips them if a check here fails, so they can
// rely on the program, the directory and the fixture being present.
void TestCrashpost::initTestCase()
{
    QVERIFY2(QFile::exists(QStringLiteral(CRASHPOST_PATH)), CRASHPOST_PATH);
    QVERIFY(m_dir.isValid());
    m_fixturePath = QStringLiteral(LRV_TEST_DATA_DIR "/minidump.bin");
    QFile fixture(m_fixturePath);
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    m_fixture = fixture.readAll();
    QVERIFY(m_fixture.size() > 256);
}

// Checks what a successful upload of size bytes must leave in the log. A failed check returns from
// this function alone and the caller carries on, so callers compare the request count themselves
// before they take the first request.
void TestCrashpost::checkSucceeded(const RunResult &run, qint64 size)
{
    QVERIFY2(run.ended, run.standardError.constData());
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.linesStartingWith("upload error:").isEmpty(), run.standardError.constData());
    // Comparing the whole list asks for exactly one such line with nothing after the text; a
    // repeated line or a suffix fails.
    QCOMPARE(run.linesStartingWith("upload complete"), QStringList{"upload complete"});

    // Progress lines count up to the file's size; the network layer may add a
    // closing 0/0 report of its own.
    const QStringList progress = run.linesStartingWith("upload: ");
    static const QRegularExpression progressPattern("^upload: (\\d+)/(\\d+)$");
    qint64 lastSent = 0;
    for (const QString &line : progress) {
        const QRegularExpressionMatch match = progressPattern.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        const qint64 sent = match.captured(1).toLongLong();
        const qint64 total = match.captured(2).toLongLong();
        QVERIFY2(sent <= total, qPrintable(line));
        // A 0/0 line has to be passed over before the next two checks: after 300/300 it would fail
        // both the comparison with the file size and the rule that the count does not go back.
        if (total == 0)
            continue;
        QCOMPARE(total, size);
        // Equal values are allowed, so a repeated report is fine; a falling count is not.
        QVERIFY2(sent >= lastSent, qPrintable(line));
        lastSent = sent;
    }
    // A file of 300 bytes needs the line "upload: 300/300". An empty file needs no progress line
    // at all.
    if (size > 0)
        QVERIFY2(progress.contains(QStringLiteral("upload: %1/%1").arg(size)),
                 run.standardError.constData());
}

void TestCrashpost::postsFileAsRawBody_data()
{
    QTest::addColumn<QString>("pathAndQuery");
    QTest::addColumn<QByteArray>("expectedTarget");
    QTest::addColumn<int>("generatedSize"); // -1: the fixture dump

    QTest::newRow("path") << "/upload" << QByteArray("/upload") << -1;
    QTest::newRow("path and query")
        << "/crash/submit?product=lorvane&build=1.2%203&tag=a+b"
        << QByteArray("/crash/submit?product=lorvane&build=1.2%203&tag=a+b") << -1;
    // Spaces are sent as %20, while the row above shows that an existing %20 and a plus sign pass
    // through unchanged.
    QTest::newRow("tolerant spaces") << "/crash dumps/new?note=two words"
                                     << QByteArray("/crash%20dumps/new?note=two%20words") << -1;
    QTest::newRow("no path") << "" << QByteArray("/") << -1;
    // 3 * 1024 * 1024 + 17 is 3145745 bytes, an odd number, so the upload cannot divide evenly
    // into blocks of an even size and the last piece is a short one.
    QTest::newRow("several megabytes") << "/big" << QByteArray("/big") << 3 * 1024 * 1024 + 17;
}

void TestCrashpost::postsFileAsRawBody()
{
    QFETCH(QString, pathAndQuery);
    QFETCH(QByteArray, expectedTarget);
    QFETCH(int, generatedSize);

    QString dumpPath = m_fixturePath;
    QByteArray data = m_fixture;
    if (generatedSize >= 0) {
        data = randomBytes(generatedSize);
        dumpPath = m_dir.filePath("generated.dmp");
        QVERIFY(writeFile(dumpPath, data));
    }

    TestHttpServer server;
    QVERIFY(server.listen());
    const RunResult run =
        runCrashpost({dumpPath, QString::fromLatin1(server.baseUrl()) + pathAndQuery});
    checkSucceeded(run, data.size());

    // One connection with one request shows that the dump was sent once, with no retry and no
    // probing request before it.
    QCOMPARE(server.connectionCount(), 1);
    QCOMPARE(server.requests().size(), 1);
    const RecordedRequest &request = server.requests().first();
    QVERIFY(request.complete);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.target, expectedTarget);
    // The size is compared first, so that a cut or padded body is reported as two numbers before
    // the contents are looked at.
    QCOMPARE(request.body.size(), data.size());
    QVERIFY2(request.body == data, "the body differs from the dump file's bytes");

    // Only what the HTTP layer adds of its own accord.
    static const QSet<QByteArray> httpLayerHeaders = {
        "host",       "content-length",  "content-type",   "connection",
        "user-agent", "accept-encoding", "accept-language"};
    // Names are recorded in lower case, so a plain set lookup is enough. A header outside the set
    // means that the program added something of its own.
    for (const auto &header : request.headers)
        QVERIFY2(httpLayerHeaders.contains(header.first), header.first.constData());
    QCOMPARE(request.header("content-length"), QByteArray::number(data.size()));
    QCOMPARE(request.header("host"), "127.0.0.1:" + QByteArray::number(server.port()));
    QVERIFY(!request.header("content-type").contains("multipart"));
}

void TestCrashpost::defaultEndpointIsLocalPort8082()
{
    TestHttpServer server;
    // The port is fixed by what is being tested, so another process holding it makes the test
    // impossible rather than failed.
    if (!server.listen(8082))
        QSKIP("127.0.0.1:8082 is already in use, so the default endpoint cannot be served here");

    const RunResult run = runCrashpost({m_fixturePath});
    checkSucceeded(run, m_fixture.size());

    QCOMPARE(server.requests().size(), 1);
    const RecordedRequest &request = server.requests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.target, QByteArray("/"));
    // The name localhost shows that the address came from the program's default, since the test's
    // own URLs use 127.0.0.1.
    QCOMPARE(request.header("host"), QByteArray("localhost:8082"));
    QVERIFY(request.body == m_fixture);
}

void TestCrashpost::emptyDumpPostsEmptyBody()
{
    const QString dumpPath = m_dir.filePath("empty.dmp");
    QVERIFY(writeFile(dumpPath, QByteArray()));

    TestHttpServer server;
    QVERIFY(server.listen());
    const RunResult run =
        runCrashpost({dumpPath, QString::fromLatin1(server.baseUrl() + "/empty")});
    checkSucceeded(run, 0);

    QCOMPARE(server.requests().size(), 1);
    const RecordedRequest &request = server.requests().first();
    QVERIFY(request.complete);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.target, QByteArray("/empty"));
    QVERIFY(request.body.isEmpty());
    // The length must be stated even when it is zero; leaving the header out would fail here.
    QCOMPARE(request.header("content-length"), QByteArray("0"));
}

// Stored as int in the data table and cast back in the test, where one switch sets up the scenario
// and a second checks what the server saw.
enum ErrorScenario { HttpStatus500, ConnectionRefused, UnknownScheme, NotAUrl, ClosedMidUpload };

void TestCrashpost::uploadErrorsAreLoggedAndExitZero_data()
{
    QTest::addColumn<int>("scenario");
    QTest::addColumn<int>("expectedError");

    QTest::newRow("HTTP 500") << int(HttpStatus500) << int(QNetworkReply::InternalServerError);
    QTest::newRow("connection refused")
        << int(ConnectionRefused) << int(QNetworkReply::ConnectionRefusedError);
    QTest::newRow("unknown scheme")
        << int(UnknownScheme) << int(QNetworkReply::ProtocolUnknownError);
    // Without a scheme the text is still handed to the network layer, and it is expected to end
    // like an unknown scheme.
    QTest::newRow("not a URL") << int(NotAUrl) << int(QNetworkReply::ProtocolUnknownError);
    // Which code a dropped connection gives depends on how the socket ends.
    QTest::newRow("closed mid-upload") << int(ClosedMidUpload) << -1;
}

void TestCrashpost::uploadErrorsAreLoggedAndExitZero()
{
    QFETCH(int, scenario);
    QFETCH(int, expectedError);

    TestHttpServer server;
    // Listens in every scenario, including those that should not reach it, so that an unwanted
    // connection would be counted.
    QVERIFY(server.listen());
    QString dumpPath = m_fixturePath;
    QString url = QString::fromLatin1(server.baseUrl() + "/upload");

    switch (ErrorScenario(scenario)) {
    case HttpStatus500:
        server.setStatus(500);
        break;
    case ConnectionRefused: {
        const quint16 port = closedPort();
        QVERIFY(port != 0);
        url = QStringLiteral("http://127.0.0.1:%1/upload").arg(port);
        break;
    }
    case UnknownScheme:
        url = QStringLiteral("nosuchscheme://127.0.0.1:%1/upload").arg(server.port());
        break;
    case NotAUrl:
        url = QStringLiteral("not a url");
        break;
    case ClosedMidUpload:
        dumpPath = m_dir.filePath("large.dmp");
        // The server hangs up after 65536 of 8388608 body bytes, 1/128 of the file, so the upload
        // cannot have been completed by then.
        QVERIFY(writeFile(dumpPath, randomBytes(8 * 1024 * 1024)));
        server.setCloseAfterBodyBytes(64 * 1024);
        break;
    }

    const RunResult run = runCrashpost({dumpPath, url});
    QVERIFY2(run.ended, run.standardError.constData());
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.linesStartingWith("upload complete").isEmpty(), run.standardError.constData());

    const QStringList errors = run.linesStartingWith("upload error:");
    QCOMPARE(errors.size(), 1);
    static const QRegularExpression errorPattern("^upload error: (\\d+) - (.+)$");
    const QRegularExpressionMatch match = errorPattern.match(errors.first());
    QVERIFY2(match.hasMatch(), qPrintable(errors.first()));
    // A negative value stands for any error: the logged code must then merely differ from NoError.
    if (expectedError >= 0)
        QCOMPARE(match.captured(1).toInt(), expectedError);
    else
        QVERIFY(match.captured(1).toInt() != int(QNetworkReply::NoError));

    switch (ErrorScenario(scenario)) {
    case HttpStatus500:
        QCOMPARE(server.requests().size(), 1);
        // An error status comes after the upload, so the body must still have arrived whole.
        QVERIFY(server.requests().first().body == m_fixture);
        break;
    case ConnectionRefused:
    case UnknownScheme:
    case NotAUrl:
        QCOMPARE(server.connectionCount(), 0);
        break;
    case ClosedMidUpload:
        QVERIFY(!server.requests().isEmpty());
        // There may be more than one recorded request if the client tries again, but none of them
        // may have received its full body.
        for (const RecordedRequest &request : server.requests())
            QVERIFY(!request.complete);
        break;
    }
}

void TestCrashpost::wrongArgumentCount_data()
{
    QTest::addColumn<int>("argumentCount");

    // 0 and 3 lie just outside the accepted range of one or two arguments.
    QTest::newRow("no argument") << 0;
    QTest::newRow("three arguments") << 3;
}

void TestCrashpost::wrongArgumentCount()
{
    QFETCH(int, argumentCount);

    // Listen where the program could post to: on the default port when it is
    // free, and on the URL passed as the second argument.
    TestHttpServer defaultServer;
    // If the port is taken, the check on the default endpoint is left out and the rest of the test
    // still runs.
    const bool watchingDefault = defaultServer.listen(8082);
    TestHttpServer server;
    QVERIFY(server.listen());

    QStringList arguments;
    if (argumentCount == 3)
        arguments << m_fixturePath << QString::fromLatin1(server.baseUrl() + "/upload") << "extra";

    const RunResult run = runCrashpost(arguments);
    QVERIFY(run.ended);
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 100);
    QCOMPARE(run.standardOutput, QByteArray());
    // An exact comparison: the usage line and its line end must be the whole of stderr, with no
    // other log line around it.
    QCOMPARE(run.standardError, QByteArray(UsageLine) + '\n');

    QCOMPARE(server.connectionCount(), 0);
    if (watchingDefault)
        QCOMPARE(defaultServer.connectionCount(), 0);
}

void TestCrashpost::missingDumpFileStillEnds()
{
    const QString missing = m_dir.filePath("no-such-dump.dmp");
    QVERIFY(!QFile::exists(missing));

    TestHttpServer server;
    QVERIFY(server.listen());
    const RunResult run =
        runCrashpost({missing, QString::fromLatin1(server.baseUrl() + "/upload")});
    QVERIFY2(run.ended, run.standardError.constData());
    QCOMPARE(run.exitStatus, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 0);

    // A dump that cannot be read is an upload error, not an empty report
    // logged as complete; nothing reaches the server.
    QVERIFY2(run.linesStartingWith("upload complete").isEmpty(), run.standardError.constData());
    const QStringList errors = run.linesStartingWith("upload error:");
    QCOMPARE(errors.size(), 1);
    // The " - " after the number is part of the prefix, so a longer code that merely begins with
    // the same digits does not match.
    QVERIFY2(errors.first().startsWith(QStringLiteral("upload error: %1 - ")
                                           .arg(int(QNetworkReply::ContentNotFoundError))),
             qPrintable(errors.first()));
    QCOMPARE(server.connectionCount(), 0);
}

QTEST_GUILESS_MAIN(TestCrashpost)
#include "tst_crashpost.moc"
