// Chromium's print of our HTML: headless Chromium prints the HTML of each
// corpus file to PDF, pdftotext takes the words off the pages, and at least
// 99 % of the words of our text output must be there, in every file; small
// documents show their list labels, note numbers and the headers and
// footers of every section in the order they have. Skipped where Chromium,
// pdftotext or the corpus is missing.

#include "htmlfixtures.h"
#include "lrvhtmlwriter.h"
#include "lrvreadabletext.h"
#include "lrvrtfconvert.h"
#include "lrvtextconvert.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtConcurrent>
#include <QtTest>

namespace {

QString chromium()
{
    for (const char *name : {"chromium", "chromium-browser"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(name));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

// Chromium's print of the HTML file, as pdftotext reads it; empty when
// either fails. A print that makes no PDF (Chromium starved of time on a
// loaded machine) is tried once more.
QString printed(const QString &chromiumPath, const QString &html)
{
    const QString pdf = html + QStringLiteral(".pdf");
    for (int attempt = 0; attempt < 2 && !QFileInfo(pdf).size(); ++attempt) {
        const QString profile = html + QStringLiteral(".profile");
        QProcess print;
        print.start(chromiumPath,
                    {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                     QStringLiteral("--disable-gpu"), QStringLiteral("--no-pdf-header-footer"),
                     QStringLiteral("--user-data-dir=") + profile,
                     QStringLiteral("--print-to-pdf=") + pdf,
                     QUrl::fromLocalFile(html).toString(QUrl::FullyEncoded)});
        if (!print.waitForFinished(120000)) {
            print.kill();
            print.waitForFinished();
        }
        QDir(profile).removeRecursively();
    }
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!text.waitForFinished(60000)) {
        text.kill();
        text.waitForFinished();
    }
    return QString::fromUtf8(text.readAllStandardOutput());
}

// Characters of scripts written without spaces between words: each is a
// word of its own.
bool wide(char32_t code)
{
    switch (QChar::script(code)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
    case QChar::Script_Yi:
        return true;
    default:
        return false;
    }
}

// The words of a text: runs of letters, marks and digits, case-folded after
// compatibility normalisation; characters of scripts without spaces one by
// one.
QHash<QString, int> words(QString text)
{
    text.remove(QChar::SoftHyphen);
    text = text.normalized(QString::NormalizationForm_KC).toCaseFolded();
    QHash<QString, int> out;
    QString word;
    const auto flush = [&] {
        if (!word.isEmpty())
            ++out[word];
        word.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Letters outside the first plane come as two halves.
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                   : char32_t(text.at(i).unicode());
        const QString character = text.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
        const bool inWord = QChar::isLetterOrNumber(code) || QChar::isMark(code) || code == '_';
        if (!inWord) {
            flush();
        } else if (wide(code)) {
            flush();
            ++out[character];
        } else {
            word += character;
        }
    }
    flush();
    return out;
}

// \a word as two or more of the words \a missing still holds, else empty.
QStringList split(const QString &word, QHash<QString, int> &missing)
{
    for (qsizetype i = word.size() - 1; i > 0; --i) {
        const QString head = word.left(i);
        const QString rest = word.mid(i);
        if (missing.value(head) <= 0)
            continue;
        --missing[head];
        QStringList tail;
        if (missing.value(rest) > 0)
            tail = {rest};
        else
            tail = split(rest, missing);
        ++missing[head];
        if (!tail.isEmpty())
            return QStringList{head} + tail;
    }
    return {};
}

struct Coverage
{
    int kept = 0;
    int total = 0;
    QStringList missing;
};

// How many of our words the print shows. pdftotext joins words the print
// shows apart (a word broken at a hyphen at a line's end, a note's mark
// after its word, a line of one-letter words it takes for letter-spaced
// text): a word of the print that is none of ours counts for the words of
// ours it is made of.
Coverage coverage(const QString &ours, const QString &print)
{
    const QHash<QString, int> our = words(ours);
    const QHash<QString, int> their = words(print);
    Coverage result;
    QHash<QString, int> missing;
    for (auto it = our.cbegin(); it != our.cend(); ++it) {
        result.total += it.value();
        const int shown = qMin(it.value(), their.value(it.key()));
        result.kept += shown;
        if (it.value() > shown)
            missing.insert(it.key(), it.value() - shown);
    }
    QList<QPair<QString, int>> extra;
    for (auto it = their.cbegin(); it != their.cend(); ++it) {
        if (it.value() > our.value(it.key()))
            extra.append({it.key(), it.value() - our.value(it.key())});
    }
    std::sort(extra.begin(), extra.end(),
              [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    for (const auto &[word, count] : std::as_const(extra)) {
        for (int n = 0; n < count; ++n) {
            const QStringList parts = split(word, missing);
            if (parts.isEmpty())
                break;
            for (const QString &part : parts)
                --missing[part];
            result.kept += int(parts.size());
        }
    }
    for (auto it = missing.cbegin(); it != missing.cend(); ++it) {
        if (it.value() > 0)
            result.missing.append(it.key());
    }
    result.missing.sort();
    return result;
}

struct Job
{
    QString name;
    QString html;
    QString text;
};

} // namespace

class TestHtmlChromium : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void wordsAsTheComparisonTakesThem_data();
    void wordsAsTheComparisonTakesThem();
    void printShowsWhatTheBrowserCannotNumber_data();
    void printShowsWhatTheBrowserCannotNumber();
    void printShowsTheWordsOfEveryCorpusFile();

private:
    QString chromiumPath;
    QList<QString> fixturePrints;
};

void TestHtmlChromium::initTestCase()
{
    chromiumPath = chromium();
}

// The comparison itself, on texts made up for it (no Chromium needed).
void TestHtmlChromium::wordsAsTheComparisonTakesThem_data()
{
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("print");
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("total");
    QTest::newRow("same words, other spaces") << "One two, three."
                                              << "one\ntwo three" << 3 << 3;
    QTest::newRow("a word missing") << "One two three"
                                    << "one three" << 2 << 3;
    QTest::newRow("repeated words count each time") << "a a a b"
                                                    << "a b" << 2 << 4;
    QTest::newRow("a hyphen at the end of a line") << "font-family size"
                                                   << "fontfamily size" << 3 << 3;
    QTest::newRow("letter-spaced one-letter words") << "У Х В А Л А"
                                                    << "УХВАЛА" << 6 << 6;
    QTest::newRow("a note's mark after its word") << "text[1]."
                                                  << "text1." << 2 << 2;
    QTest::newRow("joined words that are not ours") << "ab"
                                                    << "abab" << 0 << 1;
    QTest::newRow("each character of Japanese")
        << QStringLiteral("WEBテキスト") << QStringLiteral("WEB\nテキト") << 4 << 5;
    QTest::newRow("Chinese beside digits")
        << QStringLiteral("2018年9月") << QStringLiteral("2018 年 9 月") << 4 << 4;
    QTest::newRow("soft hyphens and width forms")
        << QStringLiteral("co\u00adop ＡＢＣ") << QStringLiteral("coop abc") << 2 << 2;
}

void TestHtmlChromium::wordsAsTheComparisonTakesThem()
{
    QFETCH(QString, ours);
    QFETCH(QString, print);
    QFETCH(int, kept);
    QFETCH(int, total);
    const Coverage result = coverage(ours, print);
    QCOMPARE(result.total, total);
    QCOMPARE(result.kept, kept);
}

void TestHtmlChromium::printShowsWhatTheBrowserCannotNumber_data()
{
    QTest::addColumn<int>("index");
    const QList<htmlfixtures::Fixture> fixtures = htmlfixtures::fixtures();
    for (qsizetype i = 0; i < fixtures.size(); ++i)
        QTest::newRow(fixtures[i].name) << int(i);
}

void TestHtmlChromium::printShowsWhatTheBrowserCannotNumber()
{
    QFETCH(int, index);
    if (chromiumPath.isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("chromium or pdftotext is not installed");
    const QList<htmlfixtures::Fixture> fixtures = htmlfixtures::fixtures();
    // The fixtures are printed together, at the first row.
    if (fixturePrints.isEmpty()) {
        QTemporaryDir dir;
        QList<QString> files;
        for (const htmlfixtures::Fixture &fixture : fixtures) {
            QTextDocument document;
            rtfToDocument(fixture.rtf, &document);
            const QString path = dir.filePath(QStringLiteral("%1.html").arg(files.size()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(LRVHtmlWriter().write(&document));
            files.append(path);
        }
        fixturePrints = QtConcurrent::blockingMapped(files, [this](const QString &path) {
            return printed(chromiumPath, path).simplified();
        });
    }
    const QString print = fixturePrints.value(index);
    qsizetype at = 0;
    for (const QString &text : fixtures[index].shown) {
        const qsizetype found = print.indexOf(text, at);
        QVERIFY2(found >= 0,
                 qPrintable(QStringLiteral("\"%1\" not in order in: %2").arg(text, print)));
        at = found + text.size();
    }
}

void TestHtmlChromium::printShowsTheWordsOfEveryCorpusFile()
{
    if (chromiumPath.isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("chromium or pdftotext is not installed");
    const QString corpus = QStringLiteral(LRV_SHARED_CORPUS_DIR);
    if (!QFileInfo(corpus).isDir())
        QSKIP("no shared corpus");
    QTemporaryDir dir;
    QList<Job> jobs;
    QDirIterator it(corpus, {QStringLiteral("*.rtf"), QStringLiteral("*.RTF")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            continue;
        QTextDocument document;
        if (!lrvReadRtf(in.readAll(), &document))
            continue;
        const QString text = lrvDocumentToReadableText(&document);
        if (words(text).isEmpty())
            continue;
        Job job{QDir(corpus).relativeFilePath(path),
                dir.filePath(QStringLiteral("%1.html").arg(jobs.size())), text};
        QFile out(job.html);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(LRVHtmlWriter().write(&document));
        jobs.append(job);
    }
    QVERIFY(jobs.size() > 100);
    const QList<QString> failures =
        QtConcurrent::blockingMapped(jobs, [this](const Job &job) -> QString {
            const Coverage result = coverage(job.text, printed(chromiumPath, job.html));
            if (result.kept >= 0.99 * result.total)
                return QString();
            return QStringLiteral("%1: %2 of %3 words; missing: %4")
                .arg(job.name)
                .arg(result.kept)
                .arg(result.total)
                .arg(result.missing.mid(0, 12).join(QLatin1Char(' ')));
        });
    QStringList failed;
    for (const QString &failure : failures) {
        if (!failure.isEmpty())
            failed.append(failure);
    }
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestHtmlChromium)
#include "tst_htmlchromium.moc"
