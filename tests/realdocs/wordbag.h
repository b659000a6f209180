#pragma once

// Words of a text as a reader counts them, and how many of one text's words
// another text shows.
//
// A word is a run of letters, marks and digits, compared after compatibility
// normalisation and case folding; in scripts written without spaces (Han,
// kana, Hangul, Thai) every character is a word of its own, so that where a
// line happens to break does not matter. Invisible format characters (soft
// hyphens, joiners) are left out.

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>

using WordBag = QHash<QString, int>;

inline bool isUnspacedScript(QChar::Script script)
{
    switch (script) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Thai:
    case QChar::Script_Lao:
        return true;
    default:
        return false;
    }
}

inline WordBag wordBag(const QString &text)
{
    WordBag bag;
    const QString normal = text.normalized(QString::NormalizationForm_KC).toCaseFolded();
    QString word;
    auto flush = [&] {
        if (!word.isEmpty())
            ++bag[word];
        word.clear();
    };
    const auto codePoints = normal.toUcs4();
    for (char32_t cp : codePoints) {
        const QChar::Category category = QChar::category(cp);
        if (category == QChar::Other_Format)
            continue; // soft hyphens and joiners show nothing and part no words
        const bool wordChar =
            (category >= QChar::Mark_NonSpacing && category <= QChar::Number_Other) ||
            (category >= QChar::Letter_Uppercase && category <= QChar::Letter_Other);
        if (!wordChar) {
            flush();
            continue;
        }
        if (isUnspacedScript(QChar::script(cp))) {
            flush();
            word = QString::fromUcs4(&cp, 1);
            flush();
            continue;
        }
        word += QString::fromUcs4(&cp, 1);
    }
    flush();
    return bag;
}

inline int wordCount(const WordBag &bag)
{
    int n = 0;
    for (int count : bag)
        n += count;
    return n;
}

// Words of `reference` that `other` shows too, counting repeats.
inline int sharedWords(const WordBag &reference, const WordBag &other)
{
    int n = 0;
    for (auto it = reference.cbegin(); it != reference.cend(); ++it)
        n += std::min(it.value(), other.value(it.key()));
    return n;
}

// The words of `reference` that `other` lacks, most often missed first.
inline QStringList missingWords(const WordBag &reference, const WordBag &other, int limit)
{
    QList<QPair<int, QString>> missing;
    for (auto it = reference.cbegin(); it != reference.cend(); ++it) {
        const int lack = it.value() - other.value(it.key());
        if (lack > 0)
            missing.append({lack, it.key()});
    }
    std::sort(missing.begin(), missing.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    QStringList out;
    for (int i = 0; i < missing.size() && i < limit; ++i)
        out << missing.at(i).second;
    return out;
}

// Text of a PDF as pdftotext gives it, pages separated by form feeds, with
// the running heads and feet kept once: a word processor repeats them on
// every page, the document holds them once. A running line is one that
// stands on at least two pages and on half of them or more; page numbers
// (lines of digits alone) count as one line.
inline QString withoutRepeatedPageLines(const QString &pdfText)
{
    QStringList pages = pdfText.split(QLatin1Char('\f'));
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    if (pages.size() < 2)
        return pdfText;
    static const QRegularExpression digitsOnly(QStringLiteral("^\\d+$"));
    auto key = [](const QString &line) {
        const QString simple = line.simplified();
        return digitsOnly.match(simple).hasMatch() ? QStringLiteral("#") : simple;
    };
    QHash<QString, int> pagesWithLine;
    for (const QString &page : pages) {
        QSet<QString> seen;
        for (const QString &line : page.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                seen.insert(key(line));
        for (const QString &k : seen)
            ++pagesWithLine[k];
    }
    const int running = qMax(2, (int(pages.size()) + 1) / 2);
    QSet<QString> kept;
    QString out;
    for (const QString &page : pages) {
        for (const QString &line : page.split(QLatin1Char('\n'))) {
            const QString k = key(line);
            if (pagesWithLine.value(k) >= running) {
                if (kept.contains(k))
                    continue;
                kept.insert(k);
            }
            out += line;
            out += QLatin1Char('\n');
        }
        out += QLatin1Char('\f');
    }
    return out;
}
