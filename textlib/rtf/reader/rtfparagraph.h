#pragma once

#include "rtfcontrolword.h"

#include <QString>

class LRVTextRtfReaderPrivate;
class QTextDocument;

// Paragraph formatting words, tabs, and the break and special-character words.
// They act on the reader's current paragraph format, which the next empty
// block picks up.
class LRVRtfParagraphReader
{
public:
    explicit LRVRtfParagraphReader(LRVTextRtfReaderPrivate &reader);

    int handleWord(const LRVRtfControlWord &word);
    // Paragraph borders: \brdrt, \brdrl, \brdrb, \brdrr, \box and \brdrbtw
    // choose the sides the line words after them (\brdrs, \brdrw,
    // \brdrcf, \brsp ...) describe, until \pard or a table's border word.
    int handleBorderWord(const LRVRtfControlWord &word);
    bool bordersParagraph() const { return borderSides != 0; }
    void endBorderWords() { borderSides = 0; }

    // Forgets the state of a previous read (the pending tab kind).
    void reset();
    // After the read: no space between consecutive paragraphs of one style
    // that ask for it (\contextualspace), as Qt lays them out.
    void applyContextualSpacing();
    // Whether any tab stop was read (their positions are measured from the
    // text area's edge until the read's last pass).
    bool tabsRead() const { return tabStopSeen; }

    // Tab stops kept per paragraph; further \tx words are ignored. Real
    // documents stay far below this, and it keeps appending a stop (which
    // copies the whole list) cheap.
    static constexpr int MaxTabStops = 256;

private:
    enum TabKind { LeftTab = 0, RightTab = 1, CenterTab = 2, DecimalTab = 3 };

    // Sets the left indent to x (document units): LRVLeftIndent and Qt's
    // left margin. TextIndent holds the first-line offset relative to it.
    void setLeftIndent(double x);
    // Sets the right indent: Qt's right margin, and LRVRightIndentPosition to
    // the text width less twips, in document units.
    void setRightIndent(int twips);
    void addTabStop(int twips);
    // Derives the line height from LRVLineSpacing and
    // LRVProportionalLineSpacing.
    void updateLineHeight();
    // The current character format runs right to left.
    bool rightToLeft() const;
    // Derives the background from the shading share and its two colours.
    void updateShading();

    LRVTextRtfReaderPrivate &d;
    // Sets a property of the chosen border sides: index 0 width, 1 style,
    // 2 colour, 3 distance from the text.
    void setBorderValue(int index, const QVariant &value);

    int pendingTabKind = LeftTab;
    // Bits of the border sides the line words describe: 1 top, 2 left,
    // 4 bottom, 8 right, 16 between.
    int borderSides = 0;
    bool contextualSpacingSeen = false;
    bool tabStopSeen = false;
};
