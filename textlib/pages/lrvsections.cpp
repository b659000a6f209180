/*
 * Turns section and whole-document page settings into property maps on a QTextDocument's formats
 * and reads them back, and spells out page and note numbers. lrvSetSectionSettings() stores a
 * section's toMap() on a block format, and lrvDocumentSections() walks the top-level blocks and
 * rebuilds each section with fromMap(). Document-wide settings make the same round trip through
 * the root frame's format. The document is the sole store, so a changed settings struct has no
 * effect until it is set again. Both directions share the key strings, which must stay in step.
 */
#include "lrvsections.h"

#include "lrvformatproperties.h"
#include "lrvpagesetup.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

namespace {

// Greedy: takes the largest value that still fits, over and over. 1994 gives m, cm, xc, iv, that
// is "mcmxciv". Zero or less would give an empty string, but lrvFormatNumber() handles those
// first.
QString roman(int n)
{
    // Must run from high to low, with pairs such as 900 and 4 in their places; otherwise 4 would
    // come out as "iiii".
    static const struct
    {
        int value;
        const char *text;
    } parts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                 {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                 {5, "v"},    {4, "iv"},   {1, "i"}};
    // Past this the letters would run on for pages.
    if (n >= 40000)
        return QString::number(n);
    QString out;
    for (const auto &part : parts) {
        while (n >= part.value) {
            out += QLatin1String(part.text);
            n -= part.value;
        }
    }
    return out;
}

// a ... z, then aa ... zz, as word processors count pages and notes.
QString letters(int n)
{
    // Counting from n - 1 makes 26 the last single letter: 26 gives "z", 27 "aa" and 28 "bb".
    // Needs n of 1 or more, since a negative remainder would fall outside the alphabet.
    const QChar letter(QLatin1Char(char('a' + (n - 1) % 26)));
    const int repeat = (n - 1) / 26 + 1;
    // 2600 is the last number written in letters, as a hundred of them; 2601 turns to digits.
    return repeat > 100 ? QString::number(n) : QString(repeat, letter);
}

// Cycles through four marks and adds one repeat per full round: 4 gives one section sign, 5 two
// asterisks, 6 two daggers. From 401 on it returns digits. Needs n of 1 or more, or the index into
// marks would be negative.
QString chicago(int n)
{
    static const QChar marks[] = {QChar(0x2a), QChar(0x2020), QChar(0x2021), QChar(0xa7)};
    const int repeat = (n - 1) / 4 + 1;
    return repeat > 100 ? QString::number(n) : QString(repeat, marks[(n - 1) % 4]);
}

QVariantList doubles(const QList<double> &values)
{
    QVariantList list;
    for (const double v : values)
        list.append(v);
    return list;
}

// A missing entry arrives as an invalid QVariant and gives an empty list.
QList<double> toDoubles(const QVariant &value)
{
    QList<double> list;
    for (const QVariant &v : value.toList())
        list.append(v.toDouble());
    return list;
}

// Indexed by HeaderFooterKind in toMap() and fromMap(), so the order here must match that enum.
const char *const HeaderKeys[] = {"header", "headerLeft", "headerRight", "headerFirst"};
const char *const FooterKeys[] = {"footer", "footerLeft", "footerRight", "footerFirst"};

// The section a document without section settings has: its page properties
// (lrvDocumentPageSetup) and RTF's defaults for the rest.
LRVSectionSettings defaultSection(const QTextDocument *document)
{
    const LRVPageSetup setup = lrvDocumentPageSetup(document);
    LRVSectionSettings settings;
    settings.paperSize = setup.paper;
    settings.margins = setup.margins;
    return settings;
}

} // namespace

QString lrvFormatNumber(int n, LRVNumberFormat format)
{
    // Keeps the helpers within their range; they all count from 1.
    if (n <= 0)
        return QString::number(n);
    switch (format) {
    case LRVNumberFormat::UpperRoman:
        // Upper-casing leaves the digits of the large-number fallback as they are.
        return roman(n).toUpper();
    case LRVNumberFormat::LowerRoman:
        return roman(n);
    case LRVNumberFormat::UpperLetter:
        return letters(n).toUpper();
    case LRVNumberFormat::LowerLetter:
        return letters(n);
    case LRVNumberFormat::Chicago:
        return chicago(n);
    case LRVNumberFormat::Decimal:
        break;
    }
    return QString::number(n);
}

// With the default paper and margins this is 612 - 90 - 90 = 432 points. The floor of 1 keeps the
// width positive when the margins are wider than the paper.
double LRVSectionSettings::textWidth() const
{
    return qMax(1.0, paperSize.width() - margins.left() - margins.right());
}

bool LRVSectionSettings::hasHeadersOrFooters() const
{
    for (int i = 0; i < HeaderFooterKinds; ++i) {
        if (!headers[i].isEmpty() || !footers[i].isEmpty())
            return true;
    }
    return false;
}

QByteArray LRVSectionSettings::mainHeaderOrFooter(bool footer) const
{
    const auto &texts = footer ? footers : headers;
    // The order of this list is the order of preference.
    for (const int kind : {int(AllPages), int(RightPages), int(FirstPage)}) {
        if (!texts[kind].isEmpty())
            return texts[kind];
    }
    return QByteArray();
}

// operator== compares these maps, so a new field has to be added here as well as in fromMap(), or
// two sections differing only in it would count as equal.
QVariantMap LRVSectionSettings::toMap() const
{
    QVariantMap map;
    map.insert(QStringLiteral("break"), int(breakKind));
    map.insert(QStringLiteral("paperSize"), paperSize);
    map.insert(QStringLiteral("margins"),
               QVariantList{margins.left(), margins.top(), margins.right(), margins.bottom()});
    map.insert(QStringLiteral("landscape"), landscape);
    map.insert(QStringLiteral("headerDistance"), headerDistance);
    map.insert(QStringLiteral("footerDistance"), footerDistance);
    map.insert(QStringLiteral("columns"), columns);
    map.insert(QStringLiteral("columnSpacing"), columnSpacing);
    map.insert(QStringLiteral("lineBetweenColumns"), lineBetweenColumns);
    // The spaces are stored only along with widths; without widths they are dropped and play no
    // part in comparisons.
    if (!columnWidths.isEmpty()) {
        map.insert(QStringLiteral("columnWidths"), doubles(columnWidths));
        map.insert(QStringLiteral("columnSpaces"), doubles(columnSpaces));
    }
    map.insert(QStringLiteral("restartPageNumbers"), restartPageNumbers);
    map.insert(QStringLiteral("pageNumberStart"), pageNumberStart);
    map.insert(QStringLiteral("pageNumberFormat"), int(pageNumberFormat));
    map.insert(QStringLiteral("titlePage"), titlePage);
    for (int i = 0; i < HeaderFooterKinds; ++i) {
        if (!headers[i].isEmpty())
            map.insert(QLatin1String(HeaderKeys[i]), headers[i]);
        if (!footers[i].isEmpty())
            map.insert(QLatin1String(FooterKeys[i]), footers[i]);
    }
    return map;
}

LRVSectionSettings LRVSectionSettings::fromMap(const QVariantMap &map)
{
    // Starts from the member defaults. Entries whose default is not zero, false or empty are
    // guarded, because reading a missing key would overwrite them with zero; the unguarded ones
    // come out as their default anyway.
    LRVSectionSettings s;
    auto value = [&map](const char *key) { return map.value(QLatin1String(key)); };
    // Clamped to the enum's range, so a stored 9 becomes OddPage.
    if (map.contains(QStringLiteral("break")))
        s.breakKind = Break(qBound(0, value("break").toInt(), 4));
    if (map.contains(QStringLiteral("paperSize")))
        s.paperSize = value("paperSize").toSizeF();
    // Left, top, right, bottom, as toMap() writes them. A list of any other length leaves the
    // default margins.
    const QVariantList margins = value("margins").toList();
    if (margins.size() == 4)
        s.margins = QMarginsF(margins[0].toDouble(), margins[1].toDouble(), margins[2].toDouble(),
                              margins[3].toDouble());
    s.landscape = value("landscape").toBool();
    if (map.contains(QStringLiteral("headerDistance")))
        s.headerDistance = value("headerDistance").toDouble();
    if (map.contains(QStringLiteral("footerDistance")))
        s.footerDistance = value("footerDistance").toDouble();
    if (map.contains(QStringLiteral("columns")))
        s.columns = value("columns").toInt();
    if (map.contains(QStringLiteral("columnSpacing")))
        s.columnSpacing = value("columnSpacing").toDouble();
    s.lineBetweenColumns = value("lineBetweenColumns").toBool();
    s.columnWidths = toDoubles(value("columnWidths"));
    s.columnSpaces = toDoubles(value("columnSpaces"));
    s.restartPageNumbers = value("restartPageNumbers").toBool();
    if (map.contains(QStringLiteral("pageNumberStart")))
        s.pageNumberStart = value("pageNumberStart").toInt();
    // The upper bound is the last LRVNumberFormat value; a new format must raise it here and in
    // LRVDocumentPageSettings::fromMap().
    s.pageNumberFormat = LRVNumberFormat(qBound(0, value("pageNumberFormat").toInt(), 5));
    s.titlePage = value("titlePage").toBool();
    for (int i = 0; i < HeaderFooterKinds; ++i) {
        s.headers[i] = value(HeaderKeys[i]).toByteArray();
        s.footers[i] = value(FooterKeys[i]).toByteArray();
    }
    return s;
}

QVariantMap LRVDocumentPageSettings::toMap() const
{
    QVariantMap map;
    map.insert(QStringLiteral("facingPages"), facingPages);
    map.insert(QStringLiteral("mirrorMargins"), mirrorMargins);
    map.insert(QStringLiteral("gutter"), gutter);
    map.insert(QStringLiteral("footnotes"), int(notes.footnotes));
    map.insert(QStringLiteral("endnotes"), int(notes.endnotes));
    map.insert(QStringLiteral("footnoteStart"), notes.footnoteStart);
    map.insert(QStringLiteral("endnoteStart"), notes.endnoteStart);
    map.insert(QStringLiteral("footnoteRestart"), int(notes.footnoteRestart));
    map.insert(QStringLiteral("endnoteRestart"), int(notes.endnoteRestart));
    map.insert(QStringLiteral("footnoteFormat"), int(notes.footnoteFormat));
    map.insert(QStringLiteral("endnoteFormat"), int(notes.endnoteFormat));
    return map;
}

LRVDocumentPageSettings LRVDocumentPageSettings::fromMap(const QVariantMap &map)
{
    LRVDocumentPageSettings s;
    auto value = [&map](const char *key) { return map.value(QLatin1String(key)); };
    s.facingPages = value("facingPages").toBool();
    s.mirrorMargins = value("mirrorMargins").toBool();
    s.gutter = value("gutter").toDouble();
    s.notes.footnotes = LRVNoteSettings::Placement(qBound(0, value("footnotes").toInt(), 2));
    // Guarded, unlike footnotes, because a missing entry would read as 0, PageFoot, while endnotes
    // default to DocumentEnd. The endnote format below is guarded for the same reason.
    if (map.contains(QStringLiteral("endnotes")))
        s.notes.endnotes = LRVNoteSettings::Placement(qBound(0, value("endnotes").toInt(), 2));
    if (map.contains(QStringLiteral("footnoteStart")))
        s.notes.footnoteStart = value("footnoteStart").toInt();
    if (map.contains(QStringLiteral("endnoteStart")))
        s.notes.endnoteStart = value("endnoteStart").toInt();
    s.notes.footnoteRestart =
        LRVNoteSettings::Restart(qBound(0, value("footnoteRestart").toInt(), 2));
    s.notes.endnoteRestart =
        LRVNoteSettings::Restart(qBound(0, value("endnoteRestart").toInt(), 2));
    s.notes.footnoteFormat = LRVNumberFormat(qBound(0, value("footnoteFormat").toInt(), 5));
    if (map.contains(QStringLiteral("endnoteFormat")))
        s.notes.endnoteFormat = LRVNumberFormat(qBound(0, value("endnoteFormat").toInt(), 5));
    return s;
}

// For a non-null document the result is never empty, is in ascending block order and starts at
// block 0. If the first mark is on block 3, the list begins with a default section at 0, followed
// by the one at 3.
QList<LRVSection> lrvDocumentSections(const QTextDocument *document)
{
    QList<LRVSection> sections;
    if (!document)
        return sections;
    // Only the root frame's own paragraphs start sections.
    const QTextFrame *root = document->rootFrame();
    for (auto it = root->begin(); !it.atEnd(); ++it) {
        const QTextBlock block = it.currentBlock();
        // The iterator also stops at child frames such as tables, where the current block is
        // invalid.
        if (!block.isValid())
            continue;
        const QVariant value = block.blockFormat().property(LRVSectionSettingsProperty);
        if (!value.isValid())
            continue;
        // Block numbers count through the whole document, so blocks inside tables passed over here
        // still raise them.
        sections.append({block.blockNumber(), LRVSectionSettings::fromMap(value.toMap())});
    }
    if (sections.isEmpty() || sections.first().firstBlock != 0) {
        // Whatever comes before the first marked paragraph is laid out on
        // the document's page.
        sections.prepend({0, defaultSection(document)});
    }
    return sections;
}

void lrvSetSectionSettings(QTextDocument *document, int blockNumber,
                           const LRVSectionSettings &settings)
{
    if (!document)
        return;
    const QTextBlock block = document->findBlockByNumber(blockNumber);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    // setBlockFormat() replaces the whole format, so the change is made on a copy of the present
    // one to keep the paragraph's other properties. A block number out of range has already
    // returned without effect.
    QTextBlockFormat format = block.blockFormat();
    format.setProperty(LRVSectionSettingsProperty, settings.toMap());
    cursor.setBlockFormat(format);
}

LRVDocumentPageSettings lrvDocumentPageSettings(const QTextDocument *document)
{
    if (!document)
        return LRVDocumentPageSettings();
    // Without the property the map is empty, and fromMap() then yields the defaults.
    return LRVDocumentPageSettings::fromMap(
        document->rootFrame()->frameFormat().property(LRVDocumentPageSettingsProperty).toMap());
}

void lrvSetDocumentPageSettings(QTextDocument *document, const LRVDocumentPageSettings &settings)
{
    if (!document)
        return;
    // Copied and written back whole, so the root frame's other properties are kept.
    QTextFrameFormat format = document->rootFrame()->frameFormat();
    format.setProperty(LRVDocumentPageSettingsProperty, settings.toMap());
    document->rootFrame()->setFrameFormat(format);
}
