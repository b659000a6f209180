#include "rtfpictures.h"

#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"
#include "lrvpdfimage.h"
#include "lrvpicture.h"
#include "lrvtextrtfreader_p.h"
#include "rtfkeywords.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <cmath>
#include <limits>

namespace {

// Resolution at which page 1 of an embedded PDF is rasterised.
constexpr int EmbeddedPdfResolution = 144;

// Rounds half away from zero into the int range.
int roundToInt(double value)
{
    const double rounded = std::round(value);
    if (rounded >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(rounded);
}

int twipsToUnits(int twips)
{
    return roundToInt(lrvTwipsToDocumentUnits(twips));
}

// Adds the image to the document the cursor writes into (a table cell's own
// document while a cell is read) and returns its resource name.
QString addImageResource(QTextCursor *cursor, const QImage &image)
{
    const QString name = imageResourceName(image);
    cursor->document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    return name;
}

} // namespace

void LRVRtfPictureReader::keepPictureData()
{
    // Size and scale words after the format word (the order some writers
    // use) leave the picture's hexadecimal data to follow; without a format
    // word the data is still ignored.
    if (d.destination == DestPicture && !m_formatName.isEmpty())
        d.dataMode = 1;
}

LRVRtfPictureReader::LRVRtfPictureReader(LRVTextRtfReaderPrivate &reader) : d(reader) {}

int LRVRtfPictureReader::handleWord(const LRVRtfControlWord &word)
{
    switch (word.id) {
    case KwPict:
        d.destination = DestPicture;
        d.dataMode = 1;
        break;
    case KwPngblip:
        m_formatName = QStringLiteral("PNG");
        d.dataMode = 1;
        break;
    case KwJpegblip:
        m_formatName = QStringLiteral("JPEG");
        d.dataMode = 1;
        break;
    case KwWmetafile:
        m_formatName = QStringLiteral("WMF");
        d.dataMode = 1;
        break;
    case KwPicw:
        m_picWidth = word.parameter;
        keepPictureData();
        break;
    case KwPich:
        m_picHeight = word.parameter;
        keepPictureData();
        break;
    case KwPicwgoal:
        m_goalWidth = twipsToUnits(word.parameter);
        keepPictureData();
        break;
    case KwPichgoal:
        m_goalHeight = twipsToUnits(word.parameter);
        keepPictureData();
        break;
    case KwPicscalex:
        m_scaleX = word.parameter;
        keepPictureData();
        break;
    case KwPicscaley:
        m_scaleY = word.parameter;
        keepPictureData();
        break;
    case KwNisusfilename:
        d.destination = DestPictureFileName;
        break;
    case KwMathmlequation:
        d.destination = DestMathML;
        break;
    case KwPdffilename:
        d.destination = DestPdfFileName;
        break;
    case KwLorvanepdf:
        d.destination = DestEmbeddedPdf;
        d.dataMode = 1;
        break;
    default:
        break;
    }
    return NoError;
}

void LRVRtfPictureReader::flushText(int destination, const QString &text)
{
    switch (destination) {
    case DestPictureFileName:
        m_fileName += text;
        break;
    case DestMathML:
        m_equationText += text;
        break;
    case DestPdfFileName:
        m_pdfFileName += text;
        break;
    default:
        break;
    }
}

void LRVRtfPictureReader::resetPictureSettings()
{
    m_equationText.clear();
    m_fileName.clear();
    m_formatName.clear();
    m_picWidth = -1;
    m_picHeight = -1;
    m_goalWidth = -1;
    m_goalHeight = -1;
    m_scaleX = -1;
    m_scaleY = -1;
}

void LRVRtfPictureReader::endPicture()
{
    if (d.pictureData.isEmpty())
        return;

    QByteArray detectedFormat;
    const QImage image = decodePicture(d.pictureData, m_formatName.toLatin1(), &detectedFormat);
    if (!detectedFormat.isEmpty())
        m_formatName = QString::fromLatin1(detectedFormat);

    d.ensureParagraph();

    if (!image.isNull()) {
        QTextImageFormat format;
        format.merge(d.currentCharFormat);
        format.setName(addImageResource(d.cursor, image));

        if (m_formatName.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0 ||
            m_formatName.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0) {
            // Written back as read, without re-encoding.
            format.setProperty(LRVImageOriginalData, d.pictureData);
        }
        format.setProperty(LRVImageOriginalFormat, m_formatName);
        if (!m_fileName.isEmpty()) {
            format.setProperty(LRVImageFileName, m_fileName);
        } else {
            format.setProperty(LRVImageFileName, QStringLiteral("Image%1").arg(d.imageCounter));
            ++d.imageCounter;
        }

        double width = image.width();
        double height = image.height();
        if (m_goalWidth > 0 && m_goalHeight > 0) {
            width = m_goalWidth;
            height = m_goalHeight;
        }
        if (m_scaleX > 0 && m_scaleY > 0) {
            width = std::round(m_scaleX * width / 100.0);
            height = std::round(m_scaleY * height / 100.0);
        }
        format.setWidth(width);
        format.setHeight(height);

        if (!m_equationText.isEmpty())
            format.setProperty(LRVMathMLSource, m_equationText);

        d.cursor->insertImage(format);
        ++m_inserted;
    }

    resetPictureSettings();
}

void LRVRtfPictureReader::endEmbeddedPdf()
{
    const QImage image =
        d.pictureData.isEmpty() ? QImage() : pdfPageImage(d.pictureData, EmbeddedPdfResolution);
    if (!image.isNull()) {
        d.ensureParagraph();
        QTextImageFormat format;
        format.merge(d.currentCharFormat);
        const QString name = addImageResource(d.cursor, image);
        format.setName(name);
        format.setProperty(LRVImageFileName, m_pdfFileName.isEmpty() ? name : m_pdfFileName);
        format.setProperty(LRVPdfData, d.pictureData);
        if (!m_pdfFileName.isEmpty())
            format.setProperty(LRVEmbeddedFileName, m_pdfFileName);
        format.setWidth(image.width());
        format.setHeight(image.height());
        d.cursor->insertImage(format);
        ++m_inserted;
    }
    m_pdfFileName.clear();
}
