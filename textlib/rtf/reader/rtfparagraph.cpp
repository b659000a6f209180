/*
 * Turns paragraph words into changes on the reader's current block format, and break words into
 * new blocks at its cursor. A word is tried first as a special character, then as an indent of a
 * list level, then against the words a note holds back, and only then reaches the main switch. For
 * line spacing, shading and right indent the values read are kept as properties of their own
 * beside the Qt values derived from them. Border words come in by a second entry and act on the
 * sides chosen last. Contextual spacing compares neighbouring paragraphs, so it is a pass over the
 * whole document after the read.
 */
#include "rtfparagraph.h"

#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"
#include "lrvtextrtfreader_p.h"
#include "rtfkeywords.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QVariant>

#include <cmath>

LRVRtfParagraphReader::LRVRtfParagraphReader(LRVTextRtfReaderPrivate &reader) : d(reader) {}

namespace {

// The character a special-character word stands for, or a null QChar.
QChar specialCharacter(int id)
{
    switch (id) {
    case KwLine:
        return QChar(0x2028);
    case KwTab:
        return QChar(0x0009);
    case KwNonBreakingSpace:
        return QChar(0x00A0);
    case KwOptionalHyphen:
        // A soft hyphen: shown only where a line breaks at it.
        return QChar(0x00AD);
    case KwNonBreakingHyphen:
        return QChar(0x2011);
    case KwBackslash:
        return QLatin1Char('\\');
    case KwOpenBrace:
        return QLatin1Char('{');
    case KwCloseBrace:
        return QLatin1Char('}');
    case KwLquote:
        return QChar(0x2018);
    case KwRquote:
        return QChar(0x2019);
    case KwLdblquote:
        return QChar(0x201C);
    case KwRdblquote:
        return QChar(0x201D);
    case KwEndash:
        return QChar(0x2013);
    case KwEmdash:
        return QChar(0x2014);
    case KwBullet:
        return QChar(0x2022);
    default:
        return QChar();
    }
}

// Words that leave the paragraph format alone while a footnote or annotation
// is open.
bool guardedInsideNotes(int id)
{
    // \sl and \slmult are not listed because they test for an open note themselves. \par is not
    // listed either, so it still ends a paragraph while a note is open.
    switch (id) {
    case KwPard:
    case KwQl:
    case KwQr:
    case KwQc:
    case KwQj:
    case KwLtrpar:
    case KwRtlpar:
    case KwSb:
    case KwSa:
    case KwLi:
    case KwFi:
    case KwRi:
    case KwLin:
    case KwRin:
    case KwPardeftab:
        return true;
    default:
        return false;
    }
}

// An absent property and a stored zero give the same answer, which updateLineHeight() relies on to
// treat "no \sl" and "\sl0" alike.
double doubleOrZero(const QTextFormat &format, int property)
{
    return format.hasProperty(property) ? format.doubleProperty(property) : 0.0;
}

} // namespace

void LRVRtfParagraphReader::reset()
{
    pendingTabKind = LeftTab;
    contextualSpacingSeen = false;
    tabStopSeen = false;
}

int LRVRtfParagraphReader::handleWord(const LRVRtfControlWord &word)
{
    // This comes before the note test, so special characters reach the text inside notes too. They
    // join the pending text and so keep their place among the letters around them.
    const QChar special = specialCharacter(word.id);
    if (!special.isNull()) {
        d.pendingText.append(special);
        return 0;
    }

    // Inside the list table the indent words describe the last list level.
    if (d.lists.handleLevelIndent(word))
        return 0;

    // A \pard or \ql inside a note is consumed here without effect, so the paragraph around the
    // note keeps its format when the note ends.
    if (guardedInsideNotes(word.id) && d.insideNote())
        return 0;

    // A reference, not a copy: what a word sets stays in force for later paragraphs until \pard
    // replaces the format.
    QTextBlockFormat &format = d.currentBlockFormat;
    const int n = word.parameter;
    const int length = word.length();

    switch (word.id) {
    case KwPar:
    case KwParLineFeed:
        // The held number text belongs to the paragraph that ends here, so it must go in before
        // the break.
        d.insertHeldNumberText();
        d.legacyLists.endParagraph(format);
        d.breakParagraph();
        break;
    case KwSect:
        // A section ends its last paragraph: "text\sect" is a paragraph of
        // its own, while "text\par\sect" does not add an empty one.
        if (!d.insideNote() && d.paragraphHasContent())
            d.breakParagraph();
        break;
    case KwPage: {
        d.releaseCursor();
        d.ensureParagraph();
        d.forgetEmptyBlock();
        QTextBlockFormat blockFormat = d.cursor->blockFormat();
        // The break flag goes on the paragraph that ends, added to the policy it already has.
        blockFormat.setPageBreakPolicy(blockFormat.pageBreakPolicy() |
                                       QTextFormat::PageBreak_AlwaysAfter);
        d.cursor->setBlockFormat(blockFormat);
        d.insertBlockAtCursor();
        blockFormat = d.cursor->blockFormat();
        QTextFormat::PageBreakFlags policy = blockFormat.pageBreakPolicy();
        // The new block may carry on the format of the one before it. Without this step the page
        // would break again after the next paragraph. Only this one flag is removed; other bits,
        // such as keep-with-next, stay.
        policy.setFlag(QTextFormat::PageBreak_AlwaysAfter, false);
        blockFormat.setPageBreakPolicy(policy);
        d.cursor->setBlockFormat(blockFormat);
        break;
    }
    case KwColumn: {
        // A break to the next column: the paragraph before it ends, and the
        // page layout starts a column (or, in one column, a page) after it.
        d.releaseCursor();
        d.ensureParagraph();
        d.forgetEmptyBlock();
        QTextBlockFormat blockFormat = d.cursor->blockFormat();
        blockFormat.setProperty(LRVColumnBreakAfter, true);
        d.cursor->setBlockFormat(blockFormat);
        d.insertBlockAtCursor();
        blockFormat = d.cursor->blockFormat();
        // As with \page, the mark must not pass to the new paragraph, or that one would end its
        // column as well.
        blockFormat.clearProperty(LRVColumnBreakAfter);
        d.cursor->setBlockFormat(blockFormat);
        break;
    }
    case KwPard:
        // With no side chosen, line words after \pard change nothing until a new side word comes.
        borderSides = 0;
        d.paragraphStarted = false;
        d.tableLevel = 0;
        // This also drops the properties the derived values are built from, so old spacing,
        // shading colours and borders cannot come back through a later word.
        format = QTextBlockFormat();
        break;
    case KwQl:
        format.setAlignment(Qt::AlignLeft);
        break;
    case KwQr:
        format.setAlignment(Qt::AlignRight);
        break;
    case KwQc:
        format.setAlignment(Qt::AlignHCenter);
        break;
    case KwQj:
        format.setAlignment(Qt::AlignJustify);
        break;
    case KwLtrpar:
        format.setLayoutDirection(Qt::LeftToRight);
        break;
    case KwRtlpar:
        format.setLayoutDirection(Qt::RightToLeft);
        break;
    case KwSb:
        format.setTopMargin(lrvTwipsToDocumentUnits(length));
        break;
    case KwSa:
        format.setBottomMargin(lrvTwipsToDocumentUnits(length));
        break;
    case KwLi:
        setLeftIndent(lrvTwipsToDocumentUnits(length));
        break;
    case KwFi:
        format.setTextIndent(lrvTwipsToDocumentUnits(length));
        break;
    case KwRi:
        // With the flag set, \ri0 leaves an earlier right indent as it is instead of clearing it.
        if (n == 0 && d.ignoreZeroRightIndent)
            break;
        setRightIndent(length);
        break;
    case KwLin:
        // \lin and \rin name the start and end of the line, so they swap sides in right-to-left
        // text. The direction is taken when the word is read; a later change does not move an
        // indent already set.
        if (rightToLeft())
            setRightIndent(length);
        else
            setLeftIndent(lrvTwipsToDocumentUnits(length));
        break;
    case KwRin:
        if (rightToLeft())
            setLeftIndent(lrvTwipsToDocumentUnits(length));
        else if (n != 0 || !d.ignoreZeroRightIndent)
            setRightIndent(length);
        break;
    case KwSl:
        // Twips to points with the sign kept: \sl240 gives 12.0 and \sl-240 gives -12.0. Inside a
        // note nothing is stored, and the call below derives the same height again.
        if (!d.insideNote())
            format.setProperty(LRVLineSpacing, length / 20.0);
        updateLineHeight();
        break;
    case KwSlmult:
        if (!d.insideNote()) {
            // \slmult1 makes the spacing a multiple of a 12 point line, so \sl360 (18.0) means one
            // and a half lines. A negative sign asks for an exact height, which has no meaning for
            // a multiple, so it is dropped.
            if (n == 1) {
                format.setProperty(LRVProportionalLineSpacing, 12.0);
                if (format.hasProperty(LRVLineSpacing)) {
                    const double spacing = format.doubleProperty(LRVLineSpacing);
                    if (spacing < 0)
                        format.setProperty(LRVLineSpacing, -spacing);
                }
            } else {
                format.clearProperty(LRVProportionalLineSpacing);
            }
        }
        updateLineHeight();
        break;
    // The kind waits for the next \tx, which uses it up; a \tx without a kind word before it is a
    // left tab.
    case KwTqr:
        pendingTabKind = RightTab;
        break;
    case KwTqc:
        pendingTabKind = CenterTab;
        break;
    case KwTqdec:
        pendingTabKind = DecimalTab;
        break;
    case KwTx:
        addTabStop(length);
        break;
    case KwKeepn:
        // Keep-with-next is a bit of our own beside Qt's page break flags in the same property,
        // hence the integer instead of setPageBreakPolicy().
        format.setProperty(QTextFormat::PageBreakPolicy,
                           int(format.pageBreakPolicy()) | LRVPageBreakKeepWithNext);
        break;
    case KwPagebb:
        format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
        break;
    case KwPardeftab:
        format.setProperty(LRVParagraphDefaultTab, lrvTwipsToDocumentUnits(length));
        break;
    case KwCbpat:
    case KwCfpat: {
        // A colour that cannot be resolved leaves the earlier colour and background in place.
        const QColor colour = d.colors.color(n);
        if (!colour.isValid())
            break;
        format.setProperty(word.id == KwCbpat ? LRVParagraphFillColor : LRVParagraphPatternColor,
                           colour);
        updateShading();
        break;
    }
    case KwShading:
        // The share is in hundredths of a percent: 2500 is a quarter, 10000 the full pattern
        // colour.
        format.setProperty(LRVParagraphShading, qBound(0, n, 10000));
        updateShading();
        break;
    case KwContextualspace:
        if (word.on()) {
            format.setProperty(LRVContextualSpacing, true);
            // Stays set even if the word is later turned off: it only tells
            // applyContextualSpacing() that the pass may have work to do.
            contextualSpacingSeen = true;
        } else {
            format.clearProperty(LRVContextualSpacing);
        }
        break;
    case KwOutlinelevel:
        // Outline level N is heading level N + 1 (Qt's, and HTML's, go to
        // 6); in the body the level itself is kept beside it.
        if (d.destination != DestStyleSheet)
            format.setProperty(LRVOutlineLevel, n);
        // \outlinelevel0 gives heading 1 and \outlinelevel5 heading 6; a value outside this range,
        // such as 9, removes an earlier heading level.
        if (n >= 0 && n <= 5)
            format.setHeadingLevel(n + 1);
        else
            format.clearProperty(QTextFormat::HeadingLevel);
        break;
    default:
        break;
    }
    return 0;
}

// The first-line indent is left alone because it is relative to this one, so \li and \fi may come
// in either order.
void LRVRtfParagraphReader::setLeftIndent(double x)
{
    QTextBlockFormat &format = d.currentBlockFormat;
    format.setProperty(LRVLeftIndent, x);
    format.setLeftMargin(x);
}

void LRVRtfParagraphReader::setRightIndent(int twips)
{
    // 64-bit arithmetic: page sizes and margins are taken from the input as
    // they stand.
    const qint64 edge = d.settings.textWidth() - qint64(twips);
    // The position is measured from the left edge of the text: with a text width of 9000 twips,
    // \ri1000 puts it at 8000, while the margin below stays 1000 (both in document units).
    d.currentBlockFormat.setProperty(LRVRightIndentPosition, lrvTwipsToDocumentUnits(double(edge)));
    d.currentBlockFormat.setRightMargin(lrvTwipsToDocumentUnits(twips));
}

void LRVRtfParagraphReader::addTabStop(int twips)
{
    QTextBlockFormat &format = d.currentBlockFormat;
    const int kind = pendingTabKind;
    // Reset before the limit is tested, so that a stop that is dropped does not hand its kind to
    // the next \tx.
    pendingTabKind = LeftTab;

    QList<QTextOption::Tab> tabs = format.tabPositions();
    if (tabs.size() >= MaxTabStops)
        return;
    tabStopSeen = true;
    const qreal position = lrvTwipsToDocumentUnits(twips);
    switch (kind) {
    case RightTab:
        tabs.append(QTextOption::Tab(position, QTextOption::RightTab));
        break;
    case CenterTab:
        tabs.append(QTextOption::Tab(position, QTextOption::CenterTab));
        break;
    case DecimalTab:
        // Decimal stops align at a full stop, whatever the decimal sign of the user's locale.
        tabs.append(QTextOption::Tab(position, QTextOption::DelimiterTab, QLatin1Char('.')));
        break;
    default:
        tabs.append(QTextOption::Tab(position, QTextOption::LeftTab));
        break;
    }
    // tabPositions() returned a copy, so the longer list has to be stored again.
    format.setTabPositions(tabs);
}

void LRVRtfParagraphReader::updateLineHeight()
{
    QTextBlockFormat &format = d.currentBlockFormat;
    double a = doubleOrZero(format, LRVLineSpacing);
    double b = doubleOrZero(format, LRVProportionalLineSpacing);

    // Bring a proportional spacing to a base of 12.
    if (lrvFuzzyCompare(a, b)) {
        // Equal values mean one plain line. Two zeros, with neither word read, come out as single
        // height as well.
        a = 12.0;
        b = 12.0;
    } else if (!lrvFuzzyCompare(b, 0.0)) {
        // Keeps the ratio: 15 on a base of 10 becomes 18 on 12. With the base of 12 that \slmult1
        // stores, nothing changes.
        a = a * 12.0 / b;
        b = 12.0;
    }

    qreal height = 0;
    int type = QTextBlockFormat::SingleHeight;
    // Without a base the spacing is a height in points: \sl240 asks for at least 12 points,
    // \sl-240 for exactly 12, and zero for single height.
    if (lrvFuzzyCompare(b, 0.0)) {
        if (lrvFuzzyCompare(a, 0.0)) {
            type = QTextBlockFormat::SingleHeight;
        } else if (a > 0) {
            type = QTextBlockFormat::MinimumHeight;
            height = a * lrvDocumentUnitsPerPoint();
        } else {
            type = QTextBlockFormat::FixedHeight;
            height = -a * lrvDocumentUnitsPerPoint();
        }
    } else if (lrvFuzzyCompare(a, 0.0) || lrvFuzzyCompare(a, b)) {
        type = QTextBlockFormat::SingleHeight;
    } else if (lrvFuzzyCompare(a, 2.0 * b)) {
        type = QTextBlockFormat::ProportionalHeight;
        height = 200;
    } else {
        type = QTextBlockFormat::ProportionalHeight;
        // Percent of a single line, from values rounded to hundredths: \sl276 is 13.8, so 1380 /
        // 1200 * 100 gives 115.
        height = std::round(a * 100.0) / std::round(b * 100.0) * 100.0;
    }
    format.setLineHeight(height, type);
}

void LRVRtfParagraphReader::updateShading()
{
    QTextBlockFormat &format = d.currentBlockFormat;
    const bool hasFill = format.hasProperty(LRVParagraphFillColor);
    const int shading = format.intProperty(LRVParagraphShading);
    // A pattern colour alone paints nothing: without a fill and with no share the background is
    // removed, including one set earlier.
    if (!hasFill && shading <= 0) {
        format.clearBackground();
        return;
    }
    // The pattern covers the given share of the background: without colours
    // of their own, black dots on white.
    const QColor fill = hasFill ? format.colorProperty(LRVParagraphFillColor) : QColor(Qt::white);
    const QColor pattern = format.hasProperty(LRVParagraphPatternColor)
                               ? format.colorProperty(LRVParagraphPatternColor)
                               : QColor(Qt::black);
    const double share = shading / 10000.0;
    // A share of 0 gives the pure fill, 1 the pure pattern. Black at 2500 on white gives 255 *
    // 0.75 = 191.25, so 191 in each channel.
    auto mix = [share](int a, int b) { return int(std::lround(a * (1.0 - share) + b * share)); };
    format.setBackground(QColor(mix(fill.red(), pattern.red()), mix(fill.green(), pattern.green()),
                                mix(fill.blue(), pattern.blue())));
}

void LRVRtfParagraphReader::applyContextualSpacing()
{
    // Documents that never turned contextual spacing on are spared the walk over all their blocks.
    if (!contextualSpacingSeen || !d.document)
        return;
    QTextBlock previous;
    for (QTextBlock block = d.document->firstBlock(); block.isValid();
         previous = block, block = block.next()) {
        if (!previous.isValid())
            continue;
        // Formats are read afresh at each step, so a block changed as the second of one pair shows
        // that change as the first of the next.
        const QTextBlockFormat before = previous.blockFormat();
        const QTextBlockFormat after = block.blockFormat();
        // Paragraphs do not keep their style, so two that ask for contextual
        // spacing and have the same spacing count as one style.
        if (!before.boolProperty(LRVContextualSpacing) || !after.boolProperty(LRVContextualSpacing))
            continue;
        // The previous step may have set this top margin to zero, so the saved space is compared
        // instead. In three paragraphs with 10 above and below, the second has lost its top margin
        // when it meets the third, but its saved 10 still matches.
        const double beforeTop = before.hasProperty(LRVSpaceBefore)
                                     ? before.doubleProperty(LRVSpaceBefore)
                                     : before.topMargin();
        if (beforeTop != after.topMargin() || before.bottomMargin() != after.bottomMargin())
            continue;
        // Each drops its space towards the other; the space it had stays for
        // the writer.
        if (before.bottomMargin() != 0.0) {
            // Merging changes only the two properties named here. It adds or removes no block, so
            // the walk can go on.
            QTextBlockFormat modifier;
            modifier.setProperty(LRVSpaceAfter, before.bottomMargin());
            modifier.setBottomMargin(0);
            QTextCursor(previous).mergeBlockFormat(modifier);
        }
        if (after.topMargin() != 0.0) {
            QTextBlockFormat modifier;
            modifier.setProperty(LRVSpaceBefore, after.topMargin());
            modifier.setTopMargin(0);
            QTextCursor(block).mergeBlockFormat(modifier);
        }
    }
}

// Looks at the character format, not at the paragraph direction set by \ltrpar and \rtlpar.
// Without a stored direction the text counts as left to right.
bool LRVRtfParagraphReader::rightToLeft() const
{
    return d.currentCharFormat.hasProperty(QTextFormat::LayoutDirection) &&
           d.currentCharFormat.intProperty(QTextFormat::LayoutDirection) == Qt::RightToLeft;
}

namespace {

// The order must follow the bits of borderSides: entry 0 belongs to bit 1, entry 4 to bit 16.
// setBorderValue() finds the property by the bit's index.
constexpr LRVFormatProperty BorderProperties[] = {LRVParagraphBorderTop, LRVParagraphBorderLeft,
                                                  LRVParagraphBorderBottom, LRVParagraphBorderRight,
                                                  LRVParagraphBorderBetween};

} // namespace

int LRVRtfParagraphReader::handleBorderWord(const LRVRtfControlWord &word)
{
    // Side words are dropped too, so the sides chosen in the running text are still chosen after
    // the note.
    if (d.insideNote())
        return 0;
    switch (word.id) {
    case KwBrdrt:
    case KwBrdrl:
    case KwBrdrb:
    case KwBrdrr:
    case KwBrdrbtw:
    case KwBox: {
        // \box is 1 + 2 + 4 + 8: the four outer sides without the line between paragraphs.
        const int side = word.id == KwBrdrt   ? 1
                         : word.id == KwBrdrl ? 2
                         : word.id == KwBrdrb ? 4
                         : word.id == KwBrdrr ? 8
                         : word.id == KwBox   ? 15
                                              : 16;
        // Replaces the choice instead of adding to it: after \brdrt\brdrl the line words reach
        // only the left side, while the top keeps what it was given. A colour and a distance a
        // side already has are not reset below.
        borderSides = side;
        // A side given is a single line of a thin width until told otherwise.
        setBorderValue(0, 0.5);
        setBorderValue(1, int(LRVBorderSingle));
        break;
    }
    case KwBrdrs:
    case KwBrdrth:
        setBorderValue(1, int(LRVBorderSingle));
        break;
    case KwBrdrdb:
        setBorderValue(1, int(LRVBorderDouble));
        break;
    case KwBrdrdot:
        setBorderValue(1, int(LRVBorderDotted));
        break;
    case KwBrdrdash:
        setBorderValue(1, int(LRVBorderDashed));
        break;
    // The side keeps its entry with the style "none", so width, colour and distance survive if a
    // style word follows.
    case KwBrdrnil:
    case KwBrdrnone:
    case KwBrdrtbl:
        setBorderValue(1, int(LRVBorderNone));
        break;
    // \brdrw15 gives 0.75 points; 200 is cut to 120 and gives 6, and a negative width counts as 0.
    case KwBrdrw:
        // Twips; Word draws at most 6 points.
        setBorderValue(0, qBound(0, word.parameter, 120) / 20.0);
        break;
    case KwBrdrcf: {
        const QColor colour = d.colors.color(word.parameter);
        if (colour.isValid())
            setBorderValue(2, colour);
        break;
    }
    case KwBrsp:
        // Stored in points: \brsp80 gives 4.0. Negative distances count as 0, and the upper limit
        // is 1584 points.
        setBorderValue(3, qBound(0, word.length(), 31680) / 20.0);
        break;
    default:
        break;
    }
    return 0;
}

void LRVRtfParagraphReader::setBorderValue(int index, const QVariant &value)
{
    QTextBlockFormat &format = d.currentBlockFormat;
    for (int side = 0; side < 5; ++side) {
        // Several bits may be set, so \box\brdrw20 writes a width of 1.0 into four lists. With no
        // bit set the word has no effect.
        if (!(borderSides & (1 << side)))
            continue;
        QVariantList border = format.property(BorderProperties[side]).toList();
        // A side not described yet has no list. It starts with all four values, so the index below
        // is in range whichever line word comes first.
        if (border.size() != 4)
            border = QVariantList{0.5, int(LRVBorderSingle), QColor(), 0.0};
        border[index] = value;
        // The list is a copy of the property and takes effect only when stored back.
        format.setProperty(BorderProperties[side], border);
    }
}
