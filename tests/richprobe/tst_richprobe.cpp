// The richprobe program: its exit codes and its single output line.

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestRichprobe : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void outcomes_data();
    void outcomes();
    void unreadableFile();
    void runsWithoutDisplay();

private:
    struct Run
    {
        int exitCode = -1;
        QByteArray output;
    };
    static Run run(const QStringList &arguments, const QProcessEnvironment &env = {});
    QString writeFile(const QString &name, const QByteArray &bytes);

    QTemporaryDir dir;
};

TestRichprobe::Run TestRichprobe::run(const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess process;
    if (!env.isEmpty())
        process.setProcessEnvironment(env);
    process.start(QStringLiteral(RICHPROBE_PATH), arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), process.readAllStandardOutput()};
}

QString TestRichprobe::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestRichprobe::initTestCase()
{
    QVERIFY(dir.isValid());
}

void TestRichprobe::outcomes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");

    const QByteArray extraBrace("{\\rtf1 text}}");
    const QString good = writeFile(QStringLiteral("good.rtf"), "{\\rtf1 Hello\\par}");
    const QString extra = writeFile(QStringLiteral("extra.rtf"), extraBrace);
    const QString open = writeFile(QStringLiteral("open.rtf"), "{\\rtf1 {\\b text}");
    const QString empty = writeFile(QStringLiteral("empty.rtf"), QByteArray());
    const QString plain = writeFile(QStringLiteral("plain.txt"), "just some text\nand more\n");

    QTest::newRow("no argument") << QStringList() << 1 << QByteArray();
    QTest::newRow("empty argument") << QStringList{QString()} << 1 << QByteArray();
    QTest::newRow("missing file") << QStringList{dir.filePath(QStringLiteral("nope.rtf"))} << 2
                                  << QByteArray();
    QTest::newRow("directory cannot be opened") << QStringList{dir.path()} << 4 << QByteArray();
    QTest::newRow("success") << QStringList{good} << 0 << QByteArray("Success");
    QTest::newRow("switch after path")
        << QStringList{good, QStringLiteral("--removeinvalidchar")} << 0 << QByteArray("Success");
    QTest::newRow("switch before path is taken as the path")
        << QStringList{QStringLiteral("--removeinvalidchar"), good} << 2 << QByteArray();
    QTest::newRow("extra close brace")
        << QStringList{extra} << 5
        << QByteArray("RTF Error: Unmatched '{' in Rich Text file. RTF file position: ") +
               QByteArray::number(extraBrace.size());
    QTest::newRow("unclosed group")
        << QStringList{open} << 5
        << QByteArray("RTF Error: Unmatched '}' in Rich Text file. RTF file position: 16");
    QTest::newRow("empty file") << QStringList{empty} << 0 << QByteArray("Success");
    QTest::newRow("plain text file") << QStringList{plain} << 0 << QByteArray("Success");
    // Compressed RTF, as e-mail programs store a body, is read as the RTF it
    // holds; a damaged stream gives the decompressor's message.
    const QString compressedPath = QStringLiteral(LRV_SOURCE_DIR "/tests/mail/data/letter.lzfu");
    QFile compressedFile(compressedPath);
    QVERIFY(compressedFile.open(QIODevice::ReadOnly));
    QByteArray damaged = compressedFile.readAll();
    QVERIFY(damaged.size() > 100);
    damaged[100] = char(damaged.at(100) ^ 1);
    QTest::newRow("compressed RTF") << QStringList{compressedPath} << 0 << QByteArray("Success");
    QTest::newRow("compressed RTF, damaged")
        << QStringList{writeFile(QStringLiteral("damaged.lzfu"), damaged)} << 5
        << QByteArray("RTF Error: Compressed RTF: the checksum does not match.");
    QTest::newRow("shipped sample")
        << QStringList{QStringLiteral(LRV_SOURCE_DIR "/samples/sample.rtf")} << 0
        << QByteArray("Success");
}

void TestRichprobe::outcomes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    const Run result = run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.output, output);
}

void TestRichprobe::unreadableFile()
{
    const QString path = writeFile(QStringLiteral("locked.rtf"), "{\\rtf1 x}");
    QFile::setPermissions(path, QFileDevice::Permissions());
    if (QFileInfo(path).isReadable())
        QSKIP("this user can read a file without read permission (running as root)");
    const Run result = run({path});
    QCOMPARE(result.exitCode, 3);
    QVERIFY(result.output.isEmpty());
}

void TestRichprobe::runsWithoutDisplay()
{
    // No display and no platform chosen: the program must still run.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const QString good = writeFile(QStringLiteral("display.rtf"), "{\\rtf1 x}");
    const Run result = run({good}, env);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.output, QByteArray("Success"));
}

QTEST_GUILESS_MAIN(TestRichprobe)
#include "tst_richprobe.moc"
