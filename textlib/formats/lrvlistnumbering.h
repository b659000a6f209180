#pragma once

// Item texts of list paragraphs: the number or bullet a block shows, from its
// level's type and level text. A list is one run of items (one level under one
// parent item, as lists are read) or, in lists made otherwise, items of
// several levels: numbers count per level, a block at level n advancing the
// counter of level n and restarting the counters of the levels below it. A
// run starts at its start number; the numbers of the levels above it are
// those of its parent items, found before it in the document. Placeholders %k
// (also written {%k}) show the counter of the level k steps up, in that
// level's numbering kind.

#include <QString>
#include <QStringList>

class QTextBlock;
class QTextList;
class QTextListFormat;
struct LRVListLevelDef;

// The item text of one block of the list; empty when the block is not in it.
// Walks the list up to the block, so callers that need every item should use
// listItemTexts.
QString listItemText(const QTextList *list, const QTextBlock &block);
// The item texts of every block of the list, in list order.
QStringList listItemTexts(const QTextList *list);

// The first number of a list (LRVListStart, else Qt's start where Qt has one,
// else 1).
int listStartNumber(const QTextListFormat &format);

// The number prefix and suffix Qt draws for a run of level n whose parent
// items have the given numbers (numbers[k] for level k): the level text around
// its own placeholder with the parents' placeholders filled in, so that a
// composite level text such as "%2.%1.%0." shows "1.2.3." in Qt's own
// numbering. False when level n has no numbered level text.
bool runNumberAffixes(const QList<LRVListLevelDef> &levels, int n, const int *numbers,
                      int numberCount, QString *prefix, QString *suffix);

// A number in the numbering kind of an LRVListLevelType; decimal for numbers
// the kind cannot show.
QString listNumberText(int number, int type);
