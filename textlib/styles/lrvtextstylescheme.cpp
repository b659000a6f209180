/*
 * Streams a style scheme in a versioned form. Writing goes through the public getters, while
 * reading fills the members directly as a friend and emits no signals.
 */
#include "lrvtextstylescheme.h"

LRVTextStyleScheme::LRVTextStyleScheme(QObject *parent) : QObject(parent) {}

LRVTextStyleScheme::~LRVTextStyleScheme() = default;

QDataStream &operator<<(QDataStream &stream, const LRVTextStyleScheme &scheme)
{
    stream << LRVTextStyleScheme::StreamVersion << scheme.flag() << scheme.styles();
    return stream;
}

QDataStream &operator>>(QDataStream &stream, LRVTextStyleScheme &scheme)
{
    qint32 version = 0;
    stream >> version;
    if (stream.status() != QDataStream::Ok)
        return stream;

    if (version == 1) {
        // Version 1 carries no flag, so m_flag keeps its present value.
        qint32 count = 0;
        stream >> count;
        scheme.m_styles.clear();
        // As with style lists, the count is not trusted and a bad style empties the list.
        for (qint32 i = 0; stream.status() == QDataStream::Ok && i < count; ++i) {
            QString name;
            LRVTextStyle style;
            stream >> name >> style;
            // Leaves before the failed style is appended; the check after the loop then empties
            // the list.
            if (stream.status() != QDataStream::Ok)
                break;
            style.name = name;
            scheme.m_styles.append(style);
        }
        if (stream.status() != QDataStream::Ok)
            scheme.m_styles.clear();
    } else if (version == 2) {
        bool flag = false;
        stream >> flag;
        if (stream.status() != QDataStream::Ok)
            return stream;
        // Stored only once it was read whole. It stays set even if the styles after it fail, which
        // leaves the list empty.
        scheme.m_flag = flag;
        stream >> scheme.m_styles;
    }
    return stream;
}
