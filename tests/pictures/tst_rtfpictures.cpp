// Pictures read from \pict groups: decoding, sizes, resource names, the
// properties kept for writing the picture back, and hostile picture data.

#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"
#include "picturefixtures.h"

#include <QTest>
#include <QTextTable>
#include <QUrl>

// Feeds small RTF documents with \pict groups to the reader and checks the text document that
// comes out. Test data goes through pictGroup and rtfDocument into readRtf; imageFormats then
// lists the image formats found in the document, and resourceImage fetches the pixels behind one
// of them. A picture thus has two sides that are checked apart: the format with its shown size,
// file name and original format, and the shared image resource, which keeps its own pixel size.
// Each test reads its own document, so the tests depend on no order.
class TestRtfPictures : public QObject
{
    Q_OBJECT

private slots:
    void sizes_data();
    void sizes();
    void identicalPicturesShareResource();
    void fileNameAndEquation();
    void originalBytesAndFormat_data();
    void originalBytesAndFormat();
    void dataOnlyAfterFormatWords_data();
    void dataOnlyAfterFormatWords();
    void undecodableData_data();
    void undecodableData();
    void settingsResetAfterUndecodableData();
    void alternativePictures();
    void shapes_data();
    void shapes();
    void pictureInTableCell();
    void hostileSizes_data();
    void hostileSizes();
};

namespace {

QImage resourceImage(const QTextDocument *document, const QTextImageFormat &format)
{
    return imageOfFormat(document, format);
}

// A PNG with a valid header announcing the given size and no usable pixels.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    // A PNG chunk is a four-byte length, a four-byte type, the data and a four-byte checksum, with
    // numbers stored high byte first. The length counts the data alone, so the 13 bytes of IHDR
    // give 00 00 00 0d.
    auto chunk = [](const QByteArray &type, const QByteArray &data) {
        QByteArray out;
        const quint32 length = quint32(data.size());
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((length >> shift) & 0xFF));
        out += type + data;
        // CRC-32 over type and data, as PNG requires.
        quint32 crc = 0xFFFFFFFFu;
        for (char c : type + data) {
            crc ^= uchar(c);
            for (int k = 0; k < 8; ++k)
                crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
        crc ^= 0xFFFFFFFFu;
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((crc >> shift) & 0xFF));
        return out;
    };
    QByteArray ihdr;
    // IHDR begins with width and height in this order, for example 00 01 86 a0 for 100000.
    for (quint32 v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            ihdr.append(char((v >> shift) & 0xFF));
    }
    ihdr += QByteArray::fromHex("0806000000"); // 8-bit RGBA, no interlace
    // The image data is only eight bytes, whatever size the header announces, so the file stays
    // tiny while a decoder that trusts the header would reserve memory for all of it.
    return QByteArray::fromHex("89504e470d0a1a0a") + chunk("IHDR", ihdr) +
           chunk("IDAT", QByteArray::fromHex("789c030000000001")) + chunk("IEND", QByteArray());
}

} // namespace

void TestRtfPictures::sizes_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<bool>("binary");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");

    // Each set of words is tried with the data as hex digits and as \bin bytes, since the two are
    // read differently but must give the same size.
    for (bool binary : {false, true}) {
        const char *mode = binary ? "bin" : "hex";
        // Goal sizes are in twentieths of a point: 1440 is 72 points or one inch, which is 96
        // units at 96 DPI, and 720 is 48.
        QTest::addRow("goal size, %s", mode)
            << QByteArray("\\picw20\\pich10\\picwgoal1440\\pichgoal720\\pngblip") << binary << 96.0
            << 48.0;
        // The scale applies to the goal size when there is one: 50 percent of 96 x 48 is 48 x 24.
        QTest::addRow("goal size and scale, %s", mode)
            << QByteArray("\\picwgoal1440\\pichgoal720\\picscalex50\\picscaley50\\pngblip")
            << binary << 48.0 << 24.0;
        QTest::addRow("pixel size, %s", mode) << QByteArray("\\pngblip") << binary << 20.0 << 10.0;
        // One goal side alone is ignored, and the picture keeps its pixel size of 20 x 10.
        QTest::addRow("goal width only, %s", mode)
            << QByteArray("\\picwgoal1440\\pngblip") << binary << 20.0 << 10.0;
        // Without a goal size the scale applies to the pixels: 20 x 150 / 100 = 30, and 10 x 25 /
        // 100 = 2.5, which rounds to 3.
        QTest::addRow("scale of pixel size, %s", mode)
            << QByteArray("\\picscalex150\\picscaley25\\pngblip") << binary << 30.0 << 3.0;
        // As with the goal size, a scale for one direction alone has no effect.
        QTest::addRow("scale x only, %s", mode)
            << QByteArray("\\picscalex50\\pngblip") << binary << 20.0 << 10.0;
    }
    // 10 x 15 / 100 = 1.5 rounds away from zero.
    QTest::addRow("scale rounds halves up")
        << QByteArray("\\picscalex15\\picscaley15\\pngblip") << false << 3.0 << 2.0;
}

void TestRtfPictures::sizes()
{
    // Units per point times 72 points is the number of units per inch. The expected widths and
    // heights hold only for 96, so another resolution skips the test instead of failing it.
    if (!qFuzzyCompare(lrvDocumentUnitsPerPoint() * 72.0, 96.0))
        QSKIP("The expected sizes assume a default resolution of 96 DPI.");
    QFETCH(QByteArray, words);
    QFETCH(bool, binary);
    QFETCH(double, width);
    QFETCH(double, height);

    const RtfReadResult result = readRtf(rtfDocument(pictGroup(words, makePng(), binary)));
    QVERIFY(result.ok);
    const QList<QTextImageFormat> images = imageFormats(result.document.get());
    QCOMPARE(images.size(), 1);
    const QTextImageFormat image = images.first();
    // The width must be stored as a double, because QTextImageFormat::width() reads a double
    // property and gives 0 for one of integer type.
    QCOMPARE(image.property(QTextFormat::ImageWidth).typeId(), int(QMetaType::Double));
    QCOMPARE(image.width(), width);
    QCOMPARE(image.height(), height);
    // Goal size and scale change only the format; the resource keeps all its pixels.
    QCOMPARE(resourceImage(result.document.get(), image).size(), QSize(20, 10));
    // One replacement character stands for the picture, and nothing of the words or data has
    // become text.
    QCOMPARE(result.plainText(), QString(QChar::ObjectReplacementCharacter));
}

void TestRtfPictures::identicalPicturesShareResource()
{
    const QByteArray png = makePng();
    QImage other = makeTestImage();
    other.setPixel(0, 0, qRgb(1, 2, 3));
    // The first two pictures have the same pixels, once as hex digits and once as \bin bytes; the
    // third differs from them in a single pixel.
    const RtfReadResult result = readRtf(
        rtfDocument(pictGroup("\\pngblip", png) + "text" + pictGroup("\\pngblip", png, true) +
                    pictGroup("\\pngblip", encodeImage(other, "PNG"))));
    QVERIFY(result.ok);
    const QList<QTextImageFormat> images = imageFormats(result.document.get());
    QCOMPARE(images.size(), 3);

    // The resource name comes from the decoded pixels, so equal pictures get the same name and
    // share one resource.
    QCOMPARE(images.at(0).name(), imageResourceName(makeTestImage()));
    QCOMPARE(images.at(1).name(), images.at(0).name());
    QVERIFY(images.at(2).name() != images.at(0).name());
    // Numbers count the pictures and not the resources, so the second picture is Image2 although
    // it shares the pixels of the first.
    QCOMPARE(images.at(0).stringProperty(LRVImageFileName), QStringLiteral("Image1"));
    QCOMPARE(images.at(1).stringProperty(LRVImageFileName), QStringLiteral("Image2"));
    QCOMPARE(images.at(2).stringProperty(LRVImageFileName), QStringLiteral("Image3"));
    QCOMPARE(resourceImage(result.document.get(), images.at(1)), makeTestImage());
    QCOMPARE(resourceImage(result.document.get(), images.at(2)), other);
}

void TestRtfPictures::fileNameAndEquation()
{
    const QByteArray png = makePng();
    // The file name is split over two groups, and the reader joins the parts to chart.png. Both
    // groups and the equation stand before the data they belong to.
    const QByteArray body = "{\\pict{\\*\\nisusfilename chart}{\\*\\nisusfilename .png}"
                            "{\\*\\mathmlequation <math><mi>x</mi></math>}\\pngblip\r\n" +
                            hexLines(png) + "}" + pictGroup("\\pngblip", png);
    const RtfReadResult result = readRtf(rtfDocument(body));
    QVERIFY(result.ok);
    const QList<QTextImageFormat> images = imageFormats(result.document.get());
    QCOMPARE(images.size(), 2);
    QCOMPARE(images.at(0).stringProperty(LRVImageFileName), QStringLiteral("chart.png"));
    QCOMPARE(images.at(0).stringProperty(LRVMathMLSource),
             QStringLiteral("<math><mi>x</mi></math>"));
    // A given file name does not use up a number; the file name and equation
    // belong to their picture only.
    QCOMPARE(images.at(1).stringProperty(LRVImageFileName), QStringLiteral("Image1"));
    QVERIFY(!images.at(1).hasProperty(LRVMathMLSource));
    QCOMPARE(imageFileName(images.at(0)), QStringLiteral("chart.png"));
}

void TestRtfPictures::originalBytesAndFormat_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("keepsBytes");

    const QByteArray png = makePng();
    const QByteArray jpeg = makeJpeg();
    // The original bytes are kept when the data turns out to be JPEG and not when it is PNG,
    // whichever word announced it.
    QTest::newRow("jpeg") << QByteArray("\\jpegblip") << jpeg << "JPEG" << true;
    QTest::newRow("png") << QByteArray("\\pngblip") << png << "PNG" << false;
    // Upper-case names come from the format word when the data could be read under it; lower-case
    // names come from detection after that failed or when there was no word.
    QTest::newRow("png bytes under jpegblip") << QByteArray("\\jpegblip") << png << "png" << false;
    QTest::newRow("jpeg bytes under pngblip") << QByteArray("\\pngblip") << jpeg << "jpeg" << true;
    QTest::newRow("no format word") << QByteArray() << png << "png" << false;
    // No reader is named WMF: the reader detects the bytes but keeps the name.
    QTest::newRow("png bytes under wmetafile")
        << QByteArray("\\wmetafile8") << png << "WMF" << false;
}

void TestRtfPictures::originalBytesAndFormat()
{
    QFETCH(QByteArray, words);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, format);
    QFETCH(bool, keepsBytes);

    const RtfReadResult result = readRtf(rtfDocument(pictGroup(words, bytes)));
    QVERIFY(result.ok);
    const QList<QTextImageFormat> images = imageFormats(result.document.get());
    QCOMPARE(images.size(), 1);
    QCOMPARE(images.first().stringProperty(LRVImageOriginalFormat), format);
    // The property must be absent, not just empty, when no bytes are kept.
    QCOMPARE(images.first().hasProperty(LRVImageOriginalData), keepsBytes);
    if (keepsBytes)
        QCOMPARE(images.first().property(LRVImageOriginalData).toByteArray(), bytes);
    QCOMPARE(resourceImage(result.document.get(), images.first()).size(), QSize(20, 10));
}

void TestRtfPictures::dataOnlyAfterFormatWords_data()
{
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<int>("count");

    const QByteArray hex = makePng().toHex();
    // The size word stands between \pict and the digits and no format word follows it, so the
    // digits are dropped. A group without any words before its data does give a picture, as in the
    // "no format word" row of originalBytesAndFormat_data.
    QTest::newRow("no format word") << "{\\pict\\picw20 " + hex + "}" << 0;
    QTest::newRow("sizes after format") << "{\\pict\\pngblip\\picw20 " + hex + "}" << 1;
    // Size words after the format word leave the reader ready for data, so their place relative to
    // it does not matter.
    QTest::newRow("goal size after format")
        << "{\\pict\\pngblip\\picwgoal300\\pichgoal150 " + hex + "}" << 1;
    // An ordinary formatting word such as \b ends the readiness for data, and the digits after it
    // are ignored. Compare \blipuid in the next row, which leaves it in place.
    QTest::newRow("other word after format") << "{\\pict\\pngblip\\b " + hex + "}" << 0;
    QTest::newRow("unknown word between") << "{\\pict\\pngblip\\blipuid123 " + hex + "}" << 1;
    // The digits inside the skipped group must not be added to the picture, and the state from
    // before the group must be back after it closes.
    QTest::newRow("skipped group between")
        << "{\\pict\\pngblip{\\*\\blipuid 0123}" + hex + "}" << 1;
    QTest::newRow("sizes before format") << "{\\pict\\picw20\\pich10\\pngblip " + hex + "}" << 1;
}

void TestRtfPictures::dataOnlyAfterFormatWords()
{
    QFETCH(QByteArray, group);
    QFETCH(int, count);
    const RtfReadResult result = readRtf(rtfDocument(group));
    QVERIFY(result.ok);
    // A group whose data is not accepted is no error: the read succeeds and simply has no picture.
    QCOMPARE(imageFormats(result.document.get()).size(), count);
    // Digits that are not picture data never become text.
    QVERIFY(!result.plainText().contains(QLatin1String("89504e47")));
}

void TestRtfPictures::undecodableData_data()
{
    QTest::addColumn<QByteArray>("group");

    const QByteArray png = makePng();
    QTest::newRow("garbage") << pictGroup("\\pngblip", QByteArray(300, '\x5a'));
    // The first 16 bytes are the signature with the length and type of the first chunk, so the
    // data is recognised as PNG and fails only further on.
    QTest::newRow("png signature and garbage")
        << pictGroup("\\pngblip", png.left(16) + QByteArray(200, '\x01'));
    // Signature and header chunk take 8 + 25 = 33 bytes, so the size is readable in these 40 bytes
    // but the pixels are missing.
    QTest::newRow("png without its end") << pictGroup("\\pngblip", png.left(40));
    QTest::newRow("jpeg without its end") << pictGroup("\\jpegblip", makeJpeg().left(100));
    QTest::newRow("metafile") << pictGroup("\\wmetafile8",
                                           QByteArray::fromHex("010009000003220000000000"));
    // A single digit is only half a byte, so the group ends in the middle of a pair.
    QTest::newRow("odd digit") << QByteArray("{\\pict\\pngblip 8}");
    QTest::newRow("bin of one byte") << pictGroup("\\pngblip", "x", true);
}

void TestRtfPictures::undecodableData()
{
    QFETCH(QByteArray, group);
    // The letters on both sides show that the reader takes up the text again directly after the
    // group, with neither letter lost and no data let through.
    const RtfReadResult result = readRtf(rtfDocument("a" + group + "b"));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(imageFormats(result.document.get()).size(), 0);
    QCOMPARE(result.plainText(), QStringLiteral("ab"));
}

void TestRtfPictures::settingsResetAfterUndecodableData()
{
    if (!qFuzzyCompare(lrvDocumentUnitsPerPoint() * 72.0, 96.0))
        QSKIP("The expected sizes assume a default resolution of 96 DPI.");
    const QByteArray png = makePng();
    // Sizes given before a group without data carry over to the next picture;
    // those of a group with undecodable data do not.
    const RtfReadResult result = readRtf(
        rtfDocument("{\\pict\\picwgoal1440\\pichgoal720}" + pictGroup("\\pngblip", png) +
                    pictGroup("\\picwgoal2880\\pichgoal2880\\pngblip", QByteArray(64, 'x')) +
                    pictGroup("\\pngblip", png)));
    QVERIFY(result.ok);
    const QList<QTextImageFormat> images = imageFormats(result.document.get());
    QCOMPARE(images.size(), 2);
    // These are the sizes of the empty first group: 1440 and 720 twentieths of a point.
    QCOMPARE(images.at(0).width(), 96.0);
    QCOMPARE(images.at(0).height(), 48.0);
    // The pixel size shows that nothing is left over: the 1440 x 720 was used up by the first
    // picture, and the 2880 x 2880 went with the bad data.
    QCOMPARE(images.at(1).width(), 20.0);
    QCOMPARE(images.at(1).height(), 10.0);
    // Undecodable data uses up no number.
    QCOMPARE(images.at(1).stringProperty(LRVImageFileName), QStringLiteral("Image2"));
}

void TestRtfPictures::alternativePictures()
{
    const QByteArray png = makePng();
    // The flipped picture has other pixels and so another resource name, which is how the check at
    // the end tells the two alternatives apart.
    QImage other = makeTestImage().mirrored();
    // Both groups hold the same picture for different readers. Only the one in \shppict may be
    // taken, or the picture would appear twice.
    const QByteArray body = "{\\*\\shppict" + pictGroup("\\pngblip", png) + "}{\\nonshppict" +
                            pictGroup("\\pngblip", encodeImage(other, "PNG")) + "}";
    const RtfReadResult result = readRtf(rtfDocument(body));
    QVERIFY(result.ok);
    const QList<QTextImageFormat> images = imageFormats(result.document.get());
    QCOMPARE(images.size(), 1);
    QCOMPARE(images.first().name(), imageResourceName(makeTestImage()));
}

void TestRtfPictures::shapes_data()
{
    QTest::addColumn<QByteArray>("shape");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pictures");

    const QByteArray png = makePng();
    const QByteArray picture = pictGroup("\\pngblip", png);
    const QByteArray other = pictGroup("\\pngblip", encodeImage(makeTestImage().mirrored(), "PNG"));
    // Plain shape properties, whose names and values must not turn up in the text.
    const QByteArray properties = "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn posrelh}{\\sv 3}}";

    // The picture property is read where the shape stands; other picture
    // properties (fills) and other values are not.
    QTest::newRow("picture property")
        << "{\\shp{\\*\\shpinst\\shpleft0\\shptop-284" + properties + "{\\sp{\\sn pib}{\\sv " +
               picture + "}}{\\sp{\\sn fillBlip}{\\sv " + other + "}}}}"
        << QString("A \uFFFC B") << 1;
    QTest::newRow("as a field result")
        << "{\\field{\\*\\fldinst SHAPE }{\\fldrslt{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv " +
               picture + "}}}}}}"
        << QString("A \uFFFC B") << 1;
    // A result stands in for the shape only when the shape gave no picture.
    QTest::newRow("result after a picture is skipped")
        << "{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv " + picture + "}}}{\\shprslt " + other +
               " alternative}}"
        << QString("A \uFFFC B") << 1;
    // The eight digits are valid hex but no picture. Having a pib property is therefore not enough
    // to skip the result; the picture must have been decoded.
    QTest::newRow("result after an undecodable picture")
        << "{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv {\\pict\\pngblip 0badc0de}}}}{\\shprslt " +
               other + "}}"
        << QString("A \uFFFC B") << 1;
    QTest::newRow("result of a shape without picture")
        << "{\\shp{\\*\\shpinst" + properties + "}{\\shprslt " + other + "}}"
        << QString("A \uFFFC B") << 1;
}

void TestRtfPictures::shapes()
{
    QFETCH(QByteArray, shape);
    QFETCH(QString, text);
    QFETCH(int, pictures);
    // The text around the shape shows where the picture lands: the replacement character has to
    // stand between the two spaces.
    const RtfReadResult result = readRtf(rtfDocument("A " + shape + " B\\par"));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    // The paragraph closed by \par and the empty one after it make two blocks. More would mean
    // that the shape had broken the paragraph.
    QCOMPARE(result.document->blockCount(), 2);
    QCOMPARE(result.document->firstBlock().text(), text);
    QCOMPARE(result.document->firstBlock().blockFormat().alignment(), Qt::AlignLeft);
    QCOMPARE(imageFormats(result.document.get()).size(), pictures);
}

void TestRtfPictures::pictureInTableCell()
{
    const QByteArray png = makePng();
    // One row with two cells, ending at 2000 and 4000 twentieths of a point; the picture is all
    // that the first cell holds.
    const QByteArray body = "\\trowd\\cellx2000\\cellx4000\\intbl " + pictGroup("\\pngblip", png) +
                            "\\cell\\intbl b\\cell\\row\\pard after\\par";
    const RtfReadResult result = readRtf(rtfDocument(body));
    QVERIFY2(result.ok, qPrintable(result.errorString));

    QTextTable *table = nullptr;
    // The table is found among the child frames of the root frame. The cast gives null for a frame
    // of another kind, so table stays null if there is no table and the check after the loop ends
    // the test.
    for (QTextFrame *frame : result.document->rootFrame()->childFrames()) {
        if ((table = qobject_cast<QTextTable *>(frame)))
            break;
    }
    QVERIFY(table);
    const QList<QTextImageFormat> images = imageFormats(result.document.get());
    QCOMPARE(images.size(), 1);
    // firstPosition() lies in the first cell, and its block must hold the replacement character
    // alone.
    QCOMPARE(table->cellAt(table->firstPosition()).firstCursorPosition().block().text(),
             QString(QChar::ObjectReplacementCharacter));
    // The pixels live on in the document that holds the table.
    QCOMPARE(resourceImage(result.document.get(), images.first()), makeTestImage());
}

void TestRtfPictures::hostileSizes_data()
{
    QTest::addColumn<QByteArray>("group");

    // At four bytes per pixel this size would need 40 000 000 000 bytes.
    QTest::newRow("png header of 100000 x 100000")
        << pictGroup("\\pngblip", pngHeaderOnly(100000, 100000));
    // The same header under the wrong format word, so that it is reached through detection and not
    // through the named format.
    QTest::newRow("png header of 100000 x 100000, detected")
        << pictGroup("\\jpegblip", pngHeaderOnly(100000, 100000));
    // The largest value of a signed 32-bit integer. Width times height, or even the bytes of one
    // line, no longer fits such an integer.
    QTest::newRow("png header of 2^31 - 1 square")
        << pictGroup("\\pngblip", pngHeaderOnly(0x7FFFFFFF, 0x7FFFFFFF));
    // One more than a signed 32-bit integer can hold; the next row has the largest value that
    // fits. Both claim far more than the few bytes that follow.
    QTest::newRow("bin claiming 2^31 bytes") << QByteArray("{\\pict\\pngblip\\bin2147483648 abc}");
    QTest::newRow("bin claiming 2^31 - 1 bytes")
        << QByteArray("{\\pict\\pngblip\\bin2147483647 abc}");
    // Cut to 32 bits, this length would be 16, which is exactly the number of letters after it.
    QTest::newRow("bin claiming 2^32 + 16 bytes")
        << QByteArray("{\\pict\\pngblip\\bin4294967312 abcdefghijklmnop}");
    // The picture itself is good here and only its size words are extreme. Goal times scale is far
    // beyond the range of int, so it cannot be worked out in that type.
    QTest::newRow("goal and scale at the int limits")
        << pictGroup("\\picwgoal2147483647\\pichgoal-2147483648\\picscalex2147483647"
                     "\\picscaley2147483647\\pngblip",
                     makePng());
}

void TestRtfPictures::hostileSizes()
{
    QFETCH(QByteArray, group);
    // Must finish without crashing or allocating the announced sizes.
    const RtfReadResult result = readRtf(rtfDocument(group + "end"));
    // The text after the group must survive, so a \bin length beyond the data may not swallow the
    // rest of the document.
    QVERIFY(result.plainText().endsWith(QLatin1String("end")));
    // Rows without a picture pass through this loop untouched; a picture that was decoded must
    // have its real pixel size. Writing the HTML afterwards makes Qt go through the formats with
    // their extreme sizes as well.
    for (const QTextImageFormat &image : imageFormats(result.document.get()))
        QCOMPARE(resourceImage(result.document.get(), image).size(), QSize(20, 10));
    (void)result.document->toHtml();
}

QTEST_MAIN(TestRtfPictures)
#include "tst_rtfpictures.moc"
