// Shapes: \shp, \shpgrp, \shpinst, \sp, \sn, \sv, \shptxt, \shprslt; drawing
// objects: \do, \dptxbxtext; the data of embedded objects: \objdata.

#include "rtfshapes.h"

#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"
#include "lrvtextrtfreader_p.h"
#include "rtfkeywords.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

namespace {

// Destinations whose text is read as content: text boxes take theirs.
bool isContentDestination(int destination)
{
    switch (destination) {
    case DestBody:
    case DestFieldResult:
    case DestAnnotation:
    case DestFootnote:
        return true;
    default:
        return false;
    }
}

bool isShapeDestination(int destination)
{
    switch (destination) {
    case DestShape:
    case DestShapeInstruction:
    case DestShapePropertyName:
    case DestShapePictureValue:
    case DestDrawingObject:
        return true;
    default:
        return false;
    }
}

// A text box's frame: in flow, with a thin border and a little room inside,
// so that stock Qt shows it as a box apart from the text around it.
QTextFrameFormat textBoxFrameFormat()
{
    QTextFrameFormat format;
    format.setPosition(QTextFrameFormat::InFlow);
    format.setBorder(0.75);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(QBrush(QColor(0x80, 0x80, 0x80)));
    format.setPadding(4);
    format.setTopMargin(4);
    format.setBottomMargin(4);
    format.setProperty(LRVTextBox, true);
    return format;
}

// Widths a box may take, in twips: up to 200 inches.
constexpr int MaxBoxTwips = 200 * 1440;

} // namespace

LRVRtfShapeReader::LRVRtfShapeReader(LRVTextRtfReaderPrivate &reader) : d(reader) {}

void LRVRtfShapeReader::reset()
{
    shapes.clear();
    texts.clear();
    m_propertyName.clear();
    framesMade = 0;
}

void LRVRtfShapeReader::openShape(int destination)
{
    if (shapes.size() >= MaxShapeDepth) {
        d.skipGroup();
        return;
    }
    OpenShape shape;
    shape.depth = d.destinationStack.size();
    shape.outerDestination = d.destination;
    // A shape inside a shape's instruction is a member of a group.
    shape.grouped = isShapeDestination(d.destination);
    if (shape.grouped && !shapes.isEmpty())
        shape.outerDestination = shapes.last().outerDestination;
    shapes.append(shape);
    d.destination = destination;
}

int LRVRtfShapeReader::handleWord(const LRVRtfControlWord &word)
{
    switch (word.id) {
    case KwShp:
    case KwShpgrp:
        openShape(DestShape);
        break;
    case KwDo:
        openShape(DestDrawingObject);
        break;
    case KwShpinst:
        if (d.destination == DestShape)
            d.destination = DestShapeInstruction;
        else
            d.skipGroup();
        break;
    case KwShpleft:
    case KwShpright:
        if (d.destination == DestShapeInstruction && !shapes.isEmpty()) {
            OpenShape &shape = shapes.last();
            (word.id == KwShpleft ? shape.left : shape.right) = word.parameter;
            shape.extentGiven = !shape.grouped;
        }
        break;
    case KwDpxsize:
        if (d.destination == DestDrawingObject && !shapes.isEmpty()) {
            OpenShape &shape = shapes.last();
            shape.left = 0;
            shape.right = word.parameter;
            shape.extentGiven = true;
            applyWidth(shape);
        }
        break;
    case KwShptxt:
        if (d.destination == DestShapeInstruction && !shapes.isEmpty())
            openText();
        else
            d.skipGroup();
        break;
    case KwDptxbxtext:
        if (d.destination == DestDrawingObject && !shapes.isEmpty())
            openText();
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
    case KwSv: {
        // Only the first picture property is read; other values (fill
        // pictures among them) are skipped with their group.
        OpenShape *shape = shapes.isEmpty() ? nullptr : &shapes.last();
        if (shape && !shape->pictureRead && m_propertyName.trimmed() == QLatin1String("pib")) {
            shape->pictureRead = true;
            shape->picturesBefore = d.pictures.insertedCount();
            d.destination = DestShapePictureValue;
        } else {
            d.skipGroup();
        }
        break;
    }
    case KwShprslt: {
        if (d.destination != DestShape || shapes.isEmpty())
            break;
        const OpenShape &shape = shapes.last();
        // A picture that could not be decoded leaves the result to stand in.
        if (shape.textRead ||
            (shape.pictureRead && d.pictures.insertedCount() > shape.picturesBefore))
            d.skipGroup();
        else
            d.destination = shape.outerDestination;
        break;
    }
    case KwObjdata:
        d.skipGroup();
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
        return id != KwSp && id != KwSn && id != KwSv && id != KwShp && id != KwShpgrp &&
               id != KwShptxt && id != KwShpleft && id != KwShpright;
    case DestShapePropertyName:
        return true;
    case DestShapePictureValue:
        return id != KwPict;
    case DestDrawingObject:
        return id != KwDptxbxtext && id != KwDpxsize;
    default:
        return false;
    }
}

void LRVRtfShapeReader::flushText(const QString &text)
{
    // Property names are short; anything longer is not one we read.
    if (m_propertyName.size() < 64)
        m_propertyName += text;
}

void LRVRtfShapeReader::openText()
{
    OpenShape &shape = shapes.last();
    shape.textRead = true;
    d.destination = shape.outerDestination;
    if (!isContentDestination(d.destination) || !d.cursor || d.cursor->isNull() ||
        texts.size() >= MaxShapeDepth) {
        d.skipGroup();
        return;
    }
    // The paragraph around the box is settled first (held-back text, the
    // table level of the paragraph the shape stands in).
    d.releaseCursor();
    d.ensureParagraph();

    OpenText text;
    text.depth = d.destinationStack.size();
    text.cursor = d.cursor;
    text.blockFormat = d.currentBlockFormat;
    text.tableLevel = d.tableLevel;
    text.paragraphStarted = d.paragraphStarted;
    // Only in the document being read, outside its tables (rows written in
    // place are in it), is the cursor free to go into a frame and out of it
    // again.
    const bool mainDocument = d.cursor->document() == d.document && !d.tables.hasOpenTable();
    text.flatten = !mainDocument;
    text.shape = shapes.size() - 1;

    if (mainDocument && framesMade < MaxTextFrames) {
        QTextCursor &cursor = *d.cursor;
        d.forgetEmptyBlock();
        // A shape at the start of a paragraph: the frame takes the place of
        // the empty paragraph, and the paragraph continues after the frame.
        const int position = cursor.position();
        if (!cursor.hasSelection() && cursor.block().length() == 1 && position > 0 &&
            cursor.document()->characterAt(position - 1) == QChar::ParagraphSeparator) {
            cursor.deletePreviousChar();
            text.replacedParagraph = true;
        }
        text.frame = cursor.insertFrame(textBoxFrameFormat());
        ++framesMade;
        if (!shape.frame)
            shape.frame = text.frame;
        applyWidth(shape);
    }

    if (!text.frame && d.cursor->block().length() > 1) {
        // In place, the box's text still starts a paragraph of its own.
        d.forgetEmptyBlock();
        d.cursor->insertBlock();
    }
    d.forgetEmptyBlock();
    d.blockHasText = false;
    d.currentBlockFormat = QTextBlockFormat();
    if (text.flatten) {
        d.paragraphStarted = true;
    } else {
        d.paragraphStarted = false;
        d.tableLevel = 0;
    }
    texts.append(text);
}

void LRVRtfShapeReader::closeText(const OpenText &text)
{
    d.releaseCursor();
    if (!text.flatten) {
        // Tables opened in the box end with it.
        d.tableLevel = 0;
        d.tables.bringToTableLevel();
    }
    if (text.frame && d.cursor == text.cursor && d.cursor->document() == text.frame->document()) {
        // A paragraph mark at the end of the box's text leaves no empty
        // paragraph in the box.
        QTextCursor last = text.frame->lastCursorPosition();
        const int position = last.position();
        if (last.block().length() == 1 && position > text.frame->firstPosition() &&
            last.document()->characterAt(position - 1) == QChar::ParagraphSeparator)
            last.deletePreviousChar();
        if (text.frame->firstPosition() == text.frame->lastPosition()) {
            // A box with nothing in it (its only picture could not be read)
            // is taken out again, and the shape's result may stand in.
            QTextCursor frameCursor(text.frame->document());
            frameCursor.setPosition(text.frame->firstPosition() - 1);
            frameCursor.setPosition(text.frame->lastPosition() + 1, QTextCursor::KeepAnchor);
            frameCursor.removeSelectedText();
            *d.cursor = frameCursor;
            if (text.replacedParagraph)
                d.cursor->insertBlock();
            if (text.shape >= 0 && text.shape < shapes.size()) {
                shapes[text.shape].textRead = false;
                shapes[text.shape].frame = nullptr;
            }
        } else {
            *d.cursor = text.frame->lastCursorPosition();
            d.cursor->movePosition(QTextCursor::NextBlock);
        }
    } else if (!text.frame && d.cursor && !d.cursor->isNull() && d.cursor->block().length() > 1) {
        // The text around an in-place box goes on in a paragraph after it.
        d.forgetEmptyBlock();
        d.cursor->insertBlock();
    }
    d.forgetEmptyBlock();
    d.blockHasText = false;
    d.currentBlockFormat = text.blockFormat;
    d.tableLevel = text.tableLevel;
    d.paragraphStarted = text.paragraphStarted;
}

void LRVRtfShapeReader::applyWidth(const OpenShape &shape)
{
    if (!shape.frame || !shape.extentGiven)
        return;
    const qint64 twips = qint64(shape.right) - qint64(shape.left);
    if (twips <= 0 || twips > MaxBoxTwips)
        return;
    QTextFrameFormat format = shape.frame->frameFormat();
    format.setWidth(QTextLength(QTextLength::FixedLength, lrvTwipsToDocumentUnits(int(twips))));
    shape.frame->setFrameFormat(format);
}

void LRVRtfShapeReader::closeShape(const OpenShape &shape)
{
    applyWidth(shape);
    // What a member of a group showed, the group's result would show again.
    const bool pictureShown =
        shape.pictureRead && d.pictures.insertedCount() > shape.picturesBefore;
    if (shape.grouped && !shapes.isEmpty() && (shape.textRead || pictureShown))
        shapes.last().textRead = true;
}

void LRVRtfShapeReader::closeEnded()
{
    const qsizetype depth = d.destinationStack.size();
    while (!texts.isEmpty() && texts.last().depth >= depth)
        closeText(texts.takeLast());
    while (!shapes.isEmpty() && shapes.last().depth >= depth)
        closeShape(shapes.takeLast());
}

void LRVRtfShapeReader::guardTableState()
{
    if (texts.isEmpty() || !texts.last().flatten)
        return;
    d.tableLevel = texts.last().tableLevel;
    d.paragraphStarted = true;
}
