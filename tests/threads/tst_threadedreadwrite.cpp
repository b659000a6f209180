// Reads and writes of separate documents on several threads at once: every
// fixture of the test suite is read and written back on 8 threads, each in
// its own order, and every result must equal that of a read on one thread.
// The threaded pass runs first, so the threads also fill the process-wide
// memos (keyword table, font resolution, code-page converters) together.

#include "lrvrtfclipboard.h"
#include "lrvrtfconvert.h"
#include "lrvtextrtfreader.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMimeData>
#include <QMutex>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

struct Fixture
{
    QString name;
    QByteArray bytes;
};

// What one read and write of a fixture gives.
struct Outcome
{
    bool ok = false;
    QString errorString;
    QString text;
    QByteArray rtf;
    QByteArray selectionRtf;

    bool operator==(const Outcome &other) const
    {
        return ok == other.ok && errorString == other.errorString && text == other.text &&
               rtf == other.rtf && selectionRtf == other.selectionRtf;
    }
};

Outcome process(const Fixture &fixture)
{
    Outcome outcome;
    QByteArray bytes = fixture.bytes;
    QBuffer buffer(&bytes);
    QTextDocument document;
    LRVTextRtfReader reader(&buffer);
    outcome.ok = reader.read(&document);
    outcome.errorString = reader.errorString();
    outcome.text = document.toRawText();
    outcome.rtf = documentToRtf(&document, false, true, false, QString());
    // The clipboard path: a selection of the middle of the document.
    QTextCursor cursor(&document);
    cursor.setPosition(document.characterCount() / 4);
    cursor.setPosition(document.characterCount() * 3 / 4, QTextCursor::KeepAnchor);
    outcome.selectionRtf = lrvSelectionToRtf(cursor);
    return outcome;
}

QList<Fixture> loadFixtures()
{
    const QDir source(QStringLiteral(LRV_SOURCE_DIR));
    QStringList paths{source.filePath(QStringLiteral("samples/sample.rtf"))};
    QDirIterator data(source.filePath(QStringLiteral("tests")), {QStringLiteral("*.rtf")},
                      QDir::Files, QDirIterator::Subdirectories);
    while (data.hasNext())
        paths.append(data.next());
    // The hostile inputs every reader build replays, whatever their names.
    QDirIterator hostile(source.filePath(QStringLiteral("tests/regression/reader")), QDir::Files);
    while (hostile.hasNext()) {
        const QString path = hostile.next();
        if (!paths.contains(path))
            paths.append(path);
    }
    paths.sort();

    QList<Fixture> fixtures;
    for (const QString &path : paths) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            fixtures.append({source.relativeFilePath(path), file.readAll()});
    }
    return fixtures;
}

} // namespace

class TestThreadedReadWrite : public QObject
{
    Q_OBJECT

private slots:
    void eightThreadsMatchOneThread();
};

void TestThreadedReadWrite::eightThreadsMatchOneThread()
{
    const QList<Fixture> fixtures = loadFixtures();
    QVERIFY2(fixtures.size() >= 20, "the test fixtures were not found");

    constexpr int ThreadCount = 8;
    const int count = int(fixtures.size());
    std::vector<std::vector<Outcome>> results(ThreadCount, std::vector<Outcome>(size_t(count)));
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < ThreadCount; ++t) {
        // Each thread starts at another fixture and every other thread walks
        // backwards, so that different files are read at the same moment.
        threads.emplace_back(QThread::create([&fixtures, &results, t, count] {
            for (int k = 0; k < count; ++k) {
                const int step = t * count / ThreadCount + (t % 2 ? -k : k);
                const int i = ((step % count) + count) % count;
                results[size_t(t)][size_t(i)] = process(fixtures.at(i));
            }
        }));
    }
    for (auto &thread : threads)
        thread->start();
    for (auto &thread : threads)
        QVERIFY(thread->wait(QDeadlineTimer(10 * 60 * 1000)));

    for (int i = 0; i < count; ++i) {
        const Outcome expected = process(fixtures.at(i));
        QVERIFY2(!expected.rtf.isEmpty() || !expected.ok, qPrintable(fixtures.at(i).name));
        for (int t = 0; t < ThreadCount; ++t) {
            const Outcome &got = results[size_t(t)][size_t(i)];
            QVERIFY2(
                got == expected,
                qPrintable(
                    QStringLiteral("%1 differs on thread %2").arg(fixtures.at(i).name).arg(t)));
        }
    }
}

QTEST_MAIN(TestThreadedReadWrite)
#include "tst_threadedreadwrite.moc"
