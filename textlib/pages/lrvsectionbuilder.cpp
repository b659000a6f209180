// Each section of a document becomes a document of its own, laid out at its
// column width, with its footnotes taken out into a notes document and its
// endnotes moved to where they go.

#include "lrvdocumentpages_p.h"
#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"
#include "lrvrtfconvert.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>

namespace {

// Lengths below this are taken as equal (document units).
constexpr double Epsilon = 0.01;
// Columns narrower than this (points) are not laid out as columns.
constexpr double MinColumnWidth = 36;

std::unique_ptr<QTextDocument> emptyLike(const QTextDocument *source)
{
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(source->defaultFont());
    document->setDefaultTextOption(source->defaultTextOption());
    document->setDocumentMargin(0);
    return document;
}

void copyImages(const QTextDocument *source, QTextDocument *target)
{
    for (QTextBlock block = target->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QUrl name(format.toImageFormat().name());
            const QVariant image = source->resource(QTextDocument::ImageResource, name);
            if (image.isValid())
                target->addResource(QTextDocument::ImageResource, name, image);
        }
    }
}

// The text between two positions of source as a document of its own.
std::unique_ptr<QTextDocument> copyRange(const QTextDocument *source, int from, int to)
{
    if (from == 0 && to >= source->characterCount() - 1) {
        std::unique_ptr<QTextDocument> copy(source->clone());
        copy->setUndoRedoEnabled(false);
        copy->setDocumentMargin(0);
        return copy;
    }
    auto document = emptyLike(source);
    QTextCursor range(const_cast<QTextDocument *>(source));
    range.setPosition(from);
    range.setPosition(to, QTextCursor::KeepAnchor);
    QTextCursor target(document.get());
    target.insertFragment(QTextDocumentFragment(range));
    // The first paragraph keeps its own format: a fragment inserted into an
    // empty block leaves it the format of the block it lands in.
    const QTextBlock first = source->findBlock(from);
    if (document->frameAt(0) == document->rootFrame()) {
        QTextCursor start(document->begin());
        start.setBlockFormat(first.blockFormat());
        start.setBlockCharFormat(first.charFormat());
    }
    copyImages(source, document.get());
    return document;
}

// Appends the whole of source to target, in a paragraph of its own.
void appendDocument(QTextDocument *target, QTextDocument *source)
{
    QTextCursor end(target);
    end.movePosition(QTextCursor::End);
    end.insertBlock();
    QTextCursor all(source);
    all.select(QTextCursor::Document);
    end.insertFragment(QTextDocumentFragment(all));
}

struct FoundNote
{
    int from = 0;
    int to = 0;
    bool endnote = false;
    bool linked = false;
    // The note gives its own reference mark: it is not numbered.
    bool ownMark = false;
    QByteArray rtf;
};

bool isNoteText(const QTextCharFormat &format)
{
    return format.boolProperty(LRVInlineFootnote);
}

// Whether two positions are in the same frame and, in a table, the same cell.
bool sameContainer(const QTextDocument *document, int a, int b)
{
    QTextCursor first(const_cast<QTextDocument *>(document));
    first.setPosition(a);
    QTextCursor second(const_cast<QTextDocument *>(document));
    second.setPosition(b);
    if (first.currentFrame() != second.currentFrame())
        return false;
    const QTextTable *table = first.currentTable();
    return !table || table->cellAt(a) == table->cellAt(b);
}

// The footnotes of a document in text order: runs of inline footnote text
// (a note may run over several paragraphs) and linked footnote anchors.
QList<FoundNote> findNotes(const QTextDocument *document)
{
    QList<FoundNote> notes;
    bool open = false;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        bool blockHasOther = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (isNoteText(format)) {
                // A note goes on into the next paragraph, not into another
                // cell or frame (taking it out would cut through them).
                if (open && !blockHasOther && notes.last().to + 1 >= fragment.position() &&
                    sameContainer(document, notes.last().to - 1, fragment.position())) {
                    notes.last().to = fragment.position() + fragment.length();
                } else if (open && notes.last().to == fragment.position()) {
                    notes.last().to += fragment.length();
                } else {
                    FoundNote note;
                    note.from = fragment.position();
                    note.to = fragment.position() + fragment.length();
                    note.endnote = format.boolProperty(LRVEndnote);
                    note.ownMark = format.boolProperty(LRVNoteOwnMark);
                    notes.append(note);
                }
                open = true;
                continue;
            }
            open = false;
            blockHasOther = true;
            if (format.boolProperty(LRVNoteAnchor) && format.boolProperty(LRVLinkedFootnote) &&
                !format.boolProperty(LRVLinkedComment)) {
                FoundNote note;
                note.from = fragment.position();
                note.to = fragment.position() + fragment.length();
                note.linked = true;
                note.endnote = format.boolProperty(LRVEndnote);
                note.rtf = format.property(LRVNoteRtf).toByteArray();
                // One anchor may be split into several fragments.
                if (!notes.isEmpty() && notes.last().linked && notes.last().to == note.from &&
                    notes.last().rtf == note.rtf)
                    notes.last().to = note.to;
                else
                    notes.append(note);
            }
        }
    }
    return notes;
}

QTextCharFormat markFormat(QTextCharFormat format)
{
    for (const int id :
         {int(LRVInlineFootnote), int(LRVInlineAnnotation), int(LRVNoteLook), int(LRVEndnote),
          int(LRVNoteAnchor), int(LRVLinkedFootnote), int(LRVNoteRtf), int(LRVNoteId),
          int(LRVNotePlainText), int(QTextFormat::IsAnchor), int(QTextFormat::AnchorHref)})
        format.clearProperty(id);
    format.clearBackground();
    format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    return format;
}

// Removes what marks note text in a note's own copy: its tint and flags.
void clearNoteLook(QTextDocument *document)
{
    QTextCursor batch(document);
    batch.beginEditBlock();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QList<QPair<int, int>> runs;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().boolProperty(LRVInlineFootnote))
                runs.append({fragment.position(), fragment.length()});
        }
        for (const auto &run : std::as_const(runs)) {
            QTextCursor cursor(document);
            cursor.setPosition(run.first);
            cursor.setPosition(run.first + run.second, QTextCursor::KeepAnchor);
            QTextCharFormat format = cursor.charFormat();
            const bool tinted = format.boolProperty(LRVNoteLook);
            format.clearProperty(LRVInlineFootnote);
            format.clearProperty(LRVNoteLook);
            format.clearProperty(LRVEndnote);
            if (tinted)
                format.clearBackground();
            cursor.setCharFormat(format);
        }
    }
    batch.endEditBlock();
}

// Appends a note to a notes document: its number, then its text. Returns
// the position where the note starts.
int appendNote(QTextDocument *notes, const QTextDocument *source, const FoundNote &note,
               const QString &number, const QTextCharFormat &numberFormat)
{
    QTextCursor cursor(notes);
    cursor.movePosition(QTextCursor::End);
    if (!notes->isEmpty())
        cursor.insertBlock(QTextBlockFormat(), numberFormat);
    const int start = cursor.position();
    QTextCharFormat space = numberFormat;
    space.setVerticalAlignment(QTextCharFormat::AlignNormal);
    if (!number.isEmpty()) {
        cursor.insertText(number, markFormat(numberFormat));
        cursor.insertText(QStringLiteral(" "), markFormat(space).toCharFormat());
    }
    cursor.setCharFormat(space);
    if (note.linked) {
        QTextDocument text;
        rtfToDocument(note.rtf, &text);
        QTextCursor all(&text);
        all.select(QTextCursor::Document);
        cursor.insertFragment(QTextDocumentFragment(all));
    } else {
        QTextCursor range(const_cast<QTextDocument *>(source));
        range.setPosition(note.from);
        range.setPosition(note.to, QTextCursor::KeepAnchor);
        // The space the file puts between the reference mark and the text.
        QString text = range.selectedText();
        int skip = 0;
        while (skip < text.size() && text.at(skip).isSpace())
            ++skip;
        range.setPosition(note.from + skip);
        range.setPosition(note.to, QTextCursor::KeepAnchor);
        if (range.hasSelection())
            cursor.insertFragment(QTextDocumentFragment(range));
    }
    return start;
}

// Takes the notes out of a section's text: each becomes a numbered
// reference in the text, and its number and text a paragraph of notes (or
// of endnotes). numbers run on from *next and *nextEndnote.
void takeOutNotes(QTextDocument *body, QTextDocument *notes, QTextDocument *endnotes,
                  const LRVNoteSettings &settings, int *next, int *nextEndnote,
                  QList<int> *noteStarts, QList<int> *referencePositions)
{
    const QList<FoundNote> found = findNotes(body);
    if (found.isEmpty())
        return;
    struct Placed
    {
        QString number;
        bool inNotes;
    };
    QList<Placed> placed;
    for (const FoundNote &note : found) {
        const bool endnote = note.endnote;
        const bool toEnd = endnote || settings.footnotes != LRVNoteSettings::Placement::PageFoot;
        const QString number = note.ownMark ? QString()
                               : endnote ? lrvFormatNumber((*nextEndnote)++, settings.endnoteFormat)
                                         : lrvFormatNumber((*next)++, settings.footnoteFormat);
        QTextCursor at(body);
        at.setPosition(note.from);
        const QTextCharFormat before = at.charFormat();
        if (toEnd)
            appendNote(endnotes, body, note, number, before);
        else
            noteStarts->append(appendNote(notes, body, note, number, before));
        placed.append({number, !toEnd});
    }
    // A linked note's anchor that is a word keeps it, with the number after
    // it; a marker ("*") gives way to the number.
    auto keepsAnchor = [](const FoundNote &note) { return note.linked && note.to - note.from > 2; };
    // References, from the last, so that earlier positions stay.
    for (qsizetype i = found.size() - 1; i >= 0; --i) {
        const FoundNote &note = found[i];
        QTextCursor cursor(body);
        cursor.setPosition(note.from);
        const QTextCharFormat before = cursor.charFormat();
        if (keepsAnchor(note)) {
            cursor.setPosition(note.to);
        } else {
            cursor.setPosition(note.to, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        if (!placed[i].number.isEmpty())
            cursor.insertText(placed[i].number, markFormat(before));
    }
    // Where each reference ended up: earlier notes moved the later ones.
    referencePositions->clear();
    int shift = 0;
    for (qsizetype i = 0; i < found.size(); ++i) {
        const FoundNote &note = found[i];
        const bool keep = keepsAnchor(note);
        const int at = (keep ? note.to : note.from) + shift;
        shift += int(placed[i].number.size()) - (keep ? 0 : note.to - note.from);
        if (placed[i].inNotes)
            referencePositions->append(at);
    }
}

// The lines of every block of a laid-out document as intervals.
void findCuts(LRVFlow &flow, double unitsPerPoint)
{
    QTextDocument *document = flow.document.get();
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    QList<QPair<double, double>> lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *blockLayout = block.layout();
        if (!blockLayout || !block.isVisible())
            continue;
        const QRectF rect = layout->blockBoundingRect(block);
        const double top = rect.top();
        const int count = blockLayout->lineCount();
        for (int i = 0; i < count; ++i) {
            const QTextLine line = blockLayout->lineAt(i);
            // A line given less height than its font's (an exact or a
            // proportional line height) ends where the next one starts.
            const double next =
                i + 1 < count ? top + blockLayout->lineAt(i + 1).y() : rect.bottom();
            const double lineTop = top + line.y();
            lines.append({lineTop, qMax(lineTop, qMin(lineTop + line.height(), next))});
        }
    }
    std::sort(lines.begin(), lines.end());
    flow.cuts.clear();
    double reach = -1e300;
    for (const auto &line : std::as_const(lines)) {
        if (line.first >= reach - Epsilon &&
            (flow.cuts.isEmpty() || line.first > flow.cuts.last() + Epsilon))
            flow.cuts.append(line.first);
        reach = qMax(reach, line.second);
    }
    flow.end = lines.isEmpty() ? 0 : qMax(reach, 0.0);
    flow.lastLine = flow.end;
    const double size = layout->documentSize().height();
    // Frames and table borders may reach below the last line.
    flow.end = qMax(flow.end, qMin(size, flow.end + 6 * unitsPerPoint));
}

LRVBorderSide borderSide(const QTextBlockFormat &format, int property)
{
    LRVBorderSide side;
    const QVariantList value = format.property(property).toList();
    if (value.size() != 4)
        return side;
    side.style = value[1].toInt();
    side.width = value[0].toDouble();
    side.present = side.style != LRVBorderNone && side.width > 0;
    side.color = value[2].value<QColor>();
    side.space = value[3].toDouble();
    return side;
}

// Tables with header rows (\trhdr), whose rows repeat on each page.
void readRepeatedHeaders(LRVLaidSection &section)
{
    QTextDocument *document = section.body.document.get();
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    for (QTextFrame *frame : document->rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        const int rows = table->format().headerRowCount();
        if (rows <= 0 || rows >= table->rows())
            continue;
        const QRectF rect = layout->frameBoundingRect(table);
        const QTextBlock first = table->cellAt(rows, 0).firstCursorPosition().block();
        const double rowTop = layout->blockBoundingRect(first).top();
        LRVRepeatedHeader header;
        header.top = rect.top();
        header.headerEnd = section.body.lastCutBefore(rowTop, rect.top());
        header.bottom = rect.bottom();
        if (header.headerEnd > header.top)
            section.repeatedHeaders.append(header);
    }
}

// Rows kept on one page (\trkeep): no cut inside them, unless a row is
// taller than the page's text, which must cut it somewhere.
void keepRowsWhole(LRVLaidSection &section, double unitsPerPoint)
{
    QTextDocument *document = section.body.document.get();
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    const LRVSectionSettings &s = section.settings;
    const double pageText =
        (s.paperSize.height() - s.margins.top() - s.margins.bottom()) * unitsPerPoint;
    // The kept rows' spans, top to bottom: from each row's first line to the
    // next row's.
    QList<QPair<double, double>> kept;
    for (QTextFrame *frame : document->rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        const int rows = table->rows();
        QList<double> tops(rows, -1);
        QList<bool> keep(rows, false);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                if (cell.row() != row || cell.column() != column)
                    continue;
                const double top =
                    layout->blockBoundingRect(cell.firstCursorPosition().block()).top();
                tops[row] = tops[row] < 0 ? top : qMin(tops[row], top);
                keep[row] = keep[row] || cell.format().boolProperty(LRVRowKeepTogether);
            }
        }
        const double tableBottom = layout->frameBoundingRect(table).bottom();
        for (int row = 0; row < rows; ++row) {
            if (!keep[row] || tops[row] < 0)
                continue;
            double end = tableBottom;
            for (int next = row + 1; next < rows; ++next) {
                if (tops[next] > tops[row]) {
                    end = tops[next];
                    break;
                }
            }
            if (end - tops[row] <= pageText)
                kept.append({tops[row] + Epsilon, end - Epsilon});
        }
    }
    if (kept.isEmpty())
        return;
    std::sort(kept.begin(), kept.end());
    // One pass over the cuts: each is looked up among the spans.
    QList<double> &cuts = section.body.cuts;
    cuts.erase(std::remove_if(cuts.begin(), cuts.end(),
                              [&](double cut) {
                                  auto it = std::upper_bound(
                                      kept.cbegin(), kept.cend(), cut,
                                      [](double y, const QPair<double, double> &span) {
                                          return y <= span.first;
                                      });
                                  return it != kept.cbegin() && cut < (--it)->second;
                              }),
               cuts.end());
}

// Top-level paragraphs' breaks and keeps, and bordered paragraphs.
void readBlocks(LRVLaidSection &section, double unitsPerPoint)
{
    keepRowsWhole(section, unitsPerPoint);
    readRepeatedHeaders(section);
    QTextDocument *document = section.body.document.get();
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    const QTextFrame *root = document->rootFrame();
    static const int borderIds[] = {LRVParagraphBorderTop, LRVParagraphBorderLeft,
                                    LRVParagraphBorderBottom, LRVParagraphBorderRight,
                                    LRVParagraphBorderBetween};
    for (auto it = root->begin(); !it.atEnd(); ++it) {
        const QTextBlock block = it.currentBlock();
        if (!block.isValid()) {
            // A table or frame: a block of its own for breaks, unbroken
            // lines of its own are found by the cuts.
            continue;
        }
        const QTextLayout *blockLayout = block.layout();
        if (!blockLayout)
            continue;
        const QRectF rect = layout->blockBoundingRect(block);
        const QTextBlockFormat format = block.blockFormat();
        LRVFlowBlock flowBlock;
        for (int i = 0; i < blockLayout->lineCount(); ++i)
            flowBlock.lineTops.append(rect.top() + blockLayout->lineAt(i).y());
        flowBlock.bottom = rect.bottom();
        const int policy = format.intProperty(QTextFormat::PageBreakPolicy);
        flowBlock.breakBefore = policy & QTextFormat::PageBreak_AlwaysBefore;
        flowBlock.breakAfter = policy & QTextFormat::PageBreak_AlwaysAfter;
        flowBlock.columnBreakAfter = format.boolProperty(LRVColumnBreakAfter);
        flowBlock.keepTogether = format.nonBreakableLines();
        flowBlock.keepWithNext =
            (policy & LRVPageBreakKeepWithNext) || format.boolProperty(LRVKeepWithNext);
        section.blocks.append(flowBlock);

        // Headings, for a PDF's outline: an outline level (\outlinelevel N
        // is level N + 1) or Qt's heading level.
        const int level = format.hasProperty(LRVOutlineLevel)
                              ? qBound(-1, format.intProperty(LRVOutlineLevel), 9) + 1
                              : format.headingLevel();
        if (level >= 1 && level <= 9 && !flowBlock.lineTops.isEmpty()) {
            const QString title = block.text().simplified().left(200);
            if (!title.isEmpty())
                section.headings.append({level, title, flowBlock.lineTops.first()});
        }

        LRVBorderedBlock bordered;
        bool any = false;
        for (int side = 0; side < 5; ++side) {
            bordered.sides[side] = borderSide(format, borderIds[side]);
            any |= bordered.sides[side].present;
        }
        if (!any)
            continue;
        bordered.rect = rect;
        if (!section.borders.isEmpty()) {
            LRVBorderedBlock &previous = section.borders.last();
            bool same =
                qAbs(previous.rect.bottom() - rect.top()) < rect.height() + 30 * unitsPerPoint;
            for (int side = 0; side < 5 && same; ++side)
                same = previous.sides[side].present == bordered.sides[side].present &&
                       previous.sides[side].width == bordered.sides[side].width;
            if (same && previous.rect.left() == rect.left() &&
                previous.rect.width() == rect.width()) {
                previous.joinsNext = true;
                bordered.joinsPrevious = true;
            }
        }
        section.borders.append(bordered);
    }
}

// The spans of the notes in their document.
QList<LRVNoteSpan> noteSpans(LRVFlow &notes, const QList<int> &starts)
{
    QList<LRVNoteSpan> spans;
    QTextDocument *document = notes.document.get();
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    for (qsizetype i = 0; i < starts.size(); ++i) {
        LRVNoteSpan span;
        span.top = layout->blockBoundingRect(document->findBlock(starts[i])).top();
        const int endPosition =
            i + 1 < starts.size() ? starts[i + 1] - 1 : document->characterCount() - 1;
        span.bottom = layout->blockBoundingRect(document->findBlock(qMax(0, endPosition))).bottom();
        spans.append(span);
    }
    return spans;
}

double referenceBottom(QTextDocument *document, int position)
{
    const QTextBlock block = document->findBlock(position);
    const QTextLayout *layout = block.layout();
    const double top = document->documentLayout()->blockBoundingRect(block).top();
    if (!layout || layout->lineCount() == 0)
        return top;
    const QTextLine line = layout->lineForTextPosition(position - block.position());
    if (!line.isValid())
        return top;
    return top + line.y() + line.height();
}

std::shared_ptr<QTextDocument> readHeader(const QByteArray &rtf, const QTextDocument *source,
                                          QPaintDevice *device)
{
    if (rtf.isEmpty())
        return nullptr;
    auto document = std::make_shared<QTextDocument>();
    document->setDefaultFont(source->defaultFont());
    rtfToDocument(rtf, document.get());
    document->documentLayout()->setPaintDevice(device);
    document->setDocumentMargin(0);
    if (document->isEmpty())
        return nullptr;
    return document;
}

} // namespace

double lrvLayoutUnitsPerPoint(const QTextDocument *document, double narrowestColumn)
{
    constexpr double Fine = 10;
    // A bound of the height of the document's text at any width of its
    // columns: a line of a paragraph outside tables holds as many of its
    // widest letters as the column does (in a table cell, one); a line is
    // as high as its tallest font's height, its picture or its line height.
    const double u = lrvDocumentUnitsPerPoint();
    const double width = qMax(1.0, narrowestColumn) * u;
    QHash<QString, QPair<double, double>> fonts; // widest letter and height
    auto metricsOf = [&fonts](const QFont &font) {
        const QString key = font.key();
        auto found = fonts.constFind(key);
        if (found == fonts.constEnd()) {
            const QFontMetricsF metrics(font);
            found = fonts.insert(key, {qMax(1.0, metrics.maxWidth()), metrics.height()});
        }
        return *found;
    };
    double bound = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        const auto blockFont = metricsOf(block.charFormat().font());
        double widest = blockFont.first, tallest = blockFont.second, pictures = 0;
        int breaks = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat charFormat = fragment.charFormat();
            if (charFormat.isImageFormat()) {
                pictures += qMax(0.0, charFormat.toImageFormat().height());
                continue;
            }
            const auto metrics = metricsOf(charFormat.font());
            widest = qMax(widest, metrics.first);
            tallest = qMax(tallest, metrics.second);
            breaks += int(fragment.text().count(QChar::LineSeparator));
        }
        if (format.lineHeightType() == QTextBlockFormat::FixedHeight ||
            format.lineHeightType() == QTextBlockFormat::MinimumHeight)
            tallest = qMax(tallest, format.lineHeight());
        else if (format.lineHeightType() == QTextBlockFormat::ProportionalHeight)
            tallest *= qMax(1.0, format.lineHeight() / 100);
        const QTextFrame *frame = document->frameAt(block.position());
        const bool inTable = frame && qobject_cast<const QTextTable *>(frame);
        const double lineWidth = width - qMax(0.0, format.leftMargin()) -
                                 qMax(0.0, format.rightMargin()) - qAbs(format.textIndent()) -
                                 widest;
        const double length = block.length();
        const double lines = inTable || lineWidth <= 0
                                 ? length
                                 : qMin(length, 1 + breaks + length * widest / lineWidth);
        bound += (lines * (tallest + 1) + pictures + qMax(0.0, format.topMargin()) +
                  qMax(0.0, format.bottomMargin())) /
                 u;
        if (bound * Fine > 6e6)
            return 2;
    }
    return Fine;
}

QPaintDevice *lrvLayoutDevice(double unitsPerPoint)
{
    auto make = [](double units) {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = qRound(units * 72 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    };
    static QImage fine = make(10);
    static QImage coarse = make(2);
    return unitsPerPoint >= 10 ? &fine : &coarse;
}

void LRVFlow::layOut(double width, QPaintDevice *device)
{
    // Qt lays a document out at the screen's resolution as soon as it gets
    // its layout, unless its page size is null: the layout is made at a
    // null page size, given the device, and laid out once at the width.
    document->setPageSize(QSizeF(0, 0));
    document->documentLayout()->setPaintDevice(device);
    document->setDocumentMargin(0);
    document->setTextWidth(width);
    document->documentLayout()->documentSize();
    findCuts(*this, device->logicalDpiY() / 72.0);
}

double LRVFlow::lastCutBefore(double y, double from) const
{
    auto it = std::upper_bound(cuts.cbegin(), cuts.cend(), y + Epsilon);
    if (it == cuts.cbegin())
        return -1;
    --it;
    return *it > from + Epsilon ? *it : -1;
}

double LRVFlow::firstCutAfter(double y) const
{
    auto it = std::upper_bound(cuts.cbegin(), cuts.cend(), y + Epsilon);
    return it == cuts.cend() ? end : *it;
}

QList<LRVLaidSection> lrvBuildSections(const QTextDocument *document, const LRVPageOptions &options,
                                       const LRVDocumentPageSettings &settings,
                                       double *unitsPerPointOut, QTextDocument *inPlace)
{
    QList<LRVLaidSection> sections;
    const QList<LRVSection> found = lrvDocumentSections(document);
    // Each section's page and columns first: the narrowest column bounds
    // the height of the text, which sets the resolution of the layout.
    QList<LRVLaidSection> prepared;
    prepared.reserve(found.size());
    double narrowest = 1e9;
    for (const LRVSection &one : found) {
        LRVLaidSection section;
        section.settings = one.settings;
        LRVSectionSettings &s = section.settings;
        // Pages that cannot hold text fall back to the default page.
        if (!(s.paperSize.width() >= 72 && s.paperSize.height() >= 72 &&
              s.paperSize.width() <= 14400 && s.paperSize.height() <= 14400))
            s.paperSize = LRVSectionSettings().paperSize;
        if (!(s.margins.left() >= 0 && s.margins.right() >= 0 && s.margins.top() >= 0 &&
              s.margins.bottom() >= 0 &&
              s.paperSize.width() - s.margins.left() - s.margins.right() >= 36 &&
              s.paperSize.height() - s.margins.top() - s.margins.bottom() >= 36))
            s.margins = LRVSectionSettings().margins;
        s.headerDistance = qBound(0.0, s.headerDistance, s.paperSize.height() / 2);
        s.footerDistance = qBound(0.0, s.footerDistance, s.paperSize.height() / 2);

        // Columns, each at least an inch wide.
        const double textWidth = s.textWidth();
        section.columns = qMax(1, s.columns);
        section.columnSpacing = qBound(0.0, s.columnSpacing, textWidth / 2);
        while (section.columns > 1 &&
               (textWidth - (section.columns - 1) * section.columnSpacing) / section.columns <
                   MinColumnWidth)
            --section.columns;
        if (section.columns == 1)
            section.columnSpacing = 0;
        section.columnWidth =
            (textWidth - (section.columns - 1) * section.columnSpacing) / section.columns;
        narrowest = qMin(narrowest, section.columnWidth);
        prepared.append(std::move(section));
    }
    const double unitsPerPoint =
        prepared.isEmpty() ? 10 : lrvLayoutUnitsPerPoint(document, narrowest);
    if (unitsPerPointOut)
        *unitsPerPointOut = unitsPerPoint;
    QPaintDevice *device = lrvLayoutDevice(unitsPerPoint);
    auto endnotes = emptyLike(document);
    int nextFootnote = settings.notes.footnoteStart;
    int nextEndnote = settings.notes.endnoteStart;

    std::array<std::shared_ptr<QTextDocument>, LRVSectionSettings::HeaderFooterKinds> headers;
    std::array<std::shared_ptr<QTextDocument>, LRVSectionSettings::HeaderFooterKinds> footers;
    std::array<QByteArray, LRVSectionSettings::HeaderFooterKinds> headerRtf, footerRtf;

    for (qsizetype i = 0; i < found.size(); ++i) {
        LRVLaidSection section = prepared[i];
        LRVSectionSettings &s = section.settings;
        const double textWidth = s.textWidth();
        const int from = document->findBlockByNumber(found[i].firstBlock).position();
        const int to = i + 1 < found.size()
                           ? document->findBlockByNumber(found[i + 1].firstBlock).position() - 1
                           : document->characterCount() - 1;
        if (inPlace && found.size() == 1) {
            // The caller's document, which it keeps while the pages exist.
            section.body.document = std::shared_ptr<QTextDocument>(inPlace, [](QTextDocument *) {});
            inPlace->setUndoRedoEnabled(false);
            inPlace->setDocumentMargin(0);
        } else {
            section.body.document = copyRange(document, from, qMax(from, to));
        }

        if (options.footnotes) {
            section.notes.document = emptyLike(document);
            if (settings.notes.footnoteRestart == LRVNoteSettings::Restart::EachSection)
                nextFootnote = settings.notes.footnoteStart;
            QList<int> starts, references;
            takeOutNotes(section.body.document.get(), section.notes.document.get(), endnotes.get(),
                         settings.notes, &nextFootnote, &nextEndnote, &starts, &references);
            // Endnotes of the section, where they go after it.
            const bool sectionEnd =
                settings.notes.endnotes == LRVNoteSettings::Placement::SectionEnd;
            if (sectionEnd && !endnotes->isEmpty()) {
                appendDocument(section.body.document.get(), endnotes.get());
                endnotes = emptyLike(document);
            }
            section.body.layOut(section.columnWidth * unitsPerPoint, device);
            if (!starts.isEmpty()) {
                // Before the layout: each change of a laid-out document lays
                // it out again.
                clearNoteLook(section.notes.document.get());
                section.notes.layOut(textWidth * unitsPerPoint, device);
                section.noteSpans = noteSpans(section.notes, starts);
                for (qsizetype k = 0; k < section.noteSpans.size() && k < references.size(); ++k)
                    section.noteSpans[k].referenceBottom =
                        referenceBottom(section.body.document.get(), references[k]);
            } else {
                section.notes.document.reset();
            }
        } else {
            section.body.layOut(section.columnWidth * unitsPerPoint, device);
        }

        if (options.headersAndFooters) {
            for (int kind = 0; kind < LRVSectionSettings::HeaderFooterKinds; ++kind) {
                // A section gives its own or keeps the previous one's (the
                // reader already carries them over); read each text once.
                if (s.headers[kind] != headerRtf[kind]) {
                    headerRtf[kind] = s.headers[kind];
                    headers[kind] = readHeader(s.headers[kind], document, device);
                    if (headers[kind])
                        headers[kind]->setTextWidth(textWidth * unitsPerPoint);
                }
                if (s.footers[kind] != footerRtf[kind]) {
                    footerRtf[kind] = s.footers[kind];
                    footers[kind] = readHeader(s.footers[kind], document, device);
                    if (footers[kind])
                        footers[kind]->setTextWidth(textWidth * unitsPerPoint);
                }
                section.headers[kind] = headers[kind];
                section.footers[kind] = footers[kind];
            }
        }
        readBlocks(section, unitsPerPoint);
        sections.append(std::move(section));
    }

    // Endnotes at the end of the document.
    if (!endnotes->isEmpty() && !sections.isEmpty()) {
        LRVLaidSection &last = sections.last();
        appendDocument(last.body.document.get(), endnotes.get());
        last.body.layOut(last.columnWidth * unitsPerPoint, device);
        last.blocks.clear();
        last.borders.clear();
        last.headings.clear();
        last.repeatedHeaders.clear();
        readBlocks(last, unitsPerPoint);
        if (last.notes.document) {
            // References stay where they were: the endnotes come after them.
        }
    }
    return sections;
}

std::unique_ptr<QTextDocument> lrvWithPageFields(const QTextDocument *document, const QString &page,
                                                 const QString &pages, const QString &sectionPages)
{
    std::unique_ptr<QTextDocument> copy(document->clone());
    copy->documentLayout()->setPaintDevice(document->documentLayout()->paintDevice());
    copy->setDocumentMargin(0);
    copy->setTextWidth(document->textWidth());
    struct Run
    {
        int position, length, kind;
        QTextCharFormat format;
    };
    QList<Run> runs;
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int kind = fragment.charFormat().intProperty(LRVPageField);
            if (kind == 0)
                continue;
            // Adjacent fragments of one field are one run.
            if (!runs.isEmpty() && runs.last().kind == kind &&
                runs.last().position + runs.last().length == fragment.position())
                runs.last().length += fragment.length();
            else
                runs.append({fragment.position(), fragment.length(), kind, fragment.charFormat()});
        }
    }
    for (qsizetype i = runs.size() - 1; i >= 0; --i) {
        const Run &run = runs[i];
        QTextCursor cursor(copy.get());
        cursor.setPosition(run.position);
        cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
        const QString &value = run.kind == LRVPageNumberField  ? page
                               : run.kind == LRVPageCountField ? pages
                                                               : sectionPages;
        cursor.insertText(value, run.format);
    }
    return copy;
}
