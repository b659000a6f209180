// The note helpers shared by reader and writer: note ids, the anchor
// properties written by markNoteAnchor, and the word a note anchors on.

#include "lrvformatproperties.h"
#include "lrvnote.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUuid>

// Checks the note helpers against real QTextDocument contents: most tests insert text, run a
// helper on a cursor, then read back the character format or the returned position. Each slot
// whose name has a _data twin runs once per row of that table, and each run builds its own
// objects, so no state passes between rows. The marking tests cover which properties are written,
// removed or kept, and the boundary tests cover where the search backwards from the cursor stops.
class TestLrvNote : public QObject
{
    Q_OBJECT

private slots:
    void newNoteIdIsUpperCaseUuid();
    void markNoteAnchor_data();
    void markNoteAnchor();
    void markNoteAnchorRemovesInlineCommentColour();
    void markNoteAnchorKeepsOtherProperties();
    void markNoteAnchorWithoutCursor();
    void boundaryCharacters_data();
    void boundaryCharacters();
    void boundaryPosition_data();
    void boundaryPosition();
    void boundaryPositionOfAnEmptyBlock();
};

namespace {

// Anchored at both ends, so braces or lower-case digits, as QUuid::toString gives by default, do
// not match.
const QRegularExpression
    upperCaseId(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));

// The format of the first character of the document's first block.
QTextCharFormat firstCharFormat(QTextDocument &document)
{
    // Needs text in the first block, since an empty block has no fragment to read. The fragment
    // covers the whole run of equal formatting that starts at position 0.
    return document.begin().begin().fragment().charFormat();
}

} // namespace

void TestLrvNote::newNoteIdIsUpperCaseUuid()
{
    const QString a = newNoteId();
    const QString b = newNoteId();
    // 32 hex digits plus 4 hyphens.
    QCOMPARE(a.size(), 36);
    QVERIFY2(upperCaseId.match(a).hasMatch(), qPrintable(a));
    QVERIFY(a != b);
    // fromString returns a null id for text it cannot parse, so this shows that the unbraced form
    // can be read back.
    QVERIFY(!QUuid::fromString(a).isNull());
}

void TestLrvNote::markNoteAnchor_data()
{
    QTest::addColumn<bool>("isFootnote");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<int>("number");

    const QString id = QStringLiteral("0A1B2C3D-0000-4000-8000-ABCDEFABCDEF");
    QTest::newRow("footnote") << true << id << QColor() << false << -1;
    // A valid colour is passed here, yet the test expects no LRVNoteColor, because colour is
    // stored for comments only.
    QTest::newRow("footnote ignores colour") << true << id << lrvCommentColor() << false << -1;
    QTest::newRow("comment with colour") << false << id << lrvCommentColor() << false << -1;
    QTest::newRow("comment without colour") << false << id << QColor() << false << -1;
    QTest::newRow("flag and number") << false << id << QColor() << true << 7;
    // Only numbers above zero are stored, so 0 and -1 both leave LRVNoteNumber unset.
    QTest::newRow("number zero is absent") << true << id << QColor() << false << 0;
    QTest::newRow("empty id gets a new one") << true << QString() << QColor() << false << -1;
}

void TestLrvNote::markNoteAnchor()
{
    QFETCH(bool, isFootnote);
    QFETCH(QString, id);
    QFETCH(QColor, colour);
    QFETCH(bool, flag);
    QFETCH(int, number);

    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("word rest"));
    // Selects positions 0 to 4, "word", and leaves " rest" outside so that the end of the marking
    // can be checked.
    cursor.setPosition(0);
    cursor.setPosition(4, QTextCursor::KeepAnchor);

    QUuid outId;
    const QByteArray rtf("{\\rtf1 note}");
    // The leading :: is needed because the test slot of the same name hides the free function
    // inside this class.
    QVERIFY(::markNoteAnchor(&cursor, isFootnote, id, rtf, QStringLiteral("note"), colour, flag,
                             number, &outId));

    const QTextCharFormat format = firstCharFormat(document);
    const QString usedId = format.stringProperty(LRVNoteId);
    // A generated id is not known beforehand, so only its form is checked; a given id must come
    // back unchanged.
    if (id.isEmpty())
        QVERIFY2(upperCaseId.match(usedId).hasMatch(), qPrintable(usedId));
    else
        QCOMPARE(usedId, id);
    QCOMPARE(outId, QUuid::fromString(usedId));

    QCOMPARE(format.boolProperty(LRVNoteAnchor), true);
    QCOMPARE(format.boolProperty(LRVLinkedFootnote), isFootnote);
    QCOMPARE(format.boolProperty(LRVLinkedComment), !isFootnote);
    // boolProperty also returns false for a missing property, so hasProperty is needed to prove
    // that both inline flags were written as an explicit false.
    QVERIFY(format.hasProperty(LRVInlineAnnotation));
    QVERIFY(format.hasProperty(LRVInlineFootnote));
    QCOMPARE(format.boolProperty(LRVInlineAnnotation), false);
    QCOMPARE(format.boolProperty(LRVInlineFootnote), false);
    QCOMPARE(format.property(LRVNoteRtf).toByteArray(), rtf);
    QCOMPARE(format.stringProperty(LRVNotePlainText), QStringLiteral("note"));
    QCOMPARE(format.boolProperty(LRVNoteFlag), flag);
    QCOMPARE(format.hasProperty(LRVNoteNumber), number > 0);
    if (number > 0)
        QCOMPARE(format.intProperty(LRVNoteNumber), number);
    // For a footnote with a valid colour this is false, and for a comment with the same colour it
    // is true.
    const bool expectColour = !isFootnote && colour.isValid();
    QCOMPARE(format.hasProperty(LRVNoteColor), expectColour);
    if (expectColour)
        QCOMPARE(format.colorProperty(LRVNoteColor), colour);
    QVERIFY(format.isAnchor());
    QCOMPARE(format.anchorHref(), QStringLiteral("lorvcmt://") + usedId);

    // Only the selection is marked.
    QTextCursor after(&document);
    // charFormat describes the character before the cursor, so position 6 reads the "r" of "rest"
    // at index 5, outside the selection.
    after.setPosition(6);
    QVERIFY(!after.charFormat().hasProperty(LRVNoteAnchor));
    QVERIFY(!after.charFormat().isAnchor());
}

void TestLrvNote::markNoteAnchorRemovesInlineCommentColour()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat inlineComment;
    inlineComment.setProperty(LRVInlineAnnotation, true);
    inlineComment.setProperty(LRVAnnotationColor, QColor(Qt::red));
    cursor.insertText(QStringLiteral("word"), inlineComment);
    // The cursor stands at 4 after the insert, so this selects backwards, with the anchor at 4 and
    // the position at 0.
    cursor.setPosition(0, QTextCursor::KeepAnchor);

    QVERIFY(::markNoteAnchor(&cursor, false, QString(), QByteArray(), QString(), lrvCommentColor(),
                             false, -1));
    const QTextCharFormat format = firstCharFormat(document);
    // The old inline colour has to be gone altogether, while the inline flag stays present with
    // the value false.
    QVERIFY(!format.hasProperty(LRVAnnotationColor));
    QCOMPARE(format.boolProperty(LRVInlineAnnotation), false);
    // Written as numbers rather than as lrvCommentColor(), so a change to that default colour
    // makes this test fail.
    QCOMPARE(format.colorProperty(LRVNoteColor), QColor(254, 246, 188));
}

void TestLrvNote::markNoteAnchorKeepsOtherProperties()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontItalic(true);
    cursor.insertText(QStringLiteral("word"), bold);
    cursor.setPosition(0, QTextCursor::KeepAnchor);

    QVERIFY(
        ::markNoteAnchor(&cursor, true, QString(), QByteArray(), QString(), QColor(), false, -1));
    // Marking must merge into the existing format; replacing it would lose the bold and italic set
    // above.
    const QTextCharFormat format = firstCharFormat(document);
    QCOMPARE(format.fontWeight(), int(QFont::Bold));
    QVERIFY(format.fontItalic());
    QVERIFY(format.boolProperty(LRVNoteAnchor));
}

void TestLrvNote::markNoteAnchorWithoutCursor()
{
    const QString id = QStringLiteral("0A1B2C3D-0000-4000-8000-ABCDEFABCDEF");
    // Must come before the call that logs. The text has to match exactly, and the test also fails
    // if the warning never appears.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("Inspector Note without an anchor:") + id +
                                    QStringLiteral(" Footnote:true")));
    QUuid outId;
    QVERIFY(
        !::markNoteAnchor(nullptr, true, id, QByteArray(), QString(), QColor(), false, -1, &outId));
    // A failed call must leave the caller with a null id, even though a valid id was passed in.
    QVERIFY(outId.isNull());
}

void TestLrvNote::boundaryCharacters_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("boundary");

    // Neighbouring codes pin both edges of each range: 0x2F is a boundary and 0x30 is not, 0x39 is
    // not and 0x3A is. Underscore, control characters and the no-break space 0xA0 do not count as
    // boundaries.
    const struct
    {
        int code;
        bool boundary;
    } rows[] = {
        {0x20, true},    {0x21, true},   {0x2F, true},    {0x30, false},   {0x39, false},
        {0x3A, true},    {0x40, true},   {0x41, false},   {0x5A, false},   {0x5B, true},
        {0x5E, true},    {0x5F, false},  {0x60, true},    {0x61, false},   {0x7A, false},
        {0x7B, true},    {0x7E, true},   {0x7F, false},   {0x09, false},   {0x0A, false},
        {0x1F, false},   {0xA0, false},  {0x2012, false}, {0x2013, true},  {0x2014, true},
        {0x2015, false}, {0x2018, true}, {0x2019, true},  {0x201A, false}, {0x201C, true},
        {0x201D, true},  {0x2026, true}, {0x2029, false}, {0xE9, false},   {0xFFFC, false},
    };
    for (const auto &row : rows) {
        // The code point in the row name, such as U+0020, identifies the failing character in the
        // test output.
        QTest::addRow("U+%04X", row.code) << row.code << row.boundary;
    }
}

void TestLrvNote::boundaryCharacters()
{
    QFETCH(int, code);
    QFETCH(bool, boundary);
    QCOMPARE(isAnchorBoundaryChar(QChar(char16_t(code))), boundary);
}

void TestLrvNote::boundaryPosition_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // index in text, or -1

    QTest::newRow("word after a blank") << QString() << QStringLiteral("old cottage") << 3;
    // The period is itself a boundary at the very end, so the result is its own index 11, not the
    // blank at 3.
    QTest::newRow("trailing period") << QString() << QStringLiteral("old cottage.") << 11;
    // Blanks at the end are passed over before the search, unlike the period in the row above.
    QTest::newRow("trailing blanks skipped") << QString() << QStringLiteral("old cottage  ") << 3;
    QTest::newRow("single word") << QString() << QStringLiteral("cottage") << -1;
    QTest::newRow("underscore is no boundary") << QString() << QStringLiteral("a snake_case") << 1;
    QTest::newRow("dash") << QString() << QStringLiteral(u"one\u2014two") << 3;
    // With no word to find, the last blank is the result.
    QTest::newRow("only blanks") << QString() << QStringLiteral("   ") << 2;
    QTest::newRow("second paragraph")
        << QStringLiteral("first words") << QStringLiteral("ab cd") << 2;
    QTest::newRow("longest word searched whole")
        << QString() << QStringLiteral("x ") + QString(MaxAnchorWordLength - 1, QLatin1Char('w'))
        << 1;
    // A longer word is cut: the anchor covers its last characters only.
    const int longWord = MaxAnchorWordLength + 50;
    // The length cancels out: 2 + (Max + 50) - 1 - Max - 1 = 50, which is an index inside the run
    // of "w" and not a real boundary character.
    QTest::newRow("overlong word cut")
        << QString() << QStringLiteral("x ") + QString(longWord, QLatin1Char('w'))
        << 2 + longWord - 1 - MaxAnchorWordLength - 1;
}

void TestLrvNote::boundaryPosition()
{
    QFETCH(QString, before);
    QFETCH(QString, text);
    QFETCH(int, expected);

    QTextDocument document;
    QTextCursor cursor(&document);
    if (!before.isEmpty()) {
        cursor.insertText(before);
        cursor.insertBlock();
    }
    // Results are document positions, while the table holds indexes into the block. After "first
    // words" the second block starts at 12, so index 2 becomes 14.
    const int blockStart = cursor.position();
    cursor.insertText(text);
    // -1 means no boundary and is compared as it is, without adding the block start.
    QCOMPARE(anchorBoundaryPosition(cursor), expected < 0 ? -1 : blockStart + expected);
}

void TestLrvNote::boundaryPositionOfAnEmptyBlock()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QCOMPARE(anchorBoundaryPosition(cursor), -1);
    cursor.insertText(QStringLiteral("text"));
    cursor.insertBlock();
    // The previous block holds text, but the search must not cross into it from an empty block.
    QCOMPARE(anchorBoundaryPosition(cursor), -1);
    // A default-constructed cursor belongs to no document and must also give -1.
    QCOMPARE(anchorBoundaryPosition(QTextCursor()), -1);
}

// Supplies main() and runs the slots. The moc output is included below because the Q_OBJECT class
// is declared in a .cpp file.
QTEST_MAIN(TestLrvNote)
#include "tst_lrvnote.moc"
