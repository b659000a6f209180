/*
 * Reads a document's layout back from Qt as a flat list of lines and, independently, finds the
 * label of one list paragraph.
 */
#include "lrvpagelayout.h"

#include "lrvlistmodel.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>


QList<LRVLaidOutLine> lrvLaidOutLines(QTextDocument *document, double textWidth)
{
    QList<LRVLaidOutLine> lines;
    if (!document)
        return lines;
    // Both are set before any position is read, since changing either moves the lines.
    document->setDocumentMargin(0);
    document->setTextWidth(textWidth);
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *blockLayout = block.layout();
        if (!blockLayout)
            continue;
        // Lines are placed relative to their block: y 15 in a block at y 40 gives 55. Asking for
        // the rectangle also makes Qt lay out this far, so it precedes the line count.
        const QPointF origin = layout->blockBoundingRect(block).topLeft();
        for (int i = 0; i < blockLayout->lineCount(); ++i) {
            const QTextLine line = blockLayout->lineAt(i);
            LRVLaidOutLine laid;
            laid.block = block.blockNumber();
            laid.x = origin.x() + line.x();
            laid.y = origin.y() + line.y();
            laid.width = line.width();
            laid.naturalWidth = line.naturalTextWidth();
            laid.ascent = line.ascent();
            lines.append(laid);
        }
    }
    return lines;
}

QString lrvDrawnListLabel(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (!list)
        return QString();
    const int style = list->format().style();
    // A bullet follows from the style alone; other styles need the block's place in the list.
    if (isBulletStyle(style))
        return QString(bulletCharOfStyle(style));
    return list->itemText(block);
}
