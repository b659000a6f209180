// Lists: the list table and override table, and the list text at the start
// of a list paragraph.

#include "lrvformatproperties.h"
#include "lrvlistblocks.h"
#include "lrvlistmodel.h"
#include "lrvlistnumbering.h"
#include "lrvtextrtfwriter_p.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextList>
#include <QTextListFormat>

#include <initializer_list>

namespace {

// A list made with Qt's own list styles carries no level definitions. For a
// numbered style its one level is taken from the style, so that the list
// stays numbered; bullet styles keep the default level.
LRVListLevelDef levelOfPlainListFormat(const QTextListFormat &format)
{
    LRVListLevelDef level;
    switch (format.style()) {
    case QTextListFormat::ListDecimal:
        level.type = LRVListLevelDecimal;
        break;
    case QTextListFormat::ListLowerAlpha:
        level.type = LRVListLevelLowerAlpha;
        break;
    case QTextListFormat::ListUpperAlpha:
        level.type = LRVListLevelUpperAlpha;
        break;
    case QTextListFormat::ListLowerRoman:
        level.type = LRVListLevelLowerRoman;
        break;
    case QTextListFormat::ListUpperRoman:
        level.type = LRVListLevelUpperRoman;
        break;
    default: {
        // Bullet styles: the character Qt draws for them.
        const QChar bullet = bulletCharOfStyle(format.style());
        if (!bullet.isNull())
            level.levelText = QString(bullet);
        return level;
    }
    }
    const QString suffix = format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix()
                                                                             : QStringLiteral(".");
    level.levelText = format.numberPrefix() + QStringLiteral("%0") + suffix;
    return level;
}

// \levelnfc of a level type.
int levelNumberFormat(int type)
{
    switch (type) {
    case LRVListLevelBullet:
        return 23;
    case LRVListLevelUpperRoman:
        return 1;
    case LRVListLevelLowerRoman:
        return 2;
    case LRVListLevelUpperAlpha:
        return 3;
    case LRVListLevelLowerAlpha:
        return 4;
    default:
        return 0;
    }
}

void replaceChars(QString &text, std::initializer_list<char16_t> chars, const QString &word)
{
    for (const char16_t c : chars)
        text.replace(QChar(c), word);
}

// The marker words of a level: the level text from its first %0 on, with
// bullet characters and the %0 placeholder replaced by the words of the
// level's style.
QString levelMarkerOf(const QString &text, int style)
{
    QString marker = text;
    if (marker.contains(QLatin1Char('%'))) {
        const qsizetype at = marker.indexOf(QLatin1String("%0"));
        if (at > 0)
            marker.remove(0, at);
    }
    switch (style) {
    case LRVListCheck:
        replaceChars(marker, {0x2713}, QStringLiteral("{check}"));
        break;
    case LRVListDiamond:
        replaceChars(marker, {0x25C6, 0x2B25, 0x2B29}, QStringLiteral("{diamond}"));
        break;
    case LRVListHyphen:
        replaceChars(marker, {0x2043, 0x2010, 0x002D, 0x2212}, QStringLiteral("{hyphen}"));
        break;
    case QTextListFormat::ListSquare:
        replaceChars(marker, {0x25A0, 0x25AA}, QStringLiteral("{square}"));
        break;
    case QTextListFormat::ListCircle:
        replaceChars(marker, {0x25CB, 0x25E6}, QStringLiteral("{circle}"));
        break;
    case QTextListFormat::ListDisc:
        replaceChars(marker, {0x25CF, 0x2022}, QStringLiteral("{disc}"));
        break;
    case QTextListFormat::ListUpperRoman:
        marker.replace(QLatin1String("%0"), QLatin1String("{upper-roman}"));
        break;
    case QTextListFormat::ListLowerRoman:
        marker.replace(QLatin1String("%0"), QLatin1String("{lower-roman}"));
        break;
    case QTextListFormat::ListUpperAlpha:
        marker.replace(QLatin1String("%0"), QLatin1String("{upper-alpha}"));
        break;
    case QTextListFormat::ListLowerAlpha:
        marker.replace(QLatin1String("%0"), QLatin1String("{lower-alpha}"));
        break;
    default:
        marker.replace(QLatin1String("%0"), QLatin1String("{decimal}"));
        break;
    }
    return marker;
}

// Longest level text whose length fits the one-byte length prefix.
constexpr qsizetype MaxLevelTextLength = 255;

// The level text after its length byte: through the raw escaper, except that
// backslashes and braces are escaped so that they cannot end the group.
void writeLevelText(LRVTextRtfWriterPrivate &w, const QString &text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\') && c != QLatin1Char('{') && c != QLatin1Char('}'))
            continue;
        w.writeEscapedText(text.mid(start, i - start), 0, false, false, true, QString());
        w.writeRawChar('\\');
        w.writeRawChar(char(c.unicode()));
        start = i + 1;
    }
    w.writeEscapedText(text.mid(start), 0, false, false, true, QString());
}

// One \listlevel group; v is the 0-based level index.
void writeListLevel(LRVTextRtfWriterPrivate &w, const LRVListLevelDef &level, int v,
                    const QTextCharFormat &charFormat)
{
    w.writeLineFeed();
    w.openGroup();
    w.writeWord("\\listlevel");
    const int numberFormat = levelNumberFormat(level.type);
    w.writeWord("\\levelnfc", numberFormat);
    w.writeWord("\\levelnfcn", numberFormat);
    w.writeWord("\\leveljc", 0);
    w.writeWord("\\leveljcn", 0);
    w.writeWord("\\levelfollow", 0);
    w.writeWord("\\levelstartat", level.startAt);
    w.writeWord("\\levelspace", 360);
    w.writeWord("\\levelindent", 0);

    const QString text = normaliseBullets(level.levelText);

    if (!text.isEmpty()) {
        const QString marker = levelMarkerOf(text, styleOfLevel(level));
        if (!marker.isEmpty() && marker != text) {
            QString escaped = marker;
            escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
            escaped.replace(QLatin1Char('{'), QLatin1String("\\{"));
            escaped.replace(QLatin1Char('}'), QLatin1String("\\}"));
            w.openGroup();
            w.writeWord("\\*");
            w.writeWord("\\levelmarker");
            w.writeRawChar(' ');
            w.writeRaw(escaped.toLatin1());
            w.closeGroup();
        }
    }

    // Placeholders %n become the code of the level they stand for; the
    // numbers string collects their 1-based positions behind the length.
    // One pattern per thread, so that writers on several threads share none.
    thread_local const QRegularExpression placeholder(QStringLiteral("%(\\d+)"));
    QString levelText = text.left(MaxLevelTextLength);
    QByteArray numbers;
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch match = placeholder.match(levelText, from);
        if (!match.hasMatch())
            break;
        bool ok = false;
        const int base = match.captured(1).toInt(&ok);
        const int code = ok && v - base >= 1 ? v - base : 0;
        const qsizetype at = match.capturedStart();
        levelText.replace(at, match.capturedLength(), QChar(char16_t(code)));
        numbers.append(char(qMin<qsizetype>(at + 1, 255)));
        from = at + 1;
    }

    w.openGroup();
    w.writeWord("\\leveltext");
    w.writeWord("\\leveltemplateid", v + 1);
    // The length always goes out as a byte escape: as a plain character it
    // could be taken for part of the control word before it.
    w.writeHexByte(uchar(levelText.size()));
    writeLevelText(w, levelText);
    w.writeSemicolon();
    w.closeGroup();

    w.openGroup();
    w.writeWord("\\levelnumbers");
    // Positions as byte escapes for the same reason.
    for (const char position : std::as_const(numbers))
        w.writeHexByte(uchar(position));
    w.writeSemicolon();
    w.closeGroup();

    w.writeCharacterProperties(charFormat);

    w.writeWord("\\fi", w.twips(level.firstLineIndent - level.indent));
    w.writeWord("\\li", w.twips(level.indent));
    w.writeWord("\\lin", w.twips(level.indent));
    w.closeGroup();
}

} // namespace

void LRVTextRtfWriterPrivate::collectLists(QTextDocument *doc)
{
    QHash<int, int> entryOfOverride;
    // The entry of the last list paragraph: a nested list made through Qt's
    // API belongs to the list it follows.
    int lastEntry = -1;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QTextList *list = block.textList();
        if (!list)
            continue;
        const auto known = listNumbers.constFind(list);
        if (known != listNumbers.constEnd()) {
            lastEntry = known.value() - 1;
            continue;
        }
        const QTextListFormat format = list->format();
        const int level = blockListLevel(block);
        int entry = -1;
        if (format.hasProperty(LRVListOverride)) {
            const int overrideNumber = format.intProperty(LRVListOverride);
            entry = entryOfOverride.value(overrideNumber, -1);
            if (entry < 0) {
                LRVRtfListEntry added;
                added.fromOverride = true;
                added.levels = levelsOfListFormat(format);
                if (added.levels.isEmpty())
                    added.levels.append(levelOfPlainListFormat(format));
                added.charFormat = block.charFormat();
                entry = int(lists.size());
                lists.append(added);
                entryOfOverride.insert(overrideNumber, entry);
            }
        } else {
            if (level == 0 || lastEntry < 0 || lists.at(lastEntry).fromOverride) {
                LRVRtfListEntry added;
                added.levels = levelsOfListFormat(format);
                added.charFormat = block.charFormat();
                entry = int(lists.size());
                lists.append(added);
            } else {
                entry = lastEntry;
            }
            // Levels Qt's own lists stand for: style, number text and indent
            // of each nested list.
            LRVRtfListEntry &target = lists[entry];
            if (target.levels.size() <= level) {
                while (target.levels.size() <= level)
                    target.levels.append(LRVListLevelDef());
                LRVListLevelDef def = levelOfPlainListFormat(format);
                const LRVParagraphIndents indents = paragraphIndents(block.blockFormat(), list);
                def.indent = indents.left;
                def.firstLineIndent =
                    indents.left + (sameLength(indents.firstLine, 0.0) ? -18.0 : indents.firstLine);
                def.startAt = listStartNumber(format);
                target.levels[level] = def;
            }
        }
        listNumbers.insert(list, entry + 1);
        lastEntry = entry;
    }
}

void LRVTextRtfWriterPrivate::writeListTable()
{
    if (lists.isEmpty())
        return;

    openGroup();
    writeWord("\\*");
    writeWord("\\listtable");
    for (qsizetype i = 0; i < lists.size(); ++i) {
        const LRVRtfListEntry &entry = lists.at(i);
        const int number = int(i + 1);
        writeLineFeed();
        openGroup();
        writeWord("\\list");
        writeWord("\\listtemplateid", number);
        writeWord("\\listhybrid");

        QList<LRVListLevelDef> levels = entry.levels;
        if (levels.isEmpty())
            levels.append(LRVListLevelDef());
        const qsizetype levelCount = qMin<qsizetype>(levels.size(), 8);
        for (qsizetype v = 0; v < levelCount; ++v)
            writeListLevel(*this, levels.at(v), int(v), entry.charFormat);

        openGroup();
        writeWord("\\listname");
        writeRawChar(' ');
        writeSemicolon();
        closeGroup();
        writeWord("\\listid", number);
        closeGroup();
    }
    closeGroup();
    writeLineFeed();

    openGroup();
    writeWord("\\*");
    writeWord("\\listoverridetable");
    for (qsizetype i = 1; i <= lists.size(); ++i) {
        openGroup();
        writeWord("\\listoverride");
        writeWord("\\listid", i);
        writeWord("\\listoverridecount", 0);
        writeWord("\\ls", i);
        closeGroup();
    }
    closeGroup();
    writeLineFeed();
}

QString LRVTextRtfWriterPrivate::listItemTextOf(const QTextList *list, const QTextBlock &block)
{
    // Blocks are written in document order, so the walk through a list moves
    // one item at a time; the texts of all items are made once per list.
    auto found = listItemCache.find(list);
    if (found == listItemCache.end())
        found = listItemCache.insert(list, {listItemTexts(list), 0});
    ListItemTexts &items = *found;
    int index = items.next;
    if (index >= list->count() || list->item(index) != block)
        index = list->itemNumber(block);
    if (index < 0 || index >= items.texts.size())
        return QString();
    items.next = index + 1;
    return items.texts.at(index);
}

void LRVTextRtfWriterPrivate::writeListParagraph(const QTextBlock &block, bool newProperties)
{
    QTextList *list = block.textList();
    if (!list)
        return;
    if (newProperties)
        writeWord("\\ls", listNumber(list));
    writeWord("\\ilvl", blockListLevel(block));

    openGroup();
    writeWord("\\listtext");
    writeRawChar('\t');
    const QTextCharFormat charFormat = block.charFormat();
    writeCharacterProperties(charFormat);

    const QString text = normaliseBullets(listItemTextOf(list, block));
    writeRawChar(' ');
    if (isBulletStyle(listStyleOfBlock(block))) {
        for (const QChar c : text) {
            const signed char latin1 = static_cast<signed char>(c.toLatin1());
            if (latin1 >= 32) {
                writeRawChar(char(latin1));
            } else if (c.unicode() > 127) {
                writeWord("\\uc", 0);
                writeWord("\\u", c.unicode());
            } else {
                writeHexByte(uchar(c.unicode()));
            }
        }
        writeRawChar(' ');
    } else {
        writeEscapedText(text, fontNumberOfFont(charFormat), false, false, false,
                         charFormat.stringProperty(LRVLinkTarget));
    }
    writeRawChar('\t');
    closeGroup();
}
