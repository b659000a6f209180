#include "rtfcharformat.h"

#include "lrvdocumentunits.h"
#include "lrvfontweights.h"
#include "lrvformatproperties.h"
#include "lrvtextrtfreader_p.h"
#include "rtfkeywords.h"

#include <QBrush>
#include <QPen>
#include <QTextCharFormat>

namespace {

// \fs with a size of at most one point (or none) gives this size.
constexpr double DefaultPointSize = 10.0;
// Letter spacing beyond a page width and stretch beyond Qt's range are cut.
constexpr qint64 MaxLetterSpacingTwips = 31680;
constexpr int MaxStretch = 4000;

void setUnderlineStyle(QTextCharFormat &format, QTextCharFormat::UnderlineStyle style)
{
    // Only the style itself: Qt's setUnderlineStyle() would also store
    // FontUnderline, which \ulnone does not clear.
    format.setProperty(QTextFormat::TextUnderlineStyle, int(style));
}

QBrush transparentBrush()
{
    return QBrush(Qt::transparent, Qt::SolidPattern);
}

} // namespace

LRVRtfCharFormatReader::LRVRtfCharFormatReader(LRVTextRtfReaderPrivate &reader) : d(reader) {}

int LRVRtfCharFormatReader::handleWord(const LRVRtfControlWord &word)
{
    QTextCharFormat &format = d.currentCharFormat;
    const bool on = word.on();

    switch (word.id) {
    case KwB:
        setBold(on);
        break;
    case KwI:
        format.setFontItalic(on);
        break;
    case KwFs:
        format.setFontPointSize(
            word.parameter <= 2 ? DefaultPointSize
                                : qMin(word.parameter / 2.0, LRVFormatLimits::MaxFontPointSize));
        break;
    case KwCaps:
        format.setFontCapitalization(on ? QFont::AllUppercase : QFont::MixedCase);
        break;
    case KwScaps:
        format.setFontCapitalization(on ? QFont::SmallCaps : QFont::MixedCase);
        break;
    case KwExpnd:
    case KwExpndtw: {
        // Spacing between letters: \expnd in quarter points, \expndtw in
        // twips; Qt adds it after every character.
        const qint64 twips = word.id == KwExpnd ? qint64(word.parameter) * 5 : word.parameter;
        const int bounded =
            int(qBound<qint64>(-MaxLetterSpacingTwips, twips, MaxLetterSpacingTwips));
        if (bounded == 0) {
            // No spacing: an absolute spacing set before ends, anything
            // else (Qt's own font properties) stays as it is.
            if (format.fontLetterSpacingType() == QFont::AbsoluteSpacing)
                format.setFontLetterSpacing(0);
        } else {
            format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            format.setFontLetterSpacing(lrvTwipsToDocumentUnits(bounded));
        }
        break;
    }
    case KwCharscalex:
        // Horizontal scaling in percent, Qt's stretch factor.
        if (!word.hasParameter || word.parameter == 100 || word.parameter <= 0)
            format.clearProperty(QTextFormat::FontStretch);
        else
            format.setFontStretch(qMin(word.parameter, MaxStretch));
        break;
    case KwV:
        // Hidden text: marked here, left out of the document when it is
        // flushed unless the reader keeps it.
        if (on)
            format.setProperty(LRVHiddenText, true);
        else
            format.clearProperty(LRVHiddenText);
        break;
    case KwStrike:
    case KwStriked:
        format.setFontStrikeOut(on);
        if (!on)
            format.clearProperty(LRVRevisionLevel);
        break;
    case KwUl:
    case KwUlw:
    case KwUldb:
        setUnderlineStyle(format,
                          on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline);
        break;
    case KwUld:
        // Dotted whatever the parameter.
        setUnderlineStyle(format, QTextCharFormat::DotLine);
        break;
    case KwUldash:
        setUnderlineStyle(format, QTextCharFormat::DashUnderline);
        break;
    case KwUldashd:
        setUnderlineStyle(format, QTextCharFormat::DashDotLine);
        break;
    case KwUldashdd:
        setUnderlineStyle(format, QTextCharFormat::DashDotDotLine);
        break;
    case KwUlwave:
        setUnderlineStyle(format, QTextCharFormat::WaveUnderline);
        break;
    case KwUlnone:
        format.clearProperty(QTextFormat::TextUnderlineStyle);
        format.clearProperty(QTextFormat::TextUnderlineColor);
        break;
    case KwUlc:
        setUnderlineColor(word.parameter);
        break;
    case KwSub:
        setVerticalAlignment(QTextCharFormat::AlignSubScript, on);
        break;
    case KwSuper:
        setVerticalAlignment(QTextCharFormat::AlignSuperScript, on);
        break;
    case KwNosupersub:
        format.clearProperty(QTextFormat::TextVerticalAlignment);
        break;
    case KwUp:
        setBaselineShift(word.parameter);
        break;
    case KwDn:
        // Negated without overflow for the most negative parameter.
        setBaselineShift(int(0u - quint32(word.parameter)));
        break;
    case KwVertalt:
        setVerticalAlignment(QTextCharFormat::AlignTop, on);
        break;
    case KwVertalc:
        setVerticalAlignment(QTextCharFormat::AlignMiddle, on);
        break;
    case KwVertal:
    case KwVertalb:
        setVerticalAlignment(QTextCharFormat::AlignBottom, on);
        break;
    case KwVertalj:
        setVerticalAlignment(QTextCharFormat::AlignBaseline, on);
        break;
    case KwOutl:
        setOutline(on);
        break;
    case KwStrokec:
        setStrokeColor(word.parameter);
        break;
    case KwLrvrevlvl:
        format.setProperty(LRVRevisionLevel, word.parameter);
        break;
    case KwPlain:
        plain();
        break;
    default:
        break;
    }
    return NoError;
}

void LRVRtfCharFormatReader::setBold(bool on)
{
    QTextCharFormat &format = d.currentCharFormat;
    int weight = on ? QFont::Bold : QFont::Normal;
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        weight = closestAvailableWeight(families.first(), weight);
    format.setFontWeight(weight);
}

void LRVRtfCharFormatReader::setVerticalAlignment(int alignment, bool on)
{
    d.currentCharFormat.setVerticalAlignment(on ? QTextCharFormat::VerticalAlignment(alignment)
                                                : QTextCharFormat::AlignNormal);
}

void LRVRtfCharFormatReader::setBaselineShift(int halfPoints)
{
    d.currentCharFormat.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    d.currentCharFormat.setProperty(LRVBaselineShift, halfPoints);
}

void LRVRtfCharFormatReader::setOutline(bool on)
{
    QTextCharFormat &format = d.currentCharFormat;
    if (on) {
        const QColor color = format.hasProperty(QTextFormat::ForegroundBrush)
                                 ? format.foreground().color()
                                 : QColor(Qt::black);
        format.setTextOutline(QPen(color));
        format.setForeground(transparentBrush());
    } else {
        const QColor color = format.hasProperty(QTextFormat::TextOutline)
                                 ? format.textOutline().color()
                                 : QColor(Qt::black);
        format.setForeground(QBrush(color, Qt::SolidPattern));
        format.clearProperty(QTextFormat::TextOutline);
    }
}

void LRVRtfCharFormatReader::setStrokeColor(int index)
{
    if (!d.colors.contains(index))
        return;
    d.currentCharFormat.setTextOutline(QPen(d.colors.color(index)));
    d.currentCharFormat.setForeground(transparentBrush());
}

void LRVRtfCharFormatReader::setUnderlineColor(int index)
{
    if (!d.colors.contains(index))
        return;
    d.currentCharFormat.setUnderlineColor(d.colors.color(index));
}

void LRVRtfCharFormatReader::plain()
{
    // Documents repeat \plain before every run: the format is made again
    // only when the default format has changed.
    if (!plainMade || plainSource != d.defaultCharFormat) {
        plainSource = d.defaultCharFormat;
        plainFormat = plainFormatOf(d.defaultCharFormat);
        plainMade = true;
    }
    d.currentCharFormat = plainFormat;
    d.fonts.selectDefaultFont();
}

QTextCharFormat LRVRtfCharFormatReader::plainFormatOf(const QTextCharFormat &defaultFormat)
{
    QTextCharFormat format = defaultFormat;
    static const int cleared[] = {
        QTextFormat::ForegroundBrush, QTextFormat::BackgroundBrush, QTextFormat::FontWeight,
        QTextFormat::FontItalic,      QTextFormat::FontUnderline,   QTextFormat::TextUnderlineStyle,
        QTextFormat::FontOverline,    QTextFormat::FontStrikeOut,   QTextFormat::TextOutline,
    };
    for (const int property : cleared)
        format.clearProperty(property);

    // Every font property explicit, so that nothing of the enclosing text's
    // font shows through.
    QFont font = format.font();
    font.setStrikeOut(false);
    font.setOverline(false);
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    return format;
}
