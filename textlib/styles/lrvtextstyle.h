#ifndef LRVTEXTSTYLE_H
#define LRVTEXTSTYLE_H

/// \file
/// Text styles: named paragraph and character presets, and their stream form.

#include "lorvane_export.h"

#include <QColor>
#include <QDataStream>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QUuid>

/// A named paragraph and/or character preset with a stable id. Text formats refer to a
/// style through the LRVStyleId property; the RTF reader builds styles from a style sheet
/// and the writer turns them back into one.
class LORVANE_EXPORT LRVTextStyle
{
public:
    /// Bits of styleFlags that say where the style's id goes.
    enum StyleFlag {
        AppliesToCharFormat = 1,  ///< The id goes onto character formats.
        AppliesToBlockFormat = 2, ///< The id goes onto paragraph formats.
    };

    /// Version written by operator<<; versions 1 and 2 are still read.
    static constexpr qint32 StreamVersion = 3;

    /// A style with a null id, no name, empty formats and all flags set.
    LRVTextStyle();

    /// True when every field is equal.
    bool operator==(const LRVTextStyle &other) const;
    /// True when a field differs.
    bool operator!=(const LRVTextStyle &other) const { return !(*this == other); }

    /// The first style in styles with the given id (or name), as a copy; a
    /// default-constructed style when there is none.
    static LRVTextStyle findById(const QList<LRVTextStyle> &styles, const QUuid &id);
    /// \copydoc findById()
    static LRVTextStyle findByName(const QList<LRVTextStyle> &styles, const QString &name,
                                   Qt::CaseSensitivity cs = Qt::CaseSensitive);

    /// Makes "LRVTextStyle" and "QList<LRVTextStyle>" known by name, so that variants
    /// holding them can be read back from a stream. Safe to call more than once.
    static void registerMetaTypes();

    QUuid id;                     ///< Identity; the LRVStyleId of formats refers to it.
    QString name;                 ///< Display name.
    QTextCharFormat charFormat;   ///< The character part.
    QTextBlockFormat blockFormat; ///< The paragraph part.
    int styleFlags = 15;          ///< StyleFlag bits; other bits are only stored.
    QColor colour;                ///< Stored and streamed only.
    QUuid secondId;               ///< Stored and streamed only.
    QString secondText;           ///< Stored and streamed only.
};

/// Stream form of one style: see lrvtextstyle.cpp. Reading leaves the style unchanged when
/// the stream reports an error or carries an unknown version.
LORVANE_EXPORT QDataStream &operator<<(QDataStream &stream, const LRVTextStyle &style);
/// \copydoc operator<<(QDataStream &, const LRVTextStyle &)
LORVANE_EXPORT QDataStream &operator>>(QDataStream &stream, LRVTextStyle &style);

/// Stream form of a style list: a 32-bit count followed by that many styles. Reading clears
/// the list first; if a style cannot be read the list is emptied and reading stops. The
/// count is never trusted for allocation.
LORVANE_EXPORT QDataStream &operator<<(QDataStream &stream, const QList<LRVTextStyle> &styles);
/// \copydoc operator<<(QDataStream &, const QList<LRVTextStyle> &)
LORVANE_EXPORT QDataStream &operator>>(QDataStream &stream, QList<LRVTextStyle> &styles);

Q_DECLARE_METATYPE(LRVTextStyle)

#endif ///< LRVTEXTSTYLE_H
