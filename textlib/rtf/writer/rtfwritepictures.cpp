// Pictures: \shppict groups with the picture's bytes (JPEG as read, PNG
// otherwise), its file name and MathML, or an embedded PDF group for pictures
// made from PDF data.

#include "lrvformatproperties.h"
#include "lrvpdfimage.h"
#include "lrvpicture.h"
#include "lrvtextrtfwriter_p.h"

#include <QTextDocument>
#include <QTextImageFormat>

namespace {

// Prefix of the names of embedded PDF equations.
const QString EquationPrefix = QStringLiteral("MathTypeEdEq");

bool isJpegName(const QString &format)
{
    const QString name = format.toLower();
    return name == QLatin1String("jpeg") || name == QLatin1String("jpg");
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
            writeWord("\\picw", image.width());
            writeWord("\\pich", image.height());
            writeWord("\\picwgoal",
                      format.hasProperty(QTextFormat::ImageWidth) ? twips(format.width()) : 0);
            writeWord("\\pichgoal",
                      format.hasProperty(QTextFormat::ImageHeight) ? twips(format.height()) : 0);

            QByteArray data;
            const char *blip = "\\pngblip";
            if (format.hasProperty(LRVImageOriginalData) &&
                format.hasProperty(LRVImageOriginalFormat) &&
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
