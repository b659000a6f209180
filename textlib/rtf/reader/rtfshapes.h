#pragma once

#include "rtfcontrolword.h"

#include <QString>

class LRVTextRtfReaderPrivate;

// Shapes. The picture of a shape (its "pib" property) is read as an inline
// picture where the shape stands; everything else of a shape (other
// properties, text boxes, drawing data) is passed over without touching the
// document. A shape result (\shprslt), which stands in for readers without
// shapes, is read unless the shape's picture was read and inserted.
class LRVRtfShapeReader
{
public:
    explicit LRVRtfShapeReader(LRVTextRtfReaderPrivate &reader);

    void reset();
    int handleWord(const LRVRtfControlWord &word);
    // Whether a word is passed over: inside the parts of a shape that are
    // not read, every word but the shape words themselves.
    bool passesOver(int id) const;
    // Text of a property name.
    void flushText(const QString &text);

private:
    LRVTextRtfReaderPrivate &d;

    // Destination around the current shape, for its result.
    int m_outerDestination = 0;
    QString m_propertyName;
    bool m_pictureRead = false;
    // Pictures inserted before the shape's picture property.
    int m_picturesBefore = 0;
};
