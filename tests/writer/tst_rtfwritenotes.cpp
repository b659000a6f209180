// Notes, pictures, links and bookmarks as the RTF writer writes them, and a
// read-write-read round trip of a document that has all of them.

#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"
#include "lrvnote.h"
#include "lrvpicture.h"
#include "lrvrtfconvert.h"
#include "lrvtextrtfreader.h"
#include "lrvtextrtfwriter.h"
#include "rtftestutil.h"
#include "writertestutil.h"

#include <QBuffer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace {

using Configure = std::function<void(LRVTextRtfWriter &)>;

// Turns full-document output on before more runs, so a caller's function can add settings on top
// of it or override it.
QByteArray fullDocumentRtf(QTextDocument *doc, const Configure &more = {})
{
    return writeRtf(doc, false, [&](LRVTextRtfWriter &w) {
        w.setFullDocument(true);
        // The default argument is an empty std::function, and calling an empty one throws
        // std::bad_function_call, so it is tested first.
        if (more)
            more(w);
    });
}

// Whether the RTF matches the pattern, dots matching line feeds.
bool matches(const QByteArray &rtf, const QString &pattern)
{
    // Latin-1 maps each byte to one character, so a pattern sees the RTF exactly as written. The
    // match is unanchored: a pattern may hit anywhere in the output. The patterns below use [^{}]*
    // to stay inside one RTF group, and a plain dot only where they may cross groups.
    const QRegularExpression re(pattern, QRegularExpression::DotMatchesEverythingOption);
    return re.match(QString::fromLatin1(rtf)).hasMatch();
}

// Inserts anchor text at the cursor and makes it the anchor of a linked note
// whose content is one paragraph of noteText; returns the note id.
QString insertLinkedNote(QTextCursor &cursor, const QString &anchor, bool footnote,
                         const QString &noteText)
{
    // The note's content leaves this function as RTF bytes and as plain text, so this temporary
    // document is free to go out of scope afterwards.
    QTextDocument note;
    QTextCursor(&note).insertText(noteText);
    const QByteArray rtf = documentToRtf(&note, true, false, true, QString());
    // insertText() moves the cursor behind the new text, so the start is saved first. The anchor
    // is then marked through a second cursor, and the caller's cursor stays behind the anchor
    // without a selection, ready for the text that follows.
    const int start = cursor.position();
    cursor.insertText(anchor, QTextCharFormat());
    QTextCursor selection(cursor.document());
    selection.setPosition(start);
    selection.setPosition(cursor.position(), QTextCursor::KeepAnchor);
    QUuid id;
    markNoteAnchor(&selection, footnote, QString(), rtf, note.toPlainText(),
                   footnote ? QColor() : lrvCommentColor(), false, -1, &id);
    // QUuid prints lower-case hex digits, while linkedNotes() matches the id case-sensitively
    // against the link in the output, where it is expected in capitals.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Format for a note whose text stands in the body itself, told apart from body text only by one
// boolean property. There is no anchor and no separate note document, unlike the notes
// insertLinkedNote() makes.
QTextCharFormat inlineNote(bool footnote)
{
    QTextCharFormat format;
    format.setProperty(footnote ? LRVInlineFootnote : LRVInlineAnnotation, true);
    return format;
}

// The pixels are the same on each call, so a test may call this again and encode the result to get
// the hex data it expects in the output. The size of 4 by 3 pixels is what the tests look for as
// \picw4\pich3, and the one odd pixel keeps the picture from being a plain area.
QImage testImage()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 40));
    image.setPixelColor(1, 1, QColor(10, 220, 90));
    return image;
}

// A PDF of one page of size inches × inches with a filled square.
QByteArray makePdf(double inches)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope matters: the painter is destroyed first, then the writer, and only then
        // is the PDF in the byte array complete. Returning the bytes while either still lived
        // could give a file without its end.
        QPdfWriter writer(&buffer);
        // One inch is 72 points, so makePdf(1.0) gives a page of 72 by 72 points. Rendered at 150
        // dpi that is 150 by 150 pixels, the size embeddedPdfInFullDocument() checks.
        writer.setPageSize(QPageSize(QSizeF(inches * 72, inches * 72), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, 100, 100), Qt::darkBlue);
    }
    return bytes;
}

// An image run whose resource is the given image.
QTextImageFormat addImage(QTextDocument &doc, const QImage &image)
{
    // The run holds only the name, and the pixels are looked up among the resources of the
    // document, so the format has to be inserted into the same document that is passed here. The
    // layout size of 30 by 20 units is set apart from the pixel size, which lets the tests tell
    // \picwgoal and \pichgoal from \picw and \pich.
    const QString name = imageResourceName(image);
    doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(30);
    format.setHeight(20);
    return format;
}

// What a round trip has to keep: text, notes, pictures and links.
struct Summary
{
    QString text;
    // One entry per note, beginning with its kind, so a footnote that comes back as a comment, or
    // a linked note that comes back inline, makes the lists differ.
    QStringList notes;
    // Resource names, not pixels. They suffice because imageResourceName() takes the name from the
    // image, so equal pictures get equal names.
    QStringList images;
    QStringList links;
};

// Walks the runs in document order and sorts them into pictures, linked note anchors, inline note
// text and links. One inline note may consist of several runs, so inlineKind remembers the kind of
// the run before: the runs "first" and "second" of one comment give the single entry "inline
// comment: firstsecond". It is not cleared at a paragraph's end, so a note of several paragraphs
// stays one entry too.
Summary summarise(QTextDocument *doc)
{
    Summary s;
    s.text = doc->toPlainText();
    QString inlineKind;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                s.images << format.toImageFormat().name();
                inlineKind.clear();
                continue;
            }
            if (format.boolProperty(LRVNoteAnchor)) {
                const QString kind = format.boolProperty(LRVLinkedFootnote)
                                         ? QStringLiteral("linked footnote")
                                         : QStringLiteral("linked comment");
                const QString note =
                    QStringLiteral("%1 on '%2': %3")
                        .arg(kind, fragment.text(), format.stringProperty(LRVNotePlainText));
                // The id is checked against the link but left out of the entry, so two reads may
                // give a note different ids and still compare equal. A wrong link adds an entry of
                // its own, which upsets the note count in roundTrip().
                if (format.anchorHref() !=
                    QStringLiteral("lorvcmt://") + format.stringProperty(LRVNoteId)) {
                    s.notes << QStringLiteral("bad link ") + format.anchorHref();
                }
                // An anchor run that gives the same entry as the one before is not listed twice.
                // The run's own text is part of the entry, so runs of one anchor with different
                // texts stay separate entries.
                if (s.notes.isEmpty() || s.notes.last() != note)
                    s.notes << note;
                // A linked anchor ends the inline note before it. Without this, inline text after
                // the anchor would be appended to the linked note's entry.
                inlineKind.clear();
                continue;
            }
            QString kind;
            if (format.boolProperty(LRVInlineFootnote))
                kind = QStringLiteral("inline footnote: ");
            else if (format.boolProperty(LRVInlineAnnotation))
                kind = QStringLiteral("inline comment: ");
            // last() needs a filled list. That holds here: inlineKind is set only after an entry
            // of that kind was added, and pictures and linked anchors, the other cases that come
            // between, clear it.
            if (!kind.isEmpty()) {
                if (kind == inlineKind)
                    s.notes.last() += fragment.text();
                else
                    s.notes << kind + fragment.text();
            }
            // Done for plain runs as well, whose kind is empty: body text between two inline notes
            // of the same kind thereby keeps them apart.
            inlineKind = kind;
            // Anchors of linked notes are links too, but they have left the loop body by now, so
            // the list holds only ordinary links. A link split into several runs gives one entry
            // per run.
            if (format.isAnchor())
                s.links << format.anchorHref() + QStringLiteral(" ") + fragment.text();
        }
    }
    return s;
}

// Lower-case digits without separators or line breaks. The tests search the output for the whole
// string, so they also fix how the writer lays out binary data.
QByteArray hexOf(const QByteArray &bytes)
{
    return bytes.toHex();
}

} // namespace

// The test tables store these functions in columns, which requires types known to Qt's meta-type
// system. The macro has to stand outside any namespace, hence after the end of the unnamed one.
Q_DECLARE_METATYPE(Configure)
Q_DECLARE_METATYPE(std::function<void(QTextImageFormat &)>)

class TestRtfWriteNotes : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test does not run a slot ending in _data as a test. It calls it before the slot of the
    // same name, which then runs once for each row the table got.
    void linkedNotes_data();
    void linkedNotes();
    void noteKinds_data();
    void noteKinds();
    void footnoteMarks_data();
    void footnoteMarks();
    void adjacentAnnotationRunsShareOneGroup();
    void bookmarkEndOnly();
    void hyperlinkField_data();
    void hyperlinkField();
    void pictureData_data();
    void pictureData();
    void pictureSurroundings_data();
    void pictureSurroundings();
    void embeddedPdfName_data();
    void embeddedPdfName();
    void embeddedPdfInFullDocument();
    void pictureInNote();
    void spaceBeforeNoteText_data();
    void spaceBeforeNoteText();
    void footnoteIndent();
    void roundTrip_data();
    void roundTrip();
};

// A linked note has two written forms. In a fragment the anchor becomes a hyperlink field that
// refers to the note by its id; in a full document the note's content is written out as a real
// footnote or comment, and no field may remain.
void TestRtfWriteNotes::linkedNotes_data()
{
    QTest::addColumn<bool>("footnote");
    QTest::addColumn<bool>("fullDocument");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("absent");

    // %1 is the note id.
    const QString field =
        QStringLiteral("\\{\\\\field\\{\\\\\\*\\\\fldinst HYPERLINK "
                       "\"lorvcmt://%1\"\\}\\{\\\\fldrslt[^{}]* anchor\\}\\}\\{ after\\}");
    // Control words of both note kinds, used for both fragment rows: there the link is the only
    // trace of the note.
    const QStringList noNotes{"\\footnote", "\\annotation", "\\chftn", "\\atrfstart", "\\chatn"};
    QTest::newRow("footnote, fragment") << true << false << field << noNotes;
    QTest::newRow("comment, fragment") << false << false << field << noNotes;
    // The order the pattern demands: the anchor in a group of its own, the group with the
    // superscript mark and the note, then the text that follows. The mark \chftn occurs twice,
    // once in the body and once at the start of the note.
    QTest::newRow("footnote, full document")
        << true << true
        << QStringLiteral("\\{[^{}]* anchor\\}\\{\\\\super\\\\chftn\\{\\\\\\*\\\\footnote\\\\pard"
                          "\\\\plain \\{[^{}]*\\\\up0\\\\super\\\\chftn\\}[^}]*\\{[^{}]* Note "
                          "text\\}\\}\\}\\{[^{}]*after\\}")
        << QStringList{"\\field", "\\annotation"};
    // The number 1 occurs three times and must agree: \atrfstart and \atrfend enclose the
    // commented words, and \atnref inside the annotation ties the comment to that range.
    QTest::newRow("comment, full document")
        << false << true
        << QStringLiteral(
               "\\{\\{\\\\\\*\\\\atrfstart 1\\}[^{}]* anchor\\{\\\\\\*\\\\atrfend 1\\}\\}"
               "\\{\\\\chatn\\{\\\\\\*\\\\annotation\\{\\\\\\*\\\\atnref 1\\}[^}]*"
               "\\{[^{}]* Note text\\}\\}\\}\\{[^{}]*after\\}")
        << QStringList{"\\field", "\\footnote"};
}

void TestRtfWriteNotes::linkedNotes()
{
    QFETCH(bool, footnote);
    QFETCH(bool, fullDocument);
    QFETCH(QString, pattern);
    QFETCH(QStringList, absent);

    QTextDocument doc;
    QTextCursor cursor(&doc);
    const QString id =
        insertLinkedNote(cursor, QStringLiteral("anchor"), footnote, QStringLiteral("Note text"));
    // The explicit empty format is needed: insertText() without one takes over the format before
    // the cursor, and the text would become part of the note's anchor. This following run also
    // shows that the writer has closed the note's groups.
    cursor.insertText(QStringLiteral(" after"), QTextCharFormat());

    const QByteArray rtf =
        writeRtf(&doc, false, [&](LRVTextRtfWriter &w) { w.setFullDocument(fullDocument); });
    // Only the field pattern has a place for the id. QString::arg() prints a warning when there is
    // no place marker, so the other patterns are used as they stand.
    QVERIFY2(matches(rtf, pattern.contains(QLatin1String("%1")) ? pattern.arg(id) : pattern),
             rtf.constData());
    for (const QString &word : absent)
        QVERIFY2(!rtf.contains(word.toLatin1()), qPrintable(word));
}

// The values travel through an int column of the table, so the enum needs no meta-type
// declaration.
enum NoteKind { InlineComment, InlineFootnote, LinkedComment, LinkedFootnote };

void TestRtfWriteNotes::noteKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("fullDocument");
    QTest::addColumn<Configure>("configure");
    QTest::addColumn<QByteArrayList>("present");
    QTest::addColumn<QByteArrayList>("absent");

    // The three helpers capture the mode by value, because the function is stored in the table and
    // runs long after the helper has returned. As the rows use the modes, 0 gives a comment, 1 a
    // footnote and 2 an endnote.
    const auto commentMode = [](int mode) {
        return Configure([mode](LRVTextRtfWriter &w) { w.setCommentMode(mode); });
    };
    const auto inlineMode = [](int mode) {
        return Configure([mode](LRVTextRtfWriter &w) { w.setInlineFootnoteMode(mode); });
    };
    const auto linkedMode = [](int mode) {
        return Configure([mode](LRVTextRtfWriter &w) { w.setLinkedFootnoteMode(mode); });
    };
    const QByteArray footnote = "\\super\\chftn{\\footnote\\pard\\plain ";
    // RTF marks an endnote as a footnote group with \ftnalt. The word stands between \footnote and
    // \pard, so the footnote string above cannot match an endnote by accident.
    const QByteArray endnote = "\\super\\chftn{\\footnote\\ftnalt\\pard\\plain ";
    const QByteArray comment = "{\\chatn{\\*\\annotation";

    QTest::newRow("inline comment as footnote")
        << int(InlineComment) << true << commentMode(1) << QByteArrayList{footnote, "Note text}}"}
        << QByteArrayList{"\\annotation", "\\ftnalt"};
    QTest::newRow("inline comment as endnote")
        << int(InlineComment) << true << commentMode(2) << QByteArrayList{endnote}
        << QByteArrayList{"\\annotation"};
    // The empty Configure leaves the writer's modes at their defaults. Inline notes become note
    // groups even in a fragment, where linked notes are written as links.
    QTest::newRow("inline comment kept, fragment")
        << int(InlineComment) << false << Configure() << QByteArrayList{comment, "Note text}}"}
        << QByteArrayList{"\\footnote"};
    QTest::newRow("inline footnote as comment")
        << int(InlineFootnote) << true << inlineMode(0) << QByteArrayList{comment}
        << QByteArrayList{"\\footnote", "\\chftn"};
    QTest::newRow("inline footnote as endnote, fragment")
        << int(InlineFootnote) << false << inlineMode(2) << QByteArrayList{endnote}
        << QByteArrayList{"\\annotation"};
    // The closing braces differ from the inline rows. Inline text ends in two, for the annotation
    // and the group around it; a linked note's text sits in a run group of its own, which makes
    // three. Joining " anchor}" and the comment start in one string also demands that nothing
    // comes between them.
    QTest::newRow("linked footnote as comment")
        << int(LinkedFootnote) << true << linkedMode(0)
        << QByteArrayList{" anchor}" + comment, "Note text}}}"}
        << QByteArrayList{"\\footnote", "\\field"};
    QTest::newRow("linked footnote as endnote")
        << int(LinkedFootnote) << true << linkedMode(2)
        << QByteArrayList{" anchor}{", endnote, "Note text}}}"}
        << QByteArrayList{"\\annotation", "\\field"};
    QTest::newRow("linked footnote, plain marks")
        << int(LinkedFootnote) << true
        << Configure([](LRVTextRtfWriter &w) { w.setPlainFootnoteMarks(true); })
        << QByteArrayList{"\\nosupersub\\chftn .}"} << QByteArrayList{"\\up0"};
    QTest::newRow("linked comment as footnote")
        << int(LinkedComment) << true << commentMode(1)
        << QByteArrayList{" anchor}{", footnote, "Note text}}}"}
        << QByteArrayList{"\\annotation", "\\atrfstart"};
    // The comment mode takes effect only where the note is written out. In a fragment the link has
    // to survive, whatever the mode.
    QTest::newRow("linked comment as footnote stays a link outside full documents")
        << int(LinkedComment) << false << commentMode(1)
        << QByteArrayList{"{\\field{\\*\\fldinst HYPERLINK \"lorvcmt://"}
        << QByteArrayList{"\\footnote"};
}

void TestRtfWriteNotes::noteKinds()
{
    QFETCH(int, kind);
    QFETCH(bool, fullDocument);
    QFETCH(Configure, configure);
    QFETCH(QByteArrayList, present);
    QFETCH(QByteArrayList, absent);

    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("Body "), QTextCharFormat());
    if (kind == InlineComment || kind == InlineFootnote)
        cursor.insertText(QStringLiteral("Note text"), inlineNote(kind == InlineFootnote));
    else
        insertLinkedNote(cursor, QStringLiteral("anchor"), kind == LinkedFootnote,
                         QStringLiteral("Note text"));
    cursor.insertText(QStringLiteral(" after"), QTextCharFormat());

    const QByteArray rtf = writeRtf(&doc, false, [&](LRVTextRtfWriter &w) {
        // Set before the row's own function runs, as in fullDocumentRtf(). That function is empty
        // for the row that tests the defaults and must not be called then.
        w.setFullDocument(fullDocument);
        if (configure)
            configure(w);
    });
    // Each piece is searched for on its own, so the order of the pieces is not checked. Where two
    // things must be adjacent, the row joins them into one string.
    for (const QByteArray &bytes : present)
        QVERIFY2(rtf.contains(bytes), (bytes + "\n" + rtf).constData());
    for (const QByteArray &bytes : absent)
        QVERIFY2(!rtf.contains(bytes), (bytes + "\n" + rtf).constData());
}

void TestRtfWriteNotes::footnoteMarks_data()
{
    QTest::addColumn<bool>("textBefore");
    QTest::newRow("after a bold run") << true;
    QTest::newRow("first run of the document") << false;
}

// The mark in the body should look like the text it follows, not like the note. After the bold run
// "Text" it is bold and not italic, although the note is italic; with no run before it, it takes
// the note's own italic.
void TestRtfWriteNotes::footnoteMarks()
{
    QFETCH(bool, textBefore);
    QTextDocument doc;
    QTextCursor cursor(&doc);
    if (textBefore) {
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral("Text"), bold);
    }
    QTextCharFormat note = inlineNote(true);
    note.setFontItalic(true);
    cursor.insertText(QStringLiteral("note"), note);

    const QByteArray rtf = fullDocumentRtf(&doc);
    // Three captures: the properties before the mark in the body, those before the mark inside the
    // note, and those of the note's text.
    const QRegularExpression footnote(
        QStringLiteral("\\{([^{}]*)\\\\super\\\\chftn\\{\\\\footnote\\\\pard\\\\plain \\{([^{}]*)"
                       "\\\\super\\\\chftn\\}([^{}]*) note\\}\\}"));
    const QRegularExpressionMatch m = footnote.match(QString::fromLatin1(rtf));
    QVERIFY2(m.hasMatch(), rtf.constData());
    // Both marks carry the same properties; the note text its own.
    QCOMPARE(m.captured(2), m.captured(1));
    QVERIFY(m.captured(3).contains(QLatin1String("\\i1")));
    if (textBefore) {
        const QRegularExpression run(QStringLiteral("\\{([^{}]*) Text\\}"));
        const QRegularExpressionMatch plain = run.match(QString::fromLatin1(rtf));
        QVERIFY(plain.hasMatch());
        QCOMPARE(m.captured(1), plain.captured(1));
        QVERIFY(m.captured(1).contains(QLatin1String("\\b1")));
        QVERIFY(!m.captured(1).contains(QLatin1String("\\i1")));
    } else {
        QVERIFY(m.captured(1).contains(QLatin1String("\\i1")));
    }
}

// One comment made of two runs must give one annotation group, not two comments. The runs differ
// in weight, since neighbouring text of equal format would be a single run and would test nothing.
void TestRtfWriteNotes::adjacentAnnotationRunsShareOneGroup()
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat first = inlineNote(false);
    first.setFontWeight(QFont::Bold);
    QTextCharFormat second = inlineNote(false);
    // Set explicitly, although normal is the default. The second run is written nested in the
    // group of the first, where bold is on, so it has to switch it off with \b0, and the pattern
    // looks for that.
    second.setFontWeight(QFont::Normal);
    cursor.insertText(QStringLiteral("Body "), QTextCharFormat());
    cursor.insertText(QStringLiteral("first"), first);
    cursor.insertText(QStringLiteral("second"), second);
    cursor.insertText(QStringLiteral(" more"), QTextCharFormat());

    const QByteArray rtf = writeRtf(&doc);
    QCOMPARE(rtf.count("\\annotation"), 1);
    QVERIFY2(matches(rtf, QStringLiteral("\\{[^{}]*Body \\}\\{\\\\chatn\\{\\\\\\*\\\\annotation"
                                         "[^{}]*\\\\b1 first\\{[^{}]*\\\\b0 second\\}\\}\\}"
                                         "\\{[^{}]*more\\}")),
             rtf.constData());
}

// Bookmark Two begins exactly where One ends. The expected output closes One before "b" and Two
// after it, but opens only One. Keep the three runs adjacent: text between "a" and "b" would be a
// different case.
void TestRtfWriteNotes::bookmarkEndOnly()
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat one;
    one.setProperty(LRVBookmarkName, QStringLiteral("One"));
    QTextCharFormat two;
    two.setProperty(LRVBookmarkName, QStringLiteral("Two"));
    cursor.insertText(QStringLiteral("a"), one);
    cursor.insertText(QStringLiteral("b"), two);
    cursor.insertText(QStringLiteral("c"), QTextCharFormat());

    const QByteArray rtf = writeRtf(&doc);
    QVERIFY2(matches(rtf, QStringLiteral("\\{\\\\\\*\\\\bkmkstart One\\}\\{[^{}]* a\\}"
                                         "\\{\\\\\\*\\\\bkmkend One\\}\\{[^{}]* b\\}"
                                         "\\{\\\\\\*\\\\bkmkend Two\\}\\{[^{}]*c\\}")),
             rtf.constData());
    QVERIFY(!rtf.contains("bkmkstart Two"));
}

// The instruction column holds the text as it stands in the RTF, after escaping, not the plain
// field instruction.
void TestRtfWriteNotes::hyperlinkField_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("instruction");

    QTest::newRow("web address") << "https://example.org/a?b=1" << QString()
                                 << "HYPERLINK \"https://example.org/a?b=1\"";
    QTest::newRow("internal link")
        << "lorvlnk://0A1B2C3D-0000-0000-0000-000000000001" << QString()
        << "HYPERLINK \"lorvlnk://0A1B2C3D-0000-0000-0000-000000000001\"";
    // The backslash of the switch is escaped in the instruction.
    QTest::newRow("link target") << "https://example.org/"
                                 << "Chapter_2"
                                 << "HYPERLINK \\\\l Chapter_2";
    // An unescaped brace in the address would open or close an RTF group and break the field
    // apart.
    QTest::newRow("braces escaped")
        << "https://example.org/{x}" << QString() << "HYPERLINK \"https://example.org/\\{x\\}\"";
}

void TestRtfWriteNotes::hyperlinkField()
{
    QFETCH(QString, href);
    QFETCH(QString, target);
    QFETCH(QString, instruction);

    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(href);
    // Rows without a target leave the property unset instead of setting it to an empty string.
    // With a target, the expected instruction names only the target and not the address.
    if (!target.isEmpty())
        link.setProperty(LRVLinkTarget, target);
    cursor.insertText(QStringLiteral("see "), QTextCharFormat());
    cursor.insertText(QStringLiteral("here"), link);
    cursor.insertText(QStringLiteral(" now"), QTextCharFormat());

    const QByteArray rtf = writeRtf(&doc);
    QVERIFY2(rtf.contains("{\\field{\\*\\fldinst " + instruction.toLatin1() + "}{\\fldrslt"),
             rtf.constData());
    // The two closing braces end the result and the field right after the link's text, so " now"
    // must come in a group outside the link.
    QVERIFY2(matches(rtf, QStringLiteral("\\{\\\\fldrslt[^{}]* here\\}\\}\\{[^{}]*now\\}")),
             rtf.constData());
}

// The jpeg column says whether the stored bytes are expected in the output unchanged. That takes
// both a format name of JPG or JPEG, in any of the spellings listed, and the bytes themselves. If
// either is missing, the picture is encoded afresh as PNG.
void TestRtfWriteNotes::pictureData_data()
{
    QTest::addColumn<QString>("formatName");
    QTest::addColumn<bool>("storedBytes");
    QTest::addColumn<bool>("jpeg");

    QTest::newRow("JPG") << "JPG" << true << true;
    QTest::newRow("jpeg") << "jpeg" << true << true;
    QTest::newRow("Jpg") << "Jpg" << true << true;
    QTest::newRow("PNG") << "PNG" << true << false;
    QTest::newRow("JPEG without bytes") << "JPEG" << false << false;
    QTest::newRow("no format name") << QString() << true << false;
}

void TestRtfWriteNotes::pictureData()
{
    QFETCH(QString, formatName);
    QFETCH(bool, storedBytes);
    QFETCH(bool, jpeg);

    const QImage image = testImage();
    // Encoded once and used both as the stored data and as the expected data. In the rows "PNG"
    // and "no format name" these JPEG bytes are stored too, yet must not be written, which shows
    // that the name decides and not the content.
    const QByteArray jpegBytes = encodeImage(image, "JPEG", 90);
    QVERIFY(!jpegBytes.isEmpty());

    QTextDocument doc;
    QTextImageFormat format = addImage(doc, image);
    if (!formatName.isEmpty())
        format.setProperty(LRVImageOriginalFormat, formatName);
    if (storedBytes)
        format.setProperty(LRVImageOriginalData, jpegBytes);
    format.setProperty(LRVImageFileName, QStringLiteral("photo {1}.jpg"));
    QTextCursor(&doc).insertImage(format);

    const QByteArray rtf = writeRtf(&doc);
    const QByteArray data = jpeg ? hexOf(jpegBytes) : hexOf(encodeImage(image, "PNG"));
    // Fixes the order of the parts: file name, size in pixels, size on the page in twips, format,
    // data. The blank after \jpegblip or \pngblip is needed, because hex digits directly behind
    // the word would be read as part of it. The braces in the file name must come out escaped.
    const QByteArray expected = "{\\*\\shppict{\\pict{\\*\\nisusfilename photo \\{1\\}.jpg}"
                                "\\picw4\\pich3\\picwgoal" +
                                QByteArray::number(lrvDocumentUnitsToTwips(30)) + "\\pichgoal" +
                                QByteArray::number(lrvDocumentUnitsToTwips(20)) +
                                (jpeg ? "\\jpegblip " : "\\pngblip ") + data + "}}";
    QVERIFY2(rtf.contains(expected), rtf.constData());

    // The picture reads back with the same pixels, so under the same name.
    const RtfReadResult back = readRtf(rtf);
    QVERIFY(back.ok);
    const QTextFragment fragment = back.document->begin().begin().fragment();
    QVERIFY(fragment.charFormat().isImageFormat());
    // JPEG is lossy, so the picture decoded from it need not have the pixels of the original and
    // may get another name. PNG keeps the pixels, so there the name must be the same.
    if (!jpeg)
        QCOMPARE(fragment.charFormat().toImageFormat().name(), format.name());
}

using ImageSetup = std::function<void(QTextImageFormat &)>;

void TestRtfWriteNotes::pictureSurroundings_data()
{
    QTest::addColumn<bool>("fullDocument");
    QTest::addColumn<bool>("fileNames");
    QTest::addColumn<bool>("loadable");
    QTest::addColumn<ImageSetup>("setup");
    QTest::addColumn<QByteArrayList>("present");
    QTest::addColumn<QByteArrayList>("absent");

    const ImageSetup none = [](QTextImageFormat &) {};
    // File names are switched off here and the name is still expected: a fragment keeps it
    // regardless. The next two rows show that the setting counts in a full document.
    QTest::newRow("file name in a fragment")
        << false << false << true << none << QByteArrayList{"{\\*\\nisusfilename pic.png}"}
        << QByteArrayList{};
    QTest::newRow("file name in a full document")
        << true << true << true << none << QByteArrayList{"{\\*\\nisusfilename pic.png}"}
        << QByteArrayList{};
    QTest::newRow("no file names in a full document")
        << true << false << true << none << QByteArrayList{"{\\*\\shppict{\\pict\\picw4"}
        << QByteArrayList{"nisusfilename"};
    // The equation source stands inside the picture group, between the file name and the size. Its
    // angle brackets need no escaping, since only backslash and braces are special in RTF.
    QTest::newRow("MathML") << false << true << true << ImageSetup([](QTextImageFormat &f) {
        f.setProperty(LRVMathMLSource, QStringLiteral("<math><mi>x</mi></math>"));
    }) << QByteArrayList{"pic.png}{\\*\\mathmlequation <math><mi>x</mi></math>}\\picw4"}
                            << QByteArrayList{};
    QTest::newRow("subscript") << false << true << true << ImageSetup([](QTextImageFormat &f) {
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    }) << QByteArrayList{"\\sub {\\*\\shppict"}
                               << QByteArrayList{};
    QTest::newRow("shift down") << false << true << true << ImageSetup([](QTextImageFormat &f) {
        f.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        f.setProperty(LRVBaselineShift, -4);
        f.setProperty(LRVEmbeddedFileName, QStringLiteral("eq.pdf"));
    }) << QByteArrayList{"\\dn4 {\\*\\shppict"}
                                << QByteArrayList{"\\vertalc"};
    QTest::newRow("shift up") << false << true << true << ImageSetup([](QTextImageFormat &f) {
        f.setProperty(LRVBaselineShift, 6);
        f.setProperty(LRVEmbeddedFileName, QStringLiteral("eq.pdf"));
    }) << QByteArrayList{"\\up6 {\\*\\shppict"}
                              << QByteArrayList{};
    // The picture is the field's result. The four closing braces end, from the inside out, the
    // groups of \pict, \shppict, \fldrslt and \field.
    QTest::newRow("link")
        << false << true << true << ImageSetup([](QTextImageFormat &f) {
               f.setAnchor(true);
               f.setAnchorHref(QStringLiteral("https://example.org/"));
           })
        << QByteArrayList{"{\\field{\\*\\fldinst HYPERLINK \"https://example.org/\"}{\\fldrslt{"
                          "\\*\\shppict",
                          "}}}}"}
        << QByteArrayList{};
    // Without a picture to write, the field and the alignment still come out around an empty
    // result, so here only two braces follow: those of \fldrslt and \field.
    QTest::newRow("missing image keeps alignment and link")
        << false << true << false << ImageSetup([](QTextImageFormat &f) {
               f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
               f.setAnchor(true);
               f.setAnchorHref(QStringLiteral("https://example.org/"));
           })
        << QByteArrayList{"{\\fldrslt\\super }}"} << QByteArrayList{"\\shppict"};
}

void TestRtfWriteNotes::pictureSurroundings()
{
    QFETCH(bool, fullDocument);
    QFETCH(bool, fileNames);
    QFETCH(bool, loadable);
    QFETCH(ImageSetup, setup);
    QFETCH(QByteArrayList, present);
    QFETCH(QByteArrayList, absent);

    QTextDocument doc;
    QTextImageFormat format = addImage(doc, testImage());
    // No resource has this name, so the writer finds no image. The valid one stays in the document
    // but is no longer referred to.
    if (!loadable)
        format.setName(QStringLiteral("missing"));
    format.setProperty(LRVImageFileName, QStringLiteral("pic.png"));
    // Runs after the common settings, so a row can replace any of them.
    setup(format);
    QTextCursor(&doc).insertImage(format);

    const QByteArray rtf = writeRtf(&doc, false, [&](LRVTextRtfWriter &w) {
        w.setFullDocument(fullDocument);
        w.setWriteImageFileNames(fileNames);
    });
    for (const QByteArray &bytes : present)
        QVERIFY2(rtf.contains(bytes), (bytes + "\n" + rtf.left(1500)).constData());
    for (const QByteArray &bytes : absent)
        QVERIFY2(!rtf.contains(bytes), (bytes + "\n" + rtf.left(1500)).constData());
}

void TestRtfWriteNotes::embeddedPdfName_data()
{
    // A QVariant, so that the last row can leave the property unset, which is not the same as an
    // empty name.
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<QString>("written");

    QTest::newRow("with prefix") << QVariant(QStringLiteral("MathTypeEdEqFormula"))
                                 << "MathTypeEdEqFormula";
    QTest::newRow("without prefix") << QVariant(QStringLiteral("Formula")) << "MathTypeEdEqFormula";
    // The prefix counts as present only at the very start and in this exact case. "xMathTypeEdEq"
    // therefore gets it a second time, and so does the lower-case name in the next row.
    QTest::newRow("prefix not at the start")
        << QVariant(QStringLiteral("xMathTypeEdEq")) << "MathTypeEdEqxMathTypeEdEq";
    QTest::newRow("lower-case prefix kept")
        << QVariant(QStringLiteral("mathtypeedeqA")) << "MathTypeEdEqmathtypeedeqA";
    QTest::newRow("no name") << QVariant() << "MathTypeEdEq";
}

void TestRtfWriteNotes::embeddedPdfName()
{
    QFETCH(QVariant, name);
    QFETCH(QString, written);

    const QByteArray pdf = makePdf(1.0);
    QTextDocument doc;
    QTextImageFormat format = addImage(doc, testImage());
    format.setProperty(LRVPdfData, pdf);
    if (name.isValid())
        format.setProperty(LRVEmbeddedFileName, name);
    QTextCursor(&doc).insertImage(format);

    const QByteArray rtf = writeRtf(&doc);
    // The PDF takes the place of the shown picture, so the image resource must leave no picture
    // group behind.
    QVERIFY(!rtf.contains("\\shppict"));
    const QByteArray expected =
        "{\\*\\lorvanepdf {{\\*\\pdffilename " + written.toLatin1() + "}" + hexOf(pdf) + "}}";
    QVERIFY2(rtf.contains(expected), rtf.left(600).constData());

    // The reader takes the group back as a picture with its PDF.
    const RtfReadResult back = readRtf(rtf);
    QVERIFY(back.ok);
    const QTextCharFormat read = back.document->begin().begin().fragment().charFormat();
    QVERIFY(read.isImageFormat());
    QCOMPARE(read.property(LRVPdfData).toByteArray(), pdf);
    // Compared with the written name, not the one set at first: the reader returns the prefix as
    // part of the name. Writing the picture again adds no second prefix, as the row "with prefix"
    // shows.
    QCOMPARE(read.stringProperty(LRVEmbeddedFileName), written);
}

void TestRtfWriteNotes::embeddedPdfInFullDocument()
{
    // In a full document the picture is the PDF's page rendered at 150 dpi.
    QTextDocument doc;
    QTextImageFormat format = addImage(doc, testImage());
    format.setProperty(LRVPdfData, makePdf(1.0));
    QTextCursor(&doc).insertImage(format);

    const QByteArray rtf = fullDocumentRtf(&doc);
    QVERIFY(!rtf.contains("\\lorvanepdf"));
    // 150 pixels are one inch at 150 dpi. The shown image is only 4 by 3 pixels, so the size
    // proves that the page was rendered and the image not reused.
    QVERIFY2(
        matches(rtf, QStringLiteral("\\{\\\\\\*\\\\shppict\\{\\\\pict\\{\\\\\\*\\\\nisusfilename "
                                    "[^{}]*\\}\\\\picw150\\\\pich150\\\\picwgoal")),
        rtf.left(600).constData());

    // An unreadable PDF keeps the picture it was shown as.
    QTextDocument broken;
    QTextImageFormat brokenFormat = addImage(broken, testImage());
    // Starts like a PDF but has no pages, so rendering fails and the writer has to fall back to
    // the 4 by 3 image.
    brokenFormat.setProperty(LRVPdfData, QByteArray("%PDF-1.4 nothing"));
    QTextCursor(&broken).insertImage(brokenFormat);
    const QByteArray kept = fullDocumentRtf(&broken);
    QVERIFY(kept.contains("\\picw4\\pich3"));
    QVERIFY(kept.contains(hexOf(encodeImage(testImage(), "PNG"))));
}

void TestRtfWriteNotes::pictureInNote()
{
    // A picture in a note's document is a resource of that document.
    QTextDocument note;
    QTextCursor noteCursor(&note);
    noteCursor.insertText(QStringLiteral("Chart: "));
    noteCursor.insertImage(addImage(note, testImage()));
    // The picture travels inside these bytes. The check makes sure it is there, so that a failure
    // further down points to the writing of the body document.
    const QByteArray noteRtf = documentToRtf(&note, false, false, true, QString());
    QVERIFY(noteRtf.contains("\\pngblip"));

    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("Body"), QTextCharFormat());
    QTextCursor anchor(&doc);
    anchor.setPosition(0);
    // Positions 0 to 4 cover the word "Body", which becomes the anchor.
    anchor.setPosition(4, QTextCursor::KeepAnchor);
    QVERIFY(
        markNoteAnchor(&anchor, true, QString(), noteRtf, note.toPlainText(), QColor(), false, -1));

    const QByteArray rtf = fullDocumentRtf(&doc);
    const QByteArray png = hexOf(encodeImage(testImage(), "PNG"));
    // The image was added to the note's document only, so its data can reach this output only by
    // way of the note's RTF.
    QVERIFY2(matches(rtf, QStringLiteral("\\\\footnote.*Chart: \\}\\{\\\\\\*\\\\shppict.*"
                                         "\\\\pngblip ") +
                              QString::fromLatin1(png)),
             rtf.constData());
}

// The texts start with three blanks, so that one blank put in by the writer can be told from
// blanks that were already there. The linked rows have trailing blanks too.
void TestRtfWriteNotes::spaceBeforeNoteText_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("space");
    QTest::addColumn<QString>("noteText");

    const QString spaced = QStringLiteral("   note text");
    QTest::newRow("inline, space") << false << true << spaced;
    QTest::newRow("inline, no space") << false << false << spaced;
    QTest::newRow("linked, space") << true << true << spaced + QStringLiteral("  ");
    QTest::newRow("linked, no space") << true << false << spaced + QStringLiteral("  ");
    // Blank paragraphs around a linked note's text are trimmed as well.
    QTest::newRow("linked, blank paragraphs, space")
        << true << true << QStringLiteral("\n \n") + spaced + QStringLiteral(" \n\n");
}

void TestRtfWriteNotes::spaceBeforeNoteText()
{
    QFETCH(bool, linked);
    QFETCH(bool, space);
    QFETCH(QString, noteText);

    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("Body"), QTextCharFormat());
    if (linked)
        insertLinkedNote(cursor, QStringLiteral("*"), true, noteText);
    else
        cursor.insertText(noteText, inlineNote(true));

    const QByteArray rtf =
        fullDocumentRtf(&doc, [&](LRVTextRtfWriter &w) { w.setSpaceBeforeNoteText(space); });
    QVERIFY(rtf.contains("\\footnote"));
    // With the option on, the blanks before the text shrink to one: a single blank follows the
    // mark, and two blanks before "note text" are an error.
    if (space) {
        QVERIFY2(rtf.contains("\\chftn} "), rtf.constData());
        QVERIFY2(rtf.contains(" note text}"), rtf.constData());
        QVERIFY2(!rtf.contains("  note text"), rtf.constData());
        if (linked) {
            // One paragraph, no blanks after the text.
            QVERIFY2(!rtf.contains("note text "), rtf.constData());
            // A paragraph end at the start of a line would mean that a blank paragraph survived.
            // The look-ahead keeps \pard, which begins with the same letters, from counting.
            QVERIFY2(!matches(rtf, QStringLiteral("\n\\\\par(?!d)")), rtf.constData());
        }
    } else {
        // With the option off the text is written as typed, with its three blanks.
        QVERIFY2(rtf.contains("   note text"), rtf.constData());
    }
}

void TestRtfWriteNotes::footnoteIndent()
{
    // Footnote paragraphs take the first-line indent most body paragraphs
    // have, and no left or right indent.
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextBlockFormat indented;
    indented.setTextIndent(lrvTwipsToDocumentUnits(720));
    indented.setProperty(LRVLeftIndent, lrvTwipsToDocumentUnits(360));
    cursor.setBlockFormat(indented);
    cursor.insertText(QStringLiteral("one"));
    cursor.insertBlock(indented);
    cursor.insertText(QStringLiteral("two"));
    cursor.insertText(QStringLiteral("note"), inlineNote(true));
    // Two of the three paragraphs are indented by 720 twips and this one is not, so 720 is the
    // most frequent value. The empty character format keeps the note's property from carrying over
    // into this paragraph.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertText(QStringLiteral("three"), QTextCharFormat());

    const QByteArray plain = fullDocumentRtf(&doc);
    // By default no control word may stand between the mark and the font, so the note has no
    // paragraph indents.
    QVERIFY2(matches(plain, QStringLiteral("\\\\chftn\\}[^{}\\\\]*\\\\f0\\\\fs\\d+ note\\}")),
             plain.constData());
    const QByteArray rtf =
        fullDocumentRtf(&doc, [](LRVTextRtfWriter &w) { w.setIndentFootnotes(true); });
    const QRegularExpression re(QStringLiteral("\\\\chftn\\}([^{}]*) note\\}"));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(rtf));
    QVERIFY2(m.hasMatch(), rtf.constData());
    QVERIFY2(m.captured(1).contains(QLatin1String("\\fi720")), qPrintable(m.captured(1)));
    // The body paragraphs have a left indent of 360 twips, which must not reach the note.
    QVERIFY(!m.captured(1).contains(QLatin1String("\\li")));
}

// The last three columns are the counts expected from the first read. They are the same however
// notes are read, because summarise() lists a linked and an inline note as one entry each and does
// not count note anchors as links.
void TestRtfWriteNotes::roundTrip_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("inlineFootnotes");
    QTest::addColumn<bool>("inlineComments");
    QTest::addColumn<bool>("marker");
    QTest::addColumn<int>("notes");
    QTest::addColumn<int>("images");
    QTest::addColumn<int>("links");

    const QImage image = testImage();
    const QByteArray png = hexOf(encodeImage(image, "PNG"));
    const QByteArray jpeg = hexOf(encodeImage(image, "JPEG", 90));
    // Holds two footnotes, one comment on a range and one without a range, which makes four notes;
    // a web link and an internal link; and a PNG in \shppict beside a JPEG in a bare \pict group.
    const QByteArray input =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Liberation Serif;}}\n"
        "\\pard The old cottage{\\footnote A footnote.} stood by the river{\\footnote Second "
        "{\\i note}.}.\\par\n"
        "\\pard Some {\\*\\atrfstart 1}commented words{\\*\\atrfend 1}\\chatn{\\*\\annotation"
        "{\\*\\atnref 1}Check {\\b this}.} here, and a comment{\\*\\annotation on a word} "
        "too.\\par\n"
        "\\pard See {\\field{\\*\\fldinst HYPERLINK \"https://example.org/notes\"}{\\fldrslt "
        "example.org}} and {\\field{\\*\\fldinst HYPERLINK "
        "\"lorvlnk://0A1B2C3D-0000-0000-0000-000000000001\"}{\\fldrslt the chapter}}.\\par\n"
        "\\pard A picture {\\*\\shppict{\\pict{\\*\\nisusfilename chart.png}\\picw4\\pich3"
        "\\picwgoal600\\pichgoal450\\pngblip " +
        png + "}} and a photo {\\pict\\picwgoal60\\pichgoal45\\jpegblip " + jpeg + "}.\\par\n}";

    QTest::newRow("inline notes") << input << true << true << true << 4 << 2 << 2;
    QTest::newRow("linked footnotes, inline comments")
        << input << false << true << true << 4 << 2 << 2;
    QTest::newRow("inline footnotes, linked comments")
        << input << true << false << true << 4 << 2 << 2;
    QTest::newRow("linked notes") << input << false << false << true << 4 << 2 << 2;
    QTest::newRow("linked notes on words") << input << false << false << false << 4 << 2 << 2;

    // Footnotes, a comment on a range, a link and a picture in a shape, as a
    // word processor writes them.
    QFile file(QStringLiteral(LRV_SOURCE_DIR "/tests/corpus/rtf/prose.libreoffice.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray prose = file.readAll();
    QTest::newRow("word processor file, inline notes")
        << prose << true << true << true << 3 << 1 << 1;
    QTest::newRow("word processor file, linked notes")
        << prose << false << false << true << 3 << 1 << 1;
}

void TestRtfWriteNotes::roundTrip()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, inlineFootnotes);
    QFETCH(bool, inlineComments);
    QFETCH(bool, marker);
    QFETCH(int, notes);
    QFETCH(int, images);
    QFETCH(int, links);

    // Both reads must use this same setup, since it decides whether notes come back inline or
    // linked; with different settings the summaries could not be equal.
    const auto configureReader = [&](LRVTextRtfReader &reader) {
        reader.setInlineFootnotes(inlineFootnotes);
        reader.setInlineAnnotations(inlineComments);
        reader.setInsertFootnoteMarker(marker);
    };
    const RtfReadResult first = readRtf(input, false, configureReader);
    QVERIFY(first.ok);
    const Summary expected = summarise(first.document.get());
    // The counts are checked before the comparison. A reader that dropped the notes in both passes
    // would otherwise give two equal summaries and pass.
    QCOMPARE(expected.notes.size(), notes);
    QCOMPARE(expected.images.size(), images);
    QCOMPARE(expected.links.size(), links);

    const QByteArray written = fullDocumentRtf(first.document.get(), [](LRVTextRtfWriter &w) {
        // The reader inserts its own marker for a footnote.
        w.setFootnoteAnchorText(QStringLiteral("*"));
    });
    const RtfReadResult second = readRtf(written, false, configureReader);
    QVERIFY(second.ok);
    const Summary actual = summarise(second.document.get());

    QCOMPARE(actual.text, expected.text);
    QCOMPARE(actual.notes, expected.notes);
    QCOMPARE(actual.images, expected.images);
    QCOMPARE(actual.links, expected.links);
}

// The main() made here creates the application object that Qt's fonts and painting rely on. The
// moc include has to follow the class, because the class is defined in this source file and not in
// a header.
QTEST_MAIN(TestRtfWriteNotes)
#include "tst_rtfwritenotes.moc"
