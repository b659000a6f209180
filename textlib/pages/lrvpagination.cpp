// Cutting laid-out sections into pages: each page takes the lines that fit
// between its header and footer, less the footnotes its lines refer to;
// breaks, keeps, widows and orphans move the cut up.

#include "lrvdocumentpages_p.h"

#include <QTextDocument>

#include <algorithm>

namespace {

constexpr double Epsilon = 0.01;
// Space between the body and the footnotes, with the separator rule in
// it (points).
constexpr double NoteSeparatorSpace = 12;
// The smallest body a page keeps between header and footer (points).
constexpr double MinBody = 36;

bool sameGeometry(const LRVSectionSettings &a, const LRVSectionSettings &b)
{
    return a.paperSize == b.paperSize && a.margins == b.margins;
}

} // namespace

double LRVDocumentPagesPrivate::headerHeight(const LRVLaidSection &section, int kind,
                                             bool footer) const
{
    if (kind < 0)
        return 0;
    const auto &document = footer ? section.footers[kind] : section.headers[kind];
    if (!document)
        return 0;
    return document->size().height() / unitsPerPoint;
}

int LRVDocumentPagesPrivate::headerKindFor(const LRVLaidSection &section, bool firstOfSection,
                                           int number, bool footer) const
{
    if (!options.headersAndFooters)
        return -1;
    const auto &texts = footer ? section.footers : section.headers;
    if (section.settings.titlePage && firstOfSection)
        return texts[LRVSectionSettings::FirstPage] ? int(LRVSectionSettings::FirstPage) : -1;
    if (documentSettings.facingPages) {
        const int kind =
            number % 2 == 0 ? LRVSectionSettings::LeftPages : LRVSectionSettings::RightPages;
        if (texts[kind])
            return kind;
    }
    if (texts[LRVSectionSettings::AllPages])
        return LRVSectionSettings::AllPages;
    // A right-page text serves every page of a document without facing pages.
    if (!documentSettings.facingPages && texts[LRVSectionSettings::RightPages])
        return LRVSectionSettings::RightPages;
    return -1;
}

LRVPage LRVDocumentPagesPrivate::newPage(int sectionIndex, bool firstOfSection)
{
    const LRVLaidSection &section = sections[sectionIndex];
    const LRVSectionSettings &s = section.settings;
    LRVPage page;
    page.section = sectionIndex;
    page.size = s.paperSize;
    if (pages.isEmpty())
        page.number = s.restartPageNumbers ? s.pageNumberStart : 1;
    else if (firstOfSection && s.restartPageNumbers)
        page.number = s.pageNumberStart;
    else
        page.number = pages.last().number + 1;
    page.headerKind = headerKindFor(section, firstOfSection, page.number, false);
    const int footerKind = headerKindFor(section, firstOfSection, page.number, true);
    const double header = headerHeight(section, page.headerKind, false);
    const double footer = headerHeight(section, footerKind, true);
    page.bodyTop = s.margins.top();
    page.bodyBottom = s.paperSize.height() - s.margins.bottom();
    // A header or footer taller than its margin pushes the body away.
    if (header > 0)
        page.bodyTop = qMax(page.bodyTop, s.headerDistance + header + 6);
    if (footer > 0)
        page.bodyBottom =
            qMin(page.bodyBottom, s.paperSize.height() - s.footerDistance - footer - 6);
    if (page.bodyBottom - page.bodyTop < MinBody) {
        page.bodyTop = s.margins.top();
        page.bodyBottom = s.paperSize.height() - s.margins.bottom();
    }
    page.usedBottom = page.bodyTop;
    return page;
}

void LRVDocumentPagesPrivate::paginate()
{
    pages.clear();
    for (int i = 0; i < sections.size(); ++i) {
        if (pages.size() >= options.maxPages)
            break;
        paginateSection(i);
    }
    if (pages.isEmpty() && !sections.isEmpty())
        pages.append(newPage(0, true));
    // Page counts of each section, for SECTIONPAGES.
    for (LRVLaidSection &section : sections)
        section.pageCount = 0;
    for (const LRVPage &page : std::as_const(pages))
        ++sections[page.section].pageCount;
}

void LRVDocumentPagesPrivate::paginateSection(int index)
{
    LRVLaidSection &section = sections[index];
    const LRVSectionSettings &s = section.settings;
    const LRVFlow &body = section.body;
    const double u = unitsPerPoint;

    // Where the section starts: on the page the last one ends on when it
    // runs on and the page is the same, else on a new page (of the right
    // parity when asked).
    bool continuing = false;
    if (!pages.isEmpty() && s.breakKind == LRVSectionSettings::Break::Continuous &&
        sameGeometry(sections[pages.last().section].settings, s) &&
        pages.last().bodyBottom - pages.last().usedBottom > 2 * MinBody / 3)
        continuing = true;
    if (!continuing) {
        if (!pages.isEmpty() && (s.breakKind == LRVSectionSettings::Break::EvenPage ||
                                 s.breakKind == LRVSectionSettings::Break::OddPage)) {
            const int next = s.restartPageNumbers ? s.pageNumberStart : pages.last().number + 1;
            const bool wantEven = s.breakKind == LRVSectionSettings::Break::EvenPage;
            if ((next % 2 == 0) != wantEven) {
                LRVPage blank = newPage(index, false);
                blank.headerKind = -1;
                pages.append(blank);
            }
        }
        pages.append(newPage(index, true));
    }
    section.firstPage = int(pages.size()) - 1;

    // The footnotes referred to before a position, by index.
    const QList<LRVNoteSpan> &notes = section.noteSpans;
    int nextNote = 0;        // the first note not yet placed
    double carriedFrom = -1; // part of a note carried over from the last page

    // Where breaks end a slot: before a paragraph that starts a page, after
    // one that ends its page or column (true: a column break).
    QList<QPair<double, bool>> breaks;
    for (const LRVFlowBlock &block : std::as_const(section.blocks)) {
        if (block.lineTops.isEmpty())
            continue;
        if (block.breakBefore)
            breaks.append({block.lineTops.first(), false});
        if (block.breakAfter || block.columnBreakAfter)
            breaks.append({body.firstCutAfter(block.bottom - 1), !block.breakAfter});
    }
    std::sort(breaks.begin(), breaks.end());
    auto breakAt = [&breaks](double y) -> const QPair<double, bool> * {
        auto it = std::lower_bound(breaks.cbegin(), breaks.cend(), qMakePair(y - Epsilon, false));
        if (it != breaks.cend() && qAbs(it->first - y) < Epsilon)
            return &*it;
        return nullptr;
    };
    // The last paragraph whose first line starts at or before y.
    auto blockAt = [&section](double y) -> qsizetype {
        qsizetype low = 0, high = section.blocks.size();
        while (low < high) {
            const qsizetype mid = (low + high) / 2;
            const LRVFlowBlock &block = section.blocks[mid];
            const double top = block.lineTops.isEmpty() ? block.bottom : block.lineTops.first();
            if (top <= y + Epsilon)
                low = mid + 1;
            else
                high = mid;
        }
        return low - 1;
    };

    double pos = 0;
    const double end = body.end;
    int column = 0;
    double columnTop = pages.last().usedBottom; // points
    bool firstSlot = true;
    int guard = 0;

    while ((pos < end - Epsilon || firstSlot) && pages.size() <= options.maxPages) {
        if (++guard > 4 * options.maxPages + 100)
            break;
        LRVPage &page = pages.last();
        // The notes already on this page take room from every column.
        double notesOnPage = 0;
        for (const LRVNoteSlice &slice : std::as_const(page.notes))
            notesOnPage += slice.to - slice.from;
        const double separator = page.notes.isEmpty() ? 0 : NoteSeparatorSpace * u;
        const double room = (page.bodyBottom - columnTop) * u - notesOnPage - separator;

        // The notes carried over come first.
        double carriedHeight = 0;
        if (carriedFrom >= 0) {
            const double carriedEnd = notes[nextNote - 1].bottom;
            double cut = carriedEnd;
            const double fit = room - (page.notes.isEmpty() ? NoteSeparatorSpace * u : 0);
            if (carriedEnd - carriedFrom > fit) {
                cut = section.notes.lastCutBefore(carriedFrom + fit, carriedFrom);
                if (cut < 0)
                    cut = qMin(carriedEnd, carriedFrom + qMax(fit, 12 * u));
            }
            page.notes.append({index, carriedFrom, cut});
            carriedHeight =
                cut - carriedFrom + (page.notes.size() == 1 ? NoteSeparatorSpace * u : 0);
            carriedFrom = cut < carriedEnd - Epsilon ? cut : -1;
            if (carriedFrom >= 0) {
                // The page is full of notes.
                pages.append(newPage(index, false));
                column = 0;
                columnTop = pages.last().bodyTop;
                continue;
            }
        }
        double available = room - carriedHeight;
        // A slot that continues a table after its header rows shows them
        // again above it, when they take less than half the room.
        double headerFrom = 0, headerTo = 0;
        for (const LRVRepeatedHeader &header : std::as_const(section.repeatedHeaders)) {
            if (pos >= header.headerEnd - Epsilon && pos < header.bottom - Epsilon &&
                header.headerEnd - header.top < available / 2) {
                headerFrom = header.top;
                headerTo = header.headerEnd;
                available -= headerTo - headerFrom;
                break;
            }
        }

        // The furthest cut that fits with the notes of its lines.
        double best = -1;
        int bestNotes = nextNote;
        bool forced = false;
        bool columnBreak = false;
        int noteIndex = nextNote;
        for (auto it = std::upper_bound(body.cuts.cbegin(), body.cuts.cend(), pos + Epsilon);;
             ++it) {
            const double cut = it == body.cuts.cend() ? end : *it;
            // What reaches below the last line (a table's bottom border)
            // may stand in the margin.
            const double needed = (cut >= end - Epsilon ? body.lastLine : cut) - pos;
            if (needed > available + Epsilon)
                break;
            while (noteIndex < notes.size() && notes[noteIndex].referenceBottom <= cut + Epsilon)
                ++noteIndex;
            double notesHeight = 0;
            if (noteIndex > nextNote)
                notesHeight =
                    notes[noteIndex - 1].bottom - notes[nextNote].top +
                    (page.notes.isEmpty() && carriedHeight == 0 ? NoteSeparatorSpace * u : 0);
            if (cut - pos + notesHeight > available + Epsilon) {
                if (best < 0) {
                    // A line whose notes do not fit at all: the line goes
                    // here and its notes run on.
                    best = cut;
                    bestNotes = noteIndex;
                }
                break;
            }
            best = cut;
            bestNotes = noteIndex;
            // A break ends the slot here.
            if (const QPair<double, bool> *found = breakAt(cut)) {
                forced = true;
                columnBreak = found->second;
                break;
            }
            if (it == body.cuts.cend())
                break;
        }
        if (best < 0) {
            // Not even one line fits: it is cut through.
            best = qMin(end, pos + qMax(available, 12 * u));
            bestNotes = nextNote;
        }

        // Keeps, widows and orphans move a cut that is not forced up, as
        // long as something stays on the page.
        if (!forced && best < end - Epsilon) {
            double moved = best;
            const qsizetype b = blockAt(best);
            if (b >= 0) {
                const LRVFlowBlock &block = section.blocks[b];
                const double top = block.lineTops.isEmpty() ? block.bottom : block.lineTops.first();
                const bool spans = top < best - Epsilon && block.bottom > best + Epsilon;
                const qsizetype linesBefore =
                    std::count_if(block.lineTops.cbegin(), block.lineTops.cend(),
                                  [best](double y) { return y < best - Epsilon; });
                const qsizetype linesAfter = block.lineTops.size() - linesBefore;
                // The paragraph before the cut, when the cut is between two.
                qsizetype previous = spans ? -1 : (top >= best - Epsilon ? b - 1 : b);
                if (spans && (block.keepTogether || linesBefore == 1))
                    moved = top;
                else if (spans && linesAfter == 1 && block.lineTops.size() >= 3)
                    moved = block.lineTops[linesBefore - 1];
                else if (previous >= 0 && section.blocks[previous].keepWithNext &&
                         !section.blocks[previous].lineTops.isEmpty()) {
                    // A chain of paragraphs kept with the next moves with its
                    // first (a few dozen at the most).
                    qsizetype first = previous;
                    while (first > 0 && previous - first < 50 &&
                           section.blocks[first - 1].keepWithNext &&
                           !section.blocks[first - 1].lineTops.isEmpty())
                        --first;
                    moved = section.blocks[first].lineTops.first();
                }
            }
            if (moved > pos + Epsilon && moved < best) {
                best = moved;
                bestNotes = nextNote;
                while (bestNotes < notes.size() &&
                       notes[bestNotes].referenceBottom <= best + Epsilon)
                    ++bestNotes;
            }
        }

        // The slot and its notes.
        LRVSlot slot;
        slot.section = index;
        slot.from = pos;
        slot.to = best;
        slot.at = QPointF(s.margins.left() + column * (section.columnWidth + section.columnSpacing),
                          columnTop);
        slot.headerFrom = headerFrom;
        slot.headerTo = headerTo;
        page.parts.append(slot);
        page.usedBottom =
            qMax(page.usedBottom, columnTop + (best - pos + headerTo - headerFrom) / u);
        if (bestNotes > nextNote) {
            const double notesTop = notes[nextNote].top;
            double notesEnd = notes[bestNotes - 1].bottom;
            const double fit =
                available - (best - pos) - (page.notes.isEmpty() ? NoteSeparatorSpace * u : 0);
            if (notesEnd - notesTop > fit) {
                double cut = section.notes.lastCutBefore(notesTop + fit, notesTop);
                if (cut < 0)
                    cut = notesTop;
                carriedFrom = cut;
                notesEnd = cut;
            }
            if (notesEnd > notesTop + Epsilon)
                page.notes.append({index, notesTop, notesEnd});
            nextNote = bestNotes;
        }
        pos = best;
        firstSlot = false;
        if (pos >= end - Epsilon && carriedFrom < 0)
            break;

        // The next column, or the next page.
        const bool pageBreak = forced && !columnBreak;
        if (column + 1 < section.columns && !pageBreak) {
            ++column;
            continue;
        }
        if (pages.size() >= options.maxPages)
            break;
        pages.append(newPage(index, false));
        column = 0;
        columnTop = pages.last().bodyTop;
    }
}
