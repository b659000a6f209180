// Real documents written by other programs (the shared corpus beside the
// project): every file reads without a crash or hang, and what it reads is
// written and read again. The words each document shows are compared with
// the words LibreOffice shows when it lays the file out (the text of its PDF,
// kept in libreoffice/): on average at least 98 % of them must be there, and
// every file under 90 % must be listed with its reason in explained.txt.
//
// LRV_WORDS_REPORT=FILE writes one line per file (share kept, share of our
// words LibreOffice lacks, the words missed most) for scripts/realdocs-words.sh.

#include "lrvreadabletext.h"
#include "lrvrtfconvert.h"
#include "wordbag.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextDocument>

namespace {

const QString CorpusDir = QStringLiteral(LRV_SHARED_CORPUS_DIR);
const QString ReferenceDir = QStringLiteral(LRV_REFERENCE_DIR);

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Corpus files relative to the corpus folder, in a stable order.
QStringList corpusFiles()
{
    QStringList files;
    QDirIterator it(CorpusDir, {QStringLiteral("*.rtf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(CorpusDir).relativeFilePath(it.next());
    files.sort();
    return files;
}

QString referencePath(const QString &relative)
{
    return QDir(ReferenceDir).filePath(relative.chopped(4) + QStringLiteral(".txt"));
}

// File -> reason, from explained.txt ("path<TAB>reason", # comments).
QHash<QString, QString> explainedFiles()
{
    QHash<QString, QString> out;
    const QString text = QString::fromUtf8(
        fileBytes(QDir(ReferenceDir).filePath(QStringLiteral("../explained.txt"))));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('#')) || !line.contains(QLatin1Char('\t')))
            continue;
        out.insert(line.section(QLatin1Char('\t'), 0, 0), line.section(QLatin1Char('\t'), 1));
    }
    return out;
}

QString documentText(const QByteArray &rtf)
{
    QTextDocument doc;
    rtfToDocument(rtf, &doc);
    return lrvDocumentToReadableText(&doc);
}

} // namespace

class TestRealDocuments : public QObject
{
    Q_OBJECT

private slots:
    void readsAndWritesBack_data();
    void readsAndWritesBack();
    void wordsLibreOfficeShows();
    void wordsOfText_data();
    void wordsOfText();
};

void TestRealDocuments::readsAndWritesBack_data()
{
    QTest::addColumn<QString>("file");
    if (!QDir(CorpusDir).exists())
        QSKIP("no shared corpus at " LRV_SHARED_CORPUS_DIR);
    for (const QString &file : corpusFiles())
        QTest::newRow(qPrintable(file)) << file;
}

// Broken files may fail to read; whatever a read makes must write and read
// back with its text.
void TestRealDocuments::readsAndWritesBack()
{
    QFETCH(QString, file);
    QTextDocument doc;
    if (!rtfToDocument(fileBytes(QDir(CorpusDir).filePath(file)), &doc))
        return;
    const QByteArray written = documentToRtf(&doc, false, true, false, QString());
    QTextDocument again;
    QVERIFY2(rtfToDocument(written, &again), "the written RTF does not read");
    QCOMPARE(wordBag(lrvDocumentToReadableText(&again)), wordBag(lrvDocumentToReadableText(&doc)));
}

void TestRealDocuments::wordsLibreOfficeShows()
{
    if (!QDir(CorpusDir).exists())
        QSKIP("no shared corpus at " LRV_SHARED_CORPUS_DIR);
    if (!QDir(ReferenceDir).exists())
        QSKIP("no LibreOffice texts; scripts/realdocs-words.sh makes them");
    const QHash<QString, QString> explained = explainedFiles();
    QFile report(qEnvironmentVariable("LRV_WORDS_REPORT"));
    const bool reporting =
        !report.fileName().isEmpty() && report.open(QIODevice::WriteOnly | QIODevice::Truncate);

    double keptSum = 0;
    int measured = 0;
    QStringList unexplained;
    for (const QString &file : corpusFiles()) {
        QFile reference(referencePath(file));
        if (!reference.open(QIODevice::ReadOnly))
            continue;
        const WordBag theirs =
            wordBag(withoutRepeatedPageLines(QString::fromUtf8(reference.readAll())));
        const int theirCount = wordCount(theirs);
        if (theirCount == 0)
            continue; // nothing shown: no share to measure
        const WordBag ours = wordBag(documentText(fileBytes(QDir(CorpusDir).filePath(file))));
        const int ourCount = wordCount(ours);
        const double kept = double(sharedWords(theirs, ours)) / theirCount;
        const double extra = ourCount ? double(ourCount - sharedWords(ours, theirs)) / ourCount : 0;
        keptSum += kept;
        ++measured;
        if (kept < 0.9 && !explained.contains(file))
            unexplained << QStringLiteral("%1 (%2 %)").arg(file).arg(kept * 100, 0, 'f', 1);
        if (reporting)
            report.write(QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                             .arg(file)
                             .arg(kept * 100, 0, 'f', 1)
                             .arg(extra * 100, 0, 'f', 1)
                             .arg(theirCount)
                             .arg(ourCount)
                             .arg(missingWords(theirs, ours, 8).join(QLatin1Char(' ')))
                             .toUtf8());
    }
    QVERIFY(measured > 0);
    const double mean = keptSum / measured;
    qInfo("%d files measured, %.2f %% of LibreOffice's words kept on average", measured,
          mean * 100);
    QVERIFY2(unexplained.isEmpty(),
             qPrintable(QStringLiteral("under 90 % without a reason in explained.txt: ") +
                        unexplained.join(QStringLiteral(", "))));
    QVERIFY2(mean >= 0.98, qPrintable(QStringLiteral("mean share kept %1 %").arg(mean * 100)));
}

void TestRealDocuments::wordsOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("case and punctuation")
        << "The end. THE END!" << QStringList{"the", "end", "the", "end"};
    QTest::newRow("ligature and accents")
        << QString::fromUtf8("e\xef\xac\x81rst caf\xc3\xa9")
        << QStringList{"efirst", QString::fromUtf8("caf\xc3\xa9")};
    QTest::newRow("soft hyphen") << QString::fromUtf8("optional\u00ADhyphen") << QStringList{"optionalhyphen"};
    QTest::newRow("unspaced script by character")
        << QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac 12")
        << QStringList{QString::fromUtf8("\xe6\x97\xa5"), QString::fromUtf8("\xe6\x9c\xac"), "12"};
}

void TestRealDocuments::wordsOfText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    WordBag expected;
    for (const QString &w : words)
        ++expected[w];
    QCOMPARE(wordBag(text), expected);
}

QTEST_MAIN(TestRealDocuments)
#include "tst_realdocs.moc"
