// Pictures: \shppict groups with the picture's bytes (a metafile or bitmap
// Qt cannot read in its own form, JPEG as read, PNG otherwise), its file name
// and MathML, or an embedded PDF group for pictures made from PDF data.

#include "lrvformatproperties.h"
#include "lrvpdfimage.h"
#include "lrvpicture.h"
#include "lrvtextrtfwriter_p.h"

#include <QSize>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QVariantList>

#include <cmath>

namespace {

// Prefix of the names of embedded PDF equations.
const QString EquationPrefix = QStringLiteral("MathTypeEdEq");

bool isJpegName(const QString &format)
{
    const QString name = format.toLower();
    return name == QLatin1String("jpeg") || name == QLatin1String("jpg");
}

// The blip word for picture bytes kept in their own form; null for a kind
// the writer does not write that way. A WMF is written as an anisotropic
// metafile (\wmetafile8), a bitmap as \dibitmap0; PNG and JPEG bytes kept
// for a picture the reader decoded smaller than it is go back as they came.
const char *sourceBlip(const QString &format)
{
    if (format == QLatin1String("WMF"))
        return "\\wmetafile";
    if (format == QLatin1String("EMF"))
        return "\\emfblip";
    if (format == QLatin1String("DIB"))
        return "\\dibitmap";
    if (format == QLatin1String("PNG"))
        return "\\pngblip";
    if (format == QLatin1String("JPEG"))
        return "\\jpegblip";
    return nullptr;
}

// Fractions cropped off the left, top, right and bottom edges.
void sourceCrop(const QTextImageFormat &format, double crop[4])
{
    const QVariantList values = format.property(LRVImageSourceCrop).toList();
    for (int i = 0; i < 4; ++i) {
        const double value = i < values.size() ? values.at(i).toDouble() : 0.0;
        crop[i] = value > 0 && value < 1 ? value : 0.0;
    }
    if (crop[0] + crop[2] >= 1)
        crop[0] = crop[2] = 0;
    if (crop[1] + crop[3] >= 1)
        crop[1] = crop[3] = 0;
}

// A WMF as RTF carries it: without the placeable header.
QByteArray withoutPlaceableHeader(const QByteArray &bytes)
{
    static const char key[] = {char(0xD7), char(0xCD), char(0xC6), char(0x9A)};
    if (bytes.size() > 22 && bytes.startsWith(QByteArrayView(key, 4)))
        return bytes.mid(22);
    return bytes;
}

} // namespace

void LRVTextRtfWriterPrivate::writePicture(const QTextImageFormat &format)
{
    const bool link = format.isAnchor();
    if (link)
        writeHyperlinkFieldStart(format);

    if (format.hasProperty(LRVBaselineShift) && format.hasProperty(LRVEmbeddedFileName)) {
        const int shift = format.intProperty(LRVBaselineShift);
        if (shift < 0)
            writeWord("\\dn", -qint64(shift));
        else
            writeWord("\\up", shift);
        flushDelimiter();
    } else if (format.hasProperty(QTextFormat::TextVerticalAlignment)) {
        switch (format.verticalAlignment()) {
        case QTextCharFormat::AlignSuperScript:
            writeWord("\\super");
            break;
        case QTextCharFormat::AlignSubScript:
            writeWord("\\sub");
            break;
        case QTextCharFormat::AlignMiddle:
            writeWord("\\vertalc");
            break;
        case QTextCharFormat::AlignTop:
            writeWord("\\vertalt");
            break;
        case QTextCharFormat::AlignBottom:
            writeWord("\\vertalb");
            break;
        case QTextCharFormat::AlignBaseline:
            writeWord("\\vertalj");
            break;
        default:
            break;
        }
        flushDelimiter();
    }

    QImage image = imageOfFormat(document, format);
    if (!image.isNull()) {
        const QByteArray pdf = format.property(LRVPdfData).toByteArray();
        if (fullDocument && !pdf.isEmpty() && pdfResolution > 0) {
            // A PDF that cannot be rendered keeps the picture it was shown as.
            const QImage rendered = pdfPageImage(pdf, pdfResolution);
            if (!rendered.isNull())
                image = rendered;
        }

        if (pdf.isEmpty() || fullDocument) {
            openGroup();
            writeWord("\\*");
            writeWord("\\shppict");
            openGroup();
            writeWord("\\pict");
            const QString fileName = imageFileName(format);
            if ((!fullDocument || writeImageFileNames) && !fileName.isEmpty()) {
                openGroup();
                writeWord("\\*");
                writeWord("\\nisusfilename");
                writeEscapedText(fileName, 0, false, true, false, QString());
                closeGroup();
            }
            if (format.hasProperty(LRVMathMLSource)) {
                openGroup();
                writeWord("\\*");
                writeWord("\\mathmlequation");
                writeEscapedText(format.stringProperty(LRVMathMLSource), 0, false, true, false,
                                 QString());
                closeGroup();
            }
            const QByteArray source = format.property(LRVImageSourceData).toByteArray();
            const char *sourceWord = source.isEmpty()
                                         ? nullptr
                                         : sourceBlip(format.stringProperty(LRVImageSourceFormat));
            if (sourceWord)
                writeSourcePicture(format, image, source, sourceWord);
            else
                writeEncodedPicture(format, image);
            closeGroup();
            closeGroup();
        } else {
            QString name = format.stringProperty(LRVEmbeddedFileName);
            if (name.startsWith(EquationPrefix))
                name.remove(0, EquationPrefix.size());
            openGroup();
            writeWord("\\*");
            writeWord("\\lorvanepdf");
            flushDelimiter();
            openGroup();
            openGroup();
            writeWord("\\*");
            writeWord("\\pdffilename");
            writeEscapedText(EquationPrefix + name, 0, false, true, false, QString());
            closeGroup();
            writeRaw(pdf.toHex());
            closeGroup();
            closeGroup();
        }
    }

    if (link) {
        closeGroup();
        closeGroup();
    }
}

void LRVTextRtfWriterPrivate::writeSourcePicture(const QTextImageFormat &format,
                                                 const QImage &image, const QByteArray &source,
                                                 const char *blip)
{
    // The bytes stand for the whole picture: the goal is the uncropped size
    // and the crop words take off what the image shows less.
    double crop[4];
    sourceCrop(format, crop);
    const int shownWidth =
        format.hasProperty(QTextFormat::ImageWidth) ? twips(format.width()) : twips(image.width());
    const int shownHeight = format.hasProperty(QTextFormat::ImageHeight) ? twips(format.height())
                                                                         : twips(image.height());
    const double goalWidth = shownWidth / (1.0 - crop[0] - crop[2]);
    const double goalHeight = shownHeight / (1.0 - crop[1] - crop[3]);
    const bool dib = qstrcmp(blip, "\\dibitmap") == 0;
    const bool metafile =
        !dib && qstrcmp(blip, "\\pngblip") != 0 && qstrcmp(blip, "\\jpegblip") != 0;
    const QSize pixelSize = format.property(LRVImageSourcePixelSize).toSize();
    if (metafile) {
        // Hundredths of a millimetre.
        writeWord("\\picw", qint64(std::llround(goalWidth * 2540.0 / 1440.0)));
        writeWord("\\pich", qint64(std::llround(goalHeight * 2540.0 / 1440.0)));
    } else if (pixelSize.isValid()) {
        // The image was decoded smaller than the bytes are.
        writeWord("\\picw", pixelSize.width());
        writeWord("\\pich", pixelSize.height());
    } else {
        writeWord("\\picw", qint64(std::llround(image.width() / (1.0 - crop[0] - crop[2]))));
        writeWord("\\pich", qint64(std::llround(image.height() / (1.0 - crop[1] - crop[3]))));
    }
    writeWord("\\picwgoal", qint64(std::llround(goalWidth)));
    writeWord("\\pichgoal", qint64(std::llround(goalHeight)));
    const char *const cropWords[4] = {"\\piccropl", "\\piccropt", "\\piccropr", "\\piccropb"};
    for (int i = 0; i < 4; ++i) {
        if (crop[i] > 0) {
            const double whole = (i % 2 == 0) ? goalWidth : goalHeight;
            writeWord(cropWords[i], qint64(std::llround(crop[i] * whole)));
        }
    }
    const bool wmf = qstrcmp(blip, "\\wmetafile") == 0;
    if (wmf)
        writeWord(blip, 8);
    else if (dib)
        writeWord(blip, 0);
    else
        writeWord(blip);
    flushDelimiter();
    const QByteArray bytes = wmf ? withoutPlaceableHeader(source) : source;
    writeRaw(bytes.toHex());
}

void LRVTextRtfWriterPrivate::writeEncodedPicture(const QTextImageFormat &format,
                                                  const QImage &image)
{
    writeWord("\\picw", image.width());
    writeWord("\\pich", image.height());
    writeWord("\\picwgoal",
              format.hasProperty(QTextFormat::ImageWidth) ? twips(format.width()) : 0);
    writeWord("\\pichgoal",
              format.hasProperty(QTextFormat::ImageHeight) ? twips(format.height()) : 0);

    QByteArray data;
    const char *blip = "\\pngblip";
    if (format.hasProperty(LRVImageOriginalData) && format.hasProperty(LRVImageOriginalFormat) &&
        isJpegName(format.stringProperty(LRVImageOriginalFormat))) {
        data = format.property(LRVImageOriginalData).toByteArray();
        blip = "\\jpegblip";
    }
    if (data.isEmpty()) {
        data = encodeImage(image, "PNG", -1);
        blip = "\\pngblip";
    }
    writeWord(blip);
    flushDelimiter();
    writeRaw(data.toHex());
}
