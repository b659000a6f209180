#pragma once

// Text of a read document in the form a producer's own text export gives it,
// and the normalisation under which the two are compared.

#include "lrvformatproperties.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>

struct CorpusText
{
    QString body;         // running text, footnotes replaced by their numbers
    QStringList notes;    // footnote texts in order
    QStringList comments; // annotation texts in order
};

// Walks the document's blocks in order (table cells included). Runs marked
// as inline footnote text become the footnote's number (1, 2, ...) in the
// body, which is what a word processor's text export shows where a footnote
// stands; their text goes to notes. Inline annotation runs leave the body and
// go to comments. A paragraph break directly after note text belongs to the
// note: the producer ends the note's own paragraph with \par, which the
// reader's inline form leaves in the running text.
inline CorpusText corpusText(const QTextDocument &doc)
{
    CorpusText out;
    enum Kind { Body, Footnote, Comment };
    Kind previous = Body;
    bool firstBlock = true;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (!firstBlock && previous == Body)
            out.body += QLatin1Char('\n');
        firstBlock = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const Kind kind = format.boolProperty(LRVInlineFootnote)     ? Footnote
                              : format.boolProperty(LRVInlineAnnotation) ? Comment
                                                                         : Body;
            if (kind == Footnote) {
                if (previous != Footnote) {
                    out.notes.append(QString());
                    out.body += QString::number(out.notes.size());
                }
                out.notes.last() += fragment.text();
            } else if (kind == Comment) {
                if (previous != Comment)
                    out.comments.append(QString());
                out.comments.last() += fragment.text();
            } else {
                out.body += fragment.text();
            }
            previous = kind;
        }
    }
    return out;
}

// Normalisation under which the reader's text and a producer's extraction are
// compared. Every rule and why it is allowed:
// - a byte-order mark is dropped: the export starts with one;
// - U+FFFC is dropped: a picture is one object character in the document and
//   nothing in a text export;
// - a list label at the start of a line ("•", "◦", "▪", "–", "-", "1.",
//   "a)", "ii.", "1.2.") with the white space after it is dropped: a text
//   export writes the labels of real lists, the document keeps them in its
//   list formats (labels that are literal text, as some producers write them,
//   go as well);
// - leading and trailing white space of each line is dropped: outline and
//   list indents are written as spaces and tabs by the export;
// - empty lines are dropped: the export writes an empty line around some
//   tables where the document has none or the reverse;
// - line separators, tabs, no-break and ideographic spaces and runs of
//   white space inside a line become one space: the export writes them as
//   ordinary spaces.
// Nothing else may differ: every character of the text and its order count.
inline QString normaliseCorpusText(QString text)
{
    static const QRegularExpression label(QStringLiteral(
        "^(?:[\\x{2022}\\x{25E6}\\x{25AA}\\x{2013}\\x{00B7}*-]|(?:[0-9]+[.)])+|[a-z][.)]|"
        "[ivxlc]+[.)]|[A-Z][.)])(?:\\s+|$)"));
    text.remove(QChar(0xFEFF));
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::LineSeparator, QLatin1Char(' '));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.simplified();
        line.remove(label);
        line = line.simplified();
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}
