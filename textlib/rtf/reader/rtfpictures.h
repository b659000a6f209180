#pragma once

#include "rtfcontrolword.h"

#include <QString>

class LRVTextRtfReaderPrivate;
class QTextDocument;

// Pictures, embedded PDF and MathML equations.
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
    int m_inserted = 0;
};
