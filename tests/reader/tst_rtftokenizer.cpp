// The tokenizer, group state and dispatch frame of the reader: text, escapes,
// Unicode fallbacks, skipped groups, control-word limits and errors.

#include "lrvtextrtfreader.h"
#include "lrvtextrtfreader_p.h"
#include "rtftestutil.h"

#include <QBuffer>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

// Checks the RTF reader by feeding it small hand-written documents and comparing the plain text,
// error string or block layout that comes out. Qt Test runs each private slot in turn, and a slot
// that has a partner ending in _data runs once for every row the partner adds. Most slots go
// through readRtf(), which hands back the success flag, the error string and the document
// together. The error cases also run the tokenizer alone through LRVTextRtfReaderPrivate::scan()
// and expect the same error code. A few slots build their own buffer and reader, because they need
// control over the target document.
class TestRtfTokenizer : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a data slot with its test by name alone, so text_data() and text() must be
    // renamed together.
    void text_data();
    void text();
    void errors_data();
    void errors();
    void errorStringNamesDevicePosition();
    void invalidCharacters_data();
    void invalidCharacters();
    void longInputAcrossWindowCompaction();
    void pageBreaksAreMovedToTheNextBlock();
    void documentIsClearedAndUndoRestored();
    void nullDocumentFails();
    void plainTextInputIsKeptWhole();
    void escapeInUnknownCodePageConsumesItsDigits();
};

// Builds a control word body of exact length, so that 62 letters (accepted, in text_data()) and 63
// letters (rejected, in errors_data()) sit on either side of the limit.
static QByteArray letters(int n)
{
    return QByteArray(n, 'x');
}

void TestRtfTokenizer::text_data()
{
    // Column names and types must match the QFETCH lines in text(), since the lookup happens by
    // string at run time.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    QTest::newRow("hex escape after literal") << QByteArray("{\\rtf1 A\\'41}") << "AA";
    QTest::newRow("uc1 skips one escape")
        << QByteArray("{\\rtf1\\uc1\\u8364\\'80 x}") << QString::fromUtf8("\u20AC x");
    QTest::newRow("uc2 skips two bytes")
        << QByteArray("{\\rtf1\\uc2\\u8364?? x}") << QString::fromUtf8("\u20AC x");
    // The fallback counts characters: an escape, a control word or symbol and
    // a text byte count one each; a brace ends it unconsumed.
    QTest::newRow("fallback stops at a close brace")
        << QByteArray("{\\rtf1\\uc1\\u8364}") << QString::fromUtf8("\u20AC");
    // The two fallback characters are the escape and the letter a, so the count is used up exactly
    // at the brace and \par still takes effect.
    QTest::newRow("short fallback does not reach the next word")
        << QByteArray("{\\rtf1{\\uc2\\u228\\'E8a}\\par b}") << QString::fromUtf8("\u00E4\nb");
    QTest::newRow("escapes count one each")
        << QByteArray("{\\rtf1\\uc2\\u12354\\'82\\'a0x}") << QString::fromUtf8("\u3042x");
    QTest::newRow("a control word counts one")
        << QByteArray("{\\rtf1\\uc1\\u8364\\emdash x}") << QString::fromUtf8("\u20ACx");
    QTest::newRow("a control symbol counts one")
        << QByteArray("{\\rtf1\\uc1\\u8364\\~x}") << QString::fromUtf8("\u20ACx");
    QTest::newRow("line ends do not count")
        << QByteArray("{\\rtf1\\uc1\\u8364\r\n\\'80x}") << QString::fromUtf8("\u20ACx");
    // The two data bytes are a pair of braces. They are swallowed together with \bin as one
    // fallback character, so they neither open nor close a group, and x survives.
    QTest::newRow("bin data counts one")
        << QByteArray("{\\rtf1\\uc1\\u8364\\bin2 {}x}") << QString::fromUtf8("\u20ACx");
    QTest::newRow("uc0 skips nothing")
        << QByteArray("{\\rtf1\\uc0\\u8364 x}") << QString::fromUtf8("\u20ACx");
    QTest::newRow("negative u wraps") << QByteArray("{\\rtf1\\u-3913 ?}") << QString(QChar(0xF0B7));
    // A missing number yields a question mark, and the fallback rule still applies: a is skipped
    // and b is kept.
    QTest::newRow("u without parameter") << QByteArray("{\\rtf1 \\u ab}") << "?b";
    // Inside the group two characters are skipped after A. Outside it the count is back to one, so
    // only y is dropped after B and z remains.
    QTest::newRow("uc restored at group end")
        << QByteArray("{\\rtf1{\\uc2\\u65 xx}\\u66 yz}") << "ABz";
    QTest::newRow("fallback escape after CR LF")
        << QByteArray("{\\rtf1\\u8364\r\n\\'80x}") << QString::fromUtf8("\u20ACx");
    QTest::newRow("fallback escape after LF")
        << QByteArray("{\\rtf1\\u8364\n\\'80x}") << QString::fromUtf8("\u20ACx");
    QTest::newRow("ignorable unknown group skipped")
        << QByteArray("{\\rtf1{\\*\\unknownword hidden}shown}") << "shown";
    QTest::newRow("unknown group kept")
        << QByteArray("{\\rtf1{\\unknownword visible}}") << "visible";
    // The skip has to follow nested braces: the inner group around b must not end it, so only e,
    // after the matching brace, is text.
    QTest::newRow("nested groups in skipped group")
        << QByteArray("{\\rtf1{\\*\\unknown {a{b}c}d}e}") << "e";
    QTest::newRow("capital B is not bold") << QByteArray("{\\rtf1\\B x}") << "x";
    QTest::newRow("62-letter word parses")
        << QByteArray("{\\rtf1\\" + letters(62) + " after}") << "after";
    QTest::newRow("special characters")
        << QByteArray("{\\rtf1 a\\tab b\\emdash c\\{\\}\\\\\\~\\_\\-}")
        << QString::fromUtf8("a\tb\u2014c{}\\\u00A0\u2011\u00AD");
    QTest::newRow("quotes and dashes")
        << QByteArray("{\\rtf1\\lquote\\rquote\\ldblquote\\rdblquote\\endash\\bullet}")
        << QString::fromUtf8("\u2018\u2019\u201C\u201D\u2013\u2022");
    // A line break is expected as U+2028, which keeps it distinct from the newline that stands for
    // a paragraph end.
    QTest::newRow("line") << QByteArray("{\\rtf1 a\\line b}") << QString::fromUtf8("a\u2028b");
    QTest::newRow("CR LF produce nothing") << QByteArray("{\\rtf1\r\nA\r\n\\par\r\n}") << "A\n";
    QTest::newRow("backslash LF ends paragraph") << QByteArray("{\\rtf1 a\\\nb}") << "a\nb";
    QTest::newRow("backslash CR LF does nothing") << QByteArray("{\\rtf1 a\\\r\nb}") << "ab";
    // Of the two spaces, the first ends the control word and the second is text.
    QTest::newRow("space delimiter consumed once") << QByteArray("{\\rtf1\\par  x}") << "\n x";
    QTest::newRow("negative parameter") << QByteArray("{\\rtf1\\li-720 x}") << "x";
    QTest::newRow("info group leaves no trace")
        << QByteArray("{\\rtf1{\\info{\\title T}{\\author A}}body}") << "body";
    // The five data bytes are a{b}c. Their braces must not be counted, or the group would close at
    // the wrong place and data would leak into the text.
    QTest::newRow("bin data keeps depth") << QByteArray("{\\rtf1{\\bin5 a{b}c}after}") << "after";
    // The nine bytes include both line ends and two closing braces: a, LF, b, CR, LF, c, }, }, d.
    // Dropping line ends before counting would run the data past its real end.
    QTest::newRow("bin over several lines")
        << QByteArray("{\\rtf1{\\bin9 a\nb\r\nc}}d}after}") << "after";
    QTest::newRow("star known word dispatched") << QByteArray("{\\rtf1{\\*\\tab}x}") << "\tx";
    QTest::newRow("empty input") << QByteArray() << "";
    QTest::newRow("double-byte character from two escapes")
        << QByteArray("{\\rtf1\\ansicpg932 \\'82\\'a0}") << QString::fromUtf8("\u3042");
    // In code page 932 the bytes B1 and B2 are complete characters, unlike the lead byte 82 in the
    // row above, so the two escapes must not be joined into one.
    QTest::newRow("two single-byte characters in a double-byte code page")
        << QByteArray("{\\rtf1\\ansicpg932 \\'b1\\'b2}") << QString::fromUtf8("\uFF71\uFF72");
}

// Success is checked before the text, so a failing row prints the reader's own error string
// instead of a bare mismatch.
void TestRtfTokenizer::text()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    const RtfReadResult result = readRtf(rtf);
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(result.plainText(), expected);
}

// The expected column holds the text left in the document after a failed read. Several rows show
// that reading goes on past a bad parameter and that the error is only remembered.
void TestRtfTokenizer::errors_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("code");

    const QString openBrace = QStringLiteral("Unmatched '{' in Rich Text file.");
    const QString closeBrace = QStringLiteral("Unmatched '}' in Rich Text file.");
    const QString parameter = QStringLiteral("Invalid control word parameter encountered.");

    QTest::newRow("extra close brace")
        << QByteArray("{\\rtf1 x}}") << openBrace << "x" << int(UnmatchedOpenBraceError);
    // No group end arrives to flush the text, so the document stays empty although the letters
    // were read.
    QTest::newRow("unclosed group drops pending text")
        << QByteArray("{\\rtf1 text") << closeBrace << "" << int(UnmatchedCloseBraceError);
    // The overlong word itself is dropped, but the space after it is not taken as a delimiter and
    // shows up in the text.
    QTest::newRow("63-letter word") << QByteArray("{\\rtf1\\" + letters(63) + " x}")
                                    << QStringLiteral("Invalid control word encountered.") << " x"
                                    << int(InvalidControlWordError);
    QTest::newRow("word at end of input")
        << QByteArray("{\\rtf1 x}\\par") << QStringLiteral("Invalid control word encountered.")
        << "x" << int(InvalidControlWordError);
    QTest::newRow("backslash at end")
        << QByteArray("{\\rtf1 x}\\") << QStringLiteral("Unexpected end of file.") << "x"
        << int(UnexpectedEndOfFileError);
    // Only the backslash and the quote are consumed when the two hex digits are not both there.
    // The 4 becomes text and the brace still closes the group.
    QTest::newRow("half hex escape") << QByteArray("{\\rtf1 a\\'4}") << parameter << "a4"
                                     << int(InvalidControlWordParameterError);
    QTest::newRow("non-hex escape") << QByteArray("{\\rtf1 a\\'zz b}") << parameter << "azz b"
                                    << int(InvalidControlWordParameterError);
    // A length larger than the remaining input is refused and no data is skipped, so ab is read as
    // ordinary text and both braces keep their meaning.
    QTest::newRow("bin beyond input") << QByteArray("{\\rtf1{\\bin100 ab}}") << parameter << "ab"
                                      << int(InvalidControlWordParameterError);
    // The input has both a broken escape and an extra closing brace. The earlier one must be
    // reported, and the later one must not overwrite it.
    QTest::newRow("first error wins") << QByteArray("{\\rtf1 a\\'4}}") << parameter << "a4"
                                      << int(InvalidControlWordParameterError);
}

void TestRtfTokenizer::errors()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, message);
    QFETCH(QString, expected);
    QFETCH(int, code);
    const RtfReadResult result = readRtf(rtf);
    QVERIFY(!result.ok);
    // Only the start is compared, because the position after it differs from row to row;
    // errorStringNamesDevicePosition() checks the number.
    QVERIFY2(result.errorString.startsWith(message + QLatin1String(" RTF file position: ")),
             qPrintable(result.errorString));
    QCOMPARE(result.plainText(), expected);

    // The tokenizer pass without a document finds the same first error.
    QBuffer buffer;
    buffer.setData(rtf);
    LRVTextRtfReaderPrivate scanner(&buffer);
    QCOMPARE(scanner.scan(), code);
}

void TestRtfTokenizer::errorStringNamesDevicePosition()
{
    const QByteArray rtf("{\\rtf1 x}}");
    const RtfReadResult result = readRtf(rtf);
    // The offending brace is the last byte, so the position equals the input size of 10: it counts
    // the bytes consumed, including the brace itself.
    QCOMPARE(
        result.errorString,
        QStringLiteral("Unmatched '{' in Rich Text file. RTF file position: %1").arg(rtf.size()));

    const RtfReadResult good = readRtf("{\\rtf1 x}");
    QVERIFY(good.ok);
    QVERIFY(good.errorString.isEmpty());
}

void TestRtfTokenizer::invalidCharacters_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<QString>("expected");

    // The literal is split after \x93 because a C++ hex escape takes every hex digit that follows,
    // and the letter b would become part of it.
    QTest::newRow("raw 0x93 replaced") << QByteArray("{\\rtf1 a\x93"
                                                     "b}")
                                       << false << QString::fromUtf8("a\uFFFDb");
    QTest::newRow("raw 0x93 removed") << QByteArray("{\\rtf1 a\x93"
                                                    "b}")
                                      << true << "ab";
    // The same byte written as an escape goes through the code page and gives a left double
    // quotation mark, whereas the raw byte counts as invalid.
    QTest::newRow("escaped 0x93 decoded")
        << QByteArray("{\\rtf1 a\\'93b}") << false << QString::fromUtf8("a\u201Cb");
    QTest::newRow("escaped 0x7f replaced")
        << QByteArray("{\\rtf1 \\'7f}") << false << QString::fromUtf8("\uFFFD");
    QTest::newRow("raw latin-1 kept")
        << QByteArray("{\\rtf1 \xe9}") << true << QString::fromUtf8("\u00E9");
    QTest::newRow("plain text input replaced") << QByteArray("a\x7f"
                                                             "b")
                                               << false << QString::fromUtf8("a\uFFFDb");
    QTest::newRow("plain text input removed") << QByteArray("a\x7f"
                                                            "b")
                                              << true << "ab";
    // Removal is switched on, yet the escape for a byte without a 1252 mapping still leaves a null
    // character in the text.
    QTest::newRow("undefined 1252 byte")
        << QByteArray("{\\rtf1 a\\'81b}") << true << QString::fromUtf8("a") + QChar(0) + "b";
}

void TestRtfTokenizer::invalidCharacters()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, remove);
    QFETCH(QString, expected);
    const RtfReadResult result = readRtf(rtf, remove);
    // Invalid characters are replaced or removed without turning the read into a failure.
    QVERIFY(result.ok);
    QCOMPARE(result.plainText(), expected);
}

void TestRtfTokenizer::longInputAcrossWindowCompaction()
{
    // Escapes, words and long lines cross the 1024-byte steps of the window.
    QByteArray rtf("{\\rtf1 ");
    QString expected;
    for (int i = 0; i < 3000; ++i) {
        rtf += "caf\\'e9 ";
        expected += QString::fromUtf8("caf\u00E9 ");
        // The repeated unit is 8 bytes long and divides 1024, so on its own it would meet each
        // step at the same point. The 5 bytes added here shift it, letting the steps cut through
        // different parts of the escape.
        if (i % 500 == 499) {
            rtf += "\\par\n";
            expected += QLatin1Char('\n');
        }
    }
    rtf += QByteArray(5000, 'z') + "}";
    expected += QString(5000, QLatin1Char('z'));
    const RtfReadResult result = readRtf(rtf);
    QVERIFY(result.ok);
    QCOMPARE(result.plainText(), expected);
}

void TestRtfTokenizer::pageBreaksAreMovedToTheNextBlock()
{
    // This gives four blocks: A, the empty one opened by \par, B, and the empty one opened by the
    // last \page. Each \page starts a new block that carries the break before itself, so blocks 2
    // and 3 have it.
    const RtfReadResult result = readRtf("{\\rtf1 A\\par\\page B\\page}");
    QVERIFY(result.ok);
    // The document belongs to result, so this pointer and the lambda using it are valid only while
    // result lives.
    QTextDocument *doc = result.document.get();
    QCOMPARE(doc->blockCount(), 4);
    const auto policy = [doc](int n) {
        return doc->findBlockByNumber(n).blockFormat().pageBreakPolicy();
    };
    for (int n = 0; n < 4; ++n)
        QVERIFY(!policy(n).testFlag(QTextFormat::PageBreak_AlwaysAfter));
    QVERIFY(!policy(0).testFlag(QTextFormat::PageBreak_AlwaysBefore));
    QVERIFY(!policy(1).testFlag(QTextFormat::PageBreak_AlwaysBefore));
    QVERIFY(policy(2).testFlag(QTextFormat::PageBreak_AlwaysBefore));
    QVERIFY(policy(3).testFlag(QTextFormat::PageBreak_AlwaysBefore));
    QCOMPARE(doc->findBlockByNumber(2).text(), QStringLiteral("B"));
}

// Runs with undo on and off, because the reader must put back whichever setting it found. The old
// text must be gone, and the load itself must not be left as an undoable step.
void TestRtfTokenizer::documentIsClearedAndUndoRestored()
{
    for (bool undo : {true, false}) {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("old text"));
        doc.setUndoRedoEnabled(undo);
        QBuffer buffer;
        buffer.setData("{\\rtf1 new}");
        LRVTextRtfReader reader(&buffer);
        QVERIFY(reader.read(&doc));
        QCOMPARE(doc.toPlainText(), QStringLiteral("new"));
        QCOMPARE(doc.isUndoRedoEnabled(), undo);
        QVERIFY(!doc.isUndoAvailable());
    }
}

// A missing document gives false with an empty error string, so callers must test the return value
// and not the message.
void TestRtfTokenizer::nullDocumentFails()
{
    QBuffer buffer;
    buffer.setData("{\\rtf1 x}");
    LRVTextRtfReader reader(&buffer);
    QVERIFY(!reader.read(nullptr));
    QVERIFY(reader.errorString().isEmpty());
}

// Input without an RTF header is taken as text. The 200 lines come to 5890 bytes, well beyond one
// 1024-byte step, so bytes lost while looking for the header or moving the window would show.
void TestRtfTokenizer::plainTextInputIsKeptWhole()
{
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += "line " + QByteArray::number(i) + " of a plain text file\n";
    const RtfReadResult result = readRtf(text);
    QVERIFY(result.ok);
    QCOMPARE(result.plainText(), QString::fromLocal8Bit(text));
}

void TestRtfTokenizer::escapeInUnknownCodePageConsumesItsDigits()
{
    // The symbol code page has no converter: the escape stands for one
    // character (the default character of whatever code page was known
    // last), never for its own digits.
    const RtfReadResult result = readRtf("{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0 \\'b7x}");
    QVERIFY(result.ok);
    // Had the digits b and 7 stayed in the text, there would be at least three characters. The
    // first one is not compared, since it depends on the code page in use.
    QCOMPARE(result.plainText().size(), 2);
    QCOMPARE(result.plainText().at(1), QLatin1Char('x'));
}

// The class is declared in this source file, so the moc output has to be included here, after it;
// without that the meta-object code would be missing at link time.
QTEST_MAIN(TestRtfTokenizer)
#include "tst_rtftokenizer.moc"
