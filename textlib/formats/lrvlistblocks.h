#pragma once

// A block's level within its list. Lists read from RTF keep it on the block's
// format in LRVListBlockLevel; lists made through Qt's own API nest by their
// indent (indent 1 is level 0).

class QTextBlock;
class QTextList;

// Highest level a block can be at (RTF knows levels 0 to 8).
constexpr int LRVMaxListLevel = 8;

// Records that a block of the list is at level n (bounded to 0 ... 8). Does
// nothing when the block is not in that list.
void setListLevel(QTextList *list, const QTextBlock &block, int level);
// The level of a block in its list; 0 when it is in no list.
int blockListLevel(const QTextBlock &block);
