// Byte-level tests of the RTF writer: frame, header tables, settings,
// paragraphs, characters and the text escaper.

#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"
#include "lrvhighprecisioncolor.h"
#include "lrvrtfconvert.h"
#include "lrvtextrtfwriter.h"
#include "lrvtextrtfwriter_p.h"
#include "rtfkeywords.h"
#include "writertestutil.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <functional>
#include <memory>

using CharSetup = std::function<void(QTextCharFormat &)>;
using BlockSetup = std::function<void(QTextBlockFormat &)>;
// The data tables below store these functions as column values, and QTest keeps such values by
// meta type. A row can thus carry the code that builds its format, and the test function runs that
// code on a fresh format.
Q_DECLARE_METATYPE(CharSetup)
Q_DECLARE_METATYPE(BlockSetup)

namespace {

// Twips of a length given in twips, taken through document units the way
// the writer converts.
double units(int twipsValue)
{
    return lrvTwipsToDocumentUnits(twipsValue);
}

// Gives plain decimal digits, with a leading minus below zero, so that an expected control word
// can be put together with its parameter: "\\fi" + num(-360) is \fi-360.
QByteArray num(int value)
{
    return QByteArray::number(value);
}

// The font table group of the output.
QByteArray fontTableOf(const QByteArray &rtf)
{
    const int start = rtf.indexOf("{\\fonttbl");
    // The group ends at the brace of its last entry directly followed by its own closing brace and
    // a newline. A change to that line ending in the writer would make this search fail and the
    // result empty.
    const int end = rtf.indexOf("}}\n", start);
    // Adding 2 keeps both braces and drops the newline. Either marker missing gives an empty
    // array, which shows up in the callers as a count of zero or a failed match.
    return start < 0 || end < 0 ? QByteArray() : rtf.mid(start, end + 2 - start);
}

// A document holding one run of text in the given character format.
void fillOneRun(QTextDocument &doc, const QString &text, const QTextCharFormat &format)
{
    QTextCursor cursor(&doc);
    cursor.insertText(text, format);
}

} // namespace

// Each test builds a small QTextDocument, passes it through writeRtf() and compares the bytes,
// mostly of the body alone as bodyOf() cuts it out. A slot whose name ends in _data fills the
// table for the slot of the same name, which QTest then runs once per row. Because the comparisons
// are exact, they fix the order of the control words and the delimiting spaces, not just their
// presence.
class TestRtfWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void writeFailures();
    void headerLineAndDocumentSettings();
    void twoParagraphBody();
    void emptyParagraph();
    void textEscaper_data();
    void textEscaper();
    void placeholdersInFullDocument();
    void fontSize_data();
    void fontSize();
    void characterProperties_data();
    void characterProperties();
    void paragraphProperties_data();
    void paragraphProperties();
    void colourTable();
    void manyColours();
    void expandedColourTable_data();
    void expandedColourTable();
    void paperAndMargins_data();
    void paperAndMargins();
    void defaultTab_data();
    void defaultTab();
    void fontEntriesForWeights_data();
    void fontEntriesForWeights();
    void fontFamilyKeywords_data();
    void fontFamilyKeywords();
    void pageBreakNormalisation_data();
    void pageBreakNormalisation();
    void writeLeavesDocumentAlone_data();
    void writeLeavesDocumentAlone();
    void listParagraphs();
    void styleSheet();
    void informationGroup();
    void onlyKnownControlWords_data();
    void onlyKnownControlWords();
    void convenienceFunctions();
};

// QTest calls this once before the first test, so the keyword table is built before
// onlyKnownControlWords() looks words up, even when that test is run by itself.
void TestRtfWriter::initTestCase()
{
    buildKeywordTable();
}

// Failure is reported through the return value alone: a null document, a null device, a device
// that cannot be opened and one that refuses bytes must each make write() return false. The buffer
// and the read-only array also have to stay empty.
void TestRtfWriter::writeFailures()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("x"));

    QBuffer buffer;
    LRVTextRtfWriter nullDocument(&buffer);
    QVERIFY(!nullDocument.write(nullptr, false));
    QVERIFY(buffer.data().isEmpty());

    LRVTextRtfWriter nullDevice(nullptr);
    QVERIFY(!nullDevice.write(&doc, false));

    QTemporaryDir dir;
    // QFile does not create missing parent directories, so opening this path for writing fails
    // although the temporary directory itself exists.
    QFile unopenable(dir.filePath(QStringLiteral("missing/dir/out.rtf")));
    LRVTextRtfWriter cannotOpen(&unopenable);
    QVERIFY(!cannotOpen.write(&doc, false));

    // A device opened for reading only takes no bytes: the header fails.
    QByteArray readOnlyBytes;
    QBuffer readOnly(&readOnlyBytes);
    QVERIFY(readOnly.open(QIODevice::ReadOnly));
    LRVTextRtfWriter onReadOnly(&readOnly);
    QVERIFY(!onReadOnly.write(&doc, false));
    QVERIFY(readOnlyBytes.isEmpty());

    // A closed device is opened for writing.
    QByteArray bytes;
    // The device is still open after the write, so closing it is left to the caller. The expected
    // ending is the run's group {x} followed by the brace that closes the whole document.
    QBuffer closed(&bytes);
    LRVTextRtfWriter onClosed(&closed);
    QVERIFY(onClosed.write(&doc, false));
    QVERIFY(closed.isOpen());
    QVERIFY(bytes.startsWith("{\\rtf1"));
    QVERIFY(bytes.endsWith("{x}}"));
}

void TestRtfWriter::headerLineAndDocumentSettings()
{
    QTextDocument doc;
    QFont font = doc.defaultFont();
    // RTF counts font sizes in half-points, so 11.5 points must come out as the whole number 23. A
    // writer that rounded to points first would give 22 or 24.
    font.setPointSizeF(11.5);
    doc.setDefaultFont(font);
    const QByteArray rtf = writeRtf(&doc);
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\n{\\fonttbl"));
    // The settings carry twice the default point size.
    QVERIFY2(rtf.contains("\\f0\\fs23\\cf0\n\\pard"), rtf.constData());
    // The footnote and section words belong to the full-document form, which the second half of
    // this test switches on.
    QVERIFY(!rtf.contains("\\fet"));
    QVERIFY(!rtf.contains("\\sectd"));

    const QByteArray full =
        writeRtf(&doc, false, [](LRVTextRtfWriter &w) { w.setFullDocument(true); });
    // The first section's settings follow the document settings.
    QVERIFY2(full.contains("\\fet2\\ftnbj\\aenddoc\n\\f0\\fs23\\cf0\\ftnbj\\ftnnar\\aftnnar\n"
                           "\\sectd\\sftnnar\\saftnnar\\sftnnar\\saftnnar\\pgndec"
                           "\\pgnrestart\\pgnstarts1{\\header{}}{\\footer{}}\n\\pard"),
             full.constData());
}

// Paragraph properties stay in force in RTF until \pard resets them. A paragraph with the same
// block format as the one before therefore needs just \par and \plain, and the direction words are
// not repeated.
void TestRtfWriter::twoParagraphBody()
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("One"));
    // Without an argument insertBlock() carries the current block format over, which is what makes
    // the second paragraph equal to the first.
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Two"));
    QCOMPARE(bodyOf(writeRtf(&doc)), QByteArray("\n\\pard\\plain \\ltrch\\loch {One}"
                                                "\n\\par\\plain {Two}}"));

    // A block format that differs reopens the paragraph properties.
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // The new format differs from the one in force, so \par is followed by \pard and the full set
    // of properties, with the alignment word ahead of the direction word.
    cursor.insertBlock(centred);
    cursor.insertText(QStringLiteral("Three"));
    QCOMPARE(bodyOf(writeRtf(&doc)), QByteArray("\n\\pard\\plain \\ltrch\\loch {One}"
                                                "\n\\par\\plain {Two}"
                                                "\n\\par\\pard\\plain \\qc\\ltrch\\loch {Three}}"));
}

// A paragraph without text has no run to take character properties from, so those of the block's
// character format are written straight after the paragraph words, with no group around them. Here
// 12 points and bold give \fs24\b1.
void TestRtfWriter::emptyParagraph()
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(12);
    cursor.setBlockCharFormat(bold);
    QCOMPARE(bodyOf(writeRtf(&doc)), QByteArray("\n\\pard\\plain \\ltrch\\loch \\f0\\fs24\\b1}"));

    QTextDocument three;
    QTextCursor c(&three);
    c.insertText(QStringLiteral("One"));
    c.insertBlock();
    // The second of two insertBlock() calls leaves an empty paragraph in the middle. Its block
    // character format sets nothing, so \par\plain and the delimiting space are its whole output.
    c.insertBlock();
    c.insertText(QStringLiteral("Two"));
    QCOMPARE(bodyOf(writeRtf(&three)), QByteArray("\n\\pard\\plain \\ltrch\\loch {One}"
                                                  "\n\\par\\plain "
                                                  "\n\\par\\plain {Two}}"));
}

void TestRtfWriter::textEscaper_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("font");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<int>("charSize");
    QTest::addColumn<bool>("noUnicode");
    QTest::addColumn<bool>("raw");
    QTest::addColumn<QByteArray>("expected");

    const QString e = QString(QChar(0x00E9));
    QTest::newRow("braces") << "a{b}" << 0 << 1252 << 1 << false << false << QByteArray("a\\{b\\}");
    QTest::newRow("backslash") << "a\\b" << 0 << 1252 << 1 << false << false
                               << QByteArray("a\\\\b");
    // A control word that ends in a letter needs a space after it, or the following b would be
    // read as part of the word. The space is a delimiter and not text.
    QTest::newRow("tab") << "a\tb" << 0 << 1252 << 1 << false << false << QByteArray("a\\tab b");
    // The em dash switches to the high-ANSI font and back, and names the run's font number both
    // times. Font 3 instead of 0 shows that the number passed in is the one used.
    QTest::newRow("em dash in font 3") << QString(QChar(0x2014)) << 3 << 1252 << 1 << false << false
                                       << QByteArray("\\hich\\f3 \\emdash \\loch\\f3 ");
    // The symbols \~ and \_ end by themselves and take no space, while the words \endash, \bullet
    // and \line need one before the next letter.
    QTest::newRow("specials") << QStringLiteral("a\u00A0b\u2011c\u2013d\u2022e\u2028f") << 0 << 1252
                              << 1 << false << false
                              << QByteArray("a\\~b\\_c\\endash d\\bullet e\\line f");
    QTest::newRow("soft hyphen") << QStringLiteral("soft\u00ADhyphen") << 0 << 1252 << 1 << false
                                 << false << QByteArray("soft\\-hyphen");
    // Control characters without a word of their own go out as a hexadecimal byte, so the raw byte
    // 01 does not appear in the file.
    QTest::newRow("control character")
        << QStringLiteral("a\x01") << 0 << 1252 << 1 << false << false << QByteArray("a\\'01");
    QTest::newRow("e acute") << e << 0 << 1252 << 1 << false << false
                             << QByteArray("\\loch\\af0\\hich\\af0\\dbch\\af0\\uc1\\u233\\'E9");
    QTest::newRow("second non-ASCII character")
        << e + QStringLiteral("x") + QChar(0x00FC) << 0 << 1252 << 1 << false << false
        << QByteArray("\\loch\\af0\\hich\\af0\\dbch\\af0\\uc1\\u233\\'E9x\\u252\\'FC");
    // The number is written unsigned, as 65533 and not as a negative 16-bit value. The character
    // has no place in code page 1252, so its fallback is 3F, a question mark.
    QTest::newRow("replacement character")
        << QString(QChar(0xFFFD)) << 0 << 1252 << 1 << false << false
        << QByteArray("\\loch\\af0\\hich\\af0\\dbch\\af0\\uc1\\u65533\\'3F");
    QTest::newRow("double-byte font")
        << QStringLiteral("\u65E5\uFF71") << 1 << 932 << 2 << false << false
        << QByteArray("\\loch\\af1\\hich\\af1\\dbch\\af1\\uc2\\u26085\\'93\\'FA\\u65393\\'B1\\'00");
    QTest::newRow("no Unicode") << e << 0 << 1252 << 1 << true << false << QByteArray("\\'E9");
    // Raw text keeps its backslash and brace, so the caller can pass ready-made RTF. The tab is
    // still turned into a byte escape, and not into \tab as in ordinary text.
    QTest::newRow("raw") << QStringLiteral("\\{%\t") << 0 << 1252 << 1 << false << true
                         << QByteArray("\\{%\\'09");
    QTest::newRow("placeholder text outside full documents")
        << QStringLiteral("<$p>") << 0 << 1252 << 1 << false << false << QByteArray("<$p>");
    // This private-use character stands for the page number and is replaced without the
    // full-document form, unlike the placeholder text in the row before.
    QTest::newRow("page number character")
        << QString(QChar(0xE000)) << 0 << 1252 << 1 << false << false << QByteArray("{\\chpgn}");
}

void TestRtfWriter::textEscaper()
{
    QFETCH(QString, text);
    QFETCH(int, font);
    QFETCH(int, codePage);
    QFETCH(int, charSize);
    QFETCH(bool, noUnicode);
    QFETCH(bool, raw);
    QFETCH(QByteArray, expected);

    LRVTextRtfWriterPrivate d(nullptr);
    // The font number is used as an index, so records have to exist from 0 up to it. For font 3
    // the loop appends four equal ones.
    for (int i = 0; i <= font; ++i) {
        LRVRtfCodePageRecord record;
        record.codePage = codePage;
        record.maxCharSize = charSize;
        d.codePages.append(record);
    }
    // This imitates a control word just written that still waits for its delimiter. Without
    // flushing, the call must clear the flag and write no space, so the output is exactly the
    // expected text.
    d.pendingDelimiter = true;
    d.writeEscapedText(text, font, noUnicode, false, raw, QString());
    QCOMPARE(d.output, expected);
    QVERIFY(!d.pendingDelimiter);

    // Flushing first writes the delimiter the last word needs.
    d.output.clear();
    // The first call has cleared the flag, so it is set again. The same object must now produce
    // the same font words a second time, which shows that writing them once is a matter of one
    // call and not of the writer's lifetime.
    d.pendingDelimiter = true;
    d.writeEscapedText(text, font, noUnicode, true, raw, QString());
    QCOMPARE(d.output, " " + expected);
}

// In a full document <$p> becomes the page number word and <$pagecount> a NUMPAGES field with a
// stored result of 1. In a fragment both stay ordinary text, and since they hold no brace or
// backslash they pass through unchanged.
void TestRtfWriter::placeholdersInFullDocument()
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("Page <$p> of <$pagecount>"));
    const QByteArray rtf =
        writeRtf(&doc, false, [](LRVTextRtfWriter &w) { w.setFullDocument(true); });
    QVERIFY2(rtf.contains("{Page {\\chpgn} of "
                          "{\\field{\\*\\fldinst{NUMPAGES}}{\\fldrslt 1}}}"),
             rtf.constData());
    QVERIFY(bodyOf(writeRtf(&doc)).contains("{Page <$p> of <$pagecount>}"));
}

void TestRtfWriter::fontSize_data()
{
    QTest::addColumn<CharSetup>("setup");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("whole points") << CharSetup([](QTextCharFormat &f) { f.setFontPointSize(12); })
                                  << QByteArray("\\fs24");
    QTest::newRow("half points") << CharSetup([](QTextCharFormat &f) { f.setFontPointSize(12.5); })
                                 << QByteArray("\\fs25");
    // 10.25 points are 20.5 half-points, and the half is rounded up to 21 instead of being cut off
    // to 20.
    QTest::newRow("quarter points round up")
        << CharSetup([](QTextCharFormat &f) { f.setFontPointSize(10.25); }) << QByteArray("\\fs21");
    const double pixels = 20;
    // A pixel size counts document units, so it is divided by the units in a point, doubled for
    // half-points and rounded by adding 0.5 before the cast. Working it out here keeps the row
    // free of an assumed screen resolution.
    const int expected = int(pixels / lrvDocumentUnitsPerPoint() * 2 + 0.5);
    QTest::newRow("pixels") << CharSetup([pixels](QTextCharFormat &f) {
        f.setProperty(QTextFormat::FontPixelSize, int(pixels));
    }) << "\\fs" + num(expected);
}

void TestRtfWriter::fontSize()
{
    QFETCH(CharSetup, setup);
    QFETCH(QByteArray, expected);
    QTextDocument doc;
    QTextCharFormat format;
    setup(format);
    fillOneRun(doc, QStringLiteral("x"), format);
    // The font number comes first and the size second. The space before x ends the last control
    // word and is not part of the text.
    QCOMPARE(bodyOf(writeRtf(&doc)), "\n\\pard\\plain \\ltrch\\loch {\\f0" + expected + " x}}");
}

// characterProperties() sets 12 points before it calls a row's setup, which is why \fs24 stands in
// every expectation here. What follows it is the output of the property under test.
void TestRtfWriter::characterProperties_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<CharSetup>("setup");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("bold") << "x"
                          << CharSetup([](QTextCharFormat &f) { f.setFontWeight(QFont::Bold); })
                          << QByteArray("{\\f0\\fs24\\b1 x}");
    QTest::newRow("demi bold counts as bold")
        << "x" << CharSetup([](QTextCharFormat &f) { f.setFontWeight(QFont::DemiBold); })
        << QByteArray("{\\f0\\fs24\\b1 x}");
    // A weight that is set to normal is written as \b0, whereas a format that leaves the weight
    // unset, as in the italic row, gets no bold word.
    QTest::newRow("normal weight")
        << "x" << CharSetup([](QTextCharFormat &f) { f.setFontWeight(QFont::Normal); })
        << QByteArray("{\\f0\\fs24\\b0 x}");
    QTest::newRow("italic") << "x" << CharSetup([](QTextCharFormat &f) { f.setFontItalic(true); })
                            << QByteArray("{\\f0\\fs24\\i1 x}");
    // Raised and lowered runs: the shift as read, or Qt's baseline offset (a
    // share of the font's height) in half-points.
    QTest::newRow("shift as read, up")
        << "x" << CharSetup([](QTextCharFormat &f) { f.setProperty(LRVBaselineShift, 6); })
        << QByteArray("{\\f0\\fs24\\up6 x}");
    QTest::newRow("shift as read, down")
        << "x" << CharSetup([](QTextCharFormat &f) { f.setProperty(LRVBaselineShift, -4); })
        << QByteArray("{\\f0\\fs24\\dn4 x}");
    QTest::newRow("Qt's baseline offset") << "x" << CharSetup([](QTextCharFormat &f) {
        // The metrics must be those of the run's own font. That works because the size of 12
        // points is already in the format when this function is called.
        const QFontMetricsF metrics(f.font());
        // The offset is a percentage of ascent plus descent. Three points divided by that height
        // and multiplied by 100 give the percentage, and the writer has to turn it back into 3
        // points, that is 6 half-points, whatever font is installed.
        f.setBaselineOffset(3.0 * lrvDocumentUnitsPerPoint() /
                            (metrics.ascent() + metrics.descent()) * 100.0);
    }) << QByteArray("{\\f0\\fs24\\up6 x}");
    // An underline without a colour of its own names colour 0, the automatic one, right after the
    // style word. The strike row below does the same with \strikec0.
    QTest::newRow("underline") << "x" << CharSetup([](QTextCharFormat &f) {
        f.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    }) << QByteArray("{\\f0\\fs24\\ul\\ulc0 x}");
    QTest::newRow("wave underline") << "x" << CharSetup([](QTextCharFormat &f) {
        f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    }) << QByteArray("{\\f0\\fs24\\ulwave\\ulc0 x}");
    QTest::newRow("dotted underline") << "x" << CharSetup([](QTextCharFormat &f) {
        f.setUnderlineStyle(QTextCharFormat::DotLine);
    }) << QByteArray("{\\f0\\fs24\\uld\\ulc0 x}");
    QTest::newRow("superscript") << "x" << CharSetup([](QTextCharFormat &f) {
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    }) << QByteArray("{\\f0\\fs24\\super x}");
    QTest::newRow("subscript") << "x" << CharSetup([](QTextCharFormat &f) {
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    }) << QByteArray("{\\f0\\fs24\\sub x}");
    QTest::newRow("strike") << "x"
                            << CharSetup([](QTextCharFormat &f) { f.setFontStrikeOut(true); })
                            << QByteArray("{\\f0\\fs24\\strike\\strikec0 x}");
    QTest::newRow("small capitals")
        << "x" << CharSetup([](QTextCharFormat &f) { f.setFontCapitalization(QFont::SmallCaps); })
        << QByteArray("{\\f0\\fs24\\scaps x}");
    // There is no control word for this one: the text itself is changed, so Ab is written as AB
    // and the original case is not kept in the output.
    QTest::newRow("all capitals") << "Ab" << CharSetup([](QTextCharFormat &f) {
        f.setFontCapitalization(QFont::AllUppercase);
    }) << QByteArray("{\\f0\\fs24 AB}");
    // Colour 0 is the automatic colour, and 1 and 2 are black and white. The first colour that the
    // document adds therefore has number 3.
    QTest::newRow("text colour") << "x" << CharSetup([](QTextCharFormat &f) {
        f.setForeground(QColor(200, 0, 0));
    }) << QByteArray("{\\f0\\fs24\\cf3 x}");
    // The same table number goes out twice, as \cb and as \highlight. The colourTable() test
    // covers the setting that replaces the second word.
    QTest::newRow("background colour")
        << "x" << CharSetup([](QTextCharFormat &f) { f.setBackground(QColor(255, 255, 0)); })
        << QByteArray("{\\f0\\fs24\\cb3\\highlight3 x}");
    // The format has no text colour, and the outline's colour is written for both: as \cf3 for the
    // text and as \strokec3 for the stroke.
    QTest::newRow("outline") << "x" << CharSetup([](QTextCharFormat &f) {
        f.setTextOutline(QPen(QColor(0, 128, 0)));
    }) << QByteArray("{\\f0\\fs24\\cf3\\outl\\strokewidth60\\strokec3 x}");
    // The colour that marks a revision is not set in the format. It takes the first free place in
    // the colour table, after automatic, black and white.
    const int revisionNumber = 3;
    QTest::newRow("revision level")
        << "x" << CharSetup([](QTextCharFormat &f) { f.setProperty(LRVRevisionLevel, 2); })
        << "{\\f0\\fs24\\*\\lrvrevlvl2\\cf" + num(revisionNumber) + " x}";
    // With a revision level the strike line takes the revision's colour number instead of 0, and
    // the strike words come before the level.
    QTest::newRow("revision level with strike")
        << "x" << CharSetup([](QTextCharFormat &f) {
               f.setProperty(LRVRevisionLevel, 1);
               f.setFontStrikeOut(true);
           })
        << "{\\f0\\fs24\\strike\\strikec" + num(revisionNumber) + "\\*\\lrvrevlvl1\\cf" +
               num(revisionNumber) + " x}";
}

void TestRtfWriter::characterProperties()
{
    QFETCH(QString, text);
    QFETCH(CharSetup, setup);
    QFETCH(QByteArray, expected);
    QTextDocument doc;
    QTextCharFormat format;
    // This has to come before setup(), since the baseline row reads the font's metrics from the
    // format. A size set later would give a different height and so a different shift.
    format.setFontPointSize(12);
    setup(format);
    fillOneRun(doc, text, format);
    QCOMPARE(bodyOf(writeRtf(&doc)), "\n\\pard\\plain \\ltrch\\loch " + expected + "}");
}

// An expectation starts after \pard\plain and ends with the direction word, because
// paragraphProperties() puts the fixed text around it. A row that expects the bare \ltrch states
// that the property is left out.
void TestRtfWriter::paragraphProperties_data()
{
    QTest::addColumn<BlockSetup>("setup");
    QTest::addColumn<QByteArray>("expected");

    // With LRVLeftIndent the text indent is a position measured from the margin, not from the left
    // indent. Both are 720 here, the difference is zero and \fi is omitted.
    QTest::newRow("left indent") << BlockSetup([](QTextBlockFormat &f) {
        f.setProperty(LRVLeftIndent, units(720));
        f.setTextIndent(units(720));
    }) << QByteArray("\\li720\\ltrch");
    // The first line starts at 360 and the others at 720. RTF wants the first line relative to the
    // left indent, so 360 - 720 gives \fi-360.
    QTest::newRow("first-line indent") << BlockSetup([](QTextBlockFormat &f) {
        f.setProperty(LRVLeftIndent, units(720));
        f.setTextIndent(units(360));
    }) << QByteArray("\\li720\\fi-360\\ltrch");
    // Documents made through Qt's API: margins, the text indent relative to
    // the left one, and indent steps.
    QTest::newRow("Qt's margins") << BlockSetup([](QTextBlockFormat &f) {
        f.setLeftMargin(units(720));
        f.setTextIndent(units(-360));
        f.setRightMargin(units(1440));
    }) << QByteArray("\\li720\\fi-360\\ri1440\\ltrch");
    // Two steps times the default step width of a new document, converted to twips. The width is
    // asked of Qt so that the row does not depend on its value.
    QTest::newRow("Qt's indent steps")
        << BlockSetup([](QTextBlockFormat &f) { f.setIndent(2); })
        << "\\li" + num(lrvDocumentUnitsToTwips(2 * QTextDocument().indentWidth())) + "\\ltrch";
    QTest::newRow("first-line indent alone")
        << BlockSetup([](QTextBlockFormat &f) { f.setTextIndent(units(-360)); })
        << QByteArray("\\fi-360\\ltrch");
    // The property holds the position of the right edge and not a distance from the margin. Paper
    // of 12240 less two margins of 1800 leaves 8640 for the text, and 8640 - 8000 gives \ri640.
    QTest::newRow("right indent") << BlockSetup([](QTextBlockFormat &f) {
        f.setProperty(LRVRightIndentPosition, units(8000));
    }) << "\\ri" + num(12240 - 1800 - 1800 - 8000) + "\\ltrch";
    // The order is fixed by the writer: \sa for the bottom margin comes before \sb, although the
    // format sets the top margin first.
    QTest::newRow("space after before") << BlockSetup([](QTextBlockFormat &f) {
        f.setTopMargin(units(120));
        f.setBottomMargin(units(240));
    }) << QByteArray("\\sa240\\sb120\\ltrch");
    // The word for the kind of tab precedes the \tx with its position. A left tab is the default
    // in RTF and has no such word.
    QTest::newRow("tabs") << BlockSetup([](QTextBlockFormat &f) {
        f.setTabPositions({QTextOption::Tab(units(1440), QTextOption::RightTab),
                           QTextOption::Tab(units(2880), QTextOption::CenterTab),
                           QTextOption::Tab(units(4320), QTextOption::DelimiterTab),
                           QTextOption::Tab(units(5760), QTextOption::LeftTab)});
    }) << QByteArray("\\tqr\\tx1440\\tqc\\tx2880\\tqdec\\tx4320\\tx5760\\ltrch");
    QTest::newRow("page break before") << BlockSetup([](QTextBlockFormat &f) {
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    }) << QByteArray("\\pagebb\\ltrch");
    // The mark says that the break has already been put out by other means, so repeating it as
    // \pagebb would break the page twice.
    QTest::newRow("page break already written") << BlockSetup([](QTextBlockFormat &f) {
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        f.setProperty(LRVPageBreakWritten, true);
    }) << QByteArray("\\ltrch");
    // This policy value is not one of Qt's, so it is stored through setProperty(). The test writes
    // a fragment, where it leaves no trace.
    QTest::newRow("keep with next only in full documents") << BlockSetup([](QTextBlockFormat &f) {
        f.setProperty(QTextFormat::PageBreakPolicy, LRVPageBreakKeepWithNext);
    }) << QByteArray("\\ltrch");
    QTest::newRow("paragraph default tab") << BlockSetup([](QTextBlockFormat &f) {
        f.setProperty(LRVParagraphDefaultTab, units(360));
    }) << QByteArray("\\pardeftab360\\ltrch");
    // 720 twips is the default tab width in RTF, so a value equal to it is not written.
    QTest::newRow("paragraph default tab of 720") << BlockSetup([](QTextBlockFormat &f) {
        f.setProperty(LRVParagraphDefaultTab, units(720));
    }) << QByteArray("\\ltrch");
    // RTF measures multiple spacing in units of 240 twips per line, so 150 per cent becomes 360.
    // The extra property is what turns \slmult0 into \slmult1, as the next row shows by leaving it
    // out.
    QTest::newRow("proportional spacing") << BlockSetup([](QTextBlockFormat &f) {
        f.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
        f.setProperty(LRVProportionalLineSpacing, 12.0);
    }) << QByteArray("\\sl360\\slmult1\\ltrch");
    QTest::newRow("proportional spacing without the multiple mark")
        << BlockSetup([](QTextBlockFormat &f) {
               f.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
           })
        << QByteArray("\\sl360\\slmult0\\ltrch");
    // Spacing of 100 per cent is ordinary single spacing and gets neither \sl nor \slmult.
    QTest::newRow("single proportional spacing") << BlockSetup([](QTextBlockFormat &f) {
        f.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
    }) << QByteArray("\\ltrch");
    // The sign carries the meaning in RTF: a negative \sl is an exact height and a positive one,
    // as in the next row, a minimum.
    QTest::newRow("exact spacing") << BlockSetup([](QTextBlockFormat &f) {
        f.setLineHeight(units(320), QTextBlockFormat::FixedHeight);
    }) << QByteArray("\\sl-320\\slmult0\\ltrch");
    QTest::newRow("minimum spacing") << BlockSetup([](QTextBlockFormat &f) {
        f.setLineHeight(units(280), QTextBlockFormat::MinimumHeight);
    }) << QByteArray("\\sl280\\slmult0\\ltrch");
    // Qt::AlignCenter also contains the vertical flag, so the writer must look at the horizontal
    // part alone. Comparing the whole value with Qt::AlignHCenter would miss this case.
    QTest::newRow("centred") << BlockSetup([](QTextBlockFormat &f) {
        f.setAlignment(Qt::AlignCenter);
    }) << QByteArray("\\qc\\ltrch");
    QTest::newRow("justified") << BlockSetup([](QTextBlockFormat &f) {
        f.setAlignment(Qt::AlignJustify);
    }) << QByteArray("\\qj\\ltrch");
    QTest::newRow("right") << BlockSetup([](QTextBlockFormat &f) {
        f.setAlignment(Qt::AlignRight);
    }) << QByteArray("\\qr\\ltrch");
    // Rows that set no alignment get no alignment word. Left together with the absolute flag is
    // written out as \ql.
    QTest::newRow("absolute left") << BlockSetup([](QTextBlockFormat &f) {
        f.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    }) << QByteArray("\\ql\\ltrch");
    // The direction shows up twice, as \rtlpar for the paragraph and as \rtlch in the place where
    // the other rows have \ltrch.
    QTest::newRow("right to left")
        << BlockSetup([](QTextBlockFormat &f) { f.setLayoutDirection(Qt::RightToLeft); })
        << QByteArray("\\rtlpar\\rtlch");
}

void TestRtfWriter::paragraphProperties()
{
    QFETCH(BlockSetup, setup);
    QFETCH(QByteArray, expected);
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextBlockFormat format;
    setup(format);
    cursor.setBlockFormat(format);
    cursor.insertText(QStringLiteral("x"));
    QCOMPARE(bodyOf(writeRtf(&doc)), "\n\\pard\\plain " + expected + "\\loch {x}}");
}

// Numbers are given in the order of first use after the fixed entries: red becomes 3 and green 4.
// Black as a background finds the fixed entry 1 and adds nothing. The three formats differ from
// their neighbours, so they stay separate runs.
void TestRtfWriter::colourTable()
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    cursor.insertText(QStringLiteral("a"), red);
    QTextCharFormat greenOnBlack;
    greenOnBlack.setForeground(QColor(0, 255, 0));
    greenOnBlack.setBackground(QColor(0, 0, 0));
    cursor.insertText(QStringLiteral("b"), greenOnBlack);
    QTextCharFormat redOnGreen;
    redOnGreen.setForeground(QColor(255, 0, 0));
    redOnGreen.setBackground(QColor(0, 255, 0));
    cursor.insertText(QStringLiteral("c"), redOnGreen);

    const QByteArray rtf = writeRtf(&doc);
    QVERIFY2(rtf.contains("\n{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue255;"
                          "\\red255\\green0\\blue0;\\red0\\green255\\blue0;"),
             rtf.constData());
    // Text and background colours share the numbering.
    QVERIFY(rtf.contains("\\cf3 a}"));
    QVERIFY(rtf.contains("\\cf4\\cb1\\highlight1 b}"));
    // Green was entered as a text colour by the second run, and the third run's background reuses
    // its number 4.
    QVERIFY(rtf.contains("\\cf3\\cb4\\highlight4 c}"));
    QVERIFY(!rtf.contains("expandedcolortbl"));

    // With character shading \highlight4 gives way to \chshdng0\chcbpat4, while \cf3\cb4 in front
    // stay the same.
    const QByteArray shaded =
        writeRtf(&doc, false, [](LRVTextRtfWriter &w) { w.setUseCharacterShading(true); });
    QVERIFY(shaded.contains("\\cf3\\cb4\\chshdng0\\chcbpat4 c}"));
}

void TestRtfWriter::manyColours()
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    const int count = 1000;
    // Red and green together encode i and blue is 7 throughout, so the 1000 colours are distinct
    // and none equals the fixed black or white.
    for (int i = 0; i < count; ++i) {
        QTextCharFormat format;
        // Every colour twice: as text colour here and as background below.
        format.setForeground(QColor(i % 256, i / 256, 7));
        format.setBackground(QColor(i % 256, i / 256, 7));
        cursor.insertText(QStringLiteral("x"), format);
    }
    const QByteArray rtf = writeRtf(&doc);
    // The count is the 1000 colours plus three more: black, white and the grey of the root frame's
    // border. If a background were entered apart from the equal text colour, the count would be
    // far higher.
    QCOMPARE(rtf.count("\\red"), count + 3);
    // The indexes cover both ends and the step from 255 to 256, where red falls back to 0 and
    // green rises to 1. Colour i has number i + 3, so the last, 999, is 1002.
    for (int i : {0, 1, 255, 256, count - 1}) {
        const QByteArray number = num(i + 3);
        // The text after the last number is part of the pattern, so number 3 cannot be matched by
        // the beginning of 30 or 300.
        QVERIFY(rtf.contains("\\cf" + number + "\\cb" + number + "\\highlight" + number + " x}"));
    }
}

void TestRtfWriter::expandedColourTable_data()
{
    QTest::addColumn<bool>("setProperty");
    QTest::addColumn<LRVRgbToHighPrecisionMap>("map");
    QTest::addColumn<QByteArray>("expected");

    LRVHighPrecisionColorType srgb(LRVHighPrecisionColorType::SRgb);
    srgb.setComponent(0, 100000);
    srgb.setComponent(1, 0);
    srgb.setComponent(2, 0);
    // Three components are set, but a grey is written with a single one: \csgray\c5000.
    LRVHighPrecisionColorType gray(LRVHighPrecisionColorType::Gray);
    gray.setComponent(0, 5000);
    gray.setComponent(1, 5000);
    gray.setComponent(2, 5000);
    // One component is set and the others are left out, which makes this colour unfit for writing
    // even where its key matches.
    LRVHighPrecisionColorType incomplete(LRVHighPrecisionColorType::DisplayP3);
    incomplete.setComponent(0, 1);

    // The map links a plain RGB value to its precise colour. The output follows the places of the
    // colour table and not the order of insertion: automatic, black as \csgray, white empty, red
    // as \cssrgb, then the empty last entry.
    LRVRgbToHighPrecisionMap both;
    both.insert(QColor(255, 0, 0).rgb(), srgb);
    both.insert(QColor(0, 0, 0).rgb(), gray);
    // The last entry is the grey of the root frame's border.
    QTest::newRow("two entries") << true << both
                                 << QByteArray("{\\*\\expandedcolortbl;\\csgray\\c5000;;"
                                               "\\cssrgb\\c100000\\c0\\c0;;}\n");
    // Neither entry is usable: the first belongs to a colour that the document does not contain,
    // and the second matches its red but is incomplete. With nothing to write, the group is left
    // out as a whole.
    LRVRgbToHighPrecisionMap none;
    none.insert(QColor(1, 2, 3).rgb(), srgb);
    none.insert(QColor(255, 0, 0).rgb(), incomplete);
    QTest::newRow("no match") << true << none << QByteArray();
    QTest::newRow("no property") << false << LRVRgbToHighPrecisionMap() << QByteArray();
}

void TestRtfWriter::expandedColourTable()
{
    QFETCH(bool, setProperty);
    QFETCH(LRVRgbToHighPrecisionMap, map);
    QFETCH(QByteArray, expected);
    QTextDocument doc;
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    fillOneRun(doc, QStringLiteral("a"), red);
    if (setProperty)
        doc.setProperty(lrvRgbToHighPrecisionProperty, QVariant::fromValue(map));
    const QByteArray rtf = writeRtf(&doc);
    if (expected.isEmpty()) {
        QVERIFY(!rtf.contains("expandedcolortbl"));
    } else {
        // The group has to stand directly between the end of the ordinary colour table and the
        // paper size.
        QVERIFY2(rtf.contains(";}\n" + expected + "\\paperw"), rtf.constData());
    }
}

void TestRtfWriter::paperAndMargins_data()
{
    QTest::addColumn<QVariantMap>("properties");
    QTest::addColumn<QByteArray>("expected");

    // The defaults are 8.5 by 11 inches at 1440 twips to the inch, with side margins of 1800 and
    // margins of 1440 above and below.
    QTest::newRow("defaults") << QVariantMap()
                              << QByteArray("\\paperw12240\\paperh15840"
                                            "\\margl1800\\margr1800\\margt1440\\margb1440");
    // The properties are in points, and a point is 20 twips: 595.3 becomes 11906 and 72 becomes
    // 1440. The top margin is stored as an integer to show that this type is accepted beside
    // double.
    QTest::newRow("from properties")
        << QVariantMap{{"paperSize", QSizeF(595.3, 841.9)},
                       {"leftMargin", 72.0},
                       {"topMargin", 36},
                       {"rightMargin", 54.0},
                       {"bottomMargin", 90.0}}
        << QByteArray("\\paperw11906\\paperh16838\\margl1440\\margr1080\\margt720\\margb1800");
    // The four margins count as a set. With the bottom one absent, the three that are given are
    // ignored too and the defaults are written.
    QTest::newRow("one margin missing")
        << QVariantMap{{"leftMargin", 72.0}, {"topMargin", 36.0}, {"rightMargin", 54.0}}
        << QByteArray("\\paperw12240\\paperh15840"
                      "\\margl1800\\margr1800\\margt1440\\margb1440");
}

void TestRtfWriter::paperAndMargins()
{
    QFETCH(QVariantMap, properties);
    QFETCH(QByteArray, expected);
    QTextDocument doc;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        doc.setProperty(it.key().toLatin1().constData(), it.value());
    const QByteArray rtf = writeRtf(&doc);
    // The pattern runs on into \deftab, so nothing may come between the margins and the tab width.
    // A new document's tab distance is not the 720 twips that defaultTab() expects to be left out.
    QVERIFY2(rtf.contains("}\n" + expected + "\\deftab"), rtf.constData());
}

void TestRtfWriter::defaultTab_data()
{
    QTest::addColumn<double>("distance");
    QTest::addColumn<QByteArray>("expected");
    // The pattern joins the last margin to \f0, so it fails if a \deftab comes in between. That
    // covers the RTF default of 720, and the zero row says the same of a distance that is not set.
    QTest::newRow("720 twips") << units(720) << QByteArray("\\margb1440\\f0");
    QTest::newRow("360 twips") << units(360) << QByteArray("\\margb1440\\deftab360\\f0");
    QTest::newRow("zero") << 0.0 << QByteArray("\\margb1440\\f0");
}

void TestRtfWriter::defaultTab()
{
    QFETCH(double, distance);
    QFETCH(QByteArray, expected);
    QTextDocument doc;
    // The document returns its text option by value, so the changed copy has to be set again to
    // take effect.
    QTextOption option = doc.defaultTextOption();
    option.setTabStopDistance(distance);
    doc.setDefaultTextOption(option);
    const QByteArray rtf = writeRtf(&doc);
    QVERIFY2(rtf.contains(expected), rtf.constData());
}

void TestRtfWriter::fontEntriesForWeights_data()
{
    QTest::addColumn<bool>("fullDocument");
    QTest::addColumn<int>("entries");
    // In a fragment the regular and the bold weight get a font table entry each, although both
    // entries show the same family name. In a full document they share one, and \b tells them
    // apart.
    QTest::newRow("PostScript names") << false << 2;
    QTest::newRow("family names") << true << 1;
}

void TestRtfWriter::fontEntriesForWeights()
{
    QFETCH(bool, fullDocument);
    QFETCH(int, entries);
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat regular;
    regular.setFontFamilies({QStringLiteral("Liberation Serif")});
    regular.setFontWeight(QFont::Normal);
    cursor.insertText(QStringLiteral("a"), regular);
    QTextCharFormat bold = regular;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("b"), bold);

    const QByteArray rtf = writeRtf(
        &doc, false, [fullDocument](LRVTextRtfWriter &w) { w.setFullDocument(fullDocument); });
    const QByteArray table = fontTableOf(rtf);
    QCOMPARE(table.count("Liberation Serif;}"), entries);

    // Each run refers to the entry of its own weight.
    const QRegularExpression entry(QStringLiteral("\\{\\\\f(\\d+)[^{}]* Liberation Serif;\\}"));
    // The numbers are read from the table in its own order, since the test does not assume which
    // numbers the writer gives.
    QList<int> numbers;
    for (auto it = entry.globalMatch(QString::fromLatin1(table)); it.hasNext();)
        numbers.append(it.next().captured(1).toInt());
    QCOMPARE(numbers.size(), entries);
    // With one entry, first() and last() are the same number and both runs must refer to it. With
    // two, the regular run has to use the first and the bold run the second. Neither format sets a
    // size, and \fs18 stands for nine points.
    QVERIFY(rtf.contains("{\\f" + num(numbers.first()) + "\\fs18\\b0 a}"));
    QVERIFY(rtf.contains("{\\f" + num(numbers.last()) + "\\fs18\\b1 b}"));
}

void TestRtfWriter::fontFamilyKeywords_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("styleHint");
    QTest::addColumn<QByteArray>("keyword");

    // In the first three rows the family name decides against the style hint: a serif hint does
    // not keep this font from being \ftech, nor the script font below from being \fscript. In the
    // other rows the hint decides.
    QTest::newRow("dingbat") << "Zapf Dingbats" << int(QFont::Serif) << QByteArray("\\ftech");
    QTest::newRow("symbol") << "Symbol Neu" << int(QFont::SansSerif) << QByteArray("\\ftech");
    QTest::newRow("script") << "Brush Script MT" << int(QFont::Serif) << QByteArray("\\fscript");
    QTest::newRow("sans serif") << "Liberation Sans" << int(QFont::SansSerif)
                                << QByteArray("\\fswiss");
    QTest::newRow("serif") << "Liberation Serif" << int(QFont::Serif) << QByteArray("\\froman");
    QTest::newRow("typewriter") << "Liberation Mono" << int(QFont::TypeWriter)
                                << QByteArray("\\fmodern");
    QTest::newRow("decorative") << "DejaVu Sans" << int(QFont::Decorative)
                                << QByteArray("\\fdecor");
    QTest::newRow("any style") << "DejaVu Serif" << int(QFont::AnyStyle) << QByteArray("\\fnil");
}

void TestRtfWriter::fontFamilyKeywords()
{
    QFETCH(QString, family);
    QFETCH(int, styleHint);
    QFETCH(QByteArray, keyword);
    QTextDocument doc;
    QFont font(family);
    font.setStyleHint(QFont::StyleHint(styleHint));
    QTextCharFormat format;
    // Setting the whole font is what brings the style hint into the format. The family name alone
    // would leave the writer without it.
    format.setFont(font);
    fillOneRun(doc, QStringLiteral("x"), format);
    const QByteArray table = fontTableOf(writeRtf(&doc));
    // The font number and the character set may vary, while the keyword and the family are matched
    // exactly. Both are escaped, since the keyword starts with a backslash. They go through one
    // arg() call, so text from the first cannot be mistaken for the second place marker.
    const QRegularExpression entry(
        QStringLiteral("\\{\\\\f\\d+%1\\\\fcharset\\d+\\\\fprq2 %2;\\}")
            .arg(QRegularExpression::escape(QString::fromLatin1(keyword)),
                 QRegularExpression::escape(family)));
    QVERIFY2(entry.match(QString::fromLatin1(table)).hasMatch(), table.constData());
}

void TestRtfWriter::pageBreakNormalisation_data()
{
    QTest::addColumn<bool>("useDocumentAsIs");
    QTest::newRow("clone") << false;
    QTest::newRow("as is") << true;
}

// A break after a paragraph is turned into a break before the next one, as \pagebb is the word at
// hand. The break after A moves to B. The one after C has no following paragraph and is dropped,
// which leaves a single \pagebb.
void TestRtfWriter::pageBreakNormalisation()
{
    QFETCH(bool, useDocumentAsIs);
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextBlockFormat after;
    after.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
    cursor.setBlockFormat(after);
    cursor.insertText(QStringLiteral("A"));
    // An explicit default format is needed here, because a plain insertBlock() would copy the
    // break policy of A to B.
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("B"));
    cursor.insertBlock(after);
    cursor.insertText(QStringLiteral("C"));

    const QByteArray rtf = writeRtf(&doc, useDocumentAsIs);
    QCOMPARE(rtf.count("\\pagebb"), 1);
    QVERIFY2(rtf.contains("\\pard\\plain \\pagebb\\ltrch\\loch {B}"), rtf.constData());

    const QTextBlock a = doc.firstBlock();
    const QTextBlock b = a.next();
    const QTextBlock c = b.next();
    // Written as is, the caller's document is the one that gets changed, so the moved break can be
    // read from its blocks afterwards. In the other case the work is done on a clone and the three
    // policies must be as they were set.
    if (useDocumentAsIs) {
        QCOMPARE(a.blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_Auto);
        QCOMPARE(b.blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
        QCOMPARE(c.blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_Auto);
    } else {
        QCOMPARE(a.blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysAfter);
        QCOMPARE(b.blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_Auto);
        QCOMPARE(c.blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysAfter);
    }
}

// A write that need not change the document reads it in place: the caller's
// undo history and text options survive, and the output is that of a clone.
void TestRtfWriter::writeLeavesDocumentAlone_data()
{
    QTest::addColumn<bool>("pageBreak");
    QTest::addColumn<bool>("showTabs");
    // The plain row needs no change to the document. The page break row needs the break moved, and
    // the flags row has text options that differ from the default, so both would show a change
    // made to the caller's document.
    QTest::newRow("plain") << false << false;
    QTest::newRow("page break") << true << false;
    QTest::newRow("text option flags") << false << true;
}

void TestRtfWriter::writeLeavesDocumentAlone()
{
    QFETCH(bool, pageBreak);
    QFETCH(bool, showTabs);
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("One"));
    QTextBlockFormat second;
    if (pageBreak)
        second.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
    cursor.insertBlock(second);
    cursor.insertText(QStringLiteral("Two"));
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("Three"));
    QTextOption option = doc.defaultTextOption();
    if (showTabs)
        option.setFlags(QTextOption::ShowTabsAndSpaces);
    doc.setDefaultTextOption(option);
    // This makes the later check meaningful: there must be an undo history before the write for
    // its survival to say anything.
    QVERIFY(doc.isUndoAvailable());

    // The reference output comes from a separate copy that the writer may change freely. The copy
    // is made before the write, so it still has the document's original state.
    std::unique_ptr<QTextDocument> copy(doc.clone());
    const QByteArray expected = writeRtf(copy.get(), true);
    QCOMPARE(writeRtf(&doc), expected);
    QVERIFY(doc.isUndoAvailable());
    QCOMPARE(doc.defaultTextOption().flags(), option.flags());
    // In the page break row the middle paragraph must still have its break after it, although the
    // output carries the break on the next one.
    QCOMPARE(doc.firstBlock().next().blockFormat().pageBreakPolicy(), second.pageBreakPolicy());
}

void TestRtfWriter::listParagraphs()
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("One"));
    // createList() turns the paragraph that already holds the text into a list item, and the
    // following insertBlock() continues the same list.
    cursor.createList(QTextListFormat::ListDisc);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Two"));
    QTextBlockFormat plain;
    // A default block format carries no link to a list, so this paragraph leaves the first list
    // and createList() below starts a new one.
    cursor.insertBlock(plain);
    cursor.setBlockFormat(plain);
    cursor.insertText(QStringLiteral("First"));
    cursor.createList(QTextListFormat::ListDecimal);

    // Qt indents a list by its indent step; the label hangs in front.
    const QByteArray fi = "\\li" + num(lrvDocumentUnitsToTwips(doc.indentWidth())) + "\\fi" +
                          num(lrvDocumentUnitsToTwips(-18.0));
    const QByteArray body = bodyOf(writeRtf(&doc));
    QCOMPARE(body, "\n\\pard\\plain " + fi +
                       "\\ltrch\\loch \\ls1\\ilvl0{\\listtext\t \\uc0\\u8226 \t}{One}"
                       "\n\\par\\plain \\ilvl0{\\listtext\t \\uc0\\u8226 \t}{Two}"
                       "\n\\par\\pard\\plain " +
                       fi + "\\ltrch\\loch \\ls2\\ilvl0{\\listtext\t 1.\t}{First}}");
}

// Styles reach the output in two ways: as entries of the style sheet and as references from
// paragraphs and runs that hold a style's id in LRVStyleId. A style that applies to blocks is
// numbered with \s, one for characters with \cs.
void TestRtfWriter::styleSheet()
{
    LRVTextStyle heading;
    heading.id = QUuid::createUuid();
    heading.name = QStringLiteral("Heading 1");
    heading.styleFlags = LRVTextStyle::AppliesToBlockFormat | LRVTextStyle::AppliesToCharFormat;
    heading.blockFormat.setAlignment(Qt::AlignHCenter);
    heading.charFormat.setFontPointSize(16);
    heading.charFormat.setFontWeight(QFont::Bold);
    LRVTextStyle emphasis;
    emphasis.id = QUuid::createUuid();
    emphasis.name = QStringLiteral("Emphasis");
    emphasis.styleFlags = LRVTextStyle::AppliesToCharFormat;
    emphasis.charFormat.setFontPointSize(12);
    emphasis.charFormat.setFontItalic(true);
    // It is handed to the writer with the others, but no paragraph or run refers to it, so it must
    // not be listed.
    LRVTextStyle unused;
    unused.id = QUuid::createUuid();
    unused.name = QStringLiteral("Unused");

    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextBlockFormat headingBlock;
    // The block stores the id and no properties of the style. Its output is therefore \s1 without
    // \qc, which stands in the style sheet entry alone.
    headingBlock.setProperty(LRVStyleId, heading.id);
    cursor.setBlockFormat(headingBlock);
    cursor.insertText(QStringLiteral("Title"));
    cursor.insertBlock(QTextBlockFormat());
    QTextCharFormat emphasised;
    emphasised.setProperty(LRVStyleId, emphasis.id);
    cursor.insertText(QStringLiteral("word"), emphasised);

    // The order here is the reverse of the one expected in the sheet, where the paragraph style
    // comes before the character style.
    const QList<LRVTextStyle> styles{unused, emphasis, heading};
    const QByteArray rtf = writeRtf(&doc, false, [&styles](LRVTextRtfWriter &w) {
        w.setFullDocument(true);
        w.setStyles(styles);
    });
    // Sixteen points become \fs32 and twelve \fs24. The character style is marked with \* so that
    // a reader which does not know it can skip the group.
    QVERIFY2(rtf.contains("{\\stylesheet {\\s0 Normal;}"
                          "{\\s1 \\qc\\f0\\fs32\\b1\\outlinelevel0 Heading 1;}"
                          "{\\*\\cs25 \\f0\\fs24\\i1 Emphasis;}}\n"),
             rtf.constData());
    QVERIFY(rtf.contains("\\pard\\plain \\s1\\ltrch\\loch {Title}"));
    // A paragraph without a style id refers to \s0, the Normal entry. The run names its style and
    // writes its own font and size, while the italic of the style is not repeated.
    QVERIFY(rtf.contains("\\par\\pard\\plain \\s0\\ltrch\\loch {\\cs25\\f0\\fs18 word}"));
    QVERIFY(!rtf.contains("Unused"));

    // Outside full documents there is no style sheet and no reference.
    const QByteArray plain =
        writeRtf(&doc, false, [&styles](LRVTextRtfWriter &w) { w.setStyles(styles); });
    QVERIFY(!plain.contains("stylesheet"));
    QVERIFY(!plain.contains("\\s1"));
}

void TestRtfWriter::informationGroup()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("x"));
    LRVRtfDocumentInformation info;
    info.title = QStringLiteral("A {title}");
    info.author = QStringLiteral("Me");
    info.company = QStringLiteral("Firm");
    info.keywords = QStringLiteral("k");
    const QByteArray rtf = writeRtf(&doc, false, [&info](LRVTextRtfWriter &w) {
        w.setFullDocument(true);
        w.setDocumentInformation(info);
    });
    // The braces in the title must be escaped, or they would close the group early. The pattern
    // stops at \yr because the digits after it depend on the time of the run.
    QVERIFY2(rtf.contains("{\\info\n{\\title A \\{title\\}}\n{\\author Me}\n"
                          "{\\*\\company Firm}\n{\\creatim\\yr"),
             rtf.constData());
    QVERIFY(rtf.contains("}\n{\\revtim\\yr"));
    // The keywords come last, after the two times, and the group closes directly before the paper
    // size.
    QVERIFY(rtf.contains("}\n{\\keywords k}}\\paperw"));

    // Without a title, or outside full documents, there is no group.
    info.title.clear();
    const QByteArray untitled = writeRtf(&doc, false, [&info](LRVTextRtfWriter &w) {
        w.setFullDocument(true);
        w.setDocumentInformation(info);
    });
    QVERIFY(!untitled.contains("\\info"));
}

void TestRtfWriter::onlyKnownControlWords_data()
{
    QTest::addColumn<bool>("fullDocument");
    QTest::newRow("fragment") << false;
    QTest::newRow("full document") << true;
}

// A single document gathers many of the properties tested above, and each control word in its
// output is looked up in the reader's keyword table. A word that the writer starts to use must
// therefore be known there or be added to the list of exceptions.
void TestRtfWriter::onlyKnownControlWords()
{
    QFETCH(bool, fullDocument);
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignJustify);
    block.setProperty(LRVLeftIndent, units(360));
    block.setTextIndent(units(720));
    block.setProperty(LRVRightIndentPosition, units(7000));
    block.setTopMargin(6);
    block.setBottomMargin(6);
    block.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    block.setTabPositions({QTextOption::Tab(50, QTextOption::RightTab)});
    block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    block.setProperty(LRVParagraphDefaultTab, 30.0);
    block.setLayoutDirection(Qt::RightToLeft);
    cursor.setBlockFormat(block);
    QTextCharFormat rich;
    rich.setFontFamilies({QStringLiteral("Liberation Sans")});
    rich.setFontWeight(QFont::Bold);
    rich.setFontItalic(true);
    rich.setUnderlineStyle(QTextCharFormat::DashDotDotLine);
    rich.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    rich.setFontStrikeOut(true);
    rich.setFontCapitalization(QFont::SmallCaps);
    rich.setForeground(Qt::red);
    rich.setBackground(Qt::yellow);
    rich.setTextOutline(QPen(Qt::blue));
    rich.setProperty(LRVRevisionLevel, 3);
    // The text runs through the branches of the escaper: braces, backslash, tab, the special
    // spaces and dashes, a line break, characters inside and outside code page 1252, a control
    // character and both placeholders.
    cursor.insertText(QStringLiteral("a{b}\\c\td\u00A0e\u2011f\u2013g\u2014h\u2022i\u2028j"
                                     "\u00E9\u65E5\uFFFD\x01 <$p> <$pagecount>"),
                      rich);
    cursor.insertBlock(QTextBlockFormat());
    cursor.createList(QTextListFormat::ListDecimal);
    cursor.insertText(QStringLiteral("item"));
    cursor.insertBlock();
    cursor.createList(QTextListFormat::ListSquare);
    cursor.insertText(QStringLiteral("bullet"));

    LRVTextStyle style;
    style.id = QUuid::createUuid();
    style.name = QStringLiteral("Heading 2");
    style.styleFlags = LRVTextStyle::AppliesToBlockFormat;
    QTextBlockFormat styled;
    styled.setProperty(LRVStyleId, style.id);
    cursor.insertBlock(styled);
    cursor.insertText(QStringLiteral("styled"));

    LRVRtfDocumentInformation info;
    info.title = QStringLiteral("T");
    // The styles and the information are passed in both rows, so the fragment row also shows that
    // nothing unknown slips out when they do not apply.
    const QByteArray rtf = writeRtf(&doc, false, [&](LRVTextRtfWriter &w) {
        w.setFullDocument(fullDocument);
        w.setStyles({style});
        w.setDocumentInformation(info);
        w.setColourLinks(true);
    });

    // Words that stand in the output as fixed text and that the reader does
    // not know: the information group's (skipped with it as a whole) and the
    // section endnote numbering word.
    const QSet<QString> allowed{"title", "creatim", "revtim", "yr",  "mo",
                                "dy",    "hr",      "min",    "sec", "saftnnar"};
    const QRegularExpression word(QStringLiteral("\\\\(?:([a-zA-Z]+)(?:-?\\d+)?|(.))"),
                                  QRegularExpression::DotMatchesEverythingOption);
    const QString text = QString::fromLatin1(rtf);
    int words = 0;
    // The count goes up in the loop header, so words from the list of exceptions are counted too,
    // although continue skips their lookup.
    for (auto it = word.globalMatch(text); it.hasNext(); ++words) {
        const QRegularExpressionMatch match = it.next();
        // The pattern has two branches: a word of letters with an optional number, or one other
        // character. For a symbol such as \{ or \' the name is empty, which is not in the list of
        // exceptions, and the second capture is used below.
        const QString name = match.captured(1);
        if (allowed.contains(name))
            continue;
        // The lookup takes the backslash with the word but not its number, so \fs24 is looked up
        // as \fs.
        const QByteArray bytes = "\\" + (name.isEmpty() ? match.captured(2) : name).toLatin1();
        QVERIFY2(lookupKeyword(bytes.constData(), int(bytes.size())) != KwNone, bytes.constData());
    }
    // This guards the loop itself: with a pattern that matched nothing, the test would otherwise
    // pass without having looked at a single word.
    QVERIFY(words > 50);
}

void TestRtfWriter::convenienceFunctions()
{
    // The null cases come first: no document to write gives an empty array, and no document to
    // read into gives false.
    QCOMPARE(documentToRtf(nullptr, false, false, true, QString()), QByteArray());
    QVERIFY(!rtfToDocument(QByteArray("{\\rtf1 x}"), nullptr));

    QTextDocument doc;
    QTextCursor cursor(&doc);
    // The text needs a character outside ASCII, escaped braces, a tab and a paragraph break to
    // come back unchanged, so the reader has to undo what the escaper did.
    cursor.insertText(QStringLiteral("Caf\u00E9 {one}"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("two\tthree"));
    const QByteArray rtf = documentToRtf(&doc, false, false, true, QString());
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QVERIFY(rtf.endsWith("}"));

    QTextDocument back;
    QVERIFY(rtfToDocument(rtf, &back));
    // Plain text is compared and not formatting, since the trip through RTF writes out fonts and
    // sizes that the original leaves unset.
    QCOMPARE(back.toPlainText(), doc.toPlainText());

    // The full-document form reads back as well.
    QTextDocument full;
    QVERIFY(rtfToDocument(documentToRtf(&doc, true, true, true, QString()), &full));
    QCOMPARE(full.toPlainText(), doc.toPlainText());
}

// The macro supplies main() and creates the application object first, which Qt needs before fonts
// and text documents are used. The include after it is required because a class with Q_OBJECT is
// defined in a source file and not in a header.
QTEST_MAIN(TestRtfWriter)
#include "tst_rtfwriter.moc"
