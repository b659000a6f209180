// The parse loop: a sliding window over the input, split into text, groups and
// control words, with the per-group state kept on parallel stacks.

#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"
#include "lrvrtfcodepages.h"
#include "lrvtextrtfreader_p.h"
#include "rtfkeywords.h"

#include <QFontMetricsF>
#include <QIODevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cstring>

#include <cctype>
#include <cstdlib>

namespace {

constexpr qint64 CompactionStep = 1024;
constexpr qint64 MaxLineRead = 1024;
constexpr qint64 ControlLookAhead = 64;
constexpr int MaxHexRun = 1024;

inline bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline bool isHexDigit(char c)
{
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

void LRVTextRtfReaderPrivate::refill(qint64 n)
{
    if (readPosition + n < window.size() || device->atEnd())
        return;
    const qint64 maxLength = qMin(readPosition + n - window.size() + 256, MaxLineRead);
    const qsizetype oldSize = window.size();
    window.resize(oldSize + maxLength + 1);
    qint64 got = 0;
    if (!device->isSequential() && !device->isTextModeEnabled()) {
        // The same line, looked at in place and then passed: QIODevice::
        // readLine asks an unbuffered device (a QBuffer) for one byte at a
        // time.
        char *start = window.data() + oldSize;
        const qint64 ahead = device->peek(start, maxLength);
        const auto *lineEnd =
            ahead > 0 ? static_cast<const char *>(std::memchr(start, '\n', size_t(ahead)))
                      : nullptr;
        const qint64 length = lineEnd ? lineEnd - start + 1 : qMax<qint64>(ahead, 0);
        got = length > 0 ? device->skip(length) : 0;
    } else {
        // QIODevice::readLine(char *, max) stores at most max - 1 bytes.
        got = device->readLine(window.data() + oldSize, maxLength + 1);
    }
    window.resize(oldSize + qMax<qint64>(got, 0));
}

void LRVTextRtfReaderPrivate::compact()
{
    if (readPosition > CompactionStep) {
        // Whole steps of 1024 bytes; a long advance may pass several at once.
        const qint64 drop = (readPosition / CompactionStep) * CompactionStep;
        window.remove(0, drop);
        readPosition -= drop;
    }
}

void LRVTextRtfReaderPrivate::advance(qint64 n)
{
    readPosition += n;
    compact();
}

bool LRVTextRtfReaderPrivate::peekByte(qint64 n, char *byte)
{
    refill(n);
    if (readPosition + n < window.size()) {
        *byte = window.at(readPosition + n);
        return true;
    }
    *byte = '?';
    return false;
}

void LRVTextRtfReaderPrivate::skipBytes(qint64 n)
{
    while (n > 0) {
        refill(0);
        const qint64 available = window.size() - readPosition;
        if (available <= 0)
            return;
        const qint64 step = qMin(n, available);
        advance(step);
        n -= step;
    }
}

int LRVTextRtfReaderPrivate::parse()
{
    if (!device->isOpen() && !device->open(QIODevice::ReadOnly))
        return DeviceOpenError;

    if (lookupKeyword("\\rtf", 4) == KwNone)
        buildKeywordTable();

    settings.resetPage();
    settings.resetInformation();
    bodyRun.clear();
    bodyRunCursor = nullptr;
    blockHasText = false;
    paragraphs.reset();
    styleSheet.reset();
    notes.reset();
    shapes.reset();
    sections.reset();
    legacyLists.reset();
    uprDepth = -1;
    uprChildUndecided = false;

    refill(0);
    if (!window.startsWith("{\\rtf")) {
        if (scanOnly)
            return NoError;
        insertPlainTextFallback();
        return NoError;
    }

    int recorded = NoError;
    while (readPosition < window.size()) {
        const char b = window.at(readPosition);
        int result = NoError;
        switch (b) {
        case '\r':
        case '\n':
            advance(1);
            break;
        case '\\':
            flushText();
            result = parseControl();
            break;
        case '{':
            flushText();
            pushGroup();
            advance(1);
            break;
        case '}':
            flushText();
            result = popGroup();
            advance(1);
            break;
        default:
            if (skipDepth != 0 && dataMode == 0) {
                // Text of a skipped group (object data among it) is passed
                // over without being collected.
                qint64 end = readPosition + 1;
                const char *data = window.constData();
                while (end < window.size()) {
                    const char c = data[end];
                    if (c == '\\' || c == '{' || c == '}')
                        break;
                    ++end;
                }
                advance(end - readPosition);
            } else if (dataMode == 0) {
                // A run of ordinary text bytes, appended at once. Bytes 128 to
                // 255 become U+0080 to U+00FF; they are not decoded.
                const bool colorTable =
                    destination == DestColorTable || destination == DestExpandedColorTable;
                const char *data = window.constData();
                qint64 end = readPosition + 1;
                if (b != ';' || !colorTable) {
                    while (end < window.size()) {
                        const char c = data[end];
                        if (c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n')
                            break;
                        if (c == ';' && colorTable) {
                            ++end;
                            break;
                        }
                        ++end;
                    }
                }
                pendingText.append(
                    QLatin1String(data + readPosition, qsizetype(end - readPosition)));
                const bool endsEntry = colorTable && data[end - 1] == ';';
                advance(end - readPosition);
                if (endsEntry)
                    flushText();
            } else {
                appendHexRun();
            }
            break;
        }
        if (recorded == NoError && result != NoError)
            recorded = result;
        refill(0);
    }

    releaseCursor();
    lists.resolveLists();
    paragraphs.applyContextualSpacing();

    if (recorded == NoError && !destinationStack.isEmpty())
        recorded = UnmatchedCloseBraceError;
    return recorded;
}

void LRVTextRtfReaderPrivate::appendHexRun()
{
    // The run of hexadecimal digits at the read position, at most 1024 of them.
    qint64 length = 0;
    while (length < MaxHexRun) {
        if (readPosition + length >= window.size()) {
            refill(length);
            if (readPosition + length >= window.size())
                break;
        }
        if (!isHexDigit(window.at(readPosition + length)))
            break;
        ++length;
    }
    if (length == 0) {
        advance(1);
        return;
    }
    // Pairs are counted from the end of the run, as QByteArray::fromHex does.
    pictureData.append(QByteArray::fromHex(window.mid(readPosition, length)));
    advance(length);
}

int LRVTextRtfReaderPrivate::parseControl()
{
    refill(ControlLookAhead);
    const qint64 lookAhead = qMin<qint64>(window.size() - readPosition, ControlLookAhead);
    if (lookAhead < 2) {
        // A backslash as the last byte: consume it so the parse moves on.
        advance(1);
        return UnexpectedEndOfFileError;
    }

    const char *start = window.constData() + readPosition;
    qint64 consumed = 0;
    qint64 wordLength = 0;
    bool hasParameter = false;
    int parameter = 0;

    if (isAsciiLetter(start[1])) {
        wordLength = 1;
        while (wordLength < lookAhead && isAsciiLetter(start[wordLength]))
            ++wordLength;
        if (wordLength >= lookAhead) {
            // The word fills the whole look-ahead window. Consume the
            // backslash and the letters examined so the parse moves on.
            advance(wordLength);
            return InvalidControlWordError;
        }
        qint64 i = wordLength;
        bool negative = false;
        if (start[i] == '-') {
            negative = true;
            ++i;
        }
        quint32 value = 0;
        while (i < lookAhead && isAsciiDigit(start[i])) {
            value = value * 10u + quint32(start[i] - '0');
            hasParameter = true;
            ++i;
        }
        if (negative)
            value = 0u - value;
        parameter = int(value);
        if (i < lookAhead && start[i] == ' ')
            ++i;
        consumed = i;
    } else {
        wordLength = 2;
        consumed = 2;
    }

    const LRVRtfKeyword id = lookupKeyword(start, int(wordLength));
    advance(consumed);

    if (skipDepth != 0)
        return NoError;
    if (id != KwNone) {
        ignorable = false;
        return handleControlWord(id, hasParameter, parameter);
    }
    if (ignorable)
        skipDepth = 1;
    ignorable = false;
    return NoError;
}

void LRVTextRtfReaderPrivate::pushGroup()
{
    // A group inside an \upr version that is not \ud: the version is passed
    // over with it.
    if (uprChildUndecided) {
        uprChildUndecided = false;
        skipGroup();
    }
    if (skipDepth != 0) {
        ++skipDepth;
        return;
    }
    charFormatStack.append(currentCharFormat);
    destinationStack.append(destination);
    ucStack.append(ucCount);
    fontCodePageStack.append(fontCodePage);
    dataModeStack.append(dataMode);
    pendingTextStack.append(pendingText);
    pendingText.clear();
    uprChildUndecided = uprDepth >= 0 && destinationStack.size() == uprDepth + 1;
}

int LRVTextRtfReaderPrivate::popGroup()
{
    uprChildUndecided = false;
    if (skipDepth != 0) {
        const int depth = skipDepth--;
        if (depth > 1)
            return NoError;
    }
    // A skip started outside every group (a skip word after the outermost
    // group closed) ends here with nothing to pop.
    if (charFormatStack.isEmpty() || destinationStack.isEmpty())
        return UnmatchedOpenBraceError;
    // Only the end of a plain body group leaves the cursor alone.
    if (destination != DestBody || insideNote())
        releaseCursor();
    endGroup();
    if (uprDepth >= 0 && destinationStack.size() <= uprDepth)
        uprDepth = -1;
    currentCharFormat = charFormatStack.takeLast();
    fontCodePage = fontCodePageStack.takeLast();
    dataMode = dataModeStack.takeLast();
    destination = destinationStack.takeLast();
    ucCount = ucStack.takeLast();
    pendingText = pendingTextStack.takeLast();
    return NoError;
}

void LRVTextRtfReaderPrivate::cleanInvalidCharacters(QString &text) const
{
    // C1 controls and DEL are never valid text.
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x7F && c <= 0x9F) {
            if (removeInvalidCharacters) {
                text.remove(i, 1);
                continue;
            }
            text[i] = QChar(QChar::ReplacementCharacter);
        }
        ++i;
    }
}

void LRVTextRtfReaderPrivate::flushText()
{
    // Text of an \upr group belongs to its 8-bit version unless it is in
    // the \ud group.
    if (skipDepth != 0 || scanOnly || uprChildUndecided ||
        (uprDepth >= 0 && destinationStack.size() == uprDepth)) {
        pendingText.clear();
        return;
    }

    cleanInvalidCharacters(pendingText);

    // Hidden text is not shown, so by default it is not read.
    if (!keepHiddenText && currentCharFormat.boolProperty(LRVHiddenText) &&
        (destination == DestBody || destination == DestFieldResult ||
         destination == DestAnnotation || destination == DestFootnote)) {
        pendingText.clear();
        return;
    }

    switch (destination) {
    case DestBody:
    case DestFieldResult:
        completeCharFormat();
        if (insideNote()) {
            notes.appendNoteText(pendingText, destination);
        } else {
            if (!pendingText.isEmpty())
                insertHeldNumberText();
            // Text held back for this paragraph means it has text already.
            if (bodyRun.isEmpty() && !blockHasText)
                applyFormatsToEmptyBlock();
            if (!pendingText.isEmpty()) {
                if (!bodyRun.isEmpty() && paragraphStarted && bodyRunCursor == cursor &&
                    bodyRunFormat == currentCharFormat) {
                    bodyRun += pendingText;
                } else {
                    commitBodyRun();
                    ensureParagraph();
                    bodyRun = pendingText;
                    bodyRunFormat = currentCharFormat;
                    bodyRunCursor = cursor;
                }
            }
        }
        break;
    case DestFontTable:
        // Font names stay pending until the entry is entered.
        return;
    case DestColorTable:
    case DestExpandedColorTable:
        colors.flushText(pendingText);
        break;
    case DestLevelText:
    case DestLevelMarker:
        lists.flushText(destination, pendingText);
        break;
    case DestPdfFileName:
    case DestPictureFileName:
    case DestMathML:
        pictures.flushText(destination, pendingText);
        break;
    case DestFieldInstruction:
        fields.flushText(pendingText);
        break;
    case DestAnnotation:
    case DestFootnote:
        completeCharFormat();
        notes.appendNoteText(pendingText, destination);
        break;
    case DestStyleSheet:
        styleSheet.flushText(pendingText);
        break;
    case DestShapePropertyName:
        shapes.flushText(pendingText);
        break;
    case DestLegacyNumberText:
        completeCharFormat();
        legacyLists.flushText(destination, pendingText, currentCharFormat);
        break;
    case DestLegacyTextBefore:
    case DestLegacyTextAfter:
        legacyLists.flushText(destination, pendingText, currentCharFormat);
        break;
    case DestInfoText:
        settings.flushInformationText(pendingText);
        break;
    default:
        break;
    }
    pendingText.clear();
}

void LRVTextRtfReaderPrivate::completeCharFormat()
{
    QTextCharFormat &format = currentCharFormat;
    if (!format.hasProperty(QTextFormat::FontFamilies) &&
        defaultCharFormat.hasProperty(QTextFormat::FontFamilies))
        format.setProperty(QTextFormat::FontFamilies,
                           defaultCharFormat.property(QTextFormat::FontFamilies));
    if (!format.hasProperty(QTextFormat::FontPointSize) &&
        !format.hasProperty(QTextFormat::FontPixelSize) &&
        defaultCharFormat.hasProperty(QTextFormat::FontPointSize))
        format.setFontPointSize(defaultCharFormat.fontPointSize());

    if (!format.hasProperty(LRVBaselineShift))
        return;
    // Qt moves a run by a share of its font's height.
    const int shift = format.intProperty(LRVBaselineShift);
    const QFont font = format.font();
    if (shift != baselineShift || font != baselineFont) {
        const QFontMetricsF metrics(font);
        const qreal height = metrics.ascent() + metrics.descent();
        const qreal points = shift / 2.0;
        baselineOffset = height > 0 ? points * lrvDocumentUnitsPerPoint() / height * 100.0 : 0.0;
        baselineShift = shift;
        baselineFont = font;
    }
    if (format.baselineOffset() != baselineOffset)
        format.setBaselineOffset(baselineOffset);
}

void LRVTextRtfReaderPrivate::commitBodyRun()
{
    if (bodyRun.isEmpty())
        return;
    forgetEmptyBlock();
    bodyRunCursor->insertText(bodyRun, bodyRunFormat);
    blockHasText = bodyRunCursor == cursor;
    bodyRun.clear();
    bodyRunCursor = nullptr;
}

void LRVTextRtfReaderPrivate::ensureParagraph()
{
    commitBodyRun();
    if (!paragraphStarted) {
        paragraphStarted = true;
        blockHasText = false;
        // The block keeps what is known of it: the formats just written.
        syncEmptyBlock();
        tables.bringToTableLevel();
    }
    if (!blockHasText)
        applyFormatsToEmptyBlock();
    // Callers insert at the cursor next: the block must carry its formats.
    syncEmptyBlock();
}

bool LRVTextRtfReaderPrivate::emptyBlockAtCursor() const
{
    return emptyBlock.document && emptyBlock.document == cursor->document() &&
           emptyBlock.position == cursor->position();
}

void LRVTextRtfReaderPrivate::rememberEmptyBlock(bool formatsApplied)
{
    emptyBlock.document = cursor->document();
    emptyBlock.position = cursor->position();
    emptyBlock.length = emptyBlock.document->characterCount();
    emptyBlock.appliedKnown = formatsApplied;
    emptyBlock.wantedSet = false;
    if (formatsApplied) {
        emptyBlock.appliedCharFormat = currentCharFormat;
        emptyBlock.appliedBlockFormat = currentBlockFormat;
    }
}

void LRVTextRtfReaderPrivate::rememberEmptyBlockWith(const QTextCharFormat &charFormat,
                                                     const QTextBlockFormat &blockFormat)
{
    rememberEmptyBlock(false);
    emptyBlock.appliedCharFormat = charFormat;
    emptyBlock.appliedBlockFormat = blockFormat;
    emptyBlock.appliedKnown = true;
}

void LRVTextRtfReaderPrivate::syncEmptyBlock()
{
    if (!emptyBlock.wantedSet || !emptyBlockAtCursor())
        return;
    emptyBlock.wantedSet = false;
    if (emptyBlock.length != emptyBlock.document->characterCount()) {
        // Something went into the document meanwhile: the block is looked at.
        emptyBlock.document = nullptr;
        setFormatsIfBlockEmpty(emptyBlock.wantedCharFormat, emptyBlock.wantedBlockFormat);
        return;
    }
    if (!emptyBlock.appliedKnown) {
        const QTextBlock block = cursor->block();
        emptyBlock.appliedCharFormat = block.charFormat();
        emptyBlock.appliedBlockFormat = block.blockFormat();
        emptyBlock.appliedKnown = true;
    }
    if (emptyBlock.appliedCharFormat != emptyBlock.wantedCharFormat) {
        setBlockCharFormatAtCursor(emptyBlock.wantedCharFormat);
        emptyBlock.appliedCharFormat = emptyBlock.wantedCharFormat;
    }
    if (emptyBlock.appliedBlockFormat != emptyBlock.wantedBlockFormat) {
        cursor->setBlockFormat(emptyBlock.wantedBlockFormat);
        emptyBlock.appliedBlockFormat = emptyBlock.wantedBlockFormat;
    }
}

void LRVTextRtfReaderPrivate::forgetEmptyBlock()
{
    syncEmptyBlock();
    emptyBlock.document = nullptr;
}

void LRVTextRtfReaderPrivate::applyFormatsToEmptyBlock()
{
    // Paragraph and character words between texts arrive one flush at a
    // time; a block known to be empty only notes the formats, written once
    // before anything goes into it.
    if (emptyBlockAtCursor()) {
        emptyBlock.wantedCharFormat = currentCharFormat;
        emptyBlock.wantedBlockFormat = currentBlockFormat;
        emptyBlock.wantedSet = true;
        return;
    }
    emptyBlock.document = nullptr;
    if (setFormatsIfBlockEmpty(currentCharFormat, currentBlockFormat))
        rememberEmptyBlock(true);
}

bool LRVTextRtfReaderPrivate::setFormatsIfBlockEmpty(const QTextCharFormat &charFormat,
                                                     const QTextBlockFormat &blockFormat)
{
    const QTextBlock block = cursor->block();
    if (!block.begin().atEnd())
        return false;
    // Setting equal formats again would only rewrite the block.
    if (!tables.holdFirstCharFormat(*cursor, charFormat) && block.charFormat() != charFormat)
        cursor->setBlockCharFormat(charFormat);
    if (block.blockFormat() != blockFormat)
        cursor->setBlockFormat(blockFormat);
    return true;
}

bool LRVTextRtfReaderPrivate::paragraphHasContent() const
{
    if (!bodyRun.isEmpty() && bodyRunCursor == cursor)
        return true;
    return paragraphStarted && cursor && cursor->positionInBlock() > 0;
}

void LRVTextRtfReaderPrivate::setBlockCharFormatAtCursor(const QTextCharFormat &format)
{
    if (!tables.holdFirstCharFormat(*cursor, format))
        cursor->setBlockCharFormat(format);
}

QTextCharFormat LRVTextRtfReaderPrivate::charFormatAt(const QTextCursor &at)
{
    QTextCharFormat format;
    if (tables.heldFirstCharFormat(at, &format))
        return format;
    return at.charFormat();
}

void LRVTextRtfReaderPrivate::insertBlockAtCursor()
{
    QTextCharFormat format;
    if (!tables.heldFirstCharFormat(*cursor, &format)) {
        cursor->insertBlock();
        return;
    }
    format.clearProperty(QTextFormat::ObjectType);
    cursor->insertBlock(cursor->blockFormat(), format);
}

void LRVTextRtfReaderPrivate::breakParagraph()
{
    // Held-back text goes in and the ending block gets its formats.
    ensureParagraph();
    blockHasText = false;
    // The new block continues the formats of the one it ends until the next
    // flush gives it the current ones.
    insertBlockAtCursor();
    rememberEmptyBlock(false);
}

void LRVTextRtfReaderPrivate::insertHeldNumberText()
{
    if (insideNote() || (destination != DestBody && destination != DestFieldResult))
        return;
    QTextCharFormat format;
    const QString text = legacyLists.takeNumberText(&format);
    // Hidden number text stays out of the document like other hidden text.
    if (text.isEmpty() || (!keepHiddenText && format.boolProperty(LRVHiddenText)))
        return;
    if (bodyRun.isEmpty() && !blockHasText)
        applyFormatsToEmptyBlock();
    commitBodyRun();
    ensureParagraph();
    bodyRun = text;
    bodyRunFormat = format;
    bodyRunCursor = cursor;
}

bool LRVTextRtfReaderPrivate::handleTokenizerWord(const LRVRtfControlWord &word, int *result)
{
    switch (word.id) {
    case KwUc:
        ucCount = word.hasParameter ? word.parameter : 0;
        return true;
    case KwU:
        *result = readUnicodeChar(word);
        return true;
    case KwHexChar:
        *result = readHexEscape();
        return true;
    case KwIgnorable:
        ignorable = true;
        return true;
    case KwBin:
        *result = readBinary(word.parameter);
        return true;
    default:
        return false;
    }
}

int LRVTextRtfReaderPrivate::readUnicodeChar(const LRVRtfControlWord &word)
{
    if (word.hasParameter)
        pendingText.append(QChar(char16_t(quint32(word.parameter) & 0xFFFFu)));
    else
        pendingText.append(QLatin1Char('?'));

    skipFallbackCharacters(ucCount);
    return NoError;
}

void LRVTextRtfReaderPrivate::skipFallbackCharacters(int count)
{
    // The fallback of a \u character is \uc characters: an \'hh escape, a
    // control word with its parameter (and \bin its data), a control symbol
    // or a text byte count one each. Line ends do not count, and a brace ends
    // the fallback without being consumed, so a short fallback never eats
    // into the group structure or the next word.
    for (int skipped = 0; skipped < count;) {
        char c = 0;
        if (!peekByte(0, &c) || c == '{' || c == '}')
            return;
        if (c == '\r' || c == '\n') {
            skipBytes(1);
            continue;
        }
        ++skipped;
        if (c != '\\') {
            skipBytes(1);
            continue;
        }
        char next = 0;
        if (!peekByte(1, &next)) {
            skipBytes(1);
            return;
        }
        if (next == '\'') {
            skipBytes(4);
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(next))) {
            skipBytes(2);
            continue;
        }
        // A control word: its letters, an optional signed number and the
        // space that ends it.
        QByteArray name;
        qint64 at = 1;
        char b = 0;
        while (peekByte(at, &b) && std::isalpha(static_cast<unsigned char>(b)) &&
               at <= MaxFallbackWordLength) {
            name.append(b);
            ++at;
        }
        qint64 number = 0;
        bool negative = false;
        if (peekByte(at, &b) && b == '-') {
            negative = true;
            ++at;
        }
        int digits = 0;
        while (peekByte(at, &b) && std::isdigit(static_cast<unsigned char>(b)) && digits < 10) {
            number = number * 10 + (b - '0');
            ++at;
            ++digits;
        }
        if (peekByte(at, &b) && b == ' ')
            ++at;
        skipBytes(at);
        if (name == "bin" && !negative && number > 0)
            skipBytes(number);
    }
}

int LRVTextRtfReaderPrivate::readHexEscape()
{
    const int codePage = fontCodePage != -1 ? fontCodePage : documentCodePage;
    // A code page nothing is known about (symbol fonts, pages without a
    // converter) still consumes its two digits, as one byte; leaving them in
    // place would put the digits themselves into the text.
    const int knownMaxBytes = codePageInfo(codePage).maxCharSize;
    const int maxBytes = knownMaxBytes > 0 ? qMin(knownMaxBytes, 2) : 1;

    QByteArray collected;
    for (;;) {
        char pair[3] = {0, 0, 0};
        if (!peekByte(0, &pair[0]) || !peekByte(1, &pair[1]))
            return InvalidControlWordParameterError;
        // Parsed like the C library's base-16 conversion: a leading blank or
        // sign is accepted, but both characters must be consumed.
        char *end = nullptr;
        const long value = std::strtol(pair, &end, 16);
        if (end != pair + 2)
            return InvalidControlWordParameterError;
        collected.append(char(value & 0xFF));
        advance(2);
        // Only a lead byte takes the next escape as its trail byte; two
        // single-byte characters in a row stay two characters.
        if (collected.size() >= maxBytes || !isLeadByte(codePage, collected.at(0)))
            break;
        char n0 = 0;
        char n1 = 0;
        if (!peekByte(0, &n0) || n0 != '\\' || !peekByte(1, &n1) || n1 != '\'')
            break;
        advance(2);
    }
    const QChar decoded = decodeBytes(collected, codePage);
    pendingText.append(decoded.isNull() && knownMaxBytes <= 0 ? QChar(QLatin1Char('?')) : decoded);
    return NoError;
}

int LRVTextRtfReaderPrivate::readBinary(int length)
{
    if (length <= 0)
        return NoError;
    // Load the whole run; the data may span many lines. Reading stops at the
    // end of the input, so a false length cannot make us allocate more than
    // the input holds.
    while (window.size() - readPosition < length && !device->atEnd()) {
        const qint64 missing = length - (window.size() - readPosition);
        const QByteArray chunk = device->read(qMin<qint64>(missing, 1 << 20));
        if (chunk.isEmpty())
            break;
        window.append(chunk);
    }
    if (window.size() - readPosition < length)
        return InvalidControlWordParameterError;
    pictureData = window.mid(readPosition, length);
    advance(length);
    return NoError;
}

void LRVTextRtfReaderPrivate::insertPlainTextFallback()
{
    // Not RTF: the whole input is taken as text in the local 8-bit encoding.
    QByteArray bytes = window.mid(readPosition);
    bytes.append(device->readAll());
    window.clear();
    readPosition = 0;
    // The same characters are invalid here as in RTF text.
    QString text = QString::fromLocal8Bit(bytes);
    cleanInvalidCharacters(text);
    cursor->movePosition(QTextCursor::Start);
    completeCharFormat();
    cursor->insertText(text, currentCharFormat);
}
