#pragma once

#include "lrvpicture.h"
#include "rtfcontrolword.h"

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

class LRVTextRtfReaderPrivate;
class QTextDocument;

// Pictures, embedded PDF and MathML equations. Pictures Qt's image readers
// know are decoded by them; Windows metafiles and bitmaps without a file
// header by the metafile unit, which renders a metafile at the size it is
// shown at. A picture given twice (\shppict and \nonshppict) is inserted
// once: the second form is read only when the first inserted nothing.
class LRVRtfPictureReader
{
public:
    explicit LRVRtfPictureReader(LRVTextRtfReaderPrivate &reader);

    int handleWord(const LRVRtfControlWord &word);
    // Text of the PDF file name, picture file name and MathML groups.
    void flushText(int destination, const QString &text);
    // End of a \pict group.
    void endPicture();
    // End of a \lorvanepdf group.
    void endEmbeddedPdf();
    // Pictures inserted so far by this reader.
    int insertedCount() const { return m_inserted; }

private:
    enum class Kind { Other, Wmf, Emf, Dib, DeviceBitmap };

    // The picture as pixels: by the metafile unit for the kinds Qt cannot
    // read, by Qt's readers otherwise or when that failed. fullSize is the
    // whole picture's display size in document units before cropping and
    // scaling (empty when the pixel size stands for it).
    // sourcePixelSize: the picture's own size when it was decoded smaller
    // (see LRVTextRtfReader::setPictureBudget), otherwise invalid.
    QImage decode(QSizeF *fullSize, bool *fromSource, QSize *sourcePixelSize);
    // The bound on the next Qt-decoded picture: the budget's remainder and
    // the picture's shown size at two pixels per point.
    LRVPictureBound pictureBound() const;
    // Back to hexadecimal data after a size word that follows the format word.
    void keepPictureData();
    // Forgets the settings a picture group with data consumes.
    void resetPictureSettings();

    LRVTextRtfReaderPrivate &d;

    QString m_formatName;
    QString m_fileName;
    QString m_equationText;
    QString m_pdfFileName;
    // \picw and \pich are kept but do not affect the result.
    int m_picWidth = -1;
    int m_picHeight = -1;
    // Document units.
    int m_goalWidth = -1;
    int m_goalHeight = -1;
    // Percent.
    int m_scaleX = -1;
    int m_scaleY = -1;
    // \piccropl, \piccropt, \piccropr, \piccropb in document units.
    double m_crop[4] = {0, 0, 0, 0};
    Kind m_kind = Kind::Other;
    // \wbmbitspixel, \wbmwidthbytes of a device-dependent bitmap.
    int m_bitsPerPixel = 1;
    int m_bytesPerRow = 0;
    int m_inserted = 0;
    // Pictures inserted when the last \shppict started, and whether no other
    // alternative group has come since.
    int m_insertedAtShapePicture = 0;
    bool m_afterShapePicture = false;
};
