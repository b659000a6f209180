// Footnotes and annotations as the reader keeps them: inline runs marked as
// note text, or linked notes whose content is stored as RTF and plain text on
// an anchor run of the running text.

#include "lrvformatproperties.h"
#include "lrvrtfconvert.h"
#include "rtftestutil.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QTextTable>

// Feeds short RTF fragments to the reader under different note options and checks the two forms a
// footnote or annotation can take: text left in place and marked by a character property, or an
// anchor run that carries an id, plain text and stored RTF. A helper wraps the fragment and sets
// the options; other helpers then take the resulting document apart into anchors, marked
// characters and the note's own document. The slots share no mutable state, so each can be run
// alone. After the plain cases come notes mixed with tables, pictures, links and other notes, then
// unclosed groups, large counts, random mixes and a sample file.
class TestRtfNotes : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the table of a slot by the _data suffix, so the two must be renamed together,
    // or QFETCH finds no columns.
    void inlineRuns_data();
    void inlineRuns();
    void linkedFootnoteWithMarker();
    void linkedAnchors_data();
    void linkedAnchors();
    void nestedGroupInsideNote_data();
    void nestedGroupInsideNote();
    void paragraphsOfLinkedNoteStayInTheNote();
    void hyperlinkInsideLinkedNote();
    void hyperlinkInsideInlineFootnote();
    void annotationWordsSkipped();
    void noteEndsWithItsGroup_data();
    void noteEndsWithItsGroup();
    void noteInsideTableCell();
    void tableWordsInsideLinkedNote();
    void pictureInsideLinkedNote();
    void nestedNotes_data();
    void nestedNotes();
    void unclosedNotes_data();
    void unclosedNotes();
    void manyNotes_data();
    void manyNotes();
    void anchorRangeOutsideTheDocument();
    void noteSoup();
    void wordProcessorFile_data();
    void wordProcessorFile();
};

namespace {

// Reader options of a case.
struct NoteOptions
{
    // The defaults keep both kinds of note inline; a case that wants anchors has to turn these
    // off.
    bool inlineFootnotes = true;
    bool inlineAnnotations = true;
    // Matters for linked footnotes. An annotation sits on the words before it even with this on,
    // and an inline note gets no marker.
    bool insertMarker = true;
    // An empty string acts like insertMarker off. At the start of a paragraph a star is inserted
    // all the same, since the anchor needs a character to sit on.
    QString marker = QStringLiteral("*");
};

// Takes the body without header or outer braces. The braces in the body must balance: with one
// group left open, the brace added here would close that group and not the document. Cases with
// broken nesting therefore call readRtf() directly.
RtfReadResult readWith(const QByteArray &body, const NoteOptions &options)
{
    // The blank after \ansi only ends the control word, so it adds no leading blank to the text.
    return readRtf("{\\rtf1\\ansi " + body + "}", true, [&](LRVTextRtfReader &reader) {
        reader.setInlineFootnotes(options.inlineFootnotes);
        reader.setInlineAnnotations(options.inlineAnnotations);
        reader.setInsertFootnoteMarker(options.insertMarker);
        reader.setFootnoteMarker(options.marker);
    });
}

// Leaves the marker settings at their defaults, so a footnote in running text shows as a star,
// while an annotation adds no character unless it starts a paragraph.
NoteOptions linkedAll()
{
    NoteOptions options;
    options.inlineFootnotes = false;
    options.inlineAnnotations = false;
    return options;
}

// One linked note found in a document: its anchor text and properties.
struct Anchor
{
    // Either the inserted marker or the words of the running text that the note sits on.
    QString text;
    // Format of the first fragment of the run. Fragments joined on later add their text only, so a
    // difference in their formats does not show here.
    QTextCharFormat format;
};

// The anchors of linked notes, in document order; adjacent fragments of the
// same note make one anchor.
QList<Anchor> anchorsOf(const QTextDocument *document)
{
    QList<Anchor> anchors;
    // Id of the run being collected; empty when the previous fragment was not part of an anchor.
    QString lastId;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Plain text ends the run. A note whose anchor is interrupted by unmarked text thus
            // counts as two anchors with one id, which the check for duplicate ids in
            // linkedAnchors() would catch.
            if (!format.boolProperty(LRVNoteAnchor)) {
                lastId.clear();
                continue;
            }
            const QString id = format.stringProperty(LRVNoteId);
            // Qt starts a new fragment at each change of format, so one anchor over mixed
            // formatting comes in pieces. The isEmpty() test guards last(): an anchor without an
            // id would equal the cleared lastId while the list is still empty.
            if (id == lastId && !anchors.isEmpty()) {
                anchors.last().text += fragment.text();
            } else {
                anchors.append({fragment.text(), format});
                lastId = id;
            }
        }
        // Runs are not joined across paragraphs, even when the id is the same.
        lastId.clear();
    }
    return anchors;
}

// The characters carrying a bool property, in document order.
QString textWith(const QTextDocument *document, int property)
{
    // Pieces from different places are joined without a separator, and paragraph breaks are left
    // out because they belong to no fragment. Two marked paragraphs "n" and "m" give "nm".
    QString text;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().boolProperty(property))
                text += it.fragment().text();
        }
    }
    return text;
}

// Reads a note's stored RTF back the way the writer does.
std::unique_ptr<QTextDocument> noteDocument(const QTextCharFormat &anchor)
{
    // The caller owns the document and has to keep the pointer for as long as it uses anything
    // inside. A temporary lasts until the end of its full expression, which is enough for a direct
    // call to paragraphs().
    auto document = std::make_unique<QTextDocument>();
    rtfToDocument(anchor.property(LRVNoteRtf).toByteArray(), document.get());
    return document;
}

// Gives a document's text in the same form as LRVNotePlainText, with a newline between paragraphs,
// so that the two can be compared directly.
QString paragraphs(const QTextDocument *document)
{
    // toRawText() leaves special characters such as non-breaking spaces as they are, where
    // toPlainText() would turn them into ordinary blanks.
    return document->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// Upper case hex digits in groups of 8, 4, 4, 4 and 12, without braces. An id in the default form
// of QUuid::toString(), lower case and in braces, does not match.
const QRegularExpression
    noteIdPattern(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));

} // namespace

// The last two columns hold the characters marked as each kind of note, joined in document order;
// a null string means that none are marked.
void TestRtfNotes::inlineRuns_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("footnoteText");
    QTest::addColumn<QString>("annotationText");

    // The blank after \footnote ends the control word and is not text, while the blank after the
    // closing brace is. "Text", "note" and " more" therefore join to "Textnote more".
    QTest::newRow("footnote") << QByteArray("Text{\\footnote note} more")
                              << QStringLiteral("Textnote more") << QStringLiteral("note")
                              << QString();
    QTest::newRow("annotation") << QByteArray("Text{\\annotation note} more")
                                << QStringLiteral("Textnote more") << QString()
                                << QStringLiteral("note");
    // The \* prefix lets a reader skip a destination it does not know. This one is known, so the
    // result has to equal that of the row above.
    QTest::newRow("ignorable annotation")
        << QByteArray("Text{\\*\\annotation note} more") << QStringLiteral("Textnote more")
        << QString() << QStringLiteral("note");
    // \ftnalt makes the note an endnote in RTF; the reader gives it the footnote property and
    // keeps no text for the word itself.
    QTest::newRow("endnote read as footnote")
        << QByteArray("Text{\\footnote\\ftnalt end} more") << QStringLiteral("Textend more")
        << QStringLiteral("end") << QString();
    // \chftn yields no character, neither in the running text nor in the note. The blank after the
    // inner group is real text, so the note reads " note" with the blank in front.
    QTest::newRow("reference mark not inserted")
        << QByteArray("Text{\\super\\chftn}{\\footnote{\\super\\chftn} note} more")
        << QStringLiteral("Text note more") << QStringLiteral(" note") << QString();
    QTest::newRow("paragraph of its own")
        << QByteArray("Text\\par{\\footnote note}") << QStringLiteral("Text\nnote")
        << QStringLiteral("note") << QString();
    // Each property covers its own run, and the letters A, B and C around the notes carry neither.
    QTest::newRow("both kinds") << QByteArray("A{\\footnote f}B{\\annotation a}C")
                                << QStringLiteral("AfBaC") << QStringLiteral("f")
                                << QStringLiteral("a");
}

void TestRtfNotes::inlineRuns()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, plain);
    QFETCH(QString, footnoteText);
    QFETCH(QString, annotationText);

    // The default options have insertMarker on, yet no row expects a star: the marker belongs to
    // linked notes.
    const RtfReadResult result = readWith(body, NoteOptions());
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(result.plainText(), plain);
    QCOMPARE(textWith(result.document.get(), LRVInlineFootnote), footnoteText);
    QCOMPARE(textWith(result.document.get(), LRVInlineAnnotation), annotationText);
    // Inline notes must leave no anchor behind, or a note would be present in both forms at once.
    QVERIFY(anchorsOf(result.document.get()).isEmpty());
    QCOMPARE(textWith(result.document.get(), LRVAnnotationColor), QString());
}

// Goes through the whole set of properties on one anchor; linkedAnchors() then varies where the
// anchor lands and checks fewer properties.
void TestRtfNotes::linkedFootnoteWithMarker()
{
    NoteOptions options;
    options.inlineFootnotes = false;
    const RtfReadResult result = readWith("Text{\\footnote note} more", options);
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(result.plainText(), QStringLiteral("Text* more"));
    QCOMPARE(textWith(result.document.get(), LRVInlineFootnote), QString());

    const QList<Anchor> anchors = anchorsOf(result.document.get());
    QCOMPARE(anchors.size(), 1);
    const Anchor &anchor = anchors.first();
    QCOMPARE(anchor.text, QStringLiteral("*"));
    const QString id = anchor.format.stringProperty(LRVNoteId);
    // The id is new for each read, so its form is checked and not its value.
    QVERIFY2(noteIdPattern.match(id).hasMatch(), qPrintable(id));
    QCOMPARE(anchor.format.boolProperty(LRVLinkedFootnote), true);
    QCOMPARE(anchor.format.boolProperty(LRVLinkedComment), false);
    QCOMPARE(anchor.format.boolProperty(LRVInlineFootnote), false);
    QVERIFY(anchor.format.isAnchor());
    // The link target is the scheme followed by the id, which ties the clickable anchor to its
    // note. Comments use the same scheme, as hyperlinkInsideLinkedNote() shows.
    QCOMPARE(anchor.format.anchorHref(), QStringLiteral("lorvcmt://") + id);
    QCOMPARE(anchor.format.stringProperty(LRVNotePlainText), QStringLiteral("note"));
    // The flag has to be stored and false. boolProperty() also returns false for a missing
    // property, so the next check alone could not tell the two apart.
    QVERIFY(anchor.format.hasProperty(LRVNoteFlag));
    QCOMPARE(anchor.format.boolProperty(LRVNoteFlag), false);
    // A footnote carries neither a number nor a colour when read; the colour is set on comments,
    // as linkedAnchors() checks.
    QVERIFY(!anchor.format.hasProperty(LRVNoteNumber));
    QVERIFY(!anchor.format.hasProperty(LRVNoteColor));

    const QByteArray rtf = anchor.format.property(LRVNoteRtf).toByteArray();
    // The stored note is a complete RTF document with its own header, not a fragment, which is
    // what allows noteDocument() to read it by itself.
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QCOMPARE(paragraphs(noteDocument(anchor.format).get()), QStringLiteral("note"));

    // The text after the note is running text again.
    QTextCursor after(result.document.get());
    // "Text* more" has ten characters, so position 10 is the end of the text. A cursor reports the
    // format of the character before it, here the final "e", which must not have inherited the
    // anchor.
    after.setPosition(result.plainText().size());
    QVERIFY(!after.charFormat().hasProperty(LRVNoteAnchor));
    QVERIFY(!after.charFormat().isAnchor());
}

// Each row holds notes of one kind. With several notes in a row, anchorText and noteText are the
// pieces of all of them joined in document order.
void TestRtfNotes::linkedAnchors_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("insertMarker");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("anchorText");
    QTest::addColumn<QString>("noteText");
    QTest::addColumn<bool>("footnote");

    const QString star = QStringLiteral("*");
    // Without a marker the running text stays unchanged and the note is attached to the word
    // before it.
    QTest::newRow("footnote without marker")
        << QByteArray("Text{\\footnote note} more") << false << star << QStringLiteral("Text more")
        << QStringLiteral("Text") << QStringLiteral("note") << true;
    QTest::newRow("empty marker text")
        << QByteArray("Text{\\footnote note} more") << true << QString()
        << QStringLiteral("Text more") << QStringLiteral("Text") << QStringLiteral("note") << true;
    QTest::newRow("own marker") << QByteArray("Text{\\footnote note} more") << true
                                << QStringLiteral("[n]") << QStringLiteral("Text[n] more")
                                << QStringLiteral("[n]") << QStringLiteral("note") << true;
    // The anchor takes the last word only, not the phrase: "cottage" out of "an old cottage".
    QTest::newRow("word before") << QByteArray("an old cottage{\\footnote built 1820} stood")
                                 << false << star << QStringLiteral("an old cottage stood")
                                 << QStringLiteral("cottage") << QStringLiteral("built 1820")
                                 << true;
    // A punctuation mark counts as a unit of its own, so the anchor is the period without the word
    // before it.
    QTest::newRow("period before")
        << QByteArray("an old cottage.{\\footnote n}") << false << star
        << QStringLiteral("an old cottage.") << QStringLiteral(".") << QStringLiteral("n") << true;
    // Blanks between the word and the note belong to the anchor, giving "cottage " with its
    // trailing blank.
    QTest::newRow("trailing blank") << QByteArray("an old cottage {\\footnote n}") << false << star
                                    << QStringLiteral("an old cottage ")
                                    << QStringLiteral("cottage ") << QStringLiteral("n") << true;
    // There is no text before the note in its own paragraph, and "First" in the paragraph above is
    // not used. The star is inserted although the option is off.
    QTest::newRow("start of a paragraph, marker option off")
        << QByteArray("First\\par{\\footnote note}Second") << false << star
        << QStringLiteral("First\n*Second") << star << QStringLiteral("note") << true;
    QTest::newRow("start of the document, marker option off")
        << QByteArray("{\\footnote note}Text") << false << star << QStringLiteral("*Text") << star
        << QStringLiteral("note") << true;
    // Even with an empty marker text the star is used, because an anchor without any character
    // could not exist in the document.
    QTest::newRow("start of a paragraph, empty marker")
        << QByteArray("{\\footnote note}Text") << true << QString() << QStringLiteral("*Text")
        << star << QStringLiteral("note") << true;
    // insertMarker is on here, but an annotation still takes the word before it and adds nothing
    // to the text.
    QTest::newRow("annotation on the word before")
        << QByteArray("some words{\\annotation a comment} here") << true << star
        << QStringLiteral("some words here") << QStringLiteral("words")
        << QStringLiteral("a comment") << false;
    QTest::newRow("annotation at a paragraph start")
        << QByteArray("x\\par{\\annotation c}y") << true << star << QStringLiteral("x\n*y") << star
        << QStringLiteral("c") << false;
    // The note stands after " after", yet its anchor is the text between the start and end marks.
    // Author, initials and \chatn leave no text, and the blank after the \atnref group is kept, so
    // the note reads " a comment".
    QTest::newRow("annotation on its range")
        << QByteArray("Before {\\*\\atrfstart 1}the range{\\*\\atrfend 1} after"
                      "{\\*\\atnid JD}{\\*\\atnauthor Jane}\\chatn"
                      "{\\*\\annotation{\\*\\atnref 1} a comment}.")
        << true << star << QStringLiteral("Before the range after.") << QStringLiteral("the range")
        << QStringLiteral(" a comment") << false;
    // The end mark comes before the start mark, so there is no usable range and the note falls
    // back to the word before it, "after".
    QTest::newRow("range backwards ignored")
        << QByteArray("Before {\\*\\atrfend 1}the range{\\*\\atrfstart 1} after"
                      "{\\annotation c}")
        << true << star << QStringLiteral("Before the range after") << QStringLiteral("after")
        << QStringLiteral("c") << false;
    // The first annotation uses up the range and gets "ab". The second finds none left and falls
    // back to "ef", so the joined strings are "abef" and "onetwo".
    QTest::newRow("range used by one note only")
        << QByteArray("{\\*\\atrfstart 1}ab{\\*\\atrfend 1} cd{\\annotation one} ef"
                      "{\\annotation two}")
        << true << star << QStringLiteral("ab cd ef") << QStringLiteral("abef")
        << QStringLiteral("onetwo") << false;
    // A footnote goes to the word before it, "cd", even though a complete range is waiting.
    QTest::newRow("range ignored for footnotes")
        << QByteArray("{\\*\\atrfstart 1}ab{\\*\\atrfend 1} cd{\\footnote n}") << false << star
        << QStringLiteral("ab cd") << QStringLiteral("cd") << QStringLiteral("n") << true;
    // A note without content still gets an anchor with an id; its plain text is empty.
    QTest::newRow("empty note") << QByteArray("Text{\\footnote}") << true << star
                                << QStringLiteral("Text*") << star << QString() << true;
}

void TestRtfNotes::linkedAnchors()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, insertMarker);
    QFETCH(QString, marker);
    QFETCH(QString, plain);
    QFETCH(QString, anchorText);
    QFETCH(QString, noteText);
    QFETCH(bool, footnote);

    // One set of options serves both kinds of row, since with both kinds linked the row's text
    // alone decides which one appears.
    NoteOptions options = linkedAll();
    options.insertMarker = insertMarker;
    options.marker = marker;
    const RtfReadResult result = readWith(body, options);
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(result.plainText(), plain);

    const QList<Anchor> anchors = anchorsOf(result.document.get());
    QString anchored;
    QString notes;
    QStringList ids;
    for (const Anchor &anchor : anchors) {
        anchored += anchor.text;
        notes += anchor.format.stringProperty(LRVNotePlainText);
        ids += anchor.format.stringProperty(LRVNoteId);
        // The kinds exclude each other: an anchor carries exactly one of the two properties, and
        // the colour goes with the comment.
        QCOMPARE(anchor.format.boolProperty(LRVLinkedFootnote), footnote);
        QCOMPARE(anchor.format.boolProperty(LRVLinkedComment), !footnote);
        QCOMPARE(anchor.format.hasProperty(LRVNoteColor), !footnote);
        if (!footnote)
            QCOMPARE(anchor.format.colorProperty(LRVNoteColor), QColor(254, 246, 188));
        // The plain text and the RTF are two copies of one note and have to agree, including a
        // leading blank and an empty note.
        QCOMPARE(paragraphs(noteDocument(anchor.format).get()),
                 anchor.format.stringProperty(LRVNotePlainText));
    }
    QCOMPARE(anchored, anchorText);
    QCOMPARE(notes, noteText);
    // Fails when two notes share an id, and also when the anchor of one note was split by unmarked
    // text.
    ids.removeDuplicates();
    QCOMPARE(ids.size(), anchors.size());
    QCOMPARE(textWith(result.document.get(), LRVInlineAnnotation), QString());
    QCOMPARE(textWith(result.document.get(), LRVInlineFootnote), QString());
}

void TestRtfNotes::nestedGroupInsideNote_data()
{
    QTest::addColumn<bool>("linked");
    QTest::newRow("inline") << false;
    QTest::newRow("linked") << true;
}

// The braces of a group inside the note must not end the note. The text goes on as "a ", "b", "
// c", " d", and only the outer brace returns to the running text.
void TestRtfNotes::nestedGroupInsideNote()
{
    QFETCH(bool, linked);
    NoteOptions options;
    options.inlineFootnotes = !linked;
    const RtfReadResult result =
        readWith("Text{\\footnote a {\\i b} c{\\b} d} more{\\i x}", options);
    QVERIFY2(result.ok, qPrintable(result.errorString));

    // Points at the document that holds the note's text. The stored document is declared outside
    // the branch because this pointer is still used after it.
    const QTextDocument *noteText = result.document.get();
    std::unique_ptr<QTextDocument> stored;
    if (linked) {
        QCOMPARE(result.plainText(), QStringLiteral("Text* morex"));
        const QList<Anchor> anchors = anchorsOf(result.document.get());
        QCOMPARE(anchors.size(), 1);
        QCOMPARE(anchors.first().format.stringProperty(LRVNotePlainText),
                 QStringLiteral("a b c d"));
        stored = noteDocument(anchors.first().format);
        QCOMPARE(paragraphs(stored.get()), QStringLiteral("a b c d"));
        noteText = stored.get();
    } else {
        QCOMPARE(result.plainText(), QStringLiteral("Texta b c d morex"));
        QCOMPARE(textWith(result.document.get(), LRVInlineFootnote), QStringLiteral("a b c d"));
    }
    // Inline, the search covers the whole document and also finds the italic x after the note.
    // Linked, it covers the note alone, which has only b in italics.
    QCOMPARE(textWith(noteText, QTextFormat::FontItalic),
             linked ? QStringLiteral("b") : QStringLiteral("bx"));
}

void TestRtfNotes::paragraphsOfLinkedNoteStayInTheNote()
{
    const RtfReadResult result =
        readWith("Body text{\\footnote first\\par second\\par third} more\\par next", linkedAll());
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(result.plainText(), QStringLiteral("Body text* more\nnext"));
    // Only the last \par belongs to the running text. If the two marks inside the note leaked out,
    // there would be four blocks.
    QCOMPARE(result.document->blockCount(), 2);

    const QList<Anchor> anchors = anchorsOf(result.document.get());
    QCOMPARE(anchors.size(), 1);
    QCOMPARE(anchors.first().format.stringProperty(LRVNotePlainText),
             QStringLiteral("first\nsecond\nthird"));
    const auto stored = noteDocument(anchors.first().format);
    QCOMPARE(stored->blockCount(), 3);
    QCOMPARE(paragraphs(stored.get()), QStringLiteral("first\nsecond\nthird"));
}

void TestRtfNotes::hyperlinkInsideLinkedNote()
{
    // \fldinst holds the target and \fldrslt the visible text; of the two, only the latter may
    // show up in the note's plain text.
    const QByteArray link = "{\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}"
                            "{\\fldrslt the site}}";
    const RtfReadResult result =
        readWith("Text{\\annotation see " + link + " now\\par later} more", linkedAll());
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(result.plainText(), QStringLiteral("Text more"));
    QCOMPARE(textWith(result.document.get(), LRVInlineAnnotation), QString());

    const QList<Anchor> anchors = anchorsOf(result.document.get());
    QCOMPARE(anchors.size(), 1);
    QCOMPARE(anchors.first().text, QStringLiteral("Text"));
    QCOMPARE(anchors.first().format.stringProperty(LRVNotePlainText),
             QStringLiteral("see the site now\nlater"));
    // Only the note's anchor link is in the running text.
    for (QTextBlock block = result.document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor())
                QVERIFY(format.anchorHref().startsWith(QLatin1String("lorvcmt://")));
        }
    }

    // The link itself is in the note, as far as the writer writes links.
    QTextDocument probe;
    QTextCharFormat linkFormat;
    linkFormat.setAnchor(true);
    linkFormat.setAnchorHref(QStringLiteral("http://example.org/"));
    QTextCursor(&probe).insertText(QStringLiteral("x"), linkFormat);
    // Finds out by experiment whether the writer can express a link at all, since the stored RTF
    // could not hold one otherwise. The checks above have already run by then, so the skip leaves
    // out only the part below.
    if (!documentToRtf(&probe, false, false, true, QString()).contains("HYPERLINK"))
        QSKIP("the writer does not write hyperlinks");
    const auto stored = noteDocument(anchors.first().format);
    QString linked;
    for (QTextBlock block = stored->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // Collected piece by piece, as a link can be split into several fragments.
            if (format.isAnchor() && format.anchorHref() == QLatin1String("http://example.org/"))
                linked += it.fragment().text();
        }
    }
    QCOMPARE(linked, QStringLiteral("the site"));
}

void TestRtfNotes::hyperlinkInsideInlineFootnote()
{
    const RtfReadResult result =
        readWith("Text{\\footnote see {\\field{\\*\\fldinst HYPERLINK \"http://example.org/\"}"
                 "{\\fldrslt site}}} more",
                 NoteOptions());
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(result.plainText(), QStringLiteral("Textsee site more"));
    // The link text is footnote text, like the rest of the footnote.
    QCOMPARE(textWith(result.document.get(), LRVInlineFootnote), QStringLiteral("see site"));
    QCOMPARE(textWith(result.document.get(), LRVInlineAnnotation), QString());
    // The link text carries two marks at once, as footnote and as link; "see " is footnote text
    // but not part of the link.
    QCOMPARE(textWith(result.document.get(), QTextFormat::IsAnchor), QStringLiteral("site"));
}

void TestRtfNotes::annotationWordsSkipped()
{
    // The range groups have extra text after their number, which must be dropped with the group.
    // Of the annotation only c remains, and the placement and numbering words at the end produce
    // nothing, which leaves "ABcD".
    const RtfReadResult result = readWith(
        "A{\\*\\atnid JD}{\\*\\atnauthor Jane Doe}{\\*\\atrfstart 12 hidden}B{\\*\\atrfend 12 "
        "hidden}\\chatn{\\*\\annotation{\\*\\atnref 12}c}D\\ftnbj\\aenddoc\\ftnnar\\aftnnrlc",
        NoteOptions());
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(result.plainText(), QStringLiteral("ABcD"));
}

// Here a second destination word follows in the note's own group, without a brace between. The
// closing brace then ends both, and the note has to end with it although the group last became
// something else.
void TestRtfNotes::noteEndsWithItsGroup_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("plain");

    // The note keeps n, the x after \field is dropped, and " B" is running text again.
    QTest::newRow("inline, field word in the note's group")
        << false << QByteArray("A{\\footnote n\\field x} B\\par C") << QStringLiteral("An B\nC");
    QTest::newRow("linked, field word in the note's group")
        << true << QByteArray("A{\\footnote n\\field x} B\\par C") << QStringLiteral("A* B\nC");
    QTest::newRow("linked, field result in the note's group")
        << true << QByteArray("A{\\footnote n\\fldrslt r} B\\par C") << QStringLiteral("A* B\nC");
    // The annotation word inside the footnote's group leaves nothing in the running text: one star
    // and no c.
    QTest::newRow("linked, both kinds in one group")
        << true << QByteArray("A{\\footnote n\\annotation c} B\\par C")
        << QStringLiteral("A* B\nC");
}

void TestRtfNotes::noteEndsWithItsGroup()
{
    QFETCH(bool, linked);
    QFETCH(QByteArray, body);
    QFETCH(QString, plain);

    NoteOptions options;
    if (linked)
        options = linkedAll();
    const RtfReadResult result = readWith(body, options);
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(result.plainText(), plain);
    // Text after the note's group is running text, not note text.
    QVERIFY(!textWith(result.document.get(), LRVInlineFootnote).contains(QLatin1Char('B')));
    QVERIFY(!textWith(result.document.get(), LRVInlineFootnote).contains(QLatin1Char('C')));
}

void TestRtfNotes::noteInsideTableCell()
{
    const RtfReadResult result = readWith(
        "\\trowd\\cellx2000\\cellx4000\\intbl one{\\footnote a\\par b}\\cell two\\cell\\row"
        "\\pard after",
        linkedAll());
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QTextTable *table = nullptr;
    // A table is a child frame of the root frame. The variable stays null when none is found, and
    // the check after the loop stops the test before it is used.
    for (QTextFrame *frame : result.document->rootFrame()->childFrames()) {
        if ((table = qobject_cast<QTextTable *>(frame)))
            break;
    }
    QVERIFY(table);
    QCOMPARE(table->rows(), 1);
    QCOMPARE(table->columns(), 2);
    // Selects the whole content of the cell, since the plain text of the document does not tell
    // which cell the star went into.
    QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
    cell.setPosition(table->cellAt(0, 0).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    QCOMPARE(cell.selectedText(), QStringLiteral("one*"));
    QVERIFY(result.plainText().endsWith(QLatin1String("after")));
    // The note's first paragraph followed by its break would read "a" and a newline, which appears
    // nowhere in the expected text of the table.
    QVERIFY(!result.plainText().contains(QLatin1Char('a') + QString(QLatin1Char('\n'))));

    const QList<Anchor> anchors = anchorsOf(result.document.get());
    QCOMPARE(anchors.size(), 1);
    QCOMPARE(anchors.first().format.stringProperty(LRVNotePlainText), QStringLiteral("a\nb"));
}

void TestRtfNotes::tableWordsInsideLinkedNote()
{
    // Table words in a linked note neither build a table in the note nor
    // touch the running text's table around it.
    const RtfReadResult result =
        readWith("\\trowd\\cellx2000\\intbl x{\\footnote\\trowd\\cellx1000\\intbl a\\cell b\\cell"
                 "\\row c\\pard\\itap0 d}y\\cell\\row\\pard z",
                 linkedAll());
    QVERIFY2(result.ok, qPrintable(result.errorString));
    const QList<Anchor> anchors = anchorsOf(result.document.get());
    QCOMPARE(anchors.size(), 1);
    // In the note the table words turn into plain characters: \cell gives a tab and \row a
    // newline. So a, tab, b, tab, newline, then c and d.
    QCOMPARE(anchors.first().format.stringProperty(LRVNotePlainText), QStringLiteral("a\tb\t\ncd"));
    QTextTable *table = nullptr;
    for (QTextFrame *frame : result.document->rootFrame()->childFrames()) {
        if ((table = qobject_cast<QTextTable *>(frame)))
            break;
    }
    QVERIFY(table);
    QCOMPARE(table->rows(), 1);
    QCOMPARE(table->columns(), 1);
    QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
    cell.setPosition(table->cellAt(0, 0).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    // The y after the note is still in the cell, so the \row, \pard and \itap0 inside the note did
    // not end the row around it.
    QCOMPARE(cell.selectedText(), QStringLiteral("x*y"));
    QVERIFY(result.plainText().endsWith(QLatin1String("z")));
}

void TestRtfNotes::pictureInsideLinkedNote()
{
    // A 1x1 PNG.
    const QByteArray png = "89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489"
                           "0000000d49444154789c63f8cfc0f01f00050001ff89993d1d0000000049454e44"
                           "ae426082";
    // A picture takes up one character in a QTextDocument, the object replacement character, so
    // its place between p and q can be checked in the plain text.
    const RtfReadResult result =
        readWith("A{\\footnote p{\\pict\\pngblip\\picw1\\pich1 " + png + "}q} B", linkedAll());
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(result.plainText(), QStringLiteral("A* B"));
    const QList<Anchor> anchors = anchorsOf(result.document.get());
    QCOMPARE(anchors.size(), 1);
    // The picture went into the note, not into the running text.
    QCOMPARE(anchors.first().format.stringProperty(LRVNotePlainText),
             QStringLiteral("p") + QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("q"));
    QVERIFY(!result.document->toRawText().contains(QChar::ObjectReplacementCharacter));
}

void TestRtfNotes::nestedNotes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QStringList>("noteTexts");

    // A footnote inside a footnote does not become a note of its own: its text joins the outer
    // note and no second star appears.
    QTest::newRow("footnote in footnote")
        << QByteArray("A{\\footnote a {\\footnote b} c} B") << QStringLiteral("A* B")
        << QStringList{QStringLiteral("a b c")};
    // An annotation inside a footnote is left out of the outer note's plain text, and the running
    // text gets no anchor for it.
    QTest::newRow("annotation in footnote")
        << QByteArray("A{\\footnote a word{\\annotation c} d} B") << QStringLiteral("A* B")
        << QStringList{QStringLiteral("a word d")};
    // A footnote inside an annotation leaves its marker in the annotation's text, "a* d", and its
    // own text f does not appear there.
    QTest::newRow("footnote in annotation")
        << QByteArray("A{\\annotation a{\\footnote f} d} B") << QStringLiteral("A B")
        << QStringList{QStringLiteral("a* d")};
    // Two hundred pairs make 400 nested notes. Only the outermost has an anchor in the running
    // text, and its plain text is its own "x", with nothing from deeper levels.
    QTest::newRow("deeply nested")
        << QByteArray("A") + QByteArray("{\\footnote x{\\annotation y").repeated(200) +
               QByteArray("}}").repeated(200) + " B"
        << QStringLiteral("A* B") << QStringList{QStringLiteral("x")};
}

void TestRtfNotes::nestedNotes()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, plain);
    QFETCH(QStringList, noteTexts);

    const RtfReadResult result = readWith(body, linkedAll());
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(result.plainText(), plain);
    const QList<Anchor> anchors = anchorsOf(result.document.get());
    QStringList texts;
    for (const Anchor &anchor : anchors)
        texts += anchor.format.stringProperty(LRVNotePlainText);
    // Comparing whole lists checks the number and order of the notes along with their text.
    QCOMPARE(texts, noteTexts);
    QCOMPARE(textWith(result.document.get(), LRVInlineAnnotation), QString());
    QCOMPARE(textWith(result.document.get(), LRVInlineFootnote), QString());
}

// Input that ends inside a group makes the read fail, but what was read before has to remain. The
// one row that succeeds has its note word after the document's closing brace, with no group left
// open.
void TestRtfNotes::unclosedNotes_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("visible");

    const struct
    {
        const char *rtf;
        bool fails;
        // Text that must occur somewhere in the result; an empty string matches any text.
        const char *visible;
    } cases[] = {
        {"{\\rtf1 Text{\\footnote note", true, "Text"},
        {"{\\rtf1 Text{\\footnote note\\par more", true, "Text"},
        {"{\\rtf1 Text{\\annotation a{\\footnote b\\par", true, "Text"},
        // The unfinished row goes with its text.
        {"{\\rtf1 \\trowd\\cellx1000\\intbl Text{\\footnote note\\par", true, ""},
        {"{\\rtf1 \\trowd\\cellx1000\\intbl x\\cell\\row\\pard{\\footnote a\\par b", true, "x"},
        {"{\\rtf1 Text}{\\footnote after the end", true, "Text"},
        // A note word outside every group has no group to end it.
        {"{\\rtf1 Text}\\footnote after the end\\par more", false, "Text"},
        {"{\\rtf1 A{\\*\\atrfstart 1}B{\\footnote x}}}}{\\annotation c", true, "AB"},
    };
    int index = 0;
    for (const auto &c : cases) {
        // Each input runs in both modes under the same number, so "inline 3" and "linked 3" are
        // the same text.
        QTest::addRow("inline %d", index)
            << QByteArray(c.rtf) << false << c.fails << QString::fromLatin1(c.visible);
        QTest::addRow("linked %d", index)
            << QByteArray(c.rtf) << true << c.fails << QString::fromLatin1(c.visible);
        ++index;
    }
}

void TestRtfNotes::unclosedNotes()
{
    QFETCH(QByteArray, rtf);
    QFETCH(bool, linked);
    QFETCH(bool, fails);
    QFETCH(QString, visible);

    // Bypasses readWith(), whose added closing brace would close a group that the row leaves open
    // on purpose.
    const RtfReadResult result = readRtf(rtf, true, [&](LRVTextRtfReader &reader) {
        reader.setInlineFootnotes(!linked);
        reader.setInlineAnnotations(!linked);
    });
    // A failed read still hands back a document, and the checks below apply to it as well.
    QCOMPARE(result.ok, !fails);
    // The document is whole: every block is reachable and the text readable.
    int blocks = 0;
    for (QTextBlock block = result.document->begin(); block.isValid(); block = block.next())
        ++blocks;
    QCOMPARE(blocks, result.document->blockCount());
    QVERIFY2(result.plainText().contains(visible), qPrintable(result.plainText()));
    // A linked note that was cut off must not spill its text into the running text. The rows whose
    // note contains the word "note" put this to the test.
    if (linked)
        QVERIFY(!result.plainText().contains(QLatin1String("note")));
}

// There is no row for inline annotations: the inline branch of the test counts characters with the
// footnote property, so such a row would need a count of its own.
void TestRtfNotes::manyNotes_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("footnote");
    QTest::newRow("inline footnotes") << false << true;
    QTest::newRow("linked footnotes") << true << true;
    QTest::newRow("linked annotations") << true << false;
}

void TestRtfNotes::manyNotes()
{
    QFETCH(bool, linked);
    QFETCH(bool, footnote);

    constexpr int count = 3000;
    const QByteArray note = footnote ? "w {\\footnote n\\par m}" : "w {\\annotation n\\par m}";
    QByteArray body;
    for (int i = 0; i < count; ++i) {
        body += note;
        // The remainder is 99 at i = 99, 199 and so on up to 2999, which makes 30 paragraph marks
        // for 3000 notes.
        if (i % 100 == 99)
            body += "\\par ";
    }
    NoteOptions options;
    options.inlineFootnotes = !linked;
    options.inlineAnnotations = !linked;
    const RtfReadResult result = readWith(body, options);
    QVERIFY2(result.ok, qPrintable(result.errorString));
    if (linked) {
        const QList<Anchor> anchors = anchorsOf(result.document.get());
        // Linked annotations sit directly side by side, each on its own "w ". They are counted
        // apart only because anchorsOf() compares their ids.
        QCOMPARE(anchors.size(), count);
        QCOMPARE(anchors.last().format.stringProperty(LRVNotePlainText), QStringLiteral("n\nm"));
        // 3000 / 100 + 1 = 31 blocks: the marks inside the notes do not count.
        QCOMPARE(result.document->blockCount(), count / 100 + 1);
    } else {
        // Each note adds the characters n and m, 6000 in all; the paragraph break between them
        // belongs to no fragment.
        QCOMPARE(textWith(result.document.get(), LRVInlineFootnote).size(), count * 2);
        // Inline, a note's paragraph mark breaks the running paragraph.
        QCOMPARE(result.document->blockCount(), count + count / 100 + 1);
    }
}

void TestRtfNotes::anchorRangeOutsideTheDocument()
{
    // A range recorded in a table cell's own document does not apply to the
    // running text; nor does one that lies beyond the text.
    const RtfReadResult result =
        readWith("\\trowd\\cellx1000\\intbl {\\*\\atrfstart 1}cell text here{\\*\\atrfend 1}"
                 "\\cell\\row\\pard ab{\\annotation c}",
                 linkedAll());
    QVERIFY2(result.ok, qPrintable(result.errorString));
    const QList<Anchor> anchors = anchorsOf(result.document.get());
    QCOMPARE(anchors.size(), 1);
    // The annotation falls back to the word before it, as it would without any range.
    QCOMPARE(anchors.first().text, QStringLiteral("ab"));
}

void TestRtfNotes::noteSoup()
{
    // Notes mixed at random with tables, paragraph marks, style definitions,
    // fields, pictures and anchor ranges: every read ends with a whole
    // document, whatever the options. The sanitizer build checks that no
    // cursor is left pointing at a note document that is gone.
    static const char *const pieces[] = {
        "{",
        "}",
        "}",
        "\\footnote ",
        "\\annotation ",
        "{\\footnote ",
        "{\\*\\annotation ",
        "\\par ",
        "\\cell ",
        "\\row ",
        "\\nestcell ",
        "\\nestrow ",
        "\\intbl ",
        "\\itap2 ",
        "\\itap0 ",
        "\\pard ",
        "\\trowd\\cellx1000 ",
        "{\\stylesheet{\\s1 x;}}",
        "{\\*\\atrfstart 1}",
        "{\\*\\atrfend 1}",
        "\\field ",
        "\\fldrslt ",
        "{\\field{\\*\\fldinst HYPERLINK \"http://a/\"}{\\fldrslt link}}",
        "{\\pict\\pngblip 89504e47}",
        "word",
        " ",
        ".",
        "\\page ",
        "\\ls1 ",
    };
    // The fixed seed gives the same inputs in each run, so a failing round can be repeated. Adding
    // a piece or another call to the generator changes the inputs that follow.
    QRandomGenerator random(20261214);
    for (int round = 0; round < 400; ++round) {
        QByteArray rtf("{\\rtf1 ");
        // Between 0 and 119 pieces. The closing brace is listed twice, which doubles its chance
        // and keeps groups from only piling up.
        const int count = int(random.bounded(120));
        for (int i = 0; i < count; ++i)
            rtf += pieces[random.bounded(int(sizeof(pieces) / sizeof(pieces[0])))];
        // Half of the inputs on average get a final brace, so reads that end inside an open group
        // occur as well as closed ones.
        if (random.bounded(2))
            rtf += "}";
        // The three bits run through the eight combinations of options. Mask 5, for example, is
        // inline footnotes with the marker option on and linked annotations.
        for (int mask = 0; mask < 8; ++mask) {
            NoteOptions options;
            options.inlineFootnotes = mask & 1;
            options.inlineAnnotations = mask & 2;
            options.insertMarker = mask & 4;
            // The ok flag is not checked, because random nesting can rightly make the read fail;
            // what counts is the state of the document afterwards.
            const RtfReadResult result = readRtf(rtf, true, [&](LRVTextRtfReader &reader) {
                reader.setInlineFootnotes(options.inlineFootnotes);
                reader.setInlineAnnotations(options.inlineAnnotations);
                reader.setInsertFootnoteMarker(options.insertMarker);
            });
            int blocks = 0;
            for (QTextBlock block = result.document->begin(); block.isValid(); block = block.next())
                ++blocks;
            QCOMPARE(blocks, result.document->blockCount());
            // Even a note from broken input must have a complete id and some stored RTF. The
            // export to HTML after this loop then goes through the whole document once more.
            for (const Anchor &anchor : anchorsOf(result.document.get())) {
                QVERIFY(noteIdPattern.match(anchor.format.stringProperty(LRVNoteId)).hasMatch());
                QVERIFY(!anchor.format.property(LRVNoteRtf).toByteArray().isEmpty());
            }
            (void)result.document->toHtml();
        }
    }
}

void TestRtfNotes::wordProcessorFile_data()
{
    QTest::addColumn<bool>("linked");
    QTest::newRow("inline") << false;
    QTest::newRow("linked") << true;
}

void TestRtfNotes::wordProcessorFile()
{
    // Footnotes and a comment as word processors write them: reference
    // marks in a character style, note paragraphs with their own style, a
    // comment on a marked range with its author and date, a link in a note.
    QFETCH(bool, linked);
    // LRV_TEST_DATA_DIR has to be defined by the build as a string literal, since it is joined
    // with the file name at compile time.
    QFile file(QStringLiteral(LRV_TEST_DATA_DIR "/footnotes-and-comments.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    const RtfReadResult result = readRtf(rtf, true, [&](LRVTextRtfReader &reader) {
        reader.setInlineFootnotes(!linked);
        reader.setInlineAnnotations(!linked);
    });
    QVERIFY2(result.ok, qPrintable(result.errorString));

    // The tab after the reference mark is part of the note's text, while the mark itself leaves no
    // character.
    const QString first = QStringLiteral("\tBuilt in 1820.");
    const QString second = QStringLiteral("It was rebuilt in 1902.");
    const QString comment = QStringLiteral("Check this.");
    const QString link = QStringLiteral("\tSee example.org.");
    if (!linked) {
        // Inline, the note's paragraph mark breaks the running paragraph.
        QCOMPARE(result.plainText(),
                 QStringLiteral("The old cottage") + first + QLatin1Char('\n') + second +
                     QStringLiteral(" stood by the river.\nSome commented words") + comment +
                     QStringLiteral(" here, and a second note.") + link + QLatin1Char('\n'));
        // No newline stands between the first two parts here, because textWith() leaves out
        // paragraph breaks.
        QCOMPARE(textWith(result.document.get(), LRVInlineFootnote), first + second + link);
        QCOMPARE(textWith(result.document.get(), LRVInlineAnnotation), comment);
        return;
    }

    QCOMPARE(result.plainText(),
             QStringLiteral("The old cottage* stood by the river.\n"
                            "Some commented words here, and a second note.*\n"));
    const QList<Anchor> anchors = anchorsOf(result.document.get());
    QCOMPARE(anchors.size(), 3);
    QCOMPARE(anchors.at(0).text, QStringLiteral("*"));
    // The same two paragraphs are joined by a newline here, as a linked note stores its breaks in
    // the plain text.
    QCOMPARE(anchors.at(0).format.stringProperty(LRVNotePlainText),
             first + QLatin1Char('\n') + second);
    // Two words, so the anchor comes from the marked range; the fallback to the word before would
    // have given "words" alone.
    QCOMPARE(anchors.at(1).text, QStringLiteral("commented words"));
    QCOMPARE(anchors.at(1).format.boolProperty(LRVLinkedComment), true);
    QCOMPARE(anchors.at(1).format.colorProperty(LRVNoteColor), QColor(254, 246, 188));
    QCOMPARE(anchors.at(1).format.stringProperty(LRVNotePlainText), comment);
    QCOMPARE(anchors.at(2).text, QStringLiteral("*"));
    QCOMPARE(anchors.at(2).format.stringProperty(LRVNotePlainText), link);

    // The notes' own formatting travels with their RTF.
    const auto footnote = noteDocument(anchors.at(0).format);
    QCOMPARE(paragraphs(footnote.get()), first + QLatin1Char('\n') + second);
    // Only the year is italic, which shows that the formatting stayed on its characters and did
    // not spread over the note.
    QCOMPARE(textWith(footnote.get(), QTextFormat::FontItalic), QStringLiteral("1820"));
    const auto note = noteDocument(anchors.at(1).format);
    QCOMPARE(paragraphs(note.get()), comment);
}

// QTEST_MAIN supplies main() and the application object. The moc include has to follow the class
// because Q_OBJECT is used in a source file here and not in a header.
QTEST_MAIN(TestRtfNotes)
#include "tst_rtfnotes.moc"
