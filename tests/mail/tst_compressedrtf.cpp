// Compressed RTF: streams made by an encoder of the test's own read back to
// the RTF they were made from; damaged streams are refused with the message
// that names the damage; the shared corpus's real streams decode; the RTF
// reader takes compressed RTF as it takes RTF.

#include "lrvcompressedrtf.h"
#include "lrvtextrtfreader.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <QTextDocument>

#include <iterator>

namespace {

constexpr quint32 Lzfu = 0x75465a4c;
constexpr quint32 Mela = 0x414c454d;

const QByteArray &initialDictionary()
{
    static const QByteArray text(
        "{\\rtf1\\ansi\\mac\\deff0\\deftab720{\\fonttbl;}{\\f0\\fnil \\froman \\fswiss "
        "\\fmodern \\fscript \\fdecor MS Sans SerifSymbolArialTimes New RomanCourier"
        "{\\colortbl\\red0\\green0\\blue0\r\n\\par \\pard\\plain\\f0\\fs20\\b\\i\\u\\tab\\tx");
    return text;
}

// The format's CRC-32, bit by bit: reflected polynomial, started at 0, not
// inverted at the end.
quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0;
    for (const char c : data) {
        crc ^= uchar(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
    }
    return crc;
}

void appendWord(QByteArray *bytes, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes->append(char((value >> (8 * i)) & 0xff));
}

quint32 word(const QByteArray &bytes, int at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | uchar(bytes.at(at + i));
    return value;
}

// One token of compressed data: a literal byte or a reference.
struct Token
{
    bool reference = false;
    char literal = 0;
    int offset = 0;
    int length = 0;
};

Token literal(char c)
{
    return {false, c, 0, 0};
}

Token reference(int offset, int length)
{
    return {true, 0, offset, length};
}

// Packs tokens under control bytes, least significant bit first.
QByteArray pack(const QList<Token> &tokens)
{
    QByteArray out;
    for (qsizetype i = 0; i < tokens.size(); i += 8) {
        const qsizetype control = out.size();
        out.append('\0');
        uchar bits = 0;
        for (qsizetype j = i; j < qMin(i + 8, tokens.size()); ++j) {
            const Token &t = tokens.at(j);
            if (!t.reference) {
                out.append(t.literal);
                continue;
            }
            bits |= uchar(1u << (j - i));
            const int value = (t.offset & 0xfff) << 4 | ((t.length - 2) & 15);
            out.append(char(value >> 8));
            out.append(char(value & 0xff));
        }
        out[control] = char(bits);
    }
    return out;
}

// A greedy encoder: at each byte, the longest match (2 to 17 bytes) among
// the last 4095 bytes of the initial string and the text, a match that runs
// into the bytes it makes included; then the end marker.
QByteArray encodeTokens(const QByteArray &raw)
{
    const QByteArray history = initialDictionary() + raw;
    const qsizetype start = initialDictionary().size();
    QList<Token> tokens;
    qsizetype i = 0;
    while (i < raw.size()) {
        const qsizetype current = start + i;
        qsizetype best = 0;
        qsizetype bestAt = 0;
        for (qsizetype at = qMax<qsizetype>(0, current - 4095); at < current; ++at) {
            qsizetype k = 0;
            while (k < 17 && current + k < history.size() &&
                   history.at(at + k) == history.at(current + k))
                ++k;
            if (k > best) {
                best = k;
                bestAt = at;
            }
        }
        if (best >= 2) {
            tokens.append(reference(int(bestAt & 0xfff), int(best)));
            i += best;
        } else {
            tokens.append(literal(raw.at(i)));
            ++i;
        }
    }
    tokens.append(reference(int((start + raw.size()) & 0xfff), 2));
    return pack(tokens);
}

// A stream over data with the header's fields as given.
QByteArray stream(const QByteArray &data, quint32 compSize, quint32 rawSize, quint32 magic,
                  quint32 crc)
{
    QByteArray out;
    appendWord(&out, compSize);
    appendWord(&out, rawSize);
    appendWord(&out, magic);
    appendWord(&out, crc);
    return out + data;
}

// A stream over data with a true header.
QByteArray lzfuStream(const QByteArray &data, quint32 rawSize)
{
    return stream(data, quint32(data.size() + 12), rawSize, Lzfu, crc32(data));
}

QByteArray compress(const QByteArray &raw)
{
    return lzfuStream(encodeTokens(raw), quint32(raw.size()));
}

QByteArray mela(const QByteArray &raw, qint64 rawSizeOff = 12)
{
    return stream(raw, quint32(raw.size() + 12), quint32(raw.size() + rawSizeOff), Mela, 0);
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

// Text over a small vocabulary: repeats near and far, so that the encoder's
// references reach across the dictionary's whole length.
QByteArray wordSoup(qsizetype size, quint32 seed)
{
    static const char *const words[] = {"\\par ",   "{\\b ",    "}",        "letter ", "minutes ",
                                        "meeting ", "\\'e9",    "budget ",  "\\tab ",  "of ",
                                        "the ",     "quarter ", "\\u8364?", "office ", "May "};
    QRandomGenerator random(seed);
    QByteArray text("{\\rtf1\\ansi ");
    while (text.size() < size) {
        text += words[random.bounded(int(std::size(words)))];
        if (random.bounded(8) == 0)
            text += QByteArray::number(random.bounded(100000));
    }
    return text + '}';
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QString message(const char *text)
{
    return QString::fromLatin1(text);
}

const QString Checksum = message("Compressed RTF: the checksum does not match.");
const QString Truncated = message("Compressed RTF: the stream is truncated.");
const QString NotCompressed = message("Compressed RTF: the data is not compressed RTF.");
const QString BadReference =
    message("Compressed RTF: a back-reference points before the start of the data.");
const QString CompressedSize =
    message("Compressed RTF: the compressed size in the header does not match the data.");
const QString RawSize = message("Compressed RTF: the RTF size in the header does not match the "
                                "data.");

QString limitMessage(qint64 limit)
{
    return QStringLiteral("Compressed RTF: the RTF is larger than the limit of %1 bytes.")
        .arg(limit);
}

} // namespace

class TestCompressedRtf : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void decode_data();
    void decode();
    void kind_data();
    void kind();
    void corpusStream();
    void corpusMessages();
    void regressionInputs();
    void rtfReader_data();
    void rtfReader();
    void rtfReaderDamaged();
};

void TestCompressedRtf::roundTrip_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one byte") << QByteArray("{");
    QTest::newRow("short") << QByteArray("{\\rtf1 Hello\\par}");
    // Nearly all of it references the initial dictionary.
    QTest::newRow("initial dictionary words")
        << QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl\\red0"
                      "\\green0\\blue0;}\\pard\\plain\\f0\\fs20\\b bold\\b0\\par }");
    QTest::newRow("long repetitive")
        << QByteArray("{\\rtf1 ") + QByteArray(9000, 'a') + QByteArray("abc").repeated(3000) + '}';
    QTest::newRow("dictionary wraps") << wordSoup(20000, 7);
    QTest::newRow("binary bytes") << randomBytes(6000, 11);
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    QTest::newRow("every byte value") << all.repeated(20);
    QTest::newRow("letter") << readFile(QStringLiteral(LRV_TEST_DATA_DIR "/letter.rtf"));
}

void TestCompressedRtf::roundTrip()
{
    QFETCH(QByteArray, rtf);
    const QByteArray compressed = compress(rtf);
    QCOMPARE(lrvCompressedRtfKind(compressed), LRVCompressedRtfKind::Compressed);
    QByteArray out("left over");
    QString error;
    QVERIFY2(lrvDecompressRtf(compressed, &out, &error), qPrintable(error));
    QVERIFY(error.isEmpty());
    QCOMPARE(out, rtf);

    QCOMPARE(lrvCompressedRtfKind(mela(rtf)), LRVCompressedRtfKind::Uncompressed);
    QVERIFY2(lrvDecompressRtf(mela(rtf), &out, &error), qPrintable(error));
    QCOMPARE(out, rtf);
}

void TestCompressedRtf::decode_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<qint64>("limit");
    // The RTF the stream gives, or the message it is refused with.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("error");

    const qint64 noLimit = LRVCompressedRtfOptions().maxRawSize;
    const QByteArray text = wordSoup(3000, 3);
    const QByteArray data = encodeTokens(text);
    const QByteArray good = lzfuStream(data, quint32(text.size()));
    const quint32 crc = crc32(data);
    const quint32 compSize = quint32(data.size() + 12);
    const quint32 rawSize = quint32(text.size());

    QTest::newRow("true header") << good << noLimit << text << QString();

    QByteArray flipped = good;
    flipped[16 + data.size() / 2] = char(flipped.at(16 + data.size() / 2) ^ 0x20);
    QTest::newRow("data byte changed") << flipped << noLimit << QByteArray() << Checksum;
    QTest::newRow("checksum changed")
        << stream(data, compSize, rawSize, Lzfu, crc ^ 1) << noLimit << QByteArray() << Checksum;

    for (const qsizetype cut :
         {qsizetype(12), qsizetype(15), qsizetype(16), qsizetype(17), 16 + data.size() / 2,
          good.size() - 13, good.size() - 5, good.size() - 1}) {
        QTest::addRow("truncated to %d bytes", int(cut))
            << good.left(cut) << noLimit << QByteArray() << Truncated;
    }

    // The dictionary holds the initial string and what was written: a
    // reference into the string is good, one past what was written is not.
    QTest::newRow("reference into the initial string")
        << lzfuStream(pack({reference(0, 6), literal('}'), reference(214, 2)}), 7) << noLimit
        << QByteArray("{\\rtf1}") << QString();
    QTest::newRow("reference to the last byte written")
        << lzfuStream(pack({literal('x'), reference(207, 5), reference(213, 2)}), 6) << noLimit
        << QByteArray("xxxxxx") << QString();
    QTest::newRow("reference past the data")
        << lzfuStream(pack({reference(300, 4), reference(211, 2)}), 4) << noLimit << QByteArray()
        << BadReference;
    QTest::newRow("reference just past the data")
        << lzfuStream(pack({literal('a'), literal('b'), literal('c'), reference(211, 2),
                            reference(212, 2)}),
                      5)
        << noLimit << QByteArray() << BadReference;
    QTest::newRow("reference to the end of the dictionary")
        << lzfuStream(pack({literal('a'), reference(4095, 2), reference(210, 2)}), 3) << noLimit
        << QByteArray() << BadReference;
    // Once the output has wrapped the dictionary, its offsets name the
    // latest bytes written there: an offset in the initial string gives
    // output, or the string's own byte where output has yet to overwrite it
    // (a reference 4095 bytes back, each byte read before it is written).
    {
        QRandomGenerator random(5);
        QByteArray made;
        QList<Token> tokens;
        for (int i = 0; i < 4096 - 207 + 10; ++i) {
            made.append(char('a' + random.bounded(26)));
            tokens.append(literal(made.back()));
        }
        tokens.append(reference(5, 3));
        tokens.append(reference(14, 17));
        tokens.append(reference(30, 2));
        const QByteArray expected =
            made + made.mid(4101 - 207, 3) + initialDictionary().mid(14, 17);
        QTest::newRow("references after the dictionary wrapped")
            << lzfuStream(pack(tokens), quint32(expected.size())) << noLimit << expected
            << QString();
    }

    // Sizes a little off are taken as the data proves them.
    for (const int off : {-12, -5, 5, 12}) {
        QTest::addRow("compressed size %+d", off)
            << stream(data, quint32(int(compSize) + off), rawSize, Lzfu, crc) << noLimit << text
            << QString();
    }
    for (const int off : {-100, -13, 13, 100000}) {
        QTest::addRow("compressed size %+d", off)
            << stream(data, quint32(int(compSize) + off), rawSize, Lzfu, crc) << noLimit
            << QByteArray() << CompressedSize;
    }
    QTest::newRow("compressed size below the header's")
        << stream(data, 11, rawSize, Lzfu, crc) << noLimit << QByteArray() << CompressedSize;
    for (const int off : {-12, -5, 0, 5, 12}) {
        QTest::addRow("raw size %+d", off)
            << stream(data, compSize, quint32(int(rawSize) + off), Lzfu, crc) << noLimit
            << text.left(qMin<qsizetype>(text.size(), text.size() + off)) << QString();
    }
    for (const int off : {-1000, -13, 13, 1000000}) {
        QTest::addRow("raw size %+d", off)
            << stream(data, compSize, quint32(int(rawSize) + off), Lzfu, crc) << noLimit
            << QByteArray() << RawSize;
    }
    // Padding after the end marker is counted and checksummed with the data.
    {
        const QByteArray padded = data + QByteArray(20, '\0');
        QTest::newRow("padding after the end marker")
            << lzfuStream(padded, rawSize) << noLimit << text << QString();
    }
    // Bytes after a stream that the checksum and end marker show whole are
    // not part of it (a stored stream has nothing to show where it ends).
    QTest::newRow("trailing bytes") << good + QByteArray(100, 'x') << noLimit << text << QString();
    // Without its end marker a stream is whole once it made its bytes.
    {
        const QByteArray unended = pack({literal('{'), literal('}')});
        QTest::newRow("no end marker, every byte made")
            << lzfuStream(unended, 2) << noLimit << QByteArray("{}") << QString();
        QTest::newRow("no end marker, bytes missing")
            << lzfuStream(unended, 3) << noLimit << QByteArray() << Truncated;
        QTest::newRow("no data") << lzfuStream(QByteArray(), 0) << noLimit << QByteArray()
                                 << Truncated;
    }

    // Stored streams: the real ones declare 12 bytes more RTF than they hold.
    QTest::newRow("stored") << mela(text) << noLimit << text << QString();
    QTest::newRow("stored, true raw size") << mela(text, 0) << noLimit << text << QString();
    QTest::newRow("stored, raw size small")
        << mela(text, -5) << noLimit << text.left(text.size() - 5) << QString();
    QTest::newRow("stored, raw size lies") << mela(text, 100) << noLimit << QByteArray() << RawSize;
    QTest::newRow("stored, truncated")
        << mela(text).left(16 + text.size() - 20) << noLimit << QByteArray() << Truncated;
    QTest::newRow("stored, trailing bytes")
        << mela(text) + QByteArray(40, ' ') << noLimit << QByteArray() << CompressedSize;

    QTest::newRow("limit reached") << good << qint64(text.size()) << text << QString();
    QTest::newRow("limit passed") << good << qint64(text.size() - 1) << QByteArray()
                                  << limitMessage(text.size() - 1);
    QTest::newRow("limit passed by the header")
        << stream(data, compSize, 100000000, Lzfu, crc) << qint64(1000000) << QByteArray()
        << limitMessage(1000000);
    QTest::newRow("stored, limit passed")
        << mela(text) << qint64(100) << QByteArray() << limitMessage(100);

    QTest::newRow("plain RTF") << text << noLimit << QByteArray() << NotCompressed;
    QTest::newRow("nothing") << QByteArray() << noLimit << QByteArray() << NotCompressed;
    QTest::newRow("unknown magic") << stream(data, compSize, rawSize, 0x12345678, crc) << noLimit
                                   << QByteArray() << NotCompressed;
}

void TestCompressedRtf::decode()
{
    QFETCH(QByteArray, input);
    QFETCH(qint64, limit);
    QFETCH(QByteArray, rtf);
    QFETCH(QString, error);
    LRVCompressedRtfOptions options;
    options.maxRawSize = limit;
    QByteArray out("left over");
    QString message;
    const bool ok = lrvDecompressRtf(input, &out, &message, options);
    QCOMPARE(message, error);
    QCOMPARE(ok, error.isEmpty());
    QCOMPARE(out, rtf);
}

void TestCompressedRtf::kind_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<LRVCompressedRtfKind>("kind");
    const QByteArray good = compress("{\\rtf1 some text}");
    QTest::newRow("compressed") << good << LRVCompressedRtfKind::Compressed;
    QTest::newRow("header alone") << good.left(16) << LRVCompressedRtfKind::Compressed;
    QTest::newRow("header cut") << good.left(15) << LRVCompressedRtfKind::None;
    QTest::newRow("stored") << mela("{\\rtf1 x}") << LRVCompressedRtfKind::Uncompressed;
    QTest::newRow("plain RTF") << QByteArray("{\\rtf1\\ansi\\deff0 Hello\\par}")
                               << LRVCompressedRtfKind::None;
    QTest::newRow("compressed size under 12")
        << stream(QByteArray(), 11, 0, Lzfu, 0) << LRVCompressedRtfKind::None;
    QTest::newRow("more RTF than the data can make")
        << stream(QByteArray(), 100, 100000, Lzfu, 0) << LRVCompressedRtfKind::None;
    QTest::newRow("stored, sizes far apart")
        << stream(QByteArray(), 100, 1000, Mela, 0) << LRVCompressedRtfKind::None;
    QTest::newRow("sizes over 2 GiB")
        << stream(QByteArray(), 0xffffffffu, 0xffffffffu, Lzfu, 0) << LRVCompressedRtfKind::None;
}

void TestCompressedRtf::kind()
{
    QFETCH(QByteArray, head);
    QFETCH(LRVCompressedRtfKind, kind);
    QCOMPARE(lrvCompressedRtfKind(head), kind);
}

void TestCompressedRtf::corpusStream()
{
    const QString path = QStringLiteral(LRV_SHARED_CORPUS_DIR "/msg/msgreader-net/LZFu.bin");
    if (!QFile::exists(path))
        QSKIP("the shared corpus is not here");
    const QByteArray bytes = readFile(path);
    QCOMPARE(lrvCompressedRtfKind(bytes), LRVCompressedRtfKind::Compressed);
    QByteArray rtf;
    QString error;
    QVERIFY2(lrvDecompressRtf(bytes, &rtf, &error), qPrintable(error));
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QCOMPARE(rtf.size(), qsizetype(word(bytes, 4)));
    QVERIFY(rtf.trimmed().endsWith('}'));
}

// The messages keep their body streams inside compound files, in sectors
// that are mostly but not always in order. Each header found in a message
// is taken with the bytes after it; where the checksum of the test's own
// shows those bytes to be the whole stream, the stream must decode to the
// RTF it declares.
void TestCompressedRtf::corpusMessages()
{
    const QString folder = QStringLiteral(LRV_SHARED_CORPUS_DIR "/msg");
    if (!QDir(folder).exists())
        QSKIP("the shared corpus is not here");
    int checked = 0;
    int found = 0;
    QDirIterator files(folder, {QStringLiteral("*.msg")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QByteArray bytes = readFile(path);
        for (const quint32 magic : {Lzfu, Mela}) {
            QByteArray key;
            appendWord(&key, magic);
            for (qsizetype at = bytes.indexOf(key, 8); at >= 0; at = bytes.indexOf(key, at + 1)) {
                const qsizetype start = at - 8;
                const qint64 length = qint64(word(bytes, int(start))) + 4;
                if (length < 16 || start + length > bytes.size())
                    continue;
                const QByteArray candidate = bytes.mid(start, length);
                ++found;
                QByteArray rtf;
                QString error;
                const bool ok = lrvDecompressRtf(candidate, &rtf, &error);
                const bool whole = magic == Mela || crc32(candidate.mid(16)) == word(candidate, 12);
                if (!whole)
                    continue;
                ++checked;
                const QByteArray what = path.toUtf8() + " at " + QByteArray::number(start);
                QVERIFY2(ok, (what + ": " + error.toUtf8()).constData());
                QVERIFY2(rtf.startsWith("{\\rtf1"), what.constData());
                const qint64 expected = magic == Mela ? length - 16 : word(candidate, 4);
                QCOMPARE(rtf.size(), expected);
            }
        }
    }
    qInfo("%d of the %d streams found in messages were whole and decoded", checked, found);
    QVERIFY(checked > 0);
}

void TestCompressedRtf::regressionInputs()
{
    QDirIterator files(QStringLiteral(LRV_REGRESSION_DIR "/compressedrtf"), QDir::Files);
    int count = 0;
    while (files.hasNext()) {
        const QByteArray bytes = readFile(files.next());
        (void)lrvCompressedRtfKind(bytes);
        QByteArray rtf;
        QString error;
        LRVCompressedRtfOptions small;
        small.maxRawSize = 4096;
        for (const LRVCompressedRtfOptions &options : {LRVCompressedRtfOptions(), small}) {
            const bool ok = lrvDecompressRtf(bytes, &rtf, &error, options);
            QCOMPARE(ok, error.isEmpty());
            QVERIFY(ok || rtf.isEmpty());
            QVERIFY(rtf.size() <= options.maxRawSize);
        }
        ++count;
    }
    if (count == 0)
        QSKIP("no regression inputs");
}

void TestCompressedRtf::rtfReader_data()
{
    QTest::addColumn<QByteArray>("input");
    const QByteArray rtf = readFile(QStringLiteral(LRV_TEST_DATA_DIR "/letter.rtf"));
    QTest::newRow("compressed fixture")
        << readFile(QStringLiteral(LRV_TEST_DATA_DIR "/letter.lzfu"));
    QTest::newRow("stored") << mela(rtf);
}

void TestCompressedRtf::rtfReader()
{
    QFETCH(QByteArray, input);
    const QByteArray rtf = readFile(QStringLiteral(LRV_TEST_DATA_DIR "/letter.rtf"));
    QVERIFY(!input.isEmpty() && !rtf.isEmpty());

    QBuffer plainBuffer;
    plainBuffer.setData(rtf);
    QTextDocument plain;
    LRVTextRtfReader plainReader(&plainBuffer);
    QVERIFY2(plainReader.read(&plain), qPrintable(plainReader.errorString()));
    QVERIFY(plain.toPlainText().contains(QStringLiteral("approved")));

    QBuffer buffer;
    buffer.setData(input);
    QTextDocument document;
    LRVTextRtfReader reader(&buffer);
    QVERIFY2(reader.read(&document), qPrintable(reader.errorString()));
    QCOMPARE(document.toPlainText(), plain.toPlainText());
}

void TestCompressedRtf::rtfReaderDamaged()
{
    QByteArray input = readFile(QStringLiteral(LRV_TEST_DATA_DIR "/letter.lzfu"));
    QVERIFY(input.size() > 100);
    input[100] = char(input.at(100) ^ 1);
    QBuffer buffer;
    buffer.setData(input);
    QTextDocument document;
    LRVTextRtfReader reader(&buffer);
    QVERIFY(!reader.read(&document));
    QCOMPARE(reader.errorString(), Checksum);
    QVERIFY(document.isEmpty());
}

QTEST_MAIN(TestCompressedRtf)
#include "tst_compressedrtf.moc"
