#include "rtflists.h"

#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"
#include "lrvlistblocks.h"
#include "lrvlistmodel.h"
#include "lrvlistnumbering.h"
#include "lrvtextrtfreader_p.h"
#include "rtfkeywords.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <array>
#include <climits>
#include <cmath>

namespace {

// More levels than any list uses (RTF itself knows nine); the limit keeps
// hostile list tables from making every list format huge.
constexpr qsizetype MaxLevelsPerList = 64;
// Level texts and markers are a few characters long; longer ones are cut.
constexpr qsizetype MaxLevelTextLength = 1024;
// Start numbers beyond what any numbering shows are cut.
constexpr int MaxStartNumber = 32767;

// Adding a block to a QTextList costs time in proportion to the blocks the list
// already has (Qt marks every block of the list changed), so one list of n
// blocks costs n^2 / 2. Up to this much work, counted in list blocks touched,
// lists grow without limit: a single list of 2000 blocks stays whole. After
// it, a list that has ListChunkAfterBudget blocks is continued by a new list
// with the same format, so that building stays linear in the number of blocks.
constexpr qint64 ListBuildBudget = 2'000'000;
constexpr int ListChunkAfterBudget = 32;

// The level type of a \levelnfc value, or -1 for values that leave it.
int typeOfNumberFormat(int value)
{
    switch (value) {
    case 0:
        return LRVListLevelDecimal;
    case 1:
        return LRVListLevelUpperRoman;
    case 2:
        return LRVListLevelLowerRoman;
    case 3:
        return LRVListLevelUpperAlpha;
    case 4:
        return LRVListLevelLowerAlpha;
    case 23:
        return LRVListLevelBullet;
    default:
        return -1;
    }
}

void appendBounded(QString &target, const QString &text)
{
    const qsizetype room = MaxLevelTextLength - target.size();
    if (room > 0)
        target.append(text.left(room));
}

} // namespace

LRVRtfListReader::LRVRtfListReader(LRVTextRtfReaderPrivate &reader) : d(reader) {}

bool LRVRtfListReader::inListTable() const
{
    return d.destination == DestListTable || d.destination == DestLevelText ||
           d.destination == DestLevelMarker;
}

LRVListLevelDef *LRVRtfListReader::lastLevel()
{
    if (lists.isEmpty() || lastListFull || lists.last().levels.isEmpty())
        return nullptr;
    return &lists.last().levels.last();
}

void LRVRtfListReader::setLastListId(int id)
{
    const qsizetype last = lists.size() - 1;
    const int old = lists.last().listId;
    // Only the last list changes, so no later list can take over the old id.
    const auto it = firstListIndex.constFind(old);
    if (it != firstListIndex.constEnd() && it.value() == last)
        firstListIndex.remove(old);
    lists.last().listId = id;
    if (!firstListIndex.contains(id))
        firstListIndex.insert(id, last);
}

int LRVRtfListReader::handleWord(const LRVRtfControlWord &word)
{
    switch (word.id) {
    case KwListtable:
        d.destination = DestListTable;
        break;
    case KwList:
        if (inListTable()) {
            lists.append(LRVRtfListDef());
            lastListFull = false;
            if (!firstListIndex.contains(-1))
                firstListIndex.insert(-1, lists.size() - 1);
        }
        break;
    case KwListid:
        if (inListTable() && !lists.isEmpty())
            setLastListId(word.parameter);
        else if (d.destination == DestListOverride && !overrides.isEmpty())
            overrides.last().listId = word.parameter;
        break;
    case KwListtemplateid:
        if (inListTable() && !lists.isEmpty())
            lists.last().templateId = word.parameter;
        break;
    case KwListlevel:
        if (inListTable() && !lists.isEmpty()) {
            if (lists.last().levels.size() < MaxLevelsPerList)
                lists.last().levels.append(LRVListLevelDef());
            else
                lastListFull = true;
        }
        break;
    case KwLevelnfc:
    case KwLevelnfcn:
        if (inListTable() && word.parameter >= 0 && word.parameter <= 23) {
            const int type = typeOfNumberFormat(word.parameter);
            LRVListLevelDef *level = lastLevel();
            if (level && type >= 0)
                level->type = type;
        }
        break;
    case KwLevelstartat:
        if (d.destination == DestListOverrideLevel && overrideStartAt && !overrides.isEmpty() &&
            !overrides.last().levelStarts.isEmpty()) {
            overrides.last().levelStarts.last() = qBound(0, word.parameter, MaxStartNumber);
        } else if (inListTable()) {
            LRVListLevelDef *level = lastLevel();
            if (level)
                level->startAt = qBound(0, word.parameter, MaxStartNumber);
        }
        break;
    case KwLeveltext:
        d.destination = DestLevelText;
        levelTextDepth = d.destinationStack.size();
        break;
    case KwLevelmarker:
        d.destination = DestLevelMarker;
        break;
    case KwListoverridetable:
        d.destination = DestListOverrideTable;
        break;
    case KwListoverride:
        if (d.destination == DestListOverrideTable) {
            d.destination = DestListOverride;
            overrides.append(LRVRtfListOverride());
        }
        break;
    case KwLs:
        if (d.destination == DestBody) {
            if (!d.insideNote()) {
                d.currentBlockFormat.setProperty(LRVListOverride, word.parameter);
                highestOverride = qMax(highestOverride, word.parameter);
            }
        } else if (d.destination == DestListOverride && !overrides.isEmpty()) {
            overrides.last().overrideNumber = word.parameter;
            highestOverride = qMax(highestOverride, word.parameter);
        }
        break;
    case KwLfolevel:
        if (d.destination == DestListOverride && !overrides.isEmpty()) {
            d.destination = DestListOverrideLevel;
            overrideStartAt = false;
            if (overrides.last().levelStarts.size() < MaxLevelsPerList)
                overrides.last().levelStarts.append(-1);
            else
                d.skipGroup();
        } else {
            d.skipGroup();
        }
        break;
    case KwListoverridestartat:
        if (d.destination == DestListOverrideLevel)
            overrideStartAt = true;
        break;
    case KwIlvl:
        d.currentBlockFormat.setProperty(LRVListLevel, word.parameter);
        applyLevelIndents(word.parameter);
        break;
    default:
        // \listhybrid, \levelprepend, \leveltemplateid: recognised, no effect.
        break;
    }
    return 0;
}

bool LRVRtfListReader::handleLevelIndent(const LRVRtfControlWord &word)
{
    if (word.id != KwLi && word.id != KwLin && word.id != KwFi)
        return false;
    if (!inListTable())
        return false;
    // Inside the list table an indent never reaches the paragraph format;
    // without a level to act on it is dropped.
    LRVListLevelDef *level = lastLevel();
    if (!level)
        return true;
    const double x = lrvTwipsToDocumentUnits(word.parameter);
    if (word.id == KwFi) {
        level->firstLineIndent = x + level->indent;
    } else {
        level->firstLineIndent += x - level->indent;
        level->indent = x;
    }
    return true;
}

void LRVRtfListReader::flushText(int destination, const QString &text)
{
    if (text.isEmpty())
        return;
    LRVListLevelDef *level = lastLevel();
    if (!level)
        return;
    if (destination == DestLevelText) {
        QString cleaned = text;
        cleaned.remove(QLatin1String(" ;"));
        cleaned.remove(QLatin1Char(';'));
        appendBounded(level->levelText, cleaned);
    } else if (destination == DestLevelMarker) {
        appendBounded(level->levelMarker, text);
    }
}

void LRVRtfListReader::endLevelText()
{
    // Groups nested in the level text group end here too; the text is only
    // complete when the level text group itself ends.
    if (d.destinationStack.size() != levelTextDepth)
        return;
    levelTextDepth = -1;
    LRVListLevelDef *level = lastLevel();
    if (!level || level->levelText.isEmpty())
        return;
    const QString &text = level->levelText;
    // The first character is the length of the text that follows.
    const QString t = text.mid(1, text.at(0).unicode());
    if (!t.isEmpty() && isBulletText(t)) {
        level->type = LRVListLevelBullet;
        level->levelText = normaliseReadBullets(t);
        return;
    }
    // Characters 0 ... 9 stand for the numbers of levels 0 ... 9; they become
    // placeholders relative to this level: %0 for its own number, %1 for its
    // parent's and so on.
    const qsizetype index = lists.last().levels.size() - 1;
    QString converted;
    converted.reserve(t.size() + 8);
    for (const QChar c : t) {
        const char16_t code = c.unicode();
        if (code <= 9) {
            converted += QLatin1Char('%');
            converted += QString::number(index - qsizetype(code));
        } else {
            converted += c;
        }
    }
    level->levelText = converted;
}

void LRVRtfListReader::applyLevelIndents(int level)
{
    // Explicit indents win: a paragraph whose first line does not start at the
    // margin keeps its own.
    if (std::round(d.currentBlockFormat.leftMargin() + d.currentBlockFormat.textIndent()) != 0.0)
        return;
    if (lists.isEmpty())
        return;
    qsizetype chosen = 0;
    if (d.currentBlockFormat.hasProperty(LRVListOverride))
        chosen = firstListIndex.value(d.currentBlockFormat.intProperty(LRVListOverride), 0);
    const LRVRtfListDef &list = lists.at(chosen);
    if (!list.isPresent())
        return;
    if (level < 0 || level >= list.levels.size())
        return;
    const LRVListLevelDef &def = list.levels.at(level);
    if (!(def.indent < 1000.0))
        return;
    if (d.insideNote())
        return;
    d.currentBlockFormat.setProperty(LRVLeftIndent, def.indent);
    d.currentBlockFormat.setLeftMargin(def.indent);
    d.currentBlockFormat.setTextIndent(def.firstLineIndent - def.indent);
}

void LRVRtfListReader::resolveLists()
{
    listsByOverride.clear();
    QTextDocument *document = d.document;
    if (!document)
        return;

    // Override number -> index of its list in the list table: the first
    // override with that number whose list id names a list.
    QHash<int, qsizetype> listOfOverride;
    QHash<int, QList<int>> startsOfOverride;
    for (const LRVRtfListOverride &entry : std::as_const(overrides)) {
        if (listOfOverride.contains(entry.overrideNumber))
            continue;
        const auto it = firstListIndex.constFind(entry.listId);
        if (it != firstListIndex.constEnd()) {
            listOfOverride.insert(entry.overrideNumber, it.value());
            if (!entry.levelStarts.isEmpty())
                startsOfOverride.insert(entry.overrideNumber, entry.levelStarts);
        }
    }

    // Runs of the older numbering get override numbers above every number
    // the input uses.
    const int legacyRuns = d.legacyLists.runCount();
    const int legacyBase =
        highestOverride < INT_MAX - legacyRuns ? highestOverride + 1 : INT_MIN + 1;
    auto legacyRunOf = [&](int overrideNumber) {
        const qint64 run = qint64(overrideNumber) - legacyBase;
        return run >= 0 && run < legacyRuns ? int(run) : -1;
    };

    // One QTextList holds the items of one RTF list at one level under one
    // parent item, as Qt's own lists nest. Its format tells Qt how to number
    // and indent it, and keeps the RTF list's levels and override number.
    QHash<quint64, QTextListFormat> formats;
    auto levelsOf = [&](int overrideNumber) {
        const int run = legacyRunOf(overrideNumber);
        if (run >= 0)
            return d.legacyLists.levelsOfRun(run);
        const auto it = listOfOverride.constFind(overrideNumber);
        if (it == listOfOverride.constEnd())
            return QList<LRVListLevelDef>();
        QList<LRVListLevelDef> levels = lists.at(it.value()).levels;
        // \lfolevel start numbers of the override replace the list's own.
        const QList<int> starts = startsOfOverride.value(overrideNumber);
        for (qsizetype k = 0; k < qMin(starts.size(), levels.size()); ++k) {
            if (starts.at(k) >= 0)
                levels[k].startAt = starts.at(k);
        }
        return levels;
    };
    auto formatFor = [&](int overrideNumber, int level) {
        const quint64 key = (quint64(quint32(overrideNumber)) << 8) | quint64(level);
        auto cached = formats.constFind(key);
        if (cached == formats.constEnd()) {
            QTextListFormat format = listFormatForLevel(levelsOf(overrideNumber), level);
            format.setProperty(LRVListOverride, overrideNumber);
            format.setProperty(LRVListLevel, level);
            cached = formats.insert(key, format);
        }
        return cached.value();
    };

    // The runs open for each override number, one per level: an item at
    // level n ends the runs below it, so their numbering starts again under
    // the next parent item.
    using OpenRuns = std::array<QTextList *, LRVMaxListLevel + 1>;
    QHash<int, OpenRuns> open;
    const double step = document->indentWidth();
    const double defaultTab = lrvTwipsToDocumentUnits(720);

    qint64 work = 0;
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        // The empty paragraph after the last \par is no item: RTF ends a
        // paragraph with \par, and the list formats it inherits show no
        // number there.
        const bool trailingEmpty = !block.next().isValid() && block.length() <= 1;
        if (format.hasProperty(LRVLegacyListRun)) {
            // The run mark of the older numbering is the reader's own: it
            // leaves the document, and a paragraph with no \ls of its own
            // joins the list made for its run.
            const int run = format.intProperty(LRVLegacyListRun);
            format.clearProperty(LRVLegacyListRun);
            if (!format.hasProperty(LRVListOverride) && run >= 0 && run < legacyRuns &&
                !trailingEmpty)
                format.setProperty(LRVListOverride, legacyBase + run);
            QTextCursor(block).setBlockFormat(format);
        }
        if (!format.hasProperty(LRVListOverride) || trailingEmpty)
            continue;
        const int overrideNumber = format.intProperty(LRVListOverride);
        const int rtfLevel =
            format.hasProperty(LRVListLevel) ? format.intProperty(LRVListLevel) : 0;
        const int level = qBound(0, rtfLevel, LRVMaxListLevel);

        OpenRuns &runs = open[overrideNumber];
        for (int deeper = level + 1; deeper <= LRVMaxListLevel; ++deeper)
            runs[deeper] = nullptr;
        QTextList *list = runs[level];
        if (list && (work < ListBuildBudget || list->count() < ListChunkAfterBudget)) {
            work += list->count();
            list->add(block);
        } else {
            QTextListFormat listFormat = formatFor(overrideNumber, level);
            if (level > 0) {
                // A run under one parent item: Qt draws the parents'
                // numbers of a composite level text as part of the prefix.
                std::array<int, LRVMaxListLevel + 1> numbers;
                for (int k = 0; k < level; ++k)
                    numbers[k] =
                        runs[k] ? runs[k]->count() + listStartNumber(runs[k]->format()) - 1 : 1;
                QString prefix;
                QString suffix;
                if (runNumberAffixes(levelsOf(overrideNumber), level, numbers.data(), level,
                                     &prefix, &suffix)) {
                    listFormat.setNumberPrefix(prefix);
                    listFormat.setNumberSuffix(suffix);
                }
            }
            if (list) {
                // Past the budget a long run goes on in a new list, numbered on.
                const QTextListFormat previous = list->format();
                const int start =
                    previous.hasProperty(LRVListStart) ? previous.intProperty(LRVListStart) : 1;
                listFormat.setProperty(LRVListStart, start + list->count());
            }
            QTextCursor cursor(block);
            list = cursor.createList(listFormat);
            runs[level] = list;
            listsByOverride.insert(overrideNumber, list);
        }

        // Qt draws the label left of the text and indents the list by its
        // indent steps. The text goes where RTF puts it after the label (the
        // left indent for a hanging first line, else the next default tab),
        // and the paragraph's own indents stay for the writer.
        const double left = format.doubleProperty(LRVLeftIndent);
        const double firstLine = format.textIndent();
        const double textStart = firstLine < 0 ? left : left + firstLine + defaultTab;
        QTextBlockFormat modifier;
        modifier.setProperty(LRVListBlockLevel, level);
        modifier.setProperty(LRVLeftIndent, left);
        modifier.setProperty(LRVListFirstLineIndent, firstLine);
        modifier.setLeftMargin(textStart - list->format().indent() * step);
        modifier.setTextIndent(0);
        QTextCursor(block).mergeBlockFormat(modifier);
    }
    listsByOverride.clear();
}
