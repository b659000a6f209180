// The list model shared by reader and writer: level conversions, bullet
// characters and styles, block levels and item texts.

#include "lrvformatproperties.h"
#include "lrvlistblocks.h"
#include "lrvlistlevel.h"
#include "lrvlistmodel.h"
#include "lrvlistnumbering.h"

#include <QBuffer>
#include <QDataStream>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

// Follows list levels from their records to the labels drawn. Records go into a QTextListFormat,
// the format into a small document whose paragraphs each have a level, and styles, levels and item
// texts are read back. The tables use plain numbers: types go from 0 for bullets through decimal,
// lower and upper letters to lower and upper roman at 5; styles are Qt's negative ones, with -103,
// -104 and -105 for hyphen, diamond and check. This declaration lets records travel in test data,
// so it must precede their use there.
Q_DECLARE_METATYPE(LRVListLevelDef)

class TestListModel : public QObject
{
    Q_OBJECT

private slots:
    void levelTypeIsKnownUnderTheLevelName();
    void levelsSurviveFormatStreaming();
    void formatsWithEqualLevelsAreEqual();
    void levelsOfFormatWithoutLevels();
    void markers_data();
    void markers();
    void levelTextWinsOverMarker();
    void bulletText_data();
    void bulletText();
    void normalisationsDifferInTheDiamond_data();
    void normalisationsDifferInTheDiamond();
    void stylesOfLevels_data();
    void stylesOfLevels();
    void listStyleForLevelFallsBackOnTheFormat();
    void listStyleOfBlock();
    void blockLevels();
    void itemTexts_data();
    void itemTexts();
    void numberedLevelWithoutText();
    void itemTextsOfFormatsWithoutLevels_data();
    void itemTextsOfFormatsWithoutLevels();
    void numberTexts_data();
    void numberTexts();
};

namespace {

// Sets only the text, marker and type. The indents keep the record's defaults, so tests that look
// at them set them afterwards.
LRVListLevelDef level(const QString &text, int type, const QString &marker = QString())
{
    LRVListLevelDef def;
    def.levelText = text;
    def.levelMarker = marker;
    def.type = type;
    return def;
}

// A document with one paragraph per level in the list; every paragraph is in
// one list made with the given format, at the level given.
struct ListDocument
{
    // The document owns the list, so the pointer below is valid only as long as this struct lives.
    QTextDocument document;
    QTextList *list = nullptr;

    ListDocument(const QTextListFormat &format, const QList<int> &levels)
    {
        QTextCursor cursor(&document);
        for (qsizetype i = 0; i < levels.size(); ++i) {
            // A new document already has one empty block, which takes the first item; a block
            // inserted before it would leave an extra paragraph.
            if (i > 0)
                cursor.insertBlock();
            cursor.insertText(QStringLiteral("item %1").arg(i));
            if (!list)
                list = cursor.createList(format);
            else
                list->add(cursor.block());
            // The block must be in the list before its level is set, as setListLevel ignores
            // blocks of other lists. It is set for level 0 as well, because an inserted block
            // copies the format, and so the level, of the one before it.
            setListLevel(list, cursor.block(), levels.at(i));
        }
    }
};

QTextListFormat formatWithLevels(const QList<LRVListLevelDef> &levels)
{
    QTextListFormat format;
    levelsToListFormat(format, levels);
    return format;
}

} // namespace

void TestListModel::levelTypeIsKnownUnderTheLevelName()
{
    const QMetaType type = lrvListLevelMetaType();
    // Looking the type up under Qt's own name for a level must give the very type the accessor
    // returns.
    QCOMPARE(QMetaType::fromName("QTextListFormat::Level"), type);

    LRVTextListLevel a;
    a.text = QStringLiteral("%0.");
    a.type = LRVListLevelDecimal;
    a.indent = 36;
    a.firstLineIndent = 18;
    LRVTextListLevel b = a;
    // The variants hold separate copies, so they are equal only if the type compares by value.
    // Changing the first-line indent from 18 to 19 must then be enough to make them differ.
    QCOMPARE(QVariant(type, &a), QVariant(type, &b));
    b.firstLineIndent = 19;
    QVERIFY(QVariant(type, &a) != QVariant(type, &b));
}

void TestListModel::levelsSurviveFormatStreaming()
{
    LRVListLevelDef decimal = level(QStringLiteral("%1.%0."), LRVListLevelLowerRoman);
    decimal.indent = 72;
    decimal.firstLineIndent = 54;
    // The bullet goes first so that the numbered level sits at index 1; reading it back there also
    // proves that the order is kept.
    const QTextListFormat format =
        formatWithLevels({level(QString(QChar(0x2022)), LRVListLevelBullet), decimal});

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Streamed as a plain QTextFormat, so the levels have to travel as one of its properties.
        out << QTextFormat(format);
    }
    QTextFormat read;
    QDataStream in(bytes);
    in >> read;
    // Checked before the levels are read, so that a property that cannot be streamed shows as a
    // stream error and not as a missing level.
    QCOMPARE(in.status(), QDataStream::Ok);

    const QList<LRVListLevelDef> levels = levelsOfListFormat(read.toListFormat());
    QCOMPARE(levels.size(), 2);
    QCOMPARE(levels.at(1).levelText, QStringLiteral("%1.%0."));
    QCOMPARE(levels.at(1).type, int(LRVListLevelLowerRoman));
    QCOMPARE(levels.at(1).indent, 72.0);
    QCOMPARE(levels.at(1).firstLineIndent, 54.0);
}

void TestListModel::formatsWithEqualLevelsAreEqual()
{
    const QList<LRVListLevelDef> levels = {level(QStringLiteral("%0."), LRVListLevelDecimal)};
    // The two formats are built separately and share no level objects, so equality has to come
    // from the levels' contents. A different closing character, "%0)" for "%0.", is enough to
    // break it.
    QCOMPARE(formatWithLevels(levels), formatWithLevels(levels));
    QVERIFY(formatWithLevels(levels) !=
            formatWithLevels({level(QStringLiteral("%0)"), LRVListLevelDecimal)}));
}

void TestListModel::levelsOfFormatWithoutLevels()
{
    QVERIFY(levelsOfListFormat(QTextListFormat()).isEmpty());

    // An element that is no level gives a default level in its place.
    QTextListFormat format;
    format.setProperty(LRVListLevelsProperty, QVariantList{QVariant(42)});
    const QList<LRVListLevelDef> levels = levelsOfListFormat(format);
    // The odd element still takes up a place. The index in this list is the level number, so
    // dropping it would shift every level behind it.
    QCOMPARE(levels.size(), 1);
    QCOMPARE(levels.at(0).levelText, QString());
    QCOMPARE(levels.at(0).type, int(LRVListLevelBullet));
}

void TestListModel::markers_data()
{
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("text");
    // The type expected after conversion. Where no word of the marker is known it stays 0, the
    // bullet type the test sets beforehand.
    QTest::addColumn<int>("type");

    // Number words are replaced inside their braces, which stay in the text; they are dropped only
    // when the label is drawn, as the braced rows of itemTexts show.
    QTest::newRow("decimal keeps its braces") << "{decimal}."
                                              << "{%0}." << 1;
    // For this bullet the braces are part of what is replaced, unlike the numbers above and the
    // diamond below.
    QTest::newRow("square") << "{square}" << QString(QChar(0x25AA)) << 0;
    QTest::newRow("diamond has no braced form")
        << "{diamond}" << QStringLiteral("{%1}").arg(QChar(0x2B29)) << 0;
    QTest::newRow("disc") << "{disc}" << QString(QChar(0x2022)) << 0;
    QTest::newRow("circle bare") << "circle" << QString(QChar(0x25E6)) << 0;
    QTest::newRow("hyphen") << "{hyphen}" << QString(QChar(0x2043)) << 0;
    QTest::newRow("check") << "{check}" << QString(QChar(0x2713)) << 0;
    QTest::newRow("lower alpha") << "({lower-alpha})"
                                 << "({%0})" << 2;
    QTest::newRow("upper alpha") << "{upper-alpha}."
                                 << "{%0}." << 3;
    QTest::newRow("lower roman") << "{lower-roman}"
                                 << "{%0}" << 4;
    QTest::newRow("upper roman") << "{upper-roman}"
                                 << "{%0}" << 5;
    // One kind of word is replaced per marker. The disc is tried before the decimal, although it
    // stands later in the text, so "{decimal}" is left as it was and the type is a bullet.
    QTest::newRow("first word in list order wins")
        << "{decimal}{disc}" << QStringLiteral("{decimal}%1").arg(QChar(0x2022)) << 0;
    QTest::newRow("every occurrence replaced") << "{decimal}-{decimal}"
                                               << "{%0}-{%0}" << 1;
    QTest::newRow("words are case-sensitive") << "{Decimal}"
                                              << "{Decimal}" << 0;
    QTest::newRow("unknown word stays") << "{star}"
                                        << "{star}" << 0;
}

void TestListModel::markers()
{
    QFETCH(QString, marker);
    QFETCH(QString, text);
    QFETCH(int, type);

    LRVListLevelDef def = level(QString(), LRVListLevelUpperRoman, marker);
    // A marker without a word keeps the level's default type, not the record's.
    def.type = LRVListLevelBullet;
    // Indents must pass through unscaled and with their sign: a negative first-line indent is a
    // hanging one and must not be clamped to 0.
    def.indent = 10;
    def.firstLineIndent = -5;
    const LRVTextListLevel converted = toQtLevel(def);
    QCOMPARE(converted.text, text);
    QCOMPARE(converted.type, type);
    QCOMPARE(converted.indent, 10.0);
    QCOMPARE(converted.firstLineIndent, -5.0);
}

void TestListModel::levelTextWinsOverMarker()
{
    // The marker would give a bullet of type 0. As the level has a text of its own, neither the
    // marker's text nor its type may come through.
    const LRVTextListLevel converted =
        toQtLevel(level(QStringLiteral("%0)"), LRVListLevelUpperAlpha, QStringLiteral("{disc}")));
    QCOMPARE(converted.text, QStringLiteral("%0)"));
    QCOMPARE(converted.type, int(LRVListLevelUpperAlpha));
}

void TestListModel::bulletText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bullet");
    // 0 means that no bullet character was found. This is a separate answer from the bullet
    // column: a text can contain a bullet, and so have a style, without counting as bullet text.
    QTest::addColumn<int>("style");

    QTest::newRow("empty") << QString() << false << 0;
    QTest::newRow("disc") << QString(QChar(0x2022)) << true << -1;
    QTest::newRow("black circle") << QString(QChar(0x25CF)) << true << -1;
    QTest::newRow("white circle") << QString(QChar(0x25CB)) << true << -2;
    QTest::newRow("small square") << QString(QChar(0x25AA)) << true << -3;
    QTest::newRow("hyphen-minus") << "-" << true << -103;
    QTest::newRow("hyphen") << QString(QChar(0x2010)) << true << -103;
    QTest::newRow("minus sign") << QString(QChar(0x2212)) << true << -103;
    QTest::newRow("diamond") << QString(QChar(0x25C6)) << true << -104;
    QTest::newRow("medium diamond") << QString(QChar(0x2B25)) << true << -104;
    QTest::newRow("check") << QString(QChar(0x2713)) << true << -105;
    QTest::newRow("bullet between spaces")
        << QStringLiteral(" %1 ").arg(QChar(0x2022)) << true << -1;
    // Position in the text decides, not an order of styles: the square comes before the disc, so
    // -3. The brackets around them do no harm.
    QTest::newRow("first bullet decides")
        << QStringLiteral("(%1%2)").arg(QChar(0x25AA), QChar(0x2022)) << true << -3;
    // A letter or digit beside the bullet means the text is more than a bullet, yet the style is
    // still found from the disc in it.
    QTest::newRow("letter spoils it") << QStringLiteral("o%1").arg(QChar(0x2022)) << false << -1;
    QTest::newRow("digit spoils it") << QString(QChar(0x2022)) + QLatin1Char('1') << false << -1;
    // U+F0B7 is a private-use code point and is not recognised here, so it counts neither as
    // bullet text nor as a style.
    QTest::newRow("private-use bullet") << QString(QChar(0xF0B7)) << false << 0;
    QTest::newRow("punctuation only") << "()." << false << 0;
}

void TestListModel::bulletText()
{
    QFETCH(QString, text);
    QFETCH(bool, bullet);
    QFETCH(int, style);

    // Both functions get the same text since their answers may differ. Any style found must also
    // pass isBulletStyle, which covers the added styles from -103 to -105 as well as Qt's own.
    QCOMPARE(isBulletText(text), bullet);
    QCOMPARE(bulletStyleOfText(text), style);
    if (style != 0)
        QVERIFY(isBulletStyle(style));
}

void TestListModel::normalisationsDifferInTheDiamond_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");

    // Builds a string from UTF-16 units. Each character in the table fits in one unit, so inputs
    // and results can be compared place by place.
    auto s = [](std::initializer_list<char16_t> units) {
        QString result;
        for (char16_t u : units)
            result += QChar(u);
        return result;
    };
    QTest::newRow("hyphens") << s({0x2D, 0x2043, 0x2212}) << s({0x2043, 0x2043, 0x2043})
                             << s({0x2043, 0x2043, 0x2043});
    QTest::newRow("discs") << s({0x2022, 0x25CF}) << s({0x2022, 0x2022}) << s({0x2022, 0x2022});
    QTest::newRow("squares") << s({0x25A0, 0x25AA}) << s({0x25AA, 0x25AA}) << s({0x25AA, 0x25AA});
    // The one row where the directions part: all three diamonds become U+25C6 for writing and
    // U+2B29 after reading.
    QTest::newRow("diamonds") << s({0x25C6, 0x2B29, 0x2BC1}) << s({0x25C6, 0x25C6, 0x25C6})
                              << s({0x2B29, 0x2B29, 0x2B29});
    QTest::newRow("circles") << s({0x25CB, 0x25E6}) << s({0x25E6, 0x25E6}) << s({0x25E6, 0x25E6});
    // U+2010 and U+2B25 do count as a hyphen and a diamond when a style is looked up, but neither
    // normalisation rewrites them.
    QTest::newRow("left alone") << s({0x2010, 0x2B25, 0x2713, u'a'})
                                << s({0x2010, 0x2B25, 0x2713, u'a'})
                                << s({0x2010, 0x2B25, 0x2713, u'a'});
}

void TestListModel::normalisationsDifferInTheDiamond()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QFETCH(QString, read);

    QCOMPARE(normaliseBullets(text), written);
    QCOMPARE(normaliseReadBullets(text), read);
}

void TestListModel::stylesOfLevels_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("style");

    QTest::newRow("decimal") << "%0." << 1 << -4;
    QTest::newRow("lower alpha") << "%0)" << 2 << -5;
    QTest::newRow("upper alpha") << "%0" << 3 << -6;
    QTest::newRow("lower roman") << "%0" << 4 << -7;
    QTest::newRow("upper roman") << "%0" << 5 << -8;
    QTest::newRow("circle bullet") << QString(QChar(0x25E6)) << 0 << -2;
    QTest::newRow("check bullet") << QString(QChar(0x2713)) << 0 << -105;
    // The level claims to be a bullet but its text has no bullet character, so styleOfLevel
    // answers with a disc.
    QTest::newRow("bullet text that is no bullet") << "o" << 0 << -1;
    // A type above 5 gives a disc without a look at the format.
    QTest::newRow("unknown type") << QString(QChar(0x2022)) << 9 << -1;
}

void TestListModel::stylesOfLevels()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(int, style);

    QCOMPARE(styleOfLevel(level(text, type)), style);
    // The format's own style is the fallback for bullet levels only.
    QTextListFormat format = formatWithLevels({level(text, type)});
    format.setStyle(QTextListFormat::ListSquare);
    // A type above 5, or a bullet level whose text is no bullet text, takes the square set on the
    // format. So "o" of type 0 gives -3 here although styleOfLevel gave -1, while "%0." of type 1
    // keeps -4.
    const bool fallsBack = type != 0 ? type > 5 : !isBulletText(text);
    QCOMPARE(listStyleForLevel(format, 0), fallsBack ? -3 : style);
}

void TestListModel::listStyleForLevelFallsBackOnTheFormat()
{
    const QTextListFormat format = formatWithLevels({level(QStringLiteral("%0."), 1)});
    QCOMPARE(listStyleForLevel(format, 0), -4);
    // Out of range: a default level, then the format's style, then disc.
    QCOMPARE(listStyleForLevel(format, 1), -1);
    // A negative index is treated like one past the end and does not read outside the list.
    QCOMPARE(listStyleForLevel(format, -1), -1);
    QTextListFormat styled = format;
    styled.setStyle(QTextListFormat::ListUpperRoman);
    QCOMPARE(listStyleForLevel(styled, 3), -8);
}

void TestListModel::listStyleOfBlock()
{
    ListDocument doc(
        formatWithLevels({level(QStringLiteral("%0."), 1), level(QString(QChar(0x25AA)), 0)}),
        {0, 1});
    QTextBlock first = doc.document.firstBlock();
    // The :: is needed because this test has the same name as the function it calls and would hide
    // it.
    QCOMPARE(::listStyleOfBlock(first), -4);
    QCOMPARE(::listStyleOfBlock(first.next()), -3);

    QTextCursor cursor(&doc.document);
    cursor.movePosition(QTextCursor::End);
    // An explicit empty format takes the new block out of the list; insertBlock() without one
    // would copy the list from the block before.
    cursor.insertBlock(QTextBlockFormat());
    QCOMPARE(::listStyleOfBlock(cursor.block()), 0);
    QTextBlockFormat styled;
    styled.setProperty(QTextFormat::ListStyle, int(QTextListFormat::ListCircle));
    // Outside a list, the style comes from the ListStyle property of the block's own format.
    cursor.setBlockFormat(styled);
    QCOMPARE(::listStyleOfBlock(cursor.block()), -2);
}

void TestListModel::blockLevels()
{
    // The last two levels are out of range on purpose: -4 must become 0, and 100 must become 8.
    ListDocument doc(QTextListFormat(), {0, 2, -4, 100});
    QTextBlock block = doc.document.firstBlock();
    QCOMPARE(blockListLevel(block), 0);
    QCOMPARE(blockListLevel(block.next()), 2);
    // Levels are bounded to RTF's 0 ... 8.
    QCOMPARE(blockListLevel(block.next().next()), 0);
    QCOMPARE(blockListLevel(block.next().next().next()), LRVMaxListLevel);

    // Setting a level through another list, or on a block in no list, does nothing.
    QTextCursor cursor(&doc.document);
    cursor.movePosition(QTextCursor::End);
    // The empty format matters here too: the block before has the highest level, and a copied
    // level would spoil the checks for 0 below.
    cursor.insertBlock(QTextBlockFormat());
    QTextList *other = cursor.createList(QTextListFormat());
    // The block belongs to doc.list and not to the list given, so its level must stay 0.
    setListLevel(other, block, 5);
    QCOMPARE(blockListLevel(block), 0);
    setListLevel(doc.list, cursor.block(), 5);
    QCOMPARE(blockListLevel(cursor.block()), 0);
    cursor.insertBlock(QTextBlockFormat());
    setListLevel(doc.list, cursor.block(), 5);
    QCOMPARE(blockListLevel(cursor.block()), 0);
    // The property must not be there at all. A level of 0 alone would not prove it, since
    // blockListLevel also gives 0 where none is set.
    QVERIFY(!cursor.block().blockFormat().hasProperty(LRVListBlockLevel));
}

void TestListModel::itemTexts_data()
{
    QTest::addColumn<QList<LRVListLevelDef>>("levels");
    // One entry per paragraph, and texts has the expected label for each in the same order.
    QTest::addColumn<QList<int>>("blockLevels");
    QTest::addColumn<QStringList>("texts");

    // Placeholders count upwards from the item: %0 is its own number, %1 its parent's, %2 its
    // grandparent's. "%2.%1.%0)" in the first item of each level thus gives "1.a.i)".
    const QList<LRVListLevelDef> outline = {
        level(QStringLiteral("%0."), LRVListLevelDecimal),
        level(QStringLiteral("%1.%0."), LRVListLevelLowerAlpha),
        level(QStringLiteral("%2.%1.%0)"), LRVListLevelLowerRoman),
    };
    // Going back up continues a level's count, so "1.b." follows "1.a.ii)". A new item above
    // starts the levels below again, so "2." is followed by "2.a.".
    QTest::newRow("outline") << outline << QList<int>{0, 1, 2, 2, 1, 0, 1, 0}
                             << QStringList{"1.",   "1.a.", "1.a.i)", "1.a.ii)",
                                            "1.b.", "2.",   "2.a.",   "3."};
    // A parent that has had no item yet counts as 1 in its children's labels, but this does not
    // use the number up: the first real top item is still "1.".
    QTest::newRow("starting below the top")
        << outline << QList<int>{1, 2, 0} << QStringList{"1.a.", "1.a.i)", "1."};
    // An item at the top has no parent, so %1 has nothing to stand for and is drawn as written.
    QTest::newRow("placeholder beyond the top stays")
        << QList<LRVListLevelDef>{level(QStringLiteral("%1-%0"), LRVListLevelDecimal)}
        << QList<int>{0} << QStringList{"%1-1"};
    QTest::newRow("braced placeholders of markers")
        << QList<LRVListLevelDef>{level(QStringLiteral("{%0}."), LRVListLevelUpperRoman)}
        << QList<int>{0, 0, 0, 0} << QStringList{"I.", "II.", "III.", "IV."};
    QTest::newRow("braced diamond of a marker")
        << QList<LRVListLevelDef>{level(QStringLiteral("{%1}").arg(QChar(0x2B29)), 0)}
        << QList<int>{0} << QStringList{QString(QChar(0x2B29))};
    const QString disc(QChar(0x2022));
    const QString circle(QChar(0x25E6));
    QTest::newRow("bullets") << QList<LRVListLevelDef>{level(disc, 0), level(circle, 0),
                                                       level(QStringLiteral("o"), 0)}
                             << QList<int>{0, 1, 2, 0} << QStringList{disc, circle, "o", disc};
    QTest::newRow("bullet level without text draws a disc")
        << QList<LRVListLevelDef>{level(QString(), 0)} << QList<int>{0} << QStringList{disc};
    // A parent's number is written in the parent's own type: the second upper roman item shows as
    // II in front of the letter.
    QTest::newRow("parent in its own numbering")
        << QList<LRVListLevelDef>{level(QStringLiteral("%0"), LRVListLevelUpperRoman),
                                  level(QStringLiteral("%1.%0"), LRVListLevelUpperAlpha)}
        << QList<int>{0, 0, 1} << QStringList{"I", "II", "II.A"};
    QTest::newRow("level beyond the levels falls back on the format")
        << QList<LRVListLevelDef>{level(QStringLiteral("%0."), 1)} << QList<int>{0, 3}
        << QStringList{"1.", disc};
}

void TestListModel::itemTexts()
{
    QFETCH(QList<LRVListLevelDef>, levels);
    QFETCH(QList<int>, blockLevels);
    QFETCH(QStringList, texts);

    // Labels are asked for in two ways, for the whole list at once and item by item, and must
    // agree. Walking all the blocks is enough because this document has no paragraph outside the
    // list.
    ListDocument doc(formatWithLevels(levels), blockLevels);
    QCOMPARE(listItemTexts(doc.list), texts);
    QStringList single;
    for (QTextBlock b = doc.document.firstBlock(); b.isValid(); b = b.next())
        single.append(listItemText(doc.list, b));
    QCOMPARE(single, texts);
}

void TestListModel::numberedLevelWithoutText()
{
    // Levels made elsewhere may be numbered without a text of their own.
    LRVTextListLevel numbered;
    numbered.type = LRVListLevelUpperAlpha;
    QTextListFormat format;
    // The level goes straight into the property instead of through levelsToListFormat, as it would
    // in a format made elsewhere. Without a text it is drawn as its number and a full stop.
    format.setProperty(LRVListLevelsProperty,
                       QVariantList{QVariant(lrvListLevelMetaType(), &numbered)});
    ListDocument doc(format, {0, 0});
    QCOMPARE(listItemTexts(doc.list), (QStringList{"A.", "B."}));
}

void TestListModel::itemTextsOfFormatsWithoutLevels_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QStringList>("texts");

    // A style of 0 stands for a format on which no style is set; it draws a disc.
    QTest::newRow("undefined") << 0 << QStringList{QString(QChar(0x2022))};
    QTest::newRow("disc") << -1 << QStringList{QString(QChar(0x2022))};
    QTest::newRow("square") << -3 << QStringList{QString(QChar(0x25AA))};
    QTest::newRow("hyphen") << -103 << QStringList{QString(QChar(0x2043))};
    QTest::newRow("diamond") << -104 << QStringList{QString(QChar(0x2B29))};
    QTest::newRow("decimal") << -4 << QStringList{"1.", "2."};
    QTest::newRow("lower roman") << -7 << QStringList{"i.", "ii."};
}

void TestListModel::itemTextsOfFormatsWithoutLevels()
{
    QFETCH(int, style);
    QFETCH(QStringList, texts);

    QTextListFormat format;
    // Set as a raw property because -103 and -104 are not values of Qt's style enumeration.
    if (style != 0)
        format.setProperty(QTextFormat::ListStyle, style);
    // One paragraph per expected text, all at level 0; the numbered rows have two so that the
    // counting shows as well.
    ListDocument doc(format, QList<int>(texts.size(), 0));
    QCOMPARE(listItemTexts(doc.list), texts);

    format.setNumberPrefix(QStringLiteral("("));
    format.setNumberSuffix(QStringLiteral(")"));
    ListDocument affixed(format, {0});
    // Only the numbered styles, -4 to -8, are checked with a prefix and suffix. The suffix takes
    // the place of the default full stop, so chopping "1." to "1" gives the expected "(1)".
    if (style <= -4 && style >= -8)
        QCOMPARE(listItemText(affixed.list, affixed.document.firstBlock()),
                 QStringLiteral("(%1)").arg(texts.first().chopped(1)));
}

void TestListModel::numberTexts_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");

    QTest::newRow("decimal") << 12 << 1 << "12";
    // Letters have no zero: after 26 comes 27 as "aa". In the same way 52 is 1 x 26 + 26, which
    // gives "AZ" and not "BA" or "ZZ".
    QTest::newRow("letters after z") << 27 << 2 << "aa";
    QTest::newRow("upper letters") << 52 << 3 << "AZ";
    QTest::newRow("roman") << 1994 << 4 << "mcmxciv";
    QTest::newRow("upper roman") << 3999 << 5 << "MMMCMXCIX";
    // Roman numbers stop at 3999, the row above; beyond that the number is written in decimal
    // digits.
    QTest::newRow("roman beyond its range") << 4000 << 5 << "4000";
    // No letter stands for 0, so it too falls back on digits.
    QTest::newRow("zero letter") << 0 << 2 << "0";
}

void TestListModel::numberTexts()
{
    QFETCH(int, number);
    QFETCH(int, type);
    QFETCH(QString, text);
    QCOMPARE(listNumberText(number, type), text);
}

QTEST_MAIN(TestListModel)
#include "tst_listmodel.moc"
