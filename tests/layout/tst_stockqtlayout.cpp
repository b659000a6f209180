// What stock Qt shows of a document read from RTF: its own layout, list
// numbering, HTML and Markdown, measured on the laid-out lines and pages.

#include "lrvdocumentpages.h"
#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"
#include "lrvlistmodel.h"
#include "lrvlistnumbering.h"
#include "lrvpagelayout.h"
#include "lrvrtfconvert.h"
#include "lrvsections.h"
#include "rtftestutil.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextList>
#include <QtTest>

namespace {

// Long enough to wrap several times at the test width.
const QByteArray LongText =
    "Every word of this paragraph is here to make it wrap over several lines, so that the "
    "position of the first line and of the lines after it can both be measured in the layout "
    "Qt makes of it, as a text editor shows it and as it is printed.";

constexpr double TextWidth = 480; // document units

QByteArray page(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\\pard\\plain " + body +
           "}";
}

QList<LRVLaidOutLine> linesOfBlock(QTextDocument *doc, int block)
{
    QList<LRVLaidOutLine> result;
    for (const LRVLaidOutLine &line : lrvLaidOutLines(doc, TextWidth)) {
        if (line.block == block)
            result.append(line);
    }
    return result;
}

// The topmost row with ink between two x positions of an image.
int inkTop(const QImage &image, int from, int to)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = qMax(0, from); x < qMin(image.width(), to); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                return y;
        }
    }
    return -1;
}

} // namespace

class TestStockQtLayout : public QObject
{
    Q_OBJECT

private slots:
    void indents_data();
    void indents();
    void rightIndent();
    void tabStopsFromTheTextEdge_data();
    void tabStopsFromTheTextEdge();
    void raisedAndLoweredText_data();
    void raisedAndLoweredText();
    void listNumbers();
    void listsInHtmlAndMarkdown();
    void bulletLevelsDrawBullets();
    void corpusListsShowTheProducersLabels_data();
    void corpusListsShowTheProducersLabels();
    void plainPageIsTwelvePointDefaultFont();
    void inlineNotesStandOut();
    void renderedPageHasInk();
};

void TestStockQtLayout::indents_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<double>("firstLine"); // px at 96 dpi, from a plain paragraph's lines
    QTest::addColumn<double>("otherLines");

    QTest::newRow("left indent") << QByteArray("\\li1440 ") << 96.0 << 96.0;
    QTest::newRow("hanging indent") << QByteArray("\\fi-360\\li720 ") << 24.0 << 48.0;
    QTest::newRow("first-line indent") << QByteArray("\\fi720 ") << 48.0 << 0.0;
    QTest::newRow("left indent before the first-line indent")
        << QByteArray("\\li720\\fi-360 ") << 24.0 << 48.0;
}

void TestStockQtLayout::indents()
{
    QFETCH(QByteArray, words);
    QFETCH(double, firstLine);
    QFETCH(double, otherLines);
    const RtfReadResult result = readRtf(page(LongText + "\\par\\pard " + words + LongText));
    QVERIFY(result.ok);
    const double px = lrvDocumentUnitsPerPoint() * 72.0 / 96.0;
    const QList<LRVLaidOutLine> plain = linesOfBlock(result.document.get(), 0);
    const QList<LRVLaidOutLine> indented = linesOfBlock(result.document.get(), 1);
    QVERIFY(plain.size() > 1);
    QVERIFY(indented.size() > 1);
    QCOMPARE(indented.first().x - plain.first().x, firstLine * px);
    for (qsizetype i = 1; i < indented.size(); ++i)
        QCOMPARE(indented.at(i).x - plain.at(1).x, otherLines * px);
}

void TestStockQtLayout::rightIndent()
{
    const RtfReadResult result = readRtf(page("\\ri2880 " + LongText));
    QVERIFY(result.ok);
    const double px = lrvDocumentUnitsPerPoint() * 72.0 / 96.0;
    const QList<LRVLaidOutLine> lines = linesOfBlock(result.document.get(), 0);
    QVERIFY(lines.size() > 1);
    for (const LRVLaidOutLine &line : lines)
        QVERIFY(line.x + line.naturalWidth <= TextWidth - 192 * px);
}

void TestStockQtLayout::tabStopsFromTheTextEdge_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<int>("stop");   // twips from the text area's left edge
    QTest::addColumn<bool>("right"); // a right tab: the text after it ends there

    QTest::newRow("no indent") << QByteArray("\\tx2880 ") << 2880 << false;
    QTest::newRow("left indent") << QByteArray("\\li1440\\tx2880 ") << 2880 << false;
    QTest::newRow("hanging first line") << QByteArray("\\fi-720\\li1440\\tx1440 ") << 1440 << false;
    QTest::newRow("first-line indent") << QByteArray("\\fi720\\tx2880 ") << 2880 << false;
    QTest::newRow("indent given after the stop") << QByteArray("\\tx2880\\li720 ") << 2880 << false;
    // A table of contents line: the page number against the right stop.
    QTest::newRow("right stop of an indented line")
        << QByteArray("\\li480\\tqr\\tx6000 ") << 6000 << true;
}

void TestStockQtLayout::tabStopsFromTheTextEdge()
{
    QFETCH(QByteArray, words);
    QFETCH(int, stop);
    QFETCH(bool, right);

    // RTF measures tab stops from the text area's edge, Qt from where the
    // line starts.
    const RtfReadResult result = readRtf(page(words + "A\\tab B\\par "));
    QVERIFY(result.ok);
    QTextDocument *doc = result.document.get();
    doc->setTextWidth(TextWidth);
    const QTextBlock block = doc->begin();
    doc->documentLayout()->blockBoundingRect(block);
    QVERIFY(block.layout() && block.layout()->lineCount() == 1);
    const QTextLine line = block.layout()->lineAt(0);
    const int after = right ? block.length() - 1 : block.text().indexOf(QLatin1Char('B'));
    QVERIFY(qAbs(line.cursorToX(after) - lrvTwipsToDocumentUnits(stop)) < 0.5);

    // The writer gives the stop back where the file had it.
    const QByteArray written = documentToRtf(doc, false, true, false, QString());
    QVERIFY2(written.contains("\\tx" + QByteArray::number(stop)), written.constData());
}

void TestStockQtLayout::raisedAndLoweredText_data()
{
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<double>("points"); // upwards

    QTest::newRow("up6") << QByteArray("\\up6") << 3.0;
    QTest::newRow("dn8") << QByteArray("\\dn8") << -4.0;
}

void TestStockQtLayout::raisedAndLoweredText()
{
    QFETCH(QByteArray, word);
    QFETCH(double, points);
    const RtfReadResult result = readRtf(page("\\fs24 HHH{" + word + " HHH}HHH"));
    QVERIFY(result.ok);
    // Rendered at 288 dpi: a point is four pixels.
    const double dpi = 288;
    const LRVDocumentPages pages(result.document.get());
    const QImage image = pages.pageImage(0, dpi);
    QVERIFY(!image.isNull());
    // The document laid out as the page lays out its copy.
    const LRVSectionSettings section = lrvDocumentSections(result.document.get()).first().settings;
    result.document->setDocumentMargin(0);
    result.document->setTextWidth(section.textWidth() * lrvDocumentUnitsPerPoint());
    result.document->documentLayout()->documentSize();
    const QTextLine line = result.document->firstBlock().layout()->lineAt(0);
    const double scale = dpi / (72.0 * lrvDocumentUnitsPerPoint());
    const double left = section.margins.left() * dpi / 72.0;
    const auto x = [&](int position) { return int(left + line.cursorToX(position) * scale); };
    const int plainTop = inkTop(image, x(0) + 1, x(3) - 1);
    const int shiftedTop = inkTop(image, x(3) + 1, x(6) - 1);
    QVERIFY(plainTop > 0 && shiftedTop > 0);
    const double moved = (plainTop - shiftedTop) / (dpi / 72.0);
    QVERIFY2(qAbs(moved - points) <= 0.5, qPrintable(QString::number(moved)));
}

void TestStockQtLayout::listNumbers()
{
    // Decimal, then lower letters, then lower roman; a second parent item
    // starts its children's numbers again.
    const QByteArray rtf =
        "{\\rtf1{\\*\\listtable{\\list\\listtemplateid1"
        "{\\listlevel\\levelnfc0{\\leveltext \\'02\\'00.;}\\fi-360\\li720}"
        "{\\listlevel\\levelnfc4{\\leveltext \\'02\\'01.;}\\fi-360\\li1440}"
        "{\\listlevel\\levelnfc2{\\leveltext \\'02\\'02.;}\\fi-360\\li2160}\\listid7}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
        "\\pard\\ls1 One\\par\\pard\\ls1 Two\\par\\pard\\ls1\\ilvl1 Alpha\\par"
        "\\pard\\ls1\\ilvl1 Beta\\par\\pard\\ls1\\ilvl2 Roman\\par\\pard\\ls1 Three\\par"
        "\\pard\\ls1\\ilvl1 Again}";
    const RtfReadResult result = readRtf(rtf);
    QVERIFY(result.ok);
    const QStringList items = {"One", "Two", "Alpha", "Beta", "Roman", "Three", "Again"};
    const QStringList expected = {"1.", "2.", "a.", "b.", "i.", "3.", "a."};
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QTextBlock block = blockWithText(*result.document, items.at(i));
        QVERIFY(block.textList());
        QCOMPARE(block.textList()->itemText(block), expected.at(i));
    }
}

void TestStockQtLayout::listsInHtmlAndMarkdown()
{
    const QByteArray rtf =
        "{\\rtf1{\\*\\listtable{\\list\\listtemplateid1"
        "{\\listlevel\\levelnfc0{\\leveltext \\'02\\'00.;}\\fi-360\\li720}"
        "{\\listlevel\\levelnfc23{\\leveltext \\'01\\u8226 ?;}\\fi-360\\li1440}\\listid7}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
        "\\pard\\ls1 One\\par\\pard\\ls1\\ilvl1 Dot\\par\\pard\\ls1 Two}";
    const RtfReadResult result = readRtf(rtf);
    QVERIFY(result.ok);

    const QString markdown = result.document->toMarkdown();
    QVERIFY2(markdown.contains(QRegularExpression(QStringLiteral("^1\\.\\s+One$"),
                                                  QRegularExpression::MultilineOption)),
             qPrintable(markdown));
    QVERIFY2(markdown.contains(QRegularExpression(QStringLiteral("^\\s+- Dot$"),
                                                  QRegularExpression::MultilineOption)),
             qPrintable(markdown));
    QVERIFY2(markdown.contains(QRegularExpression(QStringLiteral("^2\\.\\s+Two$"),
                                                  QRegularExpression::MultilineOption)),
             qPrintable(markdown));

    // Qt's importer reads the nesting back from its own HTML.
    const QString html = result.document->toHtml();
    const qsizetype ol = html.indexOf(QLatin1String("<ol"));
    const qsizetype ul = html.indexOf(QLatin1String("<ul"));
    QVERIFY2(ol >= 0 && ul > ol &&
                 html.indexOf(QLatin1String("</ul>")) < html.lastIndexOf(QLatin1String("</ol>")),
             qPrintable(html));
    QTextDocument reimported;
    reimported.setHtml(html);
    const QTextBlock dot = blockWithText(reimported, QStringLiteral("Dot"));
    QVERIFY(dot.textList());
    QCOMPARE(dot.textList()->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(dot.textList()->format().indent(), 2);
    const QTextBlock two = blockWithText(reimported, QStringLiteral("Two"));
    QCOMPARE(two.textList()->itemText(two), QStringLiteral("2."));
}

void TestStockQtLayout::bulletLevelsDrawBullets()
{
    const QByteArray rtf =
        "{\\rtf1{\\*\\listtable{\\list\\listtemplateid1"
        "{\\listlevel\\levelnfc23{\\leveltext \\'01\\u8226 ?;}}"
        "{\\listlevel\\levelnfc23{\\leveltext \\'01o;}}"
        "{\\listlevel\\levelnfc23{\\leveltext \\'01\\u9642 ?;}}"
        "{\\listlevel\\levelnfc23{\\leveltext \\'01\\u9670 ?;}}\\listid7}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
        "\\pard\\ls1 Disc\\par\\pard\\ls1\\ilvl2 Square\\par\\pard\\ls1\\ilvl3 Diamond}";
    const RtfReadResult result = readRtf(rtf);
    QVERIFY(result.ok);
    const auto styleOf = [&](const char *text) {
        const QTextBlock block = blockWithText(*result.document, QLatin1String(text));
        return block.textList() ? block.textList()->format().style()
                                : QTextListFormat::ListStyleUndefined;
    };
    QCOMPARE(styleOf("Disc"), QTextListFormat::ListDisc);
    QCOMPARE(styleOf("Square"), QTextListFormat::ListSquare);
    // Qt has no diamond: the nearest shape it draws.
    QCOMPARE(styleOf("Diamond"), QTextListFormat::ListSquare);
}

void TestStockQtLayout::corpusListsShowTheProducersLabels_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(LRV_SOURCE_DIR "/tests/corpus/rtf"));
    for (const QString &name : dir.entryList({QStringLiteral("*.rtf")}, QDir::Files))
        QTest::newRow(qPrintable(name)) << dir.filePath(name);
}

void TestStockQtLayout::corpusListsShowTheProducersLabels()
{
    // The producer's own text export writes each list item's label in front
    // of it; Qt must draw the same label for every numbered item.
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const RtfReadResult result = readRtf(file.readAll());
    QVERIFY(result.ok);
    QString expectedPath = path;
    expectedPath.replace(QLatin1String(".rtf"), QLatin1String(".expected.txt"));
    QFile expectedFile(expectedPath);
    QVERIFY(expectedFile.open(QIODevice::ReadOnly));
    const QStringList expectedLines =
        QString::fromUtf8(expectedFile.readAll()).split(QLatin1Char('\n'));

    int numbered = 0;
    for (QTextBlock block = result.document->begin(); block.isValid(); block = block.next()) {
        if (!block.textList() || block.text().trimmed().isEmpty())
            continue;
        const QString label = lrvDrawnListLabel(block);
        QVERIFY2(!label.isEmpty(), qPrintable(block.text()));
        if (isBulletStyle(block.textList()->format().style()))
            continue;
        const QString text = block.text().trimmed();
        for (const QString &line : expectedLines) {
            const QString trimmed = line.trimmed();
            if (!trimmed.endsWith(text))
                continue;
            const QString producerLabel = trimmed.left(trimmed.size() - text.size()).trimmed();
            if (producerLabel.isEmpty())
                continue;
            QCOMPARE(label, producerLabel);
            ++numbered;
            break;
        }
    }
    // Files whose export numbers items have them compared.
    const bool producerNumbers =
        QString::fromUtf8(expectedLines.join(QLatin1Char('\n')).toUtf8())
            .contains(QRegularExpression(QStringLiteral("^\\s*\\d+[.)] "),
                                         QRegularExpression::MultilineOption));
    QVERIFY(!producerNumbers || numbered > 0);
}

void TestStockQtLayout::plainPageIsTwelvePointDefaultFont()
{
    const RtfReadResult result =
        readRtf("{\\rtf1\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}} Hello}");
    QVERIFY(result.ok);
    const QTextBlock block = result.document->firstBlock();
    QCOMPARE(block.text(), QStringLiteral(" Hello"));
    const QTextCharFormat format = block.begin().fragment().charFormat();
    QCOMPARE(format.fontPointSize(), 12.0);
    // Times New Roman or the installed family that stands for it.
    const QString family = QFontInfo(format.font()).family();
    QVERIFY2(family == QLatin1String("Times New Roman") ||
                 family == QLatin1String("Liberation Serif"),
             qPrintable(family));

    // The same in a table cell.
    const RtfReadResult cell = readRtf(
        "{\\rtf1\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\\trowd\\cellx2000\\pard\\intbl "
        "Cell\\cell\\row}");
    QVERIFY(cell.ok);
    const QTextBlock cellBlock = blockWithText(*cell.document, QStringLiteral("Cell"));
    QVERIFY(cellBlock.isValid());
    const QTextCharFormat cellFormat = cellBlock.begin().fragment().charFormat();
    QCOMPARE(cellFormat.fontPointSize(), 12.0);
    QCOMPARE(cellFormat.fontFamilies(), format.fontFamilies());
}

void TestStockQtLayout::inlineNotesStandOut()
{
    const QByteArray rtf = "{\\rtf1 Body text{\\footnote Note text} and on.}";
    const RtfReadResult result = readRtf(rtf);
    QVERIFY(result.ok);
    QTextCharFormat body;
    QTextCharFormat note;
    for (QTextBlock::iterator it = result.document->firstBlock().begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.text().contains(QLatin1String("Note")))
            note = fragment.charFormat();
        else if (fragment.text().contains(QLatin1String("Body")))
            body = fragment.charFormat();
    }
    QVERIFY(note.boolProperty(LRVInlineFootnote));
    QVERIFY(note.background().style() != Qt::NoBrush);
    QVERIFY(note.background() != body.background());
    // The look is not the note's own formatting: it is not written.
    QTextDocument *doc = result.document.get();
    QVERIFY(!documentToRtf(doc, false, false, false, QString()).contains("\\highlight"));
    QVERIFY(!documentToRtf(doc, false, false, false, QString()).contains("\\cb"));
}

void TestStockQtLayout::renderedPageHasInk()
{
    const RtfReadResult result = readRtf(page(LongText));
    QVERIFY(result.ok);
    const LRVDocumentPages pages(result.document.get());
    QCOMPARE(pages.pageCount(), 1);
    const QImage image = pages.pageImage(0, 72);
    QCOMPARE(image.size(), QSize(612, 792));
    // Ink within the margins only.
    QVERIFY(inkTop(image, 90, 522) >= 72);
}

QTEST_MAIN(TestStockQtLayout)
#include "tst_stockqtlayout.moc"
