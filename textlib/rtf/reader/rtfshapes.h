#pragma once

#include "rtfcontrolword.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTextBlockFormat>

class LRVTextRtfReaderPrivate;
class QTextCursor;
class QTextFrame;

// Shapes, drawing objects and embedded objects: the things that stand beside
// the running text.
//
// Shapes (\shp, the members of a \shpgrp) and drawing objects (\do) are
// passed over except for what carries content. The picture of a shape (its
// "pib" property) is read as an inline picture where the shape stands. The
// text of a text box (\shptxt, \dptxbxtext) is read like the body, into a
// QTextFrame of its own inserted at the shape's place (in flow, as wide as
// the shape where the shape says so), so that it stays apart from the text
// around it. A shape result (\shprslt), which stands in for readers without
// shapes, is read only when neither the shape's picture nor its text was.
//
// Where a frame cannot go (inside a table cell or a note collected into a
// document of its own, or once the read has made MaxTextFrames frames) the
// text is read in place as ordinary paragraphs; the tables of the text are
// then read as tab-separated lines, and its paragraph words leave the table
// around it alone.
//
// The data of an embedded object (\objdata) is skipped without being held
// (the skipped group's text is not collected); the other words of the object
// are unknown words or skipped destinations, and its result (\result) is
// read as ordinary content, as word processors show it.
class LRVRtfShapeReader
{
public:
    // Shapes nested deeper than this are skipped with their group.
    static constexpr int MaxShapeDepth = 16;
    // Text-box frames one read makes; further text boxes are read in place.
    static constexpr int MaxTextFrames = 1000;

    explicit LRVRtfShapeReader(LRVTextRtfReaderPrivate &reader);

    void reset();
    int handleWord(const LRVRtfControlWord &word);
    // Whether a word is passed over: inside the parts of a shape that are
    // not read, every word but the shape words.
    bool passesOver(int id) const;
    // Text of a property name.
    void flushText(const QString &text);
    // At every group end: finishes the shapes and texts whose group ends.
    void closeEnded();

    // Text read in place inside a table cell or a collected note: its table
    // words become tabs and line breaks.
    bool flattensTables() const { return !texts.isEmpty() && texts.last().flatten; }
    // After a paragraph word: in text read in place, the table level and
    // the paragraph of the table around the text stay as they were.
    void guardTableState();

private:
    struct OpenShape
    {
        // Depth of the group stack at the shape's word.
        qsizetype depth = 0;
        // Destination around the shape, for its text and its result.
        int outerDestination = 0;
        bool pictureRead = false;
        // Pictures inserted before the shape's picture property.
        int picturesBefore = 0;
        bool textRead = false;
        // A member of a shape group: its extent is in the group's units.
        bool grouped = false;
        int left = 0;
        int right = 0;
        bool extentGiven = false;
        // The first frame of the shape's text.
        QPointer<QTextFrame> frame;
    };
    struct OpenText
    {
        qsizetype depth = 0;
        bool flatten = false;
        QPointer<QTextFrame> frame;
        QTextCursor *cursor = nullptr;
        // The shape the text belongs to, by index.
        qsizetype shape = -1;
        // The frame took the place of an empty paragraph.
        bool replacedParagraph = false;
        // Paragraph state of the text around the box.
        QTextBlockFormat blockFormat;
        int tableLevel = 0;
        bool paragraphStarted = false;
    };

    void openShape(int destination);
    void openText();
    void closeText(const OpenText &text);
    void closeShape(const OpenShape &shape);
    void applyWidth(const OpenShape &shape);

    LRVTextRtfReaderPrivate &d;
    QList<OpenShape> shapes;
    QList<OpenText> texts;
    QString m_propertyName;
    int framesMade = 0;
};
