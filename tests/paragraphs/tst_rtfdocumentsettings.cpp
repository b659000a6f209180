// Document and section settings: the default tab distance, page geometry kept
// per read, and the document words that leave the flowing text alone.

#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"
#include "lrvrtfconvert.h"
#include "rtftestutil.h"

#include <QBuffer>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>

class TestRtfDocumentSettings : public QObject
{
    Q_OBJECT

private slots:
    void defaultTab_data();
    void defaultTab();
    void ignoredWords_data();
    void ignoredWords();
    void infoLeavesMetaInformationAlone();
    void pageGeometryIsResetForEachRead();
    void pageGeometryReachesTheWriter_data();
    void pageGeometryReachesTheWriter();
};

namespace {

QByteArray rtf(const QByteArray &body)
{
    return "{\\rtf1\\ansi " + body + "}";
}

} // namespace

void TestRtfDocumentSettings::defaultTab_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<double>("points"); // tab distance

    // Without \deftab a document's tabs are half an inch apart, as RTF
    // defines; the writer then gives no \deftab either.
    QTest::newRow("none given") << QByteArray("x") << 36.0;
    QTest::newRow("half inch") << QByteArray("\\deftab720 x") << 36.0;
    QTest::newRow("last one wins") << QByteArray("\\deftab720\\deftab360 x") << 18.0;
    QTest::newRow("inside a group") << QByteArray("{\\deftab1440} x") << 72.0;
}

void TestRtfDocumentSettings::defaultTab()
{
    QFETCH(QByteArray, body);
    QFETCH(double, points);

    const RtfReadResult result = readRtf(rtf(body));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    const QTextOption option = result.document->defaultTextOption();
    QCOMPARE(option.tabStopDistance(), points * lrvDocumentUnitsPerPoint());
    QCOMPARE(option.flags(), QTextOption::Flags());

    const QByteArray written = documentToRtf(result.document.get(), false, true, false, QString());
    const int twips = qRound(points * 20);
    QCOMPARE(written.contains("\\deftab"), twips != 720);
    if (twips != 720)
        QVERIFY(written.contains("\\deftab" + QByteArray::number(twips)));
}

void TestRtfDocumentSettings::ignoredWords_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("headersInFlow");
    QTest::addColumn<QString>("text");

    // Headers and footers are kept for their sections, or flow into the
    // body where the caller asks for it.
    QTest::newRow("header text kept for the section")
        << QByteArray("{\\header Page header text}Body text") << false << "Body text";
    QTest::newRow("header text flows into the body")
        << QByteArray("{\\header Page header text}Body text") << true
        << "Page header textBody text";
    QTest::newRow("header paragraphs stay paragraphs")
        << QByteArray("{\\headerl Left\\par}{\\footerf First\\par}Body") << true
        << "Left\nFirst\nBody";
    QTest::newRow("section words")
        << QByteArray("\\sectd\\titlepg\\pgnstarts3\\pgnrestart\\pgnlcrm A\\sectd B") << false
        << "AB";
    QTest::newRow("page layout words")
        << QByteArray("\\facingp\\margmirror\\paperh20000\\margt0\\margb0 A") << false << "A";
    QTest::newRow("note numbering words")
        << QByteArray("\\ftnbj\\aenddoc\\ftnrstcont\\ftnnrlc\\aftnnar A") << false << "A";
    QTest::newRow("frame words") << QByteArray("\\absw2000\\absh-300\\nowrap\\posxc A") << false
                                 << "A";
}

void TestRtfDocumentSettings::ignoredWords()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, headersInFlow);
    QFETCH(QString, text);

    const RtfReadResult result = readRtf(
        rtf(body), true, [&](LRVTextRtfReader &reader) { reader.setHeadersInFlow(headersInFlow); });
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(result.plainText(), text);
}

void TestRtfDocumentSettings::infoLeavesMetaInformationAlone()
{
    const RtfReadResult result =
        readRtf(rtf("{\\info{\\title T}{\\author A}{\\creatim\\yr2020\\mo1\\dy2}}Body"));
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(result.plainText(), QStringLiteral("Body"));
    QVERIFY(result.document->metaInformation(QTextDocument::DocumentTitle).isEmpty());
}

void TestRtfDocumentSettings::pageGeometryIsResetForEachRead()
{
    // The first read narrows the page; the second, with the same reader,
    // must measure its right edge on the default letter page again.
    QBuffer buffer;
    buffer.setData(rtf("\\paperw11906\\margl1134\\margr1134\\ri0 x"));
    LRVTextRtfReader reader(&buffer);

    QTextDocument first;
    QVERIFY(reader.read(&first));
    QCOMPARE(first.firstBlock().blockFormat().doubleProperty(LRVRightIndentPosition),
             lrvTwipsToDocumentUnits(9638));

    buffer.close();
    buffer.setData(rtf("\\ri0 x"));
    QTextDocument second;
    QVERIFY(reader.read(&second));
    QCOMPARE(second.toPlainText(), QStringLiteral("x"));
    QCOMPARE(second.firstBlock().blockFormat().doubleProperty(LRVRightIndentPosition),
             lrvTwipsToDocumentUnits(8640));
}

QTEST_MAIN(TestRtfDocumentSettings)
void TestRtfDocumentSettings::pageGeometryReachesTheWriter_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("A4 with margins")
        << QByteArray("\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1417\\margb1134")
        << QByteArray("\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1417\\margb1134");
    QTest::newRow("no page words: the default page")
        << QByteArray("")
        << QByteArray("\\paperw12240\\paperh15840\\margl1800\\margr1800\\margt1440\\margb1440");
    QTest::newRow("margins that leave no text area: the default page")
        << QByteArray("\\paperw11906\\margl6000\\margr6000")
        << QByteArray("\\paperw12240\\paperh15840\\margl1800\\margr1800\\margt1440\\margb1440");
}

void TestRtfDocumentSettings::pageGeometryReachesTheWriter()
{
    // The page a file gives survives a read and a write: the reader leaves it
    // on the document where the writer and the converters look for it.
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, written);
    QTextDocument doc;
    QVERIFY(rtfToDocument("{\\rtf1\\ansi" + page + " Text\\par}", &doc));
    const QByteArray rtf = documentToRtf(&doc, false, true, false, QString());
    QVERIFY2(rtf.contains(written), rtf.constData());
}

#include "tst_rtfdocumentsettings.moc"
