// Pictures Qt cannot read: WMF, EMF and device-independent bitmaps, placed as
// Word places them (\shppict and its \nonshppict alternative, an object's
// \result), their size, their pixels beside LibreOffice's rendering of the
// same drawing, cropping, keeping the original bytes through the writer, and
// hostile metafiles.

#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"
#include "lrvmetafile.h"
#include "lrvrtfconvert.h"
#include "picturefixtures.h"
#include "rtftestutil.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTest>
#include <QtEndian>

#include <cmath>

namespace {

// The drawing as LibreOffice renders it from its SVG source, 4 cm x 3 cm.
QImage referenceImage()
{
    // The picture is painted onto white because RGB32 has no alpha: transparent parts then compare
    // as white paper.
    QImage png(QStringLiteral(LRV_TEST_DATA_DIR "/drawing-libreoffice.png"));
    QImage flat(png.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, png);
    return flat;
}

// Mean difference per channel (0-255) of two images brought to 40 x 30.
double meanDifference(const QImage &a, const QImage &b)
{
    // 40 x 30 keeps the 4:3 shape of the drawing. Smooth scaling to this size evens out
    // differences in edges and line placement between two renderers, so the result reflects colour
    // and layout.
    const QSize size(40, 30);
    const QImage x = a.convertToFormat(QImage::Format_RGB32)
                         .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage y = b.convertToFormat(QImage::Format_RGB32)
                         .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int j = 0; j < size.height(); ++j) {
        for (int i = 0; i < size.width(); ++i) {
            const QRgb p = x.pixel(i, j);
            const QRgb q = y.pixel(i, j);
            sum +=
                qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    }
    // Divides by 40 * 30 * 3 = 3600 channel values: equal images give 0, black against white gives
    // 255.
    return sum / (size.width() * size.height() * 3);
}

// A WMF as RTF carries it: without the placeable header.
QByteArray bareWmf()
{
    // The placeable header is 22 bytes long; the standard WMF header follows it.
    return readFixture(QStringLiteral("drawing.wmf")).mid(22);
}

// The size words Word writes for the 4 cm x 3 cm drawing.
const QByteArray SizeWords = "\\picscalex100\\picscaley100\\piccropl0\\piccropr0\\piccropt0"
                             "\\piccropb0\\picw4000\\pich3000\\picwgoal2268\\pichgoal1701";

// Builds one picture in two forms with the same size words, so a test sees from the format alone
// which form the reader took. Each argument supplies the type word and the data for its form.
QByteArray wordShapePicture(const QByteArray &shapeForm, const QByteArray &alternative)
{
    return "{\\*\\shppict{\\pict{\\*\\picprop\\shplid1025{\\sp{\\sn shapeType}{\\sv 75}}}" +
           SizeWords + shapeForm + "}}{\\nonshppict{\\pict" + SizeWords + alternative + "}}";
}

QByteArray emfWords()
{
    // The \blipuid group holds hex digits as well. They belong to that group and must not be
    // joined to the picture's data, which originalKeptThroughWriter() compares byte for byte.
    return "\\emfblip\\bliptag-1289732{\\*\\blipuid ffb2517c00000000000000000000000}\r\n" +
           hexLines(readFixture(QStringLiteral("drawing.emf")));
}

QByteArray wmfWords()
{
    return "\\wmetafile8\\bliptag-1289732\\blipupi96\r\n" + hexLines(bareWmf());
}

// 4 cm x 3 cm in document units at the default resolution (goal sizes are
// read to whole units).
double goalWidth()
{
    // 15 twips make one unit, so 2268 twips are 151.2 and round to 151.
    return std::round(lrvTwipsToDocumentUnits(2268));
}

double goalHeight()
{
    // 1701 twips are 113.4 units and round to 113.
    return std::round(lrvTwipsToDocumentUnits(1701));
}

} // namespace

// Most slots wrap a picture in a short RTF document, read it, and look the result up twice:
// imageFormats() gives size and properties, imageOfFormat() the pixels. The fixtures hold two
// drawings, one judged against LibreOffice's rendering and one bitmap judged by sampled colours.
// The later slots feed damaged or extreme bytes, where what counts is that the calls return and
// stay within the pixel limit.
class TestMetafiles : public QObject
{
    Q_OBJECT

private slots:
    void decodedAndShown_data();
    void decodedAndShown();
    void pictureChoice_data();
    void pictureChoice();
    void deviceBitmap();
    void cropping_data();
    void cropping();
    void originalKeptThroughWriter_data();
    void originalKeptThroughWriter();
    void hostileMetafiles_data();
    void hostileMetafiles();
    void regressionInputs();
};

void TestMetafiles::decodedAndShown_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("format");
    // Whether the picture is the bitmap's drawing rather than LibreOffice's.
    QTest::addColumn<bool>("bitmapDrawing");

    // The reader has to take the EMF and pass over the WMF, giving one picture and not two.
    QTest::newRow("EMF under \\shppict, WMF beside it")
        << wordShapePicture(emfWords(), wmfWords()) << QStringLiteral("EMF") << false;
    QTest::newRow("WMF alone") << "{\\pict" + SizeWords + wmfWords() + "}" << QStringLiteral("WMF")
                               << false;
    // The hex in \objdata is the object's own data and no picture; the shown picture comes from
    // \result.
    QTest::newRow("WMF in an object's result")
        << "{\\object\\objemb{\\*\\objclass Equation.3}\\objw2268\\objh1701{\\*\\objdata "
           "01050000020000000b0000004571756174696f6e2e33}{\\result{\\pict" +
               SizeWords + wmfWords() + "}}}"
        << QStringLiteral("WMF") << false;
    // The picture is the value of the shape property pib, two groups deep inside \sv.
    QTest::newRow("WMF in a shape's picture") << "{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv {\\pict" +
                                                     SizeWords + wmfWords() + "}}}}{\\shprslt x}}"
                                              << QStringLiteral("WMF") << false;
    QTest::newRow("DIB") << "{\\pict\\dibitmap0\\picw40\\pich30\\picwgoal2268\\pichgoal1701 " +
                                hexLines(readFixture(QStringLiteral("drawing.dib"))) + "}"
                         << QStringLiteral("DIB") << true;
    // A palette bitmap drawn by the metafile, as pasted pictures and object
    // icons are.
    QTest::newRow("WMF holding an 8-bit bitmap")
        << "{\\pict\\wmetafile8\\picwgoal2268\\pichgoal1701 " +
               hexLines(readFixture(QStringLiteral("drawing-dib8.wmf"))) + "}"
        << QStringLiteral("WMF") << true;
}

void TestMetafiles::decodedAndShown()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, format);
    QFETCH(bool, bitmapDrawing);

    const RtfReadResult result = readRtf(rtfDocument("\\pard " + body + "\\par"));
    QVERIFY(result.ok);
    const QList<QTextImageFormat> images = imageFormats(result.document.get());
    // One picture even where the body offers two forms of it.
    QCOMPARE(images.size(), 1);
    const QTextImageFormat image = images.first();
    QCOMPARE(image.stringProperty(LRVImageOriginalFormat), format);
    QCOMPARE(image.stringProperty(LRVImageSourceFormat), format);
    QVERIFY(!image.property(LRVImageSourceData).toByteArray().isEmpty());
    // The goal size sets the shown size, whatever size the decoded pixels have.
    QVERIFY(qAbs(image.width() - goalWidth()) < 0.01);
    QVERIFY(qAbs(image.height() - goalHeight()) < 0.01);

    const QImage pixels = imageOfFormat(result.document.get(), image);
    QVERIFY(!pixels.isNull());
    // A bitmap keeps its own 40 x 30 pixels though it is shown at 151 x 113 units; a metafile is
    // drawn at a size worked out from the shown one.
    if (format == QLatin1String("DIB")) {
        QCOMPARE(pixels.size(), QSize(40, 30));
    } else {
        // Sharp: two device pixels per point of the shown size.
        QVERIFY(qAbs(pixels.width() - 2 * 2268 / 20) <= 1);
        // The integer division gives 170 here and 226 for the width, where the exact value is
        // 226.8. The allowance of one pixel accepts either rounding.
        QVERIFY(qAbs(pixels.height() - 2 * 1701 / 20) <= 1);
    }
    if (bitmapDrawing) {
        // The bitmap's own drawing: red and blue blocks over a green bar.
        auto near = [&pixels](double x, double y, QRgb expected) {
            // Points are given on the drawing's 40 x 30 grid and scaled to the real pixels, so the
            // same samples serve the DIB and the larger WMF rendering. At 226 x 170 pixels the
            // point 10, 8 becomes 56, 45.
            const QRgb p =
                pixels.pixel(int(x / 40 * pixels.width()), int(y / 30 * pixels.height()));
            // The three channel differences are added up, so the limit of 30 allows about 10 per
            // channel.
            return qAbs(qRed(p) - qRed(expected)) + qAbs(qGreen(p) - qGreen(expected)) +
                       qAbs(qBlue(p) - qBlue(expected)) <
                   30;
        };
        QVERIFY(near(10, 8, qRgb(0xd0, 0x20, 0x20)));
        QVERIFY(near(30, 8, qRgb(0x20, 0x40, 0xd0)));
        QVERIFY(near(20, 27, qRgb(0x20, 0xa0, 0x40)));
        // Lies in the white gap between the blocks and the bar, so a picture filled or shifted too
        // far fails here.
        QVERIFY(near(20, 19, qRgb(0xff, 0xff, 0xff)));
        // The LibreOffice image shows the other drawing and cannot judge this one.
        return;
    }
    const double difference = meanDifference(pixels, referenceImage());
    // 24 is less than a tenth of the full range. It leaves room for another renderer's edges and
    // line widths, while a blank or badly misplaced drawing should differ more.
    QVERIFY2(difference < 24, qPrintable(QString::number(difference)));
}

void TestMetafiles::pictureChoice_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("format");

    const QByteArray png = "\\pngblip\r\n" + hexLines(makePng());
    // Valid hex digits, but the bytes do not start with a PNG signature, so decoding fails and the
    // reader has to fall back.
    const QByteArray broken = "\\pngblip 0123456789abcdef";
    // An empty format stands for a picture without a kept metafile or bitmap source, as with PNG.
    QTest::newRow("PNG shape form, WMF alternative passed over")
        << wordShapePicture(png, wmfWords()) << QString();
    QTest::newRow("undecodable shape form, WMF alternative read")
        << wordShapePicture(broken, wmfWords()) << QStringLiteral("WMF");
    // Eight bytes form the start of a header record that claims a size of 8, far too short for an
    // EMF header.
    QTest::newRow("undecodable EMF, WMF alternative read")
        << wordShapePicture("\\emfblip 0100000008000000", wmfWords()) << QStringLiteral("WMF");
    // Normally the alternative is passed over; with no \shppict before it, it is the picture.
    QTest::newRow("\\nonshppict alone")
        << "{\\nonshppict{\\pict" + SizeWords + wmfWords() + "}}" << QStringLiteral("WMF");
    // The bytes decide, not the control word: the fixture is used whole here, with the placeable
    // header that marks it as a WMF.
    QTest::newRow("placeable WMF called EMF")
        << "{\\pict\\emfblip\\picwgoal2268\\pichgoal1701\r\n" +
               hexLines(readFixture(QStringLiteral("drawing.wmf"))) + "}"
        << QStringLiteral("WMF");
    // The same rule the other way round: PNG bytes under a WMF word are handled as PNG and leave
    // no source format.
    QTest::newRow("WMF with PNG bytes, shown as PNG")
        << "{\\pict\\wmetafile8\r\n" + hexLines(makePng()) + "}" << QString();
}

void TestMetafiles::pictureChoice()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, format);

    const RtfReadResult result = readRtf(rtfDocument("\\pard " + body + "\\par"));
    QVERIFY(result.ok);
    const QList<QTextImageFormat> images = imageFormats(result.document.get());
    QCOMPARE(images.size(), 1);
    QCOMPARE(images.first().stringProperty(LRVImageSourceFormat), format);
}

void TestMetafiles::deviceBitmap()
{
    // Two rows of 16 one-bit pixels, 2 bytes a row, top row first: set bits
    // are white.
    const RtfReadResult result = readRtf(rtfDocument(
        "{\\pict\\wbitmap0\\picw16\\pich2\\wbmbitspixel1\\wbmplanes1\\wbmwidthbytes2 ffff0f00}"));
    QVERIFY(result.ok);
    const QList<QTextImageFormat> images = imageFormats(result.document.get());
    QCOMPARE(images.size(), 1);
    const QImage image = imageOfFormat(result.document.get(), images.first());
    QCOMPARE(image.size(), QSize(16, 2));
    QCOMPARE(QColor(image.pixel(0, 0)), QColor(Qt::white));
    // The second row is 0f 00, in bits 00001111 00000000: pixels 0 to 3 are black, 4 to 7 white
    // and the rest black. Pixel 0 and pixel 4 therefore check that the highest bit comes first.
    QCOMPARE(QColor(image.pixel(0, 1)), QColor(Qt::black));
    QCOMPARE(QColor(image.pixel(4, 1)), QColor(Qt::white));
    // Converted pixels, written as PNG.
    QVERIFY(!images.first().hasProperty(LRVImageSourceData));
}

void TestMetafiles::cropping_data()
{
    QTest::addColumn<QByteArray>("body");
    // The size of the stored image after cropping, in pixels. The column after it holds the size
    // in the document, in units, which scaling changes and pixels do not follow.
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QSizeF>("shown");

    // The 20 x 10 test picture shown at 300 x 150 twips (20 x 10 units).
    const QByteArray png = "\\pngblip " + makePng().toHex();
    // One pixel is 15 twips here. Taking 75 of 300 twips off the left leaves 15 of 20 columns, and
    // 75 of 150 off the bottom leaves 5 of 10 rows.
    QTest::newRow("PNG, a quarter off the left, half the height off the bottom")
        << "{\\pict\\picwgoal300\\pichgoal150\\piccropl75\\piccropb75" + png + "}" << QSize(15, 5)
        << QSizeF(15, 5);
    // Crops are measured on the unscaled picture: 150 of 300 twips leave 10 columns. Scaling by
    // 200 percent then doubles the shown 10 x 10 units and leaves the pixels alone.
    QTest::newRow("PNG, crop and scale")
        << "{\\pict\\picwgoal300\\pichgoal150\\piccropr150\\picscalex200\\picscaley200" + png + "}"
        << QSize(10, 10) << QSizeF(20, 20);
    // 200 + 200 twips exceed the width of 300, so the picture is kept whole.
    QTest::newRow("PNG, crops that leave nothing are ignored")
        << "{\\pict\\picwgoal300\\pichgoal150\\piccropl200\\piccropr200" + png + "}"
        << QSize(20, 10) << QSizeF(20, 10);
    QTest::newRow("PNG, negative crops add no margin")
        << "{\\pict\\picwgoal300\\pichgoal150\\piccropl-300\\piccropt-100" + png + "}"
        << QSize(20, 10) << QSizeF(20, 10);
    // 2268 - 1134 = 1134 and 1701 - 850 = 851 twips remain. The full rendering of about 226 x 170
    // pixels is halved to 113 x 85.
    QTest::newRow("WMF, half of each side off")
        << "{\\pict\\picwgoal2268\\pichgoal1701\\piccropl1134\\piccropt850" + wmfWords() + "}"
        << QSize(113, 85) << QSizeF(lrvTwipsToDocumentUnits(1134), lrvTwipsToDocumentUnits(851));
    // The 40 x 30 bitmap is shown at 600 x 450 twips, again 15 to a pixel, so 150 twips take off
    // 10 rows.
    QTest::newRow("DIB, the bottom third off")
        << "{\\pict\\dibitmap0\\picwgoal600\\pichgoal450\\piccropb150 " +
               readFixture(QStringLiteral("drawing.dib")).toHex() + "}"
        << QSize(40, 20) << QSizeF(40, 20);
}

void TestMetafiles::cropping()
{
    QFETCH(QByteArray, body);
    QFETCH(QSize, pixels);
    QFETCH(QSizeF, shown);

    const RtfReadResult result = readRtf(rtfDocument(body));
    QVERIFY(result.ok);
    const QList<QTextImageFormat> images = imageFormats(result.document.get());
    QCOMPARE(images.size(), 1);
    const QImage image = imageOfFormat(result.document.get(), images.first());
    QVERIFY(qAbs(image.width() - pixels.width()) <= 1);
    QVERIFY(qAbs(image.height() - pixels.height()) <= 1);
    // Half a unit of slack is needed because goal sizes are rounded before the crop: half of 151
    // is 75.5 units, while 1134 twips are 75.6.
    QVERIFY(qAbs(images.first().width() - shown.width()) < 0.5);
    QVERIFY(qAbs(images.first().height() - shown.height()) < 0.5);
}

void TestMetafiles::originalKeptThroughWriter_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("blip");
    // The bytes expected after writing and reading again, as they stood in the first RTF.
    QTest::addColumn<QByteArray>("original");

    QTest::newRow("EMF") << wordShapePicture(emfWords(), wmfWords()) << QByteArray("\\emfblip")
                         << readFixture(QStringLiteral("drawing.emf"));
    // The crop takes 567 of 2268 twips, a quarter. The expected bytes are still the whole WMF:
    // cropping changes what is shown and is kept as a property beside the source.
    QTest::newRow("WMF, cropped") << "{\\pict\\picwgoal2268\\pichgoal1701\\piccropl567" +
                                         wmfWords() + "}"
                                  << QByteArray("\\wmetafile8") << bareWmf();
    QTest::newRow("DIB") << "{\\pict\\dibitmap0\\picwgoal600\\pichgoal450 " +
                                readFixture(QStringLiteral("drawing.dib")).toHex() + "}"
                         << QByteArray("\\dibitmap0") << readFixture(QStringLiteral("drawing.dib"));
}

void TestMetafiles::originalKeptThroughWriter()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, blip);
    QFETCH(QByteArray, original);

    const RtfReadResult first = readRtf(rtfDocument("\\pard " + body + "\\par"));
    QVERIFY(first.ok);
    const QList<QTextImageFormat> before = imageFormats(first.document.get());
    QCOMPARE(before.size(), 1);

    const QByteArray written = documentToRtf(first.document.get(), false, true, false, QString());
    QVERIFY(written.contains(blip));
    // A PNG here would mean that the writer stored the rendered pixels instead of the original
    // data.
    QVERIFY(!written.contains("\\pngblip"));

    QTextDocument second;
    QVERIFY(rtfToDocument(written, &second));
    const QList<QTextImageFormat> after = imageFormats(&second);
    QCOMPARE(after.size(), 1);
    QCOMPARE(after.first().property(LRVImageSourceData).toByteArray(), original);
    QCOMPARE(after.first().stringProperty(LRVImageSourceFormat),
             before.first().stringProperty(LRVImageSourceFormat));
    // RTF sizes are whole numbers, so writing them rounds. 0.2 units are 3 twips.
    QVERIFY(qAbs(after.first().width() - before.first().width()) < 0.2);
    QVERIFY(qAbs(after.first().height() - before.first().height()) < 0.2);
    const QVariantList cropBefore = before.first().property(LRVImageSourceCrop).toList();
    const QVariantList cropAfter = after.first().property(LRVImageSourceCrop).toList();
    // Has to come before the loop: a failed comparison leaves the slot, so at(i) is not reached
    // with an index beyond the shorter list.
    QCOMPARE(cropAfter.size(), cropBefore.size());
    for (int i = 0; i < cropBefore.size(); ++i)
        QVERIFY(qAbs(cropAfter.at(i).toDouble() - cropBefore.at(i).toDouble()) < 0.001);
    const QImage pixelsBefore = imageOfFormat(first.document.get(), before.first());
    const QImage pixelsAfter = imageOfFormat(&second, after.first());
    // The limit is much lower than the 24 used against LibreOffice, because the same code rendered
    // both images from the same bytes.
    QVERIFY(meanDifference(pixelsBefore, pixelsAfter) < 4);
}

namespace {

// Metafile numbers are little-endian; writing them this way gives the same bytes on any machine.
QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// The size field counts 16-bit words and includes itself: two words for the size, one for the
// function, then the parameters. Four parameter bytes give 3 + 4 / 2 = 5. The parameters must have
// an even length.
QByteArray wmfRecord(quint16 function, const QByteArray &parameters)
{
    return le32(quint32(3 + parameters.size() / 2)) + le16(function) + parameters;
}

// A WMF header and the given records, closed with the end record.
QByteArray wmfWith(const QByteArray &records, bool close = true, quint16 objects = 4)
{
    // With close set to false the given records stay last, so a broken size cannot be followed by
    // a proper end record.
    QByteArray body = records + (close ? wmfRecord(0, QByteArray()) : QByteArray());
    // The header is 18 bytes, or 9 words, and the file size is in words too: with just the 6-byte
    // end record it is (18 + 6) / 2 = 12. The objects argument sets the number of object slots the
    // header announces.
    return le16(1) + le16(9) + le16(0x300) + le32(quint32((18 + body.size()) / 2)) + le16(objects) +
           le32(64) + le16(0) + body;
}

} // namespace

void TestMetafiles::hostileMetafiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("emf");

    const QByteArray wmf = bareWmf();
    const QByteArray emf = readFixture(QStringLiteral("drawing.emf"));
    QTest::newRow("WMF cut in a record") << wmf.left(wmf.size() / 2) << false;
    // The size is in words, so it stands for almost 4 GB, which overflows a signed 32-bit byte
    // count.
    QTest::newRow("WMF record longer than the data")
        << wmfWith(le32(0x7FFFFFFF) + le16(0x0325), false) << false;
    // A loop that steps forward by the record's size would stay at this record for good.
    QTest::newRow("WMF record of size 0") << wmfWith(le32(0) + le16(0x0325), false) << false;
    // SetWindowOrg 0,0; SetWindowExt 32767 x 32767; a rectangle over all.
    QTest::newRow("WMF with huge extents")
        << wmfWith(wmfRecord(0x020B, le16(0) + le16(0)) +
                   wmfRecord(0x020C, le16(0x7FFF) + le16(0x7FFF)) +
                   wmfRecord(0x041B, le16(0x7FFF) + le16(0x7FFF) + le16(0x8000) + le16(0x8000)))
        << false;
    QByteArray many;
    // One record more than the limit, not counting the end record that wmfWith() adds.
    for (int i = 0; i < LRVMaxMetafileRecords + 1; ++i)
        many += wmfRecord(0x0201, le16(0) + le16(0)); // SetBkColor
    QTest::newRow("WMF with too many records") << wmfWith(many) << false;
    // SaveDC a hundred thousand times, never restored.
    QByteArray saves;
    for (int i = 0; i < 100000; ++i)
        saves += wmfRecord(0x001E, QByteArray());
    QTest::newRow("WMF nesting saved states") << wmfWith(saves) << false;
    // Pens created in every slot and again, each selected once.
    QByteArray pens;
    // 200,000 pens meet 65,535 slots and none is deleted, so creation goes on after the slots run
    // out. The selected index wraps: round 65,535 selects slot 0 again.
    for (int i = 0; i < 200000; ++i) {
        pens += wmfRecord(0x02FA, le16(0) + le32(1) + le32(0));
        pens += wmfRecord(0x012D, le16(quint16(i % 65535)));
    }
    QTest::newRow("WMF creating 200,000 pens") << wmfWith(pens, true, 0xFFFF) << false;
    // The end record has at least 20 bytes, so cutting 30 damages it and the record before it.
    QTest::newRow("EMF cut in a record") << emf.left(emf.size() - 30) << true;
    QByteArray badSize = emf;
    // The header record takes 88 bytes in this fixture, and the next record's size follows its
    // 4-byte type. Adding a value this near the 32-bit maximum to an offset wraps round in 32-bit
    // arithmetic.
    qToLittleEndian<quint32>(0xFFFFFFF0u, badSize.data() + 88 + 4);
    QTest::newRow("EMF record size beyond the data") << badSize << true;
    QByteArray hugeFrame = emf;
    // Offsets 32 and 36 hold the right and bottom edges of the frame, from which an EMF's natural
    // size is worked out. Both are set to the largest signed 32-bit value.
    qToLittleEndian<qint32>(0x7FFFFFFF, hugeFrame.data() + 32);
    qToLittleEndian<qint32>(0x7FFFFFFF, hugeFrame.data() + 36);
    QTest::newRow("EMF with a huge frame") << hugeFrame << true;
    // A complete header with no records after it, not even the end record.
    QTest::newRow("EMF header only") << emf.left(88) << true;
}

void TestMetafiles::hostileMetafiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, emf);

    const LRVMetafileFormat format = emf ? LRVMetafileFormat::Emf : LRVMetafileFormat::Wmf;
    QElapsedTimer timer;
    timer.start();
    const QSizeF natural = metafileNaturalSize(bytes, format);
    const QSize size = metafileRenderSize(natural.isEmpty() ? QSizeF(100, 100) : natural);
    // Widened to 64 bits before multiplying, so a huge size cannot overflow and slip under the
    // limit.
    QVERIFY(qint64(size.width()) * size.height() <= LRVMaxMetafilePixels);
    const QImage image = renderMetafile(bytes, format, size);
    // A null image is an accepted answer; an image above the pixel limit is not.
    QVERIFY(image.isNull() || qint64(image.width()) * image.height() <= LRVMaxMetafilePixels);

    // In a document the picture is either shown or left out; the read goes on.
    const QByteArray word = emf ? "\\emfblip " : "\\wmetafile8 ";
    const RtfReadResult result = readRtf(
        rtfDocument("before{\\pict\\picwgoal1440\\pichgoal1440" + word + bytes.toHex() + "}after"));
    QVERIFY(result.ok);
    // The expected text follows from the images found: a placeholder must stand between the words
    // exactly when there is a picture. This catches a placeholder without an image as well as
    // picture data leaking in as text.
    QCOMPARE(result.plainText(), QStringLiteral("before%1after")
                                     .arg(imageFormats(result.document.get()).isEmpty()
                                              ? QString()
                                              : QString(QChar::ObjectReplacementCharacter)));
    // The time is printed and not checked, so a slow machine does not fail the test.
    qInfo("%lld ms", qint64(timer.elapsed()));
}

void TestMetafiles::regressionInputs()
{
    // Inputs that once broke the metafile path, in the fuzzer's form: the
    // first byte picks the kind and the size.
    QDirIterator it(QStringLiteral(LRV_SOURCE_DIR "/tests/regression/metafile"), QDir::Files);
    // An empty directory passes with a count of 0, which shows in the message at the end.
    int count = 0;
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        // An input needs the options byte and at least one byte of data.
        if (data.size() < 2)
            continue;
        const uchar options = uchar(data.at(0));
        const QByteArray bytes = data.mid(1);
        // Bits 0 and 1 pick the decoder, bits 2 to 4 the width and bits 5 to 7 the height. For
        // 0x6D that is kind 1, the EMF, at 40 + 3 * 20 = 100 by 30 + 3 * 20 = 90 pixels. The
        // largest size is 180 x 170. Changing this layout gives the stored inputs another meaning.
        const QSize pixels(40 + (options >> 2 & 7) * 20, 30 + (options >> 5) * 20);
        // The results are thrown away: an input passes when its call returns without a crash.
        switch (options & 3) {
        case 0:
            (void)renderMetafile(bytes, LRVMetafileFormat::Wmf, pixels);
            break;
        case 1:
            (void)renderMetafile(bytes, LRVMetafileFormat::Emf, pixels);
            break;
        case 2:
            (void)decodeDib(bytes);
            break;
        // Bit 4 serves twice here, as the top bit of the width and as the choice of 24 bits per
        // pixel over 1. The 24-bit form is therefore run with widths of 120 and more.
        default:
            (void)decodeDeviceBitmap(bytes, pixels.width(), pixels.height(),
                                     (options & 16) ? 24 : 1, 0);
            break;
        }
        ++count;
    }
    qInfo("%d inputs replayed", count);
}

QTEST_MAIN(TestMetafiles)
#include "tst_metafiles.moc"
