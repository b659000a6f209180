#include "lrvtextstyle.h"

#include "lrvtextformatstream.h"

#include <QByteArray>
#include <QIODevice>
#include <QTextOption>

// Stream form, version 3 (integers in the stream's byte order):
//   qint32 version, QUuid id, QString name, QTextCharFormat charFormat,
//   QByteArray paragraph bytes, qint32 styleFlags, QColor colour, QUuid secondId,
//   QString secondText.
// The paragraph bytes hold a stream of their own (default settings): the block format
// without its tab positions, a qint32 tab count and per tab a qint16 type, a double
// position and a QChar delimiter. Tab positions live in the format as variants that Qt
// cannot stream, hence the separate list.
//
// Version 2 had the block format in its plain stream form in place of the bytes; version 1
// held only qint32 styleFlags, charFormat and blockFormat, and such a style gets a new id.

namespace {

const int textStyleMetaTypeId = qRegisterMetaType<LRVTextStyle>("LRVTextStyle");
const int textStyleListMetaTypeId = qRegisterMetaType<QList<LRVTextStyle>>("QList<LRVTextStyle>");

bool streamOk(const QDataStream &stream)
{
    return stream.status() == QDataStream::Ok;
}

bool readCharFormat(QDataStream &stream, QTextCharFormat &format)
{
    QTextFormat read;
    if (!LRVTextFormatStream::read(stream, read))
        return false;
    format = read.toCharFormat();
    return true;
}

bool readBlockFormat(QDataStream &stream, QTextBlockFormat &format)
{
    QTextFormat read;
    if (!LRVTextFormatStream::read(stream, read))
        return false;
    format = read.toBlockFormat();
    return true;
}

QByteArray blockFormatBytes(const QTextBlockFormat &blockFormat)
{
    QTextBlockFormat withoutTabs = blockFormat;
    const QList<QTextOption::Tab> tabs = withoutTabs.tabPositions();
    withoutTabs.clearProperty(QTextFormat::TabPositions);

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << withoutTabs;
    out << qint32(tabs.size());
    for (const QTextOption::Tab &tab : tabs)
        out << qint16(tab.type) << double(tab.position) << tab.delimiter;
    return bytes;
}

bool blockFormatFromBytes(const QByteArray &bytes, QTextBlockFormat &blockFormat)
{
    if (bytes.isEmpty()) {
        blockFormat = QTextBlockFormat();
        return true;
    }
    QDataStream in(bytes);
    QTextBlockFormat format;
    if (!readBlockFormat(in, format))
        return false;
    qint32 tabCount = 0;
    in >> tabCount;
    QList<QTextOption::Tab> tabs;
    // The count is only a promise: every tab is read before it is kept.
    for (qint32 i = 0; streamOk(in) && i < tabCount; ++i) {
        qint16 type = 0;
        double position = 0;
        QChar delimiter;
        in >> type >> position >> delimiter;
        // Only Qt's four tab kinds are tab types; anything else is bad data.
        if (type < QTextOption::LeftTab || type > QTextOption::DelimiterTab)
            in.setStatus(QDataStream::ReadCorruptData);
        else
            tabs.append(QTextOption::Tab(position, QTextOption::TabType(type), delimiter));
    }
    if (!streamOk(in))
        return false;
    if (tabCount > 0)
        format.setTabPositions(tabs);
    blockFormat = format;
    return true;
}

// Reads the fields that follow the version; false when the data is bad.
bool readStyleBody(QDataStream &stream, qint32 version, LRVTextStyle &style)
{
    switch (version) {
    case 1: {
        qint32 flags = 0;
        stream >> flags;
        if (!streamOk(stream) || !readCharFormat(stream, style.charFormat) ||
            !readBlockFormat(stream, style.blockFormat))
            return false;
        style.styleFlags = flags;
        style.id = QUuid::createUuid();
        return true;
    }
    case 2:
    case 3: {
        stream >> style.id >> style.name;
        if (!streamOk(stream) || !readCharFormat(stream, style.charFormat))
            return false;
        if (version == 2) {
            if (!readBlockFormat(stream, style.blockFormat))
                return false;
        } else {
            QByteArray bytes;
            stream >> bytes;
            if (!streamOk(stream))
                return false;
            if (!blockFormatFromBytes(bytes, style.blockFormat)) {
                stream.setStatus(QDataStream::ReadCorruptData);
                return false;
            }
        }
        qint32 flags = 0;
        stream >> flags >> style.colour >> style.secondId >> style.secondText;
        style.styleFlags = flags;
        return streamOk(stream);
    }
    default:
        return false;
    }
}

// QTextFormat's own comparison depends on the order in which properties were set, which a
// stream does not keep; two formats with the same type and properties are the same here.
bool sameFormat(const QTextFormat &a, const QTextFormat &b)
{
    return a.type() == b.type() && a.properties() == b.properties();
}

} // namespace

LRVTextStyle::LRVTextStyle() = default;

bool LRVTextStyle::operator==(const LRVTextStyle &other) const
{
    return id == other.id && name == other.name && sameFormat(charFormat, other.charFormat) &&
           sameFormat(blockFormat, other.blockFormat) && styleFlags == other.styleFlags &&
           colour == other.colour && secondId == other.secondId && secondText == other.secondText;
}

LRVTextStyle LRVTextStyle::findById(const QList<LRVTextStyle> &styles, const QUuid &id)
{
    for (const LRVTextStyle &style : styles) {
        if (style.id == id)
            return style;
    }
    return LRVTextStyle();
}

LRVTextStyle LRVTextStyle::findByName(const QList<LRVTextStyle> &styles, const QString &name,
                                      Qt::CaseSensitivity cs)
{
    for (const LRVTextStyle &style : styles) {
        if (style.name.compare(name, cs) == 0)
            return style;
    }
    return LRVTextStyle();
}

void LRVTextStyle::registerMetaTypes()
{
    // The registrations run when this file is loaded; touching them keeps the linker from
    // dropping them and makes the call meaningful for callers that want to be explicit.
    Q_UNUSED(textStyleMetaTypeId);
    Q_UNUSED(textStyleListMetaTypeId);
    qRegisterMetaType<LRVTextStyle>("LRVTextStyle");
    qRegisterMetaType<QList<LRVTextStyle>>("QList<LRVTextStyle>");
}

QDataStream &operator<<(QDataStream &stream, const LRVTextStyle &style)
{
    stream << LRVTextStyle::StreamVersion << style.id << style.name << style.charFormat
           << blockFormatBytes(style.blockFormat) << qint32(style.styleFlags) << style.colour
           << style.secondId << style.secondText;
    return stream;
}

QDataStream &operator>>(QDataStream &stream, LRVTextStyle &style)
{
    qint32 version = 0;
    stream >> version;
    if (!streamOk(stream))
        return stream;
    if (version < 1 || version > LRVTextStyle::StreamVersion)
        return stream; // unknown version: nothing more is read, the style stays as it was

    // Read into a fresh style so that bad data never leaves a half-read one behind.
    LRVTextStyle read;
    if (readStyleBody(stream, version, read))
        style = read;
    return stream;
}

QDataStream &operator<<(QDataStream &stream, const QList<LRVTextStyle> &styles)
{
    stream << quint32(styles.size());
    for (const LRVTextStyle &style : styles)
        stream << style;
    return stream;
}

QDataStream &operator>>(QDataStream &stream, QList<LRVTextStyle> &styles)
{
    styles.clear();
    quint32 count = 0;
    stream >> count;
    // No reserve(count): the count comes from the data. Each style takes at least its
    // version from the stream, so a false count ends with the data.
    for (quint32 i = 0; streamOk(stream) && i < count; ++i) {
        LRVTextStyle style;
        stream >> style;
        if (!streamOk(stream)) {
            styles.clear();
            break;
        }
        styles.append(style);
    }
    return stream;
}
