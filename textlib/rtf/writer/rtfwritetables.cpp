// Tables: rows with their definitions, cells and nested tables.

#include "lrvtextrtfwriter_p.h"

#include <QTextTable>

void LRVTextRtfWriterPrivate::writeTable(QTextTable *table)
{
    // Table output is not here yet: the table is left out and the paragraph
    // after it opens afresh.
    Q_UNUSED(table);
    trailingParagraph = false;
    firstParagraph = true;
}

void LRVTextRtfWriterPrivate::writeRowDefinition(QTextTable *table, int row)
{
    Q_UNUSED(table);
    Q_UNUSED(row);
}
