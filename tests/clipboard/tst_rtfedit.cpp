// The rtfedit example's editor on the offscreen platform: files in and out,
// and the process's own clipboard (the X11 test covers another process).

#include "rtftextedit.h"

#include "lrvrtfconvert.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

// Drives RtfTextEdit through its public calls: files are opened and saved in a temporary
// directory, and copy and paste go through the application clipboard. Each test makes its own
// editor, but the clipboard is shared, so the paste tests set its content before they use it.
// Success is judged by the editor's text, its error string and the character formats.
class TestRtfEdit : public QObject
{
    Q_OBJECT

private slots:
    void openAndSave();
    void openFailures_data();
    void openFailures();
    void pastePrefersRtf();
    void pasteFallsBackOnHtml();
    void copyOffersRtf();
};

void TestRtfEdit::openAndSave()
{
    RtfTextEdit editor;
    QVERIFY(editor.openFile(QStringLiteral(LRV_SOURCE_DIR "/samples/sample.rtf")));
    const QString text = editor.toPlainText();
    QVERIFY(!text.isEmpty());
    QVERIFY(editor.errorString().isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.rtf"));
    QVERIFY(editor.saveFile(path));
    // A fresh editor is used so that the text can only have come from the saved file.
    RtfTextEdit again;
    QVERIFY(again.openFile(path));
    QCOMPARE(again.toPlainText(), text);

    // A second file replaces the document the first one brought.
    editor.setPlainText(QStringLiteral("edited"));
    QVERIFY(editor.openFile(path));
    QCOMPARE(editor.toPlainText(), text);
    QVERIFY(editor.openFile(QStringLiteral(LRV_SOURCE_DIR "/samples/sample.rtf")));
    QCOMPARE(editor.toPlainText(), text);
}

void TestRtfEdit::openFailures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The flag separates a file that doesn't exist from one that exists but can't be parsed; the
    // second row has one closing brace too many.
    QTest::addColumn<bool>("create");
    QTest::newRow("missing file") << QByteArray() << false;
    QTest::newRow("read error") << QByteArray("{\\rtf1 x}}") << true;
}

void TestRtfEdit::openFailures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, create);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.rtf"));
    if (create) {
        // The QFile is local to this block, so it is closed and its bytes are flushed before the
        // editor opens the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    RtfTextEdit editor;
    editor.setPlainText(QStringLiteral("kept"));
    QVERIFY(!editor.openFile(path));
    QVERIFY(!editor.errorString().isEmpty());
    // A failed open must leave the present text alone as well as set the error string.
    QCOMPARE(editor.toPlainText(), QStringLiteral("kept"));
}

void TestRtfEdit::pastePrefersRtf()
{
    auto *data = new QMimeData;
    // The two formats carry different words, so the pasted text tells which one was used.
    data->setHtml(QStringLiteral("<p>html</p>"));
    data->setData(QStringLiteral("text/rtf"), "{\\rtf1 {\\b rtf}}");
    // The clipboard takes ownership of the data, so the test must not delete it.
    QApplication::clipboard()->setMimeData(data);

    RtfTextEdit editor;
    editor.paste();
    QCOMPARE(editor.toPlainText(), QStringLiteral("rtf"));
    QTextCursor cursor(editor.document());
    cursor.setPosition(1);
    QVERIFY(cursor.charFormat().font().bold());
}

void TestRtfEdit::pasteFallsBackOnHtml()
{
    // RTF the reader rejects: the HTML beside it is pasted instead.
    auto *data = new QMimeData;
    data->setHtml(QStringLiteral("<p>html</p>"));
    data->setData(QStringLiteral("text/rtf"), "{\\rtf1 x}}");
    QApplication::clipboard()->setMimeData(data);

    RtfTextEdit editor;
    editor.paste();
    QCOMPARE(editor.toPlainText(), QStringLiteral("html"));
}

void TestRtfEdit::copyOffersRtf()
{
    RtfTextEdit editor;
    QVERIFY(rtfToDocument("{\\rtf1 plain {\\i italic}}", editor.document()));
    editor.selectAll();
    editor.copy();

    const QMimeData *data = QApplication::clipboard()->mimeData();
    QVERIFY(data);
    QVERIFY(data->hasHtml());
    QCOMPARE(data->text(), QStringLiteral("plain italic"));
    QTextDocument copied;
    // RTF is read under application/rtf here, while the paste tests supply it as text/rtf.
    QVERIFY(rtfToDocument(data->data(QStringLiteral("application/rtf")), &copied));
    QCOMPARE(copied.toPlainText(), QStringLiteral("plain italic"));
    QTextCursor cursor(&copied);
    // In "plain italic" the italic run starts at 6; a cursor at 8 reports character 7, the "t",
    // which is inside it.
    cursor.setPosition(8);
    QVERIFY(cursor.charFormat().font().italic());
}

QTEST_MAIN(TestRtfEdit)
#include "tst_rtfedit.moc"
