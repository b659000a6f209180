#pragma once

/// \file
/// The list model shared by the RTF reader and writer: level records, level
/// types, bullet characters and styles, and the conversions between level
/// records and the list format of the text layer.

#include "lorvane_export.h"

#include "lrvlistlevel.h"

#include <QList>
#include <QString>

class QTextBlock;
class QTextListFormat;

/// Numbering kind of a level.
enum LRVListLevelType : int {
    LRVListLevelBullet = 0,
    LRVListLevelDecimal = 1,
    LRVListLevelLowerAlpha = 2,
    LRVListLevelUpperAlpha = 3,
    LRVListLevelLowerRoman = 4,
    LRVListLevelUpperRoman = 5,
};

/// Bullet styles beyond Qt's ListDisc (-1), ListCircle (-2) and ListSquare (-3).
enum LRVListBulletStyle : int {
    LRVListHyphen = -103,
    LRVListDiamond = -104,
    LRVListCheck = -105,
};

/// One level of a list as RTF describes it.
struct LORVANE_EXPORT LRVListLevelDef
{
    /// Number text with %n placeholders, or the bullet text.
    QString levelText;
    /// Marker words such as {disc}, or {decimal} followed by a period.
    QString levelMarker;
    /// An LRVListLevelType.
    int type = LRVListLevelBullet;
    /// Left indent, document units.
    double indent = 0.0;
    /// Absolute first-line position (indent plus first-line offset), document
    /// units.
    double firstLineIndent = 0.0;
    /// The first number of the level (\\levelstartat).
    int startAt = 1;
};

/// Stores the levels, converted by toQtLevel, in LRVListLevelsProperty of the
/// format. Nothing else of the format changes.
LORVANE_EXPORT void levelsToListFormat(QTextListFormat &format,
                                       const QList<LRVListLevelDef> &levels);
/// The text layer's level for a level record; a level without text takes its
/// text and type from the marker words.
LORVANE_EXPORT LRVTextListLevel toQtLevel(const LRVListLevelDef &level);
/// The level records a list format carries; empty when it carries none.
LORVANE_EXPORT QList<LRVListLevelDef> levelsOfListFormat(const QTextListFormat &format);

/// The QTextListFormat style a level stands for.
LORVANE_EXPORT int styleOfLevel(const LRVListLevelDef &level);
/// The style of level n of a list format, falling back on the format's style.
LORVANE_EXPORT int listStyleForLevel(const QTextListFormat &format, int n);
/// The style of a block's list level, or of the block format when the block is
/// in no list (0 when it has none).
LORVANE_EXPORT int listStyleOfBlock(const QTextBlock &block);

/// The list format of one run of a list in Qt's own model: the items of one
/// level under one parent item. Style, number prefix and suffix come from level
/// n (the closest Qt can draw: composite numbers such as "%1.%0." show the
/// level's own number with the text around it, bullets Qt has no shape for
/// take the nearest of disc, circle and square); the indent is n + 1 steps, so
/// that Qt's layout, HTML and Markdown nest the runs. The levels themselves are
/// stored too (levelsToListFormat), for the writer.
LORVANE_EXPORT QTextListFormat listFormatForLevel(const QList<LRVListLevelDef> &levels, int n);
/// The Qt list style that draws a level: a standard style, never one of ours.
LORVANE_EXPORT int qtListStyleOfLevel(const LRVListLevelDef &level);
/// The number prefix and suffix around a level's own number in its level text.
/// Text before the first placeholder is the prefix, text after the own
/// number's placeholder (%0) the suffix; a text without it gives "" and ".".
LORVANE_EXPORT void numberAffixes(const QString &levelText, QString *prefix, QString *suffix);

/// True when the text is not empty, has no letter or digit and has at least one
/// bullet character.
LORVANE_EXPORT bool isBulletText(const QString &text);
/// The style of the first bullet character of the text; 0 when there is none.
LORVANE_EXPORT int bulletStyleOfText(const QString &text);
/// True for the bullet styles: Qt's disc, circle and square and the
/// LRVListBulletStyle values.
LORVANE_EXPORT bool isBulletStyle(int style);
/// The bullet style a character stands for; 0 when it is no bullet character.
LORVANE_EXPORT int bulletStyleOfChar(QChar c);
/// The character that draws a bullet style; a null QChar for other styles.
LORVANE_EXPORT QChar bulletCharOfStyle(int style);

/// Bullet characters replaced by the ones the writer puts out.
LORVANE_EXPORT QString normaliseBullets(const QString &text);
/// Bullet characters replaced by the ones the reader keeps.
LORVANE_EXPORT QString normaliseReadBullets(const QString &text);
