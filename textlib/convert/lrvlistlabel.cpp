#include "lrvlistlabel.h"

#include "lrvformatproperties.h"
#include "lrvlistnumbering.h"

#include <QTextBlock>
#include <QTextList>
#include <QTextListFormat>

namespace {

bool isStandardStyle(int style)
{
    return style <= QTextListFormat::ListDisc && style >= QTextListFormat::ListUpperRoman;
}

QString bulletOfStyle(int style)
{
    switch (style) {
    case QTextListFormat::ListDisc:
        return QString(QChar(0x2022));
    case QTextListFormat::ListCircle:
        return QString(QChar(0x25E6));
    case QTextListFormat::ListSquare:
        return QString(QChar(0x25AA));
    default:
        return QString();
    }
}

} // namespace

QString LRVListLabeller::label(const QTextBlock &block)
{
    QTextList *list = block.textList();
    if (!list)
        return QString();
    const QTextListFormat format = list->format();
    const int style = format.style();
    if (isStandardStyle(style)) {
        const QString bullet = bulletOfStyle(style);
        return bullet.isEmpty() ? list->itemText(block) : bullet;
    }
    auto it = itemTexts.find(list);
    if (it == itemTexts.end())
        it = itemTexts.insert(list, listItemTexts(list));
    const int index = list->itemNumber(block);
    return index >= 0 && index < it->size() ? it->at(index) : QString();
}

int LRVListLabeller::level(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    if (format.hasProperty(LRVListBlockLevel))
        return qBound(0, format.intProperty(LRVListBlockLevel), 8);
    if (const QTextList *list = block.textList())
        return qBound(0, list->format().indent() - 1, 8);
    return 0;
}
