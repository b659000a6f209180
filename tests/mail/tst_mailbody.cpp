// Message bodies as the reader, richprobe and the converter take them: an
// HTML-only body (all its text inside the HTML's tags, no RTF rendition)
// reads with its text, also compressed; HTML output of encapsulated HTML is
// the sender's HTML byte for byte, text output is made from it, and the
// pictures its cid: URLs name come from the message's attachments.

#include "lrvdocumentconverter.h"
#include "lrvtextrtfreader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtEndian>
#include <QtTest>

namespace {

const QString EncapsulationData = QStringLiteral(LRV_TEST_DATA_DIR "/encapsulation");
const QString MessageFolder = QStringLiteral(LRV_SHARED_CORPUS_DIR "/msg");

// An HTML-only body: the text is all in \*\htmltag groups.
const QByteArray HtmlOnly =
    "{\\rtf1\\ansi\\ansicpg1252\\fromhtml1 \\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
    "{\\*\\htmltag19 <html>}{\\*\\htmltag50 <body>}{\\*\\htmltag64 <p>}"
    "{\\*\\htmltag84 Dear Ann,}{\\*\\htmltag72 </p>}{\\*\\htmltag64 <p>}"
    "{\\*\\htmltag84 the caf\\'e9 opens at nine &amp; closes late.}{\\*\\htmltag72 </p>}"
    "{\\*\\htmltag58 </body>}{\\*\\htmltag27 </html>}}";

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// RTF stored as it is behind a compressed-RTF header ("MELA").
QByteArray storedUncompressed(const QByteArray &rtf)
{
    QByteArray stream(16, '\0');
    qToLittleEndian<quint32>(quint32(rtf.size() + 12), stream.data());
    qToLittleEndian<quint32>(quint32(rtf.size()), stream.data() + 4);
    stream.replace(8, 4, "MELA");
    return stream + rtf;
}

QString readText(const QByteArray &bytes, bool *ok)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    LRVTextRtfReader reader(&buffer);
    QTextDocument document;
    *ok = reader.read(&document);
    return document.toPlainText();
}

} // namespace

class TestMailBody : public QObject
{
    Q_OBJECT

private slots:
    void htmlOnlyBodyReadsWithItsText_data();
    void htmlOnlyBodyReadsWithItsText();
    void richprobeOnHtmlOnlyBody();
    void htmlOutputIsTheSendersHtml_data();
    void htmlOutputIsTheSendersHtml();
    void textOutputComesFromTheHtml();
    void cidPictures_data();
    void cidPictures();
};

void TestMailBody::htmlOnlyBodyReadsWithItsText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("RTF") << HtmlOnly;
    QTest::newRow("stored uncompressed") << storedUncompressed(HtmlOnly);
}

void TestMailBody::htmlOnlyBodyReadsWithItsText()
{
    QFETCH(QByteArray, bytes);
    bool ok = false;
    const QString text = readText(bytes, &ok);
    QVERIFY(ok);
    QVERIFY2(text.contains(QStringLiteral("Dear Ann,")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("the caf\u00e9 opens at nine & closes late.")),
             qPrintable(text));
}

void TestMailBody::richprobeOnHtmlOnlyBody()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("body.rtf"));
    QVERIFY(writeFile(path, HtmlOnly));
    QProcess probe;
    probe.start(QStringLiteral(LRV_BUILD_DIR "/richprobe/richprobe"), {path});
    QVERIFY(probe.waitForFinished(60000));
    QCOMPARE(probe.readAllStandardOutput(), QByteArray("Success"));

    LRVDocumentConverter converter;
    const QString output = dir.filePath(QStringLiteral("body.txt"));
    QVERIFY2(converter.convertFile(path, output), qPrintable(converter.errorString()));
    QVERIFY(QString::fromUtf8(readFile(output)).contains(QStringLiteral("opens at nine")));
}

void TestMailBody::htmlOutputIsTheSendersHtml_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"html-tags", "html-cp1252", "html-cp1251", "html-utf8"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestMailBody::htmlOutputIsTheSendersHtml()
{
    QFETCH(QString, name);
    const QByteArray expected = readFile(EncapsulationData + QLatin1Char('/') + name + ".html");
    QVERIFY(!expected.isEmpty());
    QTemporaryDir dir;
    for (const bool compressed : {false, true}) {
        QByteArray rtf = readFile(EncapsulationData + QLatin1Char('/') + name + ".rtf");
        if (compressed)
            rtf = storedUncompressed(rtf);
        const QString input = dir.filePath(QStringLiteral("in.rtf"));
        QVERIFY(writeFile(input, rtf));
        LRVDocumentConverter converter;
        const QString output = dir.filePath(QStringLiteral("out.html"));
        QVERIFY2(converter.convertFile(input, output), qPrintable(converter.errorString()));
        QCOMPARE(readFile(output), expected);
    }
}

void TestMailBody::textOutputComesFromTheHtml()
{
    QTemporaryDir dir;
    const QByteArray rtf = readFile(EncapsulationData + QStringLiteral("/html-tags.rtf"));
    for (const bool message : {false, true}) {
        const QString input = dir.filePath(QStringLiteral("in.rtf"));
        QVERIFY(writeFile(input, message ? storedUncompressed(rtf) : rtf));
        LRVDocumentConverter converter;
        const QString output = dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(converter.convertFile(input, output));
        const QString text = QString::fromUtf8(readFile(output));
        QVERIFY2(text.contains(QStringLiteral("Fish & chips & peas")), qPrintable(text));
        // A message's text shows its links' targets, as its own plain text
        // does; an RTF file's text, as always, does not.
        QCOMPARE(text.contains(QStringLiteral("link <http://example.com/>")), message);
    }
}

void TestMailBody::cidPictures_data()
{
    QTest::addColumn<bool>("embed");
    QTest::newRow("embedded") << true;
    QTest::newRow("beside") << false;
}

void TestMailBody::cidPictures()
{
    QFETCH(bool, embed);
    const QString path =
        MessageFolder + QStringLiteral("/outlook-message-parser/embedded image.msg");
    if (!QFile::exists(path))
        QSKIP("the shared corpus's messages are missing");
    QTemporaryDir dir;
    LRVConvertOptions options;
    options.embedPictures = embed;
    LRVDocumentConverter converter(options);
    const QString output = dir.filePath(QStringLiteral("mail.html"));
    QVERIFY2(converter.convertFile(path, output), qPrintable(converter.errorString()));
    const QByteArray html = readFile(output);
    QVERIFY(!html.contains("cid:image001.png"));
    if (embed) {
        QVERIFY(html.contains("src=\"data:image/png;base64,"));
    } else {
        QVERIFY(html.contains("src=\"mail_files/image001.png\""));
        const QImage picture(dir.filePath(QStringLiteral("mail_files/image001.png")));
        QVERIFY(!picture.isNull());
        QVERIFY(converter.writtenFiles().contains(
            dir.filePath(QStringLiteral("mail_files/image001.png"))));
    }
}

QTEST_MAIN(TestMailBody)
#include "tst_mailbody.moc"
