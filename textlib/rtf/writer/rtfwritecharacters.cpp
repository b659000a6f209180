// Character properties, run text and plain runs.

#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"
#include "lrvhighprecisioncolor.h"
#include "lrvtextrtfwriter_p.h"

#include <QFontMetricsF>
#include <QPen>

#include <cmath>

int LRVTextRtfWriterPrivate::halfPoints(const QFont &font)
{
    double points = font.pointSizeF();
    if (points <= 0.0 && font.pixelSize() > 0)
        points = font.pixelSize() / lrvDocumentUnitsPerPoint();
    if (points <= 0.0)
        return -1;
    return int(points * 2.0 + 0.5);
}

void LRVTextRtfWriterPrivate::writeCharacterProperties(const QTextCharFormat &format)
{
    if (format.propertyCount() == 0)
        return;
    if (format.boolProperty(LRVNoteLook)) {
        // The background that shows an inline note is not the note's own.
        QTextCharFormat own = format;
        own.clearProperty(QTextFormat::BackgroundBrush);
        own.clearProperty(LRVNoteLook);
        writeCharacterProperties(own);
        return;
    }

    writeStyleReference(format, false);

    lookUpFonts(format);
    writeWord("\\f", lookupFormatFont);
    if (lookupHalfPoints >= 0)
        writeWord("\\fs", lookupHalfPoints);

    if (format.hasProperty(QTextFormat::FontWeight))
        writeWord("\\b", format.fontWeight() > 500 ? 1 : 0);
    if (format.hasProperty(QTextFormat::FontItalic))
        writeWord("\\i", format.fontItalic() ? 1 : 0);

    if (format.hasProperty(QTextFormat::TextUnderlineStyle)) {
        const char *underline = nullptr;
        switch (format.underlineStyle()) {
        case QTextCharFormat::SingleUnderline:
            underline = "\\ul";
            break;
        case QTextCharFormat::DashUnderline:
            underline = "\\uldash";
            break;
        case QTextCharFormat::DotLine:
            underline = "\\uld";
            break;
        case QTextCharFormat::DashDotLine:
            underline = "\\uldashd";
            break;
        case QTextCharFormat::DashDotDotLine:
            underline = "\\uldashdd";
            break;
        case QTextCharFormat::WaveUnderline:
            underline = "\\ulwave";
            break;
        default:
            break;
        }
        if (underline) {
            writeWord(underline);
            writeWord("\\ulc", 0);
        }
    }

    if (format.hasProperty(QTextFormat::TextVerticalAlignment)) {
        switch (format.verticalAlignment()) {
        case QTextCharFormat::AlignSuperScript:
            writeWord("\\super");
            break;
        case QTextCharFormat::AlignSubScript:
            writeWord("\\sub");
            break;
        default:
            break;
        }
    }

    // Runs can be written into a group whose first run set \v, so once a
    // document has hidden text every run says whether it is hidden.
    if (format.boolProperty(LRVHiddenText))
        writeWord("\\v");
    else if (anyHiddenText)
        writeWord("\\v0");

    // A raised or lowered run: the shift as read, else Qt's baseline offset
    // (a share of the font's height) in half-points. Pictures write their
    // own shift.
    if (!format.isImageFormat()) {
        int shift = 0;
        if (format.hasProperty(LRVBaselineShift)) {
            shift = format.intProperty(LRVBaselineShift);
        } else if (format.hasProperty(QTextFormat::TextBaselineOffset)) {
            const QFontMetricsF metrics(format.font());
            const double units =
                format.baselineOffset() / 100.0 * (metrics.ascent() + metrics.descent());
            shift = int(std::lround(units / lrvDocumentUnitsPerPoint() * 2.0));
        }
        if (shift > 0)
            writeWord("\\up", shift);
        else if (shift < 0)
            writeWord("\\dn", -shift);
    }

    const int revisionLevel =
        format.hasProperty(LRVRevisionLevel) ? format.intProperty(LRVRevisionLevel) : 0;
    const QColor revisionColour = revisionLevel >= 1 ? lrvRevisionColor(revisionLevel) : QColor();

    if (format.hasProperty(QTextFormat::FontStrikeOut) && format.fontStrikeOut()) {
        writeWord("\\strike");
        writeWord("\\strikec", revisionColour.isValid() ? colourNumber(revisionColour) : 0);
    }

    if (format.hasProperty(QTextFormat::FontCapitalization) &&
        format.fontCapitalization() == QFont::SmallCaps) {
        writeWord("\\scaps");
    }

    // Letter spacing (\expnd in quarter points, \expndtw in twips) and
    // horizontal scaling.
    if (format.hasProperty(QTextFormat::FontLetterSpacing) &&
        format.fontLetterSpacingType() == QFont::AbsoluteSpacing) {
        const int spacing = twips(format.fontLetterSpacing());
        if (spacing != 0) {
            writeWord("\\expnd", int(std::lround(spacing / 5.0)));
            writeWord("\\expndtw", spacing);
        }
    }
    if (format.hasProperty(QTextFormat::FontStretch)) {
        const int stretch = format.fontStretch();
        if (stretch > 0 && stretch != 100)
            writeWord("\\charscalex", stretch);
    }

    if (revisionLevel >= 1 && !fullDocument) {
        writeWord("\\*");
        writeWord("\\lrvrevlvl", revisionLevel);
    }

    int textColour = -1;
    if (colourLinks && format.isAnchor() && !(fullDocument && format.boolProperty(LRVNoteAnchor))) {
        writeWord("\\ul");
        writeWord("\\ulc", colourNumber(linkColour));
        textColour = colourNumber(revisionColour.isValid() ? revisionColour : linkColour);
    } else if (revisionColour.isValid()) {
        textColour = colourNumber(revisionColour);
    } else if (format.hasProperty(QTextFormat::TextOutline)) {
        const QPen pen = format.textOutline();
        if (pen == QPen(Qt::NoPen)) {
            if (format.hasProperty(QTextFormat::ForegroundBrush))
                textColour = colourNumber(format.foreground().color());
        } else {
            textColour = colourNumber(pen.color());
        }
    } else if (format.hasProperty(QTextFormat::ForegroundBrush)) {
        textColour = colourNumber(format.foreground().color());
    }
    if (textColour >= 0 && textColour <= colours.size())
        writeWord("\\cf", textColour);

    if (format.hasProperty(QTextFormat::BackgroundBrush)) {
        const int background = colourNumber(format.background().color());
        if (background >= 0 && background <= colours.size()) {
            writeWord("\\cb", background);
            if (useCharacterShading)
                writeRaw(QStringLiteral("\\chshdng0\\chcbpat%1").arg(background).toLatin1());
            else
                writeWord("\\highlight", background);
        }
    }

    if (format.hasProperty(QTextFormat::TextOutline)) {
        const QPen pen = format.textOutline();
        if (pen != QPen(Qt::NoPen)) {
            writeWord("\\outl");
            writeWord("\\strokewidth", 60);
            writeWord("\\strokec", colourNumber(pen.color()));
        }
    }
}

void LRVTextRtfWriterPrivate::writeRunText(const QString &text, const QTextCharFormat &format,
                                           bool writeProperties, bool flushAfterProperties)
{
    if (writeProperties) {
        writeCharacterProperties(format);
        if (flushAfterProperties)
            flushDelimiter();
    }
    if (text.isEmpty())
        return;

    // A page-number field is written as the field, with the text as its
    // result.
    const int pageField = format.intProperty(LRVPageField);
    if (pageField >= LRVPageNumberField && pageField <= LRVSectionPagesField) {
        static const char *const names[] = {"PAGE", "NUMPAGES", "SECTIONPAGES"};
        openGroup();
        writeWord("\\field");
        openGroup();
        writeWord("\\*");
        writeWord("\\fldinst");
        writeEscapedText(QLatin1String(names[pageField - 1]), 0, false, true, false, QString());
        closeGroup();
        openGroup();
        writeWord("\\fldrslt");
        QTextCharFormat result = format;
        result.clearProperty(LRVPageField);
        writeRunText(text, result, false, false);
        closeGroup();
        closeGroup();
        return;
    }

    const QString target = format.stringProperty(LRVLinkTarget);
    if (format.hasProperty(QTextFormat::FontCapitalization)) {
        switch (format.fontCapitalization()) {
        case QFont::AllUppercase:
            writeEscapedText(text.toUpper(), fontNumberOfFont(format), false, true, false, target);
            return;
        case QFont::AllLowercase:
            writeEscapedText(text.toLower(), fontNumberOfFont(format), false, true, false, target);
            return;
        default:
            break;
        }
    }
    writeEscapedText(text, fontNumberOfFont(format), false, true, false, target);
}

void LRVTextRtfWriterPrivate::writePlainRun(const QString &text, const QTextCharFormat &format)
{
    openGroup();
    writeRunText(text, format, true, false);
    closeGroup();
}
