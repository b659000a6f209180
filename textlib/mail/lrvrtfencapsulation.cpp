#include "lrvrtfencapsulation.h"

#include "lrvmailencodings.h"

#include "lrvrtfcodepages.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

// A tokenizer of its own over the bytes, and three passes of it: the header
// tells the format and the document's code page; a survey of the whole file
// finds the charset the HTML declares in its head, the code pages that the
// 8-bit text is in and the characters that need encoding, which settle the
// output's encoding; the last pass writes the original out.
//
// Groups keep their state on a stack that is a vector (never recursion), with
// a bound on the depth. Text keeps its bytes: escaped and literal 8-bit bytes
// in the output's code page go out as they are; \uN, and bytes in another
// code page (under a font of another character set), are decoded to Unicode
// and encoded into the output encoding, where what the encoding cannot hold
// becomes "&#N;" in HTML.

namespace {

// Deeper nesting than any writer makes; beyond it the file is refused.
constexpr int MaxGroupDepth = 10000;
// The tags searched for a declared charset: those before <body>, and no more
// than this many bytes of them.
constexpr qsizetype MaxHeadTagBytes = 4 * 1024 * 1024;

// ---------------------------------------------------------------------------
// Tokens

enum class TokenType { End, Open, Close, Word, Symbol, Hex, Text, Binary };

struct Token
{
    TokenType type = TokenType::End;
    // Word: its letters; Text and Binary: the bytes.
    const char *data = nullptr;
    qsizetype size = 0;
    bool hasParameter = false;
    int parameter = 0;
    // Symbol: the character after the backslash; Hex: the byte.
    uchar byte = 0;
};

bool isLetter(uchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(uchar c)
{
    return c >= '0' && c <= '9';
}

int hexValue(uchar c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class Tokenizer
{
public:
    explicit Tokenizer(const QByteArray &bytes)
        : m_data(bytes.constData()), m_pos(0), m_size(bytes.size())
    {
    }

    qsizetype position() const { return m_pos; }
    qsizetype size() const { return m_size; }

    Token next()
    {
        Token token;
        // Line ends are not text in RTF.
        while (m_pos < m_size && (m_data[m_pos] == '\r' || m_data[m_pos] == '\n'))
            ++m_pos;
        if (m_pos >= m_size)
            return token;
        const uchar c = uchar(m_data[m_pos]);
        if (c == '{') {
            ++m_pos;
            token.type = TokenType::Open;
            return token;
        }
        if (c == '}') {
            ++m_pos;
            token.type = TokenType::Close;
            return token;
        }
        if (c != '\\') {
            const qsizetype start = m_pos;
            while (m_pos < m_size) {
                const char b = m_data[m_pos];
                if (b == '\\' || b == '{' || b == '}' || b == '\r' || b == '\n')
                    break;
                ++m_pos;
            }
            token.type = TokenType::Text;
            token.data = m_data + start;
            token.size = m_pos - start;
            return token;
        }
        // A backslash.
        ++m_pos;
        if (m_pos >= m_size) {
            // A lone backslash at the end of the input is nothing.
            return token;
        }
        const uchar d = uchar(m_data[m_pos]);
        if (isLetter(d)) {
            const qsizetype start = m_pos;
            while (m_pos < m_size && isLetter(uchar(m_data[m_pos])))
                ++m_pos;
            token.type = TokenType::Word;
            token.data = m_data + start;
            token.size = m_pos - start;
            bool negative = false;
            if (m_pos + 1 < m_size && m_data[m_pos] == '-' && isDigit(uchar(m_data[m_pos + 1]))) {
                negative = true;
                ++m_pos;
            }
            qint64 value = 0;
            while (m_pos < m_size && isDigit(uchar(m_data[m_pos]))) {
                token.hasParameter = true;
                value = std::min<qint64>(value * 10 + (m_data[m_pos] - '0'), qint64(1) << 31);
                ++m_pos;
            }
            if (negative)
                value = -value;
            token.parameter = int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
            if (m_pos < m_size && m_data[m_pos] == ' ')
                ++m_pos;
            if (token.size == 3 && std::memcmp(token.data, "bin", 3) == 0 && token.parameter > 0) {
                const qsizetype length = std::min<qsizetype>(token.parameter, m_size - m_pos);
                token.type = TokenType::Binary;
                token.data = m_data + m_pos;
                token.size = length;
                m_pos += length;
            }
            return token;
        }
        if (d == '\'') {
            ++m_pos;
            const int high = m_pos < m_size ? hexValue(uchar(m_data[m_pos])) : -1;
            const int low = m_pos + 1 < m_size ? hexValue(uchar(m_data[m_pos + 1])) : -1;
            if (high < 0 || low < 0) {
                // Not an escape: nothing, and what follows is read as it is.
                token.type = TokenType::Symbol;
                token.byte = 0;
                return token;
            }
            m_pos += 2;
            token.type = TokenType::Hex;
            token.byte = uchar(high * 16 + low);
            return token;
        }
        ++m_pos;
        token.type = TokenType::Symbol;
        // A backslash before a line end is a paragraph mark.
        token.byte = (d == '\r' || d == '\n') ? uchar('\n') : d;
        return token;
    }

private:
    const char *m_data;
    qsizetype m_pos;
    qsizetype m_size;
};

// ---------------------------------------------------------------------------
// Control words

enum class Word {
    Unknown,
    FromHtml,
    FromText,
    AnsiCpg,
    Ansi,
    Mac,
    Pc,
    Pca,
    Deff,
    Font,
    FontCharset,
    FontCpg,
    FontTable,
    Uc,
    U,
    HtmlRtf,
    HtmlTag,
    MHtmlTag,
    Plain,
    Par,
    Line,
    Tab,
    Upr,
    Ud,
    // Words that stand for one character (the table below).
    Character,
    // Destinations whose text is not part of the original.
    Skipped,
};

struct WordInfo
{
    Word word;
    char16_t character;
};

const std::unordered_map<std::string_view, WordInfo> &wordTable()
{
    static const std::unordered_map<std::string_view, WordInfo> table = [] {
        std::unordered_map<std::string_view, WordInfo> t = {
            {"fromhtml", {Word::FromHtml, 0}},
            {"fromtext", {Word::FromText, 0}},
            {"ansicpg", {Word::AnsiCpg, 0}},
            {"ansi", {Word::Ansi, 0}},
            {"mac", {Word::Mac, 0}},
            {"pc", {Word::Pc, 0}},
            {"pca", {Word::Pca, 0}},
            {"deff", {Word::Deff, 0}},
            {"f", {Word::Font, 0}},
            {"fcharset", {Word::FontCharset, 0}},
            {"cpg", {Word::FontCpg, 0}},
            {"fonttbl", {Word::FontTable, 0}},
            {"uc", {Word::Uc, 0}},
            {"u", {Word::U, 0}},
            {"htmlrtf", {Word::HtmlRtf, 0}},
            {"htmltag", {Word::HtmlTag, 0}},
            {"mhtmltag", {Word::MHtmlTag, 0}},
            {"plain", {Word::Plain, 0}},
            {"par", {Word::Par, 0}},
            {"line", {Word::Line, 0}},
            {"tab", {Word::Tab, 0}},
            {"upr", {Word::Upr, 0}},
            {"ud", {Word::Ud, 0}},
            {"emdash", {Word::Character, 0x2014}},
            {"endash", {Word::Character, 0x2013}},
            {"emspace", {Word::Character, 0x2003}},
            {"enspace", {Word::Character, 0x2002}},
            {"qmspace", {Word::Character, 0x2005}},
            {"bullet", {Word::Character, 0x2022}},
            {"lquote", {Word::Character, 0x2018}},
            {"rquote", {Word::Character, 0x2019}},
            {"ldblquote", {Word::Character, 0x201C}},
            {"rdblquote", {Word::Character, 0x201D}},
            {"zwj", {Word::Character, 0x200D}},
            {"zwnj", {Word::Character, 0x200C}},
            {"ltrmark", {Word::Character, 0x200E}},
            {"rtlmark", {Word::Character, 0x200F}},
        };
        static const char *const skipped[] = {
            "colortbl",   "stylesheet",   "info",
            "pict",       "object",       "objdata",
            "fldinst",    "header",       "headerl",
            "headerr",    "headerf",      "footer",
            "footerl",    "footerr",      "footerf",
            "footnote",   "annotation",   "atnid",
            "atnauthor",  "listtable",    "listoverridetable",
            "revtbl",     "rsidtbl",      "filetbl",
            "pntext",     "pntxta",       "pntxtb",
            "listtext",   "xe",           "tc",
            "txe",        "bkmkstart",    "bkmkend",
            "template",   "title",        "subject",
            "author",     "operator",     "keywords",
            "comment",    "doccomm",      "creatim",
            "revtim",     "printim",      "buptim",
            "nonshppict", "shpinst",      "sp",
            "sn",         "sv",           "datafield",
            "docvar",     "fldtype",      "formfield",
            "ffname",     "ffdeftext",    "ffformat",
            "ffhelptext", "ffstattext",   "ffentrymcr",
            "ffexitmcr",  "ffl",          "generator",
            "themedata",  "latentstyles", "colorschememapping",
            "datastore",  "xmlnstbl",     "pgdsctbl",
            "userprops",  "falt",         "panose",
            "fname",      "bliptag",      "blipuid",
            "picprop",
        };
        for (const char *name : skipped)
            t.emplace(name, WordInfo{Word::Skipped, 0});
        return t;
    }();
    return table;
}

WordInfo lookUp(const Token &token)
{
    const auto &table = wordTable();
    const auto it = table.find(std::string_view(token.data, size_t(token.size)));
    return it == table.end() ? WordInfo{Word::Unknown, 0} : it->second;
}

// ---------------------------------------------------------------------------
// Encodings

struct ConverterCloser
{
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr openConverter(const char *name)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open(name, &status);
    if (U_FAILURE(status)) {
        ucnv_close(converter);
        return nullptr;
    }
    return ConverterPtr(converter);
}

// The name under which both ICU and QStringConverter know a code page; empty
// for a code page neither has a converter for, or one that cannot carry
// 8-bit text (UTF-16 and the like).
QByteArray codePageEncodingName(int codePage)
{
    switch (codePage) {
    case 0:
    case 1252:
        return "windows-1252";
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 10000:
        return "macintosh";
    case 10006:
        return "x-mac-greek";
    case 10007:
        return "x-mac-cyrillic";
    case 10029:
        return "x-mac-centraleurroman";
    case 10081:
        return "x-mac-turkish";
    case 65001:
        return "UTF-8";
    case 1200:
    case 1201:
    case 12000:
    case 12001:
    case 65000:
        return QByteArray();
    default:
        break;
    }
    if (codePage >= 1250 && codePage <= 1258)
        return "windows-" + QByteArray::number(codePage);
    if (codePage <= 0 || codePage == 42)
        return QByteArray();
    for (const QByteArray &name :
         {"windows-" + QByteArray::number(codePage), "cp" + QByteArray::number(codePage)}) {
        if (openConverter(name.constData()))
            return name;
    }
    return QByteArray();
}

// A charset label as the HTML names it, to the encoding it stands for: the
// labels that browsers read as a larger Windows code page are read so here
// (iso-8859-1 is windows-1252, gb2312 is GBK, ...), UTF-16 labels are UTF-8
// (bytes in RTF are never UTF-16), and a label that names no encoding that
// keeps ASCII as it is gives an empty result.
QByteArray declaredEncodingName(QByteArray label)
{
    label = label.trimmed().toLower();
    if (label.isEmpty() || label.size() > 64)
        return QByteArray();
    static const QHash<QByteArray, QByteArray> supersets = {
        {"iso-8859-1", "windows-1252"},
        {"iso8859-1", "windows-1252"},
        {"iso_8859-1", "windows-1252"},
        {"iso-ir-100", "windows-1252"},
        {"latin1", "windows-1252"},
        {"l1", "windows-1252"},
        {"cp819", "windows-1252"},
        {"ibm819", "windows-1252"},
        {"us-ascii", "windows-1252"},
        {"ascii", "windows-1252"},
        {"ansi_x3.4-1968", "windows-1252"},
        {"cp1252", "windows-1252"},
        {"x-cp1252", "windows-1252"},
        {"x-user-defined", "windows-1252"},
        {"iso-8859-9", "windows-1254"},
        {"latin5", "windows-1254"},
        {"iso-8859-11", "windows-874"},
        {"tis-620", "windows-874"},
        {"gb2312", "GBK"},
        {"csgb2312", "GBK"},
        {"x-gbk", "GBK"},
        {"chinese", "GBK"},
        {"euc-kr", "windows-949"},
        {"ks_c_5601-1987", "windows-949"},
        {"ks_c_5601-1989", "windows-949"},
        {"ksc5601", "windows-949"},
        {"korean", "windows-949"},
        {"shift_jis", "Shift_JIS"},
        {"shift-jis", "Shift_JIS"},
        {"sjis", "Shift_JIS"},
        {"x-sjis", "Shift_JIS"},
        {"ms932", "Shift_JIS"},
        {"windows-31j", "Shift_JIS"},
        {"utf8", "UTF-8"},
        {"unicode-1-1-utf-8", "UTF-8"},
        {"utf-16", "UTF-8"},
        {"utf-16le", "UTF-8"},
        {"utf-16be", "UTF-8"},
        {"unicode", "UTF-8"},
    };
    const auto it = supersets.constFind(label);
    if (it != supersets.constEnd())
        return it.value();
    ConverterPtr converter = openConverter(label.constData());
    if (!converter)
        return QByteArray();
    // Only an encoding that writes ASCII as ASCII fits the tags' bytes.
    static const char16_t probe[] = u"<meta charset=\"x\">az09";
    char out[64];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_fromUChars(converter.get(), out, sizeof out, probe,
                                           int32_t(std::size(probe) - 1), &status);
    if (U_FAILURE(status) || length != int32_t(std::size(probe) - 1))
        return QByteArray();
    for (int32_t i = 0; i < length; ++i) {
        if (uchar(out[i]) != probe[i])
            return QByteArray();
    }
    status = U_ZERO_ERROR;
    const char *canonical = ucnv_getName(converter.get(), &status);
    for (const char *standard : {"MIME", "IANA"}) {
        status = U_ZERO_ERROR;
        const char *name = ucnv_getStandardName(canonical, standard, &status);
        if (U_SUCCESS(status) && name)
            return QByteArray(name);
    }
    return label;
}

// The value of a charset in a meta tag's content ("text/html; charset=x"),
// the way browsers take it out.
QByteArray charsetFromContent(const QByteArray &content)
{
    const QByteArray lower = content.toLower();
    qsizetype from = 0;
    while (true) {
        const qsizetype at = lower.indexOf("charset", from);
        if (at < 0)
            return QByteArray();
        qsizetype i = at + 7;
        while (i < lower.size() && std::isspace(uchar(lower[i])))
            ++i;
        if (i >= lower.size() || lower[i] != '=') {
            from = at + 7;
            continue;
        }
        ++i;
        while (i < lower.size() && std::isspace(uchar(lower[i])))
            ++i;
        if (i >= lower.size())
            return QByteArray();
        if (lower[i] == '"' || lower[i] == '\'') {
            const char quote = lower[i];
            const qsizetype end = lower.indexOf(quote, i + 1);
            return end < 0 ? QByteArray() : content.mid(i + 1, end - i - 1);
        }
        qsizetype end = i;
        while (end < lower.size() && !std::isspace(uchar(lower[end])) && lower[end] != ';')
            ++end;
        return content.mid(i, end - i);
    }
}

// The charset that the first meta tag declaring one declares, in tag text.
QByteArray declaredCharset(const QByteArray &tags)
{
    const QByteArray lower = tags.toLower();
    qsizetype from = 0;
    while (true) {
        const qsizetype at = lower.indexOf("<meta", from);
        if (at < 0)
            return QByteArray();
        qsizetype i = at + 5;
        from = i;
        if (i < lower.size() && !std::isspace(uchar(lower[i])) && lower[i] != '/')
            continue;
        QByteArray charset;
        QByteArray content;
        bool contentType = false;
        // Attributes up to the end of the tag.
        while (i < lower.size() && lower[i] != '>') {
            while (i < lower.size() && (std::isspace(uchar(lower[i])) || lower[i] == '/'))
                ++i;
            const qsizetype nameStart = i;
            while (i < lower.size() && !std::isspace(uchar(lower[i])) && lower[i] != '=' &&
                   lower[i] != '>' && lower[i] != '/')
                ++i;
            const QByteArray name = lower.mid(nameStart, i - nameStart);
            while (i < lower.size() && std::isspace(uchar(lower[i])))
                ++i;
            QByteArray value;
            if (i < lower.size() && lower[i] == '=') {
                ++i;
                while (i < lower.size() && std::isspace(uchar(lower[i])))
                    ++i;
                if (i < lower.size() && (lower[i] == '"' || lower[i] == '\'')) {
                    const char quote = lower[i];
                    qsizetype end = lower.indexOf(quote, i + 1);
                    if (end < 0)
                        end = lower.size();
                    value = tags.mid(i + 1, end - i - 1);
                    i = std::min(end + 1, lower.size());
                } else {
                    const qsizetype start = i;
                    while (i < lower.size() && !std::isspace(uchar(lower[i])) && lower[i] != '>')
                        ++i;
                    value = tags.mid(start, i - start);
                }
            }
            if (name.isEmpty()) {
                if (i < lower.size() && lower[i] != '>')
                    ++i;
                continue;
            }
            if (name == "charset" && charset.isEmpty())
                charset = value.trimmed();
            else if (name == "content" && content.isEmpty())
                content = value;
            else if (name == "http-equiv")
                contentType = value.trimmed().toLower() == "content-type";
        }
        from = i;
        if (!charset.isEmpty())
            return charset;
        if (contentType) {
            const QByteArray fromContent = charsetFromContent(content);
            if (!fromContent.isEmpty())
                return fromContent;
        }
    }
}

// What the output is written in: the encoder for characters, and the code
// page whose bytes go out as they are.
class OutputEncoder
{
public:
    OutputEncoder(const QByteArray &name, bool html) : m_converter(openConverter(name.constData()))
    {
        if (!m_converter)
            return;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setFallback(m_converter.get(), false);
        if (html) {
            ucnv_setFromUCallBack(m_converter.get(), UCNV_FROM_U_CALLBACK_ESCAPE,
                                  UCNV_ESCAPE_XML_DEC, nullptr, nullptr, &status);
        } else {
            ucnv_setSubstChars(m_converter.get(), "?", 1, &status);
            status = U_ZERO_ERROR;
            ucnv_setFromUCallBack(m_converter.get(), UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr,
                                  nullptr, nullptr, &status);
        }
    }

    // Encodes text (whole code points, no lone surrogates) onto out.
    void encode(const char16_t *text, qsizetype length, bool flush, QByteArray *out)
    {
        if (!m_converter) {
            // Cannot happen for the names chosen, but keep ASCII at least.
            for (qsizetype i = 0; i < length; ++i)
                out->append(text[i] < 0x80 ? char(text[i]) : '?');
            return;
        }
        const UChar *source = reinterpret_cast<const UChar *>(text);
        const UChar *sourceEnd = source + length;
        char buffer[4096];
        while (true) {
            char *target = buffer;
            UErrorCode status = U_ZERO_ERROR;
            ucnv_fromUnicode(m_converter.get(), &target, buffer + sizeof buffer, &source, sourceEnd,
                             nullptr, flush, &status);
            out->append(buffer, target - buffer);
            if (status == U_BUFFER_OVERFLOW_ERROR)
                continue;
            break;
        }
    }

private:
    ConverterPtr m_converter;
};

// ---------------------------------------------------------------------------
// The pass over the groups

enum class Mode {
    // Up to the first text of the body: the format and the code page.
    Header,
    // Everything, nothing written: the code pages that 8-bit text is in, the
    // characters that need encoding, the tags before the body.
    Survey,
    // The whole original.
    Extract,
};

enum class Kind : uchar {
    // Text of the body (shared text).
    Body,
    // Inside an htmltag (or mhtmltag) group: the HTML's own text.
    Tag,
    // A destination whose text is not part of the original.
    Skip,
    // The font table.
    FontTable,
    // An \upr group: of the groups in it only the \ud group is read.
    Upr,
    // A group just opened in an \upr group: skipped unless its first words
    // are \*\ud.
    UprChild,
};

struct GroupState
{
    Kind kind = Kind::Body;
    // The kind an \upr group's \ud child takes.
    Kind uprKind = Kind::Body;
    // Between \htmlrtf and \htmlrtf0: RTF only, not copied.
    bool rtfOnly = false;
    // An mhtmltag group: the htmltag right after it is not copied.
    bool mhtmlTag = false;
    int uc = 1;
    // The current font, or -1 for the document's code page.
    int font = -1;
};

class Extractor
{
public:
    Extractor(const QByteArray &rtf, Mode mode) : m_tokens(rtf), m_mode(mode) {}

    // Whether HTML is read (the tags are part of the output).
    void setHtml(bool html) { m_html = html; }
    // Extract mode: the output's encoding, and the code page whose bytes go
    // out as they are (-1: none, every byte is decoded and encoded).
    void setOutput(const QByteArray &encodingName, int asIsCodePage)
    {
        m_encoder = std::make_unique<OutputEncoder>(encodingName, m_html);
        m_asIsCodePage = asIsCodePage;
    }

    // Runs the pass; false with an error message when the groups do not
    // balance or nest too deeply.
    bool run();

    LRVEncapsulatedFormat format() const { return m_format; }
    int documentCodePage() const { return m_codePage; }
    // Survey mode: the code pages of the 8-bit bytes of the output, the
    // characters above ASCII that are encoded, the tags before the body.
    const QSet<int> &byteCodePages() const { return m_byteCodePages; }
    const std::unordered_set<char32_t> &characters() const { return m_characters; }
    const QByteArray &headTags() const { return m_headTags; }
    // Survey mode: whether the 8-bit bytes in the document's code page, in
    // the order they come, are UTF-8 (as when the HTML's own bytes were kept).
    bool documentBytesAreUtf8() const { return m_utf8Valid && m_utf8Pending == 0; }
    QByteArray takeOutput() { return std::move(m_out); }
    QString errorString() const { return m_error; }

private:
    void handleWord(const Token &token);
    void handleText(const char *data, qsizetype size);
    void handleByte(uchar byte);
    void handleCharacter(char32_t character);
    void handleOpen();
    bool handleClose();
    void handleDestination(Kind kind);

    // Whether text at this point is part of the output.
    bool copying() const
    {
        const GroupState &g = m_stack.back();
        if (g.rtfOnly)
            return false;
        return g.kind == Kind::Body || (g.kind == Kind::Tag && m_html);
    }
    // In Header mode: whether text here is body text (the header has ended).
    bool inBody() const { return m_stack.back().kind == Kind::Body; }

    // The code page of an 8-bit byte here: the current font's, or the
    // document's.
    int byteCodePage() const;

    void appendAscii(char c) { appendRawBytes(&c, 1); }
    void appendRawBytes(const char *data, qsizetype size);
    void appendUnicode(char32_t character);
    void flushUnicode(bool final);
    void flushForeignBytes();

    Tokenizer m_tokens;
    Mode m_mode;
    bool m_html = false;
    bool m_done = false;
    std::vector<GroupState> m_stack;
    // The group just opened has had no control word yet.
    bool m_groupStart = false;
    // "\*" came before the next control word.
    bool m_ignorable = false;
    // The depth at which an htmltag group opening now is the counterpart of
    // the mhtmltag group just closed; -1 when none.
    qsizetype m_counterpartDepth = -1;
    // Fallback characters of \uN still to be skipped.
    int m_skipFallback = 0;

    LRVEncapsulatedFormat m_format = LRVEncapsulatedFormat::None;
    int m_codePage = 1252;
    bool m_codePageGiven = false;
    int m_defaultFont = -1;
    int m_tableFont = -1;
    // Font number to code page; 0 for the document's.
    QHash<int, int> m_fontCodePages;
    QHash<int, bool> m_knownCodePages;
    int m_asIsCodePage = -1;

    QSet<int> m_byteCodePages;
    std::unordered_set<char32_t> m_characters;
    QByteArray m_headTags;
    qsizetype m_headTagsSearched = 0;
    bool m_headDone = false;
    int m_utf8Pending = 0;
    bool m_utf8Valid = true;

    std::unique_ptr<OutputEncoder> m_encoder;
    QByteArray m_out;
    std::u16string m_unicode;
    char16_t m_highSurrogate = 0;
    QByteArray m_foreignBytes;
    int m_foreignCodePage = 0;
    bool m_foreignNeedsTrail = false;
    QString m_error;
};

int Extractor::byteCodePage() const
{
    const GroupState &g = m_stack.back();
    if (g.font < 0)
        return m_codePage;
    const auto it = m_fontCodePages.constFind(g.font);
    if (it == m_fontCodePages.constEnd() || it.value() == 0)
        return m_codePage;
    return it.value();
}

void Extractor::appendRawBytes(const char *data, qsizetype size)
{
    if (m_mode == Mode::Survey) {
        if (m_utf8Pending > 0 && size > 0) {
            m_utf8Valid = false;
            m_utf8Pending = 0;
        }
        if (!m_headDone && m_stack.back().kind == Kind::Tag && m_headTags.size() < MaxHeadTagBytes)
            m_headTags.append(data, size);
        return;
    }
    flushForeignBytes();
    if (m_highSurrogate) {
        m_unicode.push_back(0xFFFD);
        m_highSurrogate = 0;
    }
    flushUnicode(false);
    m_out.append(data, size);
}

void Extractor::appendUnicode(char32_t character)
{
    if (m_mode == Mode::Survey) {
        m_characters.insert(character);
        if (m_utf8Pending > 0) {
            m_utf8Valid = false;
            m_utf8Pending = 0;
        }
        // The charset's name is ASCII; other characters only keep the place.
        appendAscii('?');
        return;
    }
    flushForeignBytes();
    if (character >= 0xD800 && character <= 0xDBFF) {
        if (m_highSurrogate)
            m_unicode.push_back(0xFFFD);
        m_highSurrogate = char16_t(character);
        return;
    }
    if (character >= 0xDC00 && character <= 0xDFFF) {
        if (m_highSurrogate) {
            m_unicode.push_back(m_highSurrogate);
            m_unicode.push_back(char16_t(character));
            m_highSurrogate = 0;
        } else {
            m_unicode.push_back(0xFFFD);
        }
        return;
    }
    if (m_highSurrogate) {
        m_unicode.push_back(0xFFFD);
        m_highSurrogate = 0;
    }
    if (character > 0xFFFF) {
        m_unicode.push_back(char16_t(0xD800 + ((character - 0x10000) >> 10)));
        m_unicode.push_back(char16_t(0xDC00 + ((character - 0x10000) & 0x3FF)));
    } else {
        m_unicode.push_back(char16_t(character));
    }
    if (m_unicode.size() >= 2048)
        flushUnicode(false);
}

void Extractor::flushUnicode(bool final)
{
    if (final && m_highSurrogate) {
        m_unicode.push_back(0xFFFD);
        m_highSurrogate = 0;
    }
    if (m_unicode.empty() && !final)
        return;
    // A high surrogate still waiting stays behind; everything before it goes.
    if (m_encoder)
        m_encoder->encode(m_unicode.data(), qsizetype(m_unicode.size()), final, &m_out);
    m_unicode.clear();
}

// Bytes under a font of another code page than the document's: decoded with
// that code page, then encoded as characters.
void Extractor::flushForeignBytes()
{
    if (m_foreignBytes.isEmpty())
        return;
    const QByteArray bytes = std::move(m_foreignBytes);
    m_foreignBytes = QByteArray();
    m_foreignNeedsTrail = false;
    const int codePage = m_foreignCodePage;
    const bool doubleByte = codePageInfo(codePage).maxCharSize >= 2;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        qsizetype length = 1;
        if (doubleByte && i + 1 < bytes.size() && isLeadByte(codePage, bytes[i]))
            length = 2;
        QChar c = decodeBytes(bytes.mid(i, length), codePage);
        i += length - 1;
        if (c.isNull())
            c = QChar(0xFFFD);
        appendUnicode(c.unicode());
    }
}

void Extractor::handleByte(uchar byte)
{
    if (m_mode == Mode::Header) {
        if (inBody())
            m_done = true;
        return;
    }
    if (!copying())
        return;
    // An ASCII byte is itself, unless it is the second of a pair that a
    // double-byte code page's lead byte before it began.
    if (byte < 0x80 && !(m_foreignNeedsTrail && byteCodePage() == m_foreignCodePage)) {
        appendAscii(char(byte));
        return;
    }
    const int codePage = byteCodePage();
    if (m_mode == Mode::Survey) {
        m_byteCodePages.insert(codePage);
        if (codePage != m_codePage) {
            m_utf8Valid = m_utf8Valid && m_utf8Pending == 0;
            m_utf8Pending = 0;
        } else if (m_utf8Pending > 0) {
            if ((byte & 0xC0) == 0x80) {
                --m_utf8Pending;
            } else {
                m_utf8Valid = false;
                m_utf8Pending = 0;
            }
        } else if (byte >= 0xC2 && byte <= 0xF4) {
            m_utf8Pending = byte <= 0xDF ? 1 : byte <= 0xEF ? 2 : 3;
        } else {
            m_utf8Valid = false;
        }
        if (!m_headDone && m_stack.back().kind == Kind::Tag)
            m_headTags.append('?');
        return;
    }
    if (codePage == m_asIsCodePage) {
        appendAscii(char(byte));
        return;
    }
    if (!m_foreignBytes.isEmpty() && codePage != m_foreignCodePage)
        flushForeignBytes();
    flushUnicode(false);
    m_foreignCodePage = codePage;
    m_foreignBytes.append(char(byte));
    m_foreignNeedsTrail = !m_foreignNeedsTrail && codePageInfo(codePage).maxCharSize >= 2 &&
                          isLeadByte(codePage, char(byte));
}

void Extractor::handleCharacter(char32_t character)
{
    if (m_mode == Mode::Header) {
        if (inBody() && character != ' ')
            m_done = true;
        return;
    }
    if (!copying())
        return;
    if (character < 0x80)
        appendAscii(char(character));
    else
        appendUnicode(character);
}

void Extractor::handleText(const char *data, qsizetype size)
{
    if (m_skipFallback > 0) {
        const qsizetype skipped = std::min<qsizetype>(m_skipFallback, size);
        m_skipFallback -= int(skipped);
        data += skipped;
        size -= skipped;
    }
    if (size == 0)
        return;
    if (m_mode == Mode::Header) {
        if (inBody()) {
            for (qsizetype i = 0; i < size; ++i) {
                if (data[i] != ' ' && data[i] != '\t' && data[i] != '\0') {
                    m_done = true;
                    return;
                }
            }
        }
        return;
    }
    if (!copying())
        return;
    // Runs of bytes that go out as they are, split at NUL bytes (never part
    // of the original) and at 8-bit bytes that need decoding.
    const bool foreignFont = m_mode != Mode::Extract || byteCodePage() != m_asIsCodePage;
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const uchar b = uchar(data[i]);
        if (b == 0 || (foreignFont && (b >= 0x80 || m_foreignNeedsTrail))) {
            if (i > start)
                appendRawBytes(data + start, i - start);
            if (b != 0)
                handleByte(b);
            start = i + 1;
        }
    }
    if (size > start)
        appendRawBytes(data + start, size - start);
}

void Extractor::handleDestination(Kind kind)
{
    GroupState &g = m_stack.back();
    if (g.kind == Kind::Skip)
        return;
    g.kind = kind;
}

void Extractor::handleOpen()
{
    if (qsizetype(m_stack.size()) >= MaxGroupDepth) {
        m_error = QStringLiteral("groups are nested more than %1 deep").arg(MaxGroupDepth);
        m_done = true;
        return;
    }
    m_skipFallback = 0;
    GroupState state = m_stack.empty() ? GroupState() : m_stack.back();
    state.mhtmlTag = false;
    if (state.kind == Kind::Upr)
        state.kind = Kind::UprChild;
    else if (state.kind == Kind::UprChild)
        state.kind = Kind::Skip;
    m_stack.push_back(state);
    m_groupStart = true;
    m_ignorable = false;
}

bool Extractor::handleClose()
{
    m_skipFallback = 0;
    m_groupStart = false;
    m_ignorable = false;
    if (m_stack.empty()) {
        m_error = QStringLiteral("a group is closed that was never opened");
        return false;
    }
    const GroupState closed = m_stack.back();
    m_stack.pop_back();
    if (m_mode == Mode::Survey && !m_headDone && closed.kind == Kind::Tag) {
        // The tags of the head end where the body begins.
        const qsizetype from = std::max<qsizetype>(0, m_headTagsSearched - 4);
        m_headDone = m_headTags.size() >= MaxHeadTagBytes ||
                     m_headTags.mid(from).toLower().contains("<body");
        m_headTagsSearched = m_headTags.size();
    }
    m_counterpartDepth = closed.mhtmlTag ? qsizetype(m_stack.size()) : -1;
    if (m_stack.empty())
        m_done = true;
    return true;
}

void Extractor::handleWord(const Token &token)
{
    const bool groupStart = m_groupStart;
    const bool ignorable = m_ignorable;
    m_groupStart = false;
    m_ignorable = false;
    const WordInfo info = lookUp(token);
    const qsizetype counterpartDepth = m_counterpartDepth;
    m_counterpartDepth = -1;
    GroupState &g = m_stack.back();
    const int depth = int(m_stack.size());

    if (m_skipFallback > 0 && info.word != Word::U) {
        // A control word in a \uN fallback counts as one character, and does
        // nothing.
        --m_skipFallback;
        return;
    }

    if (ignorable) {
        // An ignorable destination: only the HTML's tags and \ud are read.
        if (info.word == Word::HtmlTag || info.word == Word::MHtmlTag) {
            if (g.kind == Kind::Skip || g.kind == Kind::FontTable)
                return;
            const bool counterpart = info.word == Word::HtmlTag && groupStart &&
                                     counterpartDepth == qsizetype(m_stack.size()) - 1;
            if (counterpart || m_format == LRVEncapsulatedFormat::Text) {
                g.kind = Kind::Skip;
                return;
            }
            if (m_mode == Mode::Header) {
                // The tags begin: the header is over.
                m_done = true;
                return;
            }
            g.kind = Kind::Tag;
            g.mhtmlTag = info.word == Word::MHtmlTag;
            // The tag's text is in the document's code page.
            g.font = -1;
            return;
        }
        if (info.word == Word::Ud && g.kind == Kind::UprChild) {
            g.kind = g.uprKind;
            return;
        }
        handleDestination(Kind::Skip);
        return;
    }
    if (g.kind == Kind::UprChild) {
        g.kind = Kind::Skip;
        return;
    }
    if (g.kind == Kind::Skip || g.kind == Kind::Upr)
        return;

    switch (info.word) {
    case Word::FromHtml:
    case Word::FromText:
        if (depth == 1 && m_format == LRVEncapsulatedFormat::None &&
            !(token.hasParameter && token.parameter == 0)) {
            m_format = info.word == Word::FromHtml ? LRVEncapsulatedFormat::Html
                                                   : LRVEncapsulatedFormat::Text;
        }
        return;
    case Word::AnsiCpg:
        if (token.hasParameter && !m_codePageGiven) {
            const int codePage = token.parameter == 0 ? LRVLocalAnsiCodePage : token.parameter;
            m_codePageGiven = true;
            if (!codePageEncodingName(codePage).isEmpty())
                m_codePage = codePage;
        }
        return;
    case Word::Mac:
        if (!m_codePageGiven)
            m_codePage = 10000;
        return;
    case Word::Pc:
        if (!m_codePageGiven)
            m_codePage = 437;
        return;
    case Word::Pca:
        if (!m_codePageGiven)
            m_codePage = 850;
        return;
    case Word::Ansi:
        return;
    case Word::Deff:
        if (depth == 1 && token.hasParameter) {
            m_defaultFont = token.parameter;
            if (g.font < 0)
                g.font = token.parameter;
        }
        return;
    case Word::Font:
        if (g.kind == Kind::FontTable) {
            m_tableFont = token.hasParameter ? token.parameter : -1;
        } else {
            g.font = token.hasParameter ? token.parameter : -1;
        }
        return;
    case Word::FontCharset:
    case Word::FontCpg:
        // \cpg overrides the code page of \fcharset.
        if (g.kind == Kind::FontTable && m_tableFont >= 0 && token.hasParameter &&
            (info.word == Word::FontCpg || !m_fontCodePages.contains(m_tableFont))) {
            int codePage =
                info.word == Word::FontCpg ? token.parameter : charsetToCodePage(token.parameter);
            if (codePage != 0) {
                // Asked once per code page: a font table may name thousands.
                auto known = m_knownCodePages.find(codePage);
                if (known == m_knownCodePages.end())
                    known = m_knownCodePages.insert(codePage,
                                                    !codePageEncodingName(codePage).isEmpty());
                if (!known.value())
                    codePage = 0;
            }
            m_fontCodePages.insert(m_tableFont, codePage);
        }
        return;
    case Word::FontTable:
        handleDestination(Kind::FontTable);
        m_tableFont = -1;
        return;
    case Word::Plain:
        if (g.kind != Kind::Tag)
            g.font = m_defaultFont;
        return;
    case Word::Uc:
        g.uc = token.hasParameter ? std::clamp(token.parameter, 0, 0xFFFF) : 0;
        return;
    case Word::U: {
        if (!token.hasParameter)
            return;
        qint64 value = token.parameter;
        if (value < 0)
            value += 65536;
        if (value < 0 || value > 0x10FFFF)
            value = 0xFFFD;
        m_skipFallback = 0;
        if (g.kind == Kind::Body || g.kind == Kind::Tag)
            handleCharacter(char32_t(value));
        m_skipFallback = g.uc;
        return;
    }
    case Word::HtmlRtf:
        g.rtfOnly = !(token.hasParameter && token.parameter == 0);
        return;
    case Word::HtmlTag:
    case Word::MHtmlTag:
        // Without "\*": not a destination a reader may skip, so not one.
        return;
    case Word::Par:
    case Word::Line:
        if (g.kind == Kind::Body || g.kind == Kind::Tag) {
            handleCharacter('\r');
            handleCharacter('\n');
        }
        return;
    case Word::Tab:
        if (g.kind == Kind::Body || g.kind == Kind::Tag)
            handleCharacter('\t');
        return;
    case Word::Character:
        if (g.kind == Kind::Body || g.kind == Kind::Tag)
            handleCharacter(info.character);
        return;
    case Word::Upr:
        if (g.kind == Kind::Body || g.kind == Kind::Tag) {
            g.uprKind = g.kind;
            g.kind = Kind::Upr;
        }
        return;
    case Word::Ud:
        return;
    case Word::Skipped:
        handleDestination(Kind::Skip);
        return;
    case Word::Unknown:
        return;
    }
}

bool Extractor::run()
{
    // Leading white space, then the RTF group.
    while (true) {
        const Token token = m_tokens.next();
        if (token.type == TokenType::Text) {
            bool blank = true;
            for (qsizetype i = 0; i < token.size; ++i)
                blank = blank && (token.data[i] == ' ' || token.data[i] == '\t');
            if (blank)
                continue;
        }
        if (token.type != TokenType::Open) {
            m_error = QStringLiteral("not RTF: the data does not begin with a group");
            return false;
        }
        break;
    }
    handleOpen();
    {
        const Token token = m_tokens.next();
        if (token.type != TokenType::Word || token.size != 3 ||
            std::memcmp(token.data, "rtf", 3) != 0) {
            m_error = QStringLiteral("not RTF: the first group does not begin with \\rtf");
            return false;
        }
        m_groupStart = false;
    }

    while (!m_done) {
        const Token token = m_tokens.next();
        switch (token.type) {
        case TokenType::End:
            if (m_mode != Mode::Header) {
                m_error = QStringLiteral("the groups do not balance: %1 still open at the end")
                              .arg(m_stack.size());
                return false;
            }
            m_done = true;
            break;
        case TokenType::Open:
            handleOpen();
            break;
        case TokenType::Close:
            if (!handleClose())
                return false;
            break;
        case TokenType::Word:
            handleWord(token);
            break;
        case TokenType::Symbol: {
            // After "{\*" the group still starts with its word.
            const bool ignorable = token.byte == '*';
            if (!ignorable) {
                m_groupStart = false;
                m_counterpartDepth = -1;
            }
            if (m_skipFallback > 0 && !ignorable) {
                --m_skipFallback;
                break;
            }
            m_ignorable = ignorable;
            const Kind kind = m_stack.back().kind;
            if (kind != Kind::Body && kind != Kind::Tag)
                break;
            switch (token.byte) {
            case '\\':
            case '{':
            case '}':
                handleCharacter(token.byte);
                break;
            case '\n':
                handleCharacter('\r');
                handleCharacter('\n');
                break;
            case '~':
                handleCharacter(0x00A0);
                break;
            case '-':
                handleCharacter(0x00AD);
                break;
            case '_':
                handleCharacter(0x2011);
                break;
            default:
                break;
            }
            break;
        }
        case TokenType::Hex: {
            m_groupStart = false;
            m_ignorable = false;
            m_counterpartDepth = -1;
            if (m_skipFallback > 0) {
                --m_skipFallback;
                break;
            }
            const Kind kind = m_stack.back().kind;
            if (kind == Kind::Body || kind == Kind::Tag)
                handleByte(token.byte);
            break;
        }
        case TokenType::Text: {
            m_groupStart = false;
            m_ignorable = false;
            bool blank = true;
            for (qsizetype i = 0; i < token.size && blank; ++i)
                blank = token.data[i] == ' ';
            if (!blank)
                m_counterpartDepth = -1;
            const Kind kind = m_stack.back().kind;
            if (kind == Kind::Body || kind == Kind::Tag)
                handleText(token.data, token.size);
            else
                m_skipFallback = 0;
            break;
        }
        case TokenType::Binary:
            m_groupStart = false;
            m_ignorable = false;
            m_counterpartDepth = -1;
            m_skipFallback = 0;
            break;
        }
        if (!m_error.isEmpty())
            return false;
    }

    if (m_mode == Mode::Extract) {
        // Only white space may follow the document's group.
        while (true) {
            const Token token = m_tokens.next();
            if (token.type == TokenType::End)
                break;
            if (token.type == TokenType::Close) {
                m_error = QStringLiteral("the groups do not balance: a \"}\" after the end");
                return false;
            }
        }
        flushForeignBytes();
        flushUnicode(true);
    }
    return true;
}

} // namespace

QString LRVEncapsulatedBody::text() const
{
    if (encoding.isEmpty())
        return QString::fromLatin1(bytes);
    QStringDecoder decoder(encoding.constData());
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

LRVEncapsulatedFormat lrvEncapsulatedFormat(const QByteArray &rtf)
{
    // A header that says what the file is tells it even when what follows
    // is broken (the extraction says how).
    Extractor header(rtf, Mode::Header);
    header.run();
    return header.format();
}

bool lrvExtractEncapsulated(const QByteArray &rtf, LRVEncapsulatedBody *body, QString *errorString)
{
    auto fail = [&](const QString &message) {
        if (body)
            *body = LRVEncapsulatedBody();
        if (errorString)
            *errorString = message;
        return false;
    };
    if (!body)
        return fail(QStringLiteral("no body to extract into"));

    Extractor header(rtf, Mode::Header);
    header.run();
    if (header.format() == LRVEncapsulatedFormat::None)
        return fail(QStringLiteral("the RTF does not encapsulate HTML or text"));
    const LRVEncapsulatedFormat format = header.format();
    const bool html = format == LRVEncapsulatedFormat::Html;
    const int documentCodePage = header.documentCodePage();

    Extractor survey(rtf, Mode::Survey);
    survey.setHtml(html);
    if (!survey.run())
        return fail(survey.errorString());

    // The encoding: the one the HTML declares; else the code page that all
    // 8-bit text is in (the document's, or that of the fonts it is written
    // in). 8-bit text in several code pages is decoded and encoded into the
    // document's code page for HTML, into UTF-8 for text; so is text whose
    // characters the code page cannot all hold, as text has no references.
    QByteArray encoding;
    int asIsCodePage = documentCodePage;
    if (html)
        encoding = declaredEncodingName(declaredCharset(survey.headTags()));
    // Declared UTF-8 whose 8-bit bytes are not UTF-8: the writer re-encoded
    // the HTML into the code page, so the bytes are decoded from it.
    if (encoding == "UTF-8" && documentCodePage != 65001 && !survey.documentBytesAreUtf8())
        asIsCodePage = -1;
    if (encoding.isEmpty()) {
        const QSet<int> &codePages = survey.byteCodePages();
        const int codePage = codePages.size() == 1 ? *codePages.begin() : documentCodePage;
        asIsCodePage = codePages.size() <= 1 || html ? codePage : -1;
        if (!html && asIsCodePage >= 0) {
            const QByteArray name = codePageEncodingName(asIsCodePage);
            ConverterPtr converter = openConverter(name.constData());
            UErrorCode status = U_ZERO_ERROR;
            if (converter) {
                ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr,
                                      nullptr, &status);
            }
            for (const char32_t character : survey.characters()) {
                UChar units[2];
                int32_t length = 0;
                if (character > 0xFFFF) {
                    units[0] = UChar(0xD800 + ((character - 0x10000) >> 10));
                    units[1] = UChar(0xDC00 + ((character - 0x10000) & 0x3FF));
                    length = 2;
                } else {
                    units[0] = UChar(character);
                    length = 1;
                }
                char out[16];
                status = U_ZERO_ERROR;
                if (converter)
                    ucnv_resetFromUnicode(converter.get());
                if (!converter ||
                    (ucnv_fromUChars(converter.get(), out, sizeof out, units, length, &status),
                     U_FAILURE(status))) {
                    asIsCodePage = -1;
                    break;
                }
            }
        }
        encoding = asIsCodePage >= 0 ? codePageEncodingName(asIsCodePage) : QByteArray("UTF-8");
        if (asIsCodePage < 0 && documentCodePage == 65001)
            asIsCodePage = 65001;
    }
    if (encoding.isEmpty()) {
        encoding = "windows-1252";
        asIsCodePage = 1252;
    }

    Extractor extractor(rtf, Mode::Extract);
    extractor.setHtml(html);
    extractor.setOutput(encoding, asIsCodePage);
    if (!extractor.run())
        return fail(extractor.errorString());
    QByteArray bytes = extractor.takeOutput();
    if (bytes.isEmpty())
        return fail(QStringLiteral("the encapsulated %1 is empty")
                        .arg(html ? QStringLiteral("HTML") : QStringLiteral("text")));
    body->format = format;
    body->bytes = std::move(bytes);
    body->encoding = encoding;
    if (errorString)
        errorString->clear();
    return true;
}

QByteArray lrvCodePageEncodingName(int codePage)
{
    return codePageEncodingName(codePage);
}

QByteArray lrvHtmlDeclaredEncoding(const QByteArray &html)
{
    return declaredEncodingName(declaredCharset(html));
}

QString lrvDecodeMailBytes(const QByteArray &bytes, const QByteArray &encoding)
{
    if (!encoding.isEmpty()) {
        QStringDecoder decoder(encoding.constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return QString::fromUtf8(bytes);
}
