#ifndef LRVTEXTSTYLE_H
#define LRVTEXTSTYLE_H

#include "lorvane_export.h"

#include <QColor>
#include <QDataStream>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QUuid>

// A named paragraph and/or character preset with a stable id. Text formats refer to a
// style through the LRVStyleId property; the RTF reader builds styles from a style sheet
// and the writer turns them back into one.
class LORVANE_EXPORT LRVTextStyle
{
public:
    // Bits of styleFlags that say where the style's id goes.
    enum StyleFlag {
        AppliesToCharFormat = 1,
        AppliesToBlockFormat = 2,
    };

    // Version written by operator<<; versions 1 and 2 are still read.
    static constexpr qint32 StreamVersion = 3;

    LRVTextStyle();

    bool operator==(const LRVTextStyle &other) const;
    bool operator!=(const LRVTextStyle &other) const { return !(*this == other); }

    // The first style in styles with the given id (or name), as a copy; a
    // default-constructed style when there is none.
    static LRVTextStyle findById(const QList<LRVTextStyle> &styles, const QUuid &id);
    static LRVTextStyle findByName(const QList<LRVTextStyle> &styles, const QString &name,
                                   Qt::CaseSensitivity cs = Qt::CaseSensitive);

    // Makes "LRVTextStyle" and "QList<LRVTextStyle>" known by name, so that variants
    // holding them can be read back from a stream. Safe to call more than once.
    static void registerMetaTypes();

    QUuid id;
    QString name;
    QTextCharFormat charFormat;
    QTextBlockFormat blockFormat;
    int styleFlags = 15;
    QColor colour;
    QUuid secondId;
    QString secondText;
};

// Stream form of one style: see lrvtextstyle.cpp. Reading leaves the style unchanged when
// the stream reports an error or carries an unknown version.
LORVANE_EXPORT QDataStream &operator<<(QDataStream &stream, const LRVTextStyle &style);
LORVANE_EXPORT QDataStream &operator>>(QDataStream &stream, LRVTextStyle &style);

// Stream form of a style list: a 32-bit count followed by that many styles. Reading clears
// the list first; if a style cannot be read the list is emptied and reading stops. The
// count is never trusted for allocation.
LORVANE_EXPORT QDataStream &operator<<(QDataStream &stream, const QList<LRVTextStyle> &styles);
LORVANE_EXPORT QDataStream &operator>>(QDataStream &stream, QList<LRVTextStyle> &styles);

Q_DECLARE_METATYPE(LRVTextStyle)

#endif // LRVTEXTSTYLE_H
