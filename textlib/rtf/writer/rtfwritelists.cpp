// Lists: the list table and override table, and the list text at the start
// of a list paragraph.

#include "lrvformatproperties.h"
#include "lrvlistblocks.h"
#include "lrvlistmodel.h"
#include "lrvlistnumbering.h"
#include "lrvtextrtfwriter_p.h"

#include <QTextBlock>
#include <QTextList>

void LRVTextRtfWriterPrivate::writeListTable()
{
    // The list table and the override table are written by the list output,
    // which is not here yet; paragraphs already refer to list numbers.
}

QString LRVTextRtfWriterPrivate::listItemTextOf(const QTextList *list, const QTextBlock &block)
{
    // Blocks are written in document order, so the walk through a list moves
    // one item at a time; the texts of all items are made once per list.
    auto found = listItemCache.find(list);
    if (found == listItemCache.end())
        found = listItemCache.insert(list, {listItemTexts(list), 0});
    ListItemTexts &items = *found;
    int index = items.next;
    if (index >= list->count() || list->item(index) != block)
        index = list->itemNumber(block);
    if (index < 0 || index >= items.texts.size())
        return QString();
    items.next = index + 1;
    return items.texts.at(index);
}

void LRVTextRtfWriterPrivate::writeListParagraph(const QTextBlock &block, bool newProperties)
{
    QTextList *list = block.textList();
    if (!list)
        return;
    if (newProperties)
        writeWord("\\ls", listNumber(list));
    writeWord("\\ilvl", blockListLevel(block));

    openGroup();
    writeWord("\\listtext");
    writeRawChar('\t');
    const QTextCharFormat charFormat = block.charFormat();
    writeCharacterProperties(charFormat);

    const QString text = normaliseBullets(listItemTextOf(list, block));
    writeRawChar(' ');
    if (isBulletStyle(listStyleOfBlock(block))) {
        for (const QChar c : text) {
            const signed char latin1 = static_cast<signed char>(c.toLatin1());
            if (latin1 >= 32) {
                writeRawChar(char(latin1));
            } else if (c.unicode() > 127) {
                writeWord("\\uc", 0);
                writeWord("\\u", c.unicode());
            } else {
                writeHexByte(uchar(c.unicode()));
            }
        }
        writeRawChar(' ');
    } else {
        writeEscapedText(text, fontNumberOfFont(charFormat), false, false, false,
                         charFormat.stringProperty(LRVLinkTarget));
    }
    writeRawChar('\t');
    closeGroup();
}
