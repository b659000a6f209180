#pragma once

/// \file
/// Outlook messages (\c .msg files): OLE compound files that keep a
/// message's properties in streams of their own. lrvReadOutlookMessage()
/// gives the parts a converter needs: the bodies (compressed RTF, HTML,
/// plain text), the attachments with their content ids, and the messages
/// attached to the message, each read the same way.

#include "lorvane_export.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <vector>

/// A file attached to a message.
struct LORVANE_EXPORT LRVMessageAttachment
{
    /// Its file name (the long one where the message has it), as the sender
    /// gave it: not safe as a path.
    QString fileName;
    /// Its content id, by which an HTML body refers to it as \c cid:...
    /// (without the angle brackets); empty where it has none.
    QString contentId;
    /// Its MIME type where the message gives one.
    QString mimeType;
    /// Its bytes.
    QByteArray data;
};

/// Limits for lrvReadOutlookMessage().
struct LRVOutlookMessageOptions
{
    /// The most bytes a file may hold in all streams read; larger messages
    /// are refused. 512 MiB by default.
    qint64 maxTotalSize = qint64(512) << 20;
    /// How deep messages attached to messages are followed (deeper ones are
    /// left out).
    int maxDepth = 8;
};

/// An Outlook message as lrvReadOutlookMessage() reads it.
struct LORVANE_EXPORT LRVOutlookMessage
{
    /// The subject.
    QString subject;
    /// The sender's display name and address, where given.
    QString senderName;
    /// The sender's address.
    QString senderAddress;
    /// The body as compressed RTF, as stored (see lrvcompressedrtf.h);
    /// empty where the message has none.
    QByteArray compressedRtf;
    /// The HTML body's bytes, as stored; empty where the message has none.
    QByteArray htmlBody;
    /// The encoding of htmlBody where the message fixes it (an HTML body
    /// stored as a Unicode string is given here in UTF-8); empty where the
    /// HTML's own charset, else the code page, decides.
    QByteArray htmlEncoding;
    /// The plain-text body; empty where the message has none.
    QString plainBody;
    /// The message's code page (its internet code page where it names one),
    /// in which the HTML body is written unless the HTML says otherwise;
    /// 0 where the message names none.
    int codePage = 0;
    /// The attached files, in the message's order.
    QList<LRVMessageAttachment> attachments;
    /// The messages attached to this one, in the message's order.
    std::vector<LRVOutlookMessage> attachedMessages;

    /// The encoding the HTML body is in: htmlEncoding where set, else the
    /// charset the HTML declares, else the message's code page, else UTF-8.
    QByteArray htmlBodyEncoding() const;
    /// The HTML body decoded from htmlBodyEncoding().
    QString htmlText() const;
};

/// Whether \a head (the first 8 bytes or more of a file) starts like an
/// OLE compound file, the container of Outlook messages.
LORVANE_EXPORT bool lrvIsCompoundFile(const QByteArray &head);

/// Reads the Outlook message in \a bytes into \a message. Returns false,
/// with a message in \a errorString when not null, when the bytes are not a
/// compound file, the file is damaged, it holds no message, or it is larger
/// than \a options allows.
LORVANE_EXPORT bool lrvReadOutlookMessage(const QByteArray &bytes, LRVOutlookMessage *message,
                                          QString *errorString = nullptr,
                                          const LRVOutlookMessageOptions &options = {});
