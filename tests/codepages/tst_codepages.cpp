// Code-page tables and conversions: the charset table, code-page information,
// decoding of escape bytes and the encoding used for the writer's 8-bit
// fallback text.

#include "lrvrtfcodepages.h"

#include <QtTest>

// Exercises four functions through Qt Test: charset number to code page, code-page information,
// bytes to one character, and one character to bytes. A code page without a converter answers with
// whatever code page was last asked about, and that memory outlives a single test. Qt Test runs
// the slots in the order they are declared, so the slot that expects an empty memory has to stay
// first. Later tests that depend on the memory first ask for a known page to set it. Where a slot
// has a twin ending in _data, the twin fills a table and the slot then runs once per row.
class TestCodePages : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: nothing has been asked yet, so an unknown code page has no
    // earlier answer to borrow.
    void unknownCodePageBeforeAnyAnswer();

    void charsetToCodePageTable_data();
    void charsetToCodePageTable();
    void everyCharsetCodePageIsKnownOrUnknownAsIntended_data();
    void everyCharsetCodePageIsKnownOrUnknownAsIntended();
    void codePageInformation_data();
    void codePageInformation();
    void decode_data();
    void decode();
    void unknownCodePageBorrowsTheLastAnswer();
    void asciiBytesWithoutConverterAreThemselves();
    void encode_data();
    void encode();
};

void TestCodePages::unknownCodePageBeforeAnyAnswer()
{
    // Page 42 is what the charset table gives for symbol fonts. With nothing to borrow, the answer
    // is size 0 and a null character, so a caller can tell "no answer" from a real page, whose
    // size is at least 1.
    const LRVCodePageInfo info = codePageInfo(42);
    QCOMPARE(info.maxCharSize, 0);
    QCOMPARE(info.defaultChar, QChar());
    // The built-in 1252 table does not count as an answer.
    QCOMPARE(decodeBytes("\x93", 1252), QChar(0x201C));
    // This must follow the 1252 decode above. Page 1252 has '?' as its default character, so if
    // that decode had been remembered, this byte would give '?' instead of a null character.
    QCOMPARE(decodeBytes("\xb7", 42), QChar());
}

void TestCodePages::charsetToCodePageTable_data()
{
    QTest::addColumn<int>("charset");
    QTest::addColumn<int>("codePage");

    QTest::newRow("ansi") << 0 << 1252;
    // Charset 1 gives page 0, which is no fixed page but stands for the local one. The later
    // tables call it "local ansi" and expect the same results from it as from 1252.
    QTest::newRow("default") << 1 << 0;
    QTest::newRow("symbol") << 2 << 42;
    QTest::newRow("mac roman") << 77 << 10000;
    QTest::newRow("mac japanese") << 78 << 10001;
    QTest::newRow("mac cyrillic") << 89 << 10007;
    QTest::newRow("shift-jis") << 128 << 932;
    QTest::newRow("hangul") << 129 << 949;
    QTest::newRow("johab") << 130 << 1361;
    QTest::newRow("gb2312") << 134 << 936;
    QTest::newRow("big5") << 136 << 950;
    QTest::newRow("greek") << 161 << 1253;
    QTest::newRow("turkish") << 162 << 1254;
    QTest::newRow("vietnamese") << 163 << 1258;
    QTest::newRow("hebrew") << 177 << 1255;
    QTest::newRow("arabic") << 178 << 1256;
    QTest::newRow("baltic") << 186 << 1257;
    QTest::newRow("russian") << 204 << 1251;
    QTest::newRow("thai") << 222 << 874;
    QTest::newRow("eastern europe") << 238 << 1250;
    QTest::newRow("pc 437") << 254 << 437;
    QTest::newRow("oem") << 255 << 850;
    // The two rows outside 0 to 255 give 1252, the same page as charset 0, so a damaged charset
    // number still leads to a usable page.
    QTest::newRow("negative") << -1 << 1252;
    QTest::newRow("too large") << 256 << 1252;
}

void TestCodePages::charsetToCodePageTable()
{
    QFETCH(int, charset);
    QFETCH(int, codePage);
    QCOMPARE(charsetToCodePage(charset), codePage);
}

void TestCodePages::everyCharsetCodePageIsKnownOrUnknownAsIntended_data()
{
    QTest::addColumn<int>("codePage");
    // Holds the expected size, except that -1 marks a page without a converter, whose size depends
    // on the page asked before it.
    QTest::addColumn<int>("maxCharSize");

    // Single-byte pages with a converter.
    for (int cp : {0, 437, 850, 874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 10000,
                   10006, 10007, 10029, 10081})
        QTest::addRow("%d", cp) << cp << 1;
    // Double-byte pages.
    for (int cp : {932, 936, 949, 950})
        QTest::addRow("%d", cp) << cp << 2;
    // Mac pages ICU lacks, read through their closest relatives.
    for (int cp : {10004, 10005, 10021})
        QTest::addRow("%d", cp) << cp << 1;
    // These relatives are double-byte pages, so the size expected is 2, while the three Mac pages
    // above are read through single-byte ones.
    for (int cp : {10001, 10002, 10003, 10008})
        QTest::addRow("%d", cp) << cp << 2;
    // No converter: these borrow the previous answer.
    for (int cp : {42, 1361})
        QTest::addRow("%d", cp) << cp << -1;
}

void TestCodePages::everyCharsetCodePageIsKnownOrUnknownAsIntended()
{
    QFETCH(int, codePage);
    QFETCH(int, maxCharSize);

    // Prime with a known answer that no page of the table gives.
    QCOMPARE(codePageInfo(65001).maxCharSize, 3);
    const LRVCodePageInfo info = codePageInfo(codePage);
    // Page 65001 has just answered 3, a size no row lists. Page 42 must therefore give 3 by
    // borrowing and 932 must give its own 2. A listed page that lost its converter would also show
    // 3 and fail, instead of passing by luck on a borrowed 1 or 2.
    QCOMPARE(info.maxCharSize, maxCharSize == -1 ? 3 : maxCharSize);
}

void TestCodePages::codePageInformation_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<int>("maxCharSize");
    QTest::addColumn<QChar>("defaultChar");

    QTest::newRow("1252") << 1252 << 1 << QChar(u'?');
    QTest::newRow("local ansi") << 0 << 1 << QChar(u'?');
    QTest::newRow("1251") << 1251 << 1 << QChar(u'?');
    // The only default character here that is not '?'. The borrowing tests use 932 for this
    // reason: U+30FB together with size 2 can't be mistaken for the answer of 1252 or 1251.
    QTest::newRow("932") << 932 << 2 << QChar(0x30FB);
    QTest::newRow("936") << 936 << 2 << QChar(u'?');
    QTest::newRow("949") << 949 << 2 << QChar(u'?');
    QTest::newRow("950") << 950 << 2 << QChar(u'?');
    QTest::newRow("mac roman") << 10000 << 1 << QChar(u'?');
}

void TestCodePages::codePageInformation()
{
    QFETCH(int, codePage);
    QFETCH(int, maxCharSize);
    QFETCH(QChar, defaultChar);

    for (int round = 0; round < 2; ++round) { // the second answer comes from the cache
        const LRVCodePageInfo info = codePageInfo(codePage);
        QCOMPARE(info.maxCharSize, maxCharSize);
        QCOMPARE(info.defaultChar, defaultChar);
    }
}

void TestCodePages::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("codePage");
    // A decode gives a single QChar however many bytes go in. Bytes after the first complete
    // character are dropped, as the rows "1252 first byte decides" and "932 two single bytes give
    // the first" show.
    QTest::addColumn<QChar>("expected");

    QTest::newRow("1252 ascii") << QByteArray("A") << 1252 << QChar(u'A');
    // Bytes 0x80 to 0x9F are where 1252 departs from Latin-1: 0x80 is U+20AC, while 0xC0 further
    // down keeps its own value, U+00C0. Treating the page as Latin-1 would pass the later rows and
    // fail here.
    QTest::newRow("1252 euro") << QByteArray("\x80") << 1252 << QChar(0x20AC);
    QTest::newRow("1252 left quote") << QByteArray("\x93") << 1252 << QChar(0x201C);
    QTest::newRow("1252 small tilde") << QByteArray("\x98") << 1252 << QChar(0x02DC);
    QTest::newRow("1252 A grave") << QByteArray("\xc0") << 1252 << QChar(0x00C0);
    QTest::newRow("1252 delete") << QByteArray("\x7f") << 1252 << QChar(0x007F);
    QTest::newRow("1252 y diaeresis") << QByteArray("\xff") << 1252 << QChar(0x00FF);
    // Bytes that 1252 leaves undefined give a null character, not the '?' that codePageInfo
    // reports for the page. The other pages differ: an undefined byte in 1253 does give '?'. The
    // cast to uchar keeps the row name at two digits, since a negative char would print as
    // ffffff81.
    for (const char b : {'\x81', '\x8d', '\x8f', '\x90', '\x9d'})
        QTest::addRow("1252 undefined %02x", uchar(b)) << QByteArray(1, b) << 1252 << QChar();
    QTest::newRow("1252 first byte decides") << QByteArray("\x93\x94") << 1252 << QChar(0x201C);
    // Empty input follows the same split: null for 1252, but the default character for a page such
    // as 936, as the last row of this table shows.
    QTest::newRow("1252 nothing") << QByteArray() << 1252 << QChar();

    QTest::newRow("local ansi") << QByteArray("\xc0") << 0 << QChar(0x00C0);
    // The same byte 0xC0 as in the row above, now U+0410, so the result has to come from the page
    // asked for and not from a remembered one.
    QTest::newRow("1251 cyrillic A") << QByteArray("\xc0") << 1251 << QChar(0x0410);
    QTest::newRow("1250 S caron") << QByteArray("\x8a") << 1250 << QChar(0x0160);
    QTest::newRow("1253 alpha") << QByteArray("\xc1") << 1253 << QChar(0x0391);
    QTest::newRow("1255 alef") << QByteArray("\xe0") << 1255 << QChar(0x05D0);
    QTest::newRow("1256 alef") << QByteArray("\xc7") << 1256 << QChar(0x0627);
    QTest::newRow("874 ko kai") << QByteArray("\xa1") << 874 << QChar(0x0E01);
    QTest::newRow("437 e acute") << QByteArray("\x82") << 437 << QChar(0x00E9);
    QTest::newRow("850 e acute") << QByteArray("\x82") << 850 << QChar(0x00E9);
    QTest::newRow("mac roman bullet") << QByteArray("\xa5") << 10000 << QChar(0x2022);
    QTest::newRow("mac cyrillic A") << QByteArray("\x80") << 10007 << QChar(0x0410);

    // 0x82 is a lead byte in 932 and means nothing alone. With 0xA0 it gives U+3042; alone, or
    // before 0x20, which can't be a trail byte, it gives the default U+30FB in the strict rows
    // below.
    QTest::newRow("932 hiragana a") << QByteArray("\x82\xa0") << 932 << QChar(0x3042);
    QTest::newRow("932 backslash") << QByteArray("\x5c") << 932 << QChar(u'\\');
    QTest::newRow("932 half-width katakana") << QByteArray("\xb1") << 932 << QChar(0xFF71);
    QTest::newRow("932 two single bytes give the first") << QByteArray("AB") << 932 << QChar(u'A');
    QTest::newRow("936 ni") << QByteArray("\xc4\xe3") << 936 << QChar(0x4F60);
    QTest::newRow("949 ga") << QByteArray("\xb0\xa1") << 949 << QChar(0xAC00);
    QTest::newRow("950 zhong") << QByteArray("\xa4\xa4") << 950 << QChar(0x4E2D);

    // Strict conversion: what the code page does not define gives its
    // default character.
    QTest::newRow("932 lone lead byte") << QByteArray("\x82") << 932 << QChar(0x30FB);
    QTest::newRow("932 invalid trail byte") << QByteArray("\x82\x20") << 932 << QChar(0x30FB);
    QTest::newRow("1253 undefined") << QByteArray("\xd2") << 1253 << QChar(u'?');
    QTest::newRow("1255 undefined") << QByteArray("\xd9") << 1255 << QChar(u'?');
    QTest::newRow("936 nothing") << QByteArray() << 936 << QChar(u'?');
}

void TestCodePages::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, codePage);
    QFETCH(QChar, expected);
    QCOMPARE(decodeBytes(bytes, codePage), expected);
}

void TestCodePages::unknownCodePageBorrowsTheLastAnswer()
{
    QCOMPARE(codePageInfo(932).maxCharSize, 2);
    // Both fields are borrowed, not just the size. Since 932 was asked just before, page 42
    // answers 2 and U+30FB.
    LRVCodePageInfo info = codePageInfo(42);
    QCOMPARE(info.maxCharSize, 2);
    QCOMPARE(info.defaultChar, QChar(0x30FB));
    QCOMPARE(decodeBytes("\xb7", 42), QChar(0x30FB));

    QCOMPARE(codePageInfo(1251).maxCharSize, 1);
    // Asking 1251 replaced the 932 answer, so the undecodable byte now becomes '?' and no longer
    // U+30FB.
    QCOMPARE(decodeBytes("\xc1", 1361), QChar(u'?'));
    // 10003 is not an unknown page, because it is read through a relative. Its size 2 differs from
    // the 1 that 1251 left behind, which proves the answer is its own.
    info = codePageInfo(10003);
    QCOMPARE(info.maxCharSize, 2);
    QCOMPARE(info.defaultChar, QChar(u'?'));
    // A negative number is handled like any unknown page: a byte above 0x7F gives the borrowed
    // default character.
    QCOMPARE(decodeBytes("\xc1", -7), QChar(u'?'));
}

void TestCodePages::asciiBytesWithoutConverterAreThemselves()
{
    // Without a converter an ASCII byte is taken as it is, as in every code
    // page a document can name: the writer's escapes of control characters
    // in a symbol font read back.
    QCOMPARE(codePageInfo(1251).maxCharSize, 1);
    // The borrowed default is '?' at this point, so an ASCII byte that took the fallback path
    // would come back as '?' in each of these lines.
    QCOMPARE(decodeBytes("\x41", 1361), QChar(u'A'));
    // The array is built by count because a QByteArray made from the literal "\0" stops at the
    // terminator and would be empty.
    QCOMPARE(decodeBytes(QByteArray(1, '\0'), 42), QChar(u'\0'));
    QCOMPARE(decodeBytes("\x06", 42), QChar(u'\x06'));
    // 0x7F is the last byte taken as it is. The bytes 0xB7 and 0xC1 in the test before this one
    // lie above the limit and give the default character.
    QCOMPARE(decodeBytes("\x7f", -7), QChar(u'\x7f'));
}

void TestCodePages::encode_data()
{
    QTest::addColumn<QChar>("ch");
    QTest::addColumn<int>("codePage");
    // Passed to encodeChar as the caller's knowledge of the page. The rows with 0 leave the size
    // to be found from the code-page information.
    QTest::addColumn<int>("maxCharSize");
    // Goes in and comes out: a null fallback is filled in when encodeChar needs one, while a given
    // one is kept. The column fallbackAfter holds the value expected afterwards.
    QTest::addColumn<QChar>("fallback");
    QTest::addColumn<int>("askedBefore"); // code page whose information was asked last
    QTest::addColumn<QChar>("first");
    // Null when the result is a single byte, which is how a caller knows whether to write one byte
    // or two.
    QTest::addColumn<QChar>("second");
    QTest::addColumn<QChar>("fallbackAfter");

    // Stands for three things, depending on the column: no fallback given, no second byte, and a
    // fallback that was never needed and so stays null.
    const QChar none;
    QTest::newRow("1252 ascii") << QChar(u'A') << 1252 << 1 << none << 1252 << QChar(0x41) << none
                                << none;
    QTest::newRow("1252 euro") << QChar(0x20AC) << 1252 << 1 << none << 1252 << QChar(0x80) << none
                               << none;
    QTest::newRow("1252 small tilde")
        << QChar(0x02DC) << 1252 << 1 << none << 1252 << QChar(0x98) << none << none;
    QTest::newRow("local ansi") << QChar(0x00E9) << 0 << 1 << none << 1252 << QChar(0xE9) << none
                                << none;
    QTest::newRow("1251 cyrillic A")
        << QChar(0x0410) << 1251 << 1 << none << 1252 << QChar(0xC0) << none << none;
    QTest::newRow("1253 omega") << QChar(0x03A9) << 1253 << 1 << none << 1252 << QChar(0xD9) << none
                                << none;
    QTest::newRow("mac roman bullet")
        << QChar(0x2022) << 10000 << 1 << none << 1252 << QChar(0xA5) << none << none;

    // What the code page cannot represent becomes its default byte.
    QTest::newRow("1252 cyrillic")
        << QChar(0x0410) << 1252 << 1 << QChar(u'x') << 1252 << QChar(u'?') << none << QChar(u'x');
    QTest::newRow("1252 lone surrogate")
        << QChar(0xD800) << 1252 << 1 << none << 1252 << QChar(u'?') << none << none;
    // A size of 2 is an upper limit, not a fixed width. 'A' takes one byte in 932, and the second
    // stays null.
    QTest::newRow("932 ascii in a double-byte page")
        << QChar(u'A') << 932 << 2 << none << 1252 << QChar(0x41) << none << none;
    QTest::newRow("932 unmappable")
        << QChar(0x0510) << 932 << 2 << none << 1252 << QChar(u'?') << none << none;

    // The lead byte comes first: U+3042 becomes 0x82 then 0xA0, the same pair the decode table
    // reads back to U+3042.
    QTest::newRow("932 hiragana a")
        << QChar(0x3042) << 932 << 2 << none << 1252 << QChar(0x82) << QChar(0xA0) << none;
    QTest::newRow("936 ni") << QChar(0x4F60) << 936 << 2 << none << 1252 << QChar(0xC4)
                            << QChar(0xE3) << none;
    QTest::newRow("949 ga") << QChar(0xAC00) << 949 << 2 << none << 1252 << QChar(0xB0)
                            << QChar(0xA1) << none;
    QTest::newRow("950 zhong") << QChar(0x4E2D) << 950 << 2 << none << 1252 << QChar(0xA4)
                               << QChar(0xA4) << none;
    // The best-fit mapping of the Japanese page.
    QTest::newRow("932 yen sign") << QChar(0x00A5) << 932 << 2 << none << 1252 << QChar(0x5C)
                                  << none << none;

    // No conversion: the fallback, once or twice by the character size.
    QTest::newRow("symbol, one byte, given fallback")
        << QChar(0xF0B7) << 42 << 1 << QChar(u'x') << 1252 << QChar(u'x') << none << QChar(u'x');
    QTest::newRow("symbol, two bytes, given fallback")
        << QChar(0xF0B7) << 42 << 2 << QChar(u'x') << 1252 << QChar(u'x') << QChar(u'x')
        << QChar(u'x');
    // Neither size nor fallback is given, so both come from the last answer. After 1252 that is
    // size 1 and '?', giving one '?'; after 932 in the next row it is size 2 and U+30FB, giving
    // that character twice.
    QTest::newRow("symbol after 1252")
        << QChar(0xF0B7) << 42 << 0 << none << 1252 << QChar(u'?') << none << QChar(u'?');
    QTest::newRow("symbol after 932") << QChar(0xF0B7) << 42 << 0 << none << 932 << QChar(0x30FB)
                                      << QChar(0x30FB) << QChar(0x30FB);
    // More than two bytes is no answer either.
    QTest::newRow("utf-8 three bytes")
        << QChar(0x3042) << 65001 << 0 << none << 1252 << QChar(u'?') << QChar(u'?') << QChar(u'?');
}

void TestCodePages::encode()
{
    QFETCH(QChar, ch);
    QFETCH(int, codePage);
    QFETCH(int, maxCharSize);
    QFETCH(QChar, fallback);
    QFETCH(int, askedBefore);
    QFETCH(QChar, first);
    QFETCH(QChar, second);
    QFETCH(QChar, fallbackAfter);

    // Sets the remembered answer afresh for each row, since the row before left its own behind.
    // The check for a size above 0 also proves that the page asked is a known one.
    QVERIFY(codePageInfo(askedBefore).maxCharSize > 0);
    // QFETCH makes fallback a local copy, so encodeChar can change it here without altering the
    // table's row.
    const QPair<QChar, QChar> bytes = encodeChar(ch, codePage, maxCharSize, fallback);
    QCOMPARE(bytes.first, first);
    QCOMPARE(bytes.second, second);
    QCOMPARE(fallback, fallbackAfter);
}

// No application object is created, as none of the conversions needs one. The tests share one
// process and with it the remembered answer.
QTEST_APPLESS_MAIN(TestCodePages)
#include "tst_codepages.moc"
