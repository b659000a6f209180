// The header of the output: header line, font table, colour tables, style
// sheet, information group, page and document settings.

#include "lrvformatproperties.h"
#include "lrvhighprecisioncolor.h"
#include "lrvlanguages.h"
#include "lrvrtfcodepages.h"
#include "lrvtextrtfwriter_p.h"

#include <QDateTime>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>

namespace {

// Footnote numbering words by numbering kind; anything else is arabic.
const char *footnoteNumberingWord(int numbering)
{
    static const char *const words[] = {"ftnnar",  "ftnnalc", "ftnnauc",
                                        "ftnnrlc", "ftnnruc", "ftnnchi"};
    return numbering >= 0 && numbering < 6 ? words[numbering] : words[0];
}

QByteArray numberingWord(const char *prefix, int numbering)
{
    return QByteArray(prefix) + footnoteNumberingWord(numbering);
}

} // namespace

bool LRVTextRtfWriterPrivate::writeHeaderLine()
{
    writeRaw("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0");
    writeLineFeed();
    return pushOutput();
}

void LRVTextRtfWriterPrivate::writeFontTable()
{
    codePages.clear();
    openGroup();
    writeWord("\\fonttbl");
    for (int i = 0; i < fonts.size(); ++i) {
        const LRVRtfFontEntry &entry = fonts.at(i);
        openGroup();
        writeWord("\\f", i);

        const QString lower = entry.family.toLower();
        if (lower.contains(QLatin1String("symbol")) || lower.contains(QLatin1String("dingbat"))) {
            writeWord("\\ftech");
        } else if (lower.contains(QLatin1String("script"))) {
            writeWord("\\fscript");
        } else {
            switch (entry.styleHint) {
            case 0:
                writeWord("\\fswiss");
                break;
            case 1:
                writeWord("\\froman");
                break;
            case 2:
                writeWord("\\fmodern");
                break;
            case 3:
                writeWord("\\fdecor");
                break;
            default:
                writeWord("\\fnil");
                break;
            }
        }
        writeWord("\\fcharset", entry.charset);
        writeWord("\\fprq", entry.fixedPitch ? 1 : 2);

        LRVRtfCodePageRecord record;
        record.codePage = charsetToCodePage(entry.charset);
        const LRVCodePageInfo info = codePageInfo(record.codePage);
        // A code page that reports no character size still gets one fallback
        // byte per character: \uc0 would let the fallback through as text.
        record.maxCharSize = qMax(1, info.maxCharSize);
        if (!info.defaultChar.isNull())
            record.defaultChar = info.defaultChar;
        codePages.append(record);

        QString name = entry.family;
        if (usePostScriptFontNames && !entry.postScriptName.isEmpty())
            name = entry.postScriptName;
        writeEscapedText(name, i, true, true, false, QString());
        writeSemicolon();
        closeGroup();
    }
    closeGroup();
    writeLineFeed();
}

void LRVTextRtfWriterPrivate::writeColourTable()
{
    openGroup();
    writeWord("\\colortbl");
    writeSemicolon();
    for (const QColor &colour : std::as_const(colours)) {
        writeWord("\\red", colour.red());
        writeWord("\\green", colour.green());
        writeWord("\\blue", colour.blue());
        writeSemicolon();
    }
    closeGroup();
    writeLineFeed();
    writeExpandedColourTable();
}

void LRVTextRtfWriterPrivate::writeExpandedColourTable()
{
    const QVariant property = sourceDocument->property(lrvRgbToHighPrecisionProperty);
    if (!property.isValid())
        return;
    const LRVRgbToHighPrecisionMap map = qvariant_cast<LRVRgbToHighPrecisionMap>(property);
    if (map.isEmpty())
        return;

    QByteArray entries;
    bool anyColour = false;
    for (const QColor &colour : std::as_const(colours)) {
        const auto found = map.constFind(colour.rgb());
        if (found == map.constEnd() || !found->isValid()) {
            entries += ';';
            continue;
        }
        const LRVHighPrecisionColorType &precise = *found;
        QByteArray word;
        switch (precise.colorSpace()) {
        case LRVHighPrecisionColorType::GenericRgb:
            word = "\\csgenericrgb";
            break;
        case LRVHighPrecisionColorType::SRgb:
            word = "\\cssrgb";
            break;
        case LRVHighPrecisionColorType::DisplayP3:
            word = "\\cspthree";
            break;
        case LRVHighPrecisionColorType::Gray:
            word = "\\csgray";
            break;
        default:
            entries += ';';
            continue;
        }
        entries += word;
        const int count = precise.colorSpace() == LRVHighPrecisionColorType::Gray ? 1 : 3;
        for (int i = 0; i < count; ++i)
            entries += "\\c" + QByteArray::number(precise.component(i));
        entries += ';';
        anyColour = true;
    }
    if (!anyColour)
        return;
    openGroup();
    writeWord("\\*");
    writeWord("\\expandedcolortbl");
    writeSemicolon();
    writeRaw(entries);
    closeGroup();
    writeLineFeed();
}

void LRVTextRtfWriterPrivate::collectStyles()
{
    QList<QUuid> paragraphIds;
    QList<QUuid> characterIds;
    QSet<QUuid> seenParagraph;
    QSet<QUuid> seenCharacter;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat blockFormat = block.blockFormat();
        if (blockFormat.hasProperty(LRVStyleId)) {
            const QUuid id = blockFormat.property(LRVStyleId).toUuid();
            if (!seenParagraph.contains(id)) {
                seenParagraph.insert(id);
                paragraphIds.append(id);
            }
        }
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat charFormat = it.fragment().charFormat();
            if (!charFormat.hasProperty(LRVStyleId))
                continue;
            const QUuid id = charFormat.property(LRVStyleId).toUuid();
            if (!seenCharacter.contains(id)) {
                seenCharacter.insert(id);
                characterIds.append(id);
            }
        }
    }
    for (const QUuid &id : std::as_const(characterIds)) {
        if (!seenParagraph.contains(id))
            paragraphIds.append(id);
    }

    usedStyles.clear();
    for (const QUuid &id : std::as_const(paragraphIds)) {
        if (id.isNull())
            continue;
        const LRVTextStyle style = LRVTextStyle::findById(styles, id);
        if (style.id.isNull() || style.name.isEmpty())
            continue;
        if (!(style.styleFlags &
              (LRVTextStyle::AppliesToCharFormat | LRVTextStyle::AppliesToBlockFormat))) {
            continue;
        }
        if (!style.charFormat.isCharFormat() && !style.blockFormat.isBlockFormat())
            continue;
        usedStyles.append(style);
    }
}

void LRVTextRtfWriterPrivate::writeStyleSheet()
{
    if (!fullDocument || usedStyles.isEmpty())
        return;

    openGroup();
    writeWord("\\stylesheet");
    flushDelimiter();
    openGroup();
    writeWord("\\s", 0);
    flushDelimiter();
    writeRaw("Normal;");
    closeGroup();

    // The words are given to the formats only after the whole sheet is
    // written, so that no entry refers to a style of the sheet.
    QHash<QUuid, QByteArray> words;
    int paragraphNumber = 1;
    int characterNumber = 25;
    for (const LRVTextStyle &style : std::as_const(usedStyles)) {
        openGroup();
        const bool appliesToBlock = style.styleFlags & LRVTextStyle::AppliesToBlockFormat;
        const bool appliesToChar = style.styleFlags & LRVTextStyle::AppliesToCharFormat;
        if (appliesToBlock || !appliesToChar) {
            writeWord("\\s", paragraphNumber);
            words.insert(style.id, "s" + QByteArray::number(paragraphNumber));
            ++paragraphNumber;
        } else {
            writeWord("\\*");
            writeWord("\\cs", characterNumber);
            words.insert(style.id, "cs" + QByteArray::number(characterNumber));
            ++characterNumber;
        }
        flushDelimiter();
        if (appliesToBlock)
            writeParagraphProperties(style.blockFormat, nullptr, 0.0);
        if (appliesToChar)
            writeCharacterProperties(style.charFormat);
        // Heading level N is outline level N - 1 (the paragraph properties
        // write a style's own level); a style named "Heading N" without a
        // level of its own is level N.
        const bool ownLevel = appliesToBlock && (style.blockFormat.headingLevel() > 0 ||
                                                 style.blockFormat.hasProperty(LRVOutlineLevel));
        if (!ownLevel && style.name.startsWith(QLatin1String("Heading "), Qt::CaseInsensitive)) {
            bool ok = false;
            const int level = style.name.mid(8).trimmed().toInt(&ok);
            if (ok && level >= 1 && level <= 9)
                writeWord("\\outlinelevel", level - 1);
        }
        writeEscapedText(style.name, 0, false, true, false, QString());
        writeSemicolon();
        closeGroup();
    }
    closeGroup();
    writeLineFeed();
    styleWords = words;
}

void LRVTextRtfWriterPrivate::writeInformationGroup(bool withTimes)
{
    writeRaw("{\\info");
    writeLineFeed();
    const struct
    {
        const char *name;
        const QString &value;
    } fields[] = {
        {"title", information.title},        {"subject", information.subject},
        {"doccomm", information.comment},    {"author", information.author},
        {"*\\company", information.company},
    };
    for (const auto &field : fields) {
        if (field.value.isEmpty())
            continue;
        writeRaw("{\\");
        writeRaw(field.name);
        writeRawChar(' ');
        writeEscapedText(field.value, 0, false, false, false, QString());
        closeGroup();
        writeLineFeed();
    }
    if (withTimes)
        writeInformationTimes();
    if (!information.keywords.isEmpty()) {
        writeRaw("{\\keywords ");
        writeEscapedText(information.keywords, 0, false, false, false, QString());
        closeGroup();
    }
    closeGroup();
}

void LRVTextRtfWriterPrivate::writeInformationTimes()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray stamp = QStringLiteral("\\yr%1\\mo%2\\dy%3\\hr%4\\min%5\\sec%6}")
                                 .arg(now.date().year())
                                 .arg(now.date().month())
                                 .arg(now.date().day())
                                 .arg(now.time().hour())
                                 .arg(now.time().minute())
                                 .arg(now.time().second())
                                 .toLatin1();
    writeRaw("{\\creatim");
    writeRaw(stamp);
    writeLineFeed();
    writeRaw("{\\revtim");
    writeRaw(stamp);
    writeLineFeed();
}

void LRVTextRtfWriterPrivate::writePageSettings()
{
    if (paperWidth != -1 || paperHeight != -1) {
        writeWord("\\paperw", paperWidth);
        writeWord("\\paperh", paperHeight);
    }
    if (marginLeft != -1 || marginTop != -1 || marginRight != -1 || marginBottom != -1) {
        writeWord("\\margl", marginLeft);
        writeWord("\\margr", marginRight);
        writeWord("\\margt", marginTop);
        writeWord("\\margb", marginBottom);
    }
    const int language = lrvLanguageId(sourceDocument->property("documentLanguage").toString());
    if (language > 0)
        writeWord("\\deflang", language);
    const int tab = twips(sourceDocument->defaultTextOption().tabStopDistance());
    if (tab != 0 && tab != 720)
        writeWord("\\deftab", tab);
}

void LRVTextRtfWriterPrivate::writeSectionFootnoteSettings()
{
    if (footnoteRestart == 1) {
        writeWord("\\sftnrestart");
        writeWord("\\sftnrstpg");
    } else if (footnoteRestart == 2) {
        writeWord("\\sftnrestart");
    }
    writeBareWord(numberingWord("s", footnoteNumbering));
    writeBareWord(numberingWord("sa", endnoteNumbering));
}

void LRVTextRtfWriterPrivate::writeDocumentSettings()
{
    if (fullDocument) {
        writeWord("\\fet", 2);
        writeWord("\\ftnbj");
        writeWord("\\aenddoc");
        writeLineFeed();
    }

    writeWord("\\f", 0);
    const int size = defaultCharFormat.hasProperty(QTextFormat::FontPointSize) ||
                             defaultCharFormat.hasProperty(QTextFormat::FontPixelSize)
                         ? halfPoints(defaultCharFormat.font())
                         : 0;
    writeWord("\\fs", qMax(0, size));
    writeWord("\\cf", 0);

    if (!fullDocument)
        return;
    writeWord("\\ftnbj");
    if (footnoteRestart == 1) {
        writeWord("\\ftnrestart");
        writeWord("\\ftnrstpg");
    } else if (footnoteRestart == 2) {
        writeWord("\\ftnrestart");
    }
    writeBareWord(numberingWord("", footnoteNumbering));
    writeBareWord(numberingWord("a", endnoteNumbering));
    writeLineFeed();
    writeWord("\\sectd");
    writeSectionFootnoteSettings();
}
