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
enum class LRVEncapsulatedFormat
{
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
    /// The original's bytes, exactly as the sender's program wrote them: in
    /// the HTML's own charset where it declares one, else in the RTF file's
    /// code page. A character that the encoding cannot hold is written as an
    /// HTML character reference (\c &#N;) in HTML and as \c ? in text.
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
/// not encapsulated RTF or its groups do not balance.
LORVANE_EXPORT bool lrvExtractEncapsulated(const QByteArray &rtf, LRVEncapsulatedBody *body,
                                           QString *errorString = nullptr);
