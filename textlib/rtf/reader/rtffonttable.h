#pragma once

#include "rtfcontrolword.h"

#include <QFont>
#include <QMap>
#include <QString>

class LRVTextRtfReaderPrivate;
class QTextDocument;

// The font table: \fonttbl entries, font numbers, code pages and \f in the text.
//
// Each entry's name is resolved to an installed family when it is entered; a
// later name for the same number replaces the entry only when it matched an
// installed family. The font code page of the current font is kept by the
// reader (it is saved and restored per group); the escapes of the text and of
// the font table itself are decoded with it.
class LRVRtfFontTableReader
{
public:
    explicit LRVRtfFontTableReader(LRVTextRtfReaderPrivate &reader);

    int handleWord(const LRVRtfControlWord &word);
    // End of a group in the font table.
    void endGroup();

    // Whether the table has an entry for the font number.
    bool contains(int number) const { return m_fonts.contains(number); }
    // The resolved font of an entry; a default QFont when there is none.
    QFont font(int number) const { return m_fonts.value(number); }
    // The code page of an entry; -1 when it has none.
    int codePage(int number) const { return m_codePages.value(number, -1); }
    // The name an entry was given in the table, before resolution.
    QString name(int number) const { return m_names.value(number); }

    int currentFontNumber() const { return m_currentFont; }
    int defaultFontNumber() const { return m_defaultFont; }
    // Back to the default font: the current font number becomes the default
    // one and the font code page is dropped (\plain).
    void selectDefaultFont();

private:
    void selectFont(int number);
    void enterFont(const QString &pendingName);
    void setFixedPitch(int pitch);

    LRVTextRtfReaderPrivate &d;

    QMap<int, QFont> m_fonts;
    QMap<int, int> m_codePages;
    QMap<int, QString> m_names;
    int m_defaultFont = 0;
    int m_currentFont = 0;
    // QFont::StyleHint of the entry being defined.
    int m_familyHint = QFont::AnyStyle;
};
