// The reader's picture budget: past it, PNG and JPEG pictures are decoded at
// the size they are shown and keep their bytes, which the writer writes back
// unchanged; within it nothing changes.

#include "lrvformatproperties.h"
#include "lrvrtfconvert.h"
#include "lrvtextrtfwriter.h"
#include "picturefixtures.h"

#include <QBuffer>
#include <QTest>

namespace {

// A 400 x 200 picture with distinct pixels.
QImage makeLargeImage()
{
    QImage image(400, 200, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y, (x * y) % 256));
    }
    return image;
}

// 400 x 200 pixels shown at 30 x 15 points: decoded within a budget at 60 x 30.
QByteArray pictureRtf(const QByteArray &bytes, const QByteArray &blip, int count,
                      const QByteArray &extraWords = QByteArray())
{
    QByteArray body;
    for (int i = 0; i < count; ++i)
        body += pictGroup("\\" + blip + "\\picw400\\pich200\\picwgoal600\\pichgoal300" + extraWords,
                          bytes);
    return rtfDocument(body);
}

RtfReadResult readWithBudget(const QByteArray &rtf, qint64 budget)
{
    return readRtf(rtf, true,
                   [budget](LRVTextRtfReader &reader) { reader.setPictureBudget(budget); });
}

QImage resourceImage(const QTextDocument *document, const QTextImageFormat &format)
{
    return imageOfFormat(document, format);
}

QByteArray writeDocument(QTextDocument *document)
{
    QByteArray rtf;
    QBuffer buffer(&rtf);
    LRVTextRtfWriter writer(&buffer);
    if (!writer.write(document, false))
        return QByteArray();
    return rtf;
}

} // namespace

class TestPictureBudget : public QObject
{
    Q_OBJECT

private slots:
    void defaultBudget();
    void defaultBudget_data();
    void pastBudget();
    void pastBudget_data();
    void budgetSpentAcrossPictures();
    void croppedPicturePastBudget();
};

void TestPictureBudget::defaultBudget_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("blip");
    QTest::newRow("png") << encodeImage(makeLargeImage(), "PNG") << QByteArray("pngblip");
    QTest::newRow("jpeg") << encodeImage(makeLargeImage(), "JPEG", 90) << QByteArray("jpegblip");
}

// An ordinary document stays within the default budget: pictures are decoded
// whole and carry nothing new.
void TestPictureBudget::defaultBudget()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, blip);
    QBuffer buffer;
    LRVTextRtfReader reader(&buffer);
    QCOMPARE(reader.pictureBudget(), qint64(512) << 20);

    const RtfReadResult result = readRtf(pictureRtf(bytes, blip, 3));
    QVERIFY(result.ok);
    const QList<QTextImageFormat> images = imageFormats(result.document.get());
    QCOMPARE(images.size(), 3);
    for (const QTextImageFormat &format : images) {
        QCOMPARE(resourceImage(result.document.get(), format).size(), QSize(400, 200));
        QVERIFY(!format.hasProperty(LRVImageSourceData));
        QVERIFY(!format.hasProperty(LRVImageSourcePixelSize));
    }
}

void TestPictureBudget::pastBudget_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("blip");
    QTest::addColumn<QString>("kind");
    QTest::newRow("png") << encodeImage(makeLargeImage(), "PNG") << QByteArray("pngblip")
                         << QStringLiteral("PNG");
    QTest::newRow("jpeg") << encodeImage(makeLargeImage(), "JPEG", 90) << QByteArray("jpegblip")
                          << QStringLiteral("JPEG");
}

// With no budget left, a picture is decoded at two pixels per point of its
// shown size, shown as large as before, and written back byte for byte.
void TestPictureBudget::pastBudget()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, blip);
    QFETCH(QString, kind);
    const QByteArray rtf = pictureRtf(bytes, blip, 1);
    const RtfReadResult whole = readRtf(rtf);
    const RtfReadResult bounded = readWithBudget(rtf, 0);
    QVERIFY(bounded.ok);
    const QList<QTextImageFormat> images = imageFormats(bounded.document.get());
    QCOMPARE(images.size(), 1);
    const QTextImageFormat format = images.first();
    QCOMPARE(resourceImage(bounded.document.get(), format).size(), QSize(60, 30));
    const QTextImageFormat wholeFormat = imageFormats(whole.document.get()).first();
    QCOMPARE(format.width(), wholeFormat.width());
    QCOMPARE(format.height(), wholeFormat.height());
    QCOMPARE(format.property(LRVImageSourceData).toByteArray(), bytes);
    QCOMPARE(format.stringProperty(LRVImageSourceFormat), kind);
    QCOMPARE(format.property(LRVImageSourcePixelSize).toSize(), QSize(400, 200));

    const QByteArray written = writeDocument(bounded.document.get());
    QVERIFY(written.contains(bytes.toHex()));
    QVERIFY2(written.contains("\\picw400\\pich200\\picwgoal600\\pichgoal300\\" + blip),
             written.constData());

    // Read again without a budget: the whole picture, as the original gives.
    const RtfReadResult again = readRtf(written);
    const QList<QTextImageFormat> againImages = imageFormats(again.document.get());
    QCOMPARE(againImages.size(), 1);
    QCOMPARE(resourceImage(again.document.get(), againImages.first()),
             resourceImage(whole.document.get(), wholeFormat));
    QCOMPARE(againImages.first().width(), wholeFormat.width());
}

// The budget counts every picture of the read: the first fits, the second
// does not; a negative budget bounds nothing.
void TestPictureBudget::budgetSpentAcrossPictures()
{
    const QByteArray png = encodeImage(makeLargeImage(), "PNG");
    const QByteArray rtf = pictureRtf(png, "pngblip", 2);
    const qint64 onePicture = qint64(400) * 200 * 4;

    const RtfReadResult bounded = readWithBudget(rtf, onePicture);
    QList<QTextImageFormat> images = imageFormats(bounded.document.get());
    QCOMPARE(images.size(), 2);
    QCOMPARE(resourceImage(bounded.document.get(), images.at(0)).size(), QSize(400, 200));
    QCOMPARE(resourceImage(bounded.document.get(), images.at(1)).size(), QSize(60, 30));

    const RtfReadResult unbounded = readWithBudget(rtf, -1);
    images = imageFormats(unbounded.document.get());
    QCOMPARE(images.size(), 2);
    QCOMPARE(resourceImage(unbounded.document.get(), images.at(1)).size(), QSize(400, 200));
}

// A cropped picture decoded smaller keeps its crop: the smaller image is
// cropped alike, and the writer writes the whole bytes with the crop words.
void TestPictureBudget::croppedPicturePastBudget()
{
    const QByteArray png = encodeImage(makeLargeImage(), "PNG");
    const QByteArray rtf = pictureRtf(png, "pngblip", 1, "\\piccropl150\\piccropr150");
    const RtfReadResult whole = readRtf(rtf);
    const RtfReadResult bounded = readWithBudget(rtf, 0);
    const QTextImageFormat wholeFormat = imageFormats(whole.document.get()).first();
    const QTextImageFormat format = imageFormats(bounded.document.get()).first();
    QCOMPARE(resourceImage(whole.document.get(), wholeFormat).size(), QSize(200, 200));
    QCOMPARE(resourceImage(bounded.document.get(), format).size(), QSize(30, 30));
    QCOMPARE(format.width(), wholeFormat.width());

    const QByteArray written = writeDocument(bounded.document.get());
    QVERIFY2(written.contains("\\piccropl150\\piccropr150\\pngblip"), written.constData());
    const RtfReadResult again = readRtf(written);
    const QTextImageFormat againFormat = imageFormats(again.document.get()).first();
    QCOMPARE(resourceImage(again.document.get(), againFormat),
             resourceImage(whole.document.get(), wholeFormat));
}

QTEST_MAIN(TestPictureBudget)
#include "tst_picturebudget.moc"
