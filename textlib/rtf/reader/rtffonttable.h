#pragma once

#include "rtfcontrolword.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

class LRVTextRtfReaderPrivate;
class QTextDocument;

// The font table: \fonttbl entries, font numbers, code pages and \f in the text.
//
// An entry's name is resolved to an installed family when the text first
// selects its number (or, for the default font, when the table's groups end):
// matching asks the platform's font database, and tables name many fonts the
// text never uses. The entries of one number are resolved in the order they
// were entered; a later name for the same number replaces the entry only when
// it matched an installed family.
//
// Each read may put a limited number of names to the platform (the reader's
// LRVFontPlatformBudget); once it is spent, answers depend on which names
// asked first. Resolution therefore waits only while fewer entries than a
// third of the budget have been entered (an entry asks at most three
// questions); from there on, every entry is resolved at once, in table order,
// as it is entered.
//
// The font code page of the current font is kept by the reader (it is saved
// and restored per group); the escapes of the text and of the font table
// itself are decoded with it.
class LRVRtfFontTableReader
{
public:
    // Font names one read may put to the platform.
    static constexpr int FontQuestionBudget = 1000;

    explicit LRVRtfFontTableReader(LRVTextRtfReaderPrivate &reader);

    int handleWord(const LRVRtfControlWord &word);
    // End of a group in the font table.
    void endGroup();

    // Whether the table has an entry for the font number.
    bool contains(int number) const
    {
        return m_fonts.contains(number) || m_waiting.contains(number);
    }
    // The resolved font of an entry; a default QFont when there is none.
    QFont font(int number);
    // The code page of an entry; -1 when it has none.
    int codePage(int number) const { return m_codePages.value(number, -1); }
    // The name an entry was given in the table, before resolution.
    QString name(int number)
    {
        resolve(number);
        return m_names.value(number);
    }

    int currentFontNumber() const { return m_currentFont; }
    int defaultFontNumber() const { return m_defaultFont; }
    // Back to the default font: the current font number becomes the default
    // one and the font code page is dropped (\plain).
    void selectDefaultFont();

private:
    // An entry whose name is not resolved yet: the name, the style hint and
    // the character format's font when it was entered.
    struct WaitingEntry
    {
        QString name;
        int familyHint;
        QFont base;
    };

    void selectFont(int number);
    void enterFont(const QString &pendingName);
    void setFixedPitch(int pitch);
    // Resolves the waiting entries of a number; resolveAll: of every number,
    // in the order they were entered.
    void resolve(int number);
    void resolveAll();
    void resolveEntry(int number, const WaitingEntry &entry);

    LRVTextRtfReaderPrivate &d;

    QMap<int, QFont> m_fonts;
    // Entries not resolved yet, by number, and every waiting entry's number
    // in table order.
    QHash<int, QList<WaitingEntry>> m_waiting;
    QList<int> m_waitingOrder;
    // Set once the table has more entries than may wait (see above).
    bool m_resolveAtOnce = false;
    int m_entered = 0;
    QMap<int, int> m_codePages;
    QMap<int, QString> m_names;
    int m_defaultFont = 0;
    int m_currentFont = 0;
    // QFont::StyleHint of the entry being defined.
    int m_familyHint = QFont::AnyStyle;
};
