#pragma once

// Private state of LRVTextRtfWriter. The frame, header, font, colour, style and
// page-settings output lives in lrvtextrtfwriter.cpp and rtfwriteheader.cpp;
// paragraphs and characters in rtfwriteparagraphs.cpp and
// rtfwritecharacters.cpp; the output primitives and the text escaper in
// rtfwriteoutput.cpp; lists, tables, notes (with pictures, links and
// bookmarks) and sections each in a file of their own.

#include "lrvheaderfootersettings.h"
#include "lrvlistmodel.h"
#include "lrvrtffontentry.h"
#include "lrvtextrtfwriter.h"
#include "lrvtextstyle.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextFrame>
#include <QUuid>

class QIODevice;
class QTextBlock;
class QTextDocument;
class QTextFrame;
class QTextImageFormat;
class QTextList;
class QTextTable;

// The code page a font's 8-bit fallback text is written in.
struct LRVRtfCodePageRecord
{
    int codePage = 1252;
    // Bytes the fallback of one character takes (the \uc count); at least 1.
    int maxCharSize = 1;
    QChar defaultChar = QChar(u'?');
};

// Note, link and bookmark state of a character format; compared field by
// field. Bits of flags: 1 inline annotation, 2 inline footnote, 4 linked
// comment, 8 linked footnote, 32 hyperlink, 64 bookmark. In an effective
// state (what is written): 1 comment group, 2 footnote, 4 comment range,
// 8 linked footnote, 16 endnote, 32 hyperlink field, 64 bookmark.
struct LRVNoteState
{
    enum Flag : int {
        InlineAnnotation = 1,
        InlineFootnote = 2,
        LinkedComment = 4,
        LinkedFootnote = 8,
        Endnote = 16,
        Hyperlink = 32,
        Bookmark = 64,
    };

    int flags = 0;
    QByteArray noteRtf;
    QString noteId;
    QString bookmarkName;
    QByteArray annotationColour;

    bool operator==(const LRVNoteState &other) const
    {
        return flags == other.flags && noteRtf == other.noteRtf && noteId == other.noteId &&
               bookmarkName == other.bookmarkName && annotationColour == other.annotationColour;
    }
    bool operator!=(const LRVNoteState &other) const { return !(*this == other); }
};

// A paragraph's indents as the writer puts them out, in document units.
struct LRVParagraphIndents
{
    double left = 0.0;
    // Offset of the first line from the left indent.
    double firstLine = 0.0;
    // Qt's right margin, when the format has one.
    bool hasRightMargin = false;
    double right = 0.0;
    // Otherwise the right edge measured from the left page margin.
    double rightPosition = 0.0;
};

// One list of the list table: the runs of Qt lists it gathers (by override
// number for lists read from RTF, by nesting for lists made through Qt's API),
// its levels and the character format of its first block.
struct LRVRtfListEntry
{
    QList<LRVListLevelDef> levels;
    QTextCharFormat charFormat;
    // The entry stands for an RTF list (runs carrying an override number).
    bool fromOverride = false;
};

class LRVTextRtfWriterPrivate
{
public:
    explicit LRVTextRtfWriterPrivate(QIODevice *device);
    ~LRVTextRtfWriterPrivate();

    LRVTextRtfWriterPrivate(const LRVTextRtfWriterPrivate &) = delete;
    LRVTextRtfWriterPrivate &operator=(const LRVTextRtfWriterPrivate &) = delete;

    bool write(QTextDocument *doc, bool useDocumentAsIs);

    // ---- Units --------------------------------------------------------------
    // Document units to twips.
    static int twips(double units);
    // Points to twips.
    static int pt20(double points);
    // Fuzzy equality used for optional lengths.
    static bool sameLength(double a, double b);

    // ---- Output primitives (rtfwriteoutput.cpp) -----------------------------
    // A control word given with its backslash; sets the pending delimiter.
    void writeWord(const char *word);
    // A control word followed by a decimal number.
    void writeWord(const char *word, qint64 number);
    // A control word given without its backslash.
    void writeBareWord(const QByteArray &word);
    // Bytes written as they are; the pending delimiter is left alone.
    void writeRaw(const char *text);
    void writeRaw(const QByteArray &bytes);
    void writeRawChar(char c);
    // Structural characters: written with the pending delimiter cleared.
    void openGroup();
    void closeGroup();
    void writeLineFeed();
    void writeSemicolon();
    // Writes the space a preceding control word needs, if any.
    void flushDelimiter();
    // \'XX with two upper-case hex digits.
    void writeHexByte(uchar byte);
    // Text with the escapes of RTF text; see rtfwriteoutput.cpp.
    void writeEscapedText(const QString &text, int fontNumber, bool noUnicode, bool flushFirst,
                          bool raw, const QString &pageTarget);
    // Hands the collected bytes to the device.
    bool pushOutput();

    // ---- Fonts, colours, lists: collection and lookups ----------------------
    void collectFormats(QTextDocument *doc, bool withLists);
    void addColour(const QColor &colour);
    void addFont(const QFont &font);
    QString fontFamilyForLookup(const QString &family) const;
    int findFont(const QString &family, bool fixedPitch, int weight, bool italic) const;
    // Font number from a character format's own properties.
    int fontNumberOfFormat(const QTextCharFormat &format);
    // Font number of QTextCharFormat::font().
    int fontNumberOfFont(const QTextCharFormat &format);
    // Font numbers and \fs of the last format asked about are kept.
    void lookUpFonts(const QTextCharFormat &format);
    int colourNumber(const QColor &colour) const;
    int listNumber(const QTextList *list) const;
    LRVRtfCodePageRecord codePageOf(int fontNumber) const;

    // ---- Header, tables of the header, settings (rtfwriteheader.cpp) -------
    bool writeHeaderLine();
    void writeFontTable();
    void writeColourTable();
    void writeExpandedColourTable();
    void collectStyles();
    void writeStyleSheet();
    // With times, the creation and revision times (now) are written too.
    void writeInformationGroup(bool withTimes);
    void writeInformationTimes();
    void writePageSettings();
    void writeDocumentSettings();
    // The section's footnote words (restart, footnote and endnote numbering),
    // repeated after every \sectd.
    void writeSectionFootnoteSettings();

    // ---- Paragraphs and characters -----------------------------------------
    void writeFrame(QTextFrame *frame);
    // The blocks (when writeBlocks) and tables of a frame or cell, in order.
    void writeFrameItems(QTextFrame::iterator it, bool writeBlocks);
    void writeParagraph(const QTextBlock &block);

    // ---- Text boxes (rtfwritetextboxes.cpp) ---------------------------------
    // Frames that are not tables wait for the start of the paragraph after
    // them and are written there as text boxes.
    void writePendingTextBoxes();
    void writeTextBox(QTextFrame *frame);
    // tabOrigin: where the format's tab positions are measured from (a
    // block's, see lrvTabOrigin; 0 for a style's, which are the file's own).
    void writeParagraphProperties(const QTextBlockFormat &format, const QTextList *list,
                                  qreal tabOrigin);
    LRVParagraphIndents paragraphIndents(const QTextBlockFormat &format,
                                         const QTextList *list) const;
    void writeStyleReference(const QTextFormat &format, bool writeDefault);
    void writeCharacterProperties(const QTextCharFormat &format);
    void writeRunText(const QString &text, const QTextCharFormat &format, bool writeProperties,
                      bool flushAfterProperties);
    void writePlainRun(const QString &text, const QTextCharFormat &format);
    // \fs value: twice the font's exact point size (a pixel size taken to
    // points at the document resolution), to the nearest half point; -1 when
    // the font has neither size.
    static int halfPoints(const QFont &font);

    // ---- Lists (rtfwritelists.cpp) ------------------------------------------
    void writeListTable();
    // Gathers the document's Qt lists into the lists of the list table.
    void collectLists(QTextDocument *doc);
    void writeListParagraph(const QTextBlock &block, bool newProperties);
    QString listItemTextOf(const QTextList *list, const QTextBlock &block);

    // ---- Tables (rtfwritetables.cpp) ----------------------------------------
    void writeTable(QTextTable *table);
    void writeRowDefinition(QTextTable *table, int row);

    // ---- Notes, pictures, links and bookmarks (rtfwritenotes.cpp) -----------
    LRVNoteState rawNoteState(const QTextCharFormat &format) const;
    LRVNoteState effectiveNoteState(const LRVNoteState &raw) const;
    void writeRun(const QString &text, const QTextCharFormat &format,
                  const QTextCharFormat &lastFormat, const QTextBlock &block);
    void writeNoteClosing(const LRVNoteState &state, const QTextCharFormat &lastFormat,
                          const QTextCharFormat &nextFormat);
    void writeHyperlinkFieldStart(const QTextCharFormat &format);
    void writePicture(const QTextImageFormat &format);
    // Sizes and bytes of a picture group: the bytes kept in their own form
    // (metafile or bitmap, with the crop that applies to them), or the
    // pixels as JPEG as read or PNG.
    void writeSourcePicture(const QTextImageFormat &format, const QImage &image,
                            const QByteArray &source, const char *blip);
    void writeEncodedPicture(const QTextImageFormat &format, const QImage &image);
    void collectNoteDocument(const QTextFormat &format);
    // Sections (lrvsections.h): the header and footer documents of a
    // paragraph that starts a section are read for their fonts and colours;
    // writeSectionStart writes the section's words and groups before its
    // first paragraph (\sect ending the paragraph before) and returns
    // whether it wrote \sect; writeDocumentPageSettings writes the
    // document's facing pages, gutter and note placement.
    void collectSectionDocuments(const QTextFormat &format);
    bool writeSectionStart(const QTextBlockFormat &format);
    void writeDocumentPageSettings();
    // Paragraph borders (\brdrt ...) of a paragraph format.
    void writeParagraphBorders(const QTextBlockFormat &format);
    void writeNoteDocument(QTextDocument *noteDocument);

    // ---- Sections, headers and footers (rtfwritesections.cpp) --------------
    bool headerFooterFontsNeeded() const;
    void collectHeaderFooterFonts();
    void writeSection(const QTextBlock &block, QTextBlockFormat &format,
                      const QTextBlockFormat &previousFormat);

    // ---- State --------------------------------------------------------------
    QIODevice *device = nullptr;
    // The caller's document and the document being written (the caller's or
    // a clone of it).
    QTextDocument *sourceDocument = nullptr;
    QTextDocument *document = nullptr;
    QByteArray output;
    bool pendingDelimiter = false;

    // Options.
    bool fullDocument = false;
    bool usePostScriptFontNames = true;
    bool replaceCourierPrime = false;
    bool useCharacterShading = false;
    bool colourLinks = false;
    QColor linkColour = QColor(0, 0, 255);
    int footnoteNumbering = 0;
    int endnoteNumbering = 0;
    int footnoteRestart = 0;
    bool indentFootnotes = false;
    bool plainFootnoteMarks = false;
    bool spaceBeforeNoteText = false;
    int inlineFootnoteMode = 1;
    int linkedFootnoteMode = 1;
    int commentMode = 0;
    bool writeImageFileNames = true;
    QString footnoteAnchorText;
    LRVRtfDocumentInformation information;
    // The caller gave the information; otherwise it comes from the document.
    bool informationGiven = false;
    QList<LRVTextStyle> styles;
    LRVHeaderFooterSettings headerFooter;
    int pdfResolution = 150;

    // Page, in twips.
    int paperWidth = -1;
    int paperHeight = -1;
    int marginLeft = -1;
    int marginTop = -1;
    int marginRight = -1;
    int marginBottom = -1;

    // Tables of the header; an index is the RTF number (colours: + 1). Fonts
    // and colours are added with addFont and addColour.
    QList<LRVRtfFontEntry> fonts;
    QList<LRVRtfCodePageRecord> codePages;
    QList<QColor> colours;
    QList<LRVRtfListEntry> lists;
    // Some run of the document is hidden text.
    bool anyHiddenText = false;
    // Number (1-based index into lists) of every Qt list met.
    QHash<const QTextList *, int> listNumbers;
    QList<LRVTextStyle> usedStyles;
    // Style id to its control word without backslash ("s3", "cs25").
    QHash<QUuid, QByteArray> styleWords;
    // Note documents by anchor href; owned.
    QHash<QString, QTextDocument *> noteDocuments;
    // Header and footer documents by their RTF; owned.
    QHash<QByteArray, QTextDocument *> sectionDocuments;
    // The cleaned default character format of the document being written.
    QTextCharFormat defaultCharFormat;

    // Walk state.
    int annotationCounter = 0;
    int tableDepth = 0;
    LRVNoteState noteState;
    QTextBlockFormat lastBlockFormat;
    QTextCharFormat lastCharFormat;
    bool firstParagraph = true;
    bool skipNextEmptyBlock = false;
    bool trailingParagraph = false;
    QList<QTextFrame *> pendingTextBoxes;
    bool writingNoteDocument = false;
    double footnoteIndentCache = -1.0;

    // Headers and footers.
    bool needHeaderFooterFonts = false;
    QFont headerFont;
    QFont footerFont;
    QStringList lastHeaderTexts;
    QStringList lastFooterTexts;
    bool pageFit = true;
    // The caller asked for the document as is (no clone, changes allowed).
    bool writingAsIs = false;

private:
    // The last format whose font numbers were looked up, and the answers.
    QTextCharFormat lookupFormat;
    int lookupFormatFont = 0;
    int lookupQFontFont = 0;
    int lookupHalfPoints = -1;
    bool lookupValid = false;

    // Lookup indexes over fonts (by family) and colours (by rgba); they catch
    // up with entries appended since the last lookup.
    mutable QMultiHash<QString, int> fontIndex;
    mutable qsizetype fontsIndexed = 0;
    mutable QMultiHash<QRgb, int> colourIndex;
    mutable qsizetype coloursIndexed = 0;
    void updateIndexes() const;
    int findColour(const QColor &colour) const;

    // Item texts of the lists met so far, and where the walk stands in each.
    struct ListItemTexts
    {
        QStringList texts;
        int next = 0;
    };
    QHash<const QTextList *, ListItemTexts> listItemCache;
};
