#include "lrvlistlevel.h"

#include <QDataStream>

QDataStream &operator<<(QDataStream &stream, const LRVTextListLevel &level)
{
    stream << level.text << qint32(level.type) << level.indent << level.firstLineIndent;
    return stream;
}

QDataStream &operator>>(QDataStream &stream, LRVTextListLevel &level)
{
    qint32 type = 0;
    stream >> level.text >> type >> level.indent >> level.firstLineIndent;
    level.type = type;
    return stream;
}

QMetaType lrvListLevelMetaType()
{
    static const QMetaType type = [] {
        qRegisterMetaType<LRVTextListLevel>("QTextListFormat::Level");
        return QMetaType::fromType<LRVTextListLevel>();
    }();
    return type;
}

namespace {

// Known from the start, so that streams and lookups by name find the type
// before any list is made.
void registerListLevel()
{
    lrvListLevelMetaType();
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(registerListLevel)
