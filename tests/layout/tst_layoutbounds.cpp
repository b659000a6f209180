// Hostile numbers must not reach Qt's layout: a document read from any
// input lays out as a view, in a QTextEdit and as pages, and ends. Every
// control word the reader knows is tried at the extremes of its parameter,
// in every place a document gives words; files that once hung the layout
// are replayed; documents from Qt's own importers are bounded the same way.

#include "layoutcheck.h"
#include "lrvdocumentconverter.h"
#include "lrvformatbounds.h"
#include "lrvrtfconvert.h"
#include "rtfkeywords.h"
#include "rtftestutil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPen>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

namespace {

// A layout that takes this long has hung; a sound one takes milliseconds
// (bench/hostile_layout.sh measures them).
constexpr qint64 HangMs = 20000;

const QByteArray Png1x1 = "89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000"
                          "000c49444154789c63f8cfc0000003010100c9fe92ef0000000049454e44ae426082";

// A document with the places words stand in: the header, a paragraph, a
// list paragraph, a table row's definition and its cells, a picture, a
// footnote and a header. "@" is replaced by the word under test.
QByteArray documentWith(const QByteArray &word)
{
    QByteArray rtf =
        "{\\rtf1\\ansi\\deff0 @{\\fonttbl{\\f0\\froman Liberation Serif;}{\\f1 @ Liberation "
        "Sans;}}{\\colortbl;\\red0\\green0\\blue0;@}"
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0 @\\levelstartat1"
        "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1 @\\ls1}}"
        "{\\header\\pard @ Head\\par}"
        "\\pard\\plain @ Text before {@ in a group} and after.\\par"
        "\\pard\\ls1 @ A list item.\\par"
        "\\trowd\\trgaph108 @\\cellx3000 @\\cellx6000\\pard\\intbl @ a\\cell b @\\cell\\row"
        "\\pard @ {\\pict\\pngblip\\picwgoal300\\pichgoal300 @ " +
        Png1x1 +
        "}\\par"
        "\\pard Note{\\footnote\\pard @ The note.}\\par"
        "\\sect @ The last section.\\par}";
    return rtf.replace("@", word);
}

double elapsedLayout(QTextDocument *document, LaidOutDocument *laidOut)
{
    QElapsedTimer timer;
    timer.start();
    *laidOut = layOutAsViewAndPages(document);
    return timer.elapsed();
}

void showInTextEdit(QTextDocument *document)
{
    QTextEdit edit;
    edit.setDocument(document);
    edit.resize(640, 480);
    edit.show();
    QCoreApplication::processEvents();
    document->documentLayout()->documentSize();
    const QImage shot = edit.viewport()->grab().toImage();
    QVERIFY(!shot.isNull());
    edit.setDocument(nullptr);
}

QStringList regressionInputs()
{
    const QDir dir(QStringLiteral(LRV_SOURCE_DIR "/tests/regression/layout"));
    QStringList paths;
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        paths.append(dir.filePath(name));
    return paths;
}

} // namespace

class tst_LayoutBounds : public QObject
{
    Q_OBJECT

private slots:
    void extremeParameters_data();
    void extremeParameters();
    void importedDocuments_data();
    void importedDocuments();
    void regressionInputs_data();
    void regressionInputs();
    void valuesInRangeAreKept();
    void valuesOutOfRangeAreBounded();
};

void tst_LayoutBounds::extremeParameters_data()
{
    QTest::addColumn<QByteArray>("word");
    buildKeywordTable();
    for (int id = 1; id < 1000; ++id) {
        const QByteArray text = keywordText(id);
        // Symbols (\~, \-, \{ ...) take no parameter.
        if (text.size() < 2 || text.at(0) != '\\' ||
            !std::isalpha(static_cast<unsigned char>(text.at(1))))
            continue;
        for (const char *value : {"2147483647", "-2147483647", "0"})
            QTest::newRow(text.mid(1) + value) << text + value + ' ';
    }
}

void tst_LayoutBounds::extremeParameters()
{
    QFETCH(QByteArray, word);
    RtfReadResult read = readRtf(documentWith(word));
    LaidOutDocument laidOut;
    const double ms = elapsedLayout(read.document.get(), &laidOut);
    QVERIFY2(ms < HangMs, qPrintable(QStringLiteral("layout took %1 ms").arg(ms)));
    QVERIFY(laidOut.pages >= 1);
    // Nothing the layout places lies beyond what 22-inch lengths allow for
    // the few paragraphs of the document.
    QVERIFY2(laidOut.viewSize.width() < 100000,
             qPrintable(QString::number(laidOut.viewSize.width())));
}

void tst_LayoutBounds::importedDocuments_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("format");
    const int html = int(LRVConvertFormat::Html);
    const int markdown = int(LRVConvertFormat::Markdown);
    QTest::newRow("html cell padding") << QByteArray("<table cellpadding=\"2147483647\"><tr><td>a</"
                                                     "td><td>b</td></tr></table>")
                                       << html;
    QTest::newRow("html cell spacing")
        << QByteArray("<table cellspacing=\"2147483647\" border=\"2147483647\"><tr><td>a</td>"
                      "</tr></table>")
        << html;
    QTest::newRow("html margins and indents")
        << QByteArray("<p style=\"margin-top:2147483647px; margin-left:2147483647px; "
                      "text-indent:-2147483647px\">a</p><p>b</p>")
        << html;
    QTest::newRow("html font size and spacing")
        << QByteArray("<p style=\"font-size:2147483647pt; letter-spacing:2147483647px; "
                      "word-spacing:2147483647px; line-height:2147483647%\">a b</p>")
        << html;
    QTest::newRow("html image size")
        << QByteArray("<img width=\"2147483647\" height=\"2147483647\" src=\"x.png\">") << html;
    QTest::newRow("html column widths")
        << QByteArray("<table width=\"2147483647\"><tr><td width=\"2147483647\">a</td>"
                      "<td width=\"2147483647%\">b</td></tr></table>")
        << html;
    QTest::newRow("markdown nested quotes and lists")
        << QByteArray(2000, '>') + QByteArray(" a\n\n") + QByteArray("1. b\n") << markdown;
}

void tst_LayoutBounds::importedDocuments()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, format);
    LRVDocumentConverter converter;
    QTextDocument document;
    QVERIFY(converter.read(bytes, LRVConvertFormat(format), &document, LRVConvertFormat::Pdf));
    LaidOutDocument laidOut;
    const double ms = elapsedLayout(&document, &laidOut);
    QVERIFY2(ms < HangMs, qPrintable(QStringLiteral("layout took %1 ms").arg(ms)));
    // And through the RTF writer and reader back.
    RtfReadResult again = readRtf(documentToRtf(&document, false, false, false, QString()));
    QVERIFY(again.ok);
    const double againMs = elapsedLayout(again.document.get(), &laidOut);
    QVERIFY2(againMs < HangMs, qPrintable(QStringLiteral("layout took %1 ms").arg(againMs)));
}

void tst_LayoutBounds::regressionInputs_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &path : ::regressionInputs())
        QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
}

void tst_LayoutBounds::regressionInputs()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QElapsedTimer timer;
    timer.start();
    // The layout fuzz target's finds start with the byte that chose how the
    // document was made, and are replayed that way; files named .rtf are
    // read as they are, and shown in an editor too.
    if (!path.endsWith(QLatin1String(".rtf"))) {
        layOutFuzzInput(bytes);
        QVERIFY2(timer.elapsed() < HangMs,
                 qPrintable(QStringLiteral("layout took %1 ms").arg(timer.elapsed())));
        return;
    }
    RtfReadResult read = readRtf(bytes);
    LaidOutDocument laidOut;
    const double ms = elapsedLayout(read.document.get(), &laidOut);
    QVERIFY2(ms < HangMs, qPrintable(QStringLiteral("layout took %1 ms").arg(ms)));
    showInTextEdit(read.document.get());
}

void tst_LayoutBounds::valuesInRangeAreKept()
{
    const double limit = LRVFormatLimits::maxLength();
    QTextBlockFormat block;
    block.setTopMargin(limit);
    block.setTextIndent(-limit);
    block.setLineHeight(LRVFormatLimits::MaxProportionalLineHeight,
                        QTextBlockFormat::ProportionalHeight);
    block.setTabPositions({QTextOption::Tab(limit, QTextOption::RightTab)});
    QTextFormat copy = block;
    QVERIFY(!lrvBoundFormat(copy));
    QCOMPARE(copy, QTextFormat(block));

    // An ordinary document: nothing to change, and the formats stay.
    RtfReadResult read = readRtf(documentWith(QByteArray()));
    QVERIFY(read.ok);
    QCOMPARE(lrvBoundDocumentFormats(read.document.get()), 0);
}

void tst_LayoutBounds::valuesOutOfRangeAreBounded()
{
    const double limit = LRVFormatLimits::maxLength();
    QTextTableFormat table;
    table.setCellPadding(1e9);
    table.setBorder(-1e9);
    table.setWidth(QTextLength(QTextLength::PercentageLength, 1e9));
    table.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 1e12)});
    QTextFormat bounded = table;
    QVERIFY(lrvBoundFormat(bounded));
    const QTextTableFormat result = bounded.toTableFormat();
    QCOMPARE(result.cellPadding(), limit);
    QCOMPARE(result.border(), -limit);
    QCOMPARE(result.width().rawValue(), LRVFormatLimits::MaxPercentage);
    QCOMPARE(result.columnWidthConstraints().value(0).rawValue(), limit);

    QTextCharFormat text;
    text.setFontPointSize(1e7);
    text.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    text.setFontLetterSpacing(-1e9);
    text.setTextOutline(QPen(Qt::red, 1e9));
    text.setProperty(QTextFormat::ImageWidth, qQNaN());
    QTextFormat boundedText = text;
    QVERIFY(lrvBoundFormat(boundedText));
    QCOMPARE(boundedText.doubleProperty(QTextFormat::FontPointSize),
             LRVFormatLimits::MaxFontPointSize);
    QCOMPARE(boundedText.doubleProperty(QTextFormat::FontLetterSpacing), -limit);
    QCOMPARE(boundedText.penProperty(QTextFormat::TextOutline).widthF(), limit);
    QVERIFY(!boundedText.hasProperty(QTextFormat::ImageWidth));

    // The file that hung every view of it: its cells' padding comes back
    // within range, whichever word gave it.
    RtfReadResult read = readRtf("{\\rtf1\\trowd\\trgaph2147483647\\cellx3000\\cellx6000\\pard\\int"
                                 "bl a\\cell b\\cell\\row}");
    QVERIFY(read.ok);
    QTextTable *found = nullptr;
    for (QTextFrame *frame : read.document->rootFrame()->childFrames())
        found = found ? found : qobject_cast<QTextTable *>(frame);
    QVERIFY(found);
    QVERIFY(found->format().cellPadding() <= limit);
}

QTEST_MAIN(tst_LayoutBounds)
#include "tst_layoutbounds.moc"
