// Frames that are not tables, written as text boxes: a shape (\shp) whose
// text (\shptxt) holds the frame's paragraphs and tables, anchored at the
// start of the paragraph that follows the frame.

#include "lrvtextrtfwriter_p.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

#include <utility>

namespace {

// A rough height for the box, in twips: word processors grow a box that fits
// its text, so this only needs to be near.
qint64 estimatedHeight(QTextFrame *frame, qint64 widthTwips)
{
    const qint64 charactersPerLine = qMax<qint64>(10, widthTwips / 110);
    qint64 lines = 0;
    const QTextDocument *document = frame->document();
    for (QTextBlock block = document->findBlock(frame->firstPosition());
         block.isValid() && block.position() <= frame->lastPosition(); block = block.next()) {
        lines += 1 + block.length() / charactersPerLine;
        if (lines > 10000)
            break;
    }
    return qMax<qint64>(1, lines) * 300 + 200;
}

} // namespace

void LRVTextRtfWriterPrivate::writePendingTextBoxes()
{
    const QList<QTextFrame *> frames = std::exchange(pendingTextBoxes, {});
    for (QTextFrame *frame : frames)
        writeTextBox(frame);
}

void LRVTextRtfWriterPrivate::writeTextBox(QTextFrame *frame)
{
    // The box is a group of its own: what the writer knows of the text
    // around it holds again after it.
    const int savedTableDepth = tableDepth;
    const LRVNoteState savedNoteState = noteState;
    const QTextBlockFormat savedBlockFormat = lastBlockFormat;
    const QTextCharFormat savedCharFormat = lastCharFormat;
    const bool savedFirstParagraph = firstParagraph;
    const bool savedSkip = skipNextEmptyBlock;
    const bool savedTrailing = trailingParagraph;

    const QTextFrameFormat format = frame->frameFormat();
    qint64 width = qint64(paperWidth) - marginLeft - marginRight;
    if (format.width().type() == QTextLength::FixedLength && format.width().rawValue() > 0)
        width = twips(format.width().rawValue());
    if (width <= 0)
        width = 12240 - 1800 - 1800;

    flushDelimiter();
    openGroup();
    writeWord("\\shp");
    openGroup();
    writeWord("\\*");
    writeWord("\\shpinst");
    writeWord("\\shpleft", 0);
    writeWord("\\shptop", 0);
    writeWord("\\shpright", width);
    writeWord("\\shpbottom", estimatedHeight(frame, width));
    writeWord("\\shpfhdr", 0);
    writeWord("\\shpbxcolumn");
    writeWord("\\shpbxignore");
    writeWord("\\shpbypara");
    writeWord("\\shpbyignore");
    writeWord("\\shpwr", 1);
    writeWord("\\shpwrk", 0);
    writeWord("\\shpfblwtxt", 0);
    writeWord("\\shpz", 0);
    // Placed at the top left of the paragraph it is anchored to, which the
    // text makes room for (wrap above and below).
    writeRaw("{\\sp{\\sn shapeType}{\\sv 202}}{\\sp{\\sn fFitShapeToText}{\\sv 1}}"
             "{\\sp{\\sn posrelh}{\\sv 2}}{\\sp{\\sn posh}{\\sv 0}}"
             "{\\sp{\\sn posrelv}{\\sv 2}}{\\sp{\\sn posv}{\\sv 0}}");
    writeLineFeed();
    openGroup();
    writeWord("\\shptxt");

    tableDepth = 0;
    noteState = LRVNoteState();
    lastBlockFormat = QTextBlockFormat();
    lastCharFormat = QTextCharFormat();
    firstParagraph = true;
    skipNextEmptyBlock = false;
    trailingParagraph = false;
    writeFrameItems(frame->begin(), true);
    writePendingTextBoxes();
    if (noteState != LRVNoteState())
        writeNoteClosing(noteState, lastCharFormat, QTextCharFormat());

    closeGroup();
    closeGroup();
    closeGroup();
    writeLineFeed();

    tableDepth = savedTableDepth;
    noteState = savedNoteState;
    lastBlockFormat = savedBlockFormat;
    lastCharFormat = savedCharFormat;
    firstParagraph = savedFirstParagraph;
    skipNextEmptyBlock = savedSkip;
    trailingParagraph = savedTrailing;
}
