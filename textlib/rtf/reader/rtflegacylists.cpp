/*
 * Turns the older \pn paragraph numbering into list runs that block formats refer to by index.
 * handleWord switches the reader's destination when a numbering group opens and collects its words
 * in a Settings, for the paragraph or for one section level; flushText adds the texts around the
 * number. When the \pn group closes, endGroup calls applyParagraph, which continues or creates a
 * run and stores it in the current block format. The text of \pntext is kept beside this for
 * paragraphs that get no list; takeNumberText must fetch it before endParagraph clears it.
 */
#include "rtflegacylists.h"

#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"
#include "lrvtextrtfreader_p.h"
#include "rtfkeywords.h"

#include <cmath>

namespace {

// A document numbers at most this many separate runs; later numbered
// paragraphs keep their number as text.
constexpr int MaxRuns = 10000;
// Number texts are a few characters long; longer ones are cut.
constexpr qsizetype MaxAffixLength = 64;
constexpr qsizetype MaxNumberTextLength = 256;
constexpr int MaxStartNumber = 32767;
// 22 inches at 1440 twips to the inch; it bounds negative indents as well.
constexpr int MaxIndentTwips = 31680;
// Marks a paragraph that continues a run without a number of its own
// (\pnlvlcont).
constexpr int ContinuationRun = -2;

// Adds only what still fits: with a limit of 64 and 60 characters present, a text of 10 gives its
// first 4. A full target is left alone.
void appendBounded(QString &target, const QString &text, qsizetype limit)
{
    const qsizetype room = limit - target.size();
    if (room > 0)
        target.append(text.left(room));
}

// The character a symbol font draws at a byte, for the bullets that older
// programs take from Symbol and Wingdings; 0 for bytes not mapped.
char16_t symbolFontBullet(char16_t byte, bool wingdings)
{
    // The fonts need separate tables because the same byte draws different shapes: 0x6C, a plain
    // letter l elsewhere, is a disc in Wingdings, and 0xB7 is mapped for Symbol only.
    if (wingdings) {
        switch (byte) {
        case 0x6C:
            return 0x25CF;
        case 0x6E:
            return 0x25A0;
        case 0x71:
            return 0x2751;
        case 0x76:
            return 0x2756;
        case 0xA7:
            return 0x25AA;
        case 0xD8:
            return 0x27A2;
        case 0xFC:
            return 0x2713;
        default:
            return 0;
        }
    }
    switch (byte) {
    case 0xB7:
        return 0x2022;
    case 0xA8:
        return 0x25C6;
    case 0x2D:
        return 0x2212;
    default:
        return 0;
    }
}

} // namespace

LRVRtfLegacyListReader::LRVRtfLegacyListReader(LRVTextRtfReaderPrivate &reader) : d(reader) {}

// Run numbers in block formats are indexes into runs, so those set before a reset no longer refer
// to anything. -1 stands for no section level, no open group and no run.
void LRVRtfLegacyListReader::reset()
{
    paragraph = Settings();
    sectionLevels.fill(Settings());
    sectionLevel = -1;
    groupDepth = -1;
    runs.clear();
    lastRun = -1;
    outlineRun = -1;
    outlineLevelSet.fill(false);
    numberText.clear();
    numberFormat = QTextCharFormat();
}

// True for words that change the character format or stand for a character; paragraph words such
// as \pard or \li give false.
bool LRVRtfLegacyListReader::actsInNumberText(int id)
{
    switch (id) {
    case KwF:
    case KwFs:
    case KwB:
    case KwI:
    case KwUl:
    case KwUlnone:
    case KwCf:
    case KwPlain:
    case KwTab:
    case KwBullet:
    case KwEndash:
    case KwEmdash:
    case KwLquote:
    case KwRquote:
    case KwLdblquote:
    case KwRdblquote:
    case KwNonBreakingSpace:
    case KwBackslash:
    case KwOpenBrace:
    case KwCloseBrace:
        return true;
    default:
        return false;
    }
}

// Null outside the two numbering groups, and also inside an affix group, which has a destination
// of its own; numbering words met there change no settings.
LRVRtfLegacyListReader::Settings *LRVRtfLegacyListReader::target()
{
    if (d.destination == DestLegacySectionLevel && sectionLevel >= 0)
        return &sectionLevels[size_t(sectionLevel)];
    if (d.destination == DestLegacyNumbering)
        return &paragraph;
    return nullptr;
}

// The first switch handles words that open a group, the second stores values in the settings of
// the open group. A refused opener breaks out of the first switch, but the second has no case for
// it, so nothing is stored.
int LRVRtfLegacyListReader::handleWord(const LRVRtfControlWord &word)
{
    const int n = word.parameter;
    switch (word.id) {
    case KwPn:
        if (d.destination != DestBody || d.insideNote()) {
            d.skipGroup();
            break;
        }
        d.destination = DestLegacyNumbering;
        // Starts from defaults, so nothing carries over from the previous paragraph's \pn group.
        paragraph = Settings();
        // Remembers the nesting depth by which endGroup() tells the close of this group from that
        // of a group inside it.
        groupDepth = d.destinationStack.size();
        return 0;
    case KwPnseclvl:
        // The level becomes an array index, so numbers outside 1 to 9 are refused here, whereas
        // \pnlvl clamps them.
        if (d.destination != DestBody || d.insideNote() || n < 1 || n > 9) {
            d.skipGroup();
            break;
        }
        d.destination = DestLegacySectionLevel;
        // Level 3 is kept at index 2, while outlineLevel keeps the 3.
        sectionLevel = n - 1;
        sectionLevels[size_t(sectionLevel)] = Settings();
        sectionLevels[size_t(sectionLevel)].kind = KindOutline;
        sectionLevels[size_t(sectionLevel)].outlineLevel = n;
        groupDepth = d.destinationStack.size();
        return 0;
    case KwPntext:
        if (d.destination != DestBody || d.insideNote()) {
            d.skipGroup();
            break;
        }
        d.destination = DestLegacyNumberText;
        // Leaves groupDepth alone: closing \pntext applies nothing, and its text waits for
        // takeNumberText().
        numberText.clear();
        return 0;
    case KwPntxta:
    case KwPntxtb:
        if (!target()) {
            d.skipGroup();
            break;
        }
        d.destination = word.id == KwPntxta ? DestLegacyTextAfter : DestLegacyTextBefore;
        return 0;
    default:
        break;
    }

    Settings *s = target();
    if (!s)
        return 0;
    switch (word.id) {
    case KwPnlvl:
        s->kind = KindOutline;
        // \pnlvl0 becomes level 1 and \pnlvl12 becomes level 9.
        s->outlineLevel = qBound(1, n, 9);
        break;
    case KwPnlvlblt:
        s->kind = KindBullet;
        break;
    case KwPnlvlbody:
        s->kind = KindBody;
        break;
    case KwPnlvlcont:
        s->kind = KindContinue;
        break;
    case KwPndec:
    case KwPnord:
    case KwPncard:
    case KwPnordt:
        // Ordinals and cardinals in words have no list style; their numbers
        // show as decimals.
        s->type = LRVListLevelDecimal;
        break;
    case KwPnucrm:
        s->type = LRVListLevelUpperRoman;
        break;
    case KwPnlcrm:
        s->type = LRVListLevelLowerRoman;
        break;
    case KwPnucltr:
        s->type = LRVListLevelUpperAlpha;
        break;
    case KwPnlcltr:
        s->type = LRVListLevelLowerAlpha;
        break;
    case KwPnstart:
        // 0 is a valid start; a negative value in Settings means that none was given.
        s->start = qBound(0, n, MaxStartNumber);
        break;
    case KwPnindent:
        s->indent = qBound(-MaxIndentTwips, n, MaxIndentTwips);
        break;
    case KwPnhang:
        s->hang = word.on();
        break;
    case KwPnrestart:
        s->restart = true;
        break;
    case KwPnf:
        // Stored unchecked; bulletText() tests whether the font table has the number.
        s->font = n;
        break;
    default:
        // \pnb, \pni, \pnprev: the label is drawn in the paragraph's own
        // character format, and numbers show only their own level.
        break;
    }
    return 0;
}

// Text can arrive in several pieces, so each is appended up to the limit. target() cannot serve
// here, as it is null for affix destinations; sectionLevel tells which of the two groups encloses
// the affix.
void LRVRtfLegacyListReader::flushText(int destination, const QString &text,
                                       const QTextCharFormat &format)
{
    if (destination == DestLegacyNumberText) {
        // The first piece decides the format of the whole number text.
        if (numberText.isEmpty())
            numberFormat = format;
        appendBounded(numberText, text, MaxNumberTextLength);
        return;
    }
    // The affix groups sit inside the \pn or \pnseclvl group.
    Settings *s = sectionLevel >= 0 ? &sectionLevels[size_t(sectionLevel)] : &paragraph;
    if (destination == DestLegacyTextBefore)
        appendBounded(s->before, text, MaxAffixLength);
    else if (destination == DestLegacyTextAfter)
        appendBounded(s->after, text, MaxAffixLength);
}

void LRVRtfLegacyListReader::endGroup()
{
    // Groups nested in the numbering group close at another depth and are ignored.
    if (d.destinationStack.size() != groupDepth)
        return;
    groupDepth = -1;
    // A \pnseclvl group only leaves its defaults in sectionLevels; a \pn group takes effect at
    // once.
    if (d.destination == DestLegacyNumbering)
        applyParagraph();
    // From here on, affix texts belong to the paragraph's settings again.
    sectionLevel = -1;
}

QString LRVRtfLegacyListReader::bulletText(const Settings &settings) const
{
    // The bullet may have been given as text before or after the number, so both are joined.
    QString text = (settings.before + settings.after).trimmed();
    bool symbolFont = false;
    bool wingdings = false;
    if (settings.font >= 0 && d.fonts.contains(settings.font)) {
        // Asking for the name resolves an entry that is still waiting, which may put questions to
        // the platform.
        const QString name = d.fonts.name(settings.font);
        wingdings = name.contains(QLatin1String("Wingdings"), Qt::CaseInsensitive);
        // Code page 42 counts as a symbol font whatever the family is called.
        symbolFont = d.fonts.codePage(settings.font) == 42 ||
                     name.contains(QLatin1String("Symbol"), Qt::CaseInsensitive);
    }
    for (QChar &c : text) {
        // 0xB7 is mapped even without a symbol font and becomes U+2022. Other characters up to
        // 0xFF need one, so an ordinary l stays a letter.
        const char16_t mapped =
            c.unicode() <= 0xFF && (symbolFont || wingdings || c.unicode() == 0xB7)
                ? symbolFontBullet(c.unicode(), wingdings)
                : 0;
        if (mapped)
            c = QChar(mapped);
    }
    // Word's "o" in Courier New is its circle bullet.
    if (text == QLatin1String("o"))
        text = QString(QChar(0x25E6));
    return text;
}

// Fills the gaps with defaults: no start gives 1, no type gives decimal, and a negative indent
// counts as 0. With \pnhang the first line starts at 0, otherwise at the indent.
LRVListLevelDef LRVRtfLegacyListReader::levelOf(const Settings &settings) const
{
    LRVListLevelDef level;
    level.indent = lrvTwipsToDocumentUnits(qMax(settings.indent, 0));
    level.firstLineIndent = settings.hang ? 0.0 : level.indent;
    level.startAt = settings.start >= 0 ? settings.start : 1;
    if (settings.kind == KindBullet) {
        level.type = LRVListLevelBullet;
        level.levelText = normaliseReadBullets(bulletText(settings));
        return level;
    }
    level.type = settings.type >= 0 ? settings.type : LRVListLevelDecimal;
    // %0 marks the place of the number: "(" before and ")" after give "(%0)".
    level.levelText = settings.before + QLatin1String("%0") + settings.after;
    return level;
}

// The paragraph's own values win; unset ones come from its section level. Unset is a negative
// type, start or font, but an indent of 0, so an explicit \pnindent0 also takes the section's.
LRVRtfLegacyListReader::Settings LRVRtfLegacyListReader::mergedOutline(const Settings &own) const
{
    const Settings &section = sectionLevels[size_t(qBound(1, own.outlineLevel, 9) - 1)];
    Settings merged = own;
    if (merged.type < 0)
        merged.type = section.type;
    if (merged.start < 0)
        merged.start = section.start;
    if (merged.indent == 0)
        merged.indent = section.indent;
    if (merged.font < 0)
        merged.font = section.font;
    // The affixes are inherited as a pair; otherwise a paragraph's "." could end up behind a
    // section's "(".
    if (merged.before.isEmpty() && merged.after.isEmpty()) {
        merged.before = section.before;
        merged.after = section.after;
    }
    return merged;
}

// Returns the index of the new run, or -1 at the limit, which applyParagraph() treats as no list.
// The key decides whether a later paragraph may continue the run; outline runs have an empty one,
// which matches no bullet or body key.
int LRVRtfLegacyListReader::newRun(const QList<LRVListLevelDef> &levels, const QString &key)
{
    if (runs.size() >= MaxRuns)
        return -1;
    runs.append(Run{levels, key});
    return int(runs.size() - 1);
}

void LRVRtfLegacyListReader::applyParagraph()
{
    QTextBlockFormat &format = d.currentBlockFormat;
    // Cleared first, so each early return below leaves no stale run behind.
    format.clearProperty(LRVLegacyListRun);
    const Settings &s = paragraph;

    int run = -1;
    int level = 0;
    switch (s.kind) {
    case KindContinue:
        format.setProperty(LRVLegacyListRun, ContinuationRun);
        return;
    case KindOutline: {
        level = qBound(1, s.outlineLevel, 9) - 1;
        // Outline paragraphs share one run even when other paragraphs lie between them, until
        // \pnrestart starts a new one.
        if (outlineRun < 0 || s.restart) {
            QList<LRVListLevelDef> levels;
            for (const Settings &section : sectionLevels)
                levels.append(levelOf(section));
            outlineRun = newRun(levels, QString());
            outlineLevelSet.fill(false);
        }
        run = outlineRun;
        // The first paragraph at a level fixes that level's definition for the run; later ones at
        // the same level do not change it.
        if (run >= 0 && !outlineLevelSet[size_t(level)]) {
            Settings merged = mergedOutline(s);
            merged.kind = KindOutline;
            runs[run].levels[level] = levelOf(merged);
            outlineLevelSet[size_t(level)] = true;
        }
        break;
    }
    case KindBullet: {
        const LRVListLevelDef def = levelOf(s);
        if (!isBulletText(def.levelText)) {
            // A label Qt cannot draw as a bullet ("a.", "c.1.") stays text in
            // front of the paragraph.
            if (numberText.isEmpty() && !(s.before + s.after).isEmpty()) {
                // Only made up when \pntext supplied nothing. Returning without a run lets
                // takeNumberText() hand it out.
                numberText = s.before + s.after + QLatin1Char('\t');
                numberFormat = d.currentCharFormat;
            }
            return;
        }
        // The prefixes b and n keep bullet and number keys apart. Neighbouring paragraphs with the
        // same bullet share a run.
        const QString key = QLatin1String("b") + def.levelText;
        run = !s.restart && lastRun >= 0 && runs.at(lastRun).key == key ? lastRun
                                                                        : newRun({def}, key);
        break;
    }
    default: {
        // A group without a level word numbers the paragraph as body text.
        const LRVListLevelDef def = levelOf(s);
        // Another type, start or affix begins a new run; another indent does not. levelText is the
        // last argument because it holds %0 and perhaps other percent signs, which a later arg()
        // could replace.
        const QString key =
            QStringLiteral("n%1:%2:%3").arg(def.type).arg(def.startAt).arg(def.levelText);
        run = !s.restart && lastRun >= 0 && runs.at(lastRun).key == key ? lastRun
                                                                        : newRun({def}, key);
        break;
    }
    }
    if (run < 0)
        return;
    format.setProperty(LRVLegacyListRun, run);
    format.setProperty(LRVListLevel, level);

    // A paragraph without indents of its own takes the numbering's: the text
    // starts at the number indent, the number hangs before it.
    if (s.indent > 0 && std::round(format.leftMargin()) == 0.0 &&
        std::round(format.textIndent()) == 0.0) {
        // With \pnindent720 the text starts half an inch in and the first line moves back by as
        // much, to 0. An indent inherited from the section level is not used here.
        const double x = lrvTwipsToDocumentUnits(s.indent);
        format.setProperty(LRVLeftIndent, x);
        format.setLeftMargin(x);
        format.setTextIndent(-x);
    }
}

// Decides what the next paragraph can continue: bullet, \pnlvlcont, bullet stay one list, while a
// paragraph without numbering in between splits them in two. Outline numbering goes on regardless,
// since outlineRun is untouched.
void LRVRtfLegacyListReader::endParagraph(const QTextBlockFormat &format)
{
    numberText.clear();
    if (!format.hasProperty(LRVLegacyListRun)) {
        lastRun = -1;
        return;
    }
    const int run = format.intProperty(LRVLegacyListRun);
    if (run != ContinuationRun)
        lastRun = run;
}

// Swapping empties the stored text, so a second call returns nothing. The text is dropped when the
// block already belongs to a list, which would otherwise show its number twice; a continuation
// paragraph, with its negative run, still gets it. format is written only when text is returned.
QString LRVRtfLegacyListReader::takeNumberText(QTextCharFormat *format)
{
    if (numberText.isEmpty())
        return QString();
    QString text;
    text.swap(numberText);
    const QTextBlockFormat &block = d.currentBlockFormat;
    if (block.hasProperty(LRVListOverride) ||
        (block.hasProperty(LRVLegacyListRun) && block.intProperty(LRVLegacyListRun) >= 0))
        return QString();
    *format = numberFormat;
    return text;
}
