// The converter's formats, each read back by a reader of its own: poppler's
// pdftotext and pdfinfo for PDF, unzip and LibreOffice for ODT, Qt for HTML,
// Markdown and PNG, the library's reader for RTF. Tests that need a peer
// tool skip where it is missing.

#include "lrvconvertformat.h"
#include "lrvdocumentconverter.h"
#include "lrvdocumentpages.h"
#include "lrvformatproperties.h"
#include "lrvnote.h"
#include "lrvreadabletext.h"
#include "lrvrtfconvert.h"
#include "lrvsections.h"
#include "lrvtextrtfreader.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

// Drives LRVDocumentConverter and the functions around it, then judges each result by parsing it
// again instead of comparing it with stored output. Qt Test runs initTestCase first and then the
// slots in the order declared, filling the table of a _data slot before its test runs. The slots
// share one temporary folder and the path of the fixture letter. Most file tests go through
// convert(), which returns the output path even when the conversion failed, so a failure shows in
// the checks on that file. Some tests build a document in memory and check the readable text or
// the page settings with no file at all.
class TestConvertFormats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formatNames_data();
    void formatNames();
    void readableText();
    void readableTextOfSpecialCharacters();
    void readableTextOfListsInCells();
    void readableTextOfLinkedNotes();
    void pageSettingsFromRtf_data();
    void pageSettingsFromRtf();
    void pdf_data();
    void pdf();
    void pdfOfManyPages();
    void png();
    void html_data();
    void html();
    void markdown();
    void odt();
    void rtf();
    void toRtf_data();
    void toRtf();
    void damagedAndEmptyInput_data();
    void damagedAndEmptyInput();
    void outputNeverOverwritesInput();

private:
    // Shared by all slots and deleted with the test object. A new test needs file names that no
    // other slot relies on, because nothing is cleared between slots.
    QTemporaryDir dir;
    QString letter;

    // An empty string means that the program is not on the search path; callers test for that
    // before they run it or skip.
    static QString tool(const char *name) { return QStandardPaths::findExecutable(name); }
    static QByteArray runTool(const QString &program, const QStringList &arguments);
    QString convert(const QString &input, const QString &outputName,
                    const LRVConvertOptions &options = LRVConvertOptions());
    static QByteArray readFile(const QString &path);
};

// An empty result stands for a program that did not start, ran longer than two minutes or ended
// with a non-zero code, as well as for one that printed nothing. The callers look for expected
// words, so each of these cases ends in a failed check or, for LibreOffice, possibly a skip.
QByteArray TestConvertFormats::runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

// A missing file reads as empty, so a conversion that wrote nothing fails in the content checks
// that follow.
QByteArray TestConvertFormats::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The output format follows from the suffix of outputName, as with out.pdf or letter.md. A failed
// conversion is only logged here: QVERIFY returns without a value, so it cannot stand in a
// function that returns a QString. A test that expects failure calls the converter itself.
QString TestConvertFormats::convert(const QString &input, const QString &outputName,
                                    const LRVConvertOptions &options)
{
    const QString output = dir.filePath(outputName);
    LRVDocumentConverter converter(options);
    if (!converter.convertFile(input, output))
        qWarning("conversion failed: %s", qPrintable(converter.errorString()));
    return output;
}

void TestConvertFormats::initTestCase()
{
    QVERIFY(dir.isValid());
    // LRV_TEST_DATA_DIR must be a string literal, because the preprocessor joins it to the file
    // name.
    letter = QStringLiteral(LRV_TEST_DATA_DIR "/quarterly-letter.rtf");
    // A failure in initTestCase keeps Qt Test from running the other slots, so a missing fixture
    // is reported once.
    QVERIFY(QFile::exists(letter));
}

void TestConvertFormats::formatNames_data()
{
    QTest::addColumn<QString>("name");
    // The enum travels as int, so the column does not depend on Qt's metatype system knowing the
    // type.
    QTest::addColumn<int>("format");
    QTest::newRow("txt") << "txt" << int(LRVConvertFormat::Text);
    // This row and "Pdf" below hold the lookup to ignoring case.
    QTest::newRow("TEXT") << "TEXT" << int(LRVConvertFormat::Text);
    QTest::newRow("htm") << "htm" << int(LRVConvertFormat::Html);
    QTest::newRow("markdown") << "markdown" << int(LRVConvertFormat::Markdown);
    QTest::newRow("md") << "md" << int(LRVConvertFormat::Markdown);
    QTest::newRow("odt") << "odt" << int(LRVConvertFormat::Odt);
    QTest::newRow("pdf") << "Pdf" << int(LRVConvertFormat::Pdf);
    QTest::newRow("png") << "png" << int(LRVConvertFormat::Png);
    QTest::newRow("rtf") << "rtf" << int(LRVConvertFormat::Rtf);
    QTest::newRow("unknown") << "doc" << int(LRVConvertFormat::Unknown);
    QTest::newRow("empty") << "" << int(LRVConvertFormat::Unknown);
}

void TestConvertFormats::formatNames()
{
    QFETCH(QString, name);
    QFETCH(int, format);
    QCOMPARE(int(lrvConvertFormatFromName(name)), format);
    // The folder name has a dot of its own, so a lookup that searched the whole path for a suffix
    // could go wrong. The empty name gives "dir.x/file.", which ends in a dot and must be Unknown.
    QCOMPARE(int(lrvConvertFormatFromPath(QStringLiteral("dir.x/file.") + name)),
             name.isEmpty() ? int(LRVConvertFormat::Unknown) : format);
}

void TestConvertFormats::readableText()
{
    const QString output = convert(letter, QStringLiteral("letter.txt"));
    const QString text = QString::fromUtf8(readFile(output));
    QVERIFY2(text.contains(QStringLiteral("the harvest was plentiful[1] this autumn.\n")),
             qPrintable(text));
    // The line ends on both sides make sure that each item starts its line and that nothing stands
    // between the items.
    QVERIFY(text.contains(QStringLiteral("\n1. Apples\n2. Pears\n3. Plums\n")));
    QVERIFY(text.contains(QStringLiteral("\n\u2022 Orchard\n\u2022 Meadow\n")));
    // Cells of a row are parted by tabs and each row ends its line.
    QVERIFY(text.contains(QStringLiteral("\nRegion\tYield\nNorth\t1200\n")));
    // Testing the end of the text, not just its presence, shows that the notes come after
    // everything else, including the table.
    QVERIFY(text.endsWith(QStringLiteral("\n---\n[1] Measured in bushels.\n")));
    // No object replacement character for the picture.
    QVERIFY(!text.contains(QChar::ObjectReplacementCharacter));
}

void TestConvertFormats::readableTextOfSpecialCharacters()
{
    // An optional hyphen shows only at a line break; a no-break space is a
    // space and a line break a line end.
    QTextDocument document;
    // In RTF the space after \line ends the control word and is not text, so "next" starts its
    // line without a space.
    QVERIFY(
        rtfToDocument(QByteArray("{\\rtf1 optional\\-hyphen and\\~space\\line next}"), &document));
    // The result ends with a line end although the input has no \par.
    QCOMPARE(lrvDocumentToReadableText(&document),
             QStringLiteral("optionalhyphen and space\nnext\n"));
}

void TestConvertFormats::readableTextOfListsInCells()
{
    // Numbered paragraphs in cells keep their numbers, continuing the list.
    QTextDocument document;
    // The level text is a length of 2, the placeholder for the level's number and a full stop,
    // which gives "1." and "2.". The paragraphs reach this list through \ls1, whose override entry
    // names list id 1.
    const QByteArray list =
        "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}"
        "{\\levelnumbers\\'01;}}\\listid1}}{\\*\\listoverridetable{\\listoverride"
        "\\listid1\\ls1}}";
    QVERIFY(
        rtfToDocument("{\\rtf1" + list +
                          "\\pard\\ls1 one\\par\\trowd\\cellx2000\\cellx4000"
                          "\\pard\\intbl\\ls1 two\\cell\\pard\\intbl plain\\cell\\row\\pard after}",
                      &document));
    // The paragraph before the table takes number 1 and the one in the first cell continues with
    // 2. The second cell has no \ls1 and so no number. An empty line parts the table from the text
    // after it.
    QCOMPARE(lrvDocumentToReadableText(&document),
             QStringLiteral("1. one\n2. two\tplain\n\nafter\n"));
}

void TestConvertFormats::readableTextOfLinkedNotes()
{
    // Notes kept as linked anchors: the anchor text stays, the marker follows
    // it and the note's plain text goes to the end. Two anchors side by side
    // are two notes.
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("See here and there."));
    // Positions 4 to 8 cover "here". The second selection, 8 to 12, covers " and" with its leading
    // space, so the two anchors touch without a character between them.
    cursor.setPosition(4);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    QVERIFY(markNoteAnchor(&cursor, true, QString(), QByteArray("{\\rtf1 a}"),
                           QStringLiteral("First note."), QColor(), false, 1));
    // The offsets still count in the original text, which holds because marking an anchor adds no
    // characters to the document.
    cursor.setPosition(8);
    cursor.setPosition(12, QTextCursor::KeepAnchor);
    QVERIFY(markNoteAnchor(&cursor, false, QString(), QByteArray("{\\rtf1 b}"),
                           QStringLiteral("A comment."), QColor(), false, 0));
    // Both notes share one run of numbers, in the order of their anchors.
    QCOMPARE(lrvDocumentToReadableText(&document),
             QStringLiteral("See here[1] and[2] there.\n---\n[1] First note.\n[2] A comment.\n"));
}

void TestConvertFormats::pageSettingsFromRtf_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<QMarginsF>("margins");
    // Sizes here are in points, while RTF gives twips, 20 to the point. These are the values
    // expected when the input names none: 612 by 792 points, with margins of 1800 twips at the
    // sides and 1440 at top and bottom.
    const QSizeF letterPaper(612, 792);
    const QMarginsF rtfMargins(90, 72, 90, 72);
    QTest::newRow("none") << QByteArray("{\\rtf1 text\\par}") << letterPaper << rtfMargins;
    // 11906 / 20 = 595.3 and 16838 / 20 = 841.9.
    QTest::newRow("A4") << QByteArray("{\\rtf1\\paperw11906\\paperh16838 text}")
                        << QSizeF(595.3, 841.9) << rtfMargins;
    // QMarginsF takes left, top, right, bottom, which is not the order of the words in the input:
    // 720 gives 36 left, 360 gives 18 top, 1440 gives 72 right and 2880 gives 144 bottom.
    QTest::newRow("margins") << QByteArray("{\\rtf1\\margl720\\margr1440\\margt360\\margb2880 x}")
                             << letterPaper << QMarginsF(36, 18, 72, 144);
    // Words inside groups belong to those groups (a style, a section's own
    // description), and words that only start like them are other words.
    QTest::newRow("nested") << QByteArray("{\\rtf1{\\stylesheet{\\paperw100 s;}}\\paperwx1 "
                                          "\\paperw15840\\paperh12240 text}")
                            << QSizeF(792, 612) << rtfMargins;
    // The doubled backslash is an escaped one, so "paperw100" after it is ordinary text and sets
    // nothing.
    QTest::newRow("escaped") << QByteArray("{\\rtf1 \\\\paperw100 text}") << letterPaper
                             << rtfMargins;
    // Pages larger than a PDF can hold, and margins that leave no text area,
    // fall back to the defaults.
    QTest::newRow("huge") << QByteArray("{\\rtf1\\paperw999999999999\\paperh-5 x}") << letterPaper
                          << rtfMargins;
    // 8000 twips are 400 points, so the two margins need 800 points on a page 612 wide.
    QTest::newRow("no room") << QByteArray("{\\rtf1\\margl8000\\margr8000 x}") << letterPaper
                             << rtfMargins;
}

void TestConvertFormats::pageSettingsFromRtf()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QSizeF, paper);
    QFETCH(QMarginsF, margins);
    // The page the reader gives the first section, as the pages lay it out.
    QTextDocument document;
    rtfToDocument(rtf, &document);
    const LRVDocumentPages pages(&document);
    const QSizeF size = pages.pageSize(0);
    // The tolerance leaves room for rounding in the page size; the margins below are compared
    // without one.
    QVERIFY2(qAbs(size.width() - paper.width()) < 0.1 && qAbs(size.height() - paper.height()) < 0.1,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    QCOMPARE(lrvDocumentSections(&document).first().settings.margins, margins);
}

void TestConvertFormats::pdf_data()
{
    QTest::addColumn<QByteArray>("rtf");
    // The text as pdfinfo prints it, in whole points and with the paper name it recognises.
    QTest::addColumn<QString>("pageSize");
    QTest::newRow("A4") << readFile(QStringLiteral(LRV_TEST_DATA_DIR "/quarterly-letter.rtf"))
                        << "595 x 842 pts (A4)";
    QTest::newRow("default") << QByteArray("{\\rtf1 Dear reader, the harvest.\\par}")
                             << "612 x 792 pts (letter)";
    // Width and height are swapped against the first row; pdfinfo still calls the sheet A4.
    QTest::newRow("landscape")
        << QByteArray("{\\rtf1\\paperw16838\\paperh11906 Dear reader, the harvest.\\par}")
        << "842 x 595 pts (A4)";
}

void TestConvertFormats::pdf()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, pageSize);
    if (tool("pdftotext").isEmpty() || tool("pdfinfo").isEmpty())
        QSKIP("poppler-utils (pdftotext, pdfinfo) not installed");
    // The rows reuse the same two file names. Opening with WriteOnly empties the file, so nothing
    // of the row before remains in the input.
    const QString input = dir.filePath(QStringLiteral("pdf.rtf"));
    QFile file(input);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(rtf);
    // Closing writes out what QFile still buffers; the converter opens the file by its path and
    // must find it complete.
    file.close();
    const QString output = convert(input, QStringLiteral("out.pdf"));

    // The "-" sends the text to standard output, where runTool collects it.
    const QString text =
        QString::fromUtf8(runTool(tool("pdftotext"), {output, QStringLiteral("-")}));
    QVERIFY2(text.contains(QStringLiteral("Dear reader, the harvest")), qPrintable(text));
    const QString info = QString::fromUtf8(runTool(tool("pdfinfo"), {output}));
    // The spaces after the label are part of the match and must equal pdfinfo's column layout.
    QVERIFY2(info.contains(QStringLiteral("Page size:       ") + pageSize), qPrintable(info));
    // The other rows hold a single sentence, so the letter's words can be expected in this row
    // alone.
    if (QTest::currentDataTag() == QLatin1String("A4")) {
        for (const char *word : {"Quarterly Report", "Apples", "Region", "1200", "Marguerite"})
            QVERIFY2(text.contains(QLatin1String(word)), word);
    }
}

void TestConvertFormats::pdfOfManyPages()
{
    if (tool("pdftotext").isEmpty() || tool("pdfinfo").isEmpty())
        QSKIP("poppler-utils (pdftotext, pdfinfo) not installed");
    QByteArray rtf("{\\rtf1 ");
    for (int i = 1; i <= 200; ++i)
        rtf += "Paragraph number " + QByteArray::number(i) + " of the long report.\\par\n";
    rtf += "}";
    const QString input = dir.filePath(QStringLiteral("long.rtf"));
    QFile file(input);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(rtf);
    file.close();
    const QString output = convert(input, QStringLiteral("long.pdf"));
    const QString info = QString::fromUtf8(runTool(tool("pdfinfo"), {output}));
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    QVERIFY(pages.hasMatch());
    const int count = pages.captured(1).toInt();
    QVERIFY2(count >= 4, qPrintable(info));

    // Every paragraph once, in order (no line lost or doubled at a page
    // break), and the last page carries its number.
    const QString text =
        QString::fromUtf8(runTool(tool("pdftotext"), {output, QStringLiteral("-")}));
    qsizetype at = 0;
    for (int i = 1; i <= 200; ++i) {
        // The closing " of" keeps paragraph 1 from matching paragraph 10 or 100.
        const QString line = QStringLiteral("Paragraph number %1 of").arg(i);
        const qsizetype found = text.indexOf(line, at);
        QVERIFY2(found >= 0, qPrintable(line));
        // Searching again just behind the hit finds a doubled line. The next paragraph is then
        // looked for from this hit onwards, so one that came too early is not found.
        QCOMPARE(text.indexOf(line, found + 1), -1);
        at = found;
    }
    // Naming the same page as first and last limits the output to the last page.
    const QString last = QString::fromUtf8(runTool(
        tool("pdftotext"), {QStringLiteral("-f"), QString::number(count), QStringLiteral("-l"),
                            QString::number(count), output, QStringLiteral("-")}));
    // The number must begin a line and be the last thing on the page; pdftotext ends a page with a
    // form feed. A number inside a paragraph therefore does not count.
    QVERIFY2(last.contains(QRegularExpression(QStringLiteral("(^|\\n)%1\\s*(\\f|$)").arg(count))),
             qPrintable(last));
}

void TestConvertFormats::png()
{
    LRVConvertOptions options;
    // At 72 dpi a pixel is a point, so the page of 595.3 by 841.9 points becomes 595 by 842
    // pixels.
    options.pngDpi = 72;
    const QString output = convert(letter, QStringLiteral("letter.png"), options);
    const QImage page(output);
    QVERIFY(!page.isNull());
    // A4 at 72 dpi.
    QCOMPARE(page.size(), QSize(595, 842));
    int dark = 0;
    bool red = false;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Dark pixels stand for text and reddish ones for the picture. The loose limits allow
            // for smoothed edges and scaling, which blend colours with the white page.
            if (c.lightness() < 128)
                ++dark;
            if (c.red() > 150 && c.green() < 80 && c.blue() < 80)
                red = true;
        }
    }
    QVERIFY2(dark > 500, "the page is blank");
    QVERIFY2(red, "the picture is missing");
    // One page: no second file.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("letter-2.png"))));
}

void TestConvertFormats::html_data()
{
    QTest::addColumn<bool>("embed");
    QTest::newRow("embedded pictures") << true;
    QTest::newRow("pictures beside") << false;
}

void TestConvertFormats::html()
{
    QFETCH(bool, embed);
    LRVConvertOptions options;
    options.embedPictures = embed;
    // Each row writes its own file, so neither can pass on the other's output.
    const QString name = embed ? QStringLiteral("embed.html") : QStringLiteral("beside.html");
    const QString output = convert(letter, name, options);
    const QString html = QString::fromUtf8(readFile(output));
    QTextDocument document;
    // Words are sought in the text Qt extracts, so one that stood only in a tag or attribute would
    // not count.
    document.setHtml(html);
    const QString text = document.toPlainText();
    for (const char *word : {"Quarterly Report", "plentiful", "Apples", "Region", "Marguerite"})
        QVERIFY2(text.contains(QLatin1String(word)), word);

    const QRegularExpressionMatch src =
        QRegularExpression(QStringLiteral("<img src=\"([^\"]+)\"")).match(html);
    QVERIFY(src.hasMatch());
    QImage picture;
    if (embed) {
        const QString prefix = QStringLiteral("data:image/png;base64,");
        QVERIFY(src.captured(1).startsWith(prefix));
        picture =
            QImage::fromData(QByteArray::fromBase64(src.captured(1).mid(prefix.size()).toLatin1()));
    } else {
        // The folder takes its name from the output file, and the link is relative to that file.
        // The output lies directly in the temporary folder, so the link can be resolved against it
        // below.
        QCOMPARE(src.captured(1), QStringLiteral("beside_files/image1.png"));
        picture = QImage(dir.filePath(src.captured(1)));
    }
    // Both ways must keep the picture's own pixel size.
    QCOMPARE(picture.size(), QSize(40, 20));
}

void TestConvertFormats::markdown()
{
    const QString output = convert(letter, QStringLiteral("letter.md"));
    QTextDocument document;
    document.setMarkdown(QString::fromUtf8(readFile(output)));
    const QString text = document.toPlainText();
    for (const char *word : {"Quarterly Report", "plentiful", "Pears", "Yield", "Marguerite"})
        QVERIFY2(text.contains(QLatin1String(word)), word);
    // The picture travels inside the file.
    const QRegularExpressionMatch picture =
        QRegularExpression(QStringLiteral("!\\[[^\\]]*\\]\\(data:image/png;base64,([^)]+)\\)"))
            .match(QString::fromUtf8(readFile(output)));
    // The alternative text may be empty; the captured part is the base64 data up to the closing
    // bracket.
    QVERIFY(picture.hasMatch());
    QCOMPARE(QImage::fromData(QByteArray::fromBase64(picture.captured(1).toLatin1())).size(),
             QSize(40, 20));
}

void TestConvertFormats::odt()
{
    const QString output = convert(letter, QStringLiteral("letter.odt"));
    const QByteArray bytes = readFile(output);
    // An ODT file is a ZIP archive, which starts with these two letters. The media type can be
    // found in the raw bytes only when its entry is stored uncompressed.
    QVERIFY(bytes.startsWith("PK"));
    QVERIFY(bytes.contains("application/vnd.oasis.opendocument.text"));
    if (!tool("unzip").isEmpty()) {
        const QByteArray content =
            runTool(tool("unzip"), {QStringLiteral("-p"), output, QStringLiteral("content.xml")});
        // This searches raw XML, so each phrase must stand there unbroken by tags.
        for (const char *word : {"Quarterly Report", "plentiful", "Plums", "North", "Marguerite"})
            QVERIFY2(content.contains(word), word);
    }
    const QString office = tool("soffice");
    if (office.isEmpty())
        QSKIP("LibreOffice not installed: checked by unzip only");
    // A profile of its own keeps LibreOffice away from the user's settings and from an instance
    // that is already running.
    QTemporaryDir profile;
    QVERIFY(profile.isValid());
    const QString outDir = dir.filePath(QStringLiteral("office"));
    // LibreOffice names its output after the input's base name, so the ODT gives letter.txt and
    // the fixture quarterly-letter.txt. A failed run leaves no file and yields an empty string.
    auto officeText = [&](const QString &path) {
        runTool(office, {QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                         QStringLiteral("--headless"), QStringLiteral("--norestore"),
                         QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
                         QStringLiteral("--outdir"), outDir, path});
        return QString::fromUtf8(readFile(outDir + QLatin1Char('/') +
                                          QFileInfo(path).completeBaseName() +
                                          QStringLiteral(".txt")));
    };
    // If this is empty, the fixture itself is converted as a control. When both come out empty the
    // test skips; when only the ODT does, the word checks below fail.
    const QString text = officeText(output);
    // The office core without its word processor loads no document at all.
    if (text.isEmpty() && officeText(letter).isEmpty())
        QSKIP("LibreOffice cannot load text documents here (no Writer installed)");
    // The letter's table follows a list: LibreOffice sees it only when the
    // list was closed before it.
    for (const char *word : {"Quarterly Report", "plentiful", "Plums", "North", "Marguerite"})
        QVERIFY2(text.contains(QLatin1String(word)), qPrintable(text));
}

void TestConvertFormats::rtf()
{
    const QString output = convert(letter, QStringLiteral("letter-out.rtf"));
    QFile file(output);
    // The file is handed over unopened; the reader opens it.
    LRVTextRtfReader reader(&file);
    QTextDocument document;
    QVERIFY2(reader.read(&document), qPrintable(reader.errorString()));
    QTextDocument original;
    QFile in(letter);
    LRVTextRtfReader originalReader(&in);
    QVERIFY(originalReader.read(&original));
    // Readable text also carries list numbers, bullets, cell tabs and notes, so it shows losses
    // that a comparison of words alone would miss.
    QCOMPARE(lrvDocumentToReadableText(&document), lrvDocumentToReadableText(&original));
    // The page travels with the document.
    const QByteArray bytes = readFile(output);
    // The exact twips must return, so a page size rounded to whole points on the way would fail
    // here.
    QVERIFY(bytes.contains("\\paperw11906\\paperh16838"));
    QVERIFY(bytes.contains("\\margl1134"));
}

void TestConvertFormats::toRtf_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("html") << "in.html"
                          << QByteArray("<html><body><h1>Title</h1><p>Caf\xc3\xa9 "
                                        "<b>bold</b></p><ol><li>one</li><li>two</li></ol>"
                                        "</body></html>");
    QTest::newRow("markdown") << "in.md"
                              << QByteArray("# Title\n\nCaf\xc3\xa9 **bold**\n\n"
                                            "1. one\n2. two\n");
    // Plain text has no markup, yet it must give the same words as the other two rows.
    QTest::newRow("text") << "in.txt" << QByteArray("Title\nCaf\xc3\xa9 bold\none\ntwo\n");
}

void TestConvertFormats::toRtf()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString input = dir.filePath(name);
    QFile file(input);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // Adding the suffix to the whole name gives in.html.rtf, in.md.rtf and in.txt.rtf, one output
    // for each row.
    const QString output = convert(input, name + QStringLiteral(".rtf"));
    QFile rtf(output);
    LRVTextRtfReader reader(&rtf);
    QTextDocument document;
    QVERIFY(reader.read(&document));
    const QString text = document.toPlainText();
    // "Café bold" checks two things at once: the UTF-8 bytes were decoded, and the space between
    // the plain and the bold run survived.
    for (const QString &word : {QStringLiteral("Title"), QStringLiteral("Caf\u00e9 bold"),
                                QStringLiteral("one"), QStringLiteral("two")})
        QVERIFY2(text.contains(word), qPrintable(text));
}

void TestConvertFormats::damagedAndEmptyInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Only the start of the message is compared; the reader's own wording after "RTF Error: " may
    // change.
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << QByteArray() << "empty file";
    // One closing brace too many; the next row leaves two groups open.
    QTest::newRow("unbalanced") << QByteArray("{\\rtf1 text}}") << "RTF Error: ";
    QTest::newRow("truncated") << QByteArray("{\\rtf1 {\\b text") << "RTF Error: ";
}

void TestConvertFormats::damagedAndEmptyInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const QString input = dir.filePath(QStringLiteral("damaged.rtf"));
    QFile file(input);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const QString output = dir.filePath(QStringLiteral("damaged.pdf"));
    // The rows share this name, so it is removed first to make the check below speak for this row
    // alone.
    QFile::remove(output);
    LRVDocumentConverter converter;
    QVERIFY(!converter.convertFile(input, output));
    QVERIFY2(converter.errorString().startsWith(error), qPrintable(converter.errorString()));
    // No partial output, no temporary file left behind.
    QVERIFY(!QFile::exists(output));
    // The star also catches names made by adding something to the output name.
    const QStringList left =
        QDir(dir.path()).entryList({QStringLiteral("damaged.pdf*")}, QDir::Files | QDir::Hidden);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
}

void TestConvertFormats::outputNeverOverwritesInput()
{
    const QString input = dir.filePath(QStringLiteral("same.rtf"));
    // The test works on a copy, so a conversion that did write would not damage the fixture.
    QVERIFY(QFile::copy(letter, input));
    const QByteArray before = readFile(input);
    LRVDocumentConverter converter;
    QVERIFY(!converter.convertFile(input, input));
    // Also through another spelling of the same path.
    QVERIFY(!converter.convertFile(input, dir.path() + QStringLiteral("/./same.rtf")));
    // A link has a different path even after cleaning, so comparing path strings is not enough to
    // see that both are one file.
    QVERIFY(QFile::link(input, dir.filePath(QStringLiteral("link.rtf"))));
    QVERIFY(!converter.convertFile(input, dir.filePath(QStringLiteral("link.rtf"))));
    // Checked after all three attempts, since a refusal must also leave the bytes as they were.
    QCOMPARE(readFile(input), before);
}

// Creates the application object before the tests run; laying out and painting text needs one. The
// moc file is included because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestConvertFormats)
#include "tst_convertformats.moc"
