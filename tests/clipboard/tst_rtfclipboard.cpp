// The clipboard helpers of the text library: RTF read from a QMimeData under
// each of its names, inserted at a cursor, and written for a selection.

#include "lrvrtfclipboard.h"
#include "lrvrtfconvert.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QtTest>

#include <memory>

namespace {

// Reads as "Hello bold world": the space after \b ends the control word and is not text, so the
// bold run covers positions 6 to 9. The format checks and the selection test count on these
// positions.
const QByteArray helloRtf = "{\\rtf1\\ansi Hello {\\b bold} world}";
const QString windowsType =
    QStringLiteral("application/x-qt-windows-mime;value=\"Rich Text Format\"");

// The character format at a position of the document (of the character
// after it).
QTextCharFormat formatAt(QTextDocument *document, int position)
{
    // QTextCursor::charFormat() describes the character before the cursor, so the cursor goes one
    // past the wanted character: for position 6 it stands at 7 and reports the format of character
    // 6.
    QTextCursor cursor(document);
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

QByteArray pngPictureRtf()
{
    // PNG is lossless, so the red pixels can be compared exactly after the round trip. The picture
    // sits between A and B, which puts its image character at position 1 of the resulting text.
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "{\\rtf1 A{\\pict\\pngblip\\picw2\\pich2 " + png.toHex() + "}B}";
}

} // namespace

// Checks the clipboard helpers on QMimeData objects built in memory, without touching the system
// clipboard. The reading tests store RTF under a chosen format name, pass it to a helper that
// fills a document or inserts at a cursor, then compare plain text and character formats. The
// writing tests go the other way, from a selection to mime data, and read the result back. Failing
// calls must return false and leave the target document as it was.
class TestRtfClipboard : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryName_data();
    void readsEveryName();
    void trailingZeroBytesDropped();
    void firstNamePreferred();
    void withoutRtf();
    void insertReplacesSelectionAsOneEdit();
    void insertCarriesImages();
    void unreadableRtfInsertsNothing();
    void selectionToMimeData();
    void emptySelection();
};

void TestRtfClipboard::readsEveryName_data()
{
    // The rows are the names under which RTF must be found; the last is the form Qt gives to a
    // Windows clipboard format without a mime type of its own.
    QTest::addColumn<QString>("type");
    QTest::newRow("text/rtf") << "text/rtf";
    QTest::newRow("application/rtf") << "application/rtf";
    QTest::newRow("Rich Text Format") << "Rich Text Format";
    QTest::newRow("Windows form") << windowsType;
}

void TestRtfClipboard::readsEveryName()
{
    QFETCH(QString, type);
    QMimeData data;
    data.setData(type, helloRtf);
    QVERIFY(lrvMimeDataHasRtf(&data));
    // The bytes must come back unchanged whichever name carried them.
    QCOMPARE(lrvRtfFromMimeData(&data), helloRtf);

    QTextDocument document;
    QVERIFY(lrvReadRtfMimeData(&data, &document));
    QCOMPARE(document.toPlainText(), QStringLiteral("Hello bold world"));
    QVERIFY(formatAt(&document, 6).font().bold());
    QVERIFY(!formatAt(&document, 0).font().bold());
}

void TestRtfClipboard::trailingZeroBytesDropped()
{
    QMimeData data;
    // The zeros are given as a count because a string literal would end at the first of them. Two
    // extra bytes go in, and exactly helloRtf must come out.
    data.setData(windowsType, helloRtf + QByteArray(2, '\0'));
    QCOMPARE(lrvRtfFromMimeData(&data), helloRtf);
    QTextDocument document;
    QTextCursor cursor(&document);
    QVERIFY(lrvInsertRtfMimeData(&data, &cursor));
    QCOMPARE(document.toPlainText(), QStringLiteral("Hello bold world"));
}

void TestRtfClipboard::firstNamePreferred()
{
    QMimeData data;
    // The less preferred name is stored first, so the expected "first" shows that the order of
    // preference decides and not the order of the setData() calls.
    data.setData(QStringLiteral("application/rtf"), "{\\rtf1 second}");
    data.setData(QStringLiteral("text/rtf"), "{\\rtf1 first}");
    QTextDocument document;
    QVERIFY(lrvReadRtfMimeData(&data, &document));
    QCOMPARE(document.toPlainText(), QStringLiteral("first"));
}

void TestRtfClipboard::withoutRtf()
{
    QMimeData data;
    data.setHtml(QStringLiteral("<b>html</b>"));
    // The content is valid RTF, but text/richtext is a different format, so the name alone must
    // rule it out.
    data.setData(QStringLiteral("text/richtext"), helloRtf);
    QVERIFY(!lrvMimeDataHasRtf(&data));
    QVERIFY(lrvRtfFromMimeData(&data).isEmpty());

    QTextDocument document(QStringLiteral("kept"));
    QVERIFY(!lrvReadRtfMimeData(&data, &document));
    QTextCursor cursor(&document);
    QVERIFY(!lrvInsertRtfMimeData(&data, &cursor));
    QCOMPARE(document.toPlainText(), QStringLiteral("kept"));

    // Null mime data, a null document, a null cursor pointer and a cursor without a document are
    // all refused with false. lrvSetRtfMimeData() is called only to show that it returns when
    // given null.
    QVERIFY(!lrvMimeDataHasRtf(nullptr));
    QVERIFY(!lrvReadRtfMimeData(nullptr, &document));
    QMimeData rtf;
    rtf.setData(QStringLiteral("text/rtf"), helloRtf);
    QVERIFY(!lrvReadRtfMimeData(&rtf, nullptr));
    QVERIFY(!lrvInsertRtfMimeData(&rtf, nullptr));
    QTextCursor null;
    QVERIFY(!lrvInsertRtfMimeData(&rtf, &null));
    lrvSetRtfMimeData(nullptr, helloRtf);
    QCOMPARE(document.toPlainText(), QStringLiteral("kept"));
}

void TestRtfClipboard::insertReplacesSelectionAsOneEdit()
{
    QTextDocument document(QStringLiteral("abcXYZdef"));
    QTextCursor cursor(&document);
    // Anchor 3 and position 6 select "XYZ". The two inserted characters take its place, so the
    // cursor ends at 3 + 2 = 5, just before "def".
    cursor.setPosition(3);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    QMimeData data;
    data.setData(QStringLiteral("text/rtf"), "{\\rtf1 {\\b B}{\\i I}}");
    QVERIFY(lrvInsertRtfMimeData(&data, &cursor));
    QCOMPARE(document.toPlainText(), QStringLiteral("abcBIdef"));
    QCOMPARE(cursor.position(), 5);
    QVERIFY(formatAt(&document, 3).font().bold());
    QVERIFY(formatAt(&document, 4).font().italic());
    // The "d" after the insertion must not pick up the formats of the pasted runs.
    QVERIFY(!formatAt(&document, 5).font().bold());

    // A single undo has to bring back the removed selection and take out both inserted runs, which
    // works only if they form one edit block.
    document.undo();
    QCOMPARE(document.toPlainText(), QStringLiteral("abcXYZdef"));
}

void TestRtfClipboard::insertCarriesImages()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QMimeData data;
    data.setData(QStringLiteral("text/rtf"), pngPictureRtf());
    QVERIFY(lrvInsertRtfMimeData(&data, &cursor));

    QTextCursor image(&document);
    // The text is A, image, B, so position 2 is just after the image character and charFormat()
    // gives the image's format.
    image.setPosition(2);
    const QTextCharFormat format = image.charFormat();
    QVERIFY(format.isImageFormat());
    // An image format holds only a name. The pixels must also have been added to the target
    // document as a resource under that name, or the picture could not be drawn.
    const QVariant resource =
        document.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
    QCOMPARE(resource.value<QImage>().pixelColor(1, 1), QColor(Qt::red));
}

void TestRtfClipboard::unreadableRtfInsertsNothing()
{
    // An extra closing brace is a read error: the caller falls back on the
    // other formats instead of getting half a paste.
    QTextDocument document(QStringLiteral("kept"));
    QTextCursor cursor(&document);
    QMimeData data;
    data.setData(QStringLiteral("text/rtf"), "{\\rtf1 x}}");
    QVERIFY(!lrvInsertRtfMimeData(&data, &cursor));
    QCOMPARE(document.toPlainText(), QStringLiteral("kept"));
}

void TestRtfClipboard::selectionToMimeData()
{
    QTextDocument document;
    QVERIFY(rtfToDocument(helloRtf, &document));
    QTextCursor cursor(&document);
    // Positions 3 to 8 of "Hello bold world" give "lo bo", a selection that starts in plain text
    // and ends inside the bold run, so both formats have to survive.
    cursor.setPosition(3);
    cursor.setPosition(8, QTextCursor::KeepAnchor);

    // The caller owns the returned object.
    const std::unique_ptr<QMimeData> data(lrvMimeDataForSelection(cursor));
    QVERIFY(data);
    for (const QString &type :
         {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"), windowsType,
          QStringLiteral("text/html"), QStringLiteral("text/plain")})
        QVERIFY2(data->hasFormat(type), qPrintable(type));
    QCOMPARE(data->text(), QStringLiteral("lo bo"));
    const QByteArray rtf = data->data(QStringLiteral("text/rtf"));
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QCOMPARE(data->data(QStringLiteral("application/rtf")), rtf);
    QCOMPARE(lrvSelectionToRtf(cursor), rtf);

    QTextDocument pasted;
    QVERIFY(lrvReadRtfMimeData(data.get(), &pasted));
    QCOMPARE(pasted.toPlainText(), QStringLiteral("lo bo"));
    // In "lo bo" index 1 is the plain "o" and index 3 the bold "b".
    QVERIFY(!formatAt(&pasted, 1).font().bold());
    QVERIFY(formatAt(&pasted, 3).font().bold());
}

void TestRtfClipboard::emptySelection()
{
    QTextDocument document(QStringLiteral("text"));
    QTextCursor cursor(&document);
    // Without a selection the result is a null pointer rather than an empty QMimeData, so callers
    // must check it.
    QVERIFY(!lrvMimeDataForSelection(cursor));
    QVERIFY(lrvSelectionToRtf(cursor).isEmpty());
    QMimeData data;
    lrvAddRtfToMimeData(&data, cursor);
    // No format may be registered, not even an empty one, since hasFormat() would then report RTF
    // that isn't there.
    QVERIFY(data.formats().isEmpty());
}

QTEST_MAIN(TestRtfClipboard)
#include "tst_rtfclipboard.moc"
