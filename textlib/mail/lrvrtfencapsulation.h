#pragma once

/// \file
/// RTF that encapsulates another format: mail programs that convert an HTML
/// or plain-text message to RTF mark the file with \c \\fromhtml1 or
/// \c \\fromtext and keep the original in it, the HTML's tags in
/// \c {\\*\\htmltag ...} groups and the parts that are RTF only behind
/// \c \\htmlrtf. The functions here tell such a file by its header and give
/// the original back.

#include "lorvane_export.h"

#include <QByteArray>
#include <QString>

/// The format an RTF file encapsulates.
enum class LRVEncapsulatedFormat {
    /// Not encapsulated: ordinary RTF.
    None,
    /// HTML (\c \\fromhtml1).
    Html,
    /// Plain text (\c \\fromtext).
    Text
};

/// An encapsulated original, as lrvExtractEncapsulated() gives it back.
struct LORVANE_EXPORT LRVEncapsulatedBody
{
    /// What it is; None when nothing was extracted.
    LRVEncapsulatedFormat format = LRVEncapsulatedFormat::None;
    /// The original's bytes, as the sender's program wrote them: escaped and
    /// literal 8-bit bytes are kept as they are, other characters (\c \\uN,
    /// and text under a font of another code page) are encoded into
    /// \a encoding. That is the charset the HTML declares where it declares
    /// one that is known; else the code page that all 8-bit text of the file
    /// is in: the document's (\c \\ansicpg, 1252 by default) or the one of
    /// the fonts the text is written in. HTML with text in several code pages
    /// is given in the document's code page, and a character that the
    /// encoding cannot hold is written as an HTML character reference
    /// (<code>\&amp;\#N;</code>). Text that no one code page holds is given in UTF-8. HTML
    /// that declares UTF-8 while its 8-bit bytes are not UTF-8 (its writer
    /// wrote it in the code page) has them decoded and encoded too.
    QByteArray bytes;
    /// The name of the encoding \a bytes are in, as QStringConverter and
    /// ICU know it ("UTF-8", "windows-1252", ...).
    QByteArray encoding;

    /// \a bytes decoded from \a encoding.
    QString text() const;
};

/// The format that the RTF in \a rtf says it encapsulates: looks at the
/// file's header only (up to the first text of the body).
LORVANE_EXPORT LRVEncapsulatedFormat lrvEncapsulatedFormat(const QByteArray &rtf);

/// Extracts into \a body the HTML or text that \a rtf encapsulates. Returns
/// false, with a message in \a errorString when not null, when the file is
/// not encapsulated RTF, its groups do not balance or nest more than 10000
/// deep, or nothing is encapsulated; \a body is then empty.
///
/// Of the HTML, the tags (\c {\\*\\htmltag ...} groups) and the text
/// outside them are kept; what \c \\htmlrtf marks (up to \c \\htmlrtf0
/// or the end of its group) and the other destinations (font table,
/// pictures, \c {\\* ...} groups...) are not. An \c {\\*\\mhtmltag ...}
/// group (a tag whose links were rewritten for the message) is kept as a
/// tag, and the htmltag group that comes right after it, the same tag in
/// its other form, is dropped.
LORVANE_EXPORT bool lrvExtractEncapsulated(const QByteArray &rtf, LRVEncapsulatedBody *body,
                                           QString *errorString = nullptr);
