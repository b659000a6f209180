// The rtfedit example on a real X server (run by xvfb_run.sh): RTF put on the
// X clipboard by xclip, another process, is pasted into the editor with its
// formats; a selection copied in the editor is read back as RTF by xclip.

#include "rtfeditwindow.h"
#include "rtftextedit.h"

#include "lrvdocumentpages.h"

#include "lrvrtfconvert.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace {

// "Pasted bold, italic and Grüße", with bold and italic runs and a red word.
const QByteArray pastedRtf = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fswiss Arial;}}"
                             "{\\colortbl;\\red255\\green0\\blue0;}"
                             "\\f0\\fs24 Pasted {\\b bold}, {\\i italic} and "
                             "{\\cf1 Gr\\'fc\\u223?e}\\par}";

QTextCharFormat formatAt(QTextDocument *document, int position)
{
    QTextCursor cursor(document);
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// Runs xclip to completion while the event loop keeps running, so that this
// process can answer xclip's requests for the selection it owns.
QByteArray xclipOutput(const QStringList &arguments)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), arguments);
    if (!xclip.waitForStarted(5000))
        return QByteArray();
    QDeadlineTimer deadline(10000);
    while (xclip.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(20);
    if (xclip.state() != QProcess::NotRunning) {
        xclip.kill();
        xclip.waitForFinished(2000);
        return QByteArray();
    }
    const QByteArray errors = xclip.readAllStandardError();
    if (!errors.isEmpty() || xclip.exitCode() != 0)
        qWarning("xclip %s: exit code %d: %s", qPrintable(arguments.join(QLatin1Char(' '))),
                 xclip.exitCode(), errors.constData());
    return xclip.readAllStandardOutput();
}

} // namespace

class TestRtfEditX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pasteFromAnotherProcess();
    void copyToAnotherProcess();
    void printPreviewShowsPages();
    void cleanupTestCase();

private:
    RtfTextEdit editor;
    QTemporaryDir dir;
    QProcess owner;
};

void TestRtfEditX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        QSKIP("xclip is not installed");
    QVERIFY(dir.isValid());
    editor.resize(600, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
}

void TestRtfEditX11::pasteFromAnotherProcess()
{
    const QString file = dir.filePath(QStringLiteral("paste.rtf"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(pastedRtf);
    out.close();

    // In the foreground mode xclip serves the selection until it is killed.
    owner.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                          QStringLiteral("clipboard"), QStringLiteral("-t"),
                                          QStringLiteral("text/rtf"), QStringLiteral("-i"), file});
    QVERIFY(owner.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(
        QApplication::clipboard()->mimeData() &&
            QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("text/rtf")),
        10000);

    editor.clear();
    editor.paste();
    QTextDocument *document = editor.document();
    const QString text = document->toPlainText();
    QCOMPARE(text, QStringLiteral("Pasted bold, italic and Gr\u00fc\u00dfe\n"));
    QVERIFY(formatAt(document, int(text.indexOf(QLatin1String("bold")))).font().bold());
    QVERIFY(!formatAt(document, 0).font().bold());
    QVERIFY(formatAt(document, int(text.indexOf(QLatin1String("italic")))).font().italic());
    QCOMPARE(formatAt(document, int(text.indexOf(QLatin1String("Gr")))).foreground().color(),
             QColor(Qt::red));

    owner.kill();
    owner.waitForFinished(2000);
}

void TestRtfEditX11::copyToAnotherProcess()
{
    QTextCursor cursor = editor.textCursor();
    const int start = int(editor.toPlainText().indexOf(QLatin1String("bold")));
    QVERIFY(start > 0);
    cursor.setPosition(start);
    cursor.setPosition(start + int(qstrlen("bold, italic")), QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    // The X server takes a new selection owner only with a time later than
    // that of the last owner (xclip); Qt uses the time of the last event it
    // saw, and on a server without input no event has come since. A title
    // change brings a property event with the server's present time, as a
    // key press would for a person.
    for (int attempt = 0; attempt < 5 && !QApplication::clipboard()->ownsClipboard(); ++attempt) {
        editor.setWindowTitle(QStringLiteral("rtfedit copy %1").arg(attempt));
        QTest::qWait(100);
        editor.copy();
        QTest::qWait(50);
    }
    QVERIFY(QApplication::clipboard()->ownsClipboard());

    const QByteArray targets =
        xclipOutput({QStringLiteral("-o"), QStringLiteral("-selection"),
                     QStringLiteral("clipboard"), QStringLiteral("-t"), QStringLiteral("TARGETS")});
    QVERIFY2(targets.contains("text/rtf"), targets.constData());
    QVERIFY2(targets.contains("application/rtf"), targets.constData());
    QVERIFY2(targets.contains("text/html"), targets.constData());

    const QByteArray rtf = xclipOutput({QStringLiteral("-o"), QStringLiteral("-selection"),
                                        QStringLiteral("clipboard"), QStringLiteral("-t"),
                                        QStringLiteral("text/rtf")});
    QVERIFY2(rtf.startsWith("{\\rtf1"), rtf.constData());
    QTextDocument copied;
    QVERIFY(rtfToDocument(rtf, &copied));
    QCOMPARE(copied.toPlainText(), QStringLiteral("bold, italic"));
    QVERIFY(formatAt(&copied, 0).font().bold());
    QVERIFY(!formatAt(&copied, 5).font().bold());
    QVERIFY(formatAt(&copied, 7).font().italic());

    const QByteArray text = xclipOutput(
        {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    QCOMPARE(text, QByteArray("bold, italic"));
}

void TestRtfEditX11::printPreviewShowsPages()
{
    // Three pages, each with the running head; the preview shows them as
    // the document defines them.
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Liberation Serif;}}"
                     "{\\header\\pard\\qc Preview Head\\par}";
    for (int i = 0; i < 110; ++i)
        rtf += "\\pard Preview paragraph " + QByteArray::number(i) + ".\\par";
    rtf += "}";
    RtfEditWindow window;
    rtfToDocument(rtf, window.editor()->document());
    window.resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int expected = LRVDocumentPages(window.editor()->document()).pageCount();
    QVERIFY(expected >= 3);

    QPrintPreviewDialog *dialog = window.showPrintPreview();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto *preview = dialog->findChild<QPrintPreviewWidget *>();
    QVERIFY(preview);
    QTRY_COMPARE(preview->pageCount(), expected);
    const QString artefacts = qEnvironmentVariable("LRV_ARTEFACTS");
    if (!artefacts.isEmpty())
        dialog->grab().save(artefacts + QStringLiteral("/print-preview.png"));
    dialog->close();
}

void TestRtfEditX11::cleanupTestCase()
{
    if (owner.state() != QProcess::NotRunning) {
        owner.kill();
        owner.waitForFinished(2000);
    }
}

QTEST_MAIN(TestRtfEditX11)
#include "tst_rtfeditx11.moc"
