/*
 * Rebuilds a QTextFormat from stream data, with checks at each level. Streams from before Qt 5 go
 * to Qt's own operator; later ones go through a FormatReader, which reads a type, a property count
 * and then pairs of key and variant. Plain values load by their type id, lists recurse, and
 * brushes and pens are checked while being copied into a buffer that Qt then parses. All steps
 * share the caller's stream and its status, and a false result is passed straight up the chain.
 */
#include "lrvtextformatstream.h"

#include "lrvformatproperties.h"

#include <QBrush>
#include <QByteArray>
#include <QColor>
#include <QIODevice>
#include <QMap>
#include <QPen>
#include <QPointF>
#include <QStringList>
#include <QTransform>
#include <QVariant>

namespace {

// Type ids of streams written with Qt 5 differ for the GUI types and user types.
constexpr quint32 Qt5UserType = 1024;
// For example, Qt 5 id 67 is 3 above the start of this range, so readVariant turns it into
// FirstGuiType + 3, which is QColor.
constexpr quint32 Qt5FirstGuiType = 64;
constexpr quint32 Qt5LastGuiType = 87;
constexpr quint32 Qt5SizePolicy = 121;

// Serves one stream. The read and copy methods return true only while the stream is still Ok and
// false once an error status is set, so a caller can pass false on without reporting anything
// itself.
class FormatReader
{
public:
    explicit FormatReader(QDataStream &stream) : in(stream) {}

    bool readFormat(QTextFormat &format);

private:
    bool ok() const { return in.status() == QDataStream::Ok; }
    // Returns false so that callers can end with it directly. setStatus ignores a new status while
    // an earlier error stands, so a ReadPastEnd is not replaced.
    bool corrupt()
    {
        in.setStatus(QDataStream::ReadCorruptData);
        return false;
    }

    bool readVariant(QVariant &value, int depth);
    bool readPlainValue(QMetaType type, QVariant &value);
    bool readStringList(QVariant &value);
    bool readVariantList(QVariant &value, int depth);

    // Brushes and pens are copied element by element into a buffer with honest counts and
    // then handed to Qt's own readers, which rebuild them exactly.
    template <typename T>
    bool readViaCopy(QVariant &value, bool (FormatReader::*copy)(QDataStream &));
    bool copyBrush(QDataStream &out);
    bool copyPen(QDataStream &out);
    // The status is checked between reading and writing, so a value cut off by the end of the data
    // does not reach the buffer.
    template <typename T> bool copyValue(QDataStream &out)
    {
        T v{};
        in >> v;
        if (!ok())
            return false;
        out << v;
        return true;
    }

    QDataStream &in;
};

bool FormatReader::readFormat(QTextFormat &format)
{
    qint32 type = 0;
    quint32 count = 0;
    in >> type >> count;
    if (!ok())
        return false;
    if (count > LRVTextFormatStream::MaxProperties)
        return corrupt();

    // A key that occurs twice keeps its last value. The map also sorts the keys, so if an old id
    // and its replacement are both present, the numerically larger one is applied last and wins.
    QMap<qint32, QVariant> properties;
    for (quint32 i = 0; i < count; ++i) {
        qint32 key = 0;
        in >> key;
        QVariant value;
        if (!ok() || !readVariant(value, 0))
            return false;
        properties.insert(key, value);
    }

    QTextFormat result(type);
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        qint32 key = it.key();
        // Property ids that older streams used for what Qt 6 keeps elsewhere.
        if (key == QTextFormat::OldFontLetterSpacingType)
            key = QTextFormat::FontLetterSpacingType;
        else if (key == QTextFormat::OldFontStretch)
            key = QTextFormat::FontStretch;
        else if (key == QTextFormat::OldTextUnderlineColor)
            key = QTextFormat::TextUnderlineColor;
        else if (key == QTextFormat::OldFontFamily)
            key = QTextFormat::FontFamilies;
        else if (key == LRVLegacyListLevelsProperty &&
                 it.value().metaType().id() == QMetaType::QVariantList)
            key = LRVListLevelsProperty;
        result.setProperty(key, it.value());
    }
    // The only write to the caller's format, reached after every property has been read.
    format = result;
    return true;
}

bool FormatReader::readVariant(QVariant &value, int depth)
{
    quint32 typeId = 0;
    // The flag must be read to reach the value behind it, but it decides nothing: a valid type
    // marked null still has its data in the stream.
    qint8 isNull = 0;
    in >> typeId >> isNull;
    if (!ok())
        return false;
    if (in.version() < QDataStream::Qt_6_0) {
        if (typeId == Qt5UserType)
            typeId = QMetaType::User;
        else if (typeId >= Qt5FirstGuiType && typeId <= Qt5LastGuiType)
            typeId += QMetaType::FirstGuiType - Qt5FirstGuiType;
        else if (typeId == Qt5SizePolicy)
            typeId = QMetaType::QSizePolicy;
    }

    switch (typeId) {
    // An invalid variant has no data after the null flag, so nothing more is read.
    case QMetaType::UnknownType:
        value = QVariant();
        return true;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::QChar:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QUuid:
    case QMetaType::QUrl:
    case QMetaType::QSize:
    case QMetaType::QSizeF:
    case QMetaType::QPoint:
    case QMetaType::QPointF:
    case QMetaType::QRect:
    case QMetaType::QRectF:
    case QMetaType::QLine:
    case QMetaType::QLineF:
    case QMetaType::QColor:
    case QMetaType::QTextLength:
    case QMetaType::QTransform:
        return readPlainValue(QMetaType(int(typeId)), value);
    case QMetaType::QStringList:
        return readStringList(value);
    case QMetaType::QVariantList:
        return readVariantList(value, depth);
    case QMetaType::QBrush:
        return readViaCopy<QBrush>(value, &FormatReader::copyBrush);
    case QMetaType::QPen:
        return readViaCopy<QPen>(value, &FormatReader::copyPen);
    default:
        // Anything else (user types, containers of other kinds, images) has no place in
        // a text format and would need readers that trust their counts.
        return corrupt();
    }
}

bool FormatReader::readPlainValue(QMetaType type, QVariant &value)
{
    if (!type.isValid())
        return corrupt();
    // load() fills existing storage, so the variant is first created with the right type and a
    // default value.
    QVariant result(type);
    if (!type.load(in, result.data()))
        return corrupt();
    if (!ok())
        return false;
    value = result;
    return true;
}

bool FormatReader::readStringList(QVariant &value)
{
    quint32 count = 0;
    in >> count;
    QStringList list;
    // The count only bounds the loop. If it claims more strings than the data holds, the first
    // read past the end stops the loop and the partial list is dropped.
    for (quint32 i = 0; ok() && i < count; ++i) {
        QString s;
        in >> s;
        list.append(s);
    }
    if (!ok())
        return false;
    value = list;
    return true;
}

bool FormatReader::readVariantList(QVariant &value, int depth)
{
    // Properties start at depth 0 and each list reads its elements one level deeper. Sixteen lists
    // inside each other use depths 0 to 15 and pass; a seventeenth is refused, which bounds the
    // recursion.
    if (depth >= LRVTextFormatStream::MaxNesting)
        return corrupt();
    quint32 count = 0;
    in >> count;
    QVariantList list;
    for (quint32 i = 0; ok() && i < count; ++i) {
        QVariant element;
        if (!readVariant(element, depth + 1))
            return false;
        list.append(element);
    }
    if (!ok())
        return false;
    value = list;
    return true;
}

template <typename T>
bool FormatReader::readViaCopy(QVariant &value, bool (FormatReader::*copy)(QDataStream &))
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Version, byte order and precision all shape the bytes, so the writer here and the reader
        // below must both match the source stream.
        out.setVersion(in.version());
        out.setByteOrder(in.byteOrder());
        out.setFloatingPointPrecision(in.floatingPointPrecision());
        if (!(this->*copy)(out))
            return false;
    }
    QDataStream copied(bytes);
    copied.setVersion(in.version());
    copied.setByteOrder(in.byteOrder());
    copied.setFloatingPointPrecision(in.floatingPointPrecision());
    T result;
    copied >> result;
    // Bytes left over would mean that Qt read a different layout from the one copied, so they
    // count as corrupt too.
    if (copied.status() != QDataStream::Ok || !copied.atEnd())
        return corrupt();
    value = QVariant::fromValue(result);
    return true;
}

// Follows the order in which brushes are streamed: style, colour, gradient data if the style is a
// gradient, then the transform. A solid brush skips the middle part. copyPen calls this as well,
// for the brush inside a pen.
bool FormatReader::copyBrush(QDataStream &out)
{
    quint8 style = 0;
    in >> style;
    if (!ok())
        return false;
    out << style;
    if (!copyValue<QColor>(out))
        return false;

    if (style == Qt::TexturePattern) {
        // An embedded image of unknown length; text formats never carry one.
        return corrupt();
    }
    if (style == Qt::LinearGradientPattern || style == Qt::RadialGradientPattern ||
        style == Qt::ConicalGradientPattern) {
        qint32 gradientType = 0;
        in >> gradientType;
        if (!ok())
            return false;
        out << gradientType;
        // spread, coordinate mode, interpolation mode
        for (int i = 0; i < 3; ++i) {
            if (!copyValue<qint32>(out))
                return false;
        }
        quint32 stopCount = 0;
        in >> stopCount;
        if (!ok())
            return false;
        // Qt sorts unordered stops one by one, which is quadratic in their number.
        if (stopCount > LRVTextFormatStream::MaxGradientStops)
            return corrupt();
        out << stopCount;
        for (quint32 i = 0; i < stopCount; ++i) {
            if (!copyValue<double>(out) || !copyValue<QColor>(out))
                return false;
        }
        // The gradient type decides the geometry: two points for linear, two points and a radius
        // for radial, with a second radius from Qt 6 on. Any other type is read as conical, a
        // point and an angle.
        bool copied = false;
        if (gradientType == QGradient::LinearGradient) {
            copied = copyValue<QPointF>(out) && copyValue<QPointF>(out);
        } else if (gradientType == QGradient::RadialGradient) {
            copied = copyValue<QPointF>(out) && copyValue<QPointF>(out) && copyValue<double>(out);
            if (copied && in.version() >= QDataStream::Qt_6_0)
                copied = copyValue<double>(out);
        } else {
            copied = copyValue<QPointF>(out) && copyValue<double>(out);
        }
        if (!copied)
            return false;
    }
    return copyValue<QTransform>(out);
}

bool FormatReader::copyPen(QDataStream &out)
{
    // The first number packs the line, cap and join styles; the cosmetic flag and the width
    // follow.
    if (!copyValue<quint16>(out) || !copyValue<bool>(out) || !copyValue<double>(out))
        return false;
    if (!copyBrush(out) || !copyValue<double>(out))
        return false;
    quint32 dashCount = 0;
    in >> dashCount;
    if (!ok())
        return false;
    // Written before its dashes are read. Should they run out, the copy fails and readViaCopy
    // drops the buffer, so Qt does not parse a count without its values.
    out << dashCount;
    for (quint32 i = 0; i < dashCount; ++i) {
        if (!copyValue<double>(out))
            return false;
    }
    return copyValue<double>(out) && copyValue<bool>(out);
}

} // namespace

bool LRVTextFormatStream::read(QDataStream &stream, QTextFormat &format)
{
    if (stream.version() < QDataStream::Qt_5_0) {
        // Streams older than Qt 5 use another variant layout; leave them to Qt.
        QTextFormat result;
        stream >> result;
        if (stream.status() != QDataStream::Ok)
            return false;
        format = result;
        return true;
    }
    // The reader works on the caller's stream itself, so after a failure the position stays where
    // reading stopped.
    FormatReader reader(stream);
    return reader.readFormat(format);
}
