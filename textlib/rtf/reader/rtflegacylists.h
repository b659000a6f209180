#pragma once

#include "lrvlistmodel.h"
#include "rtfcontrolword.h"

#include <QList>
#include <QString>
#include <QTextCharFormat>

#include <array>

class LRVTextRtfReaderPrivate;

// The older paragraph numbering (\pn), as WordPad, Word 6/95 and many
// generators write it: each numbered paragraph carries its numbering settings
// in a {\*\pn ...} group (kept with the other paragraph properties until
// \pard), sections define outline levels in {\*\pnseclvlN ...} groups, and a
// {\pntext ...} group shows the number as text for readers that know none of
// this.
//
// Consecutive paragraphs with the same settings form one run; paragraphs at
// outline levels (\pnlvlN) form one run with up to nine levels until
// \pnrestart. Each run becomes a list of the list reader (one list
// definition, numbered by it like any \ls list). The number text of \pntext
// is dropped when a list carries the number, and kept as text otherwise.
class LRVRtfLegacyListReader
{
public:
    explicit LRVRtfLegacyListReader(LRVTextRtfReaderPrivate &reader);

    void reset();
    int handleWord(const LRVRtfControlWord &word);
    // Text of the groups inside \pn and \pnseclvl, and of \pntext.
    void flushText(int destination, const QString &text, const QTextCharFormat &format);
    // End of a \pn or \pnseclvl group.
    void endGroup();
    // Before the paragraph's first text: the held \pntext text, when no list
    // carries the paragraph's number. Empty when there is nothing to insert.
    QString takeNumberText(QTextCharFormat *format);
    // At each paragraph end, with the ending paragraph's format.
    void endParagraph(const QTextBlockFormat &format);

    // Levels of the list made for a run (LRVLegacyListRun on its paragraphs).
    QList<LRVListLevelDef> levelsOfRun(int run) const { return runs.value(run).levels; }
    int runCount() const { return int(runs.size()); }

    // Words that may act inside a \pntext group: character formats and the
    // characters a number is made of. Paragraph words there would change the
    // paragraph the number belongs to.
    static bool actsInNumberText(int id);

private:
    enum Kind { KindNone, KindBullet, KindBody, KindContinue, KindOutline };

    // The settings of one \pn or \pnseclvl group.
    struct Settings
    {
        int kind = KindNone;
        int outlineLevel = 0; // 1 ... 9 for KindOutline
        int type = -1;        // LRVListLevelType, -1 when not given
        int start = -1;       // -1 when not given
        int indent = 0;       // twips
        bool hang = false;
        bool restart = false;
        int font = -1;
        QString before;
        QString after;
    };
    struct Run
    {
        QList<LRVListLevelDef> levels;
        // For single-level runs: what later paragraphs must match to join.
        QString key;
    };

    Settings *target();
    LRVListLevelDef levelOf(const Settings &settings) const;
    // The settings of an outline level: the paragraph's own words over the
    // section's definition of the level.
    Settings mergedOutline(const Settings &own) const;
    QString bulletText(const Settings &settings) const;
    int newRun(const QList<LRVListLevelDef> &levels, const QString &key);
    void applyParagraph();

    LRVTextRtfReaderPrivate &d;
    Settings paragraph;
    std::array<Settings, 9> sectionLevels;
    int sectionLevel = -1; // index into sectionLevels while a \pnseclvl group is read
    qsizetype groupDepth = -1;
    QList<Run> runs;
    // The run of the last paragraph that ended (-1 after a paragraph without
    // numbering), and the outline run of the document (-1 before the first).
    int lastRun = -1;
    int outlineRun = -1;
    // Levels of the outline run given by the paragraphs themselves.
    std::array<bool, 9> outlineLevelSet{};
    // The number text of the last \pntext group, until the paragraph's text.
    QString numberText;
    QTextCharFormat numberFormat;
};
