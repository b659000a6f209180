// The decoders' libraries are not loaded with the text library, and pictures
// whose decoder module cannot be loaded are handled as ones that cannot be
// decoded (left out of the document), with one warning per module, and the
// read goes on.

#include "lrvdecodermodule.h"
#include "picturefixtures.h"
#include "rtftestutil.h"

#include <QBuffer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray makePdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.fillRect(QRectF(0, 0, 100, 100), Qt::black);
    }
    return bytes;
}

} // namespace

class TestDecoderModules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noDecoderLibrariesUpFront();
    void pictureLeftOut_data();
    void pictureLeftOut();

private:
    QTemporaryDir m_noModules;
};

void TestDecoderModules::initTestCase()
{
    QVERIFY(m_noModules.isValid());
    lrvSetDecoderModuleDirectory(m_noModules.path());
}

void TestDecoderModules::noDecoderLibrariesUpFront()
{
    // A program that reads a document without pictures loads none of the
    // decoders' libraries: they cost start-up time.
    const RtfReadResult result = readRtf(rtfDocument("{\\fonttbl{\\f0 Arial;}}\\f0 text"));
    QVERIFY(result.ok);
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        QSKIP("no /proc/self/maps");
    const QByteArray loaded = maps.readAll();
    for (const char *library :
         {"libpoppler", "libwmf", "libemf2svg", "libuemf", "libQt6Svg", "libQt6Core5Compat"})
        QVERIFY2(!loaded.contains(library), library);
}

void TestDecoderModules::pictureLeftOut_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QString>("module");

    const QByteArray wmf = readFixture(QStringLiteral("drawing.wmf"));
    const QByteArray emf = readFixture(QStringLiteral("drawing.emf"));
    QVERIFY(!wmf.isEmpty() && !emf.isEmpty());
    QTest::newRow("PDF") << "{\\*\\lorvanepdf " + makePdf().toHex() + "}"
                         << QStringLiteral("lrvtext_pdfdecoder.so");
    QTest::newRow("WMF") << pictGroup("\\wmetafile8\\picwgoal2268\\pichgoal1701", wmf.mid(22))
                         << QStringLiteral("lrvtext_wmfdecoder.so");
    QTest::newRow("EMF") << pictGroup("\\emfblip\\picwgoal2268\\pichgoal1701", emf)
                         << QStringLiteral("lrvtext_emfdecoder.so");
}

void TestDecoderModules::pictureLeftOut()
{
    QFETCH(QByteArray, picture);
    QFETCH(QString, module);

    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(QStringLiteral("^Picture decoder module %1 could not be loaded: ")
                               .arg(QRegularExpression::escape(module))));
    const RtfReadResult result = readRtf(rtfDocument("a" + picture + "b"));
    QVERIFY(result.ok);
    QCOMPARE(result.plainText(), QStringLiteral("ab"));
    QVERIFY(imageFormats(result.document.get()).isEmpty());

    // Not looked for again: a second read warns no more.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^Picture decoder module ")));
    const RtfReadResult again = readRtf(rtfDocument("a" + picture + "b"));
    QVERIFY(again.ok);
    QCOMPARE(again.plainText(), QStringLiteral("ab"));
}

QTEST_MAIN(TestDecoderModules)
#include "tst_decodermodules.moc"
