#pragma once

#include <QList>
#include <QTextOption>

class QTextBlockFormat;
class QTextDocument;
class QTextList;

// Qt measures a block's tab positions from the start of its first line: the
// left margin, the first-line indent and the indent steps of the block and
// its list. RTF measures them from the left edge of the text area. The
// reader moves the positions it reads by minus this origin and the writer
// by plus it, so the stops stay where the file puts them.
qreal lrvTabOrigin(const QTextBlockFormat &format, const QTextList *list,
                   const QTextDocument *document);

// The tabs with their positions moved by delta.
QList<QTextOption::Tab> lrvShiftedTabs(QList<QTextOption::Tab> tabs, qreal delta);
