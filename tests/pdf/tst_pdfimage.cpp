// Embedded PDF: page 1 rendered to an image, the \lorvanepdf group read into
// an image carrying the PDF bytes, and the print-progress helper.

#include "lrvformatproperties.h"
#include "lrvpdfimage.h"
#include "lrvpicture.h"
#include "lrvxpdfprinthelper.h"
#include "rtftestutil.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressDialog>
#include <QTest>
#include <QTextBlock>
#include <QTextFragment>
#include <QTextImageFormat>

// Draws small PDFs in memory and checks what pdfPageImage() renders from them and what the RTF
// reader makes of them as hex data. makePdf() blackens the left half of the page, so one pixel
// from each half tells drawing from bare page. imageFormats() finds the pictures in a document
// that was read. The two print slots need no PDF: they call the helper directly and watch the
// progress dialog and the canceled flag it was given.
class TestPdfImage : public QObject
{
    Q_OBJECT

private slots:
    void rendersFirstPage();
    void transparentBackground();
    void unusableInput_data();
    void unusableInput();
    void pageTooLarge();
    void embeddedPdf_data();
    void embeddedPdf();
    void damagedEmbeddedPdf();
    void printStatus();
    void printCanceled();
};

namespace {

// ignoreMessage() compares the whole text, and the test fails if the announced message never
// comes, so this has to match the warning exactly.
const char *const LoadWarning = "Could not load PDF data for converting to image.";

// A PDF of the given page size in points, black in its left half; pages
// after the first are left empty.
QByteArray makePdf(const QSizeF &points, int pages = 1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends painter and writer before the bytes are returned, since the PDF is
        // completed only when they finish. The painter is declared last and so is destroyed first,
        // while its writer still exists.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(points, QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 72 dots per inch one painter unit is one point, so the rectangle can be given in
        // points.
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.fillRect(QRectF(0, 0, points.width() / 2, points.height()), Qt::black);
        // Starts at 1 because the writer already has its first page.
        for (int page = 1; page < pages; ++page)
            writer.newPage();
    }
    return bytes;
}

QList<QTextImageFormat> imageFormats(const QTextDocument *document)
{
    QList<QTextImageFormat> images;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                images.append(it.fragment().charFormat().toImageFormat());
        }
    }
    return images;
}

} // namespace

void TestPdfImage::rendersFirstPage()
{
    const QByteArray pdf = makePdf(QSizeF(200, 100), 2);
    const QImage image = pdfPageImage(pdf, 144);
    // 200 x 100 points at 144 DPI give two pixels a point. The black half ends at x = 200, so 50
    // and 350 lie well inside either half.
    QCOMPARE(image.size(), QSize(400, 200));
    QCOMPARE(QColor(image.pixel(50, 100)), QColor(Qt::black));
    QCOMPARE(QColor(image.pixel(350, 100)), QColor(Qt::white));
    QCOMPARE(pdfPageImage(pdf, 72).size(), QSize(200, 100));
}

void TestPdfImage::transparentBackground()
{
    const QImage image = pdfPageImage(makePdf(QSizeF(200, 100)), 72, QString(), true);
    QCOMPARE(image.size(), QSize(200, 100));
    // At 72 DPI the edge is at x = 100: the bare page at 150 must be fully transparent and the
    // drawing at 50 opaque.
    QCOMPARE(qAlpha(image.pixel(150, 50)), 0);
    QCOMPARE(qAlpha(image.pixel(50, 50)), 255);
}

void TestPdfImage::unusableInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("warns");

    const QByteArray pdf = makePdf(QSizeF(200, 100));
    // No bytes at all give a null image without a warning, unlike bytes that are no usable PDF.
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("not a pdf") << QByteArray("hello, world") << true;
    QTest::newRow("header only") << QByteArray("%PDF-1.4\n") << true;
    QTest::newRow("first bytes of a pdf") << pdf.left(pdf.size() / 3) << true;
}

void TestPdfImage::unusableInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, warns);
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, LoadWarning);
    QVERIFY(pdfPageImage(bytes, 144).isNull());
}

void TestPdfImage::pageTooLarge()
{
    // 14400 points square at 300 DPI would be a 60000 x 60000 image.
    const QByteArray pdf = makePdf(QSizeF(14400, 14400));
    QVERIFY(pdfPageImage(pdf, 300).isNull());
    // A resolution of 0 leaves no pixels to render and must also end in a null image.
    QVERIFY(pdfPageImage(makePdf(QSizeF(200, 100)), 0).isNull());
}

void TestPdfImage::embeddedPdf_data()
{
    QTest::addColumn<QByteArray>("fileNameGroup");
    QTest::addColumn<QString>("fileName");

    // The texts of the two groups are expected joined, with nothing between them.
    QTest::newRow("with file name")
        << QByteArray("{\\*\\pdffilename MathTypeEdEq}{\\*\\pdffilename drawing.pdf}")
        << "MathTypeEdEqdrawing.pdf";
    QTest::newRow("without file name") << QByteArray() << QString();
}

void TestPdfImage::embeddedPdf()
{
    QFETCH(QByteArray, fileNameGroup);
    QFETCH(QString, fileName);

    const QByteArray pdf = makePdf(QSizeF(200, 100));
    // The form the writer uses: the data in a group of its own after the
    // file name.
    const QByteArray rtf = "{\\rtf1\\ansi a{\\*\\lorvanepdf{" + fileNameGroup + "\r\n" +
                           pdf.toHex() + "}}b{\\*\\lorvanepdf " + pdf.toHex() + "}c}";
    const RtfReadResult result = readRtf(rtf);
    QVERIFY(result.ok);
    // Each PDF becomes one object replacement character at the place of its group, whether the hex
    // sits in a nested group or directly after the control word.
    QCOMPARE(result.plainText(), QStringLiteral("a\uFFFCb\uFFFCc"));

    const QList<QTextImageFormat> images = imageFormats(result.document.get());
    QCOMPARE(images.size(), 2);
    const QTextImageFormat &image = images.first();
    // The shown size in document units equals the pixel size at 144 DPI, two for each point of the
    // page.
    QCOMPARE(image.width(), 400.0);
    QCOMPARE(image.height(), 200.0);
    QCOMPARE(image.property(LRVPdfData).toByteArray(), pdf);
    const QImage pixels = imageOfFormat(result.document.get(), image);
    QCOMPARE(pixels.size(), QSize(400, 200));
    QCOMPARE(image.name(), imageResourceName(pixels));
    // The embedded name is set only when the RTF gave one, while LRVImageFileName falls back to
    // the resource name.
    QCOMPARE(image.hasProperty(LRVEmbeddedFileName), !fileName.isEmpty());
    QCOMPARE(image.stringProperty(LRVEmbeddedFileName), fileName);
    QCOMPARE(image.stringProperty(LRVImageFileName), fileName.isEmpty() ? image.name() : fileName);

    // The file name belongs to its own PDF only.
    QVERIFY(!images.at(1).hasProperty(LRVEmbeddedFileName));
    QCOMPARE(images.at(1).stringProperty(LRVImageFileName), images.at(1).name());
}

void TestPdfImage::damagedEmbeddedPdf()
{
    const QByteArray pdf = makePdf(QSizeF(200, 100));
    // One warning is announced for two bad groups: the cut data warns, the empty group does not.
    // It has to be announced before the read.
    QTest::ignoreMessage(QtWarningMsg, LoadWarning);
    const RtfReadResult result =
        readRtf("{\\rtf1 a{\\*\\lorvanepdf " + pdf.left(200).toHex() + "}b{\\*\\lorvanepdf}c}");
    QVERIFY(result.ok);
    QCOMPARE(result.plainText(), QStringLiteral("abc"));
    QVERIFY(imageFormats(result.document.get()).isEmpty());
}

void TestPdfImage::printStatus()
{
    bool canceled = false;
    QProgressDialog dialog;
    LRVXPdfPrintHelper helper(canceled, &dialog);

    helper.onPrintStatus(2, 3, 5);
    // Page 2 of a range that starts at 3 is page 3 + 2 - 1 = 4, and the range 3 to 5 has 5 - 3 + 1
    // = 3 pages.
    QCOMPARE(dialog.labelText(), QStringLiteral("Printing Page 4"));
    QCOMPARE(dialog.minimum(), 1);
    QCOMPARE(dialog.maximum(), 3);
    QCOMPARE(dialog.value(), 2);
    QVERIFY(dialog.isVisible());

    // Past the last page nothing changes.
    helper.onPrintStatus(6, 3, 5);
    QCOMPARE(dialog.labelText(), QStringLiteral("Printing Page 4"));
    QCOMPARE(dialog.value(), 2);

    // Extreme page numbers do not overflow.
    helper.onPrintStatus(1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // The count of pages in this range is larger than an int can hold, so the maximum stays at the
    // largest int.
    QCOMPARE(dialog.maximum(), std::numeric_limits<int>::max());
    QVERIFY(!canceled);

    LRVXPdfPrintHelper withoutDialog(canceled);
    withoutDialog.onPrintStatus(1, 1, 1);
    // Without a dialog a cancel leaves the flag as it was.
    withoutDialog.onPrintCanceled();
    QVERIFY(!canceled);
}

void TestPdfImage::printCanceled()
{
    bool canceled = false;
    // Made on the heap so that it can be deleted while the helper still exists.
    auto *dialog = new QProgressDialog;
    LRVXPdfPrintHelper helper(canceled, dialog);
    helper.onPrintCanceled();
    QVERIFY(canceled);
    QVERIFY(!dialog->isEnabled());

    // A dialog that is gone is no longer used.
    delete dialog;
    // Reset first, so that the last check notices if the helper sets the flag again.
    canceled = false;
    helper.onPrintStatus(1, 1, 2);
    helper.onPrintCanceled();
    QVERIFY(!canceled);
}

QTEST_MAIN(TestPdfImage)
#include "tst_pdfimage.moc"
