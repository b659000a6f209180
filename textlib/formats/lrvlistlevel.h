#pragma once

// The text layer's value for one level of a list. A list format keeps its
// levels as a QVariantList of these in LRVListLevelsProperty, level 0 first.
// The type is known to the meta-type system under the name
// "QTextListFormat::Level" as well as under its own.

#include "lorvane_export.h"

#include <QMetaType>
#include <QString>

class QDataStream;

struct LORVANE_EXPORT LRVTextListLevel
{
    // Number text with %n placeholders (n counting up from this level), or
    // the bullet text.
    QString text;
    // An LRVListLevelType.
    int type = 0;
    // Left indent of the level's paragraphs, document units.
    double indent = 0.0;
    // Absolute first-line position (indent plus first-line offset), document
    // units.
    double firstLineIndent = 0.0;

    friend bool operator==(const LRVTextListLevel &a, const LRVTextListLevel &b)
    {
        return a.text == b.text && a.type == b.type && a.indent == b.indent &&
               a.firstLineIndent == b.firstLineIndent;
    }
    friend bool operator!=(const LRVTextListLevel &a, const LRVTextListLevel &b)
    {
        return !(a == b);
    }
};

LORVANE_EXPORT QDataStream &operator<<(QDataStream &stream, const LRVTextListLevel &level);
LORVANE_EXPORT QDataStream &operator>>(QDataStream &stream, LRVTextListLevel &level);

Q_DECLARE_METATYPE(LRVTextListLevel)

// Registers the level type, once per process, under "QTextListFormat::Level"
// and returns it.
LORVANE_EXPORT QMetaType lrvListLevelMetaType();
