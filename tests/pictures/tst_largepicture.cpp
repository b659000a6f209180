// A picture of 100 MB of hexadecimal digits, read from a stream: the read
// must finish and insert nothing for data that is no image. The memory it
// takes is measured by bench/picture_memory.sh.

#include "picturefixtures.h"

#include <QBuffer>
#include <QTest>

class TestLargePicture : public QObject
{
    Q_OBJECT

private slots:
    void hugeHexRun_data();
    void hugeHexRun();
};

void TestLargePicture::hugeHexRun_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<bool>("lineBreaks");

    QTest::newRow("png signature, one run") << QByteArray("89504e470d0a1a0a") << false;
    QTest::newRow("no signature, lines of 128") << QByteArray() << true;
}

void TestLargePicture::hugeHexRun()
{
    QFETCH(QByteArray, start);
    QFETCH(bool, lineBreaks);

    constexpr qsizetype HexBytes = 100 * 1024 * 1024;
    QByteArray rtf = "{\\rtf1\\ansi before{\\pict\\pngblip ";
    const qsizetype dataStart = rtf.size();
    rtf.reserve(dataStart + HexBytes + 64);
    rtf += start;
    static const char digits[] = "0123456789abcdef";
    qsizetype column = 0;
    for (qsizetype i = start.size(); i < HexBytes; ++i) {
        rtf.append(digits[(i * 7 + i / 5) % 16]);
        if (lineBreaks && ++column == 128) {
            rtf.append("\r\n");
            column = 0;
        }
    }
    rtf += "}after}";

    QBuffer buffer(&rtf);
    QTextDocument document;
    LRVTextRtfReader reader(&buffer);
    QVERIFY(reader.read(&document));
    QCOMPARE(document.toRawText(), QStringLiteral("beforeafter"));
    QCOMPARE(imageFormats(&document).size(), 0);
}

QTEST_MAIN(TestLargePicture)
#include "tst_largepicture.moc"
