#pragma once

// Encoding names for mail bodies, shared by the encapsulated-body extractor
// and the message reader.

#include <QByteArray>
#include <QString>

// The name under which both ICU and QStringConverter know a Windows code
// page; empty for one neither has a converter for, or one that cannot carry
// 8-bit text (UTF-16 and the like).
QByteArray lrvCodePageEncodingName(int codePage);

// The encoding an HTML document declares (the first <meta> with a charset or
// an http-equiv content type), as browsers read the label (iso-8859-1 as
// windows-1252, gb2312 as GBK, ...); empty where it declares none that keeps
// ASCII as it is.
QByteArray lrvHtmlDeclaredEncoding(const QByteArray &html);

// bytes decoded from encoding, as UTF-8 where the encoding is empty or
// unknown.
QString lrvDecodeMailBytes(const QByteArray &bytes, const QByteArray &encoding);
