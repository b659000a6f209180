// Byte-level tests of the writer's sections, page headers and footers.

#include "lrvformatproperties.h"
#include "lrvheaderfootersettings.h"
#include "lrvtextrtfwriter.h"
#include "rtfkeywords.h"
#include "writertestutil.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {

// What the document settings of a full document end with; the section
// writer's output for the first paragraph follows.
const QByteArray SettingsEnd = "\\sectd\\sftnnar\\saftnnar";

// Cuts at the first occurrence of SettingsEnd, so expectations can begin with the section words of
// the first paragraph. Later breaks put a newline between \sectd and \sftnnar and do not match the
// marker. Output without the marker, such as the empty result of a failed write, gives an empty
// array, which a comparison with a non-empty expectation then reports.
QByteArray afterSettings(const QByteArray &rtf)
{
    const int at = rtf.indexOf(SettingsEnd);
    return at < 0 ? QByteArray() : rtf.mid(at + SettingsEnd.size());
}

// The number of the font-table entry for a family, -1 when there is none.
int fontNumberOf(const QByteArray &rtf, const QString &family)
{
    // The family is escaped so that characters special to regular expressions match as plain text.
    // An entry such as {\f2\froman\fcharset0\fprq2 Liberation Serif;} gives 2.
    const QRegularExpression entry(
        QStringLiteral("\\{\\\\f(\\d+)\\\\f[a-z]+\\\\fcharset\\d+\\\\fprq\\d %1;\\}")
            .arg(QRegularExpression::escape(family)));
    const QRegularExpressionMatch match = entry.match(QString::fromLatin1(rtf));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Fills {%1} in an expectation with a font number.
QByteArray withFont(QByteArray expected, int font)
{
    // The marker includes its braces, so with font 3 the text \f{%1}\fs20 becomes \f3\fs20. Every
    // occurrence is replaced, which expectations with several header groups need; text without the
    // marker comes back unchanged.
    return expected.replace("{%1}", QByteArray::number(font));
}

QByteArray writeFull(QTextDocument *doc, const LRVHeaderFooterSettings &settings)
{
    // Full-document mode has to be switched on here, as notWrittenOutsideFullDocument() checks
    // that no section words appear without it. Capturing by reference is fine because writeRtf()
    // runs the callback before it returns.
    return writeRtf(doc, false, [&](LRVTextRtfWriter &w) {
        w.setFullDocument(true);
        w.setHeaderFooterSettings(settings);
    });
}

// Settings whose header and footer fonts are the given family at 10 points.
LRVHeaderFooterSettings settingsWithFont(const QString &family)
{
    LRVHeaderFooterSettings settings;
    // A known family name lets fontNumberOf() find the number that the writer gave the font. The
    // size of 10 points shows up in the expectations as \fs20, since RTF counts font sizes in
    // half-points.
    settings.headerFontFamily = family;
    settings.headerFontSize = 10;
    settings.footerFontFamily = family;
    settings.footerFontSize = 10;
    return settings;
}

const QString HeaderFamily = QStringLiteral("Liberation Serif");

// Appends a paragraph with the given block format and text; the first call
// on an empty document formats its first block.
void addParagraph(QTextDocument &doc, const QTextBlockFormat &format, const QString &text)
{
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    // A new QTextDocument already holds one empty block. Inserting another would leave an empty
    // paragraph in front of the first text and shift the expected bytes. An empty text on the
    // first call keeps the document empty, so the next call would format the same block again.
    if (doc.isEmpty() && doc.blockCount() == 1)
        cursor.setBlockFormat(format);
    else
        cursor.insertBlock(format);
    cursor.insertText(text);
}

QTextBlockFormat sectionFormat(int layoutType, const QString &title = QString(),
                               const QString &parentTitle = QString())
{
    QTextBlockFormat format;
    format.setProperty(LRVSectionLayoutType, layoutType);
    // A null title leaves the property unset, while an empty but non-null one would be stored. The
    // "no title" row of titlePlaceholders_data() depends on the property being absent.
    if (!title.isNull())
        format.setProperty(LRVSectionTitle, title);
    if (!parentTitle.isNull())
        format.setProperty(LRVSectionParentTitle, parentTitle);
    return format;
}

// Fails on every control word of the output the reader does not know.
void checkKnownWords(const QByteArray &rtf)
{
    // The section endnote numbering word is fixed text the reader skips.
    const QSet<QString> allowed{QStringLiteral("saftnnar")};
    // Matches either a control word with an optional signed number or a backslash with one other
    // character. \tx4320 captures "tx" in the first group, and \{ captures the brace in the
    // second. An escaped backslash is consumed as a pair, so the letters after it are not taken
    // for a control word. The option lets the dot match a newline too.
    const QRegularExpression word(QStringLiteral("\\\\(?:([a-zA-Z]+)(?:-?\\d+)?|(.))"),
                                  QRegularExpression::DotMatchesEverythingOption);
    const QString text = QString::fromLatin1(rtf);
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1);
        if (allowed.contains(name))
            continue;
        // An empty first group means a control symbol, so the lookup gets the character from the
        // second group. The number of a control word is left out of the lookup.
        const QByteArray bytes = "\\" + (name.isEmpty() ? match.captured(2) : name).toLatin1();
        // A failure returns from this helper but not from the test that called it, although the
        // test is still marked as failed. The callers therefore run it as their last step, after
        // the exact comparisons.
        QVERIFY2(lookupKeyword(bytes.constData(), int(bytes.size())) != KwNone, bytes.constData());
    }
}

} // namespace

// Most tests build a small document, write it through writeFull() and compare the bytes behind the
// document settings. Qt Test pairs a slot with the one of the same name ending in _data and runs
// it once for each row, with a document built anew each time. The comparisons are exact, so a
// change in the order of words or in the line breaks of the writer's output needs matching changes
// here.
class TestRtfWriteSections : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void notWrittenOutsideFullDocument();
    void firstParagraphAndNewSection_data();
    void firstParagraphAndNewSection();
    void headerAlignmentAndTabStops_data();
    void headerAlignmentAndTabStops();
    void pageFields_data();
    void pageFields();
    void titlePlaceholders_data();
    void titlePlaceholders();
    void changedHeaderStartsSection();
    void firstAndFacingPages();
    void laterSectionNumbering_data();
    void laterSectionNumbering();
    void singlePageGroups_data();
    void singlePageGroups();
    void tableCellsStartNoSection();
};

void TestRtfWriteSections::initTestCase()
{
    // Qt Test calls this slot once before the others, so the keyword table is built before
    // checkKnownWords() looks anything up.
    buildKeywordTable();
}

void TestRtfWriteSections::notWrittenOutsideFullDocument()
{
    QTextDocument doc;
    addParagraph(doc, QTextBlockFormat(), QStringLiteral("One"));
    QTextBlockFormat section;
    // The paragraph asks for a new section outright, so the absence of section words below comes
    // from the output mode and not from a lack of anything to write.
    section.setProperty(LRVNewSection, true);
    addParagraph(doc, section, QStringLiteral("Two"));
    const QByteArray rtf = writeRtf(&doc);
    // The searches are for prefixes: \sect also finds \sectd, and \pgn also finds \pgndec,
    // \pgncont and \pgnrestart.
    QVERIFY(!rtf.contains("\\sect"));
    QVERIFY(!rtf.contains("\\header"));
    QVERIFY(!rtf.contains("\\pgn"));
}

void TestRtfWriteSections::firstParagraphAndNewSection_data()
{
    QTest::addColumn<bool>("newSection");
    QTest::addColumn<QByteArray>("expected");
    // With default settings the first section still gets its header and footer groups, both empty,
    // and decimal page numbers starting at 1. The second section in the first row has no such
    // groups, because its texts equal those already written, and it continues the page numbers.
    const QByteArray first = "\\sftnnar\\saftnnar\\pgndec\\pgnrestart\\pgnstarts1"
                             "{\\header{}}{\\footer{}}"
                             "\n\\pard\\plain \\ltrch\\loch {One}";
    // The section break stands for the page break: no \pagebb.
    QTest::newRow("new section") << true
                                 << first + "\n\\sect\\sectd\n\\sftnnar\\saftnnar\\pgndec\\pgncont"
                                            "\n\\par\\pard\\plain \\ltrch\\loch {Two}}";
    QTest::newRow("page break only")
        << false << first + "\n\\par\\pard\\plain \\pagebb\\ltrch\\loch {Two}}";
}

void TestRtfWriteSections::firstParagraphAndNewSection()
{
    QFETCH(bool, newSection);
    QFETCH(QByteArray, expected);
    QTextDocument doc;
    addParagraph(doc, QTextBlockFormat(), QStringLiteral("One"));
    QTextBlockFormat second;
    // Both rows carry the page break. The section property alone decides whether it comes out as
    // \sect or as \pagebb.
    second.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (newSection)
        second.setProperty(LRVNewSection, true);
    addParagraph(doc, second, QStringLiteral("Two"));

    const QByteArray rtf = writeFull(&doc, LRVHeaderFooterSettings());
    QCOMPARE(afterSettings(rtf), expected);
    checkKnownWords(rtf);
}

// The expected line depends on how many of the three parts are non-blank. A single part sets the
// paragraph alignment with \qc, \ql or \qr and needs no tab stops. With two or more, the paragraph
// is left-aligned and \tab moves between a centre stop at half the width and a right stop at the
// full width. Letter paper is 12240 twips wide, so two margins of 1800 leave 8640, and the centre
// stop falls at 4320.
void TestRtfWriteSections::headerAlignmentAndTabStops_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("centre");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QByteArray>("group");

    // Letter paper with the default margins: 8640 twips of text width.
    QTest::newRow("centre only") << QString() << QStringLiteral(" Title ") << QString()
                                 << QByteArray(
                                        "{\\header{\\pard\\qc{\\f{%1}\\fs20 Title\\par}}}\n");
    // A tab inside a part is written as a space; as \tab it would move on to a tab stop meant for
    // another part.
    QTest::newRow("left only, tab inside")
        << QStringLiteral("a\tb") << QString() << QString()
        << QByteArray("{\\header{\\pard\\ql{\\f{%1}\\fs20 a b\\par}}}\n");
    // A left part of spaces counts as absent, so the line is aligned to the right instead of
    // getting a tab stop.
    QTest::newRow("right only, blank left")
        << QStringLiteral("  ") << QString() << QStringLiteral("R")
        << QByteArray("{\\header{\\pard\\qr{\\f{%1}\\fs20 R\\par}}}\n");
    // Without a centre part there is no centre stop either, so one \tab reaches the right edge.
    QTest::newRow("left and right")
        << QStringLiteral("L") << QString() << QStringLiteral("R")
        << QByteArray("{\\header{\\pard\\tqr\\tx8640\\ql{\\f{%1}\\fs20 L\\tab R\\par}}}\n");
    QTest::newRow("all three") << QStringLiteral("L") << QStringLiteral("C") << QStringLiteral("R")
                               << QByteArray("{\\header{\\pard\\tqc\\tx4320\\tqr\\tx8640\\ql"
                                             "{\\f{%1}\\fs20 L\\tab C\\tab R\\par}}}\n");
    // The missing left part still costs a \tab in front of "C", because the centre stop has to be
    // reached from the left margin.
    QTest::newRow("centre and right") << QString() << QStringLiteral("C") << QStringLiteral("R")
                                      << QByteArray("{\\header{\\pard\\tqc\\tx4320\\tqr\\tx8640\\ql"
                                                    "{\\f{%1}\\fs20 \\tab C\\tab R\\par}}}\n");
    // Braces and backslashes in the text are escaped. The three backslashes before "par" are the
    // escaped one from the text followed by the one that starts \par.
    QTest::newRow("escaped text")
        << QStringLiteral("{a}") << QString() << QStringLiteral("b\\")
        << QByteArray(
               "{\\header{\\pard\\tqr\\tx8640\\ql{\\f{%1}\\fs20 \\{a\\}\\tab b\\\\\\par}}}\n");
}

void TestRtfWriteSections::headerAlignmentAndTabStops()
{
    QFETCH(QString, left);
    QFETCH(QString, centre);
    QFETCH(QString, right);
    QFETCH(QByteArray, group);

    LRVHeaderFooterSettings settings = settingsWithFont(HeaderFamily);
    // A reference into the settings, so the assignments below change the record that writeFull()
    // receives.
    LRVHeaderFooterTexts &texts = settings.records[LRVHeaderFooterSettings::DefaultPages];
    texts.headerLeft = left;
    texts.headerCentre = centre;
    texts.headerRight = right;

    QTextDocument doc;
    addParagraph(doc, QTextBlockFormat(), QStringLiteral("Body"));
    const QByteArray rtf = writeFull(&doc, settings);
    const int font = fontNumberOf(rtf, HeaderFamily);
    // Stops here when the font table lacks the family; otherwise -1 would be filled into the
    // expectation and the comparison would fail with a misleading difference.
    QVERIFY2(font >= 0, rtf.constData());
    QCOMPARE(afterSettings(rtf), "\\sftnnar\\saftnnar\\pgndec\\pgnrestart\\pgnstarts1" +
                                     withFont(group, font) +
                                     "{\\footer{}}\n\\pard\\plain \\ltrch\\loch {Body}}");
    checkKnownWords(rtf);
}

// A page placeholder acts in two places. The line gets {\chpgn}, while the number style goes into
// the section words as \pgndec, \pgnlcrm or \pgnucrm. The footer rows check that a placeholder
// there sets the section's style just as one in the header does.
void TestRtfWriteSections::pageFields_data()
{
    QTest::addColumn<bool>("inFooter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("formatWord");
    QTest::addColumn<QByteArray>("lineText");

    QTest::newRow("page of pages")
        << false << QStringLiteral("Page <$p> of <$pagecount>") << QByteArray("\\pgndec")
        << QByteArray("Page {\\chpgn} of {\\field{\\*\\fldinst{NUMPAGES}}{\\fldrslt 1}}");
    QTest::newRow("lower roman in the header")
        << false << QStringLiteral("<$p-r>") << QByteArray("\\pgnlcrm") << QByteArray("{\\chpgn}");
    QTest::newRow("page in the footer") << true << QStringLiteral("- <$p> -")
                                        << QByteArray("\\pgndec") << QByteArray("- {\\chpgn} -");
    QTest::newRow("lower roman in the footer")
        << true << QStringLiteral("<$p-r>") << QByteArray("\\pgnlcrm") << QByteArray("{\\chpgn}");
    // The upper-case form sets the numbering; the escaper leaves its text.
    QTest::newRow("upper roman") << true << QStringLiteral("<$P-R>") << QByteArray("\\pgnucrm")
                                 << QByteArray("<$P-R>");
}

void TestRtfWriteSections::pageFields()
{
    QFETCH(bool, inFooter);
    QFETCH(QString, text);
    QFETCH(QByteArray, formatWord);
    QFETCH(QByteArray, lineText);

    LRVHeaderFooterSettings settings = settingsWithFont(HeaderFamily);
    LRVHeaderFooterTexts &texts = settings.records[LRVHeaderFooterSettings::DefaultPages];
    (inFooter ? texts.footerCentre : texts.headerCentre) = text;

    QTextDocument doc;
    addParagraph(doc, QTextBlockFormat(), QStringLiteral("Body"));
    const QByteArray rtf = writeFull(&doc, settings);
    const int font = fontNumberOf(rtf, HeaderFamily);
    QVERIFY2(font >= 0, rtf.constData());
    // The piece opens two groups and closes three. The third brace closes the {\header or {\footer
    // group that is put in front below.
    const QByteArray group = withFont("{\\pard\\qc{\\f{%1}\\fs20 " + lineText + "\\par}}}\n", font);
    // The header always precedes the footer. A group with text is followed by a newline and an
    // empty one is not, so the two cases cannot share one pattern.
    const QByteArray groups =
        inFooter ? "{\\header{}}{\\footer" + group : "{\\header" + group + "{\\footer{}}";
    QCOMPARE(afterSettings(rtf), "\\sftnnar\\saftnnar" + formatWord + "\\pgnrestart\\pgnstarts1" +
                                     groups + "\n\\pard\\plain \\ltrch\\loch {Body}}");
    checkKnownWords(rtf);
}

// The spelling of the placeholder selects the case of the result: a name wholly in capitals gives
// the title in upper case, and other spellings give the title as stored.
void TestRtfWriteSections::titlePlaceholders_data()
{
    QTest::addColumn<QString>("headerText");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("parentTitle");
    QTest::addColumn<QByteArray>("lineText");

    const QString title = QStringLiteral("Intro");
    const QString parent = QStringLiteral("Part one");
    QTest::newRow("capitals") << QStringLiteral("<$SECTIONTITLE>") << title << parent
                              << QByteArray("INTRO");
    QTest::newRow("lower case") << QStringLiteral("<$sectiontitle>") << title << parent
                                << QByteArray("Intro");
    QTest::newRow("mixed case") << QStringLiteral("<$SectionTitle>") << title << parent
                                << QByteArray("Intro");
    QTest::newRow("underscore in capitals")
        << QStringLiteral("<$SECTION_TITLE>") << title << parent << QByteArray("INTRO");
    // The page-group names yield the same two titles as the section names, here mixed in one line,
    // each following its own spelling.
    QTest::newRow("page group titles")
        << QStringLiteral("<$PAGEGROUPPARENTTITLE> / <$pageGroupTitle> / <$sectionParentTitle>")
        << title << parent << QByteArray("PART ONE / Intro / Part one");
    // Without a title property the placeholder stays in the header as literal text, even though a
    // parent title is set.
    QTest::newRow("no title") << QStringLiteral("<$sectiontitle>") << QString() << parent
                              << QByteArray("<$sectiontitle>");
}

void TestRtfWriteSections::titlePlaceholders()
{
    QFETCH(QString, headerText);
    QFETCH(QString, title);
    QFETCH(QString, parentTitle);
    QFETCH(QByteArray, lineText);

    LRVHeaderFooterSettings settings = settingsWithFont(HeaderFamily);
    settings.records[LRVHeaderFooterSettings::DefaultPages].headerCentre = headerText;

    QTextDocument doc;
    addParagraph(doc, sectionFormat(2, title, parentTitle), QStringLiteral("Body"));
    const QByteArray rtf = writeFull(&doc, settings);
    const int font = fontNumberOf(rtf, HeaderFamily);
    QVERIFY2(font >= 0, rtf.constData());
    const QByteArray group =
        withFont("{\\header{\\pard\\qc{\\f{%1}\\fs20 " + lineText + "\\par}}}\n", font);
    // Looks for the header group alone, since numbering and body text do not matter to these rows.
    QVERIFY2(afterSettings(rtf).contains(group), rtf.constData());
}

void TestRtfWriteSections::changedHeaderStartsSection()
{
    LRVHeaderFooterSettings settings = settingsWithFont(HeaderFamily);
    // The header contains the section title, so a paragraph with another title changes the header
    // text without any change to the settings.
    settings.records[LRVHeaderFooterSettings::DefaultPages].headerCentre =
        QStringLiteral("<$sectiontitle>");

    QTextDocument doc;
    addParagraph(doc, sectionFormat(2, QStringLiteral("A")), QStringLiteral("a1"));
    addParagraph(doc, sectionFormat(2, QStringLiteral("A")), QStringLiteral("a2"));
    // A new title in the same layout changes the header: a section break.
    addParagraph(doc, sectionFormat(2, QStringLiteral("B")), QStringLiteral("b1"));
    // Layout type 0 never forces a break, whatever the header says.
    addParagraph(doc, sectionFormat(0, QStringLiteral("C")), QStringLiteral("c1"));

    const QByteArray rtf = writeFull(&doc, settings);
    const int font = fontNumberOf(rtf, HeaderFamily);
    QVERIFY2(font >= 0, rtf.constData());
    const QByteArray header = "{\\header{\\pard\\qc{\\f{%1}\\fs20 ";
    // None of the paragraphs asks for a page break or a new section, so the one \sect comes from
    // the title changing from A to B. "a2" has the same header as "a1" and gets only \par. The
    // section opened for "b1" writes both groups again and continues the page numbers.
    const QByteArray expected = "\\sftnnar\\saftnnar\\pgndec\\pgnrestart\\pgnstarts1" + header +
                                "A\\par}}}\n{\\footer{}}"
                                "\n\\pard\\plain \\ltrch\\loch {a1}"
                                "\n\\par\\pard\\plain \\ltrch\\loch {a2}"
                                "\n\\sect\\sectd\n\\sftnnar\\saftnnar\\pgndec\\pgncont" +
                                header +
                                "B\\par}}}\n{\\footer{}}"
                                "\n\\par\\pard\\plain \\ltrch\\loch {b1}"
                                "\n\\par\\pard\\plain \\ltrch\\loch {c1}}";
    QCOMPARE(afterSettings(rtf), withFont(expected, font));
}

// Checks which record feeds which group. With facing pages the default texts go to \headerr and
// \footerr instead of \header and \footer, the left-page texts to \headerl and \footerl, and the
// first-page texts to \headerf and \footerf. The groups come in the order first, right, left, and
// those without text are written empty.
void TestRtfWriteSections::firstAndFacingPages()
{
    LRVHeaderFooterSettings settings = settingsWithFont(HeaderFamily);
    settings.differentFirstPage = true;
    settings.firstPageOption = 0;
    settings.facingPages = true;
    settings.records[LRVHeaderFooterSettings::DefaultPages].headerCentre = QStringLiteral("Body");
    settings.records[LRVHeaderFooterSettings::FirstPage].headerCentre = QStringLiteral("First");
    settings.records[LRVHeaderFooterSettings::LeftPages].footerLeft = QStringLiteral("Left");

    QTextDocument doc;
    addParagraph(doc, QTextBlockFormat(), QStringLiteral("Body"));
    const QByteArray rtf = writeFull(&doc, settings);
    const int font = fontNumberOf(rtf, HeaderFamily);
    QVERIFY2(font >= 0, rtf.constData());
    const QByteArray expected =
        "\\sftnnar\\saftnnar\\facingp\\margmirror\\pgndec\\titlepg\\pgnrestart\\pgnstarts1"
        "{\\headerf{\\pard\\qc{\\f{%1}\\fs20 First\\par}}}\n{\\footerf{}}"
        "{\\headerr{\\pard\\qc{\\f{%1}\\fs20 Body\\par}}}\n{\\footerr{}}"
        "{\\headerl{}}{\\footerl{\\pard\\ql{\\f{%1}\\fs20 Left\\par}}}\n"
        "\n\\pard\\plain \\ltrch\\loch {Body}}";
    QCOMPARE(afterSettings(rtf), withFont(expected, font));
    checkKnownWords(rtf);
}

// The numbers restart in the second section only when the first page differs and continued numbers
// are off. With a common first page they continue although continuePageNumbers is false. The first
// two rows also show that a differing first page of the document adds no \titlepg to a later
// section. Each row ends in an open {\header, which the test completes.
void TestRtfWriteSections::laterSectionNumbering_data()
{
    QTest::addColumn<bool>("differentFirstPage");
    QTest::addColumn<bool>("continuePageNumbers");
    QTest::addColumn<bool>("pageGroupFirstPage");
    QTest::addColumn<QByteArray>("words");

    QTest::newRow("restart") << true << false << false
                             << QByteArray("\\pgndec\\pgnrestart\\pgnstarts1{\\header");
    QTest::newRow("continued numbers")
        << true << true << false << QByteArray("\\pgndec\\pgncont{\\header");
    QTest::newRow("same first page")
        << false << false << false << QByteArray("\\pgndec\\pgncont{\\header");
    // The page after the break opens a page group with texts of its own.
    QTest::newRow("page group first page")
        << false << false << true
        << QByteArray("\\pgndec\\pgncont\\titlepg{\\headerf{\\pard\\qc{\\f{%1}\\fs20 G\\par}}}\n"
                      "{\\footerf{}}{\\header");
}

void TestRtfWriteSections::laterSectionNumbering()
{
    QFETCH(bool, differentFirstPage);
    QFETCH(bool, continuePageNumbers);
    QFETCH(bool, pageGroupFirstPage);
    QFETCH(QByteArray, words);

    LRVHeaderFooterSettings settings = settingsWithFont(HeaderFamily);
    settings.differentFirstPage = differentFirstPage;
    settings.continuePageNumbers = continuePageNumbers;
    settings.pageGroupFirstPage = pageGroupFirstPage;
    settings.records[LRVHeaderFooterSettings::DefaultPages].headerCentre =
        QStringLiteral("<$sectiontitle>");
    // Set for all rows, though "G" is expected only where pageGroupFirstPage is on. The other rows
    // thereby check that the text stays out of the second section.
    settings.records[LRVHeaderFooterSettings::PageGroupFirstPage].headerCentre =
        QStringLiteral("G");

    QTextDocument doc;
    addParagraph(doc, sectionFormat(0, QStringLiteral("A")), QStringLiteral("a"));
    // Layout type 2 together with the title change from A to B makes the second paragraph start a
    // section, as its header text differs from the first one's.
    QTextBlockFormat second = sectionFormat(2, QStringLiteral("B"));
    second.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    addParagraph(doc, second, QStringLiteral("b"));

    const QByteArray rtf = writeFull(&doc, settings);
    const int font = fontNumberOf(rtf, HeaderFamily);
    QVERIFY2(font >= 0, rtf.constData());
    const QByteArray expected =
        "\n\\sect\\sectd\n\\sftnnar\\saftnnar" + withFont(words, font) +
        withFont("{\\pard\\qc{\\f{%1}\\fs20 B\\par}}}\n{\\footer{}}", font) +
        "\n\\par\\pard\\plain \\ltrch\\loch {b}}";
    // Only the end of the output is compared, because the first section also varies with the
    // settings under test. The count below then makes sure that no further section break was
    // written earlier.
    QVERIFY2(rtf.endsWith(expected), rtf.constData());
    QCOMPARE(rtf.count("\\sect\\sectd\n"), 1);
}

void TestRtfWriteSections::singlePageGroups_data()
{
    // How many times "x " is repeated in the first paragraph: once fits on a page, while 4000
    // times makes 8000 characters and runs over several.
    QTest::addColumn<int>("repeat");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray header = "{\\header{\\pard\\qc{\\f{%1}\\fs20 H\\par}}}\n{\\footer{}}";
    // The first page group fits on one page: empty first-page groups and no
    // page-number restart. The next group runs to the end of the document;
    // the empty groups written before make its header a change.
    QTest::newRow("short first page")
        << 1
        << QByteArray("\\pgndec\\titlepg\\pgncont{\\headerf {}}{\\footerf {}}{\\header {}}"
                      "{\\footer {}}"
                      "\n\\pard\\plain \\ltrch\\loch {x }"
                      "\n\\sect\\sectd\n\\sftnnar\\saftnnar\\pgndec\\pgncont" +
                      header + "\n\\par\\pard\\plain \\ltrch\\loch {B}}");
    // A first group longer than a page is an ordinary first section.
    QTest::newRow("long first group")
        << 4000
        << QByteArray("\\sftnnar\\saftnnar\\pgndec\\pgnrestart\\pgnstarts1" + header +
                      "\n\\pard\\plain \\ltrch\\loch {");
}

void TestRtfWriteSections::singlePageGroups()
{
    QFETCH(int, repeat);
    QFETCH(QByteArray, expected);

    LRVHeaderFooterSettings settings = settingsWithFont(HeaderFamily);
    settings.skipSinglePageGroups = true;
    settings.records[LRVHeaderFooterSettings::DefaultPages].headerCentre = QStringLiteral("H");

    QTextDocument doc;
    // No title is given to either paragraph, and the header is the fixed text "H", so differences
    // between the rows come from the length of the first group.
    addParagraph(doc, sectionFormat(0), QStringLiteral("x ").repeated(repeat));
    QTextBlockFormat second = sectionFormat(2);
    second.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    addParagraph(doc, second, QStringLiteral("B"));

    const QByteArray rtf = writeFull(&doc, settings);
    const int font = fontNumberOf(rtf, HeaderFamily);
    QVERIFY2(font >= 0, rtf.constData());
    if (repeat == 1) {
        QCOMPARE(afterSettings(rtf), withFont(expected, font));
    } else {
        // Only the beginning is compared, as the expectation stops at the open brace before the
        // 8000 characters of text.
        QVERIFY2(afterSettings(rtf).startsWith(withFont(expected, font)), rtf.constData());
        // The second group is not a single page either, and its header is
        // the one already written.
        QVERIFY(!rtf.contains("\\titlepg"));
        // The header "H" was already written for the first group, so the second group opens no
        // section. Its page break therefore stays an ordinary \pagebb, unlike in the short row,
        // where \sect takes its place.
        QVERIFY(!rtf.contains("\\sect\\sectd\n\\"));
        QVERIFY(rtf.endsWith("\n\\par\\pard\\plain \\pagebb\\ltrch\\loch {B}}"));
    }
    checkKnownWords(rtf);
}

void TestRtfWriteSections::tableCellsStartNoSection()
{
    // Cells that carry section properties: a section break inside a row
    // would split the row.
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("before"));
    cursor.insertBlock();
    QTextTable *table = cursor.insertTable(1, 2);
    QTextBlockFormat cellFormat;
    // Both triggers are set on the cells: an explicit new section, and a layout type that would
    // allow a break on a changed header.
    cellFormat.setProperty(LRVNewSection, true);
    cellFormat.setProperty(LRVSectionLayoutType, 2);
    for (int column = 0; column < 2; ++column) {
        QTextCursor cell = table->cellAt(0, column).firstCursorPosition();
        cell.setBlockFormat(cellFormat);
        cell.insertText(QStringLiteral("cell"));
    }
    // Leaves the table, so that "after" lands in the block behind it and not in a cell.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("after"));

    LRVHeaderFooterSettings settings;
    settings.records[LRVHeaderFooterSettings::DefaultPages].headerCentre = QStringLiteral("H");
    const QByteArray rtf = writeFull(&doc, settings);
    // Makes sure that the table really came out as a row; without one, the checks for missing
    // section breaks would prove nothing about cells.
    QVERIFY2(rtf.contains("\\row"), rtf.constData());
    // One restart and one header group are what the first paragraph accounts for, so a second of
    // either would have come from a cell or from the text after the table.
    QCOMPARE(rtf.count("\\pgnrestart"), 1);
    QCOMPARE(rtf.count("{\\header{"), 1);
    QVERIFY2(!rtf.contains("\\sect\\sectd\n"), rtf.constData());
    // The header has to stand before the row begins, which shows that it belongs to the paragraph
    // "before".
    QVERIFY2(rtf.indexOf("{\\header{") < rtf.indexOf("\\trowd"), rtf.constData());
}

// Creates the application object that the fonts of QTextDocument rely on. The class is declared in
// a .cpp file, so its moc output is included below.
QTEST_MAIN(TestRtfWriteSections)
#include "tst_rtfwritesections.moc"
