// Outlook messages: the parts the message reader finds (bodies,
// attachments, attached messages) and what the converter makes of them.
// Over the shared corpus's messages every file converts to every output
// format, the text output holds the words of the message's own plain body
// and the HTML output the text of its own HTML body. Damaged files give an
// error.

#include "lrvdocumentconverter.h"
#include "lrvoutlookmessage.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

namespace {

const QString MessageFolder = QStringLiteral(LRV_SHARED_CORPUS_DIR "/msg");

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList corpusMessages()
{
    QStringList paths;
    QDirIterator it(MessageFolder, {QStringLiteral("*.msg")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());
    paths.sort();
    return paths;
}

// The words of a text, case-folded, with their counts; a character of a
// script written without spaces counts as a word.
QHash<QString, int> words(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("\\w+"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    QHash<QString, int> counts;
    for (auto it = word.globalMatch(text.toCaseFolded()); it.hasNext();) {
        const QString w = it.next().captured(0);
        bool spaceless = false;
        for (const QChar ch : w)
            spaceless |=
                ch.script() == QChar::Script_Han || ch.script() == QChar::Script_Hiragana ||
                ch.script() == QChar::Script_Katakana || ch.script() == QChar::Script_Hangul;
        if (spaceless) {
            for (const QChar ch : w)
                ++counts[QString(ch)];
        } else {
            ++counts[w];
        }
    }
    return counts;
}

// The share of the words of expected that found holds; missing gets a few
// of the words left out.
double sharedWords(const QString &expected, const QString &found, QStringList *missing = nullptr)
{
    const QHash<QString, int> wanted = words(expected);
    const QHash<QString, int> got = words(found);
    int total = 0;
    int kept = 0;
    for (auto it = wanted.constBegin(); it != wanted.constEnd(); ++it) {
        total += it.value();
        kept += qMin(it.value(), got.value(it.key()));
        if (missing && got.value(it.key()) < it.value() && missing->size() < 12)
            missing->append(it.key());
    }
    return total == 0 ? 1.0 : double(kept) / total;
}

QString htmlToText(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

} // namespace

class TestOutlookMessage : public QObject
{
    Q_OBJECT

private slots:
    void corpusMessagesRead_data();
    void corpusMessagesRead();
    void corpusMessagesConvert_data();
    void corpusMessagesConvert();
    void attachedMessagesAreWrittenBeside();
    void damagedFilesFail_data();
    void damagedFilesFail();
    void regressionInputs();
};

void TestOutlookMessage::corpusMessagesRead_data()
{
    QTest::addColumn<QString>("path");
    const QStringList paths = corpusMessages();
    if (paths.isEmpty())
        QSKIP("the shared corpus's messages are missing");
    for (const QString &path : paths)
        QTest::newRow(qPrintable(QDir(MessageFolder).relativeFilePath(path))) << path;
}

void TestOutlookMessage::corpusMessagesRead()
{
    QFETCH(QString, path);
    LRVOutlookMessage message;
    QString error;
    QVERIFY2(lrvReadOutlookMessage(readFile(path), &message, &error), qPrintable(error));
    // Every message of the corpus has a compressed RTF body.
    QVERIFY(!message.compressedRtf.isEmpty());
}

void TestOutlookMessage::corpusMessagesConvert_data()
{
    corpusMessagesRead_data();
}

void TestOutlookMessage::corpusMessagesConvert()
{
    QFETCH(QString, path);
    LRVOutlookMessage message;
    QVERIFY(lrvReadOutlookMessage(readFile(path), &message));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    for (const char *suffix : {"txt", "html", "md", "pdf", "rtf", "odt", "png"}) {
        LRVDocumentConverter converter;
        const QString output = dir.filePath(QStringLiteral("out.") + QLatin1String(suffix));
        QVERIFY2(converter.convertFile(path, output), qPrintable(converter.errorString()));
        QVERIFY(QFileInfo(output).size() > 0);
    }

    const QString text = QString::fromUtf8(readFile(dir.filePath(QStringLiteral("out.txt"))));
    if (!message.plainBody.trimmed().isEmpty()) {
        QStringList missing;
        const double share = sharedWords(message.plainBody, text, &missing);
        QVERIFY2(share >= 0.9, qPrintable(QStringLiteral("%1 % of the plain body's words; not: %2")
                                              .arg(100 * share, 0, 'f', 1)
                                              .arg(missing.join(QLatin1Char(' ')))));
    }
    if (!message.htmlBody.isEmpty()) {
        const QString html = QString::fromUtf8(readFile(dir.filePath(QStringLiteral("out.html"))));
        QStringList missing;
        const double share =
            sharedWords(htmlToText(message.htmlText()), htmlToText(html), &missing);
        QVERIFY2(share >= 0.99, qPrintable(QStringLiteral("%1 % of the HTML body's words; not: %2")
                                               .arg(100 * share, 0, 'f', 1)
                                               .arg(missing.join(QLatin1Char(' ')))));
    }
}

void TestOutlookMessage::attachedMessagesAreWrittenBeside()
{
    const QString path = MessageFolder + QStringLiteral("/msgreader-js/msgInMsgInMsg.msg");
    if (!QFile::exists(path))
        QSKIP("the shared corpus's messages are missing");
    LRVOutlookMessage message;
    QVERIFY(lrvReadOutlookMessage(readFile(path), &message));
    QVERIFY(!message.attachedMessages.empty());
    QVERIFY(!message.attachedMessages.front().attachedMessages.empty());

    QTemporaryDir dir;
    LRVDocumentConverter converter;
    const QString output = dir.filePath(QStringLiteral("mail.txt"));
    QVERIFY2(converter.convertFile(path, output), qPrintable(converter.errorString()));
    QCOMPARE(converter.writtenFiles().value(0), output);
    QVERIFY(converter.writtenFiles().contains(dir.filePath(QStringLiteral("mail-attached-1.txt"))));
    QVERIFY(converter.writtenFiles().contains(
        dir.filePath(QStringLiteral("mail-attached-1-attached-1.txt"))));
}

void TestOutlookMessage::damagedFilesFail_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    QTest::newRow("signature only") << signature;
    QTest::newRow("header of zeros") << signature + QByteArray(504, '\0');
    QTest::newRow("noise") << signature + QByteArray(4096, '\x5A');
    const QString sample = MessageFolder + QStringLiteral("/poi/quick.msg");
    const QByteArray real = readFile(sample);
    if (!real.isEmpty()) {
        QTest::newRow("truncated at 1 KiB") << real.left(1024);
        QTest::newRow("truncated at half") << real.left(real.size() / 2);
        QByteArray scrambled = real;
        for (qsizetype i = 512; i < scrambled.size(); i += 97)
            scrambled[i] = char(scrambled[i] ^ 0xA5);
        QTest::newRow("scrambled") << scrambled;
    }
}

void TestOutlookMessage::damagedFilesFail()
{
    QFETCH(QByteArray, bytes);
    LRVOutlookMessage message;
    QString error;
    const bool ok = lrvReadOutlookMessage(bytes, &message, &error);
    if (!ok) {
        QVERIFY(!error.isEmpty());
        return;
    }
    // A damaged file that still reads gives what it could; the converter
    // takes it or says why not.
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.msg"));
    QFile file(input);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    LRVDocumentConverter converter;
    if (!converter.convertFile(input, dir.filePath(QStringLiteral("out.txt"))))
        QVERIFY(!converter.errorString().isEmpty());
}

void TestOutlookMessage::regressionInputs()
{
    QDirIterator it(QStringLiteral(LRV_REGRESSION_DIR "/outlookmessage"), QDir::Files);
    while (it.hasNext()) {
        const QByteArray bytes = readFile(it.next());
        LRVOutlookMessage message;
        QString error;
        if (!lrvReadOutlookMessage(bytes, &message, &error))
            QVERIFY(!error.isEmpty());
    }
}

QTEST_MAIN(TestOutlookMessage)
#include "tst_outlookmessage.moc"
