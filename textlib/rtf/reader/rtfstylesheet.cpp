#include "rtfstylesheet.h"

#include "lrvformatproperties.h"
#include "lrvtextrtfreader_p.h"
#include "rtfkeywords.h"

#include <QRegularExpression>
#include <QUuid>

LRVRtfStyleSheetReader::LRVRtfStyleSheetReader(LRVTextRtfReaderPrivate &reader) : d(reader) {}

void LRVRtfStyleSheetReader::reset()
{
    styleKey.clear();
    styleName.clear();
    styleList.clear();
    styleKeys.clear();
    styleNames.clear();
}

int LRVRtfStyleSheetReader::handleWord(const LRVRtfControlWord &word)
{
    switch (word.id) {
    case KwStylesheet:
        d.destination = DestStyleSheet;
        break;
    case KwS:
    case KwCs: {
        const bool paragraphStyle = word.id == KwS;
        const QString key = (paragraphStyle ? QStringLiteral("s") : QStringLiteral("cs")) +
                            QString::number(word.parameter);
        if (d.destination == DestStyleSheet)
            beginEntry(key);
        else if (paragraphStyle)
            applyStyle(key);
        else {
            d.currentCharFormat.clearProperty(LRVStyleId);
            const QString name = styleNames.value(key);
            if (name.isEmpty())
                d.currentCharFormat.clearProperty(LRVCharacterStyleName);
            else
                d.currentCharFormat.setProperty(LRVCharacterStyleName, name);
        }
        break;
    }
    default:
        break;
    }
    return 0;
}

void LRVRtfStyleSheetReader::beginEntry(const QString &key)
{
    styleKey = key;
    d.paragraphStarted = false;
    d.tableLevel = 0;
    d.currentBlockFormat = QTextBlockFormat();
    d.currentCharFormat = QTextCharFormat();
}

void LRVRtfStyleSheetReader::applyStyle(const QString &key)
{
    const auto found = styleKeys.constFind(key);
    if (found != styleKeys.constEnd()) {
        const LRVTextStyle &style = styleList.at(found.value());
        if (style.styleFlags & LRVTextStyle::AppliesToBlockFormat)
            d.currentBlockFormat = style.blockFormat;
        if (style.styleFlags & LRVTextStyle::AppliesToCharFormat)
            d.currentCharFormat = style.charFormat;
    }
    d.currentBlockFormat.clearProperty(LRVStyleId);
    d.currentCharFormat.clearProperty(LRVStyleId);
    const QString name = styleNames.value(key);
    if (name.isEmpty())
        d.currentBlockFormat.clearProperty(LRVParagraphStyleName);
    else
        d.currentBlockFormat.setProperty(LRVParagraphStyleName, name);
}

void LRVRtfStyleSheetReader::flushText(const QString &text)
{
    QString name = text;
    name.remove(QLatin1Char(';'));
    styleName += name;
}

void LRVRtfStyleSheetReader::endGroup()
{
    const bool hasCharFormat = d.currentCharFormat.propertyCount() > 0;
    // A style named "heading N" is a heading of level N, whatever outline
    // level it gives (files of an earlier writer gave N instead of N - 1).
    static const QRegularExpression headingName(QStringLiteral("^heading ([1-6])$"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch heading = headingName.match(styleName.trimmed());
    if (heading.hasMatch() && styleKey.startsWith(QLatin1Char('s')))
        d.currentBlockFormat.setHeadingLevel(heading.captured(1).toInt());
    const bool hasBlockFormat = d.currentBlockFormat.propertyCount() > 0;
    const QString firstName = styleName.section(QLatin1Char(','), 0, 0).trimmed();
    if (!styleKey.isEmpty() && !firstName.isEmpty())
        styleNames.insert(styleKey, firstName);
    if (!styleKey.isEmpty() && !styleName.isEmpty() && (hasBlockFormat || hasCharFormat)) {
        LRVTextStyle style;
        style.id = QUuid::createUuid();
        style.name = styleName;
        style.styleFlags = 0;
        if (hasBlockFormat && styleKey.startsWith(QLatin1Char('s'))) {
            style.blockFormat = d.currentBlockFormat;
            style.styleFlags |= LRVTextStyle::AppliesToBlockFormat;
        }
        if (hasCharFormat) {
            style.charFormat = d.currentCharFormat;
            style.styleFlags |= LRVTextStyle::AppliesToCharFormat;
        }
        styleList.append(style);
        styleKeys.insert(styleKey, styleList.size() - 1);
    }
    styleKey.clear();
    styleName.clear();
}
