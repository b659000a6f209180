#pragma once

#include "rtfcontrolword.h"

#include "lrvtextstyle.h"

#include <QHash>
#include <QList>
#include <QString>

class LRVTextRtfReaderPrivate;
class QTextDocument;

// The style sheet and \s / \cs in the body. Entries that carry formatting
// become LRVTextStyle records for the duration of one read; \s applies them.
class LRVRtfStyleSheetReader
{
public:
    explicit LRVRtfStyleSheetReader(LRVTextRtfReaderPrivate &reader);

    int handleWord(const LRVRtfControlWord &word);
    // Style-sheet text: every ";" removed, the rest appended to the style name.
    void flushText(const QString &text);
    // End of a group in the style sheet.
    void endGroup();

    // Forgets the styles of a previous read.
    void reset();

    // The styles made from the style sheet so far, in input order.
    const QList<LRVTextStyle> &styles() const { return styleList; }

private:
    // Starts a style-sheet entry with the given key ("s1", "cs5").
    void beginEntry(const QString &key);
    // \s N in the body: the style's formats become the current formats.
    void applyStyle(const QString &key);

    LRVTextRtfReaderPrivate &d;
    QString styleKey;
    QString styleName;
    QList<LRVTextStyle> styleList;
    // Style key to the index of its style in styleList; a later entry with
    // the same key takes the key over.
    QHash<QString, qsizetype> styleKeys;
    // Style key to the style's name, for every entry (with formats or not).
    QHash<QString, QString> styleNames;
};
