// Fields: HYPERLINK instructions become anchors on the field result, our own
// link schemes are normalised, other fields give their result as plain text,
// and bookmarks leave no trace.

#include "lrvformatproperties.h"
#include "lrvlink.h"
#include "rtftestutil.h"

#include <QRandomGenerator>
#include <QRegExp>
#include <QTest>
#include <QTextBlock>
#include <QTextFragment>

// Reads small RTF texts with readRtf() and checks which characters of the resulting document are
// anchors and where they lead. field() builds the RTF for one field, and collectAnchors() boils
// the document down to strings that can be compared. Most cases are rows of a table; the random
// test instead takes its expected result from patternMatch(), which sees the same instruction
// without any groups. The upper-case rule for link targets is also tested directly, without a
// document.
class TestRtfFields : public QObject
{
    Q_OBJECT

private slots:
    void links_data();
    void links();
    void upperCaseLinkTarget_data();
    void upperCaseLinkTarget();
    void instructionSplitIntoGroups();
    void overlongInstruction();
};

namespace {

// A summary of a document's anchors. The text of separate links is joined without a mark between
// them, so "A-B" with two links gives "AB".
struct Anchors
{
    QString text;      // the anchored characters, in order
    QStringList hrefs; // distinct hrefs, in order of appearance
    // Distinct values of the LRVNoteId property, taken from anchored text alone, in order of
    // appearance.
    QStringList noteIds;
};

Anchors collectAnchors(const QTextDocument *document)
{
    Anchors anchors;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // A fragment is a run of text in one format, so a link whose result is partly
            // underlined arrives as several fragments. Their texts are appended, while the equal
            // href is kept once.
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isAnchor())
                continue;
            anchors.text += it.fragment().text();
            if (!anchors.hrefs.contains(format.anchorHref()))
                anchors.hrefs.append(format.anchorHref());
            if (format.hasProperty(LRVNoteId) &&
                !anchors.noteIds.contains(format.stringProperty(LRVNoteId)))
                anchors.noteIds.append(format.stringProperty(LRVNoteId));
        }
    }
    return anchors;
}

// Both parts go in as raw RTF, so the caller must escape them: a literal backslash is two in the
// RTF and therefore four in the C++ source.
QByteArray field(const QByteArray &instruction, const QByteArray &result)
{
    return "{\\field{\\*\\fldinst " + instruction + "}{\\fldrslt " + result + "}}";
}

// The pattern as it stands, applied to a whole instruction.
bool patternMatch(const QString &instruction, QString *target)
{
    // Exactly one blank may stand between the keyword and the quote. The group is greedy and runs
    // to the last quote that has nothing but blanks after it, so a target may itself contain
    // quotes. The match is case-sensitive. On failure *target is left as it was.
    QRegExp pattern(QStringLiteral("^\\s*HYPERLINK\\s\"(.*)\"\\s*$"));
    if (pattern.indexIn(instruction) < 0)
        return false;
    *target = pattern.cap(1);
    return true;
}

} // namespace

void TestRtfFields::links_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("anchored");
    QTest::addColumn<QStringList>("hrefs");
    QTest::addColumn<QStringList>("noteIds");

    QTest::newRow("web address")
        << "before " + field("HYPERLINK \"https://example.org/a?b=c&d\"", "link text") + " after"
        << "before link text after"
        << "link text" << QStringList{"https://example.org/a?b=c&d"} << QStringList();
    // The control words inside the instruction must not become part of it, and the two groups of
    // the result must both be linked while the "!" after the field is not.
    QTest::newRow("instruction in nested groups, result in a group")
        << field("{\\rtlch\\af0 {HYPERLINK \"http://x.org/\" }}", "{\\ul click}{ here}") + "!"
        << "click here!"
        << "click here" << QStringList{"http://x.org/"} << QStringList();
    QTest::newRow("blanks around") << field("  HYPERLINK\t\"http://x.org\"  ", "r") << "r"
                                   << "r" << QStringList{"http://x.org"} << QStringList();
    QTest::newRow("internal link, lower case")
        << field("HYPERLINK \"lorvlnk://abc-def\"", "r") << "r"
        << "r" << QStringList{"lorvlnk://ABC-DEF"} << QStringList();
    QTest::newRow("internal link, digits then lower case")
        << field("HYPERLINK \"lorvlnk://12ab\"", "r") << "r"
        << "r" << QStringList{"lorvlnk://12AB"} << QStringList();
    // The first letter decides: "Ab-cd" starts with a capital and stays as written, although
    // lower-case letters follow.
    QTest::newRow("internal link, upper case kept")
        << field("HYPERLINK \"lorvlnk://Ab-cd\"", "r") << "r"
        << "r" << QStringList{"lorvlnk://Ab-cd"} << QStringList();
    QTest::newRow("internal link, digits only")
        << field("HYPERLINK \"lorvlnk://123\"", "r") << "r"
        << "r" << QStringList{"lorvlnk://123"} << QStringList();
    // The scheme is compared with its case, so this target is treated like a foreign address and
    // "abc" is not raised to capitals.
    QTest::newRow("scheme in other case is not ours")
        << field("HYPERLINK \"LORVLNK://abc\"", "r") << "r"
        << "r" << QStringList{"LORVLNK://abc"} << QStringList();
    // The note id is the part after the scheme, taken after the change to capitals, so href and id
    // agree.
    QTest::newRow("comment link")
        << "x" + field("HYPERLINK \"lorvcmt://0f8fad5b-d9cb-469f-a165-70867728950e\"", "noted")
        << "xnoted"
        << "noted" << QStringList{"lorvcmt://0F8FAD5B-D9CB-469F-A165-70867728950E"}
        << QStringList{"0F8FAD5B-D9CB-469F-A165-70867728950E"};
    QTest::newRow("comment link, upper case")
        << field("HYPERLINK \"lorvcmt://ABC\"", "c") << "c"
        << "c" << QStringList{"lorvcmt://ABC"} << QStringList{"ABC"};
    // The greedy pattern ends at the last quote, so the switch and its text become part of the
    // href. In the RTF, "\\\\o" is an escaped backslash and an o, and "\\{" an escaped brace.
    QTest::newRow("tooltip switch")
        << field("HYPERLINK \"http://a.example\" \\\\o \"Tip \\{1\\}\"", "t") << "t"
        << "t" << QStringList{"http://a.example\" \\o \"Tip {1}"} << QStringList();
    QTest::newRow("l switch") << field("HYPERLINK \\\\l \"Bookmark1\"", "see there") << "see there"
                              << QString() << QStringList() << QStringList();
    QTest::newRow("page field") << "Page " + field("PAGE", "7") << "Page 7" << QString()
                                << QStringList() << QStringList();
    QTest::newRow("page reference") << field("PAGEREF _Toc1 \\\\h", "12") << "12" << QString()
                                    << QStringList() << QStringList();
    QTest::newRow("unquoted target") << field("HYPERLINK http://x.org", "u") << "u" << QString()
                                     << QStringList() << QStringList();
    QTest::newRow("lower-case keyword") << field("hyperlink \"http://x.org\"", "u") << "u"
                                        << QString() << QStringList() << QStringList();
    QTest::newRow("text after the closing quote")
        << field("HYPERLINK \"http://x.org\" extra", "u") << "u" << QString() << QStringList()
        << QStringList();
    // The second field follows directly, so its "1" would be anchored too if the link format
    // outlived its own field.
    QTest::newRow("link ends with its field")
        << field("HYPERLINK \"http://a\"", "A") + field("PAGE", "1") + "z"
        << "A1z"
        << "A" << QStringList{"http://a"} << QStringList();
    QTest::newRow("two links") << field("HYPERLINK \"http://a\"", "A") + "-" +
                                      field("HYPERLINK \"lorvlnk://b\"", "B")
                               << "A-B"
                               << "AB" << QStringList{"http://a", "lorvlnk://B"} << QStringList();
    // Bookmark names must vanish both with and without the "\\*" mark in front of the keyword,
    // while the text between start and end stays.
    QTest::newRow("bookmarks") << QByteArray(
                                      "{\\*\\bkmkstart secret}visible{\\*\\bkmkend secret} and "
                                      "{\\bkmkstart hidden}{\\bkmkend hidden}more")
                               << "visible and more" << QString() << QStringList() << QStringList();
    QTest::newRow("bookmark inside a result")
        << field("HYPERLINK \"http://a\"", "{\\*\\bkmkstart b1}in{\\*\\bkmkend b1}") << "in"
        << "in" << QStringList{"http://a"} << QStringList();
}

void TestRtfFields::links()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, plain);
    QFETCH(QString, anchored);
    QFETCH(QStringList, hrefs);
    QFETCH(QStringList, noteIds);

    // The space after "\\ansi" ends the control word and is not text, so the plain text begins
    // with the body.
    const RtfReadResult result = readRtf("{\\rtf1\\ansi " + body + "}");
    QVERIFY2(result.ok, qPrintable(result.errorString));
    QCOMPARE(result.plainText(), plain);
    const Anchors anchors = collectAnchors(result.document.get());
    QCOMPARE(anchors.text, anchored);
    QCOMPARE(anchors.hrefs, hrefs);
    QCOMPARE(anchors.noteIds, noteIds);
}

// Digits after the scheme are passed over and the next character decides. With nothing left to
// decide, as in "2024" or an empty rest, the answer is false.
void TestRtfFields::upperCaseLinkTarget_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("upper");

    QTest::newRow("upper") << "lorvlnk://ABC" << true;
    QTest::newRow("lower") << "lorvlnk://abc" << false;
    QTest::newRow("digits, then upper") << "lorvcmt://123A" << true;
    QTest::newRow("digits, then lower") << "lorvcmt://123a" << false;
    QTest::newRow("digits only") << "lorvlnk://2024" << false;
    QTest::newRow("nothing after the scheme") << "lorvlnk://" << false;
    // A character without case counts as upper case here, so "-abc" gives true although its
    // letters are small.
    QTest::newRow("uncased character") << "lorvlnk://-abc" << true;
}

void TestRtfFields::upperCaseLinkTarget()
{
    QFETCH(QString, target);
    QFETCH(bool, upper);
    QCOMPARE(isUpperCaseLinkTarget(target), upper);
}

void TestRtfFields::instructionSplitIntoGroups()
{
    // Random instructions, cut into random nested groups: the outcome must
    // be the pattern's outcome on the whole instruction.
    static const char *const pieces[] = {
        "HYPERLINK", " ", "\"", "http://a", "b", "\t", "  ", "\"\"", "x y", "HYPERLINK \"",
    };
    // A fixed seed makes the same 400 rounds come up in every run.
    QRandomGenerator random(4711);
    for (int round = 0; round < 400; ++round) {
        QString instruction;
        QByteArray rtf;
        int depth = 0;
        const int count = int(random.bounded(1, 40));
        const bool longOne = round % 10 == 0;
        for (int i = 0; i < count; ++i) {
            QByteArray piece = pieces[random.bounded(int(sizeof pieces / sizeof *pieces))];
            // Free choice alone would seldom begin with a valid keyword and quote, so about half
            // of the rounds are given that start.
            if (i == 0 && random.bounded(2))
                piece = "HYPERLINK \"";
            // Every tenth round gets long runs of letters. They are added while the instruction is
            // below 20000 characters: at most 19999 + 2999, and the other pieces have 11
            // characters or fewer, so the total stays under the 32768 tested in
            // overlongInstruction().
            if (longOne && random.bounded(3) == 0 && instruction.size() < 20000)
                piece = QByteArray(int(random.bounded(200, 3000)), 'w');
            // The instruction gets the bare text and rtf the same text with braces around it. No
            // piece contains a brace or a backslash, so the braces are the one difference between
            // the two.
            instruction += QString::fromLatin1(piece);
            // 0 opens a group before the piece, 1 closes one after it, 2 adds an empty group and 3
            // does nothing.
            const int action = int(random.bounded(4));
            if (action == 0) {
                rtf += '{';
                ++depth;
            }
            rtf += piece;
            // With no group of its own open, a closing brace would end the instruction group
            // itself, so it is left out.
            if (action == 1 && depth > 0) {
                rtf += '}';
                --depth;
            } else if (action == 2) {
                rtf += "{}";
            }
        }
        // Closes the groups still open; otherwise the brace that follows would not end the
        // instruction.
        rtf += QByteArray(depth, '}');

        const RtfReadResult result =
            readRtf("{\\rtf1 {\\field{\\*\\fldinst " + rtf + "}{\\fldrslt R}}S}");
        QVERIFY(result.ok);
        const Anchors anchors = collectAnchors(result.document.get());
        QString target;
        const bool matches = patternMatch(instruction, &target);
        // The "S" after the field must stay outside the link, so the anchored text is exactly "R".
        // An empty target, as in HYPERLINK \"\", is a match too and must give an anchor with an
        // empty href.
        QCOMPARE(anchors.text, matches ? QStringLiteral("R") : QString());
        QCOMPARE(anchors.hrefs, matches ? QStringList{target} : QStringList());
    }
}

void TestRtfFields::overlongInstruction()
{
    // An instruction is kept up to a fixed length; a target that ends beyond
    // it gives no link, one within it still does.
    constexpr int limit = 32768;
    // The keyword, blank and opening quote take 11 characters and the closing quote one, so the
    // instruction has 32768 - 13 + 12 = 32767 characters, just inside the limit.
    const QByteArray fits(limit - 13, 'a');
    // The target alone fills the limit, so the closing quote lies beyond it and the pattern cannot
    // match.
    const QByteArray tooLong(limit, 'a');
    const RtfReadResult result = readRtf("{\\rtf1 " + field("HYPERLINK \"" + fits + "\"", "A") +
                                         field("HYPERLINK \"" + tooLong + "\"", "B") + "}");
    QVERIFY(result.ok);
    const Anchors anchors = collectAnchors(result.document.get());
    // "B" is missing because its link was dropped, while the link before it in the same document
    // is kept.
    QCOMPARE(anchors.text, QStringLiteral("A"));
    QCOMPARE(anchors.hrefs, QStringList{QString::fromLatin1(fits)});
}

QTEST_MAIN(TestRtfFields)
#include "tst_rtffields.moc"
