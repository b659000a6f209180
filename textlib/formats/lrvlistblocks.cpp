/*
 * Stores a block's list level as a block format property and reads it back, falling back on the
 * list's indent when the property is absent.
 */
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
    // An explicit level 0 is still written when the property is missing, since blockListLevel
    // would otherwise go by the indent. Merging a one-property modifier keeps the rest of the
    // block format.
    const QTextBlockFormat current = block.blockFormat();
    if (current.hasProperty(LRVListBlockLevel) && current.intProperty(LRVListBlockLevel) == level)
        return;
    QTextBlockFormat modifier;
    modifier.setProperty(LRVListBlockLevel, level);
    QTextCursor(block).mergeBlockFormat(modifier);
}

int blockListLevel(const QTextBlock &block)
{
    const QTextList *list = block.isValid() ? block.textList() : nullptr;
    if (!list)
        return 0;
    const QTextBlockFormat format = block.blockFormat();
    if (format.hasProperty(LRVListBlockLevel))
        return qBound(0, format.intProperty(LRVListBlockLevel), LRVMaxListLevel);
    // Lists made through Qt's own API nest by their indent steps.
    return qBound(0, list->format().indent() - 1, LRVMaxListLevel);
}
