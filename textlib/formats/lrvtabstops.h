#pragma once

#include <QList>
#include <QTextOption>

class QTextBlockFormat;
class QTextDocument;
class QTextList;

// Where Qt's layout starts a block's lines after the first: its left margin
// plus the indent steps of the block and of its list.
qreal lrvLineStart(const QTextBlockFormat &format, const QTextList *list,
                   const QTextDocument *document);

// Qt measures a block's tab positions from the start of its first line (the
// line start above plus the first-line indent). RTF measures them from the
// left edge of the text area. The reader moves the positions it reads by
// minus this origin and the writer by plus it, so the stops stay where the
// file puts them.
qreal lrvTabOrigin(const QTextBlockFormat &format, const QTextList *list,
                   const QTextDocument *document);

// The tabs with their positions moved by delta.
QList<QTextOption::Tab> lrvShiftedTabs(QList<QTextOption::Tab> tabs, qreal delta);
