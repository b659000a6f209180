// Sections, page headers and footers of a full document.

#include "lrvfontnames.h"
#include "lrvtextrtfwriter_p.h"

#include <QTextBlock>

bool LRVTextRtfWriterPrivate::headerFooterFontsNeeded() const
{
    return fullDocument && headerFooter.hasText();
}

void LRVTextRtfWriterPrivate::collectHeaderFooterFonts()
{
    headerFont = fontFromDescription(headerFooter.headerFontFamily, headerFooter.headerFontSize);
    footerFont = fontFromDescription(headerFooter.footerFontFamily, headerFooter.footerFontSize);
    addFont(headerFont);
    addFont(footerFont);
}

void LRVTextRtfWriterPrivate::writeSection(const QTextBlock &block, QTextBlockFormat &format,
                                           const QTextBlockFormat &previousFormat)
{
    Q_UNUSED(block);
    Q_UNUSED(format);
    Q_UNUSED(previousFormat);
    if (!fullDocument || writingNoteDocument)
        return;
    // Section breaks, headers and footers are not written yet.
}
