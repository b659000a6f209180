// The walk over frames and blocks, the paragraph opening and the paragraph
// properties.
//
// The \par that ends a paragraph is written when the next paragraph starts;
// the first paragraph of a walk (the body, a table cell, a note) opens with
// \pard instead, and the last one has no \par.

#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"
#include "lrvtabstops.h"
#include "lrvtextrtfwriter_p.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextOption>
#include <QTextTable>

void LRVTextRtfWriterPrivate::writeFrame(QTextFrame *frame)
{
    skipNextEmptyBlock = false;
    firstParagraph = true;
    pendingTextBoxes.clear();
    writeFrameItems(frame->begin(), tableDepth == 0);
    skipNextEmptyBlock = false;
}

void LRVTextRtfWriterPrivate::writeFrameItems(QTextFrame::iterator it, bool writeBlocks)
{
    for (; !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (QTextTable *table = qobject_cast<QTextTable *>(child)) {
                // A box before the table stays out of the table's cells.
                writePendingTextBoxes();
                writeTable(table);
                skipNextEmptyBlock = true;
            } else {
                // Any other frame is a text box, written with the paragraph
                // that follows it.
                pendingTextBoxes.append(child);
            }
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (block.isValid() && writeBlocks)
            writeParagraph(block);
    }
    // A box with no paragraph after it in its frame or cell.
    writePendingTextBoxes();
}

namespace {

// The format of the first run of a block: its first fragment's, or the block
// character format of an empty block.
QTextCharFormat firstRunFormat(const QTextBlock &block)
{
    const QTextBlock::iterator it = block.begin();
    if (it.atEnd())
        return block.charFormat();
    return it.fragment().charFormat();
}

// True when both blocks lie in the same cell of the same table.
bool sameTableCell(const QTextBlock &a, const QTextBlock &b)
{
    QTextCursor cursorA(a);
    QTextCursor cursorB(b);
    QTextTable *table = cursorA.currentTable();
    if (!table || table != cursorB.currentTable())
        return false;
    return table->cellAt(a.position()) == table->cellAt(b.position());
}

} // namespace

void LRVTextRtfWriterPrivate::writeParagraph(const QTextBlock &block)
{
    const bool empty = block.begin().atEnd();
    if (skipNextEmptyBlock && empty) {
        skipNextEmptyBlock = false;
        return;
    }

    QTextBlockFormat format = block.blockFormat();
    writeSection(block, format, lastBlockFormat);

    writeLineFeed();
    bool newProperties = true;
    const bool wasFirst = firstParagraph;
    // A section's first paragraph: \sect ends the one before it.
    const bool sectionBreak = writeSectionStart(format);
    if (wasFirst) {
        writeWord("\\pard");
        firstParagraph = false;
    } else {
        if (!sectionBreak)
            writeWord("\\par");
        if (format != lastBlockFormat || sectionBreak)
            writeWord("\\pard");
        else
            newProperties = false;
    }
    writeWord("\\plain");
    flushDelimiter();

    if (tableDepth > 0) {
        writeWord("\\intbl");
        writeWord("\\itap", tableDepth);
    }

    QTextList *list = block.textList();
    if (newProperties) {
        writeParagraphProperties(format, list, lrvTabOrigin(format, list, document));
        if (tableDepth == 0) {
            writeWord(format.layoutDirection() == Qt::RightToLeft ? "\\rtlch" : "\\ltrch");
            writeWord("\\loch");
            flushDelimiter();
        }
    }

    if (list)
        writeListParagraph(block, newProperties);

    writePendingTextBoxes();

    if (empty) {
        const QTextCharFormat charFormat = block.charFormat();
        writeCharacterProperties(charFormat);
        lastCharFormat = charFormat;
    } else {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid()) {
                const QTextCharFormat charFormat = fragment.charFormat();
                writeRun(fragment.text(), charFormat, lastCharFormat, block);
                lastCharFormat = charFormat;
                trailingParagraph = false;
            } else if (tableDepth == 0) {
                trailingParagraph = true;
            }
        }
    }

    // A note, link or bookmark stays open across the paragraph break only
    // when the next paragraph starts in the same state, in the same cell.
    const QTextBlock next = block.next();
    QTextCharFormat nextFormat;
    bool close = !next.isValid();
    if (!close) {
        nextFormat = firstRunFormat(next);
        const LRVNoteState nextState = rawNoteState(nextFormat);
        close = nextState != noteState ||
                ((nextState.flags & LRVNoteState::Hyperlink) &&
                 (noteState.flags & LRVNoteState::Hyperlink)) ||
                (tableDepth > 0 && !sameTableCell(block, next));
    }
    if (close) {
        writeNoteClosing(noteState, lastCharFormat, nextFormat);
        noteState = LRVNoteState();
    }

    if (trailingParagraph) {
        writeLineFeed();
        writeWord("\\par");
        writeWord("\\pard");
        writeWord("\\plain");
        flushDelimiter();
    }

    lastBlockFormat = format;
}

void LRVTextRtfWriterPrivate::writeStyleReference(const QTextFormat &format, bool writeDefault)
{
    if (styleWords.isEmpty())
        return;
    if (format.hasProperty(LRVStyleId)) {
        const QUuid id = format.property(LRVStyleId).toUuid();
        if (id.isNull())
            return;
        const auto found = styleWords.constFind(id);
        if (found != styleWords.constEnd())
            writeBareWord(*found);
        return;
    }
    if (writeDefault)
        writeWord("\\s", 0);
}

LRVParagraphIndents LRVTextRtfWriterPrivate::paragraphIndents(const QTextBlockFormat &format,
                                                              const QTextList *list) const
{
    LRVParagraphIndents indents;
    if (format.hasProperty(LRVListFirstLineIndent)) {
        // A list paragraph read from RTF keeps its own indents beside the
        // margin that places its text after the label Qt draws.
        indents.left = format.doubleProperty(LRVLeftIndent);
        indents.firstLine = format.doubleProperty(LRVListFirstLineIndent);
    } else if (!format.hasProperty(QTextFormat::BlockLeftMargin) &&
               format.hasProperty(LRVLeftIndent)) {
        // Made without Qt's margins: TextIndent is the first line's position.
        indents.left = format.doubleProperty(LRVLeftIndent);
        indents.firstLine = format.textIndent() - indents.left;
    } else {
        // Qt's layout: the margin plus the block's and the list's indent
        // steps; TextIndent is relative to that.
        indents.left = lrvLineStart(format, list, document);
        indents.firstLine = format.textIndent();
    }
    indents.hasRightMargin = format.hasProperty(QTextFormat::BlockRightMargin);
    indents.right = format.rightMargin();
    indents.rightPosition = format.doubleProperty(LRVRightIndentPosition);
    return indents;
}

void LRVTextRtfWriterPrivate::writeParagraphProperties(const QTextBlockFormat &format,
                                                       const QTextList *list, qreal tabOrigin)
{
    writeStyleReference(format, true);

    if (format.hasProperty(QTextFormat::PageBreakPolicy) || format.hasProperty(LRVKeepWithNext)) {
        const int policy = format.intProperty(QTextFormat::PageBreakPolicy);
        if ((policy & QTextFormat::PageBreak_AlwaysBefore) &&
            !format.boolProperty(LRVPageBreakWritten)) {
            writeWord("\\pagebb");
        }
        if (fullDocument &&
            ((policy & LRVPageBreakKeepWithNext) || format.boolProperty(LRVKeepWithNext))) {
            writeWord("\\keepn");
        }
    }

    if (format.nonBreakableLines())
        writeWord("\\keep");
    // The outline level as read, else the heading level's (N - 1).
    if (format.hasProperty(LRVOutlineLevel))
        writeWord("\\outlinelevel", qBound(0, format.intProperty(LRVOutlineLevel), 9));
    else if (format.headingLevel() >= 1 && format.headingLevel() <= 9 &&
             !format.hasProperty(LRVStyleId))
        writeWord("\\outlinelevel", format.headingLevel() - 1);
    writeParagraphBorders(format);

    if (format.hasProperty(LRVParagraphDefaultTab)) {
        const int tab = twips(format.doubleProperty(LRVParagraphDefaultTab));
        if (tab != 0 && tab != 720)
            writeWord("\\pardeftab", tab);
    }

    if (format.hasProperty(QTextFormat::TabPositions)) {
        const QList<QTextOption::Tab> tabs = format.tabPositions();
        for (const QTextOption::Tab &tab : tabs) {
            switch (tab.type) {
            case QTextOption::RightTab:
                writeWord("\\tqr");
                break;
            case QTextOption::CenterTab:
                writeWord("\\tqc");
                break;
            case QTextOption::DelimiterTab:
                writeWord("\\tqdec");
                break;
            case QTextOption::LeftTab:
                break;
            default:
                continue;
            }
            writeWord("\\tx", twips(tab.position + tabOrigin));
        }
    }

    const LRVParagraphIndents indents = paragraphIndents(format, list);
    if (!sameLength(indents.left, 0.0))
        writeWord("\\li", twips(indents.left));
    double firstLine = indents.firstLine;
    if (list && sameLength(firstLine, 0.0))
        firstLine = -18.0;
    if (!sameLength(firstLine, 0.0))
        writeWord("\\fi", twips(firstLine));

    if (indents.hasRightMargin) {
        if (!sameLength(indents.right, 0.0))
            writeWord("\\ri", twips(indents.right));
    } else if (!sameLength(indents.rightPosition, 0.0)) {
        writeWord("\\ri", paperWidth - marginRight - marginLeft - twips(indents.rightPosition));
    }

    // The paragraph's own spacing, also where contextual spacing took it
    // away between paragraphs of one style.
    const double after = format.hasProperty(LRVSpaceAfter) ? format.doubleProperty(LRVSpaceAfter)
                                                           : format.bottomMargin();
    const double before = format.hasProperty(LRVSpaceBefore) ? format.doubleProperty(LRVSpaceBefore)
                                                             : format.topMargin();
    if (!sameLength(after, 0.0))
        writeWord("\\sa", twips(after));
    if (!sameLength(before, 0.0))
        writeWord("\\sb", twips(before));
    if (format.boolProperty(LRVContextualSpacing))
        writeWord("\\contextualspace");

    // Shading as read: background, pattern colour and the pattern's share;
    // any other paragraph background as a plain background colour.
    if (format.hasProperty(LRVParagraphFillColor) || format.hasProperty(LRVParagraphPatternColor) ||
        format.hasProperty(LRVParagraphShading)) {
        if (format.hasProperty(LRVParagraphFillColor))
            writeWord("\\cbpat", colourNumber(format.colorProperty(LRVParagraphFillColor)));
        if (format.hasProperty(LRVParagraphPatternColor))
            writeWord("\\cfpat", colourNumber(format.colorProperty(LRVParagraphPatternColor)));
        if (format.intProperty(LRVParagraphShading) > 0)
            writeWord("\\shading", format.intProperty(LRVParagraphShading));
    } else if (format.hasProperty(QTextFormat::BackgroundBrush) &&
               format.background().style() == Qt::SolidPattern &&
               format.background().color().alpha() != 0) {
        writeWord("\\cbpat", colourNumber(format.background().color()));
    }

    if (format.hasProperty(QTextFormat::LineHeight) ||
        format.hasProperty(QTextFormat::LineHeightType)) {
        const double height = format.lineHeight();
        const double heightInPoints = height / lrvDocumentUnitsPerPoint();
        double spacing = 0.0;
        double base = 0.0;
        switch (format.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            if (height / 100.0 != 1.0) {
                spacing = height / 100.0 * 12.0;
                base = 12.0;
            }
            break;
        case QTextBlockFormat::FixedHeight:
            spacing = -heightInPoints;
            break;
        case QTextBlockFormat::MinimumHeight:
        case QTextBlockFormat::LineDistanceHeight:
            spacing = heightInPoints;
            break;
        default:
            break;
        }
        if (!sameLength(spacing, 0.0) && !sameLength(spacing, base)) {
            if (format.hasProperty(LRVProportionalLineSpacing) && base != 0.0) {
                writeWord("\\sl", pt20(spacing * 12.0 / base));
                writeWord("\\slmult", 1);
            } else {
                writeWord("\\sl", pt20(spacing));
                writeWord("\\slmult", 0);
            }
        }
    }

    if (format.hasProperty(QTextFormat::BlockAlignment)) {
        const int alignment = format.intProperty(QTextFormat::BlockAlignment);
        if (alignment > 0) {
            if (alignment & Qt::AlignLeft)
                writeWord("\\ql");
            else if (alignment & Qt::AlignRight)
                writeWord("\\qr");
            else if (alignment & Qt::AlignHCenter)
                writeWord("\\qc");
            else if (alignment & Qt::AlignJustify)
                writeWord("\\qj");
        }
    }

    if (format.layoutDirection() == Qt::RightToLeft)
        writeWord("\\rtlpar");
}
