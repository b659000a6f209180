// Shapes: \shp, \shpinst, \sp, \sn, \sv, \shprslt.

#include "rtfshapes.h"

#include "lrvtextrtfreader_p.h"
#include "rtfkeywords.h"

LRVRtfShapeReader::LRVRtfShapeReader(LRVTextRtfReaderPrivate &reader) : d(reader) {}

void LRVRtfShapeReader::reset()
{
    m_outerDestination = DestBody;
    m_propertyName.clear();
    m_pictureRead = false;
    m_picturesBefore = 0;
}

int LRVRtfShapeReader::handleWord(const LRVRtfControlWord &word)
{
    switch (word.id) {
    case KwShp:
        m_outerDestination = d.destination;
        m_pictureRead = false;
        d.destination = DestShape;
        break;
    case KwShpinst:
        if (d.destination == DestShape)
            d.destination = DestShapeInstruction;
        else
            d.skipGroup();
        break;
    case KwSp:
        m_propertyName.clear();
        break;
    case KwSn:
        m_propertyName.clear();
        d.destination = DestShapePropertyName;
        break;
    case KwSv:
        // Only the first picture property is read; other values (fill
        // pictures among them) are skipped with their group.
        if (!m_pictureRead && m_propertyName.trimmed() == QLatin1String("pib")) {
            m_pictureRead = true;
            m_picturesBefore = d.pictures.insertedCount();
            d.destination = DestShapePictureValue;
        } else {
            d.skipGroup();
        }
        break;
    case KwShprslt:
        if (d.destination != DestShape)
            break;
        // A picture that could not be decoded leaves the result to stand in.
        if (m_pictureRead && d.pictures.insertedCount() > m_picturesBefore)
            d.skipGroup();
        else
            d.destination = m_outerDestination;
        break;
    default:
        break;
    }
    return 0;
}

bool LRVRtfShapeReader::passesOver(int id) const
{
    switch (d.destination) {
    case DestShape:
        return id != KwShpinst && id != KwShprslt;
    case DestShapeInstruction:
        return id != KwSp && id != KwSn && id != KwSv;
    case DestShapePropertyName:
        return true;
    case DestShapePictureValue:
        return id != KwPict;
    default:
        return false;
    }
}

void LRVRtfShapeReader::flushText(const QString &text)
{
    m_propertyName += text;
}
