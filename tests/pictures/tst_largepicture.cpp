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
    void hugeHexRun();
};

void TestLargePicture::hugeHexRun()
{
    constexpr qsizetype HexBytes = 100 * 1024 * 1024;
    // A PNG signature, then one line of digits: the reader's window never
    // sees a line end.
    QByteArray rtf = "{\\rtf1\\ansi before{\\pict\\pngblip 89504e470d0a1a0a";
    rtf.reserve(rtf.size() + HexBytes + 16);
    static const char digits[] = "0123456789abcdef";
    for (qsizetype i = 16; i < HexBytes; ++i)
        rtf.append(digits[(i * 7 + i / 5) % 16]);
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
