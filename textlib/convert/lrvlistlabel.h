#pragma once

// The number or bullet a reader sees in front of a list paragraph.

#include <QHash>
#include <QString>
#include <QStringList>

class QTextBlock;
class QTextList;

// Labels of list blocks: bullets as the character Qt draws for the list's
// style, numbers as listItemText gives them (start numbers and composite
// numbers included). The item texts of a list are computed once per list and
// kept, so a labeller is meant for one pass over one unchanged document.
class LRVListLabeller
{
public:
    // The label of the block ("1.", "a)", "•"); empty when the block is in
    // no list.
    QString label(const QTextBlock &block);
    // The nesting level of a list block, 0 for the outermost.
    static int level(const QTextBlock &block);

private:
    QHash<const QTextList *, QStringList> itemTexts;
};
