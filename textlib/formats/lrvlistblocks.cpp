#include "lrvlistblocks.h"

#include "lrvformatproperties.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

void setListLevel(QTextList *list, const QTextBlock &block, int level)
{
    if (!list || !block.isValid() || block.textList() != list)
        return;
    level = qBound(0, level, LRVMaxListLevel);
    const QTextBlockFormat current = block.blockFormat();
    if (current.hasProperty(LRVListBlockLevel) && current.intProperty(LRVListBlockLevel) == level)
        return;
    QTextBlockFormat modifier;
    modifier.setProperty(LRVListBlockLevel, level);
    QTextCursor(block).mergeBlockFormat(modifier);
}

int blockListLevel(const QTextBlock &block)
{
    if (!block.isValid() || !block.textList())
        return 0;
    const QTextBlockFormat format = block.blockFormat();
    if (!format.hasProperty(LRVListBlockLevel))
        return 0;
    return qBound(0, format.intProperty(LRVListBlockLevel), LRVMaxListLevel);
}
