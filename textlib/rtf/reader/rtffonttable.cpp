#include "rtffonttable.h"

#include "lrvfontnames.h"
#include "lrvrtfcodepages.h"
#include "lrvtextrtfreader_p.h"
#include "rtfkeywords.h"

#include <QTextCharFormat>

namespace {

constexpr int DefaultDocumentCodePage = 1252;

int familyHintOf(int id)
{
    switch (id) {
    case KwFswiss:
        return QFont::SansSerif;
    case KwFroman:
        return QFont::Serif;
    case KwFmodern:
    case KwFtech:
        return QFont::TypeWriter;
    case KwFscript:
    case KwFdecor:
        return QFont::Decorative;
    default: // \fnil, \fbidi
        return QFont::AnyStyle;
    }
}

} // namespace

LRVRtfFontTableReader::LRVRtfFontTableReader(LRVTextRtfReaderPrivate &reader) : d(reader) {}

int LRVRtfFontTableReader::handleWord(const LRVRtfControlWord &word)
{
    const bool inTable = d.destination == DestFontTable;
    switch (word.id) {
    case KwAnsicpg:
        d.documentCodePage =
            word.hasParameter && word.parameter >= 1 ? word.parameter : DefaultDocumentCodePage;
        break;
    // The character set of the header: Mac Roman, IBM PC 437 or 850. An
    // \ansicpg that follows still names the code page.
    case KwMac:
        d.documentCodePage = 10000;
        break;
    case KwPc:
        d.documentCodePage = 437;
        break;
    case KwPca:
        d.documentCodePage = 850;
        break;
    case KwFonttbl:
        d.destination = DestFontTable;
        break;
    case KwDeff:
        m_defaultFont = word.parameter;
        break;
    case KwFswiss:
    case KwFroman:
    case KwFmodern:
    case KwFtech:
    case KwFscript:
    case KwFdecor:
    case KwFnil:
    case KwFbidi:
        m_familyHint = familyHintOf(word.id);
        break;
    case KwFcharset:
        if (inTable) {
            d.fontCodePage = charsetToCodePage(word.parameter);
            m_codePages.insert(m_currentFont, d.fontCodePage);
        }
        break;
    case KwCpg:
        // The entry's code page; the code page of the escapes that follow in
        // the entry is not changed.
        if (inTable)
            m_codePages.insert(m_currentFont, word.parameter);
        break;
    case KwFprq:
        setFixedPitch(word.parameter);
        break;
    case KwF:
        if (inTable && !m_fonts.contains(m_currentFont) && !d.pendingText.isEmpty()) {
            // Entries separated only by \f in one group.
            enterFont(d.pendingText);
            d.pendingText.clear();
        }
        m_currentFont = word.parameter;
        if (!inTable)
            selectFont(word.parameter);
        break;
    default: // \rtf, \ansi
        break;
    }
    return NoError;
}

void LRVRtfFontTableReader::setFixedPitch(int pitch)
{
    if (pitch == 1)
        d.currentCharFormat.setFontFixedPitch(true);
    else if (pitch == 2)
        d.currentCharFormat.setFontFixedPitch(false);
    else
        d.currentCharFormat.clearProperty(QTextFormat::FontFixedPitch);
}

void LRVRtfFontTableReader::selectFont(int number)
{
    resolve(number);
    const auto it = m_fonts.constFind(number);
    if (it == m_fonts.constEnd())
        return;
    // Only the family and the pitch come from the entry; weight, slant and
    // size stay as the text sets them.
    d.currentCharFormat.setFontFamilies(it->families());
    d.currentCharFormat.setFontFixedPitch(it->fixedPitch());
    d.fontCodePage = codePage(number);
}

void LRVRtfFontTableReader::selectDefaultFont()
{
    m_currentFont = m_defaultFont;
    d.fontCodePage = -1;
}

namespace {
// Names are kept for recognising symbol fonts; longer ones are cut.
constexpr qsizetype MaxKeptFontName = 64;
} // namespace

void LRVRtfFontTableReader::enterFont(const QString &pendingName)
{
    QString name = pendingName.trimmed();
    if (name.endsWith(QLatin1Char(';')))
        name.chop(1);

    QFont base = d.currentCharFormat.font();
    base.setStyleHint(QFont::StyleHint(m_familyHint), QFont::PreferDefault);
    WaitingEntry entry{name, m_familyHint, base};
    m_familyHint = QFont::AnyStyle;

    // One entry puts at most three names to the platform (the name, the part
    // before its first hyphen, its first segment): while fewer entries than a
    // third of the budget have been entered, every one of them gets its
    // answers whatever the order. From there on, all are resolved in table
    // order as they are entered.
    if (!m_resolveAtOnce && ++m_entered >= FontQuestionBudget / 3) {
        m_resolveAtOnce = true;
        resolveAll();
    }
    // A number already resolved takes its later entries at once, so that they
    // apply in order.
    if (m_resolveAtOnce || m_fonts.contains(m_currentFont)) {
        resolve(m_currentFont);
        resolveEntry(m_currentFont, entry);
        return;
    }
    m_waiting[m_currentFont].append(std::move(entry));
    m_waitingOrder.append(m_currentFont);
}

void LRVRtfFontTableReader::resolveEntry(int number, const WaitingEntry &entry)
{
    bool matched = false;
    QFont base = entry.base;
    const QFont font = fontFromName(entry.name, entry.familyHint, &base, &matched);
    // A name that matched no installed family does not replace an entry.
    if (matched || !m_fonts.contains(number)) {
        m_fonts.insert(number, font);
        m_names.insert(number, entry.name.left(MaxKeptFontName));
    }
}

void LRVRtfFontTableReader::resolve(int number)
{
    const auto it = m_waiting.find(number);
    if (it == m_waiting.end())
        return;
    const QList<WaitingEntry> entries = std::move(it.value());
    m_waiting.erase(it);
    m_waitingOrder.removeAll(number);
    for (const WaitingEntry &entry : entries)
        resolveEntry(number, entry);
}

void LRVRtfFontTableReader::resolveAll()
{
    const QList<int> order = std::move(m_waitingOrder);
    m_waitingOrder.clear();
    QHash<int, qsizetype> next;
    for (const int number : order) {
        const auto it = m_waiting.constFind(number);
        if (it == m_waiting.cend())
            continue;
        qsizetype &index = next[number];
        resolveEntry(number, it->at(index));
        ++index;
    }
    m_waiting.clear();
}

QFont LRVRtfFontTableReader::font(int number)
{
    resolve(number);
    return m_fonts.value(number);
}

void LRVRtfFontTableReader::endGroup()
{
    if (!d.pendingText.isEmpty()) {
        enterFont(d.pendingText);
        d.pendingText.clear();
    }

    resolve(m_defaultFont);
    const auto it = m_fonts.constFind(m_defaultFont);
    if (it != m_fonts.constEnd()) {
        d.defaultCharFormat.setFontFamilies(it->families());
        d.defaultCharFormat.setFontWeight(it->weight());
        d.defaultCharFormat.setFontFixedPitch(it->fixedPitch());
    }

    // Leaving the \fonttbl group itself.
    if (d.destinationStack.isEmpty() || d.destinationStack.last() != DestFontTable) {
        m_currentFont = 0;
        d.fontCodePage = -1;
    }
}
