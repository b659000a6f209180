/*
 * Builds RTF's two colour tables and turns the colour words of the text into brushes on the
 * reader's current character format. A table word empties its table and sets the destination; the
 * words after it fill one pending entry, and the ";" that arrives through flushText() appends it.
 * Words in the text refer to entries by index, so the colour table has to be read before the text
 * that uses it. After the read, finishDocument() pairs the two tables by position and leaves the
 * result on the document.
 */
#include "rtfcolortable.h"

#include "lrvformatproperties.h"
#include "lrvtextrtfreader_p.h"
#include "rtfkeywords.h"

#include <QBrush>
#include <QPen>
#include <QTextDocument>
#include <QVariant>

namespace {

// Room for the usual tables without reallocation.
constexpr int ReservedColors = 255;
// \c values beyond the fourth component are dropped.
constexpr int DroppedComponents = 4;

} // namespace

LRVRtfColorTableReader::LRVRtfColorTableReader(LRVTextRtfReaderPrivate &reader) : d(reader)
{
    m_colors.reserve(ReservedColors);
}

QColor LRVRtfColorTableReader::color(int index) const
{
    return contains(index) ? m_colors.at(index) : QColor();
}

int LRVRtfColorTableReader::handleWord(const LRVRtfControlWord &word)
{
    switch (word.id) {
    case KwColortbl:
        // A second \colortbl replaces the first. Brushes already set hold their own colour and do
        // not change with it.
        m_colors.clear();
        m_assembling = QColor();
        d.destination = DestColorTable;
        break;
    case KwRed:
    case KwGreen:
    case KwBlue:
        setComponent(word.id, word.component());
        break;
    case KwExpandedcolortbl:
        m_expanded.clear();
        m_assemblingExpanded = LRVHighPrecisionColorType();
        d.destination = DestExpandedColorTable;
        break;
    case KwCsgenericrgb:
    case KwCssrgb:
    case KwCspthree:
    case KwCsgray: {
        const int space = word.id == KwCsgenericrgb ? LRVHighPrecisionColorType::GenericRgb
                          : word.id == KwCssrgb     ? LRVHighPrecisionColorType::SRgb
                          : word.id == KwCspthree   ? LRVHighPrecisionColorType::DisplayP3
                                                    : LRVHighPrecisionColorType::Gray;
        // A colour-space word starts the entry's components over, and the counter returns to 0 so
        // that the next \c fills component 0.
        m_assemblingExpanded.resetComponents();
        m_assemblingExpanded.setColorSpace(space);
        m_componentCounter = 0;
        break;
    }
    case KwC:
        // A bare \c counts as 0, unlike a bare \red, which component() turns into 255.
        addComponent(word.hasParameter ? word.parameter : 0);
        break;
    case KwCf:
    case KwStrikec:
        setTextColor(word.parameter);
        break;
    case KwChcfpat:
        // The colour of a character shading pattern's lines, not of the
        // text: writers give it beside \cf ("\cf8\chshdng0\chcfpat0" is
        // white text on plain shading). Shading patterns are not drawn.
        break;
    case KwCb:
    case KwHighlight:
    case KwChcbpat:
        setBackgroundColor(word.parameter);
        break;
    default:
        break;
    }
    return NoError;
}

void LRVRtfColorTableReader::setComponent(int id, int value)
{
    // QColor takes channels from 0 to 255 only, so \red300 becomes 255 and a negative value
    // becomes 0.
    const int channel = qBound(0, value, 255);
    // The first channel word turns the invalid entry into black, so channels that are not named
    // stay 0: "\green128;" gives (0, 128, 0). This also keeps an explicit black apart from the
    // automatic colour.
    if (!m_assembling.isValid())
        m_assembling = QColor(0, 0, 0);
    if (id == KwRed)
        m_assembling.setRed(channel);
    else if (id == KwGreen)
        m_assembling.setGreen(channel);
    else
        m_assembling.setBlue(channel);
}

void LRVRtfColorTableReader::addComponent(int value)
{
    switch (m_componentCounter) {
    case 0:
        m_assemblingExpanded.setComponent(0, value);
        // Gray comes as one value, repeated so that the first three components agree:
        // \csgray\c50000 gives 50000 in each.
        if (m_assemblingExpanded.colorSpace() == LRVHighPrecisionColorType::Gray) {
            m_assemblingExpanded.setComponent(1, value);
            m_assemblingExpanded.setComponent(2, value);
        }
        break;
    case 1:
    case 2:
    case 3:
        m_assemblingExpanded.setComponent(m_componentCounter, value);
        break;
    default:
        // Dropped.
        break;
    }
    if (m_componentCounter < DroppedComponents)
        ++m_componentCounter;
}

void LRVRtfColorTableReader::flushText(const QString &text)
{
    if (d.destination == DestColorTable)
        flushColorTable(text);
    else if (d.destination == DestExpandedColorTable)
        flushExpandedTable(text);
}

// Appends at most one entry a call, however many ";" the text holds, so the caller has to flush at
// each ";" to keep the indexes right.
void LRVRtfColorTableReader::flushColorTable(const QString &text)
{
    // An empty flush must not end the entry, or one between \red and \green would lose the red
    // channel.
    if (text.isEmpty())
        return;
    // An entry without channels ("\colortbl;") is the automatic colour, an
    // invalid QColor. A first entry with channels keeps them: only an entry
    // that set none stands for the automatic colour.
    if (text.contains(QLatin1Char(';')))
        m_colors.append(m_assembling);
    // Anything else (a stray space between words) appends nothing, but still
    // ends the colour being assembled.
    m_assembling = QColor();
}

void LRVRtfColorTableReader::flushExpandedTable(const QString &text)
{
    // Unlike in the plain table, text without a ";" leaves the pending entry as it is.
    if (!text.contains(QLatin1Char(';')))
        return;
    m_expanded.append(m_assemblingExpanded);
    // Without this reset an entry that names no colour space would repeat the one before it.
    m_assemblingExpanded.resetComponents();
    m_assemblingExpanded.setColorSpace(LRVHighPrecisionColorType::NoColorSpace);
}

void LRVRtfColorTableReader::endGroup()
{
    if (!m_colors.isEmpty())
        d.defaultCharFormat.clearProperty(QTextFormat::ForegroundBrush);
}

void LRVRtfColorTableReader::finishDocument(QTextDocument *document)
{
    // Entries correspond by index alone, so tables of different length cannot be paired: with 3
    // colours and 2 expanded entries no property is set.
    if (!document || m_expanded.isEmpty() || m_expanded.size() != m_colors.size())
        return;
    LRVRgbToHighPrecisionMap map;
    map.reserve(m_expanded.size());
    for (qsizetype i = 0; i < m_expanded.size(); ++i)
        map.insert(m_colors.at(i).rgb(), m_expanded.at(i));
    document->setProperty(lrvRgbToHighPrecisionProperty, QVariant::fromValue(map));
}

void LRVRtfColorTableReader::setTextColor(int index)
{
    if (!contains(index))
        return;
    const QColor c = m_colors.at(index);
    QTextCharFormat &format = d.currentCharFormat;

    // Outlined text shows its colour in the outline: the pen takes it and the fill turns
    // transparent. This depends on the outline being set before the colour word arrives.
    if (format.hasProperty(QTextFormat::TextOutline)) {
        format.setTextOutline(QPen(c));
        format.setForeground(QBrush(Qt::transparent, Qt::SolidPattern));
        return;
    }
    // Entry 0 means the automatic text colour even when it has channels, so its foreground is
    // cleared, not painted.
    if (index != 0) {
        // With conversion on, a revision colour becomes a level and the foreground stays
        // untouched; -1 stands for no level.
        const int level = d.convertRevisionColors ? revisionLevelOf(c) : -1;
        if (level > 0) {
            format.setProperty(LRVRevisionLevel, level);
            return;
        }
        format.setForeground(QBrush(c, Qt::SolidPattern));
    } else {
        format.clearProperty(QTextFormat::ForegroundBrush);
    }
    // Reached for ordinary and automatic colours alike, so a level set by an earlier \cf does not
    // carry on into this text.
    format.clearProperty(LRVRevisionLevel);
}

void LRVRtfColorTableReader::setBackgroundColor(int index)
{
    if (!contains(index))
        return;
    const QColor c = m_colors.at(index);
    QTextCharFormat &format = d.currentCharFormat;

    // White at index 1, and black or automatic at index 0, mean no background, so no brush is left
    // behind. The same colours at other indexes are painted: black at index 1 gives a black
    // background.
    if ((index == 1 && c == QColor(Qt::white)) ||
        (index == 0 && (c == QColor(Qt::black) || !c.isValid())))
        format.clearProperty(QTextFormat::BackgroundBrush);
    else
        format.setBackground(QBrush(c, Qt::SolidPattern));
}
