#include "lrvrtfcodepages.h"

#include <QByteArray>
#include <QString>
#include <QVarLengthArray>

#include <memory>
#include <unordered_map>

#include <unicode/ucnv.h>

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to U+0000.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x0000, 0x017D, 0x0000, 0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,
};

// Code pages that have no converter are remembered too, but only this many of
// them, so that a document naming endless invented code pages cannot grow the
// table without bound.
constexpr size_t MaxRememberedMissing = 64;

int effectiveCodePage(int codePage)
{
    return codePage == 0 ? LRVLocalAnsiCodePage : codePage;
}

// ICU's name for the converter whose mapping is that of the numbered code
// page; null for the numbers handled by the generic "windows-N" lookup.
const char *converterName(int codePage)
{
    switch (codePage) {
    case 437:
        return "ibm-437_P100-1995";
    case 850:
        return "ibm-850_P100-1995";
    case 874:
        return "windows-874-2000";
    case 932:
        return "ibm-943_P15A-2003"; // Windows Shift-JIS: 0x5C is "\", 0x7E is "~"
    case 936:
        return "windows-936-2000";
    case 949:
        return "windows-949-2000";
    case 950:
        return "windows-950-2000";
    case 1250:
        return "ibm-5346_P100-1998";
    case 1251:
        return "ibm-5347_P100-1998";
    case 1252:
        return "ibm-5348_P100-1997";
    case 1253:
        return "ibm-5349_P100-1998";
    case 1254:
        return "ibm-5350_P100-1998";
    case 1255:
        return "ibm-9447_P100-2002";
    case 1256:
        return "ibm-9448_X100-2005";
    case 1257:
        return "ibm-9449_P100-2002";
    case 1258:
        return "ibm-5354_P100-1998";
    case 10000:
        return "macos-0_2-10.2";
    case 10006:
        return "macos-6_2-10.4";
    case 10007:
        return "macos-7_3-10.2";
    case 10029:
        return "macos-29-10.2";
    case 10081:
        return "macos-35-10.2";
    // Mac pages ICU has no converter for are read through their closest
    // relative: the same characters at the same bytes for the letters of the
    // script.
    case 10001: // Mac Japanese
        return converterName(932);
    case 10002: // Mac Traditional Chinese
        return converterName(950);
    case 10003: // Mac Korean
        return converterName(949);
    case 10008: // Mac Simplified Chinese
        return converterName(936);
    case 10004: // Mac Arabic
        return "ISO-8859-6";
    case 10005: // Mac Hebrew
        return "ISO-8859-8";
    case 10021: // Mac Thai
        return converterName(874);
    default:
        return nullptr;
    }
}

struct ConverterCloser
{
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// The two converters of one code page: decoding is strict (invalid sequences
// stop the conversion, no fallback mappings); encoding substitutes "?" for
// what cannot be represented and uses the code page's fallback mappings, as
// the platform conversion it stands in for does.
struct CodePageConverters
{
    ConverterPtr decoder;
    ConverterPtr encoder;
};

ConverterPtr openConverter(int codePage)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = nullptr;
    if (const char *name = converterName(codePage)) {
        converter = ucnv_open(name, &status);
    } else if (codePage > 0 && codePage != 42) {
        const QByteArray name = "windows-" + QByteArray::number(codePage);
        converter = ucnv_open(name.constData(), &status);
    }
    if (U_FAILURE(status)) {
        ucnv_close(converter);
        return nullptr;
    }
    return ConverterPtr(converter);
}

// Converters for a code page, opened on first use and kept until the thread
// ends; null when ICU has no converter for it. A converter keeps conversion
// state, so each thread opens its own (ICU shares the mapping tables).
const CodePageConverters *convertersFor(int codePage)
{
    thread_local std::unordered_map<int, CodePageConverters> cache;
    thread_local size_t missing = 0;

    codePage = effectiveCodePage(codePage);
    const auto it = cache.find(codePage);
    if (it != cache.end())
        return it->second.decoder ? &it->second : nullptr;

    CodePageConverters converters;
    converters.decoder = openConverter(codePage);
    if (converters.decoder)
        converters.encoder = openConverter(codePage);
    if (!converters.decoder || !converters.encoder) {
        if (missing < MaxRememberedMissing) {
            ++missing;
            cache.emplace(codePage, CodePageConverters());
        }
        return nullptr;
    }

    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converters.decoder.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr,
                        nullptr, &status);
    ucnv_setFallback(converters.decoder.get(), false);

    status = U_ZERO_ERROR;
    ucnv_setSubstChars(converters.encoder.get(), "?", 1, &status);
    ucnv_setFallback(converters.encoder.get(), true);

    return &cache.emplace(codePage, std::move(converters)).first->second;
}

// The Unicode default character: KATAKANA MIDDLE DOT for the Japanese code
// page, "?" for every other one.
QChar unicodeDefaultChar(int codePage)
{
    return effectiveCodePage(codePage) == 932 ? QChar(0x30FB) : QChar(u'?');
}

} // namespace

int charsetToCodePage(int charset)
{
    switch (charset) {
    case 0:
        return 1252;
    case 1:
        return 0;
    case 2:
        return 42;
    case 77:
        return 10000;
    case 78:
        return 10001;
    case 79:
        return 10003;
    case 80:
        return 10008;
    case 81:
        return 10002;
    case 83:
        return 10005;
    case 84:
        return 10004;
    case 85:
        return 10006;
    case 86:
        return 10081;
    case 87:
        return 10021;
    case 88:
        return 10029;
    case 89:
        return 10007;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 1252;
    }
}

LRVCodePageInfo codePageInfo(int codePage)
{
    thread_local bool known = false;
    thread_local int lastCodePage = 0;
    thread_local LRVCodePageInfo lastInfo;

    if (known && codePage == lastCodePage)
        return lastInfo;
    const CodePageConverters *converters = convertersFor(codePage);
    if (!converters)
        return lastInfo;
    lastInfo.maxCharSize = ucnv_getMaxCharSize(converters->decoder.get());
    lastInfo.defaultChar = unicodeDefaultChar(codePage);
    lastCodePage = codePage;
    known = true;
    return lastInfo;
}

QChar decodeBytes(const QByteArray &bytes, int codePage)
{
    if (codePage == 1252) {
        if (bytes.isEmpty())
            return QChar();
        const uchar b = uchar(bytes.at(0));
        if (b >= 0x80 && b <= 0x9F)
            return QChar(Cp1252High[b - 0x80]);
        return QChar(b);
    }

    const CodePageConverters *converters = convertersFor(codePage);
    if (!converters && bytes.size() == 1 && uchar(bytes.at(0)) < 0x80) {
        // Without a converter (symbol fonts, pages nothing is known about)
        // an ASCII byte is itself, as it is in every code page a document
        // can name; control characters written as escapes come back.
        return QChar(char16_t(uchar(bytes.at(0))));
    }
    if (converters && !bytes.isEmpty()) {
        UConverter *decoder = converters->decoder.get();
        QVarLengthArray<UChar, 16> out(bytes.size() * 2 + 2);
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = ucnv_toUChars(decoder, out.data(), int32_t(out.size()), bytes.constData(),
                                       int32_t(bytes.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(length + 1);
            status = U_ZERO_ERROR;
            length = ucnv_toUChars(decoder, out.data(), int32_t(out.size()), bytes.constData(),
                                   int32_t(bytes.size()), &status);
        }
        if (U_SUCCESS(status) && length > 0) {
            if (length == 1)
                return QChar(out[0]);
            // Several characters: compose a base and its marks to the
            // precomposed character where there is one.
            const QString text = QString(reinterpret_cast<const QChar *>(out.constData()), length)
                                     .normalized(QString::NormalizationForm_C);
            return text.at(0);
        }
    }
    return codePageInfo(codePage).defaultChar;
}

QPair<QChar, QChar> encodeChar(QChar ch, int codePage, int maxCharSize, QChar &fallback)
{
    if (const CodePageConverters *converters = convertersFor(codePage)) {
        char out[8];
        const UChar in = ch.unicode();
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length =
            ucnv_fromUChars(converters->encoder.get(), out, int32_t(sizeof out), &in, 1, &status);
        if (U_SUCCESS(status) && length == 1)
            return {QChar(uchar(out[0])), QChar()};
        if (U_SUCCESS(status) && length == 2)
            return {QChar(uchar(out[0])), QChar(uchar(out[1]))};
    }

    const int size = maxCharSize > 0 ? maxCharSize : codePageInfo(codePage).maxCharSize;
    if (fallback.isNull())
        fallback = codePageInfo(codePage).defaultChar;
    if (size == 1)
        return {fallback, QChar()};
    return {fallback, fallback};
}

bool isLeadByte(int codePage, char byte)
{
    if (codePageInfo(codePage).maxCharSize < 2)
        return false;
    const CodePageConverters *converters = convertersFor(codePage);
    if (!converters)
        return false;
    // A lead byte alone is an incomplete sequence; anything else converts (or
    // fails) on its own.
    UConverter *decoder = converters->decoder.get();
    UChar out[4];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUChars(decoder, out, 4, &byte, 1, &status);
    return status == U_TRUNCATED_CHAR_FOUND;
}
