// Interoperability: a document written by the writer is converted to plain
// text by LibreOffice (headless), and that text must equal the document's own
// text under normaliseCorpusText (corpustext.h). Skipped where LibreOffice is
// not installed; scripts/interop-libreoffice.sh installs it and runs this.
//
// The document holds paragraphs with character formatting and several
// scripts, a heading, a bulleted list with a second level, a numbered list,
// a table, and a paragraph after the table. The text is compared without list
// labels, then the labels and the nesting of the lists on their own. The
// differences found are printed; rows with a table are skipped while the
// writer does not write tables. Known writer faults are expected failures.

#include "corpustext.h"
#include "lrvlistmodel.h"
#include "lrvlistnumbering.h"
#include "lrvrtfconvert.h"
#include "lrvtextrtfreader.h"
#include "writerprobe.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace {

// Has LibreOffice convert a file into the folder, with a private profile and
// home there (no clash with a running office). False when it does not end.
bool convertWithOffice(QProcess &process, const QString &office, const QTemporaryDir &dir,
                       const QString &format, const QString &path)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    process.setProcessEnvironment(env);
    process.start(
        office,
        {QStringLiteral("--headless"), QStringLiteral("--norestore"),
         QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
         QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), dir.path(), path});
    return process.waitForFinished(180000);
}

// Writes doc as a full RTF document into the folder and has LibreOffice make
// a PDF of it; the PDF's path, or an empty string when LibreOffice made none.
QString officePdfOfWritten(QTextDocument *doc, const QString &office, const QTemporaryDir &dir)
{
    const QString written = dir.filePath(QStringLiteral("written.rtf"));
    QFile out(written);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    out.write(documentToRtf(doc, false, true, false, QString()));
    out.close();
    QProcess convert;
    convertWithOffice(convert, office, dir, QStringLiteral("pdf"), written);
    const QString pdf = dir.filePath(QStringLiteral("written.pdf"));
    return QFile::exists(pdf) ? pdf : QString();
}

// Reads the RTF file at path into doc.
bool readRtfFile(const QString &path, QTextDocument *doc)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QBuffer buffer;
    buffer.setData(file.readAll());
    LRVTextRtfReader reader(&buffer);
    return reader.read(doc);
}

// The lines pdftotext lays out of a PDF.
QStringList pdfLines(const QString &pdftotext, const QString &pdf)
{
    QProcess text;
    text.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished(60000))
        return {};
    return QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\n'));
}

// What stands before item on the first line that ends with it (the item's
// label as LibreOffice shows it), or a null string. With oneWord, a line
// where more than one word stands before the item is passed over: the
// item's text stands later in a longer line there.
QString labelBefore(const QStringList &lines, const QString &item, bool oneWord)
{
    for (const QString &line : lines) {
        const QString simplified = line.simplified();
        if (!simplified.endsWith(item) || simplified.size() == item.size())
            continue;
        const QString label = simplified.left(simplified.size() - item.size()).simplified();
        if (!oneWord || !label.contains(QLatin1Char(' ')))
            return label;
    }
    return QString();
}

void buildDocument(QTextDocument *doc, bool withTable)
{
    QTextCursor cursor(doc);
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    heading.setFontPointSize(18);
    cursor.insertText(QStringLiteral("Interoperability check"), heading);

    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertText(QStringLiteral("Plain text, then "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("bold"), bold);
    cursor.insertText(QStringLiteral(", "), QTextCharFormat());
    QTextCharFormat italic;
    italic.setFontItalic(true);
    cursor.insertText(QStringLiteral("italic"), italic);
    cursor.insertText(QStringLiteral(", "), QTextCharFormat());
    QTextCharFormat underlined;
    underlined.setFontUnderline(true);
    underlined.setForeground(QColor(200, 0, 0));
    cursor.insertText(QStringLiteral("red underlined"), underlined);
    cursor.insertText(QStringLiteral(" and a tab\there."), QTextCharFormat());

    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.insertBlock(right, QTextCharFormat());
    cursor.insertText(QString::fromUtf8("Français : où l’été ; Русский: съешь ещё; "
                                        "Ελληνικά: ψυχή; 日本語：東京; 中文：花园。"));

    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    bullets.setIndent(1);
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    QTextList *list = cursor.createList(bullets);
    cursor.insertText(QStringLiteral("First point"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Second point"));
    QTextListFormat inner;
    inner.setStyle(QTextListFormat::ListCircle);
    inner.setIndent(2);
    cursor.insertBlock();
    cursor.createList(inner);
    cursor.insertText(QStringLiteral("A detail of the second point"));
    cursor.insertBlock();
    list->add(cursor.block());
    cursor.insertText(QStringLiteral("Third point"));

    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    numbers.setIndent(1);
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.createList(numbers);
    cursor.insertText(QStringLiteral("Step one"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Step two"));

    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertText(QStringLiteral("A table follows."));
    if (withTable) {
        QTextTableFormat tableFormat;
        tableFormat.setBorder(1);
        QTextTable *table = cursor.insertTable(3, 2, tableFormat);
        const char *cells[3][2] = {{"Name", "Value"}, {"Apples", "12"}, {"Pears", "7"}};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 2; ++c)
                table->cellAt(r, c).firstCursorPosition().insertText(QLatin1String(cells[r][c]));
        }
        cursor.movePosition(QTextCursor::End);
    } else {
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }
    cursor.insertText(QStringLiteral("The last paragraph, after the table."));
}

// The document's text, one line per paragraph (table cells included).
QString documentText(const QTextDocument &doc)
{
    QStringList lines;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines.join(QLatin1Char('\n'));
}

// All lines that differ, for the report.
QString differences(const QString &written, const QString &converted)
{
    const QStringList a = written.split(QLatin1Char('\n'));
    const QStringList b = converted.split(QLatin1Char('\n'));
    QString out;
    for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
        if (a.value(i) != b.value(i)) {
            out += QStringLiteral("line %1\n  document:    %2\n  LibreOffice: %3\n")
                       .arg(i + 1)
                       .arg(a.value(i), b.value(i));
        }
    }
    return out;
}

} // namespace

class TestInterop : public QObject
{
    Q_OBJECT

private slots:
    void libreOfficeReadsWriterOutput_data();
    void libreOfficeReadsWriterOutput();
    void qtDrawsLibreOfficesListLabels_data();
    void qtDrawsLibreOfficesListLabels();
    void libreOfficeShowsTheNumbersOfWrittenLegacyLists_data();
    void libreOfficeShowsTheNumbersOfWrittenLegacyLists();
    void libreOfficeShowsWrittenHeadersAndPageNumbers();

private:
    void compareListLabels(const QTextDocument &doc, const QString &officeText);
};

void TestInterop::libreOfficeReadsWriterOutput_data()
{
    QTest::addColumn<bool>("fullDocument");
    QTest::addColumn<bool>("withTable");
    QTest::newRow("full document") << true << false;
    QTest::newRow("fragment") << false << false;
    QTest::newRow("full document with a table") << true << true;
    QTest::newRow("fragment with a table") << false << true;
}

void TestInterop::libreOfficeReadsWriterOutput()
{
    QFETCH(bool, fullDocument);
    QFETCH(bool, withTable);
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");

    if (withTable && !probeWriter().tables)
        QSKIP("the writer does not write tables yet");
    QTextDocument doc;
    buildDocument(&doc, withTable);
    const QByteArray rtf = documentToRtf(&doc, false, fullDocument, false, QString());
    QVERIFY(!rtf.isEmpty());
    // LRV_INTEROP_OUTPUT_DIR, when set, keeps the written RTF and
    // LibreOffice's text there (scripts/interop-libreoffice.sh shows them).
    const QString keep = qEnvironmentVariable("LRV_INTEROP_OUTPUT_DIR");
    const QString stem =
        QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString rtfPath = dir.filePath(QStringLiteral("interop.rtf"));
    {
        QFile file(rtfPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(rtf), rtf.size());
    }
    QProcess process;
    QVERIFY(convertWithOffice(process, office, dir, QStringLiteral("txt:Text (encoded):UTF8"),
                              rtfPath));
    QFile text(dir.filePath(QStringLiteral("interop.txt")));
    if (!text.exists() &&
        !QFile::exists(QFileInfo(office).canonicalPath() + QLatin1String("/libswlo.so")))
        QSKIP("LibreOffice is installed without its word processor");
    QVERIFY2(text.open(QIODevice::ReadOnly), process.readAllStandardError().constData());
    const QByteArray textBytes = text.readAll();
    if (!keep.isEmpty()) {
        QFile::remove(keep + QLatin1Char('/') + stem + QLatin1String(".rtf"));
        QFile::copy(rtfPath, keep + QLatin1Char('/') + stem + QLatin1String(".rtf"));
        QFile out(keep + QLatin1Char('/') + stem + QLatin1String(".txt"));
        if (out.open(QIODevice::WriteOnly))
            out.write(textBytes);
    }
    const QString converted = normaliseCorpusText(QString::fromUtf8(textBytes));
    const QString written = normaliseCorpusText(documentText(doc));
    if (written != converted)
        qWarning("LibreOffice's text differs from the document's:\n%s",
                 qPrintable(differences(written, converted)));
    QCOMPARE(converted, written);
    if (!withTable)
        compareListLabels(doc, QString::fromUtf8(textBytes));
}

// LibreOffice's text shows list labels and indents list levels: each list
// item must carry its own label (bullet or number) and the second level must
// be indented further than the first.
void TestInterop::compareListLabels(const QTextDocument &doc, const QString &officeText)
{
    const QStringList officeLines = officeText.split(QLatin1Char('\n'));
    auto officeLine = [&](const QString &itemText) -> QString {
        for (const QString &line : officeLines) {
            if (line.trimmed().endsWith(itemText))
                return line;
        }
        return QString();
    };
    auto indent = [](const QString &line) {
        int n = 0;
        while (n < line.size() && line.at(n).isSpace())
            ++n;
        return n;
    };
    QStringList expected, actual;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextList *list = block.textList();
        if (!list)
            continue;
        QString label;
        switch (list->format().style()) {
        case QTextListFormat::ListDisc:
            label = QString(QChar(0x2022));
            break;
        case QTextListFormat::ListCircle:
            label = QString(QChar(0x25E6));
            break;
        case QTextListFormat::ListDecimal:
            label = QString::number(list->itemNumber(block) + 1) + QLatin1Char('.');
            break;
        default:
            break;
        }
        expected.append(label + QLatin1Char(' ') + block.text());
        actual.append(officeLine(block.text()).simplified());
    }
    if (actual != expected) {
        qWarning("list labels differ:\n  document:    %s\n  LibreOffice: %s",
                 qPrintable(expected.join(QLatin1String(" | "))),
                 qPrintable(actual.join(QLatin1String(" | "))));
    }
    // Lists made with Qt's own styles nest by indent, one QTextList per
    // level: they are written as one list with a level for each, so the
    // inner list keeps its own bullet and is indented further.
    QCOMPARE(actual, expected);
    QVERIFY(indent(officeLine(QStringLiteral("A detail of the second point"))) >
            indent(officeLine(QStringLiteral("Second point"))));
}

void TestInterop::qtDrawsLibreOfficesListLabels_data()
{
    QTest::addColumn<QString>("path");
    for (const char *folder : {"/tests/lists/data", "/tests/corpus/rtf"}) {
        const QDir dir(QLatin1String(LRV_SOURCE_DIR) + QLatin1String(folder));
        for (const QString &name : dir.entryList({QStringLiteral("*.rtf")}, QDir::Files)) {
            // LibreOffice reads the older paragraph numbering its own way (all
            // body-level numbering one list, start numbers and outline levels
            // not shown); what it shows of our written form of those files is
            // checked below.
            if (name.startsWith(QLatin1String("pn-")))
                continue;
            QTest::newRow(qPrintable(name)) << dir.filePath(name);
        }
    }
}

void TestInterop::qtDrawsLibreOfficesListLabels()
{
    // LibreOffice lays the file out as a PDF; every numbered item's label
    // there is the label Qt draws for the document we read.
    QFETCH(QString, path);
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (office.isEmpty() || pdftotext.isEmpty())
        QSKIP("LibreOffice (soffice) or pdftotext is not installed");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess convert;
    QVERIFY(convertWithOffice(convert, office, dir, QStringLiteral("pdf"), path));
    const QString pdf = dir.filePath(QFileInfo(path).completeBaseName() + QLatin1String(".pdf"));
    if (!QFile::exists(pdf))
        QSKIP("LibreOffice made no PDF (no word processor installed)");
    const QStringList officeLines = pdfLines(pdftotext, pdf);
    QVERIFY(!officeLines.isEmpty());

    QTextDocument doc;
    QVERIFY(readRtfFile(path, &doc));
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextList *list = block.textList();
        const QString item = block.text().simplified();
        if (!list || item.isEmpty() || isBulletStyle(list->format().style()))
            continue;
        const QString label = list->itemText(block);
        QVERIFY2(!label.isEmpty(), qPrintable(item));
        const QString officeLabel = labelBefore(officeLines, item, true);
        if (!officeLabel.isNull())
            QCOMPARE(label, officeLabel);
    }
}

void TestInterop::libreOfficeShowsTheNumbersOfWrittenLegacyLists_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QLatin1String(LRV_SOURCE_DIR) + QLatin1String("/tests/lists/data"));
    for (const QString &name : dir.entryList({QStringLiteral("pn-*.rtf")}, QDir::Files))
        QTest::newRow(qPrintable(name)) << dir.filePath(name);
}

void TestInterop::libreOfficeShowsTheNumbersOfWrittenLegacyLists()
{
    // Numbering read from \pn groups is written as lists of the list table:
    // LibreOffice shows every item of our written file with the number or
    // bullet we read (the one the producing program wrote in \pntext).
    QFETCH(QString, path);
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (office.isEmpty() || pdftotext.isEmpty())
        QSKIP("LibreOffice (soffice) or pdftotext is not installed");

    QTextDocument doc;
    QVERIFY(readRtfFile(path, &doc));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = officePdfOfWritten(&doc, office, dir);
    if (pdf.isEmpty())
        QSKIP("LibreOffice made no PDF (no word processor installed)");
    const QStringList officeLines = pdfLines(pdftotext, pdf);
    QVERIFY(!officeLines.isEmpty());

    int compared = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextList *list = block.textList();
        const QString item = block.text().simplified();
        if (!list || item.isEmpty())
            continue;
        QCOMPARE(labelBefore(officeLines, item, false), listItemText(list, block));
        ++compared;
    }
    QVERIFY(compared > 0);
}

void TestInterop::libreOfficeShowsWrittenHeadersAndPageNumbers()
{
    // Sections, headers and footers read and written again: LibreOffice
    // shows the running head on every page and each page's number.
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (office.isEmpty() || pdftotext.isEmpty())
        QSKIP("LibreOffice (soffice) or pdftotext is not installed");
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}"
                     "{\\header\\pard\\qc Written Running Head\\par}"
                     "{\\footer\\pard\\qc Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} of "
                     "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}\\par}";
    for (int i = 0; i < 120; ++i)
        rtf += "\\pard Written paragraph " + QByteArray::number(i) + ".\\par";
    rtf += "}";
    QTextDocument doc;
    QVERIFY(rtfToDocument(rtf, &doc));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = officePdfOfWritten(&doc, office, dir);
    if (pdf.isEmpty())
        QSKIP("LibreOffice made no PDF (no word processor installed)");
    // pdftotext ends every page with a form feed.
    QStringList pages = pdfLines(pdftotext, pdf).join(QLatin1Char('\n')).split(QLatin1Char('\f'));
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    QVERIFY(pages.size() >= 3);
    for (int page = 0; page < pages.size(); ++page) {
        QStringList lines;
        for (const QString &line : pages[page].split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty())
                lines.append(line.simplified());
        }
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.first(), QStringLiteral("Written Running Head"));
        QCOMPARE(lines.last(), QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages.size()));
    }
}

QTEST_MAIN(TestInterop)
#include "tst_interop.moc"
