// Pages as the document defines them, read back by poppler: pdftotext page
// by page (with -bbox for positions) and pdfinfo for page sizes, and pixels
// of rendered pages for what text cannot show. Hostile page settings must
// end in bounded time with a bounded number of pages.

#include "layoutcheck.h"
#include "lrvdocumentpages.h"
#include "lrvdocumentpages_p.h"
#include "lrvrtfconvert.h"
#include "lrvsections.h"
#include "rtftestutil.h"

#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>

namespace {

QByteArray document(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}"
           "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440 " +
           body + "}";
}

// Paragraphs enough to fill about n pages.
QByteArray pagesOfText(int n, const QByteArray &word = "Body")
{
    QByteArray text;
    for (int i = 0; i < n * 40; ++i)
        text += "\\pard " + word + " paragraph " + QByteArray::number(i + 1) + ".\\par\n";
    return text;
}

// Our PDF of the RTF, as the pages write it.
QByteArray pdfOf(const QByteArray &rtf)
{
    QTextDocument doc;
    rtfToDocument(rtf, &doc);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    return LRVDocumentPages(&doc).writePdf(&buffer) ? buffer.data() : QByteArray();
}

struct Pdf
{
    QString path;
    int pages = 0;
};

class PdfReader
{
public:
    PdfReader()
    {
        pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    }
    bool available() const { return !pdftotext.isEmpty() && !pdfinfo.isEmpty(); }

    // Our PDF of the RTF, as poppler counts its pages.
    Pdf write(const QByteArray &rtf, const QString &name,
              const LRVPdfOptions &pdfOptions = LRVPdfOptions())
    {
        Pdf pdf;
        QTextDocument doc;
        rtfToDocument(rtf, &doc);
        LRVPageOptions options;
        options.numberPagesWithoutFooter = true;
        const LRVDocumentPages pages(&doc, options);
        pdf.path = dir.filePath(name + QStringLiteral(".pdf"));
        QFile file(pdf.path);
        if (!file.open(QIODevice::WriteOnly) || !pages.writePdf(&file, pdfOptions))
            return pdf;
        file.close();
        const QString info = run(pdfinfo, {pdf.path});
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        pdf.pages = match.hasMatch() ? match.captured(1).toInt() : 0;
        return pdf;
    }
    // The non-empty lines of one page (1-based), as poppler lays them out.
    QStringList lines(const Pdf &pdf, int page)
    {
        const QString text = run(pdftotext, {QStringLiteral("-layout"), QStringLiteral("-f"),
                                             QString::number(page), QStringLiteral("-l"),
                                             QString::number(page), pdf.path, QStringLiteral("-")});
        QStringList result;
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty())
                result.append(line.simplified());
        }
        return result;
    }
    // The words of one page with their left and top edges (points).
    QList<QPair<QString, QPointF>> words(const Pdf &pdf, int page)
    {
        const QString text = run(pdftotext, {QStringLiteral("-bbox"), QStringLiteral("-f"),
                                             QString::number(page), QStringLiteral("-l"),
                                             QString::number(page), pdf.path, QStringLiteral("-")});
        QList<QPair<QString, QPointF>> result;
        static const QRegularExpression word(
            QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" "
                           "yMax=\"[0-9.]+\">([^<]*)</word>"));
        for (auto it = word.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            result.append(
                {m.captured(3), QPointF(m.captured(1).toDouble(), m.captured(2).toDouble())});
        }
        return result;
    }
    QSizeF pageSize(const Pdf &pdf, int page)
    {
        const QString info = run(pdfinfo, {QStringLiteral("-f"), QString::number(page),
                                           QStringLiteral("-l"), QString::number(page), pdf.path});
        const QRegularExpressionMatch m =
            QRegularExpression(
                QStringLiteral("Page\\s+%1 size:\\s+([0-9.]+) x ([0-9.]+)").arg(page))
                .match(info);
        return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
    }
    QString info(const Pdf &pdf) { return run(pdfinfo, {pdf.path}); }
    // The text of every page, pages parted by form feeds.
    QString text(const Pdf &pdf)
    {
        return run(pdftotext, {QStringLiteral("-layout"), pdf.path, QStringLiteral("-")});
    }
    // pdfinfo's line of each page's size.
    QStringList pageSizes(const Pdf &pdf)
    {
        const QString info =
            run(pdfinfo, {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                          QString::number(pdf.pages), pdf.path});
        return info.split(QLatin1Char('\n'))
            .filter(QRegularExpression(QStringLiteral("^Page.*size")));
    }
    // poppler's XML of the PDF: its outline and links.
    QString xml(const Pdf &pdf)
    {
        const QString pdftohtml = QStandardPaths::findExecutable(QStringLiteral("pdftohtml"));
        if (pdftohtml.isEmpty())
            return QString();
        return run(pdftohtml, {QStringLiteral("-xml"), QStringLiteral("-stdout"),
                               QStringLiteral("-i"), pdf.path});
    }

private:
    QString run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    QTemporaryDir dir;
    QString pdftotext;
    QString pdfinfo;
};

QPointF wordAt(const QList<QPair<QString, QPointF>> &words, const QString &text)
{
    for (const auto &word : words) {
        if (word.first == text)
            return word.second;
    }
    return QPointF(-1, -1);
}

// The word poppler finds just before another, or an empty string.
QString wordBefore(const QList<QPair<QString, QPointF>> &words, const QString &text)
{
    for (qsizetype i = 1; i < words.size(); ++i) {
        if (words[i].first == text)
            return words[i - 1].first;
    }
    return QString();
}

} // namespace

class TestDocumentPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void headerAndFooterOnEveryPage();
    void titlePageHeader();
    void facingPagesAlternate();
    void footnoteAtFootOfItsPage();
    void endnoteAfterBody();
    void noteWithItsOwnMark();
    void sectionBreaks_data();
    void sectionBreaks();
    void landscapeSection();
    void twoColumns();
    void tableHeaderRowsRepeat();
    void rowKeptWhole_data();
    void rowKeptWhole();
    void headingKeptWithNext();
    void exactLinesCutBetween_data();
    void exactLinesCutBetween();
    void textAtItsFontSize();
    void smallCapsInPlace();
    void bottomBorderDrawn();
    void settingsSurviveCloneAndWriter();
    void pdfInformationOutlineAndLinks();
    void pdfWrittenInProcesses();
    void layOutInPlace();
    void pdfPartsRefused_data();
    void pdfPartsRefused();
    void hostileInput_data();
    void hostileInput();

private:
    PdfReader reader;
};

void TestDocumentPages::initTestCase()
{
    if (!reader.available())
        QSKIP("poppler-utils (pdftotext, pdfinfo) not installed");
}

void TestDocumentPages::headerAndFooterOnEveryPage()
{
    const Pdf pdf = reader.write(
        document("{\\header\\pard\\qc Running Head Line\\par}"
                 "{\\footer\\pard\\qc Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} of "
                 "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}\\par}" +
                 pagesOfText(3)),
        QStringLiteral("running"));
    QVERIFY(pdf.pages >= 3);
    for (int page = 1; page <= pdf.pages; ++page) {
        const QStringList lines = reader.lines(pdf, page);
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.first(), QStringLiteral("Running Head Line"));
        QCOMPARE(lines.last(), QStringLiteral("Page %1 of %2").arg(page).arg(pdf.pages));
    }
    // The header is not body text any more.
    QVERIFY(!reader.lines(pdf, 1).mid(1).join(QLatin1Char(' ')).contains(QLatin1String("Running")));
}

void TestDocumentPages::titlePageHeader()
{
    const Pdf pdf = reader.write(document("\\titlepg{\\headerf\\pard Title Page Head\\par}"
                                          "{\\header\\pard Other Pages Head\\par}" +
                                          pagesOfText(2)),
                                 QStringLiteral("titlepg"));
    QVERIFY(pdf.pages >= 2);
    QCOMPARE(reader.lines(pdf, 1).first(), QStringLiteral("Title Page Head"));
    QCOMPARE(reader.lines(pdf, 2).first(), QStringLiteral("Other Pages Head"));
}

void TestDocumentPages::facingPagesAlternate()
{
    const Pdf pdf = reader.write(document("\\facingp{\\headerl\\pard Left Head\\par}"
                                          "{\\headerr\\pard Right Head\\par}" +
                                          pagesOfText(4)),
                                 QStringLiteral("facing"));
    QVERIFY(pdf.pages >= 4);
    for (int page = 1; page <= pdf.pages; ++page)
        QCOMPARE(reader.lines(pdf, page).first(),
                 page % 2 ? QStringLiteral("Right Head") : QStringLiteral("Left Head"));
}

void TestDocumentPages::footnoteAtFootOfItsPage()
{
    // The reference is on the second page.
    const Pdf pdf = reader.write(
        document(pagesOfText(1) +
                 "\\pard Here is the reference{\\super\\chftn}{\\footnote\\pard\\plain\\fs20"
                 "{\\super\\chftn} Footnoteword explains it.} in a sentence.\\par" +
                 pagesOfText(1, "More")),
        QStringLiteral("footnote"));
    QVERIFY(pdf.pages >= 2);
    int notePage = 0;
    for (int page = 1; page <= pdf.pages; ++page) {
        const auto words = reader.words(pdf, page);
        if (wordAt(words, QStringLiteral("Footnoteword")).y() >= 0)
            notePage = page;
    }
    const auto words = reader.words(pdf, notePage);
    const QPointF reference = wordAt(words, QStringLiteral("reference"));
    const QPointF note = wordAt(words, QStringLiteral("Footnoteword"));
    // On the page of its reference, below every body line of the page, and
    // numbered.
    QVERIFY2(reference.y() >= 0, "the reference and its note are on different pages");
    for (const auto &word : words) {
        if (word.first == QLatin1String("paragraph"))
            QVERIFY(word.second.y() < note.y());
    }
    QVERIFY(note.y() > 600);
    // The note's number, and the reference's after its word.
    QCOMPARE(wordBefore(words, QStringLiteral("Footnoteword")), QStringLiteral("1"));
    QCOMPARE(wordBefore(words, QStringLiteral("in")), QStringLiteral("1"));
}

void TestDocumentPages::endnoteAfterBody()
{
    const Pdf pdf = reader.write(
        document("\\pard Text with an endnote{\\super\\chftn}{\\footnote\\ftnalt\\pard\\plain"
                 "{\\super\\chftn} Endnoteword text.} here.\\par\\pard Last body paragraph.\\par"),
        QStringLiteral("endnote"));
    QCOMPARE(pdf.pages, 1);
    const QStringList lines = reader.lines(pdf, 1);
    const qsizetype body = lines.indexOf(QStringLiteral("Last body paragraph."));
    qsizetype note = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(QLatin1String("Endnoteword")))
            note = i;
    }
    QVERIFY(body >= 0);
    QVERIFY2(note > body, qPrintable(lines.join(QLatin1Char('|'))));
    // Endnotes are numbered i, ii, ... by default.
    QCOMPARE(wordBefore(reader.words(pdf, 1), QStringLiteral("Endnoteword")), QStringLiteral("i"));
}

void TestDocumentPages::noteWithItsOwnMark()
{
    // A note that gives its own mark keeps it and takes no number; the
    // numbered one after it is the first.
    const Pdf pdf = reader.write(
        document(
            "\\pard Starred{\\super *}{\\footnote\\pard\\plain{\\super *} Starnote text.} and "
            "numbered{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} Numbernote text.} "
            "end.\\par"),
        QStringLiteral("ownmark"));
    const auto words = reader.words(pdf, 1);
    QCOMPARE(wordBefore(words, QStringLiteral("and")), QStringLiteral("*"));
    QCOMPARE(wordBefore(words, QStringLiteral("end.")), QStringLiteral("1"));
    // In the notes at the foot: each mark beside its note's line.
    auto markBeside = [&words](const QString &note) {
        const double y = wordAt(words, note).y();
        for (const auto &word : words) {
            if ((word.first == QLatin1String("*") || word.first == QLatin1String("1")) &&
                word.second.y() > 600 && qAbs(word.second.y() - y) < 8)
                return word.first;
        }
        return QString();
    };
    QCOMPARE(markBeside(QStringLiteral("Starnote")), QStringLiteral("*"));
    QCOMPARE(markBeside(QStringLiteral("Numbernote")), QStringLiteral("1"));
}

void TestDocumentPages::sectionBreaks_data()
{
    QTest::addColumn<QByteArray>("breakWord");
    QTest::addColumn<int>("pages");
    QTest::newRow("sbkpage starts a page") << QByteArray("\\sbkpage") << 2;
    QTest::newRow("sbknone does not") << QByteArray("\\sbknone") << 1;
    QTest::newRow("sbkodd starts an odd page") << QByteArray("\\sbkodd") << 3;
}

void TestDocumentPages::sectionBreaks()
{
    QFETCH(QByteArray, breakWord);
    QFETCH(int, pages);
    const Pdf pdf = reader.write(
        document("\\pard First section.\\par\\sect\\sectd" + breakWord + " Second section.\\par"),
        QString::fromLatin1(breakWord.mid(1)));
    QCOMPARE(pdf.pages, pages);
    QVERIFY(reader.lines(pdf, pdf.pages).join(QLatin1Char(' ')).contains(QLatin1String("Second")));
}

void TestDocumentPages::landscapeSection()
{
    const Pdf pdf = reader.write(document("\\pard Upright.\\par\\sect\\sectd\\lndscpsxn"
                                          "\\pgwsxn15840\\pghsxn12240 Turned.\\par"),
                                 QStringLiteral("landscape"));
    QCOMPARE(pdf.pages, 2);
    QCOMPARE(reader.pageSize(pdf, 1), QSizeF(612, 792));
    QCOMPARE(reader.pageSize(pdf, 2), QSizeF(792, 612));
}

void TestDocumentPages::twoColumns()
{
    // A few lines, a column break, then more lines than a column holds.
    QByteArray words = "\\pard Firstcolumn.\\par\\pard Firstcolumn.\\column\\pard Rightside.\\par";
    for (int i = 0; i < 80; ++i)
        words += "\\pard Columnline " + QByteArray::number(i) + ".\\par";
    const Pdf pdf = reader.write(document("\\cols2\\colsx720 " + words), QStringLiteral("columns"));
    QCOMPARE(pdf.pages, 2);
    const auto positions = reader.words(pdf, 1);
    QCOMPARE(wordAt(positions, QStringLiteral("Firstcolumn.")).x(), 72.0);
    // Text width 468 pt: columns of 216 pt, 36 pt apart; the break starts
    // the second at the top.
    const QPointF right = wordAt(positions, QStringLiteral("Rightside."));
    QVERIFY2(qAbs(right.x() - 324) < 1 && right.y() < 80,
             qPrintable(QStringLiteral("%1, %2").arg(right.x()).arg(right.y())));
    // The lines that do not fit the second column go to the next page's first.
    QCOMPARE(wordAt(reader.words(pdf, 2), QStringLiteral("Columnline")).x(), 72.0);
    int inRightColumn = 0;
    for (const auto &word : positions)
        inRightColumn += word.first == QLatin1String("Columnline") && word.second.x() > 300;
    QVERIFY(inRightColumn > 0);
}

void TestDocumentPages::rowKeptWhole_data()
{
    QTest::addColumn<QByteArray>("rowWords");
    QTest::addColumn<bool>("throughWriter");
    QTest::addColumn<int>("firstLinePage");
    QTest::newRow("cut") << QByteArray() << false << 1;
    QTest::newRow("\\trkeep") << QByteArray("\\trkeep") << false << 2;
    QTest::newRow("\\trkeep, written and read again") << QByteArray("\\trkeep") << true << 2;
}

void TestDocumentPages::rowKeptWhole()
{
    // A row of twenty lines that starts near the foot of the first page: cut
    // between the pages, or moved whole to the second.
    QFETCH(QByteArray, rowWords);
    QFETCH(bool, throughWriter);
    QFETCH(int, firstLinePage);
    QByteArray lines;
    for (int i = 1; i <= 20; ++i)
        lines += "Kept line " + QByteArray::number(i) + "\\line ";
    QByteArray rtf = document(pagesOfText(1).left(pagesOfText(1).size() * 8 / 10) + "\\trowd" +
                              rowWords + "\\cellx4000\\cellx8000\\pard\\intbl " + lines +
                              "\\cell Beside\\cell\\row\\pard After.\\par");
    if (throughWriter) {
        QTextDocument doc;
        rtfToDocument(rtf, &doc);
        rtf = documentToRtf(&doc, false, true, false, QString());
        QVERIFY(rtf.contains("\\trkeep"));
    }
    const Pdf pdf = reader.write(rtf, QStringLiteral("trkeep"));
    QVERIFY(pdf.pages >= 2);
    // The page of the line that is the text or starts with it.
    auto pageOf = [&](const QString &text) {
        for (int page = 1; page <= pdf.pages; ++page) {
            for (const QString &line : reader.lines(pdf, page)) {
                if (line == text || line.startsWith(text + QLatin1Char(' ')))
                    return page;
            }
        }
        return 0;
    };
    QCOMPARE(pageOf(QStringLiteral("Kept line 1")), firstLinePage);
    QCOMPARE(pageOf(QStringLiteral("Kept line 20")), 2);
}

void TestDocumentPages::tableHeaderRowsRepeat()
{
    QByteArray rows = "\\trowd\\trhdr\\cellx4000\\cellx8000\\pard\\intbl Headname\\cell "
                      "Headvalue\\cell\\row";
    for (int i = 0; i < 120; ++i)
        rows += "\\trowd\\cellx4000\\cellx8000\\pard\\intbl Row " + QByteArray::number(i) +
                "\\cell Value\\cell\\row";
    const Pdf pdf = reader.write(document(rows + "\\pard After.\\par"), QStringLiteral("trhdr"));
    QVERIFY(pdf.pages >= 3);
    for (int page = 1; page <= pdf.pages; ++page) {
        const QStringList lines = reader.lines(pdf, page);
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.first(), QStringLiteral("Headname Headvalue"));
    }
    // Every row is shown once.
    QString all;
    for (int page = 1; page <= pdf.pages; ++page)
        all += reader.lines(pdf, page).join(QLatin1Char('\n')) + QLatin1Char('\n');
    for (int i = 0; i < 120; ++i)
        QCOMPARE(all.count(QRegularExpression(QStringLiteral("^Row %1 Value$").arg(i),
                                              QRegularExpression::MultilineOption)),
                 1);
}

void TestDocumentPages::headingKeptWithNext()
{
    // Whatever the text before it, a heading kept with the next paragraph
    // never ends a page: it goes over with the paragraph after it.
    for (int before = 38; before <= 52; before += 2) {
        QByteArray body;
        for (int i = 0; i < before; ++i)
            body += "\\pard Filler " + QByteArray::number(i) + ".\\par";
        body += "\\pard\\keepn Keptheading\\par\\pard Followingtext.\\par";
        const Pdf pdf = reader.write(document(body), QStringLiteral("keepn%1").arg(before));
        for (int page = 1; page <= pdf.pages; ++page) {
            const auto words = reader.words(pdf, page);
            const bool heading = wordAt(words, QStringLiteral("Keptheading")).y() >= 0;
            const bool following = wordAt(words, QStringLiteral("Followingtext.")).y() >= 0;
            QVERIFY2(heading == following,
                     qPrintable(QStringLiteral("%1 paragraphs before: split on page %2")
                                    .arg(before)
                                    .arg(page)));
        }
    }
}

void TestDocumentPages::exactLinesCutBetween_data()
{
    QTest::addColumn<QByteArray>("paragraphs");
    QTest::addColumn<QByteArray>("lineEnd");
    // Lines of an exact height below the font's reach into the next one;
    // pages are still cut between them, as paragraphs or as lines of one.
    QTest::newRow("paragraphs") << QByteArray("\\pard\\sl-200\\fs24 ") << QByteArray("\\par\n");
    QTest::newRow("lines of one paragraph")
        << QByteArray("\\pard\\sl-200\\fs24 ") << QByteArray("\\line\n");
}

void TestDocumentPages::exactLinesCutBetween()
{
    QFETCH(QByteArray, paragraphs);
    QFETCH(QByteArray, lineEnd);
    constexpr int Lines = 150;
    QByteArray body = paragraphs;
    for (int i = 1; i <= Lines; ++i)
        body += "Row" + QByteArray::number(i) + lineEnd;
    const Pdf pdf = reader.write(document(body), QStringLiteral("exact"));
    QVERIFY(pdf.pages >= 2);
    // Every line whole in the body of exactly one page (72 to 720 points
    // from the top, a line 10 points high, its words' boxes up to 4 points
    // above it): none cut through by the page's end. (A line a whole line
    // above the body is the one before, which the page's clip hides.)
    QMap<QString, int> seen;
    for (int page = 1; page <= pdf.pages; ++page) {
        int onPage = 0;
        for (const auto &word : reader.words(pdf, page)) {
            const double top = word.second.y();
            if (!word.first.startsWith(QLatin1String("Row")) || top < 66)
                continue;
            QVERIFY2(top + 10 <= 721, qPrintable(QStringLiteral("%1 cut through at the foot of "
                                                                "page %2")
                                                     .arg(word.first)
                                                     .arg(page)));
            ++seen[word.first];
            ++onPage;
        }
        // A full page holds its share of the lines.
        if (page < pdf.pages && lineEnd.startsWith("\\line"))
            QVERIFY2(onPage >= 60,
                     qPrintable(QStringLiteral("page %1: %2 lines").arg(page).arg(onPage)));
    }
    for (int i = 1; i <= Lines; ++i)
        QVERIFY2(seen.value(QStringLiteral("Row%1").arg(i)) == 1,
                 qPrintable(QStringLiteral("Row%1 shown %2 times in the bodies of pages")
                                .arg(i)
                                .arg(seen.value(QStringLiteral("Row%1").arg(i)))));
}

void TestDocumentPages::textAtItsFontSize()
{
    // The same words at 11 and at 22 points: the second line twice as wide
    // as the first. (Laid out in whole pixels of the screen, 11 points are
    // 15 pixels and 22 points 29, 3 % less than twice as wide.)
    const QByteArray words = " ivory tusks wove jagged quartz mazes ";
    const Pdf pdf = reader.write(
        document("\\pard\\fs22 Aa1" + words + "Zz1\\par\\pard\\fs44 Aa2" + words + "Zz2\\par"),
        QStringLiteral("fontsize"));
    QCOMPARE(pdf.pages, 1);
    const auto found = reader.words(pdf, 1);
    const double small =
        wordAt(found, QStringLiteral("Zz1")).x() - wordAt(found, QStringLiteral("Aa1")).x();
    const double large =
        wordAt(found, QStringLiteral("Zz2")).x() - wordAt(found, QStringLiteral("Aa2")).x();
    QVERIFY(small > 100);
    QVERIFY2(qAbs(large / small - 2) < 0.01, qPrintable(QString::number(large / small)));
}

void TestDocumentPages::smallCapsInPlace()
{
    // Small capitals drawn where the layout set them: poppler reads the
    // words whole. (Laid out first at the screen's resolution and then at
    // the page's, they were drawn apart, "T HIS IS".)
    const Pdf pdf =
        reader.write(document("\\pard\\fs28{\\scaps This is a text in small caps.}\\par"),
                     QStringLiteral("scaps"));
    QCOMPARE(reader.lines(pdf, 1).value(0), QStringLiteral("THIS IS A TEXT IN SMALL CAPS."));
}

void TestDocumentPages::bottomBorderDrawn()
{
    QTextDocument doc;
    rtfToDocument(
        document("\\pard\\brdrb\\brdrs\\brdrw30\\brsp40 Heading\\par\\pard\\sb400 Body.\\par"),
        &doc);
    const LRVDocumentPages pages(&doc);
    const QImage image = pages.pageImage(0, 144);
    // Below the heading's line (72 pt top margin, 12 pt text) and above the
    // body: a dark row across the text width.
    int ruleRow = -1;
    for (int y = int(84 * 2); y < int(130 * 2) && ruleRow < 0; ++y) {
        int dark = 0;
        for (int x = 72 * 2; x < 540 * 2; ++x)
            dark += qGray(image.pixel(x, y)) < 100;
        if (dark > 400 * 2)
            ruleRow = y;
    }
    QVERIFY2(ruleRow > 0, "no border line under the paragraph");
}

void TestDocumentPages::settingsSurviveCloneAndWriter()
{
    QTextDocument doc;
    rtfToDocument(document("\\facingp{\\header\\pard Kept Head\\par}\\pard A.\\par\\sect\\sectd"
                           "\\sbknone\\cols3\\pgnrestart\\pgnstarts7\\pgnucrm B.\\par"),
                  &doc);
    auto check = [](const QTextDocument *d) {
        const QList<LRVSection> sections = lrvDocumentSections(d);
        QCOMPARE(sections.size(), 2);
        QVERIFY(!sections[0].settings.headers[LRVSectionSettings::AllPages].isEmpty());
        QCOMPARE(sections[1].settings.breakKind, LRVSectionSettings::Break::Continuous);
        QCOMPARE(sections[1].settings.columns, 3);
        QCOMPARE(sections[1].settings.pageNumberStart, 7);
        QCOMPARE(sections[1].settings.pageNumberFormat, LRVNumberFormat::UpperRoman);
        QVERIFY(lrvDocumentPageSettings(d).facingPages);
    };
    check(&doc);
    if (QTest::currentTestFailed())
        return;
    std::unique_ptr<QTextDocument> clone(doc.clone());
    check(clone.get());
    if (QTest::currentTestFailed())
        return;
    QTextDocument again;
    rtfToDocument(documentToRtf(&doc, false, false, false, QString()), &again);
    check(&again);
}

void TestDocumentPages::pdfInformationOutlineAndLinks()
{
    const Pdf pdf = reader.write(
        document("{\\info{\\title Paged Title}{\\author Ann Writer}}"
                 "\\pard\\outlinelevel0 Chapter One\\par\\pard See {\\field{\\*\\fldinst HYPERLINK "
                 "\"https://example.org/paged\"}{\\fldrslt the link}}.\\par"
                 "\\pard\\outlinelevel1 Part A\\par\\pard\\page\\outlinelevel0 Chapter Two\\par"),
        QStringLiteral("information"));
    QCOMPARE(pdf.pages, 2);
    const QString info = reader.info(pdf);
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Paged Title"))),
             qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Author:\\s+Ann Writer"))),
             qPrintable(info));
    const QString xml = reader.xml(pdf);
    if (xml.isEmpty())
        QSKIP("pdftohtml not installed");
    // The outline nests the headings by level, each on its page.
    const QString outline = xml.mid(xml.indexOf(QLatin1String("<outline>")))
                                .remove(QRegularExpression(QStringLiteral("\\s")));
    QVERIFY2(outline.startsWith(QLatin1String(
                 "<outline><itempage=\"1\">ChapterOne</item><outline><itempage=\"1\">PartA</"
                 "item></outline><itempage=\"2\">ChapterTwo</item></outline>")),
             qPrintable(outline));
    QVERIFY(xml.contains(QLatin1String("https://example.org/paged")));
}

void TestDocumentPages::pdfWrittenInProcesses()
{
    // Sections of two paper sizes, running heads with page numbers, a
    // footnote, headings and a link: the PDF painted by four processes and
    // joined is the PDF painted by one.
    const QByteArray rtf = document(
        "{\\info{\\title Shared Pages}{\\author Ann Writer}}"
        "{\\header\\pard\\qc Shared Head\\par}"
        "{\\footer\\pard\\qc Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} of "
        "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}\\par}"
        "\\pard\\outlinelevel0 Chapter One\\par" +
        pagesOfText(30, "First") +
        "\\pard Noted{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} The shared note.}\\par"
        "\\sect\\sectd\\lndscpsxn\\pgwsxn15840\\pghsxn12240\\pard\\outlinelevel0 Chapter Two\\par" +
        pagesOfText(20, "Wide") +
        "\\sect\\sectd\\pard\\outlinelevel0 Chapter Three\\par\\pard See "
        "{\\field{\\*\\fldinst HYPERLINK \"https://example.org/shared\"}{\\fldrslt the "
        "link}}.\\par" +
        pagesOfText(20, "Last"));
    const Pdf one = reader.write(rtf, QStringLiteral("one-process"));
    LRVPdfOptions four;
    four.processes = 4;
    const Pdf shared = reader.write(rtf, QStringLiteral("four-processes"), four);
    QVERIFY(one.pages >= 64);
    QCOMPARE(shared.pages, one.pages);
    // Joined parts: each brings its own copy of the fonts.
    auto fonts = [](const Pdf &pdf) {
        QFile file(pdf.path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().count("/Type /FontDescriptor") : 0;
    };
    QVERIFY2(fonts(shared) >= 4 * fonts(one), qPrintable(QString::number(fonts(shared))));
    const QString text = reader.text(shared);
    QCOMPARE(text, reader.text(one));
    QVERIFY(text.contains(QLatin1String("The shared note.")));
    QVERIFY(text.contains(QStringLiteral("Page %1 of %1").arg(one.pages)));
    const QStringList sizes = reader.pageSizes(shared);
    QCOMPARE(sizes.size(), one.pages);
    QCOMPARE(sizes, reader.pageSizes(one));
    QVERIFY(sizes.filter(QLatin1String("792 x 612")).size() >= 20);
    const QString info = reader.info(shared);
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Shared Pages"))),
             qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Author:\\s+Ann Writer"))),
             qPrintable(info));
    const QString xml = reader.xml(shared);
    if (xml.isEmpty())
        QSKIP("pdftohtml not installed");
    auto outline = [](const QString &xml) {
        return xml.mid(xml.indexOf(QLatin1String("<outline>")))
            .section(QLatin1String("</outline>"), 0, 0);
    };
    QVERIFY(outline(xml).contains(QLatin1String("Chapter Three")));
    QCOMPARE(outline(xml), outline(reader.xml(one)));
    QVERIFY(xml.contains(QLatin1String("https://example.org/shared")));
}

void TestDocumentPages::layOutInPlace()
{
    // The document laid out itself gives the pages its copy gives; one of
    // several sections is copied all the same.
    for (const QByteArray &sections : {QByteArray(), QByteArray("\\sect\\sectd Second.\\par")}) {
        const QByteArray rtf = document(
            "{\\footer\\pard\\qc {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}" + pagesOfText(2) +
            "\\pard Noted{\\super\\chftn}{\\footnote\\pard The note.}\\par" +
            pagesOfText(1, "More") + sections);
        QTextDocument copied, inPlace;
        rtfToDocument(rtf, &copied);
        rtfToDocument(rtf, &inPlace);
        const LRVDocumentPages fromCopy(&copied);
        const auto fromItself = LRVDocumentPages::layOutInPlace(&inPlace);
        QCOMPARE(fromItself->pageCount(), fromCopy.pageCount());
        for (int page = 0; page < fromCopy.pageCount(); ++page)
            QCOMPARE(fromItself->pageImage(page, 30), fromCopy.pageImage(page, 30));
        // Only the document laid out itself lost its note's text.
        QVERIFY(copied.toPlainText().contains(QLatin1String("The note.")));
        QCOMPARE(inPlace.toPlainText().contains(QLatin1String("The note.")), !sections.isEmpty());
    }
}

void TestDocumentPages::pdfPartsRefused_data()
{
    QTest::addColumn<QByteArray>("part");
    const QByteArray pdf = pdfOf(document(pagesOfText(2)));
    QVERIFY(!pdf.isEmpty());
    // The document's author comes as an update of the file, which the
    // joining does not read.
    const QByteArray updated = pdfOf(document("{\\info{\\author Ann Writer}}Text.\\par"));
    QVERIFY(updated.contains("/Prev"));

    QTest::newRow("not a PDF") << QByteArray("%PDF-1.4\nnothing else\n");
    QTest::newRow("cut short") << pdf.left(pdf.size() / 2);
    QTest::newRow("updated") << updated;
    QByteArray moved = pdf;
    moved.insert(moved.indexOf("\n2 0 obj"), "\n% moved");
    QTest::newRow("offsets wrong") << moved;
}

void TestDocumentPages::pdfPartsRefused()
{
    // Parts the writer did not make as it makes them are refused (the PDF is
    // then written in one process), never joined into a damaged file.
    QFETCH(QByteArray, part);
    const QByteArray good = pdfOf(document(pagesOfText(1)));
    QVERIFY(!lrvMergePdfParts({good, good}).isEmpty());
    QVERIFY(lrvMergePdfParts({good, part}).isEmpty());
    QVERIFY(lrvMergePdfParts({part, good}).isEmpty());
}

void TestDocumentPages::hostileInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("cols30000") << document("\\cols30000 Text.\\par");
    QTest::newRow("zero page") << document("\\sectd\\pgwsxn0\\pghsxn0 Text.\\par");
    QTest::newRow("huge page") << document(
        "\\sectd\\pgwsxn2147483647\\pghsxn2147483647 Text.\\par");
    QTest::newRow("margins past the page")
        << document("\\sectd\\marglsxn20000\\margrsxn20000\\margtsxn-5 Text.\\par");
    QTest::newRow("header inside a header")
        << document("{\\header\\pard Outer {\\header Inner}\\par}Body.\\par");
    QTest::newRow("footnote inside a footnote")
        << document("Body{\\footnote Outer{\\footnote Inner} note.} text.\\par");
    QByteArray tall;
    for (int i = 0; i < 400; ++i)
        tall += "\\par Tall note line " + QByteArray::number(i);
    QTest::newRow("footnote taller than the page") << document(
        "Body{\\super\\chftn}{\\footnote\\pard " + tall + "} text.\\par" + pagesOfText(1));
    QByteArray many;
    for (int i = 0; i < 100000; ++i)
        many += "x\\sect ";
    QTest::newRow("100000 sections") << document(many);
    QTest::newRow("header taller than the page")
        << document("{\\header\\pard " + tall + "\\par}" + pagesOfText(1));
    QTest::newRow("page break on every paragraph")
        << document(QByteArray("\\page ").repeated(3000));
}

void TestDocumentPages::hostileInput()
{
    QFETCH(QByteArray, rtf);
    QTextDocument doc;
    rtfToDocument(rtf, &doc);
    QElapsedTimer timer;
    timer.start();
    const LRVDocumentPages pages(&doc);
    QVERIFY(pages.pageCount() >= 1);
    QVERIFY(pages.pageCount() <= LRVPageOptions().maxPages);
    for (const int page : {0, pages.pageCount() - 1}) {
        const QSizeF size = pages.pageSize(page);
        QVERIFY(size.width() >= 72 && size.height() >= 72 && size.width() <= 14400 &&
                size.height() <= 14400);
        QVERIFY(!pages.pageImage(page, 10).isNull());
    }
    // A hang shows as a time far beyond any sound layout (see bench/).
    QVERIFY2(timer.elapsed() < 60000, qPrintable(QString::number(timer.elapsed())));
}

QTEST_MAIN(TestDocumentPages)
#include "tst_documentpages.moc"
