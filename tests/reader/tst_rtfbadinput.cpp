// Hostile input: random bytes, brace soup and truncated documents must read
// to an end without crashing, hanging or losing the reader's footing. Run
// under the sanitizer build as well.

#include "lrvtextrtfreader.h"
#include "lrvtextrtfreader_p.h"
#include "lrvtextstyle.h"
#include "rtftestutil.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

class TestRtfBadInput : public QObject
{
    Q_OBJECT

private slots:
    void randomBytes();
    void braceSoup();
    void truncatedDocuments();
    void regressionInputs();
    void styleStreamRegressionInputs();

private:
    static void readWithAllOptions(const QByteArray &rtf);
};

void TestRtfBadInput::readWithAllOptions(const QByteArray &rtf)
{
    for (int mask = 0; mask < 8; ++mask) {
        const RtfReadResult result = readRtf(rtf, mask & 1, [mask](LRVTextRtfReader &reader) {
            reader.setInlineAnnotations(mask & 2);
            reader.setInlineFootnotes(mask & 4);
            reader.setConvertRevisionColors(!(mask & 2));
            reader.setIgnoreZeroRightIndent(mask & 4);
        });
        // Either outcome is fine; the document must be usable afterwards.
        (void)result.document->toPlainText();
        (void)result.document->toHtml();
    }
    // The tokenizer pass alone over the same bytes ends as well.
    QBuffer buffer;
    buffer.setData(rtf);
    LRVTextRtfReaderPrivate scanner(&buffer);
    (void)scanner.scan();
}

void TestRtfBadInput::randomBytes()
{
    QRandomGenerator random(20261214);
    for (int round = 0; round < 300; ++round) {
        QByteArray rtf("{\\rtf1 ");
        const int length = int(random.bounded(2000));
        for (int i = 0; i < length; ++i)
            rtf.append(char(random.bounded(256)));
        readWithAllOptions(rtf);
    }
}

void TestRtfBadInput::braceSoup()
{
    static const char *const pieces[] = {
        "{",           "}",           "\\",
        "\\'",         "\\u",         "\\uc",
        "\\bin",       "\\*",         "\\pict",
        "\\par",       "\\cell",      "\\row",
        "\\itap",      "\\fonttbl",   "\\colortbl",
        "\\f",         "\\field",     "\\fldinst",
        "\\fldrslt",   "\\footnote",  "\\annotation",
        "\\listtable", "\\leveltext", "\\stylesheet",
        "\\s",         "\\ls",        "\\intbl",
        "\\cellx",     "\\trowd",     "\\lorvanepdf",
        "\\pngblip",   "\\red",       ";",
        "-",           "9",           "99999999999",
        "a",           " ",           "\r\n",
        "0f",          "\\page",      "\\plain",
        "\\pard",      "\\b",         "\\'8",
        "HYPERLINK",
    };
    QRandomGenerator random(7);
    for (int round = 0; round < 300; ++round) {
        QByteArray rtf("{\\rtf1");
        const int count = int(random.bounded(400));
        for (int i = 0; i < count; ++i)
            rtf += pieces[random.bounded(int(sizeof(pieces) / sizeof(pieces[0])))];
        readWithAllOptions(rtf);
    }
}

void TestRtfBadInput::truncatedDocuments()
{
    QFile sample(QStringLiteral(LRV_SOURCE_DIR "/samples/sample.rtf"));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    const QByteArray whole = sample.readAll();
    for (int length = 0; length <= whole.size(); length += 3)
        readWithAllOptions(whole.left(length));
}

void TestRtfBadInput::regressionInputs()
{
    // Inputs that once broke a reader path; each must read to an end.
    const QString dir = QStringLiteral(LRV_SOURCE_DIR "/tests/regression/reader");
    QDirIterator it(dir, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        // Inputs kept by the reader fuzzer start with the byte that chose its
        // options; every combination is tried here anyway.
        if (it.fileName().startsWith(QLatin1String("fuzz_rtfreader-")))
            bytes.remove(0, 1);
        readWithAllOptions(bytes);
    }
}

void TestRtfBadInput::styleStreamRegressionInputs()
{
    // Style streams that once broke the stream reader.
    QDirIterator it(QStringLiteral(LRV_SOURCE_DIR "/tests/regression/styles"), QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QDataStream listStream(bytes);
        QList<LRVTextStyle> styles;
        listStream >> styles;
        QDataStream styleStream(bytes);
        LRVTextStyle style;
        styleStream >> style;
    }
}

QTEST_MAIN(TestRtfBadInput)
#include "tst_rtfbadinput.moc"
