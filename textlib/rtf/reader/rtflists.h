#pragma once

#include "lrvlistmodel.h"
#include "rtfcontrolword.h"

#include <QHash>
#include <QList>
#include <QString>

class LRVTextRtfReaderPrivate;
class QTextDocument;
class QTextList;

// One \list of the list table. It counts as present when its list id or its
// template id is set.
struct LRVRtfListDef
{
    int listId = -1;
    int templateId = -1;
    QList<LRVListLevelDef> levels;

    bool isPresent() const { return listId != -1 || templateId != -1; }
};

// One \listoverride: maps an override number to a list id.
struct LRVRtfListOverride
{
    int listId = -1;
    int overrideNumber = -1;
    // Start numbers of the override's \lfolevel groups, level 0 first; -1
    // where a level keeps the list's own start (no \listoverridestartat).
    QList<int> levelStarts;
};

// The list table, the override table and list membership of paragraphs.
class LRVRtfListReader
{
public:
    explicit LRVRtfListReader(LRVTextRtfReaderPrivate &reader);

    int handleWord(const LRVRtfControlWord &word);
    // \li, \lin and \fi inside the list table set the indents of the last
    // list level instead of the paragraph's. Returns true when the word was
    // taken here (inside the list table), false when it is a paragraph indent.
    bool handleLevelIndent(const LRVRtfControlWord &word);
    // Text of a level text or level marker group.
    void flushText(int destination, const QString &text);
    // End of a level text group.
    void endLevelText();
    // After the parse: turns the recorded membership into QTextLists.
    void resolveLists();

    const QList<LRVRtfListDef> &listTable() const { return lists; }
    const QList<LRVRtfListOverride> &overrideTable() const { return overrides; }

private:
    bool inListTable() const;
    // The last level of the last list, or null when there is none.
    LRVListLevelDef *lastLevel();
    void setLastListId(int id);
    // Applies the level indents of the paragraph's list after \ilvl.
    void applyLevelIndents(int level);

    LRVTextRtfReaderPrivate &d;
    QList<LRVRtfListDef> lists;
    QList<LRVRtfListOverride> overrides;
    // Index of the first list with a given list id, kept up to date while
    // the list table is read.
    QHash<int, qsizetype> firstListIndex;
    // Levels beyond the limit of the last list are dropped; words acting on
    // the last level then act on nothing.
    bool lastListFull = false;
    // Group depth of the current level text group: only the end of that
    // group converts the level text, not the end of groups nested in it.
    qsizetype levelTextDepth = -1;
    // The \lfolevel group being read sets its level's start number.
    bool overrideStartAt = false;
    // The highest override number the input uses: lists of the older
    // numbering are numbered above it.
    int highestOverride = 0;
    // The list made for each override number by resolveLists.
    QHash<int, QTextList *> listsByOverride;
};
