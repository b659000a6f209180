#include "rtffields.h"

#include "lrvformatproperties.h"
#include "lrvlink.h"
#include "lrvtextrtfreader_p.h"
#include "rtfkeywords.h"

#include <QTextCharFormat>

namespace {

// "HYPERLINK", one blank and the opening quote.
constexpr qsizetype PrefixLength = 11;

bool prefixCharMatches(qsizetype k, QChar c)
{
    static const char keyword[] = "HYPERLINK";
    if (k < 9)
        return c == QLatin1Char(keyword[k]);
    if (k == 9)
        return c.isSpace();
    return c == QLatin1Char('"');
}

} // namespace

LRVRtfFieldReader::LRVRtfFieldReader(LRVTextRtfReaderPrivate &reader) : d(reader) {}

int LRVRtfFieldReader::handleWord(const LRVRtfControlWord &word)
{
    switch (word.id) {
    case KwField:
        d.destination = DestField;
        break;
    case KwFldinst:
        d.destination = DestFieldInstruction;
        break;
    case KwFldrslt:
        d.destination = DestFieldResult;
        break;
    default:
        break;
    }
    return NoError;
}

void LRVRtfFieldReader::flushText(const QString &text)
{
    const qsizetype room = MaxInstructionLength - m_instruction.size();
    if (room <= 0 || text.isEmpty())
        return;
    const qsizetype start = m_instruction.size();
    m_instruction += QStringView(text).left(room);
    scanAppended(start);
}

void LRVRtfFieldReader::scanAppended(qsizetype start)
{
    const qsizetype size = m_instruction.size();
    for (qsizetype i = start; i < size; ++i) {
        const QChar c = m_instruction.at(i);
        if (c == QLatin1Char('"')) {
            m_lastQuote = i;
            m_textAfterLastQuote = false;
        } else if (!c.isSpace()) {
            m_textAfterLastQuote = true;
        }
    }

    if (m_prefixState != PrefixUnknown)
        return;
    while (m_leadingSpaces < size && m_instruction.at(m_leadingSpaces).isSpace())
        ++m_leadingSpaces;
    const qsizetype available = qMin(size - m_leadingSpaces, PrefixLength);
    for (qsizetype k = 0; k < available; ++k) {
        if (!prefixCharMatches(k, m_instruction.at(m_leadingSpaces + k))) {
            m_prefixState = PrefixFailed;
            return;
        }
    }
    if (available == PrefixLength) {
        m_prefixState = PrefixMatched;
        m_targetStart = m_leadingSpaces + PrefixLength;
    }
}

bool LRVRtfFieldReader::matchHyperlink()
{
    // The instruction only grows until the field ends, so an unchanged length
    // means an unchanged outcome.
    const qsizetype size = m_instruction.size();
    if (m_matchedLength == size)
        return m_matched;
    m_matchedLength = size;

    // The pattern matches exactly when the prefix is there and the last double
    // quote closes the target with nothing but white space after it.
    m_matched =
        m_prefixState == PrefixMatched && m_lastQuote >= m_targetStart && !m_textAfterLastQuote;
    if (!m_matched || m_lastQuote == m_targetEnd)
        return m_matched;
    m_targetEnd = m_lastQuote;

    // The target runs from the first to the last double quote: what the
    // pattern ^\s*HYPERLINK\s"(.*)"\s*$ captures, with white space as
    // QChar::isSpace() has it and "." matching line ends too.
    QString target = m_instruction.mid(m_targetStart, m_lastQuote - m_targetStart);

    const qsizetype schemeLength = LRVCommentLinkScheme.size();
    m_isComment = target.startsWith(LRVCommentLinkScheme);
    const bool isLink = target.startsWith(LRVInternalLinkScheme);
    if (m_isComment) {
        if (!isUpperCaseLinkTarget(target))
            target = LRVCommentLinkScheme + target.mid(schemeLength).toUpper();
        m_noteId = target.mid(schemeLength);
    } else {
        m_noteId.clear();
        if (isLink && !isUpperCaseLinkTarget(target))
            target = LRVInternalLinkScheme + target.mid(schemeLength).toUpper();
    }
    m_link = target;
    return true;
}

void LRVRtfFieldReader::applyLink(QTextCharFormat &format) const
{
    if (m_isComment)
        format.setProperty(LRVNoteId, m_noteId);
    format.setAnchor(true);
    format.setAnchorHref(m_link);
}

void LRVRtfFieldReader::endInstruction()
{
    // Page-number fields: the result is marked, so that a page layout can
    // put each page's own value in its place.
    const QString name = m_instruction.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    const int pageField = name == QLatin1String("PAGE")           ? LRVPageNumberField
                          : name == QLatin1String("NUMPAGES")     ? LRVPageCountField
                          : name == QLatin1String("SECTIONPAGES") ? LRVSectionPagesField
                                                                  : 0;
    if (pageField != 0) {
        d.currentCharFormat.setProperty(LRVPageField, pageField);
        if (!d.charFormatStack.isEmpty())
            d.charFormatStack.last().setProperty(LRVPageField, pageField);
    }
    if (!matchHyperlink())
        return;
    // The format this group end restores receives the link too, so that it
    // travels outwards to the field result.
    applyLink(d.currentCharFormat);
    if (!d.charFormatStack.isEmpty())
        applyLink(d.charFormatStack.last());
}

void LRVRtfFieldReader::endField()
{
    m_instruction.clear();
    m_prefixState = PrefixUnknown;
    m_leadingSpaces = 0;
    m_targetStart = -1;
    m_lastQuote = -1;
    m_textAfterLastQuote = false;
    m_matchedLength = -1;
    m_matched = false;
    m_targetEnd = -1;
    m_isComment = false;
    m_link.clear();
    m_noteId.clear();
}
