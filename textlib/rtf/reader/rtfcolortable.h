#pragma once

#include "lrvhighprecisioncolor.h"
#include "rtfcontrolword.h"

#include <QColor>
#include <QList>
#include <QString>

class LRVTextRtfReaderPrivate;
class QTextDocument;

// Colour tables (\colortbl, \expandedcolortbl) and the colour words of the text.
class LRVRtfColorTableReader
{
public:
    explicit LRVRtfColorTableReader(LRVTextRtfReaderPrivate &reader);

    int handleWord(const LRVRtfControlWord &word);
    // Text of the colour table up to and including a ";".
    void flushText(const QString &text);
    // End of the \colortbl group.
    void endGroup();
    // After the read: leaves the high-precision colour map on the document.
    void finishDocument(QTextDocument *document);

    // Entry index of the colour table; an invalid colour when out of range
    // (an entry may itself be invalid: the automatic colour).
    QColor color(int index) const;
    QColor colorAt(int index) const { return color(index); }
    int count() const { return int(m_colors.size()); }
    bool contains(int index) const { return index >= 0 && index < m_colors.size(); }

    const QList<LRVHighPrecisionColorType> &expandedColors() const { return m_expanded; }

private:
    void setComponent(int id, int value);
    void addComponent(int value);
    void flushColorTable(const QString &text);
    void flushExpandedTable(const QString &text);
    void setTextColor(int index);
    void setBackgroundColor(int index);

    LRVTextRtfReaderPrivate &d;

    QList<QColor> m_colors;
    // The entry being assembled; invalid until a channel is set.
    QColor m_assembling;

    QList<LRVHighPrecisionColorType> m_expanded;
    LRVHighPrecisionColorType m_assemblingExpanded;
    // \c words since the last colour-space word; it stops counting at 4, the
    // first value that drops components.
    int m_componentCounter = 0;
};
