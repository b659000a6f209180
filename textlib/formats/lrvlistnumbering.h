#pragma once

// Item texts of list paragraphs: the number or bullet a block shows, from its
// level's type and level text. Numbers count per level: a block at level n
// advances the counter of level n and restarts the counters of the levels
// below it. Placeholders %k (also written {%k}) show the counter of the level
// k steps up, in that level's numbering kind.

#include <QString>
#include <QStringList>

class QTextBlock;
class QTextList;

// The item text of one block of the list; empty when the block is not in it.
// Walks the list up to the block, so callers that need every item should use
// listItemTexts.
QString listItemText(const QTextList *list, const QTextBlock &block);
// The item texts of every block of the list, in list order.
QStringList listItemTexts(const QTextList *list);

// A number in the numbering kind of an LRVListLevelType; decimal for numbers
// the kind cannot show.
QString listNumberText(int number, int type);
