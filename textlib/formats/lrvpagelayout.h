#pragma once

// Looking at a document the way stock Qt lays it out: the lines of every
// paragraph with their positions and the list labels Qt draws. Used by the
// tests and by the layoutshot tool (pages are rendered by LRVPageRenderer).

#include <QList>
#include <QString>

class QTextBlock;
class QTextDocument;

// One laid-out line, in document units from the top left of the text area.
struct LRVLaidOutLine
{
    int block = 0;           // block number in the document
    double x = 0;            // where the line starts
    double y = 0;            // top of the line
    double width = 0;        // the width the line may take
    double naturalWidth = 0; // the width its text takes
    double ascent = 0;
};

// Lays the document out at the given text width (document units) and
// returns every line of the blocks of its root frame and tables, in order.
// The document's text width and margin change; nothing else.
QList<LRVLaidOutLine> lrvLaidOutLines(QTextDocument *document, double textWidth);

// The label Qt draws in front of a list paragraph: the item text of a
// numbered list, the bullet character of a bulleted one, empty outside
// lists.
QString lrvDrawnListLabel(const QTextBlock &block);
