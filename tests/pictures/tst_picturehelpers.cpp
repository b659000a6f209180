// The picture helpers shared by reader and writer: decoding with and without
// format detection, resource names, encoding and finding a format's image.

#include "lrvformatproperties.h"
#include "picturefixtures.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QPixmap>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

// Checks the functions that turn encoded bytes, variants and text formats into a QImage, encode an
// image again, and name an image by its pixels. Qt Test runs a test once for each row of the
// function that has its name plus _data, and QFETCH finds the columns by name and type, so the two
// must be changed together. The tests share no state and need no order among themselves. The usual
// reference is makeTestImage(), 20 x 10 pixels, with makePng() as its encoded form.
class TestPictureHelpers : public QObject
{
    Q_OBJECT

private slots:
    void readImageFormats_data();
    void readImageFormats();
    void decodePictureFallsBackToDetection();
    void oneBitRowsEndInZeros_data();
    void oneBitRowsEndInZeros();
    void resourceNameForm();
    void resourceNameIgnoresLinePadding_data();
    void resourceNameIgnoresLinePadding();
    void encodeImageResults();
    void imageFromVariantKinds_data();
    void imageFromVariantKinds();
    void imageOfFormatAndFileName();
};

void TestPictureHelpers::readImageFormats_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("autodetect");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QByteArray>("detected");

    const QByteArray png = makePng();
    // With a named format the detected name is the given one, in its own spelling ("PNG"); with
    // detection it is the lower-case name that the image reader reports ("png").
    QTest::newRow("named format") << png << false << QByteArray("PNG") << true << QByteArray("PNG");
    QTest::newRow("detected") << png << true << QByteArray() << true << QByteArray("png");
    QTest::newRow("no name, no detection") << png << false << QByteArray() << false << QByteArray();
    // A name that does not fit the bytes fails even though detection is on. Trying again without
    // the name is the work of decodePicture.
    QTest::newRow("wrong name") << png << true << QByteArray("JPEG") << false << QByteArray();
    QTest::newRow("jpeg detected")
        << makeJpeg() << true << QByteArray() << true << QByteArray("jpeg");
    QTest::newRow("empty") << QByteArray() << true << QByteArray() << false << QByteArray();
}

void TestPictureHelpers::readImageFormats()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, autodetect);
    QFETCH(QByteArray, format);
    QFETCH(bool, readable);
    QFETCH(QByteArray, detected);

    // The marker value shows whether readImage writes to its output: on failure it must leave the
    // caller's value alone, so the marker has to survive in the rows that are not readable.
    QByteArray detectedFormat("unchanged");
    const QImage image = readImage(bytes, autodetect, format, &detectedFormat);
    QCOMPARE(!image.isNull(), readable);
    QCOMPARE(detectedFormat, readable ? detected : QByteArray("unchanged"));
    if (readable)
        QCOMPARE(image.size(), QSize(20, 10));
}

void TestPictureHelpers::decodePictureFallsBackToDetection()
{
    QByteArray detected;
    // The bytes are PNG but the name says JPEG, so reading by name fails and the second try by
    // detection gives the picture. The reported name is then "png", not the name passed in.
    QImage image = decodePicture(makePng(), "JPEG", &detected);
    QCOMPARE(image, makeTestImage());
    QCOMPARE(detected, QByteArray("png"));

    // The first call left "png" here, so without this the check below could not show that a failed
    // decode reports no format.
    detected.clear();
    image = decodePicture(QByteArray(50, 'q'), "PNG", &detected);
    QVERIFY(image.isNull());
    QVERIFY(detected.isEmpty());
}

void TestPictureHelpers::oneBitRowsEndInZeros_data()
{
    QTest::addColumn<int>("width");
    // The widths cover the cases of the last used byte: 64 fills it, 682 = 85 x 8 + 2 leaves six
    // bits unused, and 1 leaves seven.
    QTest::newRow("width a multiple of 8") << 64;
    QTest::newRow("two bits in the last byte") << 682;
    QTest::newRow("one pixel") << 1;
}

void TestPictureHelpers::oneBitRowsEndInZeros()
{
    QFETCH(int, width);

    // A one-bit picture, as word processors store scanned or line-art ones.
    QImage source(width, 5, QImage::Format_Mono);
    // Ones everywhere, with every third pixel of row 2 cleared afterwards, give both values to
    // compare. Zero pixels alone could not tell kept pixels from cleared ones.
    source.fill(1);
    for (int x = 0; x < width; x += 3)
        source.setPixel(x, 2, 0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(source.save(&buffer, "PNG"));

    // The bits past the width are zero, so writing the picture again gives
    // the same bytes every time; the pixels are untouched.
    const QImage image = decodePicture(png, "PNG", nullptr);
    QVERIFY(image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB);
    // For width 682, used is 689 / 8 = 86 bytes and extraBits is 8 - 2 = 6.
    const int used = (width + 7) / 8;
    const int extraBits = width % 8 == 0 ? 0 : 8 - width % 8;
    // Format_Mono puts the first pixel in the highest bit, so the unused bits are the low ones;
    // Format_MonoLSB is the other way round. With six extra bits the masks are 0x3F and 0xFC. With
    // none the mask is 0, and the check of the last byte holds for any value.
    const uchar unused = image.format() == QImage::Format_Mono ? uchar(~(0xFF << extraBits))
                                                               : uchar(~(0xFF >> extraBits));
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        QCOMPARE(int(line[used - 1] & unused), 0);
        // QImage pads each line to a multiple of four bytes, so width 682 has 88 bytes per line
        // and bytes 86 and 87 are checked here.
        for (qsizetype i = used; i < image.bytesPerLine(); ++i)
            QCOMPARE(int(line[i]), 0);
        // pixelIndex allows for the bit order, so the pixels can be compared even if the decoded
        // image uses the other one-bit format.
        for (int x = 0; x < width; ++x)
            QCOMPARE(image.pixelIndex(x, y), source.pixelIndex(x, y));
    }
}

void TestPictureHelpers::resourceNameForm()
{
    QVERIFY(imageResourceName(QImage()).isEmpty());

    // One opaque black pixel: its scan line is the four bytes 00 00 00 ff.
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(qRgb(0, 0, 0));
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromHex("000000ff"), QCryptographicHash::Md4);
    QStringList parts;
    // Each of the 16 digest bytes becomes three decimal digits, so 7 is written as 007. The cast
    // to uchar is needed because a plain char may be signed and would give negative numbers.
    for (char c : digest)
        parts.append(QString::number(uchar(c)).rightJustified(3, QLatin1Char('0')));
    QCOMPARE(imageResourceName(pixel), parts.join(QLatin1Char('-')));

    const QString name = imageResourceName(makeTestImage());
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9]{3}(-[0-9]{3}){15}$")).match(name).hasMatch());
    QCOMPARE(imageResourceName(makeTestImage()), name);
    QImage changed = makeTestImage();
    // Changing only the last pixel of the last line shows that the digest reaches the end of the
    // image.
    changed.setPixel(19, 9, qRgb(0, 0, 1));
    QVERIFY(imageResourceName(changed) != name);
}

void TestPictureHelpers::resourceNameIgnoresLinePadding_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("width");

    // Each width leaves filler at the line end: 3 of 4 bytes are used, then 5 of 8, 9 of 12, and
    // for the one-bit formats 11 bits of 32.
    QTest::newRow("indexed, 3 wide") << int(QImage::Format_Indexed8) << 3;
    QTest::newRow("grayscale, 5 wide") << int(QImage::Format_Grayscale8) << 5;
    QTest::newRow("rgb888, 3 wide") << int(QImage::Format_RGB888) << 3;
    QTest::newRow("mono, 11 wide") << int(QImage::Format_Mono) << 11;
    QTest::newRow("mono lsb, 11 wide") << int(QImage::Format_MonoLSB) << 11;
}

void TestPictureHelpers::resourceNameIgnoresLinePadding()
{
    QFETCH(int, format);
    QFETCH(int, width);

    // Two images with the same pixels whose memory differs only beyond the
    // last pixel of each line.
    auto make = [&](char filler) {
        QImage image(width, 4, QImage::Format(format));
        // In these formats a pixel is an index into the colour table, so the table must exist
        // before setPixel stores 0 or 1.
        if (image.format() == QImage::Format_Indexed8 || image.depth() == 1)
            image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        // The filler goes over whole lines first and the pixels are written over it, so it remains
        // only in the padding. The reverse order would destroy the pixels.
        for (int y = 0; y < image.height(); ++y)
            memset(image.scanLine(y), filler, size_t(image.bytesPerLine()));
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < width; ++x) {
                if (image.depth() == 1 || image.format() == QImage::Format_Indexed8)
                    image.setPixel(x, y, uint((x + y) % 2));
                else
                    image.setPixel(x, y, qRgb(x * 40, y * 60, 7));
            }
        }
        return image;
    };
    const QImage a = make('\x00');
    const QImage b = make('\xA5');
    // QImage compares pixels and not padding, so this confirms that the two images count as equal
    // before their names are compared.
    QCOMPARE(a, b);
    QCOMPARE(imageResourceName(a), imageResourceName(b));
}

void TestPictureHelpers::encodeImageResults()
{
    QVERIFY(encodeImage(QImage(), "PNG").isEmpty());
    QVERIFY(encodeImage(makeTestImage(), "no-such-format").isEmpty());
    const QByteArray png = encodeImage(makeTestImage(), "PNG");
    QVERIFY(png.startsWith("\x89PNG"));
    // PNG is lossless, so the pixels must come back exactly. JPEG is not, so only its leading
    // bytes are checked below.
    QCOMPARE(QImage::fromData(png), makeTestImage());
    QVERIFY(encodeImage(makeTestImage(), "JPEG", 10).startsWith("\xff\xd8"));
}

void TestPictureHelpers::imageFromVariantKinds_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("readable");

    QTest::newRow("image") << QVariant(makeTestImage()) << true;
    QTest::newRow("encoded bytes") << QVariant(makePng()) << true;
    // A QPixmap needs a GUI application, which QTEST_MAIN creates before the data functions run.
    QTest::newRow("pixmap") << QVariant(QPixmap::fromImage(makeTestImage())) << true;
    QTest::newRow("null pixmap") << QVariant(QPixmap()) << false;
    QTest::newRow("bad bytes") << QVariant(QByteArray("not an image")) << false;
    // A string is not taken as a file name to load, even if it looks like one.
    QTest::newRow("string") << QVariant(QStringLiteral("image.png")) << false;
    QTest::newRow("invalid") << QVariant() << false;
}

void TestPictureHelpers::imageFromVariantKinds()
{
    QFETCH(QVariant, value);
    QFETCH(bool, readable);
    const QImage image = imageFromVariant(value, nullptr);
    QCOMPARE(!image.isNull(), readable);
    // The way through a pixmap may change the pixel format, so the image is brought to one format
    // before it is compared.
    if (readable)
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32), makeTestImage());
}

void TestPictureHelpers::imageOfFormatAndFileName()
{
    QTextDocument document;
    const QString name = imageResourceName(makeTestImage());
    // The resource is stored under the URL made from the name, and imageOfFormat has to arrive at
    // the same URL from the format's name.
    document.addResource(QTextDocument::ImageResource, QUrl(name), makeTestImage());

    QTextImageFormat format;
    QVERIFY(imageOfFormat(&document, format).isNull());
    QCOMPARE(imageFileName(format), QString());

    format.setName(name);
    QCOMPARE(imageOfFormat(&document, format), makeTestImage());
    QCOMPARE(imageFileName(format), name);

    // The file name property takes precedence over the resource name, which served as the file
    // name until now.
    format.setProperty(LRVImageFileName, QStringLiteral("Image7"));
    QCOMPARE(imageFileName(format), QStringLiteral("Image7"));

    // A name without a resource gives a null image; the file name property that is still set does
    // not help the lookup.
    format.setName(QStringLiteral("000-000-000"));
    QVERIFY(imageOfFormat(&document, format).isNull());
}

// The class is declared in a .cpp file, so the moc output has to be included after it for Q_OBJECT
// to link.
QTEST_MAIN(TestPictureHelpers)
#include "tst_picturehelpers.moc"
