// Text boxes, drawing objects, embedded objects and the information group:
// read from what word processors and converters write, and written back.

#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"
#include "lrvrtfconvert.h"
#include "lrvtextrtfwriter.h"
#include "rtfshapes.h"
#include "rtftestutil.h"

#include <QFile>
#include <QTemporaryFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>

#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define SHAPES_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SHAPES_TEST_ASAN 1
#endif
#endif

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(LRV_TEST_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", qPrintable(name));
    return file.readAll();
}

// Text of a document range with paragraph ends as "\n" and no frame marks.
QString rangeText(QTextDocument *document, int from, int to)
{
    QTextCursor cursor(document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.remove(QChar(0xFDD0));
    text.remove(QChar(0xFDD1));
    return text;
}

void collectBoxes(QTextFrame *frame, QList<QTextFrame *> &boxes)
{
    const QList<QTextFrame *> children = frame->childFrames();
    for (QTextFrame *child : children) {
        if (child->frameFormat().boolProperty(LRVTextBox))
            boxes.append(child);
        collectBoxes(child, boxes);
    }
}

QList<QTextFrame *> boxFrames(QTextDocument *document)
{
    QList<QTextFrame *> boxes;
    collectBoxes(document->rootFrame(), boxes);
    return boxes;
}

QStringList boxTexts(QTextDocument *document)
{
    QStringList texts;
    for (QTextFrame *box : boxFrames(document))
        texts.append(rangeText(document, box->firstPosition(), box->lastPosition()));
    return texts;
}

// The whole text in reading order.
QString allText(QTextDocument *document)
{
    return rangeText(document, 0, document->characterCount() - 1);
}

QByteArray writeRtf(QTextDocument *document)
{
    return documentToRtf(document, false, false, true, QString());
}

long peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

class TestRtfShapes : public QObject
{
    Q_OBJECT

private slots:
    void objectDataMemoryBounded();
    void textBoxes_data();
    void textBoxes();
    void boxWidths();
    void textBoxesRoundTrip_data();
    void textBoxesRoundTrip();
    void textBoxKeepsItsFormats();
    void emptyTextBox();
    void textBoxInTableCellAndNote();
    void objectResults();
    void information();
    void informationWords_data();
    void informationWords();
    void frameBudget();
};

void TestRtfShapes::objectDataMemoryBounded()
{
    // 64 MB of object data on one line: passed over, never held as text.
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write("{\\rtf1\\ansi Before {\\object\\objemb{\\*\\objclass Big}{\\*\\objdata ");
    const QByteArray chunk(1 << 20, 'a');
    for (int i = 0; i < 64; ++i)
        file.write(chunk);
    file.write("}{\\result Shown}} after\\par}");
    file.flush();
    QVERIFY(file.seek(0));

    const long before = peakMemoryKiB();
    QTextDocument document;
    LRVTextRtfReader reader(&file);
    QVERIFY(reader.read(&document));
    const long growth = peakMemoryKiB() - before;
    QCOMPARE(document.toPlainText().trimmed(), QStringLiteral("Before Shown after"));
#ifdef SHAPES_TEST_ASAN
    // AddressSanitizer keeps freed blocks in quarantine: the peak says
    // nothing about what the reader holds.
    Q_UNUSED(growth);
#else
    // Holding the data as text would take 128 MB.
    QVERIFY2(growth < 32 * 1024, qPrintable(QStringLiteral("peak grew by %1 KiB").arg(growth)));
#endif
}

void TestRtfShapes::textBoxes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("boxes");
    // Body text around the boxes, in reading order.
    QTest::addColumn<QStringList>("order");

    QTest::newRow("Word text box with its drawing-object result")
        << "word-textbox.rtf"
        << QStringList{QStringLiteral("Box first paragraph.\nBox second paragraph.")}
        << QStringList{"Text before the box.", "Box first paragraph.", "Text after the box."};
    QTest::newRow("Word 95 drawing objects")
        << "word95-drawing.rtf"
        << QStringList{QStringLiteral("Name: Jane Doe\nDate: 1 May 1996"),
                       QStringLiteral("Signature box")}
        << QStringList{"Heading of the form", "Jane Doe", "Signature box", "Body after the boxes."};
    QTest::newRow("Word shape group with its result")
        << "word-shapegroup.rtf"
        << QStringList{QStringLiteral("Left member"), QStringLiteral("Right member")}
        << QStringList{"Diagram:", "Left member", "Right member", "After the diagram."};
    QTest::newRow("PDF converter page of boxes")
        << "pdf-converter-boxes.rtf"
        << QStringList{QStringLiteral("INVOICE NUMBER 4711"),
                       QStringLiteral("Billed to: Example Company\u2028"
                                      "12 Sample Street"),
                       QStringLiteral("Date: 2 March 2021\nDue: 1 April 2021"),
                       // Cells run together in a selection's text.
                       QStringLiteral("ItemAmountConsulting1,200.00\nTotal due: 1,200.00")}
        << QStringList{"INVOICE", "Billed to", "Due:", "Consulting", "Total due"};
    QTest::newRow("LibreOffice text frame")
        << "libreoffice-frame.rtf"
        << QStringList{QStringLiteral("Inside the box, line one.\nInside the box, line two.")}
        << QStringList{"Paragraph before the text box.", "line one", "line two",
                       "Paragraph that holds the box.", "Paragraph after the text box."};
}

void TestRtfShapes::textBoxes()
{
    QFETCH(QString, file);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, order);

    const RtfReadResult result = readRtf(fixture(file));
    QVERIFY(result.ok);
    QTextDocument *document = result.document.get();
    QCOMPARE(boxTexts(document), boxes);
    for (QTextFrame *box : boxFrames(document))
        QCOMPARE(box->frameFormat().position(), QTextFrameFormat::InFlow);

    const QString text = allText(document);
    qsizetype at = 0;
    for (const QString &part : order) {
        const qsizetype found = text.indexOf(part, at);
        QVERIFY2(found >= 0, qPrintable(part));
        at = found + part.size();
    }
    // A shape result repeats what the shape showed: it is not read.
    for (const QString &box : boxes) {
        const QString first = box.section(QLatin1Char('\n'), 0, 0);
        QCOMPARE(text.count(first), 1);
    }
}

void TestRtfShapes::boxWidths()
{
    RtfReadResult result = readRtf(fixture(QStringLiteral("word-textbox.rtf")));
    QList<QTextFrame *> boxes = boxFrames(result.document.get());
    QCOMPARE(boxes.size(), 1);
    QTextLength width = boxes.first()->frameFormat().width();
    QCOMPARE(width.type(), QTextLength::FixedLength);
    QCOMPARE(width.rawValue(), lrvTwipsToDocumentUnits(2880));

    // A drawing object gives its size after its text.
    result = readRtf(fixture(QStringLiteral("word95-drawing.rtf")));
    boxes = boxFrames(result.document.get());
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes.at(0)->frameFormat().width().rawValue(), lrvTwipsToDocumentUnits(3600));
    QCOMPARE(boxes.at(1)->frameFormat().width().rawValue(), lrvTwipsToDocumentUnits(2000));

    // Members of a group measure in the group's units: no width of their own.
    result = readRtf(fixture(QStringLiteral("word-shapegroup.rtf")));
    boxes = boxFrames(result.document.get());
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes.first()->frameFormat().width().type(), QTextLength::VariableLength);
}

void TestRtfShapes::textBoxesRoundTrip_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("Word") << "word-textbox.rtf";
    QTest::newRow("Word 95") << "word95-drawing.rtf";
    QTest::newRow("group") << "word-shapegroup.rtf";
    QTest::newRow("PDF converter") << "pdf-converter-boxes.rtf";
    QTest::newRow("LibreOffice") << "libreoffice-frame.rtf";
}

void TestRtfShapes::textBoxesRoundTrip()
{
    QFETCH(QString, file);
    const RtfReadResult first = readRtf(fixture(file));
    const QByteArray written = writeRtf(first.document.get());
    QVERIFY(written.contains("{\\shp{\\*\\shpinst"));
    QVERIFY(written.contains("{\\shptxt"));

    const RtfReadResult second = readRtf(written);
    QVERIFY(second.ok);
    QCOMPARE(boxTexts(second.document.get()), boxTexts(first.document.get()));
    QCOMPARE(allText(second.document.get()), allText(first.document.get()));
    const QList<QTextFrame *> before = boxFrames(first.document.get());
    const QList<QTextFrame *> after = boxFrames(second.document.get());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const QTextLength width = before.at(i)->frameFormat().width();
        if (width.type() == QTextLength::FixedLength)
            QCOMPARE(qRound(after.at(i)->frameFormat().width().rawValue()),
                     qRound(width.rawValue()));
    }
    // The boxes settle after one cycle: reading and writing again gives the
    // same RTF (no paragraph added around a box each time).
    const QByteArray again = writeRtf(second.document.get());
    const RtfReadResult third = readRtf(again);
    QCOMPARE(writeRtf(third.document.get()), again);
}

void TestRtfShapes::textBoxKeepsItsFormats()
{
    // The box's paragraph words stay in the box; the paragraph it stands in
    // goes on after it with its own.
    const RtfReadResult result =
        readRtf("{\\rtf1\\ansi\\pard\\qr A {\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}"
                "{\\shptxt \\pard\\plain\\qc Boxed\\par more}}} B\\par}");
    QVERIFY(result.ok);
    QTextDocument *document = result.document.get();
    QCOMPARE(boxTexts(document), QStringList{QStringLiteral("Boxed\nmore")});
    const QTextFrame *box = boxFrames(document).first();
    QCOMPARE(document->findBlock(box->firstPosition()).blockFormat().alignment(), Qt::AlignHCenter);
    const QTextBlock before = document->firstBlock();
    QCOMPARE(before.text(), QStringLiteral("A "));
    QCOMPARE(before.blockFormat().alignment(), Qt::AlignRight);
    const QTextBlock after = document->findBlock(box->lastPosition() + 1);
    QCOMPARE(after.text(), QStringLiteral(" B"));
    QCOMPARE(after.blockFormat().alignment(), Qt::AlignRight);
}

void TestRtfShapes::emptyTextBox()
{
    // A box that ends up empty leaves no frame, and its result stands in.
    const RtfReadResult result = readRtf("{\\rtf1\\ansi A\\par {\\shp{\\*\\shpinst{\\shptxt "
                                         "\\pard }}{\\shprslt Result}} B\\par}");
    QVERIFY(result.ok);
    QVERIFY(boxFrames(result.document.get()).isEmpty());
    QCOMPARE(result.document->rootFrame()->childFrames().size(), 0);
    QCOMPARE(result.plainText(), QStringLiteral("A\nResult B\n"));
}

void TestRtfShapes::textBoxInTableCellAndNote()
{
    // In a table cell a box's text stays in the cell, in place; its paragraph
    // words do not end the table around it.
    const QByteArray cell = "{\\rtf1\\ansi\\trowd\\cellx3000\\cellx6000\\pard\\intbl A{\\shp{\\*"
                            "\\shpinst{\\shptxt\\pard\\plain Boxed\\par\\pard Second}}}C\\cell"
                            " D\\cell\\row\\pard After\\par}";
    RtfReadResult result = readRtf(cell);
    QVERIFY(result.ok);
    QTextDocument *document = result.document.get();
    QTextTable *table = QTextCursor(document->findBlockByNumber(1)).currentTable();
    QVERIFY(table);
    QCOMPARE(table->columns(), 2);
    const QTextTableCell first = table->cellAt(0, 0);
    QCOMPARE(rangeText(document, first.firstPosition(), first.lastPosition()),
             QStringLiteral("A\nBoxed\nSecond\nC"));
    QVERIFY(allText(document).endsWith(QStringLiteral("After\n")));

    // The same in a later row, which the reader writes straight into the
    // table.
    const QByteArray laterRow = "{\\rtf1\\ansi\\trowd\\cellx3000\\cellx6000\\pard\\intbl X\\cell"
                                " Y\\cell\\row\\trowd\\cellx3000\\cellx6000\\pard\\intbl A{\\shp{\\*"
                                "\\shpinst{\\shptxt\\pard\\plain Boxed\\par\\pard Second}}}C\\cell"
                                " D\\cell\\row\\pard After\\par}";
    result = readRtf(laterRow);
    QVERIFY(result.ok);
    QVERIFY(boxFrames(result.document.get()).isEmpty());
    table = QTextCursor(result.document->findBlockByNumber(1)).currentTable();
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    const QTextTableCell later = table->cellAt(1, 0);
    QCOMPARE(rangeText(result.document.get(), later.firstPosition(), later.lastPosition()),
             QStringLiteral("A\nBoxed\nSecond\nC"));

    // In a footnote kept apart, the box's text is part of the note.
    const QByteArray note = "{\\rtf1\\ansi Body{\\footnote\\pard Note {\\shp{\\*\\shpinst{\\shptxt"
                            " Boxed note text}}}}.\\par}";
    result =
        readRtf(note, true, [](LRVTextRtfReader &reader) { reader.setInlineFootnotes(false); });
    QVERIFY(result.ok);
    bool found = false;
    for (QTextBlock block = result.document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString noteText = it.fragment().charFormat().stringProperty(LRVNotePlainText);
            found = found || noteText.contains(QStringLiteral("Boxed note text"));
        }
    }
    QVERIFY(found);
    QVERIFY(!allText(result.document.get()).contains(QStringLiteral("Boxed")));
}

void TestRtfShapes::objectResults()
{
    const RtfReadResult result = readRtf(fixture(QStringLiteral("wordpad-object.rtf")));
    QVERIFY(result.ok);
    const QString text = allText(result.document.get());
    QVERIFY(text.contains(QStringLiteral("Sales figures follow.")));
    QVERIFY(text.contains(QStringLiteral("Quarterly totals: 1,234 units")));
    QVERIFY(text.contains(QStringLiteral("Closing line.")));
    // Neither the class names nor the data reach the text.
    QVERIFY(!text.contains(QStringLiteral("Excel")));
    QVERIFY(!text.contains(QStringLiteral("Package")));
    QVERIFY(!text.contains(QStringLiteral("0105")));
    // The picture result of the third object is there.
    int images = 0;
    for (QTextBlock block = result.document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            images += it.fragment().charFormat().isImageFormat() ? 1 : 0;
    }
    QCOMPARE(images, 1);
}

void TestRtfShapes::information()
{
    const RtfReadResult first = readRtf(fixture(QStringLiteral("info.rtf")));
    QVERIFY(first.ok);
    QCOMPARE(first.plainText().trimmed(), QStringLiteral("Body text."));
    const LRVRtfDocumentInformation information = lrvDocumentInformation(first.document.get());
    QCOMPARE(information.title, QStringLiteral("Quarterly Report \u00e9t\u00e9"));
    QCOMPARE(information.subject, QStringLiteral("Sales"));
    QCOMPARE(information.author, QStringLiteral("Jane \u017divkovi\u0107"));
    QCOMPARE(information.keywords, QStringLiteral("sales, report"));
    QCOMPARE(information.comment, QStringLiteral("Draft for review"));
    QCOMPARE(information.company, QStringLiteral("Example {Corp}"));

    // Read, written and read again: the strings and the A4 page stay.
    const QByteArray written = writeRtf(first.document.get());
    QVERIFY(written.contains("{\\info"));
    const RtfReadResult second = readRtf(written);
    const LRVRtfDocumentInformation again = lrvDocumentInformation(second.document.get());
    QCOMPARE(again.title, information.title);
    QCOMPARE(again.author, information.author);
    QCOMPARE(again.subject, information.subject);
    QCOMPARE(again.keywords, information.keywords);
    QCOMPARE(again.comment, information.comment);
    QCOMPARE(again.company, information.company);
    QCOMPARE(second.document->property("paperSize").toSizeF(), QSizeF(595.3, 841.9));
    QCOMPARE(second.document->property("topMargin").toReal(), 70.9);
    // No times are made up for strings that came from the document, so the
    // output does not change from one second to the next.
    QVERIFY(!written.contains("\\creatim"));
    QCOMPARE(writeRtf(second.document.get()), written);

    // A caller's strings replace the document's.
    QTextDocument document;
    document.setPlainText(QStringLiteral("x"));
    lrvSetDocumentInformation(&document, information);
    LRVRtfDocumentInformation other;
    other.title = QStringLiteral("Other");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    LRVTextRtfWriter writer(&buffer);
    writer.setFullDocument(true);
    writer.setDocumentInformation(other);
    QVERIFY(writer.write(&document, false));
    QVERIFY(bytes.contains("{\\title Other}"));
    QVERIFY(!bytes.contains("Quarterly"));
}

void TestRtfShapes::informationWords_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");

    QTest::newRow("strings outside the group are not text")
        << QByteArray("{\\rtf1\\ansi {\\*\\company Hidden Corp}{\\title T}Body\\par}") << "Body"
        << QString();
    QTest::newRow("words inside the group do nothing to the body")
        << QByteArray("{\\rtf1\\ansi {\\info\\par\\b{\\title A\\par B\\tab C}{\\*\\userprops x}}"
                      "Body\\par}")
        << "Body"
        << "AB\tC";
    QTest::newRow("no information leaves none")
        << QByteArray("{\\rtf1\\ansi {\\info{\\creatim\\yr2001}}Body\\par}") << "Body" << QString();
}

void TestRtfShapes::informationWords()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QString, title);
    const RtfReadResult result = readRtf(rtf);
    QCOMPARE(result.plainText().trimmed(), text);
    QCOMPARE(lrvDocumentInformation(result.document.get()).title, title);
    // No information in the document, none in the output.
    if (title.isEmpty())
        QVERIFY(!writeRtf(result.document.get()).contains("\\info"));
}

void TestRtfShapes::frameBudget()
{
    // More text boxes than the reader makes frames for: every text is read,
    // the later ones in place.
    const int count = LRVRtfShapeReader::MaxTextFrames + 50;
    QByteArray rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < count; ++i)
        rtf += "{\\shp{\\*\\shpinst{\\shptxt Box " + QByteArray::number(i) + "\\par}}}";
    rtf += "End\\par}";
    const RtfReadResult result = readRtf(rtf);
    QVERIFY(result.ok);
    QCOMPARE(boxFrames(result.document.get()).size(), LRVRtfShapeReader::MaxTextFrames);
    const QString text = allText(result.document.get());
    QCOMPARE(text.count(QStringLiteral("Box ")), count);
    QVERIFY(text.contains(QStringLiteral("Box %1").arg(count - 1)));
    QVERIFY(text.endsWith(QStringLiteral("End\n")));

    // Shapes nested in shape text beyond the depth the reader follows.
    QByteArray nested = "{\\rtf1\\ansi ";
    for (int i = 0; i < 100; ++i)
        nested += "{\\shp{\\*\\shpinst{\\shptxt L" + QByteArray::number(i) + " ";
    for (int i = 0; i < 100; ++i)
        nested += "}}}";
    nested += "After\\par}";
    const RtfReadResult deep = readRtf(nested);
    QVERIFY(deep.ok);
    QVERIFY(allText(deep.document.get()).contains(QStringLiteral("L0")));
    QVERIFY(allText(deep.document.get()).contains(QStringLiteral("After")));
    QVERIFY(boxFrames(deep.document.get()).size() <= LRVRtfShapeReader::MaxShapeDepth);
}

QTEST_MAIN(TestRtfShapes)
#include "tst_rtfshapes.moc"
