// RTF written by other word processors (tests/corpus/rtf, made from the
// documents in tests/corpus/sources by scripts/make-corpus.sh): richprobe
// accepts each file, the reader's text equals the text the producer itself
// extracts from the same RTF (after normaliseCorpusText, whose rules are
// listed in corpustext.h, and with footnotes placed as corpusText says), and
// a read, write, read cycle through the writer keeps the text.

#include "corpustext.h"
#include "lrvrtfconvert.h"
#include "writerprobe.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QStringList corpusFiles()
{
    return QDir(QStringLiteral(LRV_CORPUS_DIR))
        .entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
}

// Differences from the producer's extraction that are reader faults, not
// normalisation: file name -> message. The comparison of these files is an
// expected failure until the reader is fixed.
QHash<QString, QString> knownReaderFaults()
{
    // None at present.
    return {};
}

// Pictures the reader loses: file name -> message.
QHash<QString, QString> knownPictureFaults()
{
    // None at present.
    return {};
}

// The document's raw text as far as the writer writes it: without tables
// (with the paragraph break before each) while the writer does not write
// them, without pictures while it does not write them, and, for full
// documents whose notes the writer writes, without the white space at the
// start of each footnote or comment text (the writer puts a space before a
// note's text there, which comes back as part of the note).
QString writtenText(const QTextDocument &doc, const WriterSupport &support, bool fullDocument)
{
    const QString raw = doc.toRawText();
    QList<bool> drop(raw.size(), false);
    if (!support.tables) {
        QList<QTextFrame *> frames = doc.rootFrame()->childFrames();
        while (!frames.isEmpty()) {
            QTextFrame *frame = frames.takeFirst();
            if (!qobject_cast<QTextTable *>(frame)) {
                frames += frame->childFrames();
                continue;
            }
            const int first = qMax(0, frame->firstPosition() - 2);
            const int last = qMin(int(raw.size()) - 1, frame->lastPosition());
            for (int i = first; i <= last; ++i)
                drop[i] = true;
        }
    }
    if (!support.pictures) {
        for (int i = 0; i < raw.size(); ++i) {
            if (raw.at(i) == QChar::ObjectReplacementCharacter)
                drop[i] = true;
        }
    }
    if (support.notes && fullDocument) {
        bool inNote = false;
        bool leading = false;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QTextCharFormat format = fragment.charFormat();
                const bool note = format.boolProperty(LRVInlineFootnote) ||
                                  format.boolProperty(LRVInlineAnnotation);
                if (note && !inNote)
                    leading = true;
                inNote = note;
                for (int i = 0; note && leading && i < fragment.length(); ++i) {
                    const int at = fragment.position() + i;
                    if (at < raw.size() && raw.at(at).isSpace())
                        drop[at] = true;
                    else
                        leading = false;
                }
            }
        }
    }
    QString out;
    for (int i = 0; i < raw.size(); ++i) {
        if (!drop.at(i))
            out += raw.at(i);
    }
    return out;
}

// Prints both texts line by line where they part, to make a failure readable.
void reportFirstDifference(QString actual, QString expected, const char *actualLabel = "reader",
                           const char *expectedLabel = "producer")
{
    actual.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    expected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const QStringList a = actual.split(QLatin1Char('\n'));
    const QStringList e = expected.split(QLatin1Char('\n'));
    for (int i = 0; i < qMax(a.size(), e.size()); ++i) {
        const QString al = a.value(i), el = e.value(i);
        if (al != el) {
            qWarning("line %d differs:\n  %s: %s\n  %s: %s", i + 1, actualLabel, qPrintable(al),
                     expectedLabel, qPrintable(el));
            return;
        }
    }
}

} // namespace

class TestCorpus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void richprobeAccepts_data();
    void richprobeAccepts();
    void textMatchesProducer_data();
    void textMatchesProducer();
    void picturesArrive_data();
    void picturesArrive();
    void notesArrive_data();
    void notesArrive();
    void writerRoundTrip_data();
    void writerRoundTrip();
    void normalisation_data();
    void normalisation();

private:
    void addFiles();
};

void TestCorpus::initTestCase()
{
    QVERIFY2(!corpusFiles().isEmpty(), "no RTF in " LRV_CORPUS_DIR);
}

void TestCorpus::addFiles()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : corpusFiles())
        QTest::newRow(qPrintable(name)) << name;
}

void TestCorpus::richprobeAccepts_data()
{
    addFiles();
}

void TestCorpus::richprobeAccepts()
{
    QFETCH(QString, name);
    QProcess process;
    process.start(QStringLiteral(RICHPROBE_PATH),
                  {QDir(QStringLiteral(LRV_CORPUS_DIR)).filePath(name)});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.readAllStandardOutput(), QByteArray("Success"));
    QCOMPARE(process.exitCode(), 0);
}

void TestCorpus::textMatchesProducer_data()
{
    addFiles();
}

void TestCorpus::textMatchesProducer()
{
    QFETCH(QString, name);
    const QDir dir(QStringLiteral(LRV_CORPUS_DIR));
    QTextDocument doc;
    QVERIFY(rtfToDocument(fileBytes(dir.filePath(name)), &doc));

    QString expectedName = name;
    expectedName.replace(QLatin1String(".rtf"), QLatin1String(".expected.txt"));
    const QByteArray expectedBytes = fileBytes(dir.filePath(expectedName));
    QVERIFY2(!expectedBytes.isEmpty(), qPrintable(expectedName));

    const QString actual = normaliseCorpusText(corpusText(doc).body);
    const QString expected = normaliseCorpusText(QString::fromUtf8(expectedBytes));
    if (actual != expected)
        reportFirstDifference(actual, expected);
    const QString fault = knownReaderFaults().value(name);
    if (!fault.isEmpty())
        QEXPECT_FAIL("", qPrintable(fault), Continue);
    QCOMPARE(actual, expected);
}

void TestCorpus::picturesArrive_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pictures");
    // Every source document holds one picture.
    for (const QString &name : corpusFiles())
        QTest::newRow(qPrintable(name)) << name << 1;
}

void TestCorpus::picturesArrive()
{
    QFETCH(QString, name);
    QFETCH(int, pictures);
    QTextDocument doc;
    QVERIFY(rtfToDocument(fileBytes(QDir(QStringLiteral(LRV_CORPUS_DIR)).filePath(name)), &doc));
    int found = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            ++found;
            const QVariant image =
                doc.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
            QVERIFY2(image.isValid(), "picture without its image resource");
        }
    }
    const QString fault = knownPictureFaults().value(name);
    if (!fault.isEmpty())
        QEXPECT_FAIL("", qPrintable(fault), Continue);
    QCOMPARE(found, pictures);
}

// The producers' text exports leave notes out, so their texts are checked
// against the source documents instead.
void TestCorpus::notesArrive_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("footnotes");
    QTest::addColumn<QStringList>("comments");
    QTest::newRow("prose.libreoffice.rtf")
        << QStringLiteral("prose.libreoffice.rtf")
        << QStringList{QStringLiteral("The first footnote explains a detail."),
                       QString::fromUtf8("Второе примечание по-русски.")}
        << QStringList{QStringLiteral("Check this remark.")};
    QTest::newRow("notes.pandoc.rtf") << QStringLiteral("notes.pandoc.rtf")
                                      << QStringList{QStringLiteral("Earlier than last year."),
                                                     QString::fromUtf8("Примечание о саде.")}
                                      << QStringList{};
    for (const QString &name :
         {QStringLiteral("web.libreoffice.rtf"), QStringLiteral("web.pandoc.rtf")})
        QTest::newRow(qPrintable(name)) << name << QStringList{} << QStringList{};
}

void TestCorpus::notesArrive()
{
    QFETCH(QString, name);
    QFETCH(QStringList, footnotes);
    QFETCH(QStringList, comments);
    QTextDocument doc;
    QVERIFY(rtfToDocument(fileBytes(QDir(QStringLiteral(LRV_CORPUS_DIR)).filePath(name)), &doc));
    const CorpusText text = corpusText(doc);
    auto simplified = [](QStringList list) {
        for (QString &entry : list)
            entry = entry.simplified();
        return list;
    };
    QCOMPARE(simplified(text.notes), footnotes);
    QCOMPARE(simplified(text.comments), comments);
}

void TestCorpus::writerRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fullDocument");
    for (const QString &name : corpusFiles()) {
        QTest::addRow("%s fragment", qPrintable(name)) << name << false;
        QTest::addRow("%s full document", qPrintable(name)) << name << true;
    }
}

void TestCorpus::writerRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(bool, fullDocument);
    QTextDocument first;
    QVERIFY(rtfToDocument(fileBytes(QDir(QStringLiteral(LRV_CORPUS_DIR)).filePath(name)), &first));
    const QByteArray written = documentToRtf(&first, false, fullDocument, false, QString());
    QVERIFY(!written.isEmpty());
    QTextDocument second;
    QVERIFY(rtfToDocument(written, &second));
    static const WriterSupport support = probeWriter();
    if (!support.tables)
        qInfo("the writer does not write tables yet: tables are left out of the comparison");
    if (!support.pictures)
        qInfo("the writer does not write pictures yet: they are left out of the comparison");
    const QString before = writtenText(first, support, fullDocument);
    const QString after = writtenText(second, support, fullDocument);
    if (before != after)
        reportFirstDifference(after, before, "read back", "first read");
    QCOMPARE(after, before);
}

// The normalisation itself: what it drops and what it must keep.
void TestCorpus::normalisation_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("normalised");
    QTest::newRow("bom and indents") << QString::fromUtf8("\xEF\xBB\xBF   Title \n\tText  here")
                                     << QStringLiteral("Title\nText here");
    QTest::newRow("bullets") << QString::fromUtf8("    \xE2\x80\xA2 One\n        \xE2\x97\xA6 Two\n"
                                                  "\xE2\x80\xA2\tThree")
                             << QStringLiteral("One\nTwo\nThree");
    QTest::newRow("numbers") << QStringLiteral("1. One\n  a) Two\n    ii. Three\n1.2. Four")
                             << QStringLiteral("One\nTwo\nThree\nFour");
    QTest::newRow("empty lines and picture")
        << QStringLiteral("A\n\n\nB \uFFFC C") << QStringLiteral("A\nB C");
    QTest::newRow("words are kept") << QStringLiteral("A closing line\n2024 was dry\nI. e. kept")
                                    << QStringLiteral("A closing line\n2024 was dry\ne. kept");
    QTest::newRow("scripts kept")
        << QString::fromUtf8("\xD0\x94\xD0\xB0 \xE6\x97\xA5\xE6\x9C\xAC\xE3\x80\x80\xE8\xAA\x9E")
        << QString::fromUtf8("\xD0\x94\xD0\xB0 \xE6\x97\xA5\xE6\x9C\xAC \xE8\xAA\x9E");
}

void TestCorpus::normalisation()
{
    QFETCH(QString, input);
    QFETCH(QString, normalised);
    QCOMPARE(normaliseCorpusText(input), normalised);
}

QTEST_MAIN(TestCorpus)
#include "tst_corpus.moc"
