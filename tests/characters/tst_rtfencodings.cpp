// Text encodings and the font table: escapes decoded with the document's or
// the current font's code page, font-table entries resolved to installed
// families, and a multilingual document as a word processor writes it.
//
// Font families used: Liberation Sans, Liberation Serif, Liberation Mono
// (fonts-liberation2) and DejaVu Sans (fonts-dejavu-core).

#include "chartestutil.h"
#include "lrvformatproperties.h"
#include "lrvtextrtfreader.h"
#include "rtftestutil.h"

#include <QFile>
#include <QTest>
#include <QTextDocument>

// Qt Test runs a slot once for each row that the _data slot of the same name adds. Every case is a
// whole RTF document held as bytes. It goes through readRtf(), and then either the plain text or
// the character format found at a given piece of text is compared. Nothing is kept between cases,
// so rows can be added, removed or reordered freely.
class TestRtfEncodings : public QObject
{
    Q_OBJECT

private slots:
    void decodedText_data();
    void decodedText();
    void fontFamilies_data();
    void fontFamilies();
    void fixedPitch_data();
    void fixedPitch();
    void plainReturnsToDefaultFont();
    void fontTableLeavesNoText();
    void multilingualDocument_data();
    void multilingualDocument();
};

// Entries bring their own braces and semicolons: "{\\f0 X;}" becomes "{\\fonttbl{\\f0 X;}}". Cases
// that need entries without a group of their own write the \fonttbl group out instead.
static QByteArray fontTable(const QByteArray &entries)
{
    return "{\\fonttbl" + entries + "}";
}

// Most rows pick a byte that reads differently in the competing code pages, so the character that
// comes out tells which page was used.
void TestRtfEncodings::decodedText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // f0 names no character set and so leaves the document's page in force, while f1's charset 204
    // means page 1251. Byte C0 is U+0410 in 1251 and U+00C0 in 1252, which makes the two fonts
    // easy to tell apart in the rows below.
    const QByteArray cyrillicFont = fontTable("{\\f0 Liberation Sans;}"
                                              "{\\f1\\fcharset204 Liberation Sans;}");

    // Mac pages ICU has no converter for, through their closest relatives.
    QTest::newRow("Mac Japanese (fcharset78) as Shift_JIS")
        << QByteArray("{\\rtf1\\mac" + fontTable("{\\f0\\fcharset78 Osaka;}") +
                      "\\f0 \\'83\\'65\\'83\\'58\\'83\\'67}")
        << QString::fromUtf8("\u30C6\u30B9\u30C8");
    // C7 D1 is one two-byte character in page 949. The entry's character set has to win over \mac,
    // or two separate characters would come out.
    QTest::newRow("Mac Korean (fcharset79) as 949")
        << QByteArray("{\\rtf1\\mac" + fontTable("{\\f0\\fcharset79 AppleGothic;}") +
                      "\\f0 \\'c7\\'d1}")
        << QString::fromUtf8("\uD55C");
    // E0 is alef in ISO 8859-8, whereas Mac Roman, the page \mac stands for, has a double dagger
    // there.
    QTest::newRow("Mac Hebrew (fcharset83) as ISO 8859-8")
        << QByteArray("{\\rtf1\\mac" + fontTable("{\\f0\\fcharset83 Raanana;}") + "\\f0 \\'e0}")
        << QString::fromUtf8("\u05D0");
    QTest::newRow("document code page 1251")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'c0}") << QString(QChar(0x0410));
    // The expected character is the one page 1252 has at C0.
    QTest::newRow("code page 0 is the local ANSI page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg0 \\'c0}") << QString(QChar(0x00C0));
    // The second \ansicpg has no number and must replace the 1251 set just before it. Were it
    // skipped, C0 would give U+0410.
    QTest::newRow("ansicpg without parameter is 1252")
        << QByteArray("{\\rtf1\\ansicpg1251\\ansicpg \\'c0}") << QString(QChar(0x00C0));
    // D5 is the right single quote in Mac Roman and a capital O with tilde in 1252.
    QTest::newRow("mac character set is Mac Roman")
        << QByteArray("{\\rtf1\\mac doesn\\'d5t}") << QString::fromUtf8("doesn\u2019t");
    QTest::newRow("pc character set is 437")
        << QByteArray("{\\rtf1\\pc \\'82}") << QString::fromUtf8("\u00E9");
    // D0 separates the three candidates: it is U+00F0 in 850, a box-drawing character in 437 and
    // U+00D0 in 1252.
    QTest::newRow("pca character set is 850")
        << QByteArray("{\\rtf1\\pca \\'d0}") << QString::fromUtf8("\u00F0");
    // The later keyword wins: under Mac Roman, C0 would be an inverted question mark.
    QTest::newRow("ansicpg after mac names the page")
        << QByteArray("{\\rtf1\\mac\\ansicpg1251 \\'c0}") << QString(QChar(0x0410));
    // A Latin-1 reading would give the control character U+0098, so this tells 1252 from ISO
    // 8859-1.
    QTest::newRow("1252 tilde") << QByteArray("{\\rtf1\\ansi \\'98}") << QString(QChar(0x02DC));
    QTest::newRow("1252 quotes") << QByteArray("{\\rtf1\\ansi \\'93x\\'94}")
                                 << QString::fromUtf8("\u201Cx\u201D");
    // The escape takes exactly two hex digits, so the b after 81 is a letter of its own. The
    // expected string is put together from parts because it holds a null character in the middle
    // and must still have length 3.
    QTest::newRow("1252 undefined byte gives U+0000")
        << QByteArray("{\\rtf1\\ansi a\\'81b}") << QStringLiteral("a") + QChar(0) + "b";
    // The same value 93 written as an escape gives a quote, as in the row before last; as a raw
    // byte it becomes U+FFFD. The letter z ends the C++ hex escape here, where a letter from a to
    // f would be taken as another digit of it.
    QTest::newRow("raw high byte is not decoded")
        << QByteArray("{\\rtf1\\ansi a\x93z}") << QString::fromUtf8("a\uFFFDz");
    // 82 is a lead byte and A0 its trail byte, so the reader has to hold the first escape until
    // the second arrives. The full stop shows that the text after the pair is not swallowed.
    QTest::newRow("932 double byte from two escapes")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0.}") << QString::fromUtf8("\u3042.");
    QTest::newRow("936 double byte")
        << QByteArray("{\\rtf1\\ansi\\ansicpg936 \\'c4\\'e3}") << QString::fromUtf8("\u4F60");
    // The lead byte is still waiting for its partner when the group closes. It must then come out
    // as the default character U+30FB, not vanish.
    QTest::newRow("incomplete double byte gives the default character")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'82}") << QString(QChar(0x30FB));

    // While f1 is selected its page takes precedence over the one given by \ansicpg.
    QTest::newRow("fcharset204 font in a 1252 document")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252" + cyrillicFont + "\\f1\\'c0}")
        << QString(QChar(0x0410));
    // The same byte is read twice: inside the group as 1251, giving U+0410, and after the closing
    // brace as 1252 again, giving U+00C0.
    QTest::newRow("font code page restored at group end")
        << QByteArray("{\\rtf1\\ansi" + cyrillicFont + "{\\f1\\'c0}\\'c0}")
        << QString::fromUtf8("\u0410\u00C0");
    // No group ends here, so it is the selection of f0, an entry without a character set, that has
    // to bring the document's page back.
    QTest::newRow("f0 drops the font code page")
        << QByteArray("{\\rtf1\\ansi" + cyrillicFont + "\\f1\\'c0\\f0\\'c0}")
        << QString::fromUtf8("\u0410\u00C0");
    // f7 is not in the table. Selecting it leaves f1's page in force, so both bytes give U+0410.
    QTest::newRow("unknown font number keeps the code page")
        << QByteArray("{\\rtf1\\ansi" + cyrillicFont + "\\f1\\'c0\\f7\\'c0}")
        << QString::fromUtf8("\u0410\u0410");
    // E1 is alpha in 1253 and a with acute in 1252.
    QTest::newRow("cpg gives the entry's code page")
        << QByteArray("{\\rtf1\\ansi" + fontTable("{\\f1\\cpg1253 Liberation Sans;}") +
                      "\\f1\\'e1}")
        << QString(QChar(0x03B1));
    QTest::newRow("fcharset outside the font table is ignored")
        << QByteArray("{\\rtf1\\ansi\\fcharset204\\'c0}") << QString(QChar(0x00C0));
    // The entry has no braces of its own, so its charset is set directly in the \fonttbl group and
    // must end with it. The body selects no font, and its byte is read with the document's page.
    QTest::newRow("font table end drops the code page")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl\\f0\\fcharset204 Liberation Sans;}\\'c0}")
        << QString(QChar(0x00C0));
    // Joining two escapes into one character must also work when the double-byte page comes from
    // the font and the document's own page is single-byte.
    QTest::newRow("932 font in a 1252 document")
        << QByteArray("{\\rtf1\\ansi" + fontTable("{\\f3\\fcharset128 Liberation Sans;}") +
                      "\\f3\\'82\\'a0}")
        << QString::fromUtf8("\u3042");
    // \upr holds an 8-bit and a Unicode version of the same content; only
    // the \ud one is read.
    QTest::newRow("upr reads its ud part only")
        << QByteArray("{\\rtf1 a{\\upr b{\\*\\ud c}}d}") << QStringLiteral("acd");
    QTest::newRow("upr versions in groups")
        << QByteArray("{\\rtf1 a{\\upr{[G]}{\\*\\ud{[\\uc0\\u915]}}}b}")
        << QString::fromUtf8("a[\u0393]b");
    // The 8-bit version is dropped together with its nested group even when there is no Unicode
    // version to take its place.
    QTest::newRow("upr group without ud part")
        << QByteArray("{\\rtf1 a{\\upr{b{\\i c}}}d}") << QStringLiteral("ad");
    QTest::newRow("unicode escape with code-page fallback")
        << QByteArray("{\\rtf1\\ansi" + cyrillicFont + "\\f1\\uc1\\u1041\\'c1!}")
        << QString::fromUtf8("\u0411!");
}

// The whole text is compared, so characters leaking out of a font table fail these rows as well.
void TestRtfEncodings::decodedText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    const RtfReadResult result = readRtf(rtf, false);
    // A failed read is reported with its own message before any text is compared.
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(result.plainText(), expected);
}

// The text column names the piece of the document whose format is looked up, and families is the
// complete list expected there. The rows need the fonts listed at the top to be installed and
// NoSuchFamilyQz to be missing.
void TestRtfEncodings::fontFamilies_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("families");

    QTest::newRow("one group per entry")
        << QByteArray("{\\rtf1" +
                      fontTable("{\\f0\\froman Liberation Serif;}"
                                "{\\f1\\fswiss Liberation Sans;}") +
                      "\\f1 x}")
        << "x" << QStringList{"Liberation Sans"};
    // Both versions define f0 with different families, so the result shows which one was entered.
    QTest::newRow("font table in an upr group: its ud version")
        << QByteArray("{\\rtf1{\\upr" + fontTable("{\\f0 Liberation Serif;}") + "{\\*\\ud" +
                      fontTable("{\\f0 Liberation Mono;}") + "}}\\f0 x}")
        << "x" << QStringList{"Liberation Mono"};
    QTest::newRow("entries separated by f in one group")
        << QByteArray("{\\rtf1{\\fonttbl\\f0 Liberation Serif;\\f1 Liberation Mono;}\\f0 x\\f1 y}")
        << "y" << QStringList{"Liberation Mono"};
    // Same input as the row above, looked up at x: the second entry must not overwrite the first
    // although both share a group.
    QTest::newRow("first of entries separated by f")
        << QByteArray("{\\rtf1{\\fonttbl\\f0 Liberation Serif;\\f1 Liberation Mono;}\\f0 x\\f1 y}")
        << "x" << QStringList{"Liberation Serif"};
    // Written without its space, "Liberation Sans" is the beginning of "LiberationSansMT", so the
    // longer name still finds the installed family.
    QTest::newRow("letter-key prefix of an installed family")
        << QByteArray("{\\rtf1" + fontTable("{\\f0 LiberationSansMT;}") + "\\f0 x}") << "x"
        << QStringList{"Liberation Sans"};
    // The style part is cut off to find the family and does not turn into formatting:
    // fontFamilies() also checks that no weight was set.
    QTest::newRow("name with style part")
        << QByteArray("{\\rtf1" + fontTable("{\\f0 DejaVu Sans-Bold;}") + "\\f0 x}") << "x"
        << QStringList{"DejaVu Sans"};
    // This row and the next define f0 twice, in opposite order. The entry with an installed family
    // has to win both times.
    QTest::newRow("matched name replaces unmatched")
        << QByteArray("{\\rtf1" + fontTable("{\\f0 NoSuchFamilyQz;}{\\f0 Liberation Mono;}") +
                      "\\f0 x}")
        << "x" << QStringList{"Liberation Mono"};
    QTest::newRow("unmatched name keeps the entry")
        << QByteArray("{\\rtf1" + fontTable("{\\f0 Liberation Mono;}{\\f0 NoSuchFamilyQz;}") +
                      "\\f0 x}")
        << "x" << QStringList{"Liberation Mono"};
    // Entries of a number other than the default one wait until the text
    // selects it; in a long table (past a third of the read's 1000 platform
    // questions) they are resolved as they are entered. Either way the later
    // entry replaces the earlier only when it matched.
    QByteArray filler;
    // This adds 390 entries, f10 to f399, which is more than a third of 1000. Numbers start at 10
    // to stay clear of f0 and f1.
    for (int i = 10; i < 400; ++i)
        filler +=
            "{\\f" + QByteArray::number(i) + "\\fswiss Filler" + QByteArray::number(i) + "Qz;}";
    // The filler stands between the two f1 entries, so in the long table the first f1 is met near
    // the start and the second after the change of mode. \deff0 keeps f1 from being the default
    // font.
    for (const bool longTable : {false, true}) {
        const QByteArray extra = longTable ? filler : QByteArray();
        const char *suffix = longTable ? ", long table" : "";
        // The suffix keeps the names of the short and the long variant apart in the test output.
        QTest::addRow("waiting entry: matched name replaces unmatched%s", suffix)
            << QByteArray("{\\rtf1\\deff0" +
                          fontTable("{\\f0 Liberation Serif;}{\\f1 NoSuchFamilyQz;}" + extra +
                                    "{\\f1 Liberation Mono;}") +
                          "\\f1 x}")
            << "x" << QStringList{"Liberation Mono"};
        QTest::addRow("waiting entry: unmatched name keeps the entry%s", suffix)
            << QByteArray("{\\rtf1\\deff0" +
                          fontTable("{\\f0 Liberation Serif;}{\\f1 Liberation Mono;}" + extra +
                                    "{\\f1 NoSuchFamilyQz;}") +
                          "\\f1 x}")
            << "x" << QStringList{"Liberation Mono"};
    }
    // The nested \falt group closes before the semicolon that completes the main name, so the
    // alternative has to be kept until the main name has failed to match.
    QTest::newRow("falt entered before the main name")
        << QByteArray("{\\rtf1" + fontTable("{\\f0 NoSuchFamilyQz{\\*\\falt Liberation Mono};}") +
                      "\\f0 x}")
        << "x" << QStringList{"Liberation Mono"};
    // With no match, the family hint decides. The expected name is a fixed one for the hint and
    // not one of the test fonts.
    QTest::newRow("missing family with roman hint")
        << QByteArray("{\\rtf1" + fontTable("{\\f0\\froman NoSuchFamilyQz;}") + "\\f0 x}") << "x"
        << QStringList{"Times New Roman"};
    QTest::newRow("missing family with swiss hint")
        << QByteArray("{\\rtf1" + fontTable("{\\f0\\fswiss NoSuchFamilyQz;}") + "\\f0 x}") << "x"
        << QStringList{"Arial"};
    QTest::newRow("missing family with modern hint")
        << QByteArray("{\\rtf1" + fontTable("{\\f0\\fmodern NoSuchFamilyQz;}") + "\\f0 x}") << "x"
        << QStringList{"Courier Prime"};
    // f0 and f1 share a group, so the \froman hint has to be cleared at the start of f1. Without a
    // hint the result is Arial, the same as for \fswiss.
    QTest::newRow("hint does not carry to the next entry")
        << QByteArray("{\\rtf1{\\fonttbl\\f0\\froman NoSuchFamilyQz;\\f1 NoSuchFamilyQz;}\\f1 x}")
        << "x" << QStringList{"Arial"};
    QTest::newRow("unknown font number changes nothing")
        << QByteArray("{\\rtf1" + fontTable("{\\f0 Liberation Mono;}") + "\\f0 x\\f5 y}") << "y"
        << QStringList{"Liberation Mono"};
    // Text that names no font is in the default font (\\deff, 0 when absent).
    QTest::newRow("font family ends with its group")
        << QByteArray("{\\rtf1" + fontTable("{\\f0 Liberation Mono;}{\\f1 Liberation Serif;}") +
                      "{\\f1 x}y}")
        << "y" << QStringList{QStringLiteral("Liberation Mono")};
    // \deff is absent, so the default is font 0, and its family must reach text that precedes any
    // \f.
    QTest::newRow("body text before any f takes the default font")
        << QByteArray("{\\rtf1" + fontTable("{\\f0 Liberation Mono;}") + "x}") << "x"
        << QStringList{QStringLiteral("Liberation Mono")};
}

void TestRtfEncodings::fontFamilies()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QStringList, families);
    const RtfReadResult result = readRtf(rtf);
    QVERIFY2(result.ok, qPrintable(result.errorString));
    const QTextCharFormat format = formatOfText(*result.document, text);
    QCOMPARE(format.fontFamilies().toStringList(), families);
    // Only the family comes from the entry; the size is RTF's default.
    QVERIFY(!format.hasProperty(QTextFormat::FontWeight));
    // RTF's default \fs24 counts half-points, hence 12.
    QCOMPARE(format.fontPointSize(), 12.0);
}

// The expected value has three states: fixed, variable, or no property at all. A plain bool could
// not express the last one.
void TestRtfEncodings::fixedPitch_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QVariant>("expected"); // invalid: property absent

    QTest::newRow("fprq1") << QByteArray("{\\rtf1\\fprq1 x}") << QVariant(true);
    QTest::newRow("fprq2") << QByteArray("{\\rtf1\\fprq2 x}") << QVariant(false);
    // 0 takes the property away; it does not store false as \fprq2 does.
    QTest::newRow("fprq0 removes") << QByteArray("{\\rtf1\\fprq1\\fprq0 x}") << QVariant();
    // The pitch is kept with the entry and applied when \f0 selects it.
    QTest::newRow("entry pitch follows f")
        << QByteArray("{\\rtf1" + fontTable("{\\f0\\fprq1 Liberation Mono;}") + "\\f0 x}")
        << QVariant(true);
    // Here f0 is not selected, so the pitch read inside the table must not show on the body text.
    QTest::newRow("entry pitch stays in the table")
        << QByteArray("{\\rtf1" + fontTable("{\\f0\\fprq1 Liberation Mono;}") + " x}")
        << QVariant();
}

void TestRtfEncodings::fixedPitch()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QVariant, expected);
    const RtfReadResult result = readRtf(rtf);
    QVERIFY2(result.ok, qPrintable(result.errorString));
    const QTextCharFormat format = formatOfText(*result.document, QStringLiteral("x"));
    // hasProperty() is asked because fontFixedPitch() returns false both for a stored false and
    // for a missing property.
    if (!expected.isValid())
        QVERIFY(!format.hasProperty(QTextFormat::FontFixedPitch));
    else
        QCOMPARE(format.property(QTextFormat::FontFixedPitch), expected);
}

// Three characters in turn: "a" in bold f0, C0 read through f1 as U+0410, then C0 after \plain.
// The last is read with the document's page as U+00C0, yet its family is again that of f1, because
// \deff1 makes that the default.
void TestRtfEncodings::plainReturnsToDefaultFont()
{
    // \deff names the default font: the table's end applies it to the default
    // format that \plain copies; \plain also drops the font code page.
    const QByteArray rtf = "{\\rtf1\\ansi\\deff1" +
                           fontTable("{\\f0 Liberation Serif;}"
                                     "{\\f1\\fcharset204 Liberation Mono;}") +
                           "\\f0\\b a\\f1\\'c0\\plain\\'c0}";
    const RtfReadResult result = readRtf(rtf);
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(result.plainText(), QString::fromUtf8("a\u0410\u00C0"));

    // U+00C0 occurs once in the text, so this finds the run after \plain.
    const QTextCharFormat plain = formatOfText(*result.document, QString(QChar(0x00C0)));
    QCOMPARE(plain.fontFamilies().toStringList(), QStringList{"Liberation Mono"});
    // fontWeight() also reports Normal when no weight is stored, so either form of "not bold"
    // passes.
    QCOMPARE(plain.fontWeight(), int(QFont::Normal));
    QVERIFY(plain.hasProperty(QTextFormat::FontPointSize));
}

// Names, the alternative name, escapes inside a name and the semicolons of the colour table all
// have to stay within their groups.
void TestRtfEncodings::fontTableLeavesNoText()
{
    // In page 932 the escapes are fullwidth M and S. Their trail bytes 6C and 72 are also the
    // ASCII letters l and r, so a wrongly split pair that leaked would be visible.
    const QByteArray rtf = "{\\rtf1\\ansi" +
                           fontTable("{\\f0\\fswiss\\fcharset0 Liberation Sans{\\*\\falt Arial};}"
                                     "{\\f1\\fcharset128 \\'82\\'6c\\'82\\'72 Gothic;}") +
                           "{\\colortbl;\\red1\\green2\\blue3;}body}";
    const RtfReadResult result = readRtf(rtf);
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(result.plainText(), QStringLiteral("body"));
}

// Each row names a paragraph of multilingual.rtf by its index, counted from 0. Rows and file have
// to be changed together.
void TestRtfEncodings::multilingualDocument_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("family"); // empty: not checked

    const QString russian = QString::fromUtf8("Привет, мир");
    const QString greek = QString::fromUtf8("Γεια σου κόσμε");
    const QString japanese = QString::fromUtf8("こんにちは、世界");
    const QString chinese = QString::fromUtf8("你好，世界");
    const QString none;

    QTest::newRow("latin escapes") << 0 << QString::fromUtf8("Latin: café naïve “quoted”")
                                   << QStringLiteral("Liberation Sans");
    QTest::newRow("cyrillic escapes") << 1 << russian << QStringLiteral("Liberation Serif");
    QTest::newRow("greek escapes") << 2 << greek << QStringLiteral("Liberation Sans");
    QTest::newRow("japanese escapes") << 3 << japanese << none;
    QTest::newRow("chinese escapes") << 4 << chinese << none;
    QTest::newRow("cyrillic unicode") << 5 << russian << none;
    QTest::newRow("greek unicode") << 6 << greek << none;
    QTest::newRow("japanese unicode, uc1") << 7 << japanese << none;
    QTest::newRow("japanese unicode, uc2") << 8 << japanese << none;
    QTest::newRow("chinese unicode, uc1") << 9 << chinese << none;
    QTest::newRow("chinese unicode, uc2") << 10 << chinese << none;
    QTest::newRow("mixed runs") << 11 << QString::fromUtf8("Mixed: Да Ναι はい 是 café") << none;
    // This is what follows the last newline, and the reason for 13 lines instead of 12.
    QTest::newRow("last paragraph empty") << 12 << QString() << none;
}

void TestRtfEncodings::multilingualDocument()
{
    QFETCH(int, line);
    QFETCH(QString, expected);
    QFETCH(QString, family);

    // The directory macro has to expand to a string literal, since it is joined to the file name
    // at compile time.
    QFile file(QStringLiteral(LRV_TEST_DATA_DIR "/multilingual.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const RtfReadResult result = readRtf(file.readAll());
    QVERIFY2(result.ok, qPrintable(result.errorString));
    const QStringList lines = result.plainText().split(QLatin1Char('\n'));
    // Checked first because lines.at() must not be given an index past the end.
    QCOMPARE(lines.size(), 13);

    // The empty last line has no family in its row, so no format is looked up for an empty text.
    if (!family.isEmpty()) {
        // The run's family from the font table; the Greek font's name is
        // matched through its letter key.
        const QTextCharFormat format = formatOfText(*result.document, lines.at(line).left(4));
        QCOMPARE(format.fontFamilies().toStringList(), QStringList{family});
    }
    QCOMPARE(lines.at(line), expected);
}

// The .moc include below is needed because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestRtfEncodings)
#include "tst_rtfencodings.moc"
