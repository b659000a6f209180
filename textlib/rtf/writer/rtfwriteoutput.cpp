// Output primitives of the writer and the text escaper.
//
// Bytes are collected in a bounded buffer and handed to the device in chunks,
// so that the device sees few large writes instead of one per word or
// character; the bytes are the same.

#include "lrvdocumentunits.h"
#include "lrvrtfcodepages.h"
#include "lrvtextrtfwriter_p.h"

#include <QIODevice>

#include <cmath>

namespace {

// Size at which the collected bytes go to the device.
constexpr qsizetype OutputChunk = 64 * 1024;

const char HexDigits[] = "0123456789ABCDEF";

} // namespace

int LRVTextRtfWriterPrivate::twips(double units)
{
    return lrvDocumentUnitsToTwips(units);
}

// Twentieths of a point, rounded to the nearest whole number with halves going away from zero. The
// cast only cuts the fraction off, so the half is added or subtracted first: 0.125 points gives
// 2.5, then 3.0, then 3, and -0.125 gives -3.
int LRVTextRtfWriterPrivate::pt20(double points)
{
    const double value = points * 20.0;
    return int(value >= 0 ? value + 0.5 : value - 0.5);
}

// qFuzzyCompare uses a relative tolerance, which shrinks to nothing when one side is zero. Adding
// 1 to both keeps lengths of zero and near zero comparable.
bool LRVTextRtfWriterPrivate::sameLength(double a, double b)
{
    return qFuzzyCompare(1.0 + a, 1.0 + b);
}

// Hands the collected bytes to the device and empties the buffer whatever the outcome. Returns
// false when the device took fewer bytes than offered; an empty buffer returns true without
// touching the device.
bool LRVTextRtfWriterPrivate::pushOutput()
{
    if (output.isEmpty())
        return true;
    const qint64 written = device->write(output);
    const bool ok = written == output.size();
    output.truncate(0);
    return ok;
}

// Appends the word without a space and only records that one may be owed. Another word, a group or
// a line feed ends the word by itself, so the space is written by flushDelimiter only when literal
// text follows.
void LRVTextRtfWriterPrivate::writeWord(const char *word)
{
    output.append(word);
    pendingDelimiter = true;
    if (Q_UNLIKELY(output.size() >= OutputChunk))
        pushOutput();
}

void LRVTextRtfWriterPrivate::writeWord(const char *word, qint64 number)
{
    output.append(word);
    // Digits are filled in from the right. A 64-bit magnitude has at most 20 digits, so 24
    // characters also hold the sign.
    char digits[24];
    char *end = digits + sizeof digits;
    char *p = end;
    // Negating in unsigned arithmetic keeps the smallest qint64 from overflowing.
    quint64 magnitude = number < 0 ? quint64(0) - quint64(number) : quint64(number);
    // The body runs at least once so that zero still yields a digit; -360 is stored as 0, 6, 3 and
    // then the sign.
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (number < 0)
        *--p = '-';
    output.append(p, end - p);
    pendingDelimiter = true;
    if (Q_UNLIKELY(output.size() >= OutputChunk))
        pushOutput();
}

// Takes the word without its backslash, unlike writeWord. It does not check the buffer size; a
// later checking call sends the bytes on.
void LRVTextRtfWriterPrivate::writeBareWord(const QByteArray &word)
{
    output.append('\\');
    output.append(word);
    pendingDelimiter = true;
}

// Leaves pendingDelimiter as it was, so a caller that puts text straight after a control word must
// supply the separator itself.
void LRVTextRtfWriterPrivate::writeRaw(const char *text)
{
    output.append(text);
}

void LRVTextRtfWriterPrivate::writeRaw(const QByteArray &bytes)
{
    output.append(bytes);
    if (Q_UNLIKELY(output.size() >= OutputChunk))
        pushOutput();
}

void LRVTextRtfWriterPrivate::writeRawChar(char c)
{
    output.append(c);
}

// A brace ends the control word before it, so the owed space is dropped.
void LRVTextRtfWriterPrivate::openGroup()
{
    output.append('{');
    pendingDelimiter = false;
}

void LRVTextRtfWriterPrivate::closeGroup()
{
    output.append('}');
    pendingDelimiter = false;
    if (Q_UNLIKELY(output.size() >= OutputChunk))
        pushOutput();
}

void LRVTextRtfWriterPrivate::writeLineFeed()
{
    output.append('\n');
    pendingDelimiter = false;
    if (Q_UNLIKELY(output.size() >= OutputChunk))
        pushOutput();
}

void LRVTextRtfWriterPrivate::writeSemicolon()
{
    output.append(';');
    pendingDelimiter = false;
}

// Pays the space owed after a control word. Without it the letters or digits of the text would be
// read as part of the word: "\tab" followed by "a" would become "\taba".
void LRVTextRtfWriterPrivate::flushDelimiter()
{
    if (pendingDelimiter) {
        output.append(' ');
        pendingDelimiter = false;
    }
}

void LRVTextRtfWriterPrivate::writeHexByte(uchar byte)
{
    // The array has no terminating zero, hence the explicit length below. Byte 0xE9 becomes \'E9.
    const char escape[4] = {'\\', '\'', HexDigits[byte >> 4], HexDigits[byte & 0xF]};
    output.append(escape, 4);
}

// Writes text as RTF text. Outside raw mode, tabs, the three RTF specials and
// the characters RTF has words for get their words; the page placeholders
// U+E000 to U+E002 become page-number, page-count and page-reference fields.
// Printable ASCII is written as it is; other characters above 127 as \u with
// the fallback bytes of font fontNumber's code page (only the bytes when
// noUnicode is set); control characters as \'XX. In full-document mode the
// placeholder texts "<$p>", "<$p-r>" and "<$pagecount>" become the placeholder
// characters first.
void LRVTextRtfWriterPrivate::writeEscapedText(const QString &input, int fontNumber, bool noUnicode,
                                               bool flushFirst, bool raw, const QString &pageTarget)
{
    QString replaced;
    const QString *textPointer = &input;
    if (fullDocument && input.contains(QLatin1String("<$p"))) {
        replaced = input;
        const QChar page = pageTarget.isEmpty() ? QChar(0xE000) : QChar(0xE002);
        replaced.replace(QLatin1String("<$p-r>"), QString(page));
        replaced.replace(QLatin1String("<$p>"), QString(page));
        replaced.replace(QLatin1String("<$pagecount>"), QString(QChar(0xE001)));
        textPointer = &replaced;
    }
    const QString &text = *textPointer;

    // A number written as text depends on this: "\atrfstart" and "1" must give "\atrfstart 1", not
    // a word with a parameter.
    if (flushFirst)
        flushDelimiter();
    if (text.isEmpty()) {
        pendingDelimiter = false;
        return;
    }

    // The code page is looked up at the first character above 127, so plain ASCII text gets
    // neither the lookup nor the font words.
    bool haveCodePage = false;
    LRVRtfCodePageRecord record;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // In raw mode backslashes and braces pass through unescaped, so the input may hold RTF of
        // its own; a tab then comes out as \'09.
        if (!raw) {
            switch (u) {
            case u'\t':
                writeWord("\\tab");
                flushDelimiter();
                continue;
            case u'\\':
            case u'{':
            case u'}':
                output.append('\\');
                output.append(char(u));
                continue;
            case 0x00A0:
                writeWord("\\~");
                continue;
            case 0x2011:
                // A control symbol takes no delimiter; a space after it would show up as text.
                output.append("\\_");
                pendingDelimiter = false;
                continue;
            case 0x00AD:
                output.append("\\-");
                pendingDelimiter = false;
                continue;
            case 0x2013:
                writeWord("\\endash");
                flushDelimiter();
                continue;
            case 0x2014:
                // With font 3 the dash comes out as "\hich\f3 \emdash \loch\f3 ".
                writeWord("\\hich");
                writeWord("\\f", fontNumber);
                flushDelimiter();
                writeWord("\\emdash");
                flushDelimiter();
                writeWord("\\loch");
                writeWord("\\f", fontNumber);
                flushDelimiter();
                continue;
            case 0x2022:
                writeWord("\\bullet");
                flushDelimiter();
                continue;
            case 0x2028:
                writeWord("\\line");
                flushDelimiter();
                continue;
            case 0xE000:
                openGroup();
                writeWord("\\chpgn");
                closeGroup();
                continue;
            case 0xE001:
                openGroup();
                writeWord("\\field");
                openGroup();
                writeWord("\\*");
                writeWord("\\fldinst");
                output.append("{NUMPAGES}");
                closeGroup();
                openGroup();
                writeWord("\\fldrslt");
                // Stored result, shown until the reader recalculates the field.
                output.append(" 1");
                closeGroup();
                closeGroup();
                continue;
            // A PAGEREF field to the bookmark pageTarget, where \h makes the reference a link and
            // "?" stands in until the field is updated.
            case 0xE002:
                openGroup();
                writeWord("\\field");
                openGroup();
                writeWord("\\*");
                writeWord("\\fldinst");
                output.append("{PAGEREF ");
                output.append(pageTarget.toLatin1());
                output.append(" \\h}");
                closeGroup();
                openGroup();
                writeWord("\\fldrslt");
                output.append(" ?");
                closeGroup();
                closeGroup();
                continue;
            default:
                break;
            }
        }

        // Printable ASCII (and DEL) as itself.
        if (u >= 32 && u < 128) {
            output.append(char(u));
            continue;
        }
        if (u > 127) {
            if (!haveCodePage) {
                haveCodePage = true;
                record = codePageOf(fontNumber);
                if (!noUnicode) {
                    writeWord("\\loch");
                    writeWord("\\af", fontNumber);
                    writeWord("\\hich");
                    writeWord("\\af", fontNumber);
                    writeWord("\\dbch");
                    writeWord("\\af", fontNumber);
                    writeWord("\\uc", record.maxCharSize);
                }
            }
            if (!noUnicode)
                writeWord("\\u", qint64(u));
            QChar fallback = record.defaultChar;
            const QPair<QChar, QChar> bytes =
                encodeChar(c, record.codePage, record.maxCharSize, fallback);
            writeHexByte(uchar(bytes.first.unicode()));
            if (record.maxCharSize >= 2)
                writeHexByte(uchar(bytes.second.unicode()));
            continue;
        }
        writeHexByte(uchar(u));
    }
    // What was written last needs no separator, and a space added later would be printed. Literal
    // characters and hex bytes are appended without a size check, so the buffer is checked here
    // once per text.
    pendingDelimiter = false;
    if (Q_UNLIKELY(output.size() >= OutputChunk))
        pushOutput();
}
