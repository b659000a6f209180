// Sections, page headers and footers of a full document.
//
// The section writer runs before each body paragraph is opened. It decides
// from the paragraph's section properties and the header/footer settings
// whether a section break is due, and writes the section's page-numbering
// words and its header and footer groups.

#include "lrvdocumentunits.h"
#include "lrvfontnames.h"
#include "lrvformatproperties.h"
#include "lrvtextrtfwriter_p.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>

#include <array>

namespace {

// Left, centre and right text of one header or footer.
using Triple = std::array<QString, 3>;

Triple headerOf(const LRVHeaderFooterTexts &texts)
{
    return {texts.headerLeft, texts.headerCentre, texts.headerRight};
}

Triple footerOf(const LRVHeaderFooterTexts &texts)
{
    return {texts.footerLeft, texts.footerCentre, texts.footerRight};
}

// The last written triples start out as empty lists, which stand for three
// empty texts.
bool sameTriple(const QStringList &last, const Triple &triple)
{
    for (int i = 0; i < 3; ++i) {
        const QString written = i < last.size() ? last.at(i) : QString();
        if (written != triple[i])
            return false;
    }
    return true;
}

QStringList listOf(const Triple &triple)
{
    return {triple[0], triple[1], triple[2]};
}

bool hasBreakBefore(const QTextBlockFormat &format)
{
    return format.pageBreakPolicy().testFlag(QTextFormat::PageBreak_AlwaysBefore);
}

bool hasBreakAfter(const QTextBlockFormat &format)
{
    return format.pageBreakPolicy().testFlag(QTextFormat::PageBreak_AlwaysAfter);
}

// Replaces a title placeholder: first its all-capitals form by the title in
// capitals, then any other spelling by the title as it stands.
void replacePlaceholder(QString &text, const QString &placeholder, const QString &title)
{
    text.replace(placeholder.toUpper(), title.toUpper(), Qt::CaseSensitive);
    text.replace(placeholder, title, Qt::CaseInsensitive);
}

void replaceTitles(QString &text, const QString &title, const QString &parentTitle)
{
    replacePlaceholder(text, QStringLiteral("<$sectiontitle>"), title);
    replacePlaceholder(text, QStringLiteral("<$section_title>"), title);
    replacePlaceholder(text, QStringLiteral("<$pageGroupTitle>"), title);
    replacePlaceholder(text, QStringLiteral("<$sectionParentTitle>"), parentTitle);
    replacePlaceholder(text, QStringLiteral("<$pageGroupParentTitle>"), parentTitle);
}

// The page-number format word from the first page placeholder found in the
// header, else in the footer.
const char *pageNumberFormatWord(const Triple &header, const Triple &footer)
{
    for (const Triple *triple : {&header, &footer}) {
        const QString combined =
            ((*triple)[0] + QLatin1Char('\t') + (*triple)[1] + QLatin1Char('\t') + (*triple)[2])
                .trimmed();
        if (combined.contains(QLatin1String("<$p-r>")))
            return "\\pgnlcrm";
        if (combined.contains(QLatin1String("<$P-R>")))
            return "\\pgnucrm";
        if (combined.contains(QLatin1String("<$p>")))
            return "\\pgndec";
    }
    return "\\pgndec";
}

QString lineTextPart(const QString &text)
{
    QString part = text;
    part.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return part.trimmed();
}

// One header or footer group: the texts as one paragraph, a lone text aligned
// by its place, several texts on one line with centre and right tab stops.
void writeHeaderFooterGroup(LRVTextRtfWriterPrivate &d, const char *word, const Triple &texts,
                            const QFont &font)
{
    const QString &left = texts[0];
    const QString &centre = texts[1];
    const QString &right = texts[2];
    d.openGroup();
    d.writeWord(word);
    d.openGroup();
    if (left.isEmpty() && centre.isEmpty() && right.isEmpty()) {
        d.closeGroup();
        d.closeGroup();
        return;
    }
    d.writeWord("\\pard");

    const bool hasLeft = !left.trimmed().isEmpty();
    const bool hasCentre = !centre.trimmed().isEmpty();
    const bool hasRight = !right.trimmed().isEmpty();
    QString line;
    if (int(hasLeft) + int(hasCentre) + int(hasRight) == 1) {
        if (hasLeft) {
            d.writeWord("\\ql");
            line = lineTextPart(left);
        } else if (hasCentre) {
            d.writeWord("\\qc");
            line = lineTextPart(centre);
        } else {
            d.writeWord("\\qr");
            line = lineTextPart(right);
        }
    } else {
        const int width = d.paperWidth - d.marginRight - d.marginLeft;
        if (hasCentre) {
            d.writeWord("\\tqc");
            d.writeWord("\\tx", width / 2);
        }
        if (hasRight) {
            d.writeWord("\\tqr");
            d.writeWord("\\tx", width);
        }
        d.writeWord("\\ql");
        line = lineTextPart(left);
        if (!centre.isEmpty())
            line += QLatin1Char('\t') + lineTextPart(centre);
        if (!right.isEmpty())
            line += QLatin1Char('\t') + lineTextPart(right);
    }

    const int found = d.findFont(d.fontFamilyForLookup(font.family()), font.fixedPitch(),
                                 font.weight(), font.style() != QFont::StyleNormal);
    const int fontNumber = found < 0 ? 0 : found;
    d.openGroup();
    d.writeWord("\\f", fontNumber);
    d.writeWord("\\fs", 2 * font.pointSize());
    d.writeEscapedText(line, fontNumber, false, true, false, QString());
    d.writeWord("\\par");
    d.closeGroup();
    d.closeGroup();
    d.closeGroup();
    d.writeLineFeed();
}

// True when the page group that starts at this block (the blocks up to the
// next page break) fits on one page. Once a group runs to the end of the
// document, no later group is tested.
bool pageGroupFits(LRVTextRtfWriterPrivate &d, const QTextBlock &block, bool first)
{
    if (!d.pageFit)
        return false;
    if (!first && !hasBreakBefore(block.blockFormat()))
        return false;

    QTextBlock end;
    for (QTextBlock next = block.next(); next.isValid(); next = next.next()) {
        const QTextBlockFormat format = next.blockFormat();
        if (hasBreakBefore(format)) {
            end = next.previous();
            break;
        }
        if (format.pageBreakPolicy() == QTextFormat::PageBreak_AlwaysAfter) {
            end = next;
            break;
        }
    }
    if (!end.isValid()) {
        d.pageFit = false;
        return false;
    }

    QTextDocument *doc = d.document;
    const double textWidth = lrvTwipsToDocumentUnits(d.paperWidth - d.marginRight - d.marginLeft);
    const double textHeight = lrvTwipsToDocumentUnits(d.paperHeight - d.marginBottom - d.marginTop);
    const QSizeF pageSize = doc->pageSize();
    if (!(pageSize.width() > 0)) {
        doc->setDocumentMargin(0);
        doc->setPageSize(QSizeF(textWidth, -1));
    }
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    double height = 0;
    for (QTextBlock b = block; b.isValid(); b = b.next()) {
        height += layout->blockBoundingRect(b).height();
        if (height > textHeight)
            return false;
        if (b == end)
            break;
    }
    return true;
}

} // namespace

bool LRVTextRtfWriterPrivate::headerFooterFontsNeeded() const
{
    return fullDocument && headerFooter.hasText();
}

void LRVTextRtfWriterPrivate::collectHeaderFooterFonts()
{
    headerFont = fontFromDescription(headerFooter.headerFontFamily, headerFooter.headerFontSize);
    footerFont = fontFromDescription(headerFooter.footerFontFamily, headerFooter.footerFontSize);
    addFont(headerFont);
    addFont(footerFont);
}

void LRVTextRtfWriterPrivate::writeSection(const QTextBlock &block, QTextBlockFormat &format,
                                           const QTextBlockFormat &previousFormat)
{
    // A section break inside a table row would break the row apart; cells
    // never start sections.
    if (!fullDocument || writingNoteDocument || tableDepth > 0)
        return;

    const LRVHeaderFooterSettings &settings = headerFooter;
    // The first body paragraph carries the settings of the first section.
    // Normally that is the document's first block; when the document opens
    // with a table it is the first paragraph after it.
    const bool first = lastHeaderTexts.isEmpty() && lastFooterTexts.isEmpty();

    // 1. Layout types and transitions.
    int h = format.intProperty(LRVSectionLayoutType);
    const int p = previousFormat.intProperty(LRVSectionLayoutType);
    if (h == 1 && settings.differentFirstPage && settings.firstPageOption != -1)
        h = 2;
    const bool entering = h == 2 && p != 2;
    const bool same = h != 0 && p == h;
    const bool entering3 = h == 3 && p != 3;

    // 2. Texts.
    const LRVHeaderFooterTexts *current = &settings.records[LRVHeaderFooterSettings::DefaultPages];
    if (h == 1 && settings.differentFirstPage)
        current = &settings.records[LRVHeaderFooterSettings::FirstPage];
    else if (h == 3 && settings.pageGroupHeaders)
        current = &settings.records[LRVHeaderFooterSettings::PageGroupPages];
    Triple header = headerOf(*current);
    Triple footer = footerOf(*current);

    const bool fits = settings.skipSinglePageGroups && pageGroupFits(*this, block, first);

    Triple firstHeader;
    Triple firstFooter;
    bool useFirst = false;
    if (fits && !first) {
        // No first-page texts.
    } else if (!first) {
        if (settings.pageGroupFirstPage && (h == 0 || h == 2) &&
            (hasBreakAfter(previousFormat) || hasBreakBefore(format))) {
            const LRVHeaderFooterTexts &record =
                settings.records[LRVHeaderFooterSettings::PageGroupFirstPage];
            firstHeader = headerOf(record);
            firstFooter = footerOf(record);
            useFirst = true;
        }
    } else {
        const LRVHeaderFooterTexts &record = settings.records[LRVHeaderFooterSettings::FirstPage];
        if (settings.differentFirstPage && settings.firstPageOption != -1 && !record.isEmpty()) {
            firstHeader = headerOf(record);
            firstFooter = footerOf(record);
            useFirst = true;
        }
    }
    const LRVHeaderFooterTexts &leftRecord = settings.records[LRVHeaderFooterSettings::LeftPages];
    Triple leftHeader = headerOf(leftRecord);
    Triple leftFooter = footerOf(leftRecord);

    // 3. Title placeholders.
    std::array<Triple *, 6> all{&header,      &footer,     &firstHeader,
                                &firstFooter, &leftHeader, &leftFooter};
    if (format.hasProperty(LRVSectionTitle)) {
        bool placeholders = false;
        for (const Triple *triple : all) {
            for (const QString &text : *triple)
                placeholders = placeholders || text.contains(QLatin1String("<$"));
        }
        if (placeholders) {
            const QString title = format.stringProperty(LRVSectionTitle);
            const QString parentTitle = format.stringProperty(LRVSectionParentTitle);
            for (Triple *triple : all) {
                for (QString &text : *triple)
                    replaceTitles(text, title, parentTitle);
            }
        }
    }

    // 4. Did the header or footer change?
    const bool changed =
        !sameTriple(lastHeaderTexts, header) || !sameTriple(lastFooterTexts, footer);

    // 5. Output.
    bool written = false;
    bool writeSettings = false;
    if (fits) {
        if (!first) {
            writeLineFeed();
            writeWord("\\sect");
            writeWord("\\sectd");
            writeLineFeed();
        }
        writeRaw(
            "\\pgndec\\titlepg\\pgncont{\\headerf {}}{\\footerf {}}{\\header {}}{\\footer {}}");
        pendingDelimiter = false;
        written = true;
    } else if (!first) {
        const bool needed = useFirst || (changed && (entering || entering3 || same));
        if (needed) {
            writeLineFeed();
            writeWord("\\sect");
            writeWord("\\sectd");
            writeLineFeed();
            writeSettings = true;
        } else if (format.boolProperty(LRVNewSection)) {
            writeLineFeed();
            writeWord("\\sect");
            writeWord("\\sectd");
            writeLineFeed();
            writeSectionFootnoteSettings();
            writeWord(pageNumberFormatWord(header, footer));
            writeWord("\\pgncont");
            written = true;
        }
    } else {
        writeSettings = true;
    }

    if (writeSettings) {
        writeSectionFootnoteSettings();
        if (settings.facingPages) {
            writeWord("\\facingp");
            writeWord("\\margmirror");
        }
        writeWord(pageNumberFormatWord(header, footer));

        bool titlePageWritten = false;
        if (first) {
            if (settings.differentFirstPage && settings.firstPageOption != -1) {
                writeWord("\\titlepg");
                titlePageWritten = true;
            }
            writeWord("\\pgnrestart");
            writeWord("\\pgnstarts", 1);
        } else if (settings.differentFirstPage && !settings.continuePageNumbers && entering &&
                   settings.firstPageOption == -1) {
            writeWord("\\pgnrestart");
            writeWord("\\pgnstarts", 1);
        } else {
            writeWord("\\pgncont");
        }

        // A paragraph that carries the document's own section settings
        // (lrvsections.h) has its headers and footers written from them;
        // empty groups here would be taken for the section's by other
        // readers.
        const bool ownSections = format.hasProperty(LRVSectionSettingsProperty);
        if (useFirst && !ownSections) {
            if (!titlePageWritten)
                writeWord("\\titlepg");
            writeHeaderFooterGroup(*this, "\\headerf", firstHeader, headerFont);
            writeHeaderFooterGroup(*this, "\\footerf", firstFooter, footerFont);
        }
        if (ownSections) {
            // The groups come with the section's own words.
        } else if (settings.facingPages) {
            writeHeaderFooterGroup(*this, "\\headerr", header, headerFont);
            writeHeaderFooterGroup(*this, "\\footerr", footer, footerFont);
            const bool sameOnLeft = h == 1 || h == 3;
            writeHeaderFooterGroup(*this, "\\headerl", sameOnLeft ? header : leftHeader,
                                   headerFont);
            writeHeaderFooterGroup(*this, "\\footerl", sameOnLeft ? footer : leftFooter,
                                   footerFont);
        } else {
            writeHeaderFooterGroup(*this, "\\header", header, headerFont);
            writeHeaderFooterGroup(*this, "\\footer", footer, footerFont);
        }
        written = true;
    }

    // The groups written for a single-page group are empty; the next section
    // compares its texts with those.
    if (fits) {
        lastHeaderTexts = listOf(Triple());
        lastFooterTexts = listOf(Triple());
    } else {
        lastHeaderTexts = listOf(header);
        lastFooterTexts = listOf(footer);
    }
    if (written)
        format.setProperty(LRVPageBreakWritten, true);
}
