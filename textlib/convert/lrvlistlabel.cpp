/*
 * Turns a list paragraph into the text of its marker: bullet styles map straight to a character,
 * other styles are looked up by the block's position in its list.
 */
#include "lrvlistlabel.h"

#include "lrvlistblocks.h"
#include "lrvlistmodel.h"
#include "lrvlistnumbering.h"

#include <QTextBlock>
#include <QTextList>
#include <QTextListFormat>

QString LRVListLabeller::label(const QTextBlock &block)
{
    QTextList *list = block.textList();
    if (!list)
        return QString();
    // Bullets as the character Qt draws for the list's style.
    const int style = list->format().style();
    if (isBulletStyle(style)) {
        const QChar bullet = bulletCharOfStyle(style);
        if (!bullet.isNull())
            return QString(bullet);
    }
    // The cache is keyed by the list's address and not refreshed, so an item appended later falls
    // outside the stored texts and gets an empty label.
    auto it = itemTexts.find(list);
    if (it == itemTexts.end())
        it = itemTexts.insert(list, listItemTexts(list));
    const int index = list->itemNumber(block);
    return index >= 0 && index < it->size() ? it->at(index) : QString();
}

int LRVListLabeller::level(const QTextBlock &block)
{
    return blockListLevel(block);
}
