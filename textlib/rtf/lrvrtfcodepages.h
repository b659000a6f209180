#pragma once

// Numbered Windows and Mac code pages as RTF uses them: the character set of a
// font table entry names a code page, 8-bit escapes are decoded through it and
// the writer encodes its 8-bit fallback text with it.
//
// Conversions go through ICU converters whose mappings are those of the
// numbered code pages (windows-1250 ... windows-1258, windows-874, the Windows
// variants of Shift-JIS, GBK, UHC and Big5, IBM 437 and 850, and the Mac
// Roman, Greek, Cyrillic, Central European and Turkish tables). A code page
// without such a converter is unknown here: this covers the symbol code page
// 42 and the Mac Japanese, Chinese, Korean, Arabic, Hebrew and Thai pages and
// Johab (1361). Numbers outside the charset table are tried under ICU's
// "windows-N" names (65001, 20127, ...).
//
// Code page 0 stands for the local ANSI code page, which on this platform is
// taken to be 1252.
//
// Every function here may be called from several threads at once: converters
// and the remembered answer of codePageInfo() are kept per thread.

#include <QByteArray>
#include <QChar>
#include <QPair>

// The code page that code page 0 stands for.
constexpr int LRVLocalAnsiCodePage = 1252;

// Windows character-set number (\fcharset N) to code page; unknown numbers give 1252.
int charsetToCodePage(int charset);

struct LRVCodePageInfo
{
    // Most bytes one character takes; 0 means that nothing is known.
    int maxCharSize = 0;
    // The code page's Unicode default character: what an undecodable byte
    // sequence becomes.
    QChar defaultChar;
};

// Maximum character size and Unicode default character of a code page. The
// answer for the most recently queried code page is kept (per thread). For a code page
// that has no converter the last successful answer is returned (all zero
// before the first one).
LRVCodePageInfo codePageInfo(int codePage);

// One character from the bytes of an escape sequence. Code page 1252 uses its
// own table (the five bytes it leaves undefined give U+0000); other code pages
// are converted strictly, and an invalid or incomplete sequence gives the code
// page's default character. A code page without a converter gives a single
// ASCII byte as itself and anything else the borrowed default character.
QChar decodeBytes(const QByteArray &bytes, int codePage);

// The one or two bytes (as QChar values 0-255) that a character takes in a
// code page; the second is null for a single byte. What the code page cannot
// represent becomes its default byte "?". When the code page has no converter
// or the character needs more than two bytes, the result is the fallback (or,
// when that is null, the code page's default character, which is then stored
// into fallback) once for a one-byte code page and twice otherwise; maxCharSize
// gives the code page's character size when it is above 0.
QPair<QChar, QChar> encodeChar(QChar ch, int codePage, int maxCharSize, QChar &fallback);

// Whether byte starts a two-byte character in a double-byte code page.
bool isLeadByte(int codePage, char byte);
