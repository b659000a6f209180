#pragma once

// Small documents whose HTML carries what the browser cannot make of its own:
// list labels of several levels or with other punctuation, numbers that go
// on across a paragraph, comments numbered with the footnotes, and the
// headers and footers of several sections and kinds of page. The Nu check
// reads their HTML and the Chromium test its print.

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace htmlfixtures {

inline QByteArray rtf(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}"
           "{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0\\b\\fs32 heading 1;}"
           "{\\s2\\outlinelevel1\\b\\fs28 heading 2;}}" +
           body + "}";
}

struct Fixture
{
    const char *name;
    QByteArray rtf;
    // Texts the print shows, in this order (whitespace runs as one space).
    QStringList shown;
};

// A list table of one list: level 1 numbered "1.", level 2 with the level
// text given (in \leveltext's form).
inline QByteArray listTable(const QByteArray &level2Text, const QByteArray &level2Numbers)
{
    return "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1"
           "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}"
           "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext" +
           level2Text + ";}{\\levelnumbers" + level2Numbers +
           ";}\\fi-360\\li1440}\\listid1}}"
           "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}";
}

inline QList<Fixture> fixtures()
{
    const QByteArray item1 = "\\pard\\plain\\ls1\\ilvl0\\fi-360\\li720 ";
    const QByteArray item2 = "\\pard\\plain\\ls1\\ilvl1\\fi-360\\li1440 ";
    return {
        {"labels of two levels",
         rtf(listTable("\\'04\\'00.\\'01.", "\\'01\\'03") + item1 + "First\\par" + item2 +
             "Inner\\par" + item2 + "Inner two\\par" + item1 + "Second\\par"),
         {"1. First", "1.1. Inner", "1.2. Inner two", "2. Second"}},
        {"labels with a parenthesis",
         rtf(listTable("\\'02\\'01)", "\\'01") + item1 + "First\\par" + item2 + "Inner\\par" +
             item2 + "Inner two\\par"),
         {"1. First", "1) Inner", "2) Inner two"}},
        {"numbers across a paragraph",
         rtf(listTable("\\'02\\'01.", "\\'01") + item1 + "One\\par" + item1 +
             "Two\\par\\pard\\plain Between.\\par" + item1 + "Three\\par"),
         {"1. One", "2. Two", "Between.", "3. Three"}},
        {"comments numbered with the footnotes",
         rtf("\\pard Noted{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} The note.} "
             "and commented{\\*\\atnid AB}{\\*\\atnauthor A. B.}\\chatn{\\*\\annotation"
             "{\\*\\atnref 1}\\pard\\plain{\\chatn} The comment.} here.\\par"
             "\\pard Noted again{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} "
             "Another note.}.\\par"),
         {"Noted1", "commented2", "2 The comment.", "Noted again3", "1. The note.",
          "3. Another note."}},
        {"headers of the sections and pages",
         rtf("\\titlepg{\\headerf\\pard First head\\par}{\\header\\pard Main head\\par}"
             "{\\footer\\pard Main foot\\par}\\pard Part one.\\par"
             "\\sect\\sectd{\\header\\pard Second head\\par}{\\footer\\pard Second foot\\par}"
             "\\pard Part two.\\par"),
         {"Main head", "First head", "Part one.", "Main foot", "Second head", "Part two.",
          "Second foot"}},
    };
}

} // namespace htmlfixtures
