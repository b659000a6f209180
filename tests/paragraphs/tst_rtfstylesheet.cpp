// The style sheet: entries with formatting become styles that \s applies in
// the body; \cs and entries without formatting change nothing.

#include "lrvformatproperties.h"
#include "rtftestutil.h"

#include <QBuffer>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

class TestRtfStyleSheet : public QObject
{
    Q_OBJECT

private slots:
    void styles_data();
    void styles();
    void outlineLevelInStyleSheet_data();
    void outlineLevelInStyleSheet();
    void styleSheetTextStaysOutOfTheBody();
    void stylesLastOneRead();
};

namespace {

QByteArray rtf(const QByteArray &body)
{
    return "{\\rtf1\\ansi " + body + "}";
}

} // namespace

void TestRtfStyleSheet::styles_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("alignment"); // of the paragraph "text"; 0 = none
    QTest::addColumn<bool>("hasLeftIndent");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    QTest::newRow("applied with s1")
        << QByteArray("{\\stylesheet{\\s1\\qc\\b Heading 1;}}\\pard\\s1 text")
        << int(Qt::AlignHCenter) << false << true << false;
    QTest::newRow("character style ignored with cs5")
        << QByteArray("{\\stylesheet{\\cs5\\i Emphasis;}}\\pard\\cs5 text") << 0 << false << false
        << false;
    QTest::newRow("character style keeps no paragraph part")
        << QByteArray("{\\stylesheet{\\cs5\\qc Emphasis;}}\\pard\\s5 text") << 0 << false << false
        << false;
    QTest::newRow("empty style creates nothing")
        << QByteArray("{\\stylesheet{\\s2 Empty Style;}}\\pard\\qr\\s2 text") << int(Qt::AlignRight)
        << false << false << false;
    QTest::newRow("unknown style changes nothing")
        << QByteArray("\\pard\\qr\\s9 text") << int(Qt::AlignRight) << false << false << false;
    QTest::newRow("entry without a name creates nothing")
        << QByteArray("{\\stylesheet{\\s1\\qc}}\\pard\\qr\\s1 text") << int(Qt::AlignRight) << false
        << false << false;
    QTest::newRow("last entry reaches the body without pard")
        << QByteArray("{\\stylesheet{\\s0 Normal;}{\\s1\\qc Heading;}}text")
        << int(Qt::AlignHCenter) << false << false << false;
    QTest::newRow("style replaces the paragraph format")
        << QByteArray("{\\stylesheet{\\s1\\qc H;}}\\pard\\li720\\s1 text") << int(Qt::AlignHCenter)
        << false << false << false;
    QTest::newRow("entry starts from empty formats")
        << QByteArray("\\qr\\i{\\stylesheet{\\s1\\li720 H;}}\\pard\\s1 text") << 0 << true << false
        << true;
    QTest::newRow("later entry with the same key wins")
        << QByteArray("{\\stylesheet{\\s1\\qc A;}{\\s1\\qr B;}}\\pard\\s1 text")
        << int(Qt::AlignRight) << false << false << false;
    QTest::newRow("paragraph-only style keeps the character format")
        << QByteArray("{\\stylesheet{\\s1\\qc H;}}\\pard\\i\\s1 text") << int(Qt::AlignHCenter)
        << false << false << true;
}

void TestRtfStyleSheet::styles()
{
    QFETCH(QByteArray, body);
    QFETCH(int, alignment);
    QFETCH(bool, hasLeftIndent);
    QFETCH(bool, bold);
    QFETCH(bool, italic);

    const RtfReadResult result = readRtf(rtf(body));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(result.plainText(), QStringLiteral("text"));
    const QTextBlock block = result.document->firstBlock();
    QCOMPARE(block.blockFormat().intProperty(QTextFormat::BlockAlignment), alignment);
    QCOMPARE(block.blockFormat().hasProperty(LRVLeftIndent), hasLeftIndent);
    QVERIFY(!block.blockFormat().hasProperty(LRVStyleId));
    const QTextCharFormat format = block.begin().fragment().charFormat();
    QCOMPARE(format.fontWeight() >= QFont::Bold, bold);
    QCOMPARE(format.fontItalic(), italic);
    QVERIFY(!format.hasProperty(LRVStyleId));
}

void TestRtfStyleSheet::outlineLevelInStyleSheet_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QVariant>("headingLevel"); // invalid: absent

    // Outline level N is heading level N + 1; a style named "heading N" is
    // level N, also as an earlier writer wrote it (with outline level N).
    QTest::newRow("heading 1 as Word writes it")
        << QByteArray("{\\stylesheet{\\s1\\outlinelevel0 heading 1;}}\\pard\\s1 text")
        << QVariant(1);
    QTest::newRow("heading 1 as an earlier writer wrote it")
        << QByteArray("{\\stylesheet{\\s1\\outlinelevel1 heading 1;}}\\pard\\s1 text")
        << QVariant(1);
    QTest::newRow("outline level 0 is heading 1")
        << QByteArray("{\\stylesheet{\\s1\\outlinelevel0\\qc H;}}\\pard\\s1 text") << QVariant(1);
    QTest::newRow("outline level 1 is heading 2")
        << QByteArray("{\\stylesheet{\\s1\\outlinelevel1\\qc Title Two;}}\\pard\\s1 text")
        << QVariant(2);
    QTest::newRow("a heading name without a level")
        << QByteArray("{\\stylesheet{\\s1\\qc Heading 3;}}\\pard\\s1 text") << QVariant(3);
    QTest::newRow("no level, no heading name")
        << QByteArray("{\\stylesheet{\\s1\\qc Body;}}\\pard\\s1 text") << QVariant();
}

void TestRtfStyleSheet::outlineLevelInStyleSheet()
{
    QFETCH(QByteArray, body);
    QFETCH(QVariant, headingLevel);

    const RtfReadResult result = readRtf(rtf(body));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    const QTextBlockFormat format = result.document->firstBlock().blockFormat();
    QCOMPARE(format.hasProperty(QTextFormat::HeadingLevel), headingLevel.isValid());
    if (headingLevel.isValid())
        QCOMPARE(format.headingLevel(), headingLevel.toInt());
    // Inside the style sheet the word is a heading level, never an outline level.
    QVERIFY(!format.hasProperty(LRVOutlineLevel));
}

void TestRtfStyleSheet::styleSheetTextStaysOutOfTheBody()
{
    const RtfReadResult result =
        readRtf(rtf("{\\stylesheet{\\s0 Normal;}{\\s1\\b Heading 1;}{\\*\\cs10 Default;}}Body"));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(result.plainText(), QStringLiteral("Body"));
}

void TestRtfStyleSheet::stylesLastOneRead()
{
    QBuffer buffer;
    buffer.setData(rtf("{\\stylesheet{\\s1\\qc Centred;}}\\pard\\s1 text"));
    LRVTextRtfReader reader(&buffer);
    QTextDocument first;
    QVERIFY(reader.read(&first));
    QCOMPARE(first.firstBlock().blockFormat().intProperty(QTextFormat::BlockAlignment),
             int(Qt::AlignHCenter));

    // The same reader on a document without a style sheet knows no s1.
    buffer.close();
    buffer.setData(rtf("\\pard\\s1 text"));
    QTextDocument second;
    QVERIFY(reader.read(&second));
    QCOMPARE(second.toPlainText(), QStringLiteral("text"));
    QVERIFY(!second.firstBlock().blockFormat().hasProperty(QTextFormat::BlockAlignment));
}

QTEST_MAIN(TestRtfStyleSheet)
#include "tst_rtfstylesheet.moc"
