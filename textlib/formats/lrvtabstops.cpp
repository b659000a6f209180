#include "lrvtabstops.h"

#include <QTextBlockFormat>
#include <QTextDocument>
#include <QTextList>

qreal lrvTabOrigin(const QTextBlockFormat &format, const QTextList *list,
                   const QTextDocument *document)
{
    const int steps = format.indent() + (list ? list->format().indent() : 0);
    qreal origin = format.leftMargin() + format.textIndent();
    if (steps != 0) {
        const QTextDocument *doc = list ? list->document() : document;
        origin += steps * (doc ? doc->indentWidth() : 40.0);
    }
    return origin;
}

QList<QTextOption::Tab> lrvShiftedTabs(QList<QTextOption::Tab> tabs, qreal delta)
{
    for (QTextOption::Tab &tab : tabs)
        tab.position += delta;
    return tabs;
}
