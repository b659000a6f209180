#pragma once

#include "rtfcontrolword.h"

#include <QString>

class LRVTextRtfReaderPrivate;
class QTextCharFormat;

// Fields: HYPERLINK instructions become link properties on the result text.
class LRVRtfFieldReader
{
public:
    explicit LRVRtfFieldReader(LRVTextRtfReaderPrivate &reader);

    int handleWord(const LRVRtfControlWord &word);
    // Text of the field instruction.
    void flushText(const QString &text);
    // End of a \field group.
    void endField();
    // End of a \fldinst group.
    void endInstruction();

    // Longest field instruction kept, in characters; text beyond it is
    // dropped. Bounds the work of matching the instruction at group ends.
    static constexpr qsizetype MaxInstructionLength = 32768;

private:
    // Matches the hyperlink pattern against the instruction and, on a match,
    // turns the captured target into the link to set (m_link, m_noteId).
    bool matchHyperlink();
    // Follows the instruction's prefix and its last double quote as text is
    // appended from position start.
    void scanAppended(qsizetype start);
    // Sets the link on one character format.
    void applyLink(QTextCharFormat &format) const;

    LRVTextRtfReaderPrivate &d;

    QString m_instruction;

    // What is known about the instruction as it grows. The pattern's outcome
    // depends only on its fixed prefix and on the last double quote and the
    // characters after it.
    enum PrefixState { PrefixUnknown, PrefixMatched, PrefixFailed };
    PrefixState m_prefixState = PrefixUnknown;
    qsizetype m_leadingSpaces = 0;
    qsizetype m_targetStart = -1; // first character after the opening quote
    qsizetype m_lastQuote = -1;
    bool m_textAfterLastQuote = false;

    // Outcome of the last match.
    qsizetype m_matchedLength = -1; // instruction length it was made for
    bool m_matched = false;
    qsizetype m_targetEnd = -1;
    bool m_isComment = false;
    QString m_link;
    QString m_noteId;
};
