// Sections, headers and footers, and paragraph borders: what the reader
// keeps of a document's pages (lrvsections.h) written back as RTF.

#include "lrvformatproperties.h"
#include "lrvrtfconvert.h"
#include "lrvsections.h"
#include "lrvtextrtfwriter_p.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include <cmath>

namespace {

// RTF measures in twentieths of a point, so 36.0 points become 720. Rounding to the nearest
// integer lets sizes be compared exactly with the writer's own integer page values.
int twipsOf(double points)
{
    return int(std::lround(points * 20));
}

// Indexed by the same kind as the headers and footers of LRVSectionSettings, so the order must
// match theirs and the tables need an entry for every kind below HeaderFooterKinds.
const char *const HeaderWords[] = {"\\header", "\\headerl", "\\headerr", "\\headerf"};
const char *const FooterWords[] = {"\\footer", "\\footerl", "\\footerr", "\\footerf"};

} // namespace

// Parses a section's headers and footers ahead of writing and keeps them under their RTF bytes,
// the key writeSectionStart looks them up by. Sections with identical header bytes share one
// parsed document.
void LRVTextRtfWriterPrivate::collectSectionDocuments(const QTextFormat &format)
{
    const QVariant value = format.property(LRVSectionSettingsProperty);
    if (!value.isValid())
        return;
    const LRVSectionSettings settings = LRVSectionSettings::fromMap(value.toMap());
    for (int kind = 0; kind < LRVSectionSettings::HeaderFooterKinds; ++kind) {
        for (const QByteArray &rtf : {settings.headers[kind], settings.footers[kind]}) {
            if (rtf.isEmpty() || sectionDocuments.contains(rtf))
                continue;
            auto *doc = new QTextDocument;
            doc->documentLayout();
            rtfToDocument(rtf, doc);
            // Stored before collectFormats walks the document, so the same bytes met again during
            // that walk would count as already known.
            sectionDocuments.insert(rtf, doc);
            collectFormats(doc, false);
        }
    }
}

// Returns true only when a \sect was written to end a previous section. The first paragraph's
// section gets its properties without one, as nothing precedes it. Headers and footers come from
// sectionDocuments, so collectSectionDocuments must have run before.
bool LRVTextRtfWriterPrivate::writeSectionStart(const QTextBlockFormat &format)
{
    // Headers written below pass through writeNoteDocument, which sets writingNoteDocument; a
    // section property inside them therefore cannot start a section within the header group.
    if (writingNoteDocument || tableDepth > 0)
        return false;
    const QVariant value = format.property(LRVSectionSettingsProperty);
    if (!value.isValid())
        return false;
    const LRVSectionSettings s = LRVSectionSettings::fromMap(value.toMap());
    const bool breaks = !firstParagraph;
    if (breaks)
        writeWord("\\sect");
    // Resets the section to its defaults, so that nothing carries over from the previous section
    // and the code below can leave out values that equal a default.
    writeWord("\\sectd");
    static const char *const breakWords[] = {"\\sbknone", "\\sbkcol", "\\sbkpage", "\\sbkeven",
                                             "\\sbkodd"};
    if (s.breakKind != LRVSectionSettings::Break::Page)
        writeWord(breakWords[int(s.breakKind)]);
    // The section's page, where it is not the document's.
    if (twipsOf(s.paperSize.width()) != paperWidth ||
        twipsOf(s.paperSize.height()) != paperHeight) {
        writeWord("\\pgwsxn", twipsOf(s.paperSize.width()));
        writeWord("\\pghsxn", twipsOf(s.paperSize.height()));
    }
    if (twipsOf(s.margins.left()) != marginLeft || twipsOf(s.margins.right()) != marginRight ||
        twipsOf(s.margins.top()) != marginTop || twipsOf(s.margins.bottom()) != marginBottom) {
        // One differing margin writes all four.
        writeWord("\\marglsxn", twipsOf(s.margins.left()));
        writeWord("\\margrsxn", twipsOf(s.margins.right()));
        writeWord("\\margtsxn", twipsOf(s.margins.top()));
        writeWord("\\margbsxn", twipsOf(s.margins.bottom()));
    }
    if (s.landscape)
        writeWord("\\lndscpsxn");
    // 720 twips, or 36 points, is the RTF default distance, so a header at 36.0 writes nothing
    // while one at 50.0 gives \headery1000.
    if (twipsOf(s.headerDistance) != 720)
        writeWord("\\headery", twipsOf(s.headerDistance));
    if (twipsOf(s.footerDistance) != 720)
        writeWord("\\footery", twipsOf(s.footerDistance));
    if (s.columns > 1) {
        writeWord("\\cols", s.columns);
        writeWord("\\colsx", twipsOf(s.columnSpacing));
        for (int i = 0; i < s.columnWidths.size(); ++i) {
            writeWord("\\colno", i + 1);
            writeWord("\\colw", twipsOf(s.columnWidths[i]));
            // Columns are numbered from 1 in RTF but from 0 in the lists. A column without an
            // entry in columnSpaces gets a space of 0.
            writeWord("\\colsr", twipsOf(s.columnSpaces.value(i)));
        }
    }
    if (s.lineBetweenColumns)
        writeWord("\\linebetcol");
    if (s.restartPageNumbers) {
        writeWord("\\pgnrestart");
        writeWord("\\pgnstarts", s.pageNumberStart);
    }
    static const char *const numberWords[] = {"\\pgndec", "\\pgnucrm", "\\pgnlcrm", "\\pgnucltr",
                                              "\\pgnlcltr"};
    // A format beyond the end of the table writes no word, which leaves the decimal numbering set
    // by \sectd.
    if (s.pageNumberFormat != LRVNumberFormat::Decimal &&
        int(s.pageNumberFormat) < int(sizeof(numberWords) / sizeof(numberWords[0])))
        writeWord(numberWords[int(s.pageNumberFormat)]);
    if (s.titlePage)
        writeWord("\\titlepg");

    for (int kind = 0; kind < LRVSectionSettings::HeaderFooterKinds; ++kind) {
        for (int footer = 0; footer < 2; ++footer) {
            const QByteArray &rtf = footer ? s.footers[kind] : s.headers[kind];
            QTextDocument *doc = sectionDocuments.value(rtf);
            // An empty header, or one with no collected document, gets no group at all.
            if (rtf.isEmpty() || !doc)
                continue;
            writeLineFeed();
            openGroup();
            writeWord(footer ? FooterWords[kind] : HeaderWords[kind]);
            // Saves and restores the list, note, table and paragraph state, so the body continues
            // as if the header had not been written.
            writeNoteDocument(doc);
            writeWord("\\par");
            closeGroup();
        }
    }
    writeLineFeed();
    return breaks;
}

void LRVTextRtfWriterPrivate::writeDocumentPageSettings()
{
    // Read from sourceDocument, since document is switched to another one while a note or header
    // is being written.
    const LRVDocumentPageSettings s = lrvDocumentPageSettings(sourceDocument);
    if (s.facingPages)
        writeWord("\\facingp");
    if (s.mirrorMargins)
        writeWord("\\margmirror");
    if (s.gutter > 0)
        writeWord("\\gutter", twipsOf(s.gutter));
    // Any other footnote placement writes no word here.
    if (s.notes.footnotes == LRVNoteSettings::Placement::SectionEnd)
        writeWord("\\endnotes");
    else if (s.notes.footnotes == LRVNoteSettings::Placement::DocumentEnd)
        writeWord("\\enddoc");
    if (s.notes.endnotes == LRVNoteSettings::Placement::SectionEnd)
        writeWord("\\aendnotes");
    if (s.notes.footnoteStart != 1)
        writeWord("\\ftnstart", s.notes.footnoteStart);
    if (s.notes.endnoteStart != 1)
        writeWord("\\aftnstart", s.notes.endnoteStart);
}

// A border is a list of four values: width in points, style index, colour and distance to the text
// in points. For example, 0.5, 1, an invalid colour and 4 at the top give
// \brdrt\brdrdb\brdrw10\brsp80.
void LRVTextRtfWriterPrivate::writeParagraphBorders(const QTextBlockFormat &format)
{
    static const struct
    {
        int property;
        const char *word;
    } sides[] = {{LRVParagraphBorderTop, "\\brdrt"},
                 {LRVParagraphBorderLeft, "\\brdrl"},
                 {LRVParagraphBorderBottom, "\\brdrb"},
                 {LRVParagraphBorderRight, "\\brdrr"},
                 {LRVParagraphBorderBetween, "\\brdrbtw"}};
    static const char *const styleWords[] = {"\\brdrs", "\\brdrdb", "\\brdrdot", "\\brdrdash",
                                             "\\brdrnone"};
    for (const auto &side : sides) {
        // An unset property converts to an empty list, so the size test also skips sides without a
        // border.
        const QVariantList border = format.property(side.property).toList();
        if (border.size() != 4)
            continue;
        // The side must come first, because the style, width, colour and spacing words apply to
        // the border named last.
        writeWord(side.word);
        // The clamp keeps the index inside styleWords: 7 becomes 4, \brdrnone, and -1 becomes 0,
        // \brdrs.
        writeWord(styleWords[qBound(0, border[1].toInt(), 4)]);
        writeWord("\\brdrw", twipsOf(border[0].toDouble()));
        const QColor colour = border[2].value<QColor>();
        if (colour.isValid())
            writeWord("\\brdrcf", colourNumber(colour));
        if (border[3].toDouble() > 0)
            writeWord("\\brsp", twipsOf(border[3].toDouble()));
    }
}
