#pragma once

/// \file
/// The text layer's value for one level of a list. A list format keeps its
/// levels as a QVariantList of these in LRVListLevelsProperty, level 0 first.
/// The type is known to the meta-type system under the name
/// "QTextListFormat::Level" as well as under its own.

#include "lorvane_export.h"

#include <QMetaType>
#include <QString>

class QDataStream;

/// One level of a list as the text layer keeps it (see the file description).
struct LORVANE_EXPORT LRVTextListLevel
{
    /// Number text with %n placeholders (n counting up from this level), or
    /// the bullet text.
    QString text;
    /// An LRVListLevelType.
    int type = 0;
    /// Left indent of the level's paragraphs, document units.
    double indent = 0.0;
    /// Absolute first-line position (indent plus first-line offset), document
    /// units.
    double firstLineIndent = 0.0;

    /// True when all four fields are equal.
    friend bool operator==(const LRVTextListLevel &a, const LRVTextListLevel &b)
    {
        return a.text == b.text && a.type == b.type && a.indent == b.indent &&
               a.firstLineIndent == b.firstLineIndent;
    }
    /// True when a field differs.
    friend bool operator!=(const LRVTextListLevel &a, const LRVTextListLevel &b)
    {
        return !(a == b);
    }
};

/// Stream form of a level: text, type, indent and first-line position.
LORVANE_EXPORT QDataStream &operator<<(QDataStream &stream, const LRVTextListLevel &level);
/// \copydoc operator<<(QDataStream &, const LRVTextListLevel &)
LORVANE_EXPORT QDataStream &operator>>(QDataStream &stream, LRVTextListLevel &level);

Q_DECLARE_METATYPE(LRVTextListLevel)

/// Registers the level type, once per process, under "QTextListFormat::Level"
/// and returns it.
LORVANE_EXPORT QMetaType lrvListLevelMetaType();
