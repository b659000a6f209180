#include "lrvtextrtfwriter.h"

#include "lrvfontregistry.h"
#include "lrvformatproperties.h"
#include "lrvhighprecisioncolor.h"
#include "lrvtextrtfwriter_p.h"

#include <QIODevice>
#include <QPen>
#include <QSet>
#include <QSizeF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextOption>
#include <QUrl>

#include <algorithm>

LRVTextRtfWriterPrivate::LRVTextRtfWriterPrivate(QIODevice *outputDevice) : device(outputDevice) {}

LRVTextRtfWriterPrivate::~LRVTextRtfWriterPrivate()
{
    qDeleteAll(noteDocuments);
    qDeleteAll(sectionDocuments);
}

namespace {

// Room for one chunk of output and the run that completes it.
constexpr qsizetype OutputReserve = 128 * 1024;

// Turns every page break after a block into a break before the next block;
// a break after the last block is dropped.
void movePageBreaksBefore(QTextDocument *doc)
{
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    bool breakBefore = false;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        QTextFormat::PageBreakFlags policy = format.pageBreakPolicy();
        const bool breakAfter = policy.testFlag(QTextFormat::PageBreak_AlwaysAfter);
        if (breakAfter || breakBefore) {
            policy.setFlag(QTextFormat::PageBreak_AlwaysAfter, false);
            if (breakBefore)
                policy |= QTextFormat::PageBreak_AlwaysBefore;
            if (policy != format.pageBreakPolicy()) {
                format.setPageBreakPolicy(policy);
                cursor.setPosition(block.position());
                cursor.setBlockFormat(format);
            }
        }
        breakBefore = breakAfter;
    }
    cursor.endEditBlock();
}

// QTextDocument::clone() copies the first block's format with its object index
// as the source numbers it; when the first block belongs to a list, that index
// names another object in the clone, or none (Qt then reads past its object
// table). This copy goes through a document fragment instead and gives the
// first block its format with the clone's own list.
QTextDocument *cloneFirstBlockInGroup(QTextDocument *doc)
{
    auto *clone = new QTextDocument;
    clone->setDefaultFont(doc->defaultFont());
    clone->setDefaultTextOption(doc->defaultTextOption());
    clone->setDefaultStyleSheet(doc->defaultStyleSheet());
    clone->setDocumentMargin(doc->documentMargin());
    clone->setIndentWidth(doc->indentWidth());
    clone->setPageSize(doc->pageSize());
    clone->setUseDesignMetrics(doc->useDesignMetrics());
    clone->setMetaInformation(QTextDocument::DocumentTitle,
                              doc->metaInformation(QTextDocument::DocumentTitle));
    clone->setMetaInformation(QTextDocument::DocumentUrl,
                              doc->metaInformation(QTextDocument::DocumentUrl));
    clone->setBaseUrl(doc->baseUrl());
    clone->rootFrame()->setFrameFormat(doc->rootFrame()->frameFormat());
    clone->setUndoRedoEnabled(false);

    QTextCursor cursor(clone);
    if (!doc->isEmpty())
        cursor.insertFragment(QTextDocumentFragment(doc));
    cursor.movePosition(QTextCursor::Start);
    QTextBlockFormat blockFormat = doc->begin().blockFormat();
    blockFormat.setObjectIndex(clone->begin().blockFormat().objectIndex());
    cursor.setBlockFormat(blockFormat);
    // An empty document carries no fragment, and so no list, over.
    if (QTextList *list = doc->begin().textList(); list && !clone->begin().textList())
        cursor.createList(list->format());

    // The pictures' pixels live in the source's resources.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QUrl name(format.toImageFormat().name());
            if (!clone->resource(QTextDocument::ImageResource, name).isValid())
                clone->addResource(QTextDocument::ImageResource, name,
                                   doc->resource(QTextDocument::ImageResource, name));
        }
    }
    clone->setUndoRedoEnabled(doc->isUndoRedoEnabled());
    return clone;
}

// A clone of the document. QTextDocument::clone() does not carry the formats
// of an empty first block over, so they are set again.
QTextDocument *cloneDocument(QTextDocument *doc)
{
    QTextDocument *clone =
        doc->begin().blockFormat().objectIndex() != -1 ? cloneFirstBlockInGroup(doc) : doc->clone();
    const QTextBlock sourceFirst = doc->firstBlock();
    const QTextBlock cloneFirst = clone->firstBlock();
    if (!cloneFirst.textList() && sourceFirst.text().isEmpty()) {
        const bool undo = clone->isUndoRedoEnabled();
        clone->setUndoRedoEnabled(false);
        QTextBlockFormat blockFormat = sourceFirst.blockFormat();
        blockFormat.clearProperty(QTextFormat::ObjectIndex);
        QTextCharFormat charFormat = sourceFirst.charFormat();
        charFormat.clearProperty(QTextFormat::ObjectIndex);
        QTextCursor cursor(clone);
        cursor.setBlockFormat(blockFormat);
        cursor.setBlockCharFormat(charFormat);
        clone->setUndoRedoEnabled(undo);
    }
    // No layout yet: nothing written depends on one, and each change the
    // writer makes to a laid-out clone would lay it out again. The page-fit
    // test lays it out when it first asks for a height.
    return clone;
}

// The format indexes of a frame and the frames (tables included) inside it.
void collectFrameFormatIndexes(QTextFrame *frame, QSet<int> *indexes)
{
    indexes->insert(frame->formatIndex());
    const QList<QTextFrame *> children = frame->childFrames();
    for (QTextFrame *child : children)
        collectFrameFormatIndexes(child, indexes);
}

// The indexes of the formats a clone of the document would hold, in the
// order a clone holds them: the empty formats every document starts with,
// then those of the blocks, lists and fragments in text order, then those of
// the frames.
QList<int> formatIndexesInUse(QTextDocument *doc, const QList<QTextFormat> &formats)
{
    QList<int> order;
    QSet<int> seen;
    const auto add = [&](int index) {
        if (index >= 0 && index < formats.size() && !seen.contains(index)) {
            seen.insert(index);
            order.append(index);
        }
    };
    for (qsizetype index = 0; index < formats.size(); ++index) {
        if (formats.at(index).properties().isEmpty())
            add(int(index));
    }
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        add(block.blockFormatIndex());
        if (const QTextList *list = block.textList())
            add(list->formatIndex());
        add(block.charFormatIndex());
        for (auto it = block.begin(); !it.atEnd(); ++it)
            add(it.fragment().charFormatIndex());
    }
    QSet<int> frames;
    collectFrameFormatIndexes(doc->rootFrame(), &frames);
    QList<int> frameOrder(frames.cbegin(), frames.cend());
    std::sort(frameOrder.begin(), frameOrder.end());
    for (const int index : std::as_const(frameOrder))
        add(index);
    return order;
}

// Whether a write would change the document it works on: it moves page
// breaks, measures page groups between breaks with its own page size, and
// clears the default text option's flags. A document without page breaks
// and without such flags is written unchanged, so it needs no clone.
bool writeChangesDocument(const QTextDocument *doc)
{
    if (doc->defaultTextOption().flags() != QTextOption::Flags())
        return true;
    // A document whose first block is in a list is written from the copy
    // cloneFirstBlockInGroup makes, which gives that block its list anew.
    if (doc->begin().blockFormat().objectIndex() != -1)
        return true;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().pageBreakPolicy() != QTextFormat::PageBreak_Auto)
            return true;
    }
    return false;
}

} // namespace

bool LRVTextRtfWriterPrivate::write(QTextDocument *doc, bool useDocumentAsIs)
{
    if (!device || !doc)
        return false;
    if (!device->isOpen() && !device->open(QIODevice::WriteOnly))
        return false;

    annotationCounter = 0;
    sourceDocument = doc;
    // Cloning costs more than the rest of the write; a document the write
    // does not change is read in place.
    writingAsIs = useDocumentAsIs;
    const bool clone = !useDocumentAsIs && writeChangesDocument(doc);
    document = clone ? cloneDocument(doc) : doc;
    struct CloneGuard
    {
        LRVTextRtfWriterPrivate *d;
        bool owned;
        ~CloneGuard()
        {
            if (owned)
                delete d->document;
            d->document = nullptr;
            d->sourceDocument = nullptr;
        }
    } guard{this, clone};

    if (clone || useDocumentAsIs) {
        document->setUndoRedoEnabled(false);
        QTextOption option = document->defaultTextOption();
        option.setFlags(QTextOption::Flags());
        document->setDefaultTextOption(option);

        movePageBreaksBefore(document);
    }

    if (fullDocument && !styles.isEmpty())
        collectStyles();

    const QVariant paperSize = doc->property("paperSize");
    if (paperSize.isValid()) {
        const QSizeF size = paperSize.toSizeF();
        paperWidth = pt20(size.width());
        paperHeight = pt20(size.height());
    } else {
        paperWidth = 12240;
        paperHeight = 15840;
    }
    const QVariant left = doc->property("leftMargin");
    const QVariant top = doc->property("topMargin");
    const QVariant right = doc->property("rightMargin");
    const QVariant bottom = doc->property("bottomMargin");
    if (left.isValid() && top.isValid() && right.isValid() && bottom.isValid()) {
        marginLeft = pt20(left.toReal());
        marginTop = pt20(top.toReal());
        marginRight = pt20(right.toReal());
        marginBottom = pt20(bottom.toReal());
    } else {
        marginLeft = 1800;
        marginTop = 1440;
        marginRight = 1800;
        marginBottom = 1440;
    }

    needHeaderFooterFonts = headerFooterFontsNeeded();

    output.reserve(OutputReserve);
    if (!writeHeaderLine())
        return false;

    defaultCharFormat = QTextCharFormat();
    defaultCharFormat.setFont(document->defaultFont());
    lrvCleanBaseCharFormat(defaultCharFormat);
    fonts.clear();
    fontIndex.clear();
    fontsIndexed = 0;
    lists.clear();
    listNumbers.clear();
    listItemCache.clear();
    anyHiddenText = false;
    lookupValid = false;
    collectFormats(document, true);

    if (needHeaderFooterFonts)
        collectHeaderFooterFonts();

    writeFontTable();
    writeColourTable();
    writeStyleSheet();
    writeListTable();

    // Strings the caller gave are written in full-document mode with a title;
    // strings the document carries (read from RTF) always, so that a read and
    // a write keep them.
    if (!informationGiven)
        information = lrvDocumentInformation(doc);
    if (informationGiven ? fullDocument && !information.title.isEmpty() : !information.isEmpty())
        writeInformationGroup(informationGiven);

    writePageSettings();
    writeDocumentPageSettings();
    writeDocumentSettings();

    writeFrame(document->rootFrame());

    closeGroup();
    pushOutput();
    return true;
}

// ---- Collection -------------------------------------------------------------

void LRVTextRtfWriterPrivate::addColour(const QColor &colour)
{
    if (!colour.isValid())
        return;
    if (colours.isEmpty()) {
        colours.append(QColor(Qt::black));
        colours.append(QColor(Qt::white));
    }
    if (findColour(colour) < 0)
        colours.append(colour);
}

void LRVTextRtfWriterPrivate::updateIndexes() const
{
    if (fontsIndexed > fonts.size()) {
        fontIndex.clear();
        fontsIndexed = 0;
    }
    for (; fontsIndexed < fonts.size(); ++fontsIndexed)
        fontIndex.insert(fonts.at(fontsIndexed).family, int(fontsIndexed));
    if (coloursIndexed > colours.size()) {
        colourIndex.clear();
        coloursIndexed = 0;
    }
    for (; coloursIndexed < colours.size(); ++coloursIndexed)
        colourIndex.insert(colours.at(coloursIndexed).rgba(), int(coloursIndexed));
}

int LRVTextRtfWriterPrivate::findColour(const QColor &colour) const
{
    updateIndexes();
    // The first equal colour of the list: the smallest index among the
    // candidates.
    int found = -1;
    for (auto it = colourIndex.constFind(colour.rgba());
         it != colourIndex.constEnd() && it.key() == colour.rgba(); ++it) {
        if (colours.at(*it) == colour && (found < 0 || *it < found))
            found = *it;
    }
    return found;
}

QString LRVTextRtfWriterPrivate::fontFamilyForLookup(const QString &family) const
{
    if (replaceCourierPrime &&
        family.compare(QLatin1String("Courier Prime"), Qt::CaseInsensitive) == 0) {
        return courierPrimeReplacement();
    }
    return family;
}

int LRVTextRtfWriterPrivate::findFont(const QString &family, bool fixedPitch, int weight,
                                      bool italic) const
{
    updateIndexes();
    int found = -1;
    for (auto it = fontIndex.constFind(family); it != fontIndex.constEnd() && it.key() == family;
         ++it) {
        const LRVRtfFontEntry &entry = fonts.at(*it);
        if (entry.fixedPitch != fixedPitch)
            continue;
        if (usePostScriptFontNames && (entry.weight != weight || entry.italic != italic))
            continue;
        if (found < 0 || *it < found)
            found = *it;
    }
    return found;
}

void LRVTextRtfWriterPrivate::addFont(const QFont &font)
{
    const QString family = font.family();
    if (family.isEmpty())
        return;
    if (findFont(fontFamilyForLookup(family), font.fixedPitch(), font.weight(),
                 font.style() != QFont::StyleNormal) >= 0) {
        return;
    }
    fonts.append(LRVRtfFontEntry(font, usePostScriptFontNames, replaceCourierPrime));
    lookupValid = false;
}

void LRVTextRtfWriterPrivate::collectFormats(QTextDocument *doc, bool withLists)
{
    // A document read in place keeps every format it ever had, also those no
    // text, block, list or frame has any more; a clone leaves them behind
    // (but has the empty formats every document starts with). Their fonts
    // and colours are not the document's.
    const bool inPlace = doc == sourceDocument && !writingAsIs;
    // The root frame is made on first use; a clone has it, with its format.
    if (inPlace)
        doc->rootFrame();
    const QList<QTextFormat> formats = doc->allFormats();
    QList<int> order;
    if (inPlace) {
        order = formatIndexesInUse(doc, formats);
    } else {
        order.reserve(formats.size());
        for (qsizetype index = 0; index < formats.size(); ++index)
            order.append(int(index));
    }
    for (const int index : std::as_const(order)) {
        const QTextFormat &format = formats.at(index);
        switch (format.type()) {
        case QTextFormat::CharFormat: {
            const QTextCharFormat charFormat = format.toCharFormat();
            anyHiddenText = anyHiddenText || charFormat.boolProperty(LRVHiddenText);
            addColour(charFormat.foreground().color());
            if (colourLinks && charFormat.isAnchor())
                addColour(linkColour);
            if (charFormat.hasProperty(LRVRevisionLevel)) {
                const int level = charFormat.intProperty(LRVRevisionLevel);
                if (level >= 1 && level <= LRVRevisionLevelCount)
                    addColour(lrvRevisionColor(level));
            }
            // The look of inline notes is the reader's, not the text's.
            if (!charFormat.boolProperty(LRVNoteLook))
                addColour(charFormat.background().color());
            addColour(charFormat.textOutline().color());
            addColour(charFormat.underlineColor());
            addFont(charFormat.font());
            break;
        }
        case QTextFormat::BlockFormat:
            collectSectionDocuments(format);
            for (const int side : {int(LRVParagraphBorderTop), int(LRVParagraphBorderLeft),
                                   int(LRVParagraphBorderBottom), int(LRVParagraphBorderRight),
                                   int(LRVParagraphBorderBetween)})
                addColour(format.property(side).toList().value(2).value<QColor>());
            [[fallthrough]];
        case QTextFormat::ListFormat:
            addColour(format.background().color());
            addColour(format.foreground().color());
            addColour(format.colorProperty(LRVParagraphFillColor));
            addColour(format.colorProperty(LRVParagraphPatternColor));
            break;
        case QTextFormat::FrameFormat:
            addColour(format.brushProperty(QTextFormat::FrameBorderBrush).color());
            break;
        default:
            break;
        }
        if (format.boolProperty(LRVNoteAnchor))
            collectNoteDocument(format);
    }

    if (!withLists)
        return;
    collectLists(doc);
}

// ---- Lookups ----------------------------------------------------------------

void LRVTextRtfWriterPrivate::lookUpFonts(const QTextCharFormat &format)
{
    if (lookupValid && format == lookupFormat)
        return;
    lookupFormat = format;
    lookupValid = true;

    const QStringList families = format.fontFamilies().toStringList();
    const QString family = fontFamilyForLookup(families.isEmpty() ? QString() : families.first());
    const int weight = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() : 400;
    const int byFormat = findFont(family, format.fontFixedPitch(), weight, format.fontItalic());
    lookupFormatFont = byFormat < 0 ? 0 : byFormat;

    const QFont font = format.font();
    const int byFont = findFont(fontFamilyForLookup(font.family()), font.fixedPitch(),
                                font.weight(), font.style() != QFont::StyleNormal);
    lookupQFontFont = byFont < 0 ? 0 : byFont;
    lookupHalfPoints = halfPoints(font);
}

int LRVTextRtfWriterPrivate::fontNumberOfFormat(const QTextCharFormat &format)
{
    lookUpFonts(format);
    return lookupFormatFont;
}

int LRVTextRtfWriterPrivate::fontNumberOfFont(const QTextCharFormat &format)
{
    lookUpFonts(format);
    return lookupQFontFont;
}

int LRVTextRtfWriterPrivate::colourNumber(const QColor &colour) const
{
    const int index = findColour(colour);
    return index < 0 ? 1 : index + 1;
}

int LRVTextRtfWriterPrivate::listNumber(const QTextList *list) const
{
    return listNumbers.value(list, 0);
}

LRVRtfCodePageRecord LRVTextRtfWriterPrivate::codePageOf(int fontNumber) const
{
    if (fontNumber >= 0 && fontNumber < codePages.size())
        return codePages.at(fontNumber);
    return LRVRtfCodePageRecord();
}

// ---- Public handle ----------------------------------------------------------

LRVTextRtfWriter::LRVTextRtfWriter(QIODevice *device) : d(new LRVTextRtfWriterPrivate(device)) {}

LRVTextRtfWriter::~LRVTextRtfWriter()
{
    delete d;
}

bool LRVTextRtfWriter::write(QTextDocument *document, bool useDocumentAsIs)
{
    return d->write(document, useDocumentAsIs);
}

void LRVTextRtfWriter::setFullDocument(bool fullDocument)
{
    d->fullDocument = fullDocument;
    d->usePostScriptFontNames = !fullDocument;
    d->replaceCourierPrime = fullDocument && !courierPrimeAvailable();
}

bool LRVTextRtfWriter::fullDocument() const
{
    return d->fullDocument;
}

void LRVTextRtfWriter::setSpaceBeforeNoteText(bool space)
{
    d->spaceBeforeNoteText = space;
}

void LRVTextRtfWriter::setInlineFootnoteMode(int mode)
{
    d->inlineFootnoteMode = qBound(0, mode, 2);
}

void LRVTextRtfWriter::setLinkedFootnoteMode(int mode)
{
    d->linkedFootnoteMode = qBound(0, mode, 2);
}

void LRVTextRtfWriter::setCommentMode(int mode)
{
    d->commentMode = qBound(0, mode, 2);
}

void LRVTextRtfWriter::setWriteImageFileNames(bool write)
{
    d->writeImageFileNames = write;
}

void LRVTextRtfWriter::setFootnoteAnchorText(const QString &text)
{
    d->footnoteAnchorText = text;
}

void LRVTextRtfWriter::setIndentFootnotes(bool indent)
{
    d->indentFootnotes = indent;
}

void LRVTextRtfWriter::setPlainFootnoteMarks(bool plain)
{
    d->plainFootnoteMarks = plain;
}

void LRVTextRtfWriter::setFootnoteNumbering(int numbering)
{
    d->footnoteNumbering = numbering;
}

void LRVTextRtfWriter::setEndnoteNumbering(int numbering)
{
    d->endnoteNumbering = numbering;
}

void LRVTextRtfWriter::setFootnoteRestart(int restart)
{
    d->footnoteRestart = restart;
}

void LRVTextRtfWriter::setUseCharacterShading(bool shading)
{
    d->useCharacterShading = shading;
}

void LRVTextRtfWriter::setColourLinks(bool colour)
{
    d->colourLinks = colour;
}

void LRVTextRtfWriter::setLinkColour(const QColor &colour)
{
    d->linkColour = colour;
}

void LRVTextRtfWriter::setDocumentInformation(const LRVRtfDocumentInformation &information)
{
    d->information = information;
    d->informationGiven = true;
}

void LRVTextRtfWriter::setStyles(const QList<LRVTextStyle> &styles)
{
    d->styles = styles;
}

void LRVTextRtfWriter::setHeaderFooterSettings(const LRVHeaderFooterSettings &settings)
{
    d->headerFooter = settings;
}
