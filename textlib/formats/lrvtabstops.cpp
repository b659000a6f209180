/*
 * Turns a block's margin, indent steps and first-line indent into one horizontal offset, which
 * callers hand to the tab shift with either sign.
 */
#include "lrvtabstops.h"

#include <QTextBlockFormat>
#include <QTextDocument>
#include <QTextList>

qreal lrvLineStart(const QTextBlockFormat &format, const QTextList *list,
                   const QTextDocument *document)
{
    const int steps = format.indent() + (list ? list->format().indent() : 0);
    if (steps == 0)
        return format.leftMargin();
    // A list's own document wins over the argument. With neither, a step is 40 wide, so two steps
    // on a margin of 10 give 90.
    const QTextDocument *doc = list ? list->document() : document;
    return format.leftMargin() + steps * (doc ? doc->indentWidth() : 40.0);
}

qreal lrvTabOrigin(const QTextBlockFormat &format, const QTextList *list,
                   const QTextDocument *document)
{
    return lrvLineStart(format, list, document) + format.textIndent();
}

QList<QTextOption::Tab> lrvShiftedTabs(QList<QTextOption::Tab> tabs, qreal delta)
{
    for (QTextOption::Tab &tab : tabs)
        tab.position += delta;
    return tabs;
}
