#pragma once

/// \file
/// Keeps the lengths, sizes and counts of a document's formats within what
/// Qt's layout lays out in bounded time. A format property taken from outside
/// (an RTF control word, an HTML attribute, a Markdown import) can carry any
/// number, and Qt's layout takes it as given: a cell padding of a hundred
/// million pixels keeps a view, a print or a PDF conversion of the document
/// busy for good. These functions keep each such property within the range a
/// word processor accepts; values inside that range are left exactly as
/// they are.

#include "lorvane_export.h"

class QTextDocument;
class QTextFormat;

/// The ranges that lrvBoundFormat() keeps format properties in.
struct LRVFormatLimits
{
    /// The longest length, either way, in twips: 22 inches, the most a word
    /// processor accepts for a page, an indent or a spacing.
    static constexpr int MaxLengthTwips = 31680;
    /// The largest font size in points (Word's 1,638 pt).
    static constexpr double MaxFontPointSize = 1638.0;
    /// The largest share, either way, that a length given in percent may
    /// take (ten times its container).
    static constexpr double MaxPercentage = 1000.0;
    /// The largest proportional line height, in percent (132 lines).
    static constexpr double MaxProportionalLineHeight = 13200.0;
    /// The largest baseline shift, either way, in percent of the font's
    /// height.
    static constexpr double MaxBaselineOffset = 10000.0;
    /// The most indentation steps (QTextFormat::BlockIndent,
    /// QTextFormat::ListIndent).
    static constexpr int MaxIndentSteps = 100;

    /// MaxLengthTwips in document units (points x D / 72, D being the
    /// resolution Qt's text layout assumes).
    static double maxLength();
};

/// Brings every length, size and count of \a format that Qt's layout uses
/// within LRVFormatLimits: margins, indents, line heights, tab positions,
/// font sizes and spacings, baseline shifts, outline pens, frame and table
/// borders, margins, paddings, widths, heights and column widths, cell
/// paddings and borders, image sizes and list indents. Values in range are
/// untouched. Returns whether anything changed.
LORVANE_EXPORT bool lrvBoundFormat(QTextFormat &format);

/// Applies lrvBoundFormat() to every format in use in \a document (blocks,
/// their character formats, text runs, frames, tables and their cells,
/// lists) and bounds the default tab distance and the root frame. A
/// document whose formats are all in range is not touched and costs one
/// look at each distinct format. Returns the number of objects whose format
/// was changed.
LORVANE_EXPORT int lrvBoundDocumentFormats(QTextDocument *document);
