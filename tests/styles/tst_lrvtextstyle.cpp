// Style records: their stream form in all versions, style lists and schemes, lookups, and
// hostile stream data (truncations, lying counts, random bytes).

#include "lrvformatproperties.h"
#include "lrvtextstyle.h"
#include "lrvtextstylescheme.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPen>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTest>
#include <QTextOption>

namespace {

// Same type and properties; Qt's own comparison also weighs the order properties were set in.
bool sameFormat(const QTextFormat &a, const QTextFormat &b)
{
    // properties() returns a map sorted by property id, which drops the order of the set calls.
    // The type is compared separately because it is not among the properties.
    return a.type() == b.type() && a.properties() == b.properties();
}

// Mixes value kinds: string lists, numbers, a bool, colours, a brush, a byte array and a uuid. The
// LRVStyleId is new on each call, so two results are never equal; a test that compares must keep a
// copy.
QTextCharFormat richCharFormat()
{
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    format.setFontPointSize(13.5);
    format.setFontWeight(QFont::Bold);
    format.setFontItalic(true);
    format.setUnderlineStyle(QTextCharFormat::DashUnderline);
    format.setUnderlineColor(QColor(10, 20, 30));
    format.setForeground(QColor(200, 0, 0));
    format.setAnchorNames({QStringLiteral("a1"), QStringLiteral("a2")});
    format.setProperty(LRVStyleId, QUuid::createUuid());
    // A property set to 0 is still present, unlike one that was never set, so the stream has to
    // carry it.
    format.setProperty(LRVRevisionLevel, 0);
    format.setProperty(LRVNoteRtf, QByteArray("{\\rtf1 note}"));
    format.setProperty(LRVNoteColor, QColor(Qt::yellow));
    return format;
}

QTextBlockFormat richBlockFormat(bool withTabs)
{
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignJustify);
    format.setTopMargin(6);
    format.setBottomMargin(12);
    format.setTextIndent(-18);
    format.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    format.setProperty(LRVLeftIndent, 36.0);
    format.setProperty(LRVKeepWithNext, true);
    // Without tabs the TabPositions property is left unset instead of holding an empty list;
    // several tests check for that difference with hasProperty().
    if (withTabs) {
        format.setTabPositions({QTextOption::Tab(72, QTextOption::LeftTab),
                                QTextOption::Tab(144.5, QTextOption::DelimiterTab, QChar(u'.')),
                                QTextOption::Tab(200, QTextOption::RightTab)});
    }
    return format;
}

// Gives the fields values that differ from a default style, for example flags 3 instead of 15, so
// that a field skipped by a read shows up. Both ids are new on each call, so fullStyle() ==
// fullStyle() does not hold.
LRVTextStyle fullStyle(bool withTabs = true)
{
    LRVTextStyle style;
    style.id = QUuid::createUuid();
    style.name = QStringLiteral("Heading 1 \u00e9");
    style.charFormat = richCharFormat();
    style.blockFormat = richBlockFormat(withTabs);
    style.styleFlags = 3;
    style.colour = QColor(1, 2, 3, 4);
    style.secondId = QUuid::createUuid();
    style.secondText = QStringLiteral("second");
    return style;
}

// Brushes with gradients and a pen with a dash pattern: the values whose stream form holds
// nested counts.
LRVTextStyle paintedStyle()
{
    LRVTextStyle style = fullStyle();
    QLinearGradient linear(0, 0, 10, 20);
    linear.setColorAt(0, Qt::red);
    linear.setColorAt(0.5, Qt::green);
    linear.setColorAt(1, Qt::blue);
    style.charFormat.setBackground(linear);
    QPen pen(QBrush(Qt::darkBlue), 1.5);
    pen.setDashPattern({1, 2, 3, 4});
    style.charFormat.setTextOutline(pen);
    QRadialGradient radial(QPointF(5, 5), 4, QPointF(3, 3), 1);
    radial.setColorAt(0, Qt::white);
    radial.setColorAt(1, Qt::black);
    style.blockFormat.setBackground(radial);
    // A list within a list, with an int, a string, a double and a bool, so that reading a variant
    // has to descend twice.
    style.blockFormat.setProperty(QTextFormat::UserProperty + 400,
                                  QVariantList{1, QStringLiteral("x"), QVariantList{2.5, true}});
    return style;
}

// Leaves the QDataStream version at its default, as the readers here do. Setting it on one side
// alone could change the layout of the Qt types.
template <typename T> QByteArray streamed(const T &value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << value;
    return bytes;
}

// Formats in their Qt form, for streams written by hand.
QByteArray formatBytes(const QTextFormat &format)
{
    return streamed(format);
}

// The stream form of version-3 styles with some parts given raw.
QByteArray version3Style(const QByteArray &rawCharFormat, const QByteArray &paragraphBytes)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(3) << QUuid::createUuid() << QStringLiteral("raw");
    // writeRawData() adds no length, so these bytes stand exactly where the char format belongs.
    // The paragraph below is streamed as a QByteArray and does get a length in front.
    out.writeRawData(rawCharFormat.constData(), int(rawCharFormat.size()));
    out << paragraphBytes << qint32(1) << QColor(Qt::red) << QUuid() << QString();
    return bytes;
}

// A version-3 style written field by field, with the paragraph bytes given.
QByteArray version3StyleFor(const LRVTextStyle &style, const QByteArray &paragraphBytes)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Same field order as version3Style(), but with a real char format. paragraphBytesLayout()
    // checks this order against what the stream operator writes.
    out << qint32(3) << style.id << style.name << style.charFormat << paragraphBytes
        << qint32(style.styleFlags) << style.colour << style.secondId << style.secondText;
    return bytes;
}

// Styles for the lookups: the last one repeats the first one's id and name.
const QList<LRVTextStyle> &lookupStyles()
{
    // Built once and then shared. The ids are random, so lookups_data() and lookups() must see the
    // same list for the ids in the rows to be found.
    static const QList<LRVTextStyle> styles = [] {
        QList<LRVTextStyle> list;
        const QStringList names{QStringLiteral("Body"), QStringLiteral("Heading 1"),
                                QStringLiteral("body")};
        for (const QString &name : names) {
            LRVTextStyle style;
            style.id = QUuid::createUuid();
            style.name = name;
            style.styleFlags = 2;
            // list.size() is taken before the append, which gives top margins 0, 1 and 2 and makes
            // the entries differ in content too.
            style.blockFormat.setTopMargin(list.size());
            list.append(style);
        }
        LRVTextStyle duplicate = list.at(0);
        // The copy at index 3 differs from index 0 in its flags alone, 1 against 2. That is how a
        // lookup returning the wrong one of the two is noticed.
        duplicate.styleFlags = 1;
        list.append(duplicate);
        return list;
    }();
    return styles;
}

// A char format with one property whose variant payload is given raw.
QByteArray formatWithRawProperty(quint32 typeId, const QByteArray &payload)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // A format is streamed as its type followed by a map of properties: here a count of 1 and one
    // key. The variant then starts with its type id and a null flag byte, and the payload follows.
    out << qint32(QTextFormat::CharFormat) << quint32(1) << qint32(QTextFormat::UserProperty)
        << typeId << qint8(0);
    out.writeRawData(payload.constData(), int(payload.size()));
    return bytes;
}

// Each word becomes four big-endian bytes, so rawBytes({3}) equals the stream form of qint32(3).
// The tail is appended as it is, without a length.
QByteArray rawBytes(std::initializer_list<quint32> words, const QByteArray &tail = {})
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    for (quint32 w : words)
        out << w;
    bytes += tail;
    return bytes;
}

// Selects which stream operator readAs() runs on the bytes.
enum class Target { Style, List, Scheme };

// Reads bytes as the given target and reports the resulting status. Style reads start from
// a known style so that an unchanged target can be seen.
QDataStream::Status readAs(Target target, const QByteArray &bytes, bool *targetUntouched)
{
    // What counts as untouched depends on the target: a style must equal its old value, a list
    // must be empty, and a scheme may be either empty or as before.
    QDataStream in(bytes);
    switch (target) {
    case Target::Style: {
        // A copy is kept because a second fullStyle() would have other ids and never compare
        // equal.
        const LRVTextStyle before = fullStyle();
        LRVTextStyle style = before;
        in >> style;
        *targetUntouched = style == before;
        break;
    }
    case Target::List: {
        // Starts with one style, so an empty list afterwards shows that the read cleared it.
        QList<LRVTextStyle> list{fullStyle()};
        in >> list;
        *targetUntouched = list.isEmpty();
        break;
    }
    case Target::Scheme: {
        LRVTextStyleScheme scheme;
        scheme.setStyles({fullStyle()});
        const QList<LRVTextStyle> before = scheme.styles();
        in >> scheme;
        *targetUntouched = scheme.styles().isEmpty() || scheme.styles() == before;
        break;
    }
    }
    return in.status();
}

} // namespace

// Lets hostileData_data() use Target as a column type. The macro specializes a template and has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Target)

class TestTextStyle : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void roundTrip_data();
    void roundTrip();
    void paragraphBytesLayout();
    void readVersion1();
    void readHandWritten_data();
    void readHandWritten();
    void unknownVersionLeavesStyle_data();
    void unknownVersionLeavesStyle();
    void listRoundTrip();
    void truncatedList_data();
    void truncatedList();
    void variantRoundTrip();
    void lookups_data();
    void lookups();
    void schemeRoundTrip();
    void schemeVersion1();
    void schemeUnknownVersionAndTruncation();
    void hostileData_data();
    void hostileData();
    void truncatedAtEveryByte();
    void mutatedStreams();
};

void TestTextStyle::defaults()
{
    const LRVTextStyle style;
    QVERIFY(style.id.isNull());
    QVERIFY(style.name.isEmpty());
    // The same value marks a failed lookup in lookups(), which gets a default style back.
    QCOMPARE(style.styleFlags, 15);
    QVERIFY(!style.colour.isValid());
    QVERIFY(style.secondId.isNull());
    // fromName() finds a type only once it is registered under that name. Variants holding such a
    // type are streamed with the type name, so variantRoundTrip() depends on this too.
    QCOMPARE(QMetaType::fromName("LRVTextStyle"), QMetaType::fromType<LRVTextStyle>());
}

void TestTextStyle::roundTrip_data()
{
    QTest::addColumn<LRVTextStyle>("style");
    QTest::newRow("default") << LRVTextStyle();
    QTest::newRow("full") << fullStyle();
    QTest::newRow("no tabs") << fullStyle(false);
    QTest::newRow("gradients, pen, nested lists") << paintedStyle();
    LRVTextStyle other = fullStyle();
    // toCharFormat() on a block format keeps the block type inside the QTextCharFormat, so the
    // type must come from the stream and not be assumed.
    other.charFormat = QTextBlockFormat().toCharFormat(); // a format of another type is kept
    QTest::newRow("char part of another format type") << other;
}

void TestTextStyle::roundTrip()
{
    QFETCH(LRVTextStyle, style);
    const QByteArray bytes = streamed(style);
    QDataStream in(bytes);
    qint32 version = 0;
    in >> version;
    QCOMPARE(version, 3);

    QDataStream again(bytes);
    // Reading into a filled style shows leftovers: in the "default" row the read has to empty the
    // name, colour and tabs again.
    LRVTextStyle read = fullStyle();
    again >> read;
    QCOMPARE(again.status(), QDataStream::Ok);
    QVERIFY(again.atEnd());
    QVERIFY(read == style);
    // Tabs must come back as a property exactly when there were some; an empty tab list stored as
    // a property would fail here.
    QCOMPARE(read.blockFormat.hasProperty(QTextFormat::TabPositions),
             !style.blockFormat.tabPositions().isEmpty());
}

// Takes a version 3 stream apart with plain Qt types, so a change of field order or width fails
// here even when writer and reader change together.
void TestTextStyle::paragraphBytesLayout()
{
    const LRVTextStyle style = fullStyle();
    const QByteArray bytes = streamed(style);
    QDataStream in(bytes);
    qint32 version;
    QUuid id;
    QString name;
    QTextFormat charFormat;
    QByteArray paragraph;
    qint32 flags;
    QColor colour;
    QUuid secondId;
    QString secondText;
    in >> version >> id >> name >> charFormat >> paragraph >> flags >> colour >> secondId >>
        secondText;
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QCOMPARE(id, style.id);
    QCOMPARE(name, style.name);
    QVERIFY(sameFormat(charFormat, style.charFormat));
    QCOMPARE(flags, 3);
    QCOMPARE(colour, style.colour);
    QCOMPARE(secondText, style.secondText);

    // The paragraph is a stream of its own inside a length-prefixed byte array: the block format,
    // a tab count and the tabs.
    QDataStream inner(paragraph);
    QTextFormat blockFormat;
    qint32 tabCount = 0;
    inner >> blockFormat >> tabCount;
    QVERIFY(!blockFormat.hasProperty(QTextFormat::TabPositions));
    QTextBlockFormat expected = style.blockFormat;
    // The writer takes the tabs out of the block format and stores them separately, so the
    // expected format has to lose them as well.
    expected.clearProperty(QTextFormat::TabPositions);
    QVERIFY(sameFormat(blockFormat, expected));
    QCOMPARE(tabCount, 3);
    const QList<QTextOption::Tab> tabs = style.blockFormat.tabPositions();
    for (const QTextOption::Tab &tab : tabs) {
        // A tab takes 2 + 8 + 2 = 12 bytes: a 16-bit type, a double and a QChar. The three tabs of
        // fullStyle() fill 36 bytes after the count.
        qint16 type;
        double position;
        QChar delimiter;
        inner >> type >> position >> delimiter;
        QCOMPARE(type, qint16(tab.type));
        QCOMPARE(position, tab.position);
        QCOMPARE(delimiter, tab.delimiter);
    }
    QCOMPARE(inner.status(), QDataStream::Ok);
    QVERIFY(inner.atEnd());
}

void TestTextStyle::readVersion1()
{
    const LRVTextStyle source = fullStyle();
    // The block part in plain form, without tabs (which Qt cannot stream).
    const QTextBlockFormat block = fullStyle(false).blockFormat;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Version 1 holds the version, the flags, the char format and the block format. The 2 is the
    // flags value checked below.
    out << qint32(1) << qint32(2) << source.charFormat << block;

    LRVTextStyle first = source;
    LRVTextStyle second;
    // The same bytes are read twice, into a filled style and into a default one, to compare the
    // ids that the two reads create.
    QDataStream in1(bytes), in2(bytes);
    in1 >> first;
    in2 >> second;
    QCOMPARE(in1.status(), QDataStream::Ok);
    QVERIFY(in1.atEnd());
    QCOMPARE(first.styleFlags, 2);
    QVERIFY(sameFormat(first.charFormat, source.charFormat));
    QVERIFY(sameFormat(first.blockFormat, block));
    // Everything else starts over, and every read makes a new id.
    QVERIFY(first.name.isEmpty());
    QVERIFY(!first.colour.isValid());
    QVERIFY(first.secondText.isEmpty());
    QVERIFY(!first.id.isNull());
    QVERIFY(!second.id.isNull());
    QVERIFY(first.id != second.id);
    QVERIFY(first.id != source.id);
}

void TestTextStyle::readHandWritten_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<LRVTextStyle>("expected");

    const LRVTextStyle tabless = fullStyle(false);
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Version 2 has the fields of version 3, but the block format is streamed directly instead
        // of inside a byte array.
        out << qint32(2) << tabless.id << tabless.name << tabless.charFormat << tabless.blockFormat
            << qint32(tabless.styleFlags) << tabless.colour << tabless.secondId
            << tabless.secondText;
        QTest::newRow("version 2") << bytes << tabless;
    }
    {
        LRVTextStyle expected = tabless;
        // An empty byte array stands for a default block format and is not an error.
        expected.blockFormat = QTextBlockFormat();
        QTest::newRow("version 3, empty paragraph bytes")
            << version3StyleFor(expected, QByteArray()) << expected;
    }
    {
        QByteArray paragraph;
        QDataStream out(&paragraph, QIODevice::WriteOnly);
        out << tabless.blockFormat << qint32(0);
        QTest::newRow("version 3, no tabs") << version3StyleFor(tabless, paragraph) << tabless;
    }
    {
        QByteArray paragraph;
        QDataStream out(&paragraph, QIODevice::WriteOnly);
        // A negative count is read as no tabs and the status stays Ok. A positive count larger
        // than the data is an error instead, as hostileData() checks.
        out << tabless.blockFormat << qint32(-5);
        QTest::newRow("version 3, negative tab count")
            << version3StyleFor(tabless, paragraph) << tabless;
    }
}

void TestTextStyle::readHandWritten()
{
    QFETCH(QByteArray, bytes);
    QFETCH(LRVTextStyle, expected);
    QDataStream in(bytes);
    // Starts with tabs set, so the last check fails if the old tabs survive the read.
    LRVTextStyle read = fullStyle();
    in >> read;
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QVERIFY(read == expected);
    QVERIFY(!read.blockFormat.hasProperty(QTextFormat::TabPositions));
}

void TestTextStyle::unknownVersionLeavesStyle_data()
{
    QTest::addColumn<qint32>("version");
    QTest::newRow("0") << 0;
    QTest::newRow("4") << 4;
    QTest::newRow("-1") << -1;
}

void TestTextStyle::unknownVersionLeavesStyle()
{
    QFETCH(qint32, version);
    QByteArray bytes = streamed(fullStyle());
    // ReadWrite starts at position 0 without truncating, so writing the version replaces the first
    // four bytes and leaves the rest of a valid style behind it.
    QDataStream patch(&bytes, QIODevice::ReadWrite);
    patch << version;

    const LRVTextStyle before = fullStyle();
    LRVTextStyle style = before;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    in >> style;
    // An unknown version is not reported through the status, so a caller cannot tell from it that
    // the style was skipped; the stream is left just behind the version.
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(buffer.pos(), qint64(4)); // nothing read beyond the version
    QVERIFY(style == before);
}

void TestTextStyle::listRoundTrip()
{
    const QList<LRVTextStyle> styles{fullStyle(), LRVTextStyle(), paintedStyle()};
    const QByteArray bytes = streamed(styles);
    QDataStream in(bytes);
    quint32 count = 0;
    in >> count;
    QCOMPARE(count, 3u);

    QDataStream again(bytes);
    // The style already in the list must be replaced; appending would give four entries.
    QList<LRVTextStyle> read{fullStyle(false)};
    again >> read;
    QCOMPARE(again.status(), QDataStream::Ok);
    QVERIFY(again.atEnd());
    QVERIFY(read == styles);
}

void TestTextStyle::truncatedList_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QList<LRVTextStyle> two{fullStyle(), paintedStyle()};
    const QList<LRVTextStyle> three{two.at(0), two.at(1), fullStyle()};
    const QByteArray full = streamed(three);
    // Both lists begin with a four-byte count and the same two styles, so the size of the shorter
    // stream is the offset at which the third style begins.
    const int thirdStart = int(streamed(two).size());
    QTest::newRow("inside the third version") << full.left(thirdStart + 2);
    QTest::newRow("after the third version") << full.left(thirdStart + 4);
    QTest::newRow("middle of the third style") << full.left((thirdStart + full.size()) / 2);
    QTest::newRow("last byte of the third style missing") << full.left(full.size() - 1);
    // 40 bytes end inside the name: 4 for the count, 4 for the version, 16 for the id and 4 for
    // the string length leave 12, which is 6 of the 11 characters.
    QTest::newRow("inside the first style") << full.left(40);
    QTest::newRow("count only") << full.left(4);
}

void TestTextStyle::truncatedList()
{
    QFETCH(QByteArray, bytes);
    QDataStream in(bytes);
    QList<LRVTextStyle> read{fullStyle()};
    in >> read;
    QVERIFY(in.status() != QDataStream::Ok);
    // Styles read completely before the cut are dropped too: a failed read gives an empty list,
    // not a partial one.
    QVERIFY(read.isEmpty());
}

void TestTextStyle::variantRoundTrip()
{
    const LRVTextStyle style = fullStyle();
    const QList<LRVTextStyle> list{style, LRVTextStyle()};
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QVariant::fromValue(style) << QVariant::fromValue(list);
    }
    QDataStream in(bytes);
    QVariant styleVariant, listVariant;
    in >> styleVariant >> listVariant;
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(styleVariant.metaType(), QMetaType::fromType<LRVTextStyle>());
    QVERIFY(styleVariant.value<LRVTextStyle>() == style);
    QCOMPARE(listVariant.metaType(), QMetaType::fromType<QList<LRVTextStyle>>());
    QVERIFY(listVariant.value<QList<LRVTextStyle>>() == list);
}

void TestTextStyle::lookups_data()
{
    // lookups() searches by id when the name is empty and by name otherwise, so rows with a name
    // leave the id null.
    QTest::addColumn<QUuid>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("expectedIndex"); // -1: default style

    QTest::newRow("id found") << lookupStyles().at(2).id << QString() << true << 2;
    // Index 3 carries the same id; returning it would fail the comparison because of its flags.
    QTest::newRow("id of a duplicate: first wins")
        << lookupStyles().at(0).id << QString() << true << 0;
    QTest::newRow("id missing") << QUuid::createUuid() << QString() << true << -1;
    QTest::newRow("null id missing") << QUuid() << QString() << true << -1;
    QTest::newRow("name exact") << QUuid() << QStringLiteral("body") << true << 2;
    // Without case, "BODY" matches indexes 0, 2 and 3, and the lowest index wins. The exact "body"
    // in the row above matches index 2 alone.
    QTest::newRow("name, case ignored: first wins")
        << QUuid() << QStringLiteral("BODY") << false << 0;
    QTest::newRow("name, case kept: no match") << QUuid() << QStringLiteral("BODY") << true << -1;
    QTest::newRow("name missing") << QUuid() << QStringLiteral("Quote") << false << -1;
}

void TestTextStyle::lookups()
{
    QFETCH(QUuid, id);
    QFETCH(QString, name);
    QFETCH(bool, caseSensitive);
    QFETCH(int, expectedIndex);

    const QList<LRVTextStyle> styles = lookupStyles();
    const LRVTextStyle found =
        name.isEmpty() ? LRVTextStyle::findById(styles, id)
                       : LRVTextStyle::findByName(
                             styles, name, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    if (expectedIndex < 0) {
        // A miss returns a default style, not an error; its null id is what a caller can test for.
        QVERIFY(found == LRVTextStyle());
        QVERIFY(found.id.isNull());
        QVERIFY(found.name.isEmpty());
        QCOMPARE(found.styleFlags, 15);
    } else {
        QVERIFY(found == styles.at(expectedIndex));
    }

    // The scheme's lookups must agree with the static ones, for hits and misses alike.
    LRVTextStyleScheme scheme;
    scheme.setStyles(styles);
    const LRVTextStyle viaScheme =
        name.isEmpty()
            ? scheme.styleById(id)
            : scheme.styleByName(name, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    QVERIFY(viaScheme == found);
}

void TestTextStyle::schemeRoundTrip()
{
    LRVTextStyleScheme scheme;
    scheme.setFlag(true);
    scheme.setStyles({fullStyle(), paintedStyle()});
    const QByteArray bytes = streamed(scheme);

    QDataStream layout(bytes);
    qint32 version = 0, count = 0;
    bool flag = false;
    // Version 2 of the scheme stores the version, one byte for the flag and the number of styles,
    // with the styles after them.
    layout >> version >> flag >> count;
    QCOMPARE(version, 2);
    QVERIFY(flag);
    QCOMPARE(count, 2);

    LRVTextStyleScheme read;
    // Holds a style beforehand, so the comparison at the end also shows that reading replaces the
    // contents.
    read.setStyles({LRVTextStyle()});
    QDataStream in(bytes);
    in >> read;
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QVERIFY(read.flag());
    QVERIFY(read.styles() == scheme.styles());
}

void TestTextStyle::schemeVersion1()
{
    const LRVTextStyle a = fullStyle();
    const LRVTextStyle b = paintedStyle();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(1) << qint32(2) << QStringLiteral("First") << a << QStringLiteral("Second") << b;

    LRVTextStyleScheme scheme;
    QDataStream in(bytes);
    in >> scheme;
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QVERIFY(!scheme.flag());
    QCOMPARE(scheme.styles().size(), 2);
    QCOMPARE(scheme.styles().at(0).name, QStringLiteral("First"));
    QCOMPARE(scheme.styles().at(1).name, QStringLiteral("Second"));
    QCOMPARE(scheme.styles().at(1).id, b.id);
    QVERIFY(sameFormat(scheme.styles().at(1).charFormat, b.charFormat));
}

void TestTextStyle::schemeUnknownVersionAndTruncation()
{
    LRVTextStyleScheme scheme;
    scheme.setFlag(true);
    scheme.setStyles({fullStyle()});
    const QList<LRVTextStyle> before = scheme.styles();

    // Schemes are written as version 2, so 3 is unknown here although it is the current version of
    // a single style. The read changes nothing and reports Ok.
    QDataStream unknown(rawBytes({3, 1, 0}));
    unknown >> scheme;
    QCOMPARE(unknown.status(), QDataStream::Ok);
    QVERIFY(scheme.flag());
    QVERIFY(scheme.styles() == before);

    LRVTextStyleScheme source;
    source.setStyles({fullStyle(), fullStyle(), fullStyle()});
    const QByteArray full = streamed(source);
    QDataStream truncated(full.left(full.size() - 10));
    truncated >> scheme;
    QVERIFY(truncated.status() != QDataStream::Ok);
    // Unlike the unknown version, a truncated stream empties the scheme, including the style it
    // held before.
    QVERIFY(scheme.styles().isEmpty());
}

// Each row has to end in an error status with the target untouched. Most rows are well formed up
// to one false count, length or type, so that the read gets as far as that value.
void TestTextStyle::hostileData_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray validStyle = streamed(fullStyle());
    const QByteArray plainBlock = formatBytes(QTextBlockFormat());

    QTest::newRow("list: huge count, no data") << Target::List << rawBytes({0xFFFFFFFF});
    QTest::newRow("list: huge count, one style")
        << Target::List << rawBytes({0xFFFFFFFF}, validStyle);
    // 0x7FFFFFFF is the largest qint32, so the count stays positive even when read as a signed
    // number.
    QTest::newRow("scheme v1: huge count") << Target::Scheme << rawBytes({1, 0x7FFFFFFF});
    // The single zero byte is the flag. Read as the qint32 that schemeRoundTrip() uses, the count
    // would be -1, and that must fail as well, unlike a negative tab count.
    QTest::newRow("scheme v2: huge count")
        << Target::Scheme << rawBytes({2}, QByteArray(1, 0)) + rawBytes({0xFFFFFFFF});
    // Uses 0xFFFFFFF0 because 0xFFFFFFFF is how QDataStream marks a null byte array, which would
    // be read without an error.
    QTest::newRow("paragraph bytes: huge length")
        << Target::Style
        << rawBytes({3}) + streamed(QUuid()) + streamed(QString()) +
               formatBytes(QTextCharFormat()) + rawBytes({0xFFFFFFF0});
    QTest::newRow("tabs: huge count")
        << Target::Style
        << version3Style(formatBytes(QTextCharFormat()), plainBlock + rawBytes({0x7FFFFFFF}));
    // The count says 2, but 12 bytes hold exactly one tab, so the first one reads well and the
    // second runs out of data.
    QTest::newRow("tabs: count beyond the data")
        << Target::Style
        << version3Style(formatBytes(QTextCharFormat()),
                         plainBlock + rawBytes({2}) + QByteArray(12, 0));
    // Seven bytes cannot hold even the type and property count of a format, which take eight.
    QTest::newRow("paragraph bytes: garbage")
        << Target::Style << version3Style(formatBytes(QTextCharFormat()), QByteArray(7, '\xff'));
    QTest::newRow("format: huge property count")
        << Target::Style << version3Style(rawBytes({1, 0xFFFFFFFF}), QByteArray());
    QTest::newRow("string list: huge count")
        << Target::Style
        << version3Style(formatWithRawProperty(QMetaType::QStringList, rawBytes({0xFFFFFFFF})),
                         QByteArray());
    QTest::newRow("variant list: huge count")
        << Target::Style
        << version3Style(formatWithRawProperty(QMetaType::QVariantList, rawBytes({0xFFFFFFFF})),
                         QByteArray());
    QTest::newRow("byte array: huge length")
        << Target::Style
        << version3Style(formatWithRawProperty(QMetaType::QByteArray, rawBytes({0xFFFFFFF0})),
                         QByteArray());
    {
        // Variant lists nested far deeper than any format needs.
        QByteArray nested;
        // Each level adds 9 bytes: a type id, a null flag and a count of 1. The 10000 levels take
        // just 90000 bytes, yet a reader that calls itself for each one would need as many stack
        // frames.
        for (int i = 0; i < 10000; ++i)
            nested += rawBytes({QMetaType::QVariantList}) + QByteArray(1, 0) + rawBytes({1});
        QTest::newRow("variant list: deep nesting")
            << Target::Style
            << version3Style(formatWithRawProperty(QMetaType::QVariantList, rawBytes({1}) + nested),
                             QByteArray());
    }
    {
        QByteArray brush;
        QDataStream out(&brush, QIODevice::WriteOnly);
        // The four zeros are the gradient's type, spread, coordinate mode and interpolation mode,
        // which come before the number of stops.
        out << quint8(Qt::LinearGradientPattern) << QColor(Qt::red) << qint32(0) << qint32(0)
            << qint32(0) << qint32(0) << quint32(0xFFFFFFFF);
        QTest::newRow("gradient: huge stop count")
            << Target::Style
            << version3Style(formatWithRawProperty(QMetaType::QBrush, brush), QByteArray());
    }
    {
        QByteArray pen;
        QDataStream out(&pen, QIODevice::WriteOnly);
        // A pen is streamed as style, cosmetic flag, width, brush, miter limit, dash pattern and
        // dash offset. The solid brush in the middle consists of pattern, colour and transform.
        // One double is all that follows the false dash count.
        out << quint16(Qt::CustomDashLine) << false << 1.0 << quint8(Qt::SolidPattern)
            << QColor(Qt::red) << QTransform() << 2.0 << quint32(0xFFFFFFFF) << 1.0;
        QTest::newRow("pen: huge dash count")
            << Target::Style
            << version3Style(formatWithRawProperty(QMetaType::QPen, pen), QByteArray());
    }
    {
        QByteArray brush;
        QDataStream out(&brush, QIODevice::WriteOnly);
        out << quint8(Qt::TexturePattern) << QColor(Qt::red) << qint32(1);
        // Filler where the image of a texture brush belongs.
        brush += QByteArray(64, '\x89');
        QTest::newRow("brush: texture")
            << Target::Style
            << version3Style(formatWithRawProperty(QMetaType::QBrush, brush), QByteArray());
    }
    {
        // A style inside a format would let the data recurse without end.
        QByteArray payload;
        QDataStream out(&payload, QIODevice::WriteOnly);
        out << QByteArray("LRVTextStyle");
        // The data after the type name is a complete, readable style, so it is the type that has
        // to be refused here, not broken content.
        payload += validStyle;
        QTest::newRow("variant: user type")
            << Target::Style
            << version3Style(formatWithRawProperty(QMetaType::User, payload), QByteArray());
    }
    QTest::newRow("variant: map (not a format value)")
        << Target::Style
        << version3Style(formatWithRawProperty(QMetaType::QVariantMap, rawBytes({0xFFFFFFFF})),
                         QByteArray());
    QTest::newRow("variant: unknown type id")
        << Target::Style
        << version3Style(formatWithRawProperty(0x7FFFFFFF, rawBytes({0})), QByteArray());
}

void TestTextStyle::hostileData()
{
    QFETCH(Target, target);
    QFETCH(QByteArray, bytes);
    bool untouched = false;
    const QDataStream::Status status = readAs(target, bytes, &untouched);
    QVERIFY(status != QDataStream::Ok);
    // The status alone is not enough: a read that fails halfway must not leave a mixture of old
    // and new fields.
    QVERIFY(untouched);
}

void TestTextStyle::truncatedAtEveryByte()
{
    const QByteArray style = streamed(paintedStyle());
    const QByteArray list = streamed(QList<LRVTextStyle>{paintedStyle()});
    // Tries each proper prefix, from no bytes at all to one byte short, so the cuts also fall
    // inside the nested gradient, pen and list values. The message names the cut that failed.
    for (int cut = 0; cut < style.size(); ++cut) {
        bool untouched = false;
        QVERIFY2(readAs(Target::Style, style.left(cut), &untouched) != QDataStream::Ok,
                 qPrintable(QString::number(cut)));
        QVERIFY2(untouched, qPrintable(QString::number(cut)));
    }
    for (int cut = 0; cut < list.size(); ++cut) {
        bool untouched = false;
        QVERIFY(readAs(Target::List, list.left(cut), &untouched) != QDataStream::Ok);
        // For a list, untouched means empty, even when the cut comes after the count.
        QVERIFY2(untouched, qPrintable(QString::number(cut)));
    }
}

// Checks no result, because a changed byte may still give a readable style, for example with
// another colour. The test passes by reaching its end.
void TestTextStyle::mutatedStreams()
{
    // Valid streams with a few bytes changed, and plain random bytes: whatever comes out,
    // reading must end without a crash or a runaway allocation.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &) {}); // Qt warns about bad values
    // The fixed seed repeats the same positions and byte values in each run. The uuids inside the
    // seed styles are still new each time, so the streams are not identical between runs.
    QRandomGenerator random(20240611);
    // The third seed is a version 1 scheme that claims two styles but holds one, so it is already
    // too short before any byte changes.
    const QList<QByteArray> seeds{
        streamed(paintedStyle()),
        streamed(QList<LRVTextStyle>{fullStyle(), paintedStyle()}),
        rawBytes({1, 2}) + streamed(QStringLiteral("a")) + streamed(fullStyle()),
    };
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        // One round in four, 750 of 3000, uses purely random bytes. The length is 0 to 299, so
        // empty input can occur too.
        if (round % 4 == 3) {
            bytes.resize(random.bounded(300));
            for (char &c : bytes)
                c = char(random.bounded(256));
        } else {
            bytes = seeds.at(round % seeds.size());
            // Makes 1 to 4 changes. They may hit the same byte twice or write the value already
            // there, so now and then a seed stays as it was.
            const int changes = 1 + random.bounded(4);
            for (int i = 0; i < changes; ++i) {
                const int at = random.bounded(int(bytes.size()));
                // About half of the changes write 0xFF, which turns the high byte of a count or
                // length into a huge or negative number far more often than random values would.
                bytes[at] = random.bounded(2) ? char(0xFF) : char(random.bounded(256));
            }
        }
        bool untouched = false;
        // The same bytes go to all three readers, so each of them also meets data laid out for
        // another target.
        readAs(Target::Style, bytes, &untouched);
        readAs(Target::List, bytes, &untouched);
        readAs(Target::Scheme, bytes, &untouched);
    }
    // The handler is global to the process and must be put back. A QVERIFY inside the loop would
    // return on failure and skip this line.
    qInstallMessageHandler(previous);
}

QTEST_MAIN(TestTextStyle)
#include "tst_lrvtextstyle.moc"
