#pragma once

// The body of a message as a converter takes it: bytes read from a file may
// be an Outlook message, compressed RTF or RTF, and RTF may encapsulate the
// HTML or text the sender wrote. lrvResolveMailBody() finds what there is;
// the converter then picks the form that suits its output (the sender's HTML
// for HTML, the RTF for pages).

#include "lrvoutlookmessage.h"
#include "lrvrtfencapsulation.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

class QTextDocument;

struct LRVMailBody
{
    // Whether the bytes were a message (an Outlook file or compressed RTF)
    // rather than plain RTF.
    bool fromMessage = false;
    // The RTF body, decompressed; empty where there is none.
    QByteArray rtf;
    // The HTML the sender wrote (encapsulated in the RTF, else the message's
    // HTML body): its bytes and their encoding; empty where there is none.
    QByteArray htmlBytes;
    QByteArray htmlEncoding;
    // The plain text the sender wrote (encapsulated text, else the message's
    // plain body) where there is neither RTF nor HTML to give it.
    QString text;
    bool hasText = false;
    // The message's attachments (the pictures that cid: URLs name) and the
    // messages attached to it.
    QList<LRVMessageAttachment> attachments;
    std::vector<LRVOutlookMessage> attachedMessages;

    bool hasHtml() const { return !htmlBytes.isEmpty(); }
    QString htmlText() const;
};

// Finds the body in bytes read from a file. Plain RTF comes back as it is
// (with the HTML or text it encapsulates); an Outlook message gives its
// compressed RTF, else its HTML body, else its plain one. Returns false with
// a message in error for a damaged message or compressed stream.
bool lrvResolveMailBody(const QByteArray &bytes, LRVMailBody *body, QString *error);

// The body of an Outlook message read already, as lrvResolveMailBody gives it.
bool lrvMessageBody(const LRVOutlookMessage &message, LRVMailBody *body, QString *error);

// The attachment a "cid:" URL names (with or without the scheme, compared
// case-insensitively), or null.
const LRVMessageAttachment *
lrvAttachmentForContentId(const QList<LRVMessageAttachment> &attachments, const QString &url);

// Builds document from the sender's HTML with the message's attached
// pictures as the resources its cid: URLs name.
void lrvDocumentFromMailHtml(const LRVMailBody &body, QTextDocument *document);

// For RTF that encapsulates HTML or text (rtf, the whole file): when the RTF
// rendition read into document lacks the original's text (an HTML-only body
// that keeps nothing outside its tags), builds document from the original
// instead, the HTML through Qt's importer, its text that names no size at
// defaultPointSize (as the reader sets RTF text that names none). Returns
// whether it did.
bool lrvReplaceWithEncapsulatedOriginal(const QByteArray &rtf, QTextDocument *document,
                                        qreal defaultPointSize);
