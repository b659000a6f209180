#pragma once

// Private state of LRVTextRtfReader. The parse loop, the group stacks and the
// state shared by every family of control words live here; each family keeps
// its own state in the reader part that owns it.

#include "lrvtextrtfreader.h"
#include "rtfcharformat.h"
#include "rtfcolortable.h"
#include "rtfcontrolword.h"
#include "rtfdocumentsettings.h"
#include "rtffields.h"
#include "rtffonttable.h"
#include "rtflegacylists.h"
#include "rtflists.h"
#include "rtfnotes.h"
#include "rtfparagraph.h"
#include "rtfpictures.h"
#include "rtfsections.h"
#include "rtfshapes.h"
#include "rtfstylesheet.h"
#include "rtftables.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

class QIODevice;
class QTextCursor;
class QTextDocument;

// The read's error when the input is compressed RTF that does not
// decompress; the message is the decompressor's.
constexpr int CompressedRtfError = 11;

class LRVTextRtfReaderPrivate
{
public:
    explicit LRVTextRtfReaderPrivate(QIODevice *device);
    virtual ~LRVTextRtfReaderPrivate();

    // Acts on one control word; the switch hands each family of words to the
    // part that owns it. Returns an LRVRtfReadError code.
    virtual int handleControlWord(int id, bool hasParameter, int parameter);

    // Finishes whatever the ending group's destination collected.
    void endGroup();

    // The parse loop; returns the first error code recorded.
    int parse();
    // The parse loop over the input with no document: groups, control words,
    // text runs, escapes, \u fallbacks and \bin data are tokenized and
    // dropped. Measures the tokenizer alone; returns its first error code.
    int scan();
    // The tokenizer's own words, those that decide how the following bytes
    // are read (\uc, \u, \', \*, \bin): acts on word and returns true
    // with its error code in result, or returns false for any other word.
    bool handleTokenizerWord(const LRVRtfControlWord &word, int *result);

    // Hands the pending text to the current destination.
    void flushText();
    // Completes the current character format for text: text that names no
    // font or size is in the default font at the default size, and a
    // baseline shift becomes the offset Qt's layout draws.
    void completeCharFormat();
    // Called before anything goes into a body paragraph.
    void ensureParagraph();
    // Inserts the body text held back while the format stayed the same.
    // Anything that touches the cursor or the document runs it first.
    void commitBodyRun();
    // Makes another cursor current; what was known of the last one's block
    // does not carry over (its document may be gone).
    void setCursor(QTextCursor *newCursor)
    {
        cursor = newCursor;
        emptyBlock.document = nullptr;
    }
    // Before anything that may move the cursor or change its document.
    void releaseCursor()
    {
        commitBodyRun();
        forgetEmptyBlock();
        blockHasText = false;
    }
    // Gives the cursor's block, while it has no text, the current character
    // and paragraph formats.
    void applyFormatsToEmptyBlock();
    // Ends the cursor's paragraph and starts an empty one with the current
    // formats, remembered so the next text needs no look at the document.
    void breakParagraph();
    // Whether the paragraph being read holds text or objects already.
    bool paragraphHasContent() const;
    // Inserts the number text of a \pntext group at the paragraph's start
    // when no list carries the paragraph's number.
    void insertHeldNumberText();
    // The empty block at the cursor: whether the cursor is still where it was
    // remembered, remembering it, writing the formats noted for it since
    // (after checking that the document kept its length), and writing them
    // before letting it go.
    bool emptyBlockAtCursor() const;
    // Gives the cursor's block these formats when it has no text; returns
    // whether it had none.
    bool setFormatsIfBlockEmpty(const QTextCharFormat &charFormat,
                                const QTextBlockFormat &blockFormat);
    // Gives the cursor's block this character format (a cell written in
    // place into a table keeps its first paragraph's for when its row ends).
    void setBlockCharFormatAtCursor(const QTextCharFormat &format);
    // QTextCursor::charFormat() and insertBlock() as they would be if that
    // cell's first paragraph carried its format.
    QTextCharFormat charFormatAt(const QTextCursor &at);
    void insertBlockAtCursor();
    void rememberEmptyBlock(bool formatsApplied);
    // The block at the cursor is known to be empty and to have these formats.
    void rememberEmptyBlockWith(const QTextCharFormat &charFormat,
                                const QTextBlockFormat &blockFormat);
    void syncEmptyBlock();
    void forgetEmptyBlock();

    // Input window access for handlers that read bytes directly.
    // The byte n places after the read position; refills once if needed.
    bool peekByte(qint64 n, char *byte);
    void advance(qint64 n);
    // Discards n raw bytes of input, loading them as needed.
    void skipBytes(qint64 n);
    // Skips the fallback of a \u character: count characters (see the
    // definition for what counts as one).
    void skipFallbackCharacters(int count);
    // Letters of a control word looked at inside a fallback.
    static constexpr qint64 MaxFallbackWordLength = 32;

    bool insideNote() const { return footnoteOpen || annotationOpen; }
    bool isSkipping() const { return skipDepth != 0; }
    // Starts skipping the rest of the current group.
    void skipGroup() { ++skipDepth; }

    // Set while scan() runs.
    bool scanOnly = false;

    // Options.
    bool removeInvalidCharacters = false;
    bool ignoreZeroRightIndent = false;
    bool keepHiddenText = false;
    bool convertRevisionColors = true;
    bool inlineAnnotations = true;
    bool inlineFootnotes = true;
    bool footnoteOpen = false;
    bool annotationOpen = false;
    bool insertFootnoteMarker = true;
    // Header and footer text goes into the body, as it stands in the file.
    bool headersInFlow = false;
    QString footnoteMarker = QStringLiteral("*");

    // Tokenizer.
    QByteArray window;
    qint64 readPosition = 0;
    QString pendingText;
    QByteArray pictureData;
    // Bytes of decoded pixels a read may hold in pictures, and those the
    // current read holds.
    qint64 pictureBudget = LRVTextRtfReader::DefaultPictureBudget;
    qint64 decodedPictureBytes = 0;
    int dataMode = 0;

    QTextDocument *document = nullptr;
    QIODevice *device = nullptr;
    QTextCharFormat baseCharFormat;
    QTextCharFormat defaultCharFormat;
    QTextCursor *cursor = nullptr;
    bool paragraphStarted = false;
    int tableLevel = 0;
    QTextBlockFormat currentBlockFormat;
    QTextCharFormat currentCharFormat;
    // The baseline offset last computed, for the font and shift it was
    // computed for.
    QFont baselineFont;
    int baselineShift = 0;
    qreal baselineOffset = 0;

    // Body text flushed with one character format into one paragraph and not
    // yet inserted: consecutive flushes that keep the format (escapes,
    // Unicode characters, groups that change nothing) become one insertion.
    QString bodyRun;
    QTextCharFormat bodyRunFormat;
    QTextCursor *bodyRunCursor = nullptr;
    // The cursor's block holds text we inserted, and nothing has touched the
    // cursor since: its formats need no further look.
    bool blockHasText = false;
    // An empty block the reader made or checked: it stays known while the
    // cursor keeps its document and position and the document its length.
    // Formats applied to it so far (read from the block when first needed),
    // and formats it is to get.
    struct EmptyBlock
    {
        QTextDocument *document = nullptr;
        int position = -1;
        int length = -1;
        QTextBlockFormat appliedBlockFormat;
        QTextCharFormat appliedCharFormat;
        QTextBlockFormat wantedBlockFormat;
        QTextCharFormat wantedCharFormat;
        bool appliedKnown = false;
        bool wantedSet = false;
    } emptyBlock;

    // Group stacks: one entry per open group.
    QList<QTextCharFormat> charFormatStack;
    QList<QString> pendingTextStack;
    QList<int> fontCodePageStack;
    QList<int> dataModeStack;
    QList<int> destinationStack;
    QList<int> ucStack;

    int errorCode = NoError;
    // The input position after the parse, for the error message.
    qint64 errorPosition = 0;
    // The decompressor's message with CompressedRtfError.
    QString decompressError;
    int imageCounter = 0;
    int destination = DestBody;
    int skipDepth = 0;
    // The group depth of the \upr group being read, or -1; whether the group
    // just opened inside it has not yet shown whether it is the \ud version.
    int uprDepth = -1;
    bool uprChildUndecided = false;
    int ucCount = 1;
    bool ignorable = false;

    int documentCodePage = 1252;
    int fontCodePage = -1;

    // Families of control words.
    LRVRtfFontTableReader fonts;
    LRVRtfColorTableReader colors;
    LRVRtfCharFormatReader characters;
    LRVRtfParagraphReader paragraphs;
    LRVRtfStyleSheetReader styleSheet;
    LRVRtfDocumentSettings settings;
    LRVRtfTableReader tables;
    LRVRtfListReader lists;
    LRVRtfLegacyListReader legacyLists;
    LRVRtfPictureReader pictures;
    LRVRtfFieldReader fields;
    LRVRtfNoteReader notes;
    LRVRtfShapeReader shapes;
    LRVRtfSectionReader sections;

private:
    void refill(qint64 n);
    void compact();
    int parseControl();
    void pushGroup();
    int popGroup();
    void appendHexRun();
    int readUnicodeChar(const LRVRtfControlWord &word);
    int readHexEscape();
    int readBinary(int length);
    void insertPlainTextFallback();
    // Removes, or replaces with U+FFFD, the characters U+007F to U+009F.
    void cleanInvalidCharacters(QString &text) const;
};
