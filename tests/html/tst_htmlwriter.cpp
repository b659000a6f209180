// The HTML writer, checked by independent readers: the Nu Html Checker
// finds no error in the HTML of any corpus file, and pandoc reading our HTML
// finds the headings, the lists with their numbers and nesting, the tables
// with their merged cells and header rows, and the notes. Each checker is
// skipped where it is missing.

#include "htmlfixtures.h"
#include "lrvhtmlwriter.h"
#include "lrvmarkdownwriter.h"
#include "lrvrtfconvert.h"
#include "lrvtextconvert.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

namespace {

QByteArray rtf(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}"
           "{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0\\b\\fs32 heading 1;}"
           "{\\s2\\outlinelevel1\\b\\fs28 heading 2;}}" +
           body + "}";
}

QString html(const QByteArray &body, const LRVHtmlOptions &options = LRVHtmlOptions())
{
    QTextDocument doc;
    rtfToDocument(rtf(body), &doc);
    return QString::fromUtf8(LRVHtmlWriter(options).write(&doc));
}

// The Nu Html Checker's jar: LRV_VNU_JAR, else the npm package installed
// globally or in the project's .tools folder.
QString vnuJar()
{
    QStringList candidates{
        qEnvironmentVariable("LRV_VNU_JAR"),
        QStringLiteral(LRV_SOURCE_DIR "/.tools/node_modules/vnu-jar/build/dist/vnu.jar")};
    QProcess npm;
    npm.start(QStringLiteral("npm"), {QStringLiteral("root"), QStringLiteral("-g")});
    if (npm.waitForFinished(20000))
        candidates.append(QString::fromUtf8(npm.readAllStandardOutput()).trimmed() +
                          QStringLiteral("/vnu-jar/build/dist/vnu.jar"));
    for (const QString &candidate : candidates) {
        if (!candidate.isEmpty() && QFile::exists(candidate))
            return candidate;
    }
    return QString();
}

QString run(const QString &program, const QStringList &arguments, const QString &input)
{
    QProcess process;
    process.start(program, arguments);
    process.write(input.toUtf8());
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pandoc(const QString &input, const QString &to,
               const QString &from = QStringLiteral("html"))
{
    return run(QStringLiteral("pandoc"), {QStringLiteral("-f"), from, QStringLiteral("-t"), to},
               input);
}

// Headings, a list numbered from 3 with a nested one, a table with a header
// row and a merged cell, a footnote, emphasis and a link.
const QByteArray StructureFixture =
    "\\pard\\s1 Chapter\\par\\pard\\plain\\s2 Section\\par"
    "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat3"
    "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}{\\listlevel\\levelnfc4"
    "\\levelstartat1{\\leveltext\\'02\\'01.;}{\\levelnumbers\\'01;}\\fi-360\\li1440}\\listid1}}"
    "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
    "\\pard\\plain\\ls1\\ilvl0\\fi-360\\li720 First\\par\\pard\\ls1\\ilvl1\\fi-360\\li1440 "
    "Inner\\par"
    "\\pard\\ls1\\ilvl0\\fi-360\\li720 Second\\par"
    "\\trowd\\trhdr\\cellx3000\\cellx6000\\pard\\intbl Name\\cell Value\\cell\\row"
    "\\trowd\\clmgf\\cellx3000\\clmrg\\cellx6000\\pard\\intbl Merged\\cell\\cell\\row"
    "\\trowd\\cellx3000\\cellx6000\\pard\\intbl a\\cell b\\cell\\row"
    "\\pard Noted{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} The note.} text with "
    "{\\b bold} and {\\field{\\*\\fldinst HYPERLINK \"https://example.org/a\"}{\\fldrslt a "
    "link}}.\\par";

QString markdown(const QByteArray &body)
{
    QTextDocument doc;
    rtfToDocument(rtf(body), &doc);
    return QString::fromUtf8(LRVMarkdownWriter().write(&doc));
}

} // namespace

class TestHtmlWriter : public QObject
{
    Q_OBJECT

private slots:
    void documentAndFragment();
    void stylesAreClassesNotRepeated();
    void classesNamedAfterStyles();
    void headerAndFooterOfTheFirstSection();
    void pandocFindsTheStructure();
    void nuCheckerFindsNoErrorInTheCorpus();
    void markdownReadBackByPandoc();
    void markdownReadBackByCmarkGfm();
    void convenienceCalls();
};

void TestHtmlWriter::documentAndFragment()
{
    const QString page = html("{\\info{\\title A <title> & more}}\\pard Text.\\par");
    QVERIFY(page.startsWith(
        QLatin1String("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">")));
    QVERIFY(page.contains(QLatin1String("<title>A &lt;title&gt; &amp; more</title>")));
    // The language the file gives, kept through the RTF writer.
    QTextDocument german;
    rtfToDocument("{\\rtf1\\ansi\\deflang1031 Hallo.\\par}", &german);
    QVERIFY(QString::fromUtf8(LRVHtmlWriter().write(&german))
                .contains(QLatin1String("<html lang=\"de-DE\">")));
    QTextDocument again;
    rtfToDocument(documentToRtf(&german, false, false, false, QString()), &again);
    QCOMPARE(again.property("documentLanguage").toString(), QStringLiteral("de-DE"));
    LRVHtmlOptions options;
    options.fragment = true;
    const QString fragment = html("\\pard Text.\\par", options);
    QVERIFY(!fragment.contains(QLatin1String("<html")));
    QVERIFY(!fragment.contains(QLatin1String("<body")));
    QVERIFY(fragment.contains(QLatin1String("<p>Text.</p>")));
}

void TestHtmlWriter::stylesAreClassesNotRepeated()
{
    QByteArray body;
    for (int i = 0; i < 200; ++i)
        body += "\\pard\\qc {\\f0\\fs20\\cf1 red small} plain {\\b bold}" +
                QByteArray(i < 199 ? "\\par" : "");
    const QString page = html("{\\colortbl;\\red255\\green0\\blue0;}" + body);
    QVERIFY(!page.contains(QLatin1String("style=")));
    QCOMPARE(page.count(QLatin1String("<p class=\"p1\">")), 200);
    QCOMPARE(page.count(QLatin1String("<span class=\"c1\">")), 200);
    QVERIFY(page.contains(QLatin1String(".c1 { font-size: 10pt; color: #ff0000 }")));
    QVERIFY(page.contains(QLatin1String("<strong>bold</strong>")));
    // The body carries the font most of the text is in.
    QVERIFY(
        page.contains(QLatin1String("body { font-family: 'Liberation Serif'; font-size: 12pt }")));
}

void TestHtmlWriter::classesNamedAfterStyles()
{
    // Paragraph and character styles of the style sheet name their rules; a
    // second look in the same style gets a numbered name, and text in no
    // style keeps the numbered classes.
    const QByteArray styles = "{\\stylesheet{\\s0 Normal;}{\\s5\\sa120\\qj Body Text;}"
                              "{\\*\\cs10\\i\\cf1 Emphasis Strong;}{\\s6\\qc Comment;}}"
                              "{\\colortbl;\\red255\\green0\\blue0;}";
    const QString page =
        html(styles + "\\pard\\s5\\sa120\\qj One {\\cs10\\i\\cf1 stressed}.\\par"
                      "\\pard\\s5\\sa120\\qj Two.\\par"
                      "\\pard\\s5\\sa120\\qc Centred.\\par"
                      "\\pard\\qc No style.\\par"
                      "\\pard\\s6\\qc\\sb60 Not the writer's own comment class.\\par");
    QCOMPARE(page.count(QLatin1String("<p class=\"body-text\">")), 2);
    QCOMPARE(page.count(QLatin1String("<p class=\"body-text-2\">")), 1);
    QVERIFY(page.contains(QLatin1String("<p class=\"p1\">No style.</p>")));
    QVERIFY(
        page.contains(QLatin1String("<span class=\"emphasis-strong\"><em>stressed</em></span>")));
    QVERIFY(page.contains(QLatin1String(".body-text { ")));
    QVERIFY(page.contains(QLatin1String(".emphasis-strong { color: #ff0000 }")));
    // A style named like one of the writer's own classes gets another name.
    QVERIFY(page.contains(QLatin1String("<p class=\"comment-2\">Not the")));
}

void TestHtmlWriter::headerAndFooterOfTheFirstSection()
{
    const QByteArray body =
        "{\\header\\pard Head text\\par}{\\footer\\pard Foot text\\par}\\pard Body.\\par";
    const QString page = html(body);
    const qsizetype header = page.indexOf(QLatin1String("<header>\n<p>Head text</p>\n</header>"));
    const qsizetype text = page.indexOf(QLatin1String("<p>Body.</p>"));
    const qsizetype footer = page.indexOf(QLatin1String("<footer>\n<p>Foot text</p>\n</footer>"));
    QVERIFY(header >= 0 && text > header && footer > text);
    LRVHtmlOptions options;
    options.headerAndFooter = false;
    QVERIFY(!html(body, options).contains(QLatin1String("<header>")));
}

void TestHtmlWriter::pandocFindsTheStructure()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty())
        QSKIP("pandoc not installed");
    const QString page = html(StructureFixture);
    const QString markdown = pandoc(page, QStringLiteral("markdown"));
    QVERIFY2(markdown.contains(QRegularExpression(QStringLiteral("(^|\\n)# [^\\n]*Chapter"))),
             qPrintable(markdown));
    QVERIFY2(markdown.contains(QRegularExpression(QStringLiteral("\\n## [^\\n]*Section"))),
             qPrintable(markdown));
    QVERIFY2(markdown.contains(QRegularExpression(QStringLiteral("3\\.\\s+First"))),
             qPrintable(markdown));
    QVERIFY2(markdown.contains(QRegularExpression(QStringLiteral("\\n\\s+a\\.\\s+Inner"))),
             qPrintable(markdown));
    QVERIFY2(markdown.contains(QRegularExpression(QStringLiteral("4\\.\\s+Second"))),
             qPrintable(markdown));
    // The reference links to its note, and the note back (pandoc 2.17 reads
    // no notes back from any HTML, its own included: the links are checked).
    QVERIFY2(markdown.contains(QLatin1String("(#fn1)")), qPrintable(markdown));
    QVERIFY2(markdown.contains(QRegularExpression(QStringLiteral("\\{#fn1\\}\\s+The note\\."))),
             qPrintable(markdown));
    QVERIFY2(markdown.contains(QLatin1String("(#fnref1)")), qPrintable(markdown));
    // pandoc's own model of the table: a header row and a cell spanning two
    // columns.
    const QString native = pandoc(page, QStringLiteral("native"));
    QVERIFY2(
        native.contains(QRegularExpression(QStringLiteral("\\(RowSpan 1\\)\\s+\\(ColSpan 2\\)"))),
        qPrintable(native));
    QVERIFY2(native.contains(QRegularExpression(QStringLiteral("TableHead[^\\n]*\\n[^T]*Name"))),
             qPrintable(native));
}

void TestHtmlWriter::nuCheckerFindsNoErrorInTheCorpus()
{
    const QString jar = vnuJar();
    const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
    if (jar.isEmpty() || java.isEmpty())
        QSKIP("the Nu Html Checker (vnu-jar) or Java is not installed");
    const QString corpus = QStringLiteral(LRV_SHARED_CORPUS_DIR);
    if (!QFileInfo(corpus).isDir())
        QSKIP("no shared corpus");
    QTemporaryDir dir;
    QStringList files;
    QDirIterator it(corpus, {QStringLiteral("*.rtf"), QStringLiteral("*.RTF")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            continue;
        QTextDocument doc;
        rtfToDocument(in.readAll(), &doc);
        const QString out = dir.filePath(QStringLiteral("%1.html").arg(files.size()));
        QFile file(out);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(LRVHtmlWriter().write(&doc));
        files.append(out);
    }
    QVERIFY(files.size() > 100);
    // And the small documents of what the browser cannot number itself.
    for (const htmlfixtures::Fixture &fixture : htmlfixtures::fixtures()) {
        QTextDocument doc;
        rtfToDocument(fixture.rtf, &doc);
        const QString out = dir.filePath(QStringLiteral("%1.html").arg(files.size()));
        QFile file(out);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(LRVHtmlWriter().write(&doc));
        files.append(out);
    }
    QProcess vnu;
    vnu.start(java, QStringList{QStringLiteral("-jar"), jar, QStringLiteral("--errors-only"),
                                QStringLiteral("--format"), QStringLiteral("gnu")} +
                        files);
    QVERIFY(vnu.waitForFinished(600000));
    const QString errors =
        QString::fromUtf8(vnu.readAllStandardOutput() + vnu.readAllStandardError());
    QVERIFY2(errors.trimmed().isEmpty(), qPrintable(errors.left(4000)));
}

void TestHtmlWriter::markdownReadBackByPandoc()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty())
        QSKIP("pandoc not installed");
    const QString md = markdown(StructureFixture);
    const QString native = pandoc(md, QStringLiteral("native"), QStringLiteral("gfm+footnotes"));
    const QString flat =
        QString(native).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    QVERIFY2(flat.contains(QLatin1String("Header 1 ( \"chapter\" , [] , [] ) [ Str \"Chapter\" ]")),
             qPrintable(md + native));
    QVERIFY2(flat.contains(QLatin1String("Header 2 ( \"section\" , [] , [] ) [ Str \"Section\" ]")),
             qPrintable(md + native));
    QVERIFY2(flat.contains(QLatin1String("OrderedList ( 3 , ")), qPrintable(md + native));
    // The inner list inside the first item, before the second.
    QVERIFY2(
        flat.contains(QRegularExpression(QStringLiteral(
            "Str \"First\" \\] , OrderedList \\( 1 , [^)]*\\) \\[ \\[ Plain \\[ Str \"Inner\""))),
        qPrintable(native));
    QVERIFY2(flat.contains(QLatin1String("Table")), qPrintable(native));
    QVERIFY2(flat.contains(QLatin1String("Note [ Para [ Str \"The\" , Space , Str \"note.\" ] ]")),
             qPrintable(native));
    QVERIFY2(flat.contains(QLatin1String("Strong [ Str \"bold\" ]")), qPrintable(native));
    QVERIFY2(flat.contains(QLatin1String("\"https://example.org/a\"")), qPrintable(native));
}

void TestHtmlWriter::markdownReadBackByCmarkGfm()
{
    if (QStandardPaths::findExecutable(QStringLiteral("cmark-gfm")).isEmpty())
        QSKIP("cmark-gfm not installed");
    const QString md = markdown(StructureFixture);
    const QString html = run(QStringLiteral("cmark-gfm"),
                             {QStringLiteral("-e"), QStringLiteral("table"), QStringLiteral("-e"),
                              QStringLiteral("footnotes")},
                             md);
    QVERIFY2(html.contains(QLatin1String("<h1>Chapter</h1>")), qPrintable(html));
    QVERIFY2(html.contains(QLatin1String("<ol start=\"3\">")), qPrintable(html));
    QVERIFY2(html.contains(QRegularExpression(QStringLiteral("First\\s*<ol>\\s*<li>Inner"))),
             qPrintable(html));
    QVERIFY2(html.contains(QLatin1String("<th>Name</th>")), qPrintable(html));
    QVERIFY2(html.contains(QLatin1String("<td>Merged</td>")), qPrintable(html));
    QVERIFY2(html.contains(QLatin1String("footnote")), qPrintable(html));
}

void TestHtmlWriter::convenienceCalls()
{
    const QByteArray file = rtf("{\\header\\pard Head\\par}\\pard Body {\\b text}.\\par");
    QTextDocument kept;
    QString error;
    QVERIFY(lrvReadRtf(file, &kept, LRVRtfReadOptions(), &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(kept.toPlainText().trimmed(), QStringLiteral("Body text."));
    LRVRtfReadOptions inFlow;
    inFlow.headersInFlow = true;
    QTextDocument flowing;
    QVERIFY(lrvReadRtf(file, &flowing, inFlow));
    QVERIFY(flowing.toPlainText().startsWith(QLatin1String("Head")));

    // Written and read again, the header is still the section's.
    QTextDocument again;
    QVERIFY(lrvReadRtf(lrvWriteRtf(&kept), &again));
    QCOMPARE(again.toPlainText().trimmed(), QStringLiteral("Body text."));
    QVERIFY(QString::fromUtf8(lrvWriteHtml(&again)).contains(QLatin1String("<header>")));
    QVERIFY(QString::fromUtf8(lrvWriteMarkdown(&again)).contains(QLatin1String("Body **text**.")));

    QTextDocument damaged;
    QVERIFY(!lrvReadRtf("{\\rtf1 open", &damaged, LRVRtfReadOptions(), &error));
    QVERIFY(!error.isEmpty());
}

QTEST_MAIN(TestHtmlWriter)
#include "tst_htmlwriter.moc"
