// The richconvert program: batches with damaged, empty, crashing and hanging
// inputs, outputs that mirror the input tree and never overwrite an input,
// the standard-input path list and JSON-lines report that distributed runs
// rely on, and the exit statuses.

#include "lrvconvertjob.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Starts the richconvert executable as a child process and judges it from outside, by its exit
// status, its two output streams and the files it leaves. Each test builds its inputs under a
// folder of its own in the shared temporary directory, mostly as copies of one sample letter that
// initTestCase() loads first, and then calls run(). Reports come back as one JSON object per line,
// which jsonLines() parses so that a test can check the fate of each input. The expected statuses
// are 0 when everything was converted, 1 when some input failed and 2 for a wrong command line.
class TestRichconvert : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test pairs a slot ending in _data with the slot of the same name without it and calls
    // that one once per row, so both names must change together.
    void batchOfMixedInputs_data();
    void batchOfMixedInputs();
    void memoryLimit();
    void outDirIsInputDir();
    void pathListOnStandardInput_data();
    void pathListOnStandardInput();
    void oneFileThroughStandardStreams();
    void longPdfInProcesses();
    void usageErrors_data();
    void usageErrors();
    void hostileInputsInEveryFormat_data();
    void hostileInputsInEveryFormat();

private:
    struct Run
    {
        // Stays -1 when the program did not start, did not finish in time or died from a signal.
        // No test expects -1, so such a run fails at its first check of the status.
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    static Run run(const QStringList &arguments, const QByteArray &input = QByteArray(),
                   const QString &workingDirectory = QString(), bool testHook = false);
    static void writeFile(const QString &path, const QByteArray &bytes);
    static QByteArray readFile(const QString &path);
    static QStringList filesUnder(const QString &folder);
    static QList<QJsonObject> jsonLines(const QByteArray &bytes);

    // Removed with everything in it when the test object is destroyed. Tests share it, so each
    // picks folder and file names that no other test uses.
    QTemporaryDir dir;
    // Bytes of the sample letter. Later tests compare files with it to prove that inputs were left
    // alone, so it must not change after initTestCase().
    QByteArray letter;
};

TestRichconvert::Run TestRichconvert::run(const QStringList &arguments, const QByteArray &input,
                                          const QString &workingDirectory, bool testHook)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variable is set just for the tests that use the special lrv- file names; the other runs
    // get the plain system environment.
    if (testHook)
        env.insert(QStringLiteral("LRV_CONVERT_TEST_HOOK"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(RICHCONVERT_PATH), arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    // Closing the channel gives the child its end of file. Without it, a run that reads standard
    // input to the end would wait until the limit below.
    process.closeWriteChannel();
    // The limit of 300000 ms, five minutes, covers a whole run with all its files, not one file. A
    // killed run returns the default Run, so its partial output is dropped.
    if (!process.waitForFinished(300000)) {
        process.kill();
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Creates the parent folders first, so tests can write straight into nested trees. A failure ends
// the whole test program through qFatal(), because a QVERIFY in here would leave just this helper
// and let the test go on without its input.
void TestRichconvert::writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A file that cannot be opened gives the same empty result as an empty file. Callers therefore
// compare with content that is not empty, which a missing file cannot match.
QByteArray TestRichconvert::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QStringList TestRichconvert::filesUnder(const QString &folder)
{
    QStringList files;
    // Hidden files are listed too, so that a leftover temporary file with a leading dot shows up
    // in the comparison.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    // QDirIterator promises no order, so the list is sorted to be comparable with a fixed one.
    files.sort();
    return files;
}

// One bad line discards the objects already read and returns an empty list, so the callers' checks
// on the number of lines fail instead of passing on a partly readable report.
QList<QJsonObject> TestRichconvert::jsonLines(const QByteArray &bytes)
{
    QList<QJsonObject> objects;
    for (const QByteArray &line : bytes.split('\n')) {
        // The newline that ends the last line leaves an empty piece after the split; it is not a
        // record.
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            qWarning("not a JSON object line: %s", line.constData());
            return {};
        }
        objects.append(document.object());
    }
    return objects;
}

void TestRichconvert::initTestCase()
{
    // When a check fails in initTestCase(), Qt Test runs none of the test functions, so they can
    // rely on the folder and the letter being there.
    QVERIFY(dir.isValid());
    letter = readFile(QStringLiteral(LRV_TEST_DATA_DIR "/quarterly-letter.rtf"));
    QVERIFY(!letter.isEmpty());
}

void TestRichconvert::batchOfMixedInputs_data()
{
    QTest::addColumn<QString>("jobs");
    // One worker must be replaced after the crash and after the hang for the
    // files behind them to be converted.
    QTest::newRow("one worker") << "1";
    QTest::newRow("two workers") << "2";
}

void TestRichconvert::batchOfMixedInputs()
{
    QFETCH(QString, jobs);
    // Each row gets its own root, such as mixed-1 and mixed-2; otherwise the second row would find
    // the outputs and the report of the first.
    const QString root = dir.filePath(QStringLiteral("mixed-") + jobs);
    const QString tree = root + QStringLiteral("/tree");
    writeFile(tree + QStringLiteral("/a-lrv-crash.rtf"), letter);
    writeFile(tree + QStringLiteral("/b-lrv-hang.rtf"), letter);
    writeFile(tree + QStringLiteral("/c-lrv-chatter.rtf"), letter);
    writeFile(tree + QStringLiteral("/good.rtf"), letter);
    writeFile(tree + QStringLiteral("/sub/empty.rtf"), QByteArray());
    // Two groups are opened and none is closed, so the reader meets the end of the file inside a
    // group.
    writeFile(tree + QStringLiteral("/sub/damaged.rtf"), QByteArray("{\\rtf1 {\\b cut off"));
    // Only the last suffix may be exchanged: good.RTF.rtf has to become good.RTF.txt, not
    // good.txt.
    writeFile(tree + QStringLiteral("/sub/deep/good.RTF.rtf"), letter);
    writeFile(tree + QStringLiteral("/sub/notes.txt"), QByteArray("not matched by the filter"));
    const QString out = root + QStringLiteral("/out");
    const QString report = root + QStringLiteral("/report.jsonl");

    // The limit of 3 seconds is what ends the hanging file; it also has to leave enough time for
    // the good ones to finish on a slow machine.
    const Run result =
        run({tree, QStringLiteral("--out-dir"), out, QStringLiteral("-t"), QStringLiteral("txt"),
             QStringLiteral("--report"), report, QStringLiteral("--timeout"), QStringLiteral("3"),
             QStringLiteral("-j"), jobs},
            QByteArray(), QString(), true);
    QCOMPARE(result.exitCode, 1);
    // Eight files were written, but notes.txt is not picked up, which leaves seven. The chatter
    // file and the two good ones convert; crash, hang, empty and damaged make four failures, and
    // the two counts in brackets are part of those four.
    QVERIFY2(result.err.contains("3 of 7 files converted, 4 failed (1 crashed, 1 timed out)"),
             result.err.constData());

    QHash<QString, QJsonObject> byName;
    const QList<QJsonObject> lines = jsonLines(readFile(report));
    for (const QJsonObject &line : lines)
        byName.insert(QDir(tree).relativeFilePath(line.value(QLatin1String("path")).toString()),
                      line);
    QCOMPARE(lines.size(), 7);
    // The hash keeps one entry per path, so seven lines and seven keys together prove that no file
    // was reported twice and none left out.
    QCOMPARE(byName.size(), 7);
    const QList<QPair<QString, QString>> expected = {
        {QStringLiteral("a-lrv-crash.rtf"), QStringLiteral("crashed")},
        {QStringLiteral("b-lrv-hang.rtf"), QStringLiteral("timeout")},
        // Stray output of a worker is not taken for an answer.
        {QStringLiteral("c-lrv-chatter.rtf"), QStringLiteral("ok")},
        {QStringLiteral("good.rtf"), QStringLiteral("ok")},
        {QStringLiteral("sub/empty.rtf"), QStringLiteral("failed")},
        {QStringLiteral("sub/damaged.rtf"), QStringLiteral("failed")},
        {QStringLiteral("sub/deep/good.RTF.rtf"), QStringLiteral("ok")},
    };
    for (const auto &[name, status] : expected) {
        const QJsonObject line = byName.value(name);
        QCOMPARE(line.value(QLatin1String("status")).toString(), status);
        const bool ok = status == QLatin1String("ok");
        // isNull() is true for a JSON null but not for a missing key, so both "error" and "output"
        // have to be present in every line, with null in the one that does not apply.
        QCOMPARE(line.value(QLatin1String("error")).isNull(), ok);
        QCOMPARE(line.value(QLatin1String("output")).isNull(), !ok);
        // The size is that of the input, and it is reported for failures as well: 0 for empty.rtf
        // and 18 for damaged.rtf.
        QCOMPARE(qint64(line.value(QLatin1String("bytes")).toDouble()),
                 QFileInfo(tree + QLatin1Char('/') + name).size());
        QVERIFY(line.value(QLatin1String("ms")).isDouble());
    }
    QVERIFY(byName.value(QStringLiteral("sub/damaged.rtf"))
                .value(QLatin1String("error"))
                .toString()
                .startsWith(QLatin1String("RTF Error: ")));
    QCOMPARE(byName.value(QStringLiteral("sub/empty.rtf")).value(QLatin1String("error")).toString(),
             QStringLiteral("empty file"));

    // Outputs mirror the tree; nothing else (no partial or temporary file).
    QCOMPARE(filesUnder(out),
             QStringList({QStringLiteral("c-lrv-chatter.txt"), QStringLiteral("good.txt"),
                          QStringLiteral("sub/deep/good.RTF.txt")}));
    QVERIFY(readFile(out + QStringLiteral("/sub/deep/good.RTF.txt")).contains("1. Apples\n"));
    QCOMPARE(byName.value(QStringLiteral("good.rtf")).value(QLatin1String("output")).toString(),
             QDir(out).absoluteFilePath(QStringLiteral("good.txt")));
}

void TestRichconvert::memoryLimit()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("sanitizer builds run workers without an address-space limit");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // This check has an #if of its own because a preprocessor without __has_feature cannot parse
    // the call, even behind a defined() on the same line.
    QSKIP("sanitizer builds run workers without an address-space limit");
#endif
#endif
    // A file that needs more than the limit is reported and ends its worker;
    // the next worker converts the rest.
    const QString root = dir.filePath(QStringLiteral("memory"));
    writeFile(root + QStringLiteral("/in/a-lrv-hog.rtf"), letter);
    writeFile(root + QStringLiteral("/in/b.rtf"), letter);
    writeFile(root + QStringLiteral("/in/c.rtf"), letter);
    const Run result = run({root + QStringLiteral("/in"), QStringLiteral("--out-dir"),
                            root + QStringLiteral("/out"), QStringLiteral("--memory-limit"),
                            QStringLiteral("512"), QStringLiteral("-j"), QStringLiteral("1"),
                            QStringLiteral("--report"), QStringLiteral("-")},
                           QByteArray(), QString(), true);
    QCOMPARE(result.exitCode, 1);
    const QList<QJsonObject> lines = jsonLines(result.out);
    QCOMPARE(lines.size(), 3);
    for (const QJsonObject &line : lines) {
        const bool hog = line.value(QLatin1String("path")).toString().contains(u"lrv-hog");
        // Running out of memory counts as "failed" with a message of its own, not as "crashed",
        // although the worker ends in both cases.
        QCOMPARE(line.value(QLatin1String("status")).toString(),
                 hog ? QStringLiteral("failed") : QStringLiteral("ok"));
        if (hog)
            QCOMPARE(line.value(QLatin1String("error")).toString(),
                     QStringLiteral("memory limit exceeded"));
    }
}

void TestRichconvert::outDirIsInputDir()
{
    const QString tree = dir.filePath(QStringLiteral("same"));
    writeFile(tree + QStringLiteral("/one.rtf"), letter);
    writeFile(tree + QStringLiteral("/sub/two.rtf"), letter);
    writeFile(tree + QStringLiteral("/sub/two.txt"), QByteArray("Title\n"));

    // RTF into the input folder would replace every input: each is refused.
    Run result = run({tree, QStringLiteral("--out-dir"), tree, QStringLiteral("-t"),
                      QStringLiteral("rtf"), QStringLiteral("--report"), QStringLiteral("-")});
    QCOMPARE(result.exitCode, 1);
    QList<QJsonObject> lines = jsonLines(result.out);
    // sub/two.txt is not among the inputs here, since the default filter passes over it, so two
    // lines are expected.
    QCOMPARE(lines.size(), 2);
    for (const QJsonObject &line : lines)
        QCOMPARE(line.value(QLatin1String("error")).toString(),
                 QStringLiteral("output would overwrite an input"));
    QCOMPARE(readFile(tree + QStringLiteral("/one.rtf")), letter);
    QCOMPARE(readFile(tree + QStringLiteral("/sub/two.rtf")), letter);

    // A text file that is itself an input is not replaced by another input's
    // output, and is converted itself.
    result = run({tree, QStringLiteral("--glob"), QStringLiteral("*.rtf"), QStringLiteral("--glob"),
                  QStringLiteral("*.txt"), QStringLiteral("--out-dir"), tree, QStringLiteral("-t"),
                  QStringLiteral("txt"), QStringLiteral("--report"), QStringLiteral("-")});
    // sub/two.rtf would be written to sub/two.txt, which is an input of this run, so that one file
    // is refused and the status is 1.
    QCOMPARE(result.exitCode, 1);
    lines = jsonLines(result.out);
    // The inputs are one.rtf, sub/two.rtf and sub/two.txt. A fourth line would mean that one.txt,
    // written into the same tree during the run, had been taken for an input.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(readFile(tree + QStringLiteral("/sub/two.txt")), QByteArray("Title\n"));
    QVERIFY(readFile(tree + QStringLiteral("/one.txt")).contains("Quarterly Report"));
    QCOMPARE(readFile(tree + QStringLiteral("/one.rtf")), letter);
}

void TestRichconvert::pathListOnStandardInput_data()
{
    QTest::addColumn<QByteArray>("separator");
    QTest::newRow("lines") << QByteArray("\n");
    QTest::newRow("CRLF lines") << QByteArray("\r\n");
    // Built from a count and a character, because a "\0" literal would be measured as a C string
    // and give an empty array.
    QTest::newRow("NUL") << QByteArray(1, '\0');
}

void TestRichconvert::pathListOnStandardInput()
{
    // The contract a pipe operator of a distributed engine relies on: paths
    // in on standard input, one JSON line per path out on standard output and
    // nothing else there; the summary goes to standard error.
    QFETCH(QByteArray, separator);
    // The first character of the row name is turned into its code, so "lines" uses stdin-108,
    // "CRLF lines" stdin-67 and "NUL" stdin-78. A new row needs a different first letter or it
    // shares a folder with an old one.
    const QString root =
        dir.filePath(QStringLiteral("stdin-") + QString::number(QTest::currentDataTag()[0]));
    writeFile(root + QStringLiteral("/in/first letter.rtf"), letter);
    writeFile(root + QStringLiteral("/in/second\nline.rtf"), letter);
    writeFile(root + QStringLiteral("/in/nested/third.rtf"), letter);
    QStringList paths = {QStringLiteral("in/first letter.rtf"),
                         QStringLiteral("in/nested/third.rtf"), QStringLiteral("in/missing.rtf")};
    if (separator.contains('\0'))
        paths.append(QStringLiteral("in/second\nline.rtf")); // only NUL lists can carry it
    // The list ends with a separator, as find and similar tools write it. The check on the number
    // of lines shows that no empty path is read after it.
    const QByteArray list = paths.join(QString::fromLatin1(separator)).toUtf8() + separator;

    // The program starts in root, so the relative paths of the list and the output folder "out"
    // are resolved there.
    const Run result =
        run({QStringLiteral("--files-from"), QStringLiteral("-"), QStringLiteral("--out-dir"),
             QStringLiteral("out"), QStringLiteral("--report"), QStringLiteral("-"),
             QStringLiteral("-j"), QStringLiteral("2")},
            list, root);
    QCOMPARE(result.exitCode, 1);
    const QList<QJsonObject> lines = jsonLines(result.out);
    QCOMPARE(lines.size(), paths.size());
    QStringList reported;
    for (const QJsonObject &line : lines) {
        reported.append(line.value(QLatin1String("path")).toString());
        const bool missing = reported.last() == QLatin1String("in/missing.rtf");
        QCOMPARE(line.value(QLatin1String("status")).toString(),
                 missing ? QStringLiteral("failed") : QStringLiteral("ok"));
        if (missing)
            QCOMPARE(line.value(QLatin1String("error")).toString(), QStringLiteral("file missing"));
    }
    // Two jobs may finish in either order, so both lists are sorted. The comparison also shows
    // that paths are reported as they were given, not made absolute.
    reported.sort();
    paths.sort();
    QCOMPARE(reported, paths);
    QVERIFY(result.err.contains("files converted"));
    // The relative path is kept whole below the output folder, including its leading "in".
    QVERIFY(QFile::exists(root + QStringLiteral("/out/in/nested/third.txt")));
    QVERIFY(QFile::exists(root + QStringLiteral("/out/in/first letter.txt")));
}

void TestRichconvert::oneFileThroughStandardStreams()
{
    Run result = run({QStringLiteral("-"), QStringLiteral("-t"), QStringLiteral("txt")}, letter);
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.contains("1. Apples\n2. Pears\n"), result.out.constData());
    QVERIFY(result.out.contains("plentiful[1] this"));

    result = run({QStringLiteral("-"), QStringLiteral("-t"), QStringLiteral("pdf")}, letter);
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.out.startsWith("%PDF-"));

    const QString output = dir.filePath(QStringLiteral("bad.html"));
    // No -t is given, so the format has to come from the .html suffix. The input closes one group
    // more than it opens, which the reader must report as an error.
    result = run({QStringLiteral("-"), QStringLiteral("-o"), output}, "{\\rtf1 }}");
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains("RTF Error: "), result.err.constData());
    // A failed conversion must not leave an empty or partial output file that a later step could
    // take for a result.
    QVERIFY(!QFile::exists(output));
}

void TestRichconvert::longPdfInProcesses()
{
    // About 70 pages: with -j its pages are painted by several processes
    // (each part brings its own fonts), one file alone or each file of a
    // batch smaller than the jobs, and poppler reads the same text.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext not installed");
    // The footer prints the page number on every page and so becomes part of the compared text. If
    // a process numbered its pages from 1 instead of from their place in the document, the texts
    // would differ.
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}"
                     "{\\footer\\pard\\qc {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}";
    for (int i = 1; i <= 2800; ++i)
        rtf += "\\pard Paragraph " + QByteArray::number(i) + ".\\par\n";
    rtf += "}";
    const QString input = dir.filePath(QStringLiteral("long/long.rtf"));
    QDir().mkpath(dir.filePath(QStringLiteral("long")));
    writeFile(input, rtf);
    // A second input makes the later run a batch: two files for eight jobs leaves processes over
    // to share the pages of each.
    writeFile(dir.filePath(QStringLiteral("long/again.rtf")), rtf);
    auto textOf = [&](const QString &pdf) {
        QProcess process;
        process.start(pdftotext, {pdf, QStringLiteral("-")});
        process.waitForFinished(60000);
        return process.readAllStandardOutput();
    };
    // Counts font descriptors in the raw bytes of the PDF. As each part embeds its own fonts, a
    // higher count than in the single-process file is the sign that the pages really were split.
    auto fonts = [](const QString &pdf) { return readFile(pdf).count("/Type /FontDescriptor"); };
    const QString one = dir.filePath(QStringLiteral("long-1.pdf"));
    const QString four = dir.filePath(QStringLiteral("long-4.pdf"));
    QCOMPARE(
        run({input, QStringLiteral("-o"), one, QStringLiteral("-j"), QStringLiteral("1")}).exitCode,
        0);
    QCOMPARE(run({input, QStringLiteral("-o"), four, QStringLiteral("-j"), QStringLiteral("4")})
                 .exitCode,
             0);
    const QByteArray text = textOf(one);
    // The last paragraph must be there before the texts are compared; if pdftotext failed on both
    // files, two empty results would count as equal.
    QVERIFY(text.contains("Paragraph 2800."));
    QCOMPARE(textOf(four), text);
    QVERIFY2(fonts(four) > fonts(one), QByteArray::number(fonts(four)).constData());

    const QString out = dir.filePath(QStringLiteral("long-batch"));
    QCOMPARE(run({dir.filePath(QStringLiteral("long")), QStringLiteral("-t"), QStringLiteral("pdf"),
                  QStringLiteral("--out-dir"), out, QStringLiteral("-j"), QStringLiteral("8")})
                 .exitCode,
             0);
    const QString batched = out + QStringLiteral("/long.pdf");
    QCOMPARE(textOf(batched), text);
    QVERIFY(fonts(batched) > fonts(one));
}

void TestRichconvert::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The named inputs need not exist: each row has to be refused for its arguments, with status
    // 2, and not for a missing file, which would be a failed conversion with status 1.
    QTest::newRow("no input") << QStringList();
    QTest::newRow("unknown format") << QStringList{"in.rtf", "-t", "doc"};
    QTest::newRow("no output format") << QStringList{"in.rtf", "-o", "out.xyz"};
    QTest::newRow("unreadable input format") << QStringList{"in.rtf", "-f", "pdf"};
    QTest::newRow("-o with two inputs") << QStringList{"a.rtf", "b.rtf", "-o", "x.txt"};
    QTest::newRow("no jobs") << QStringList{"a.rtf", "b.rtf", "-j", "0"};
    QTest::newRow("bad timeout") << QStringList{"a.rtf", "b.rtf", "--timeout", "soon"};
    QTest::newRow("bad pictures") << QStringList{"a.rtf", "-t", "html", "--pictures", "inline"};
    QTest::newRow("unknown option") << QStringList{"a.rtf", "--colour"};
    QTest::newRow("PNG to standard output") << QStringList{"a.rtf", "-t", "png"};
    // Without -o the converted text goes to standard output, where the report would be mixed into
    // it.
    QTest::newRow("two streams on stdout") << QStringList{"a.rtf", "--report", "-"};
    QTest::newRow("stdin twice") << QStringList{"-", "--files-from", "-"};
}

void TestRichconvert::usageErrors()
{
    QFETCH(QStringList, arguments);
    const Run result = run(arguments);
    QCOMPARE(result.exitCode, 2);
    // Nothing may reach standard output, so a program reading from a pipe cannot take the message
    // for converted text.
    QVERIFY(result.out.isEmpty());
    QVERIFY(result.err.startsWith("richconvert: "));
}

void TestRichconvert::hostileInputsInEveryFormat_data()
{
    QTest::addColumn<QString>("format");
    for (const char *format : {"txt", "html", "md", "odt", "rtf", "pdf", "png"})
        QTest::newRow(format) << QString::fromLatin1(format);
}

void TestRichconvert::hostileInputsInEveryFormat()
{
    // The inputs that once broke the reader: each format converts them or
    // reports a clean failure; none crashes or hangs a worker.
    QFETCH(QString, format);
    const QString inputs = QStringLiteral(LRV_SOURCE_DIR "/tests/regression");
    qsizetype count = 0;
    // Hidden files are counted as well, so the program's own "*" filter has to match them too for
    // the totals to agree.
    QDirIterator it(inputs, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    // With an empty or missing folder the loop over the report would check nothing and the test
    // would pass without having converted a file.
    QVERIFY(count > 0);
    const Run result =
        run({inputs, QStringLiteral("--glob"), QStringLiteral("*"), QStringLiteral("--out-dir"),
             dir.filePath(QStringLiteral("hostile-")) + format, QStringLiteral("-t"), format,
             QStringLiteral("--timeout"), QStringLiteral("120"), QStringLiteral("--report"),
             QStringLiteral("-")});
    // Which inputs fail may differ between formats, so 0 and 1 are both accepted. A usage error
    // (2) or a run that run() gave up on (-1) is not.
    QVERIFY(result.exitCode == 0 || result.exitCode == 1);
    const QList<QJsonObject> lines = jsonLines(result.out);
    QCOMPARE(lines.size(), count);
    for (const QJsonObject &line : lines) {
        const QString status = line.value(QLatin1String("status")).toString();
        // The statuses "crashed" and "timeout" are the ones this rules out; the message names the
        // input and the status it got.
        QVERIFY2(
            status == QLatin1String("ok") || status == QLatin1String("failed"),
            qPrintable(line.value(QLatin1String("path")).toString() + QLatin1Char(' ') + status));
    }
}

// The Q_OBJECT class is defined in this .cpp and not in a header, so the code moc generates for it
// has to be included after the class.
QTEST_MAIN(TestRichconvert)
#include "tst_richconvert.moc"
