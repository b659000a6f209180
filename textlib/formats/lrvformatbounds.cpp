#include "lrvformatbounds.h"

#include "lrvdocumentunits.h"

#include <QPen>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextFrame>
#include <QTextLength>
#include <QTextList>
#include <QTextOption>
#include <QTextTable>

#include <cmath>

double LRVFormatLimits::maxLength()
{
    return lrvTwipsToDocumentUnits(MaxLengthTwips);
}

namespace {

// Keeps a number property within [-limit, limit]; a value that is not a
// number at all (NaN) is dropped. The property keeps its type.
bool boundNumber(QTextFormat &format, int id, double limit)
{
    if (!format.hasProperty(id))
        return false;
    const QVariant value = format.property(id);
    bool ok = false;
    const double x = value.toDouble(&ok);
    if (!ok)
        return false;
    if (std::isnan(x)) {
        format.clearProperty(id);
        return true;
    }
    if (x >= -limit && x <= limit)
        return false;
    const double bounded = x < 0 ? -limit : limit;
    if (value.typeId() == QMetaType::Int)
        format.setProperty(id, int(bounded));
    else
        format.setProperty(id, bounded);
    return true;
}

bool boundLength(QTextLength &length)
{
    const double value = length.rawValue();
    double limit = 0;
    switch (length.type()) {
    case QTextLength::FixedLength:
        limit = LRVFormatLimits::maxLength();
        break;
    case QTextLength::PercentageLength:
        limit = LRVFormatLimits::MaxPercentage;
        break;
    default:
        return false;
    }
    if (value >= -limit && value <= limit)
        return false;
    const double bounded = std::isnan(value) ? 0.0 : (value < 0 ? -limit : limit);
    length = QTextLength(length.type(), bounded);
    return true;
}

bool boundLengthProperty(QTextFormat &format, int id)
{
    if (!format.hasProperty(id))
        return false;
    QTextLength length = format.lengthProperty(id);
    if (!boundLength(length))
        return false;
    format.setProperty(id, length);
    return true;
}

bool boundColumnWidths(QTextFormat &format)
{
    if (!format.hasProperty(QTextFormat::TableColumnWidthConstraints))
        return false;
    QList<QTextLength> widths =
        format.lengthVectorProperty(QTextFormat::TableColumnWidthConstraints);
    bool changed = false;
    for (QTextLength &width : widths)
        changed |= boundLength(width);
    if (changed)
        format.setProperty(QTextFormat::TableColumnWidthConstraints, widths);
    return changed;
}

bool boundPen(QTextFormat &format, int id)
{
    if (!format.hasProperty(id))
        return false;
    QPen pen = format.penProperty(id);
    const double width = pen.widthF();
    const double limit = LRVFormatLimits::maxLength();
    if (width >= 0 && width <= limit)
        return false;
    pen.setWidthF(width > limit ? limit : 0.0);
    format.setProperty(id, pen);
    return true;
}

bool boundTabs(QTextFormat &format)
{
    if (!format.hasProperty(QTextFormat::TabPositions))
        return false;
    QTextBlockFormat holder;
    holder.setProperty(QTextFormat::TabPositions, format.property(QTextFormat::TabPositions));
    QList<QTextOption::Tab> tabs = holder.tabPositions();
    const double limit = LRVFormatLimits::maxLength();
    bool changed = false;
    for (QTextOption::Tab &tab : tabs) {
        if (tab.position >= -limit && tab.position <= limit)
            continue;
        tab.position = std::isnan(tab.position) ? 0.0 : (tab.position < 0 ? -limit : limit);
        changed = true;
    }
    if (changed) {
        holder.setTabPositions(tabs);
        format.setProperty(QTextFormat::TabPositions, holder.property(QTextFormat::TabPositions));
    }
    return changed;
}

bool boundLineHeight(QTextFormat &format)
{
    const bool proportional =
        format.intProperty(QTextFormat::LineHeightType) == QTextBlockFormat::ProportionalHeight;
    return boundNumber(format, QTextFormat::LineHeight,
                       proportional ? LRVFormatLimits::MaxProportionalLineHeight
                                    : LRVFormatLimits::maxLength());
}

bool boundFontSizes(QTextFormat &format)
{
    bool changed =
        boundNumber(format, QTextFormat::FontPointSize, LRVFormatLimits::MaxFontPointSize);
    changed |=
        boundNumber(format, QTextFormat::FontPixelSize,
                    std::floor(LRVFormatLimits::MaxFontPointSize * lrvDocumentUnitsPerPoint()));
    const bool absolute =
        format.intProperty(QTextFormat::FontLetterSpacingType) == QFont::AbsoluteSpacing;
    changed |=
        boundNumber(format, QTextFormat::FontLetterSpacing,
                    absolute ? LRVFormatLimits::maxLength() : LRVFormatLimits::MaxPercentage);
    changed |= boundNumber(format, QTextFormat::FontWordSpacing, LRVFormatLimits::maxLength());
    for (const int id :
         {int(QTextFormat::TextBaselineOffset), int(QTextFormat::TextSuperScriptBaseline),
          int(QTextFormat::TextSubScriptBaseline)})
        changed |= boundNumber(format, id, LRVFormatLimits::MaxBaselineOffset);
    return changed;
}

// Properties whose value is a plain length in document units.
constexpr int LengthProperties[] = {
    QTextFormat::BlockTopMargin,       QTextFormat::BlockBottomMargin,
    QTextFormat::BlockLeftMargin,      QTextFormat::BlockRightMargin,
    QTextFormat::TextIndent,           QTextFormat::FrameBorder,
    QTextFormat::FrameMargin,          QTextFormat::FramePadding,
    QTextFormat::FrameTopMargin,       QTextFormat::FrameBottomMargin,
    QTextFormat::FrameLeftMargin,      QTextFormat::FrameRightMargin,
    QTextFormat::TableCellSpacing,     QTextFormat::TableCellPadding,
    QTextFormat::TableCellTopPadding,  QTextFormat::TableCellBottomPadding,
    QTextFormat::TableCellLeftPadding, QTextFormat::TableCellRightPadding,
    QTextFormat::TableCellTopBorder,   QTextFormat::TableCellBottomBorder,
    QTextFormat::TableCellLeftBorder,  QTextFormat::TableCellRightBorder,
    QTextFormat::ImageWidth,           QTextFormat::ImageHeight,
};

} // namespace

bool lrvBoundFormat(QTextFormat &format)
{
    bool changed = false;
    const double maxLength = LRVFormatLimits::maxLength();
    for (const int id : LengthProperties)
        changed |= boundNumber(format, id, maxLength);
    changed |= boundLineHeight(format);
    changed |= boundTabs(format);
    changed |= boundFontSizes(format);
    changed |= boundPen(format, QTextFormat::TextOutline);
    changed |= boundPen(format, QTextFormat::OutlinePen);
    changed |= boundLengthProperty(format, QTextFormat::FrameWidth);
    changed |= boundLengthProperty(format, QTextFormat::FrameHeight);
    changed |= boundLengthProperty(format, QTextFormat::BlockTrailingHorizontalRulerWidth);
    changed |= boundColumnWidths(format);
    changed |= boundNumber(format, QTextFormat::BlockIndent, LRVFormatLimits::MaxIndentSteps);
    changed |= boundNumber(format, QTextFormat::ListIndent, LRVFormatLimits::MaxIndentSteps);
    return changed;
}

namespace {

bool anyFormatOutOfBounds(const QTextDocument *document)
{
    const QList<QTextFormat> formats = document->allFormats();
    for (QTextFormat format : formats) {
        if (lrvBoundFormat(format))
            return true;
    }
    return false;
}

int boundBlocks(QTextDocument *document)
{
    int changed = 0;
    struct Run
    {
        int position;
        int length;
        QTextCharFormat format;
    };
    QList<Run> runs;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextBlockFormat blockFormat = block.blockFormat();
        if (lrvBoundFormat(blockFormat)) {
            cursor.setBlockFormat(blockFormat);
            ++changed;
        }
        QTextCharFormat blockCharFormat = block.charFormat();
        if (lrvBoundFormat(blockCharFormat)) {
            cursor.setBlockCharFormat(blockCharFormat);
            ++changed;
        }
        runs.clear();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (lrvBoundFormat(format))
                runs.append({fragment.position(), fragment.length(), format});
        }
        // Applied once the block's fragments are no longer walked: a
        // changed format may merge them.
        for (const Run &run : std::as_const(runs)) {
            cursor.setPosition(run.position);
            cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
            cursor.setCharFormat(run.format);
            ++changed;
        }
    }
    return changed;
}

int boundFrames(QTextFrame *frame)
{
    int changed = 0;
    QTextFrameFormat frameFormat = frame->frameFormat();
    if (lrvBoundFormat(frameFormat)) {
        frame->setFrameFormat(frameFormat);
        ++changed;
    }
    if (QTextTable *table = qobject_cast<QTextTable *>(frame)) {
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                if (cell.row() != row || cell.column() != column)
                    continue;
                QTextCharFormat cellFormat = cell.format();
                if (lrvBoundFormat(cellFormat)) {
                    cell.setFormat(cellFormat);
                    ++changed;
                }
            }
        }
    }
    const QList<QTextFrame *> children = frame->childFrames();
    for (QTextFrame *child : children)
        changed += boundFrames(child);
    return changed;
}

int boundLists(QTextDocument *document)
{
    int changed = 0;
    QSet<QTextList *> seen;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextList *list = block.textList();
        if (!list || seen.contains(list))
            continue;
        seen.insert(list);
        QTextListFormat format = list->format();
        if (lrvBoundFormat(format)) {
            list->setFormat(format);
            ++changed;
        }
    }
    return changed;
}

} // namespace

int lrvBoundDocumentFormats(QTextDocument *document)
{
    if (!document)
        return 0;
    int changed = 0;
    QTextOption option = document->defaultTextOption();
    const double tabDistance = option.tabStopDistance();
    if (!(tabDistance >= 0 && tabDistance <= LRVFormatLimits::maxLength())) {
        option.setTabStopDistance(tabDistance > 0 ? LRVFormatLimits::maxLength() : 0.0);
        document->setDefaultTextOption(option);
        ++changed;
    }
    if (!anyFormatOutOfBounds(document))
        return changed;
    changed += boundBlocks(document);
    changed += boundFrames(document->rootFrame());
    changed += boundLists(document);
    return changed;
}
