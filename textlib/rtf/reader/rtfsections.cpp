#include "rtfsections.h"

#include "lrvformatproperties.h"
#include "lrvrtfconvert.h"
#include "lrvsections.h"
#include "lrvtextrtfreader_p.h"
#include "rtfkeywords.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

namespace {

constexpr int MaxLength = LRVFormatLimits::MaxLengthTwips;
// Columns a section may have; more are taken as this many.
constexpr int MaxColumns = 20;
// Paper up to 22 inches a side, the most a word processor accepts (the
// document's \paperw may say more; the pages take no more than this).
constexpr int MaxPaperTwips = LRVFormatLimits::MaxLengthTwips;

double points(int twips)
{
    return twips / 20.0;
}

int numberFormatOf(int id)
{
    switch (id) {
    case KwPgnucrm:
        return int(LRVNumberFormat::UpperRoman);
    case KwPgnlcrm:
        return int(LRVNumberFormat::LowerRoman);
    case KwPgnucltr:
        return int(LRVNumberFormat::UpperLetter);
    case KwPgnlcltr:
        return int(LRVNumberFormat::LowerLetter);
    default:
        return int(LRVNumberFormat::Decimal);
    }
}

int noteFormatOf(int id, int first)
{
    // \ftnnar, \ftnnalc, \ftnnauc, \ftnnrlc, \ftnnruc, \ftnnchi in this order.
    static const LRVNumberFormat formats[] = {
        LRVNumberFormat::Decimal,    LRVNumberFormat::LowerLetter, LRVNumberFormat::UpperLetter,
        LRVNumberFormat::LowerRoman, LRVNumberFormat::UpperRoman,  LRVNumberFormat::Chicago};
    return int(formats[qBound(0, id - first, 5)]);
}

} // namespace

LRVRtfSectionReader::LRVRtfSectionReader(LRVTextRtfReaderPrivate &reader) : d(reader) {}

LRVRtfSectionReader::~LRVRtfSectionReader()
{
    // Cursors go before their documents.
    open.cursor = QTextCursor();
    sections.clear();
}

void LRVRtfSectionReader::reset()
{
    open.cursor = QTextCursor();
    open.document.reset();
    open.savedCursor = nullptr;
    sections.clear();
    current = Words();
    facingPages = mirrorMargins = landscapeDocument = false;
    gutter = 0;
    footnotePlacement = 0;
    endnotePlacement = 2;
    footnoteStart = endnoteStart = 1;
    footnoteRestart = endnoteRestart = 0;
    footnoteFormat = 0;
    endnoteFormat = 2;
    // The first section starts with the document.
    sections.append(Section());
}

int LRVRtfSectionReader::handleWord(const LRVRtfControlWord &word)
{
    const int length = word.length();
    const int n = word.parameter;
    switch (word.id) {
    case KwSect:
        endSection();
        break;
    case KwSectd: {
        // The section's own words go back to the document's; its headers
        // and footers stay until it gives others.
        Words reset;
        reset.headers = current.headers;
        reset.footers = current.footers;
        current = reset;
        break;
    }
    case KwSbknone:
    case KwSbkcol:
    case KwSbkpage:
    case KwSbkeven:
    case KwSbkodd:
        current.breakKind = word.id - KwSbknone;
        break;
    case KwPgwsxn:
        current.paperWidth = qBound(0, n, MaxPaperTwips);
        break;
    case KwPghsxn:
        current.paperHeight = qBound(0, n, MaxPaperTwips);
        break;
    case KwMarglsxn:
    case KwMargtsxn:
    case KwMargrsxn:
    case KwMargbsxn: {
        static const int sides[] = {0, 2, 1, 3}; // l, r, t, b in keyword order
        current.margins[sides[word.id - KwMarglsxn]] = length;
        break;
    }
    case KwLndscpsxn:
        current.landscape = word.on();
        break;
    case KwLandscape:
        landscapeDocument = true;
        break;
    case KwHeadery:
        current.headerY = qBound(0, length, MaxLength);
        break;
    case KwFootery:
        current.footerY = qBound(0, length, MaxLength);
        break;
    case KwCols:
        current.columns = qBound(1, n, MaxColumns);
        break;
    case KwColsx:
        current.columnSpacing = qBound(0, length, MaxLength);
        break;
    case KwColno:
        current.currentColumn = n >= 1 && n <= MaxColumns ? n - 1 : -1;
        break;
    case KwColw:
    case KwColsr: {
        const int column = current.currentColumn;
        if (column < 0)
            break;
        QList<int> &list = word.id == KwColw ? current.columnWidths : current.columnSpaces;
        while (list.size() <= column)
            list.append(0);
        list[column] = qBound(0, length, MaxLength);
        break;
    }
    case KwLinebetcol:
        current.lineBetween = word.on();
        break;
    case KwPgnrestart:
        current.restart = true;
        break;
    case KwPgncont:
        current.restart = false;
        break;
    case KwPgnstarts:
        current.start = qBound(-1000000, n, 1000000);
        break;
    case KwPgndec:
    case KwPgnucrm:
    case KwPgnlcrm:
    case KwPgnucltr:
    case KwPgnlcltr:
        current.numberFormat = numberFormatOf(word.id);
        break;
    case KwTitlepg:
        current.titlePage = word.on();
        break;
    case KwHeader:
    case KwHeaderl:
    case KwHeaderr:
    case KwHeaderf:
    case KwFooter:
    case KwFooterl:
    case KwFooterr:
    case KwFooterf: {
        if (d.headersInFlow)
            break;
        const bool footer = word.id >= KwFooter && word.id <= KwFooterr;
        // The words of each come in the order \header, \headerf, \headerl,
        // \headerr.
        static const int kinds[] = {LRVSectionSettings::AllPages, LRVSectionSettings::FirstPage,
                                    LRVSectionSettings::LeftPages, LRVSectionSettings::RightPages};
        openGroup(footer, kinds[word.id - (footer ? KwFooter : KwHeader)]);
        break;
    }
    case KwChpgn:
        insertPageField();
        break;
    case KwFacingp:
        facingPages = true;
        break;
    case KwMargmirror:
        mirrorMargins = true;
        break;
    case KwGutter:
        gutter = qBound(0, length, MaxLength);
        break;
    case KwFtnbj:
    case KwFtntj:
        footnotePlacement = int(LRVNoteSettings::Placement::PageFoot);
        break;
    case KwEndnotes:
        footnotePlacement = int(LRVNoteSettings::Placement::SectionEnd);
        break;
    case KwEnddoc:
        footnotePlacement = int(LRVNoteSettings::Placement::DocumentEnd);
        break;
    case KwAendnotes:
        endnotePlacement = int(LRVNoteSettings::Placement::SectionEnd);
        break;
    case KwAenddoc:
        endnotePlacement = int(LRVNoteSettings::Placement::DocumentEnd);
        break;
    case KwFtnstart:
        footnoteStart = qBound(1, n, 1000000);
        break;
    case KwAftnstart:
        endnoteStart = qBound(1, n, 1000000);
        break;
    case KwFtnrstcont:
        footnoteRestart = int(LRVNoteSettings::Restart::Continuous);
        break;
    case KwFtnrestart:
        footnoteRestart = int(LRVNoteSettings::Restart::EachSection);
        break;
    case KwFtnrstpg:
        footnoteRestart = int(LRVNoteSettings::Restart::EachPage);
        break;
    case KwAftnrstcont:
        endnoteRestart = int(LRVNoteSettings::Restart::Continuous);
        break;
    case KwAftnrestart:
        endnoteRestart = int(LRVNoteSettings::Restart::EachSection);
        break;
    case KwFtnnar:
    case KwFtnnalc:
    case KwFtnnauc:
    case KwFtnnrlc:
    case KwFtnnruc:
    case KwFtnnchi:
        footnoteFormat = noteFormatOf(word.id, KwFtnnar);
        break;
    case KwAftnnar:
    case KwAftnnalc:
    case KwAftnnauc:
    case KwAftnnrlc:
    case KwAftnnruc:
    case KwAftnnchi:
        endnoteFormat = noteFormatOf(word.id, KwAftnnar);
        break;
    case KwFtnsep:
    case KwFtnsepc:
    case KwFtncn:
    case KwAftnsep:
    case KwAftnsepc:
    case KwAftncn:
        // The separators are drawn as a short rule.
        d.skipGroup();
        break;
    default:
        break;
    }
    return NoError;
}

void LRVRtfSectionReader::endSection()
{
    // A table that the paragraph words have ended ("\row\pard\sect") is
    // still being read into its cells until the next paragraph starts: it
    // is finished first, so the section ends after it.
    if (!collecting() && !d.insideNote() && d.cursor && d.cursor->document() != d.document &&
        d.tableLevel == 0) {
        d.releaseCursor();
        d.ensureParagraph();
    }
    // Sections inside a header, a note or a table cell, and past the limit,
    // continue the one they are in.
    if (collecting() || d.insideNote() || !d.cursor || d.cursor->document() != d.document ||
        sections.size() >= MaxSections)
        return;
    sections.last().words = current;
    Section next;
    // The last character of the section that ends: text inserted later
    // comes after it, so it stays where the section ended.
    next.endOfPrevious = qMax(0, d.cursor->position() - 1);
    sections.append(next);
}

void LRVRtfSectionReader::openGroup(bool footer, int kind)
{
    // A header inside a header (or a note) belongs to the one that is open.
    if (collecting() || d.insideNote() || !d.cursor)
        return;
    open.document = std::make_unique<QTextDocument>();
    open.document->setUndoRedoEnabled(false);
    if (d.document)
        open.document->setDefaultFont(d.document->defaultFont());
    open.cursor = QTextCursor(open.document.get());
    open.savedCursor = d.cursor;
    open.savedParagraphStarted = d.paragraphStarted;
    open.depth = d.destinationStack.size();
    open.footer = footer;
    open.kind = kind;
    d.setCursor(&open.cursor);
    d.paragraphStarted = true;
}

void LRVRtfSectionReader::closeEndedGroups()
{
    if (collecting() && open.depth >= d.destinationStack.size())
        closeGroup();
}

void LRVRtfSectionReader::closeGroup()
{
    d.releaseCursor();
    if (d.cursor == &open.cursor)
        d.setCursor(open.savedCursor);
    d.paragraphStarted = open.savedParagraphStarted;
    std::unique_ptr<QTextDocument> document = std::move(open.document);
    open.cursor = QTextCursor();
    open.savedCursor = nullptr;
    // The paragraph mark that ends a header's last paragraph opens no
    // paragraph of its own.
    if (document->blockCount() > 1 && document->lastBlock().length() == 1 &&
        document->frameAt(document->lastBlock().position()) == document->rootFrame()) {
        QTextCursor end(document.get());
        end.movePosition(QTextCursor::End);
        end.deletePreviousChar();
    }
    QByteArray rtf;
    // A group with no text at all (Word writes "{\header }" to clear one)
    // removes the header.
    if (!document->isEmpty() || document->characterCount() > 1)
        rtf = documentToRtf(document.get(), true, false, true, QString());
    if (rtf.size() > MaxHeaderRtf)
        rtf.clear();
    (open.footer ? current.footers : current.headers)[open.kind] = rtf;
}

void LRVRtfSectionReader::insertPageField()
{
    if (!d.cursor)
        return;
    d.flushText();
    const QTextCharFormat saved = d.currentCharFormat;
    d.currentCharFormat.setProperty(LRVPageField, int(LRVPageNumberField));
    d.pendingText = QStringLiteral("1");
    d.flushText();
    d.pendingText.clear();
    d.currentCharFormat = saved;
}

void LRVRtfSectionReader::finishDocument(QTextDocument *document)
{
    if (collecting())
        closeGroup();
    if (!document || sections.isEmpty())
        return;
    sections.last().words = current;

    const LRVRtfDocumentSettings &page = d.settings;
    // The document's page, where the page words gave a usable one.
    const bool pageUsable = page.paperSize.width() > 0 && page.paperSize.height() > 0 &&
                            page.paperSize.width() <= 200 * 1440 &&
                            page.paperSize.height() <= 200 * 1440 && page.textWidth() > 0 &&
                            page.leftMargin >= 0 && page.rightMargin >= 0 && page.topMargin >= 0 &&
                            page.bottomMargin >= 0;
    auto settingsOf = [&](const Words &w) {
        LRVSectionSettings s;
        const int docWidth = pageUsable ? page.paperSize.width() : 12240;
        const int docHeight = pageUsable ? page.paperSize.height() : 15840;
        const int docMargins[4] = {
            pageUsable ? page.leftMargin : 1800, pageUsable ? page.topMargin : 1440,
            pageUsable ? page.rightMargin : 1800, pageUsable ? page.bottomMargin : 1440};
        s.breakKind = LRVSectionSettings::Break(w.breakKind);
        s.paperSize =
            QSizeF(points(qMin(w.paperWidth > 0 ? w.paperWidth : docWidth, MaxPaperTwips)),
                   points(qMin(w.paperHeight > 0 ? w.paperHeight : docHeight, MaxPaperTwips)));
        s.margins = QMarginsF(points(w.margins[0] >= 0 ? w.margins[0] : docMargins[0]),
                              points(w.margins[1] >= 0 ? w.margins[1] : docMargins[1]),
                              points(w.margins[2] >= 0 ? w.margins[2] : docMargins[2]),
                              points(w.margins[3] >= 0 ? w.margins[3] : docMargins[3]));
        s.landscape = w.landscape || landscapeDocument;
        // A turned page whose size was given upright.
        if (s.landscape && s.paperSize.width() < s.paperSize.height())
            s.paperSize.transpose();
        s.headerDistance = points(w.headerY);
        s.footerDistance = points(w.footerY);
        s.columns = w.columns;
        s.columnSpacing = points(w.columnSpacing);
        s.lineBetweenColumns = w.lineBetween;
        if (w.columnWidths.size() == w.columns && w.columns > 1) {
            for (int i = 0; i < w.columns; ++i) {
                s.columnWidths.append(points(w.columnWidths[i]));
                s.columnSpaces.append(points(w.columnSpaces.value(i, w.columnSpacing)));
            }
        }
        s.restartPageNumbers = w.restart;
        s.pageNumberStart = w.start;
        s.pageNumberFormat = LRVNumberFormat(w.numberFormat);
        s.titlePage = w.titlePage;
        s.headers = w.headers;
        s.footers = w.footers;
        return s;
    };

    // Each section's first top-level paragraph carries its settings.
    const QTextFrame *root = document->rootFrame();
    auto firstTopLevelBlockFrom = [&](int position) {
        for (QTextBlock block = document->findBlock(position); block.isValid();
             block = block.next()) {
            if (block.position() >= position && document->frameAt(block.position()) == root)
                return block;
        }
        return QTextBlock();
    };
    // A document of one section on the document's own page needs no marks:
    // lrvDocumentSections() gives it that page.
    const bool plain =
        sections.size() == 1 && settingsOf(sections.first().words) == settingsOf(Words());
    int lastMarked = -1;
    for (const Section &section : std::as_const(sections)) {
        if (plain)
            break;
        const int start = section.endOfPrevious < 0 ? 0 : section.endOfPrevious + 1;
        const QTextBlock block = firstTopLevelBlockFrom(start);
        // A section with no paragraph of its own (the document ends, or
        // another section starts first) gives way to the next.
        if (!block.isValid())
            continue;
        if (block.blockNumber() == lastMarked)
            continue;
        lastMarked = block.blockNumber();
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        format.setProperty(LRVSectionSettingsProperty, settingsOf(section.words).toMap());
        cursor.setBlockFormat(format);
    }

    LRVDocumentPageSettings documentSettings;
    documentSettings.facingPages = facingPages;
    documentSettings.mirrorMargins = mirrorMargins;
    documentSettings.gutter = points(gutter);
    documentSettings.notes.footnotes = LRVNoteSettings::Placement(footnotePlacement);
    documentSettings.notes.endnotes = LRVNoteSettings::Placement(endnotePlacement);
    documentSettings.notes.footnoteStart = footnoteStart;
    documentSettings.notes.endnoteStart = endnoteStart;
    documentSettings.notes.footnoteRestart = LRVNoteSettings::Restart(footnoteRestart);
    documentSettings.notes.endnoteRestart = LRVNoteSettings::Restart(endnoteRestart);
    documentSettings.notes.footnoteFormat = LRVNumberFormat(footnoteFormat);
    documentSettings.notes.endnoteFormat = LRVNumberFormat(endnoteFormat);
    if (documentSettings.toMap() != LRVDocumentPageSettings().toMap())
        lrvSetDocumentPageSettings(document, documentSettings);
    sections.clear();
}
