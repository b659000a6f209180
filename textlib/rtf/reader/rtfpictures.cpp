#include "rtfpictures.h"

#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"
#include "lrvmetafile.h"
#include "lrvpdfimage.h"
#include "lrvpicture.h"
#include "lrvtextrtfreader_p.h"
#include "rtfkeywords.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <QVariantList>

#include <algorithm>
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

// Size of a picture whose extent is given in hundredths of a millimetre (the
// \picw and \pich of a metafile), in points; empty when not positive.
QSizeF himetricToPoints(int width, int height)
{
    if (width <= 0 || height <= 0)
        return QSizeF();
    return QSizeF(width / 2540.0 * 72.0, height / 2540.0 * 72.0);
}

// Shown size of a picture of its own size in points when nothing else tells.
constexpr double DefaultMetafilePoints = 144.0;

// The part of the whole cropped off before and after, as fractions; none
// when the crop values leave nothing (negative values, which would add a
// margin, count as none).
void cropFractions(double before, double after, double whole, double *first, double *second)
{
    *first = 0;
    *second = 0;
    if (!(whole > 0))
        return;
    const double a = std::max(0.0, before) / whole;
    const double b = std::max(0.0, after) / whole;
    if (a + b >= 0.99)
        return;
    *first = a;
    *second = b;
}

// The image without the given fractions of its edges (left, top, right,
// bottom).
QImage cropImage(const QImage &image, const double fractions[4])
{
    const int left = int(std::lround(fractions[0] * image.width()));
    const int top = int(std::lround(fractions[1] * image.height()));
    const int right = image.width() - int(std::lround(fractions[2] * image.width()));
    const int bottom = image.height() - int(std::lround(fractions[3] * image.height()));
    if (right <= left || bottom <= top)
        return image;
    if (left == 0 && top == 0 && right == image.width() && bottom == image.height())
        return image;
    return image.copy(left, top, right - left, bottom - top);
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
        m_kind = Kind::Other;
        d.dataMode = 1;
        break;
    case KwJpegblip:
        m_formatName = QStringLiteral("JPEG");
        m_kind = Kind::Other;
        d.dataMode = 1;
        break;
    case KwWmetafile:
        m_formatName = QStringLiteral("WMF");
        m_kind = Kind::Wmf;
        d.dataMode = 1;
        break;
    case KwEmfblip:
        m_formatName = QStringLiteral("EMF");
        m_kind = Kind::Emf;
        d.dataMode = 1;
        break;
    case KwDibitmap:
        m_formatName = QStringLiteral("DIB");
        m_kind = Kind::Dib;
        d.dataMode = 1;
        break;
    case KwWbitmap:
        m_formatName = QStringLiteral("BMP");
        m_kind = Kind::DeviceBitmap;
        d.dataMode = 1;
        break;
    case KwWbmbitspixel:
        m_bitsPerPixel = word.parameter;
        keepPictureData();
        break;
    case KwWbmwidthbytes:
        m_bytesPerRow = word.parameter;
        keepPictureData();
        break;
    case KwPiccropl:
    case KwPiccropt:
    case KwPiccropr:
    case KwPiccropb: {
        const int edge = word.id == KwPiccropl   ? 0
                         : word.id == KwPiccropt ? 1
                         : word.id == KwPiccropr ? 2
                                                 : 3;
        m_crop[edge] = lrvTwipsToDocumentUnits(word.length());
        keepPictureData();
        break;
    }
    case KwShppict:
        m_insertedAtShapePicture = m_inserted;
        m_afterShapePicture = true;
        break;
    case KwNonshppict:
        // The alternative of a \shppict that was shown is passed over; one
        // that stands alone or follows a picture that could not be read is
        // read.
        if (m_afterShapePicture && m_inserted > m_insertedAtShapePicture)
            d.skipGroup();
        m_afterShapePicture = false;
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
        m_goalWidth = twipsToUnits(word.length());
        keepPictureData();
        break;
    case KwPichgoal:
        m_goalHeight = twipsToUnits(word.length());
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
    std::fill(std::begin(m_crop), std::end(m_crop), 0.0);
    m_kind = Kind::Other;
    m_bitsPerPixel = 1;
    m_bytesPerRow = 0;
}

QImage LRVRtfPictureReader::decode(QSizeF *fullSize, bool *fromSource, QSize *sourcePixelSize)
{
    *fullSize = QSizeF();
    *fromSource = false;
    *sourcePixelSize = QSize();
    const QByteArray &data = d.pictureData;
    const bool goal = m_goalWidth > 0 && m_goalHeight > 0;

    QImage image;
    if (m_kind == Kind::Wmf || m_kind == Kind::Emf) {
        const LRVMetafileFormat format = detectMetafileFormat(
            data, m_kind == Kind::Wmf ? LRVMetafileFormat::Wmf : LRVMetafileFormat::Emf);
        m_formatName =
            format == LRVMetafileFormat::Wmf ? QStringLiteral("WMF") : QStringLiteral("EMF");
        // The shown size: the goal, else the picture's own size.
        QSizeF points = metafileNaturalSize(data, format);
        if (points.isEmpty())
            points = himetricToPoints(m_picWidth, m_picHeight);
        if (points.isEmpty())
            points = QSizeF(DefaultMetafilePoints, DefaultMetafilePoints);
        QSizeF units(points.width() * lrvDocumentUnitsPerPoint(),
                     points.height() * lrvDocumentUnitsPerPoint());
        if (goal)
            units = QSizeF(m_goalWidth, m_goalHeight);
        QSizeF shownPoints = units / lrvDocumentUnitsPerPoint();
        if (m_scaleX > 0 && m_scaleY > 0) {
            shownPoints.rwidth() *= m_scaleX / 100.0;
            shownPoints.rheight() *= m_scaleY / 100.0;
        }
        image = renderMetafile(data, format, metafileRenderSize(shownPoints));
        if (!image.isNull()) {
            *fullSize = units;
            *fromSource = true;
            return image;
        }
    } else if (m_kind == Kind::Dib) {
        image = decodeDib(data);
        *fromSource = !image.isNull();
    } else if (m_kind == Kind::DeviceBitmap) {
        image = decodeDeviceBitmap(data, m_picWidth, m_picHeight, m_bitsPerPixel, m_bytesPerRow);
    }

    if (image.isNull()) {
        QByteArray detectedFormat;
        const LRVPictureBound bound = pictureBound();
        QSize announced;
        bool scaled = false;
        image = decodePicture(data, m_formatName.toLatin1(), &detectedFormat, bound, &announced,
                              &scaled);
        if (!detectedFormat.isEmpty())
            m_formatName = QString::fromLatin1(detectedFormat);
        if (!image.isNull() && scaled) {
            // Decoded smaller than it is: the bytes are kept and written
            // back in place of the pixels.
            const QString name = m_formatName.toLower();
            if (name == QLatin1String("png"))
                m_formatName = QStringLiteral("PNG");
            else if (name == QLatin1String("jpeg") || name == QLatin1String("jpg"))
                m_formatName = QStringLiteral("JPEG");
            *fromSource = true;
            *sourcePixelSize = announced;
        }
    }
    if (!image.isNull() && goal)
        *fullSize = QSizeF(m_goalWidth, m_goalHeight);
    return image;
}

LRVPictureBound LRVRtfPictureReader::pictureBound() const
{
    LRVPictureBound bound;
    // Only PNG and JPEG pictures, whose bytes the writer can write back, and
    // only those with a shown size.
    const bool bitmap =
        m_formatName == QLatin1String("PNG") || m_formatName == QLatin1String("JPEG");
    if (d.pictureBudget < 0 || !bitmap || m_goalWidth <= 0 || m_goalHeight <= 0)
        return bound;
    bound.allowedBytes = std::max<qint64>(0, d.pictureBudget - d.decodedPictureBytes);
    double width = m_goalWidth / lrvDocumentUnitsPerPoint();
    double height = m_goalHeight / lrvDocumentUnitsPerPoint();
    if (m_scaleX > 0 && m_scaleY > 0) {
        width *= m_scaleX / 100.0;
        height *= m_scaleY / 100.0;
    }
    // Two device pixels per point of the shown size.
    bound.fitSize =
        QSize(int(std::min(std::ceil(width * 2), 1e6)), int(std::min(std::ceil(height * 2), 1e6)))
            .expandedTo(QSize(1, 1));
    return bound;
}

void LRVRtfPictureReader::endPicture()
{
    if (d.pictureData.isEmpty())
        return;

    QSizeF fullSize;
    bool fromSource = false;
    QSize sourcePixelSize;
    QImage image = decode(&fullSize, &fromSource, &sourcePixelSize);

    d.ensureParagraph();

    if (!image.isNull()) {
        d.decodedPictureBytes += image.sizeInBytes();
        // Without a goal size the pixels are the picture's size.
        if (fullSize.isEmpty())
            fullSize = QSizeF(image.size());
        double crop[4];
        cropFractions(m_crop[0], m_crop[2], fullSize.width(), &crop[0], &crop[2]);
        cropFractions(m_crop[1], m_crop[3], fullSize.height(), &crop[1], &crop[3]);
        image = cropImage(image, crop);

        QTextImageFormat format;
        format.merge(d.currentCharFormat);
        format.setName(addImageResource(d.cursor, image));

        if (m_formatName.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0 ||
            m_formatName.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0) {
            // Written back as read, without re-encoding.
            format.setProperty(LRVImageOriginalData, d.pictureData);
        }
        format.setProperty(LRVImageOriginalFormat, m_formatName);
        if (fromSource) {
            // Written back in their own form, which keeps a metafile a
            // drawing for programs that can show it.
            format.setProperty(LRVImageSourceData, d.pictureData);
            format.setProperty(LRVImageSourceFormat, m_formatName);
            if (crop[0] > 0 || crop[1] > 0 || crop[2] > 0 || crop[3] > 0)
                format.setProperty(LRVImageSourceCrop,
                                   QVariantList{crop[0], crop[1], crop[2], crop[3]});
            if (sourcePixelSize.isValid())
                format.setProperty(LRVImageSourcePixelSize, sourcePixelSize);
        }
        if (!m_fileName.isEmpty()) {
            format.setProperty(LRVImageFileName, m_fileName);
        } else {
            format.setProperty(LRVImageFileName, QStringLiteral("Image%1").arg(d.imageCounter));
            ++d.imageCounter;
        }

        double width = fullSize.width() * (1.0 - crop[0] - crop[2]);
        double height = fullSize.height() * (1.0 - crop[1] - crop[3]);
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
        d.decodedPictureBytes += image.sizeInBytes();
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
