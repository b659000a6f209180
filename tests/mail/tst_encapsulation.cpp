// Encapsulated HTML and text: the original comes back byte for byte from
// small files made for one rule each (the expected bytes are kept beside
// them), hostile and broken input gets an error, and every encapsulated file
// of the shared corpus extracts; pandoc reads the extracted HTML and the
// words it finds are words of the RTF file.

#include "lrvrtfencapsulation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString DataDir = QStringLiteral(LRV_TEST_DATA_DIR "/encapsulation");
const QString CorpusDir = QStringLiteral(LRV_SHARED_CORPUS_DIR);
const QString RegressionDir = QStringLiteral(LRV_REGRESSION_DIR "/encapsulation");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Shows where two byte strings first differ.
QByteArray firstDifference(const QByteArray &actual, const QByteArray &expected)
{
    qsizetype i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
        ++i;
    return "at byte " + QByteArray::number(i) + ": got \"" +
           actual.mid(i, 40).toPercentEncoding(" <>/=\"") + "\", expected \"" +
           expected.mid(i, 40).toPercentEncoding(" <>/=\"") + "\"";
}

// The encapsulated files of the shared corpus (relative paths) with their format.
QList<QPair<QString, LRVEncapsulatedFormat>> corpusEncapsulated()
{
    QList<QPair<QString, LRVEncapsulatedFormat>> files;
    QDirIterator it(CorpusDir, {QStringLiteral("*.rtf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const LRVEncapsulatedFormat format = lrvEncapsulatedFormat(fileBytes(path));
        if (format != LRVEncapsulatedFormat::None)
            files.append({QDir(CorpusDir).relativeFilePath(path), format});
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

class TestEncapsulation : public QObject
{
    Q_OBJECT

private slots:
    void fixtures_data();
    void fixtures();
    void snippets_data();
    void snippets();
    void notEncapsulated_data();
    void notEncapsulated();
    void errors_data();
    void errors();
    void corpus_data();
    void corpus();
    void regressionInputs();
};

void TestEncapsulation::fixtures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QString>("decoded");

    const int html = int(LRVEncapsulatedFormat::Html);
    QTest::newRow("tags, entities, htmlrtf, par/tab/line, nested groups, destinations")
        << "html-tags" << html << QByteArray("windows-1252") << QString();
    QTest::newRow("code page 1252: \\'e9 as is, \\u in the code page or as references")
        << "html-cp1252" << html << QByteArray("windows-1252")
        << QStringLiteral("<html><body><p>caf\u00e9 \u20ac &#20013;&#128512;<span "
                          "title=\"na\u00efve \u2014\">x</span></p></body></html>");
    QTest::newRow("code page 1251: Cyrillic bytes as they are")
        << "html-cp1251" << html << QByteArray("windows-1251")
        << QStringLiteral("<html><body>\u041f\u0440\u0438\u0432\u0435\u0442, "
                          "\u0416&#233;!</body></html>");
    QTest::newRow("declared UTF-8: \\u escapes in UTF-8")
        << "html-utf8" << html << QByteArray("UTF-8")
        << QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>\u041f\u0440\u0438 "
                          "\u4e2d \U0001F600 A</body></html>");
    QTest::newRow("charset declared through http-equiv")
        << "html-httpequiv" << html << QByteArray("windows-1251") << QString();
    QTest::newRow("mhtmltag kept, its htmltag counterpart dropped")
        << "html-mhtmltag" << html << QByteArray("windows-1252") << QString();
    QTest::newRow("font of another code page: decoded, referenced")
        << "html-fontcodepage" << html << QByteArray("windows-1252") << QString();
    QTest::newRow("double-byte code page: pairs as they are")
        << "html-shiftjis" << html << QByteArray("Shift_JIS")
        << QStringLiteral("<html><body>\u3042\u3044\u3046</body></html>");
    const int text = int(LRVEncapsulatedFormat::Text);
    QTest::newRow("encapsulated text")
        << "text" << text << QByteArray("windows-1252")
        << QStringLiteral("Dear reader,\r\n\r\nPrice:\t5\u20ac {net}\r\nCaf\u00e9 grouped "
                          "\u2014\r\nend\r\n");
    QTest::newRow("text in several code pages: UTF-8")
        << "text-mixed" << text << QByteArray("UTF-8")
        << QStringLiteral("caf\u00e9 \u041f\u0440\u0438\u0432\u0435\u0442 \u3042\u3044\u30c6 "
                          "\u4e2d\r\n");
    QTest::newRow("text all in a font's code page: that code page")
        << "text-fontcodepage" << text << QByteArray("windows-1256")
        << QStringLiteral("\u0633\u0644\u0627\u0645\r\n");
}

void TestEncapsulation::fixtures()
{
    QFETCH(QString, name);
    QFETCH(int, format);
    QFETCH(QByteArray, encoding);
    QFETCH(QString, decoded);

    const QByteArray rtf = fileBytes(DataDir + QLatin1Char('/') + name + QStringLiteral(".rtf"));
    QVERIFY(!rtf.isEmpty());
    const QString expectedPath =
        DataDir + QLatin1Char('/') + name +
        (format == int(LRVEncapsulatedFormat::Html) ? QStringLiteral(".html")
                                                    : QStringLiteral(".txt"));
    const QByteArray expected = fileBytes(expectedPath);
    QVERIFY(!expected.isEmpty());

    QCOMPARE(int(lrvEncapsulatedFormat(rtf)), format);
    LRVEncapsulatedBody body;
    QString error;
    QVERIFY2(lrvExtractEncapsulated(rtf, &body, &error), qPrintable(error));
    QCOMPARE(int(body.format), format);
    QCOMPARE(body.encoding, encoding);
    QVERIFY2(body.bytes == expected, firstDifference(body.bytes, expected).constData());
    if (!decoded.isEmpty())
        QCOMPARE(body.text(), decoded);
}

void TestEncapsulation::snippets_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\fromhtml1 \\deff0{\\fonttbl{\\f0 Arial;}}";
    QTest::newRow("htmlrtf ends with its group")
        << head + "{\\*\\htmltag <p>}{\\htmlrtf x}y\\htmlrtf1 z\\htmlrtf0 w}"
        << QByteArray("<p>yw");
    QTest::newRow("htmlrtf drops what it covers, tags too")
        << head + "\\htmlrtf {\\*\\htmltag <i>}\\htmlrtf0{\\*\\htmltag <b>}}" << QByteArray("<b>");
    QTest::newRow("text before the first tag is shared text")
        << head + "Hello {\\*\\htmltag64}}" << QByteArray("Hello ");
    QTest::newRow("tag parameter and its delimiter are not content")
        << head + "{\\*\\htmltag148 <font face=\"x\">}{\\*\\htmltag 12 apples}}"
        << QByteArray("<font face=\"x\">12 apples");
    QTest::newRow("uc0: no fallback") << head + "\\uc0\\u233 x}" << QByteArray("\xe9x");
    QTest::newRow("fallback stops at a group end") << head + "{\\uc3\\u233 a}b}"
                                                   << QByteArray("\xe9"
                                                                 "b");
    QTest::newRow("fallback escapes count once")
        << head + "\\uc2\\u8212\\'97\\'97x}" << QByteArray("\x97x");
    QTest::newRow("lone surrogate") << head + "\\u-10179?x}" << QByteArray("&#65533;x");
    QTest::newRow("binary data holds braces")
        << head + "{\\*\\htmltag <p>}{\\pict\\bin4 }}{{}ok}" << QByteArray("<p>ok");
    QTest::newRow("upr gives its Unicode part")
        << head + "{\\upr{caf\\'e9}{\\*\\ud{caf\\u233?}}}}" << QByteArray("caf\xe9");
    QTest::newRow("backslash before a line end is a paragraph")
        << head + "a\\\nb}" << QByteArray("a\r\nb");
    QTest::newRow("quotes and dashes") << head + "\\lquote x\\rquote \\endash \\emdash \\bullet}"
                                       << QByteArray("\x91x\x92\x96\x97\x95");
    QTest::newRow("NUL bytes and line ends are not text")
        << head + QByteArray("a\0b\r\nc}", 7) << QByteArray("abc");
    QTest::newRow("unknown words and ignorable destinations")
        << head + "a\\foo12 b{\\*\\foo c}{\\*\\fldinst d}{\\fonttbl{\\f9 e;}}f}"
        << QByteArray("abf");
    QTest::newRow("charset declared in a later meta")
        << QByteArray(
               "{\\rtf1\\ansi\\fromhtml1 {\\*\\htmltag <meta name=x content=y>}{\\*\\htmltag <meta "
               "content='text/html; charset=utf-8' http-equiv=content-type>}\\u233?}")
        << QByteArray("<meta name=x content=y><meta content='text/html; charset=utf-8' "
                      "http-equiv=content-type>\xc3\xa9");
    QTest::newRow("declared UTF-8, UTF-8 bytes: as they are")
        << QByteArray("{\\rtf1\\ansi\\fromhtml1 {\\*\\htmltag <meta charset=utf-8>}caf\\'c3\\'a9}")
        << QByteArray("<meta charset=utf-8>caf\xc3\xa9");
    QTest::newRow("declared UTF-8, code-page bytes: decoded")
        << QByteArray("{\\rtf1\\ansi\\fromhtml1 {\\*\\htmltag <meta charset=utf-8>}caf\\'e9 "
                      "\\'80}")
        << QByteArray("<meta charset=utf-8>caf\xc3\xa9 \xe2\x82\xac");
    QTest::newRow("unknown declared charset: the code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251\\fromhtml1 {\\*\\htmltag <meta "
                      "charset=nonesuch>}\\u1046?}")
        << QByteArray("<meta charset=nonesuch>\xc6");
    QTest::newRow("trailing white space and NULs after the document")
        << head + "x}\r\n" + QByteArray(3, '\0') << QByteArray("x");
}

void TestEncapsulation::snippets()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QByteArray, expected);
    LRVEncapsulatedBody body;
    QString error;
    QVERIFY2(lrvExtractEncapsulated(rtf, &body, &error), qPrintable(error));
    QVERIFY2(body.bytes == expected, firstDifference(body.bytes, expected).constData());
}

void TestEncapsulation::notEncapsulated_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("ordinary RTF") << fileBytes(DataDir + QStringLiteral("/plain.rtf"));
    QTest::newRow("fromhtml after the first text")
        << QByteArray("{\\rtf1\\ansi Hello \\fromhtml1 {\\*\\htmltag <p>}}");
    QTest::newRow("fromhtml in a group") << QByteArray("{\\rtf1{\\fromhtml1}{\\*\\htmltag <p>}}");
    QTest::newRow("fromhtml0") << QByteArray("{\\rtf1\\fromhtml0 {\\*\\htmltag <p>}}");
    QTest::newRow("not RTF") << QByteArray("\\fromhtml1 <p>");
    QTest::newRow("empty") << QByteArray();
}

void TestEncapsulation::notEncapsulated()
{
    QFETCH(QByteArray, rtf);
    QCOMPARE(lrvEncapsulatedFormat(rtf), LRVEncapsulatedFormat::None);
    LRVEncapsulatedBody body;
    body.bytes = "stale";
    QString error;
    QVERIFY(!lrvExtractEncapsulated(rtf, &body, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(body.format, LRVEncapsulatedFormat::None);
    QVERIFY(body.bytes.isEmpty());
}

void TestEncapsulation::errors_data()
{
    QTest::addColumn<QByteArray>("rtf");
    const QByteArray head = "{\\rtf1\\ansi\\fromhtml1 {\\*\\htmltag <p>}";
    QTest::newRow("group left open") << head + "text";
    QTest::newRow("inner group left open") << head + "{\\b text}{\\i more";
    QTest::newRow("closed more than opened") << head + "text}}";
    QTest::newRow("binary data past the end") << head + "{\\pict\\bin99 }}";
    QTest::newRow("nothing encapsulated") << QByteArray("{\\rtf1\\fromhtml1 {\\*\\fldinst x}}");
    QTest::newRow("100000 open braces") << head + QByteArray(100000, '{');
    QTest::newRow("100000 balanced braces")
        << head + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "}";
    QTest::newRow("fromtext, group left open") << QByteArray("{\\rtf1\\fromtext text\\par");
}

void TestEncapsulation::errors()
{
    QFETCH(QByteArray, rtf);
    LRVEncapsulatedBody body;
    QString error;
    QVERIFY(!lrvExtractEncapsulated(rtf, &body, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(body.format, LRVEncapsulatedFormat::None);
    QVERIFY(body.bytes.isEmpty());
}

void TestEncapsulation::corpus_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("format");
    if (!QDir(CorpusDir).exists())
        QSKIP("the shared corpus is missing");
    const auto files = corpusEncapsulated();
    for (const auto &file : files)
        QTest::newRow(qPrintable(file.first)) << file.first << int(file.second);
    // The two message bodies the corpus keeps as RTF must be among them.
    for (const char *body : {"msg/msgreader-net/Issue332.rtf", "msg/msgreader-net/Issue347.rtf"}) {
        const bool found = std::any_of(files.begin(), files.end(), [&](const auto &file) {
            return file.first == QLatin1String(body);
        });
        if (!found && QFile::exists(QDir(CorpusDir).filePath(QLatin1String(body))))
            QTest::newRow(body) << QString::fromLatin1(body) << int(LRVEncapsulatedFormat::Html);
    }
}

void TestEncapsulation::corpus()
{
    QFETCH(QString, path);
    QFETCH(int, format);
    const QByteArray rtf = fileBytes(QDir(CorpusDir).filePath(path));
    QCOMPARE(int(lrvEncapsulatedFormat(rtf)), format);
    LRVEncapsulatedBody body;
    QString error;
    if (!lrvExtractEncapsulated(rtf, &body, &error)) {
        // Only a file whose braces do not pair up may fail (counted here
        // with the escaped braces taken out).
        QByteArray braces = rtf;
        braces.replace("\\\\", "").replace("\\{", "").replace("\\}", "");
        QVERIFY2(braces.count('{') != braces.count('}'), qPrintable(error));
        QVERIFY2(error.contains(QLatin1String("balance")), qPrintable(error));
        return;
    }
    QVERIFY(!body.bytes.isEmpty());
    const QString text = body.text();
    QVERIFY(!text.isEmpty());
    if (format != int(LRVEncapsulatedFormat::Html))
        return;

    // A file with tags gives HTML with tags (some hold only shared text or
    // character references).
    static const QRegularExpression tag(QStringLiteral("<[A-Za-z!/]"));
    static const QRegularExpression rtfTag(QStringLiteral("\\\\\\*\\\\htmltag\\d* ?<"));
    if (QString::fromLatin1(rtf).contains(rtfTag)) {
        QVERIFY2(text.contains(QLatin1String("<html"), Qt::CaseInsensitive) ||
                     text.contains(QLatin1String("<body"), Qt::CaseInsensitive) ||
                     text.contains(tag),
                 "no tag in the extracted HTML");
    }

    // pandoc reads the HTML; its words must be the RTF file's words.
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty())
        QSKIP("pandoc is missing");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile html(dir.filePath(QStringLiteral("body.html")));
    QVERIFY(html.open(QIODevice::WriteOnly));
    html.write(text.toUtf8());
    html.close();
    QProcess process;
    process.start(pandoc,
                  {QStringLiteral("-f"), QStringLiteral("html"), QStringLiteral("-t"),
                   QStringLiteral("plain"), QStringLiteral("--wrap=none"), html.fileName()});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    const QString plain = QString::fromUtf8(process.readAllStandardOutput());

    // Words of ASCII letters only: others are escaped in the RTF.
    static const QRegularExpression word(QStringLiteral("\\b[A-Za-z]{3,}\\b"));
    const QString rtfText = QString::fromLatin1(rtf);
    int words = 0;
    QStringList missing;
    for (auto it = word.globalMatch(plain); it.hasNext();) {
        const QString w = it.next().captured();
        ++words;
        if (!rtfText.contains(w))
            missing << w;
    }
    // The words pandoc sees are there, and the few it does not find in the
    // RTF as they are come from entities or words split by markup.
    QVERIFY2(missing.size() * 50 <= words,
             qPrintable(QStringLiteral("%1 of %2 words not in the RTF: %3")
                            .arg(missing.size())
                            .arg(words)
                            .arg(missing.mid(0, 10).join(QLatin1Char(' ')))));
}

void TestEncapsulation::regressionInputs()
{
    const QDir dir(RegressionDir);
    const QStringList names = dir.entryList(QDir::Files);
    for (const QString &name : names) {
        if (name.endsWith(QLatin1String(".md")))
            continue;
        const QByteArray data = fileBytes(dir.filePath(name));
        LRVEncapsulatedBody body;
        QString error;
        const bool ok = lrvExtractEncapsulated(data, &body, &error);
        // A success has something to show; a failure says why.
        if (ok)
            QVERIFY2(!body.bytes.isEmpty(), qPrintable(name));
        else
            QVERIFY2(!error.isEmpty(), qPrintable(name));
        (void)body.text();
        (void)lrvEncapsulatedFormat(data);
    }
}

QTEST_GUILESS_MAIN(TestEncapsulation)
#include "tst_encapsulation.moc"
