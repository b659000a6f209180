// The Outlook message reader over arbitrary bytes, and the bodies the
// converter finds in what it reads: the compound file, its streams, the
// compressed RTF and the encapsulated HTML of each message and attached
// message.

#include "fuzzapp.h"
#include "lrvmailbody.h"
#include "lrvoutlookmessage.h"

#include <QTextDocument>

namespace {

void takeBody(const LRVOutlookMessage &message, int depth)
{
    LRVMailBody body;
    QString error;
    if (lrvMessageBody(message, &body, &error)) {
        if (body.hasHtml()) {
            QTextDocument document;
            lrvDocumentFromMailHtml(body, &document);
            (void)document.toPlainText();
        }
    }
    for (const LRVMessageAttachment &attachment : message.attachments)
        (void)lrvAttachmentForContentId(message.attachments, attachment.contentId);
    if (depth < 4) {
        for (const LRVOutlookMessage &attached : message.attachedMessages)
            takeBody(attached, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    LRVOutlookMessage message;
    QString error;
    if (lrvReadOutlookMessage(bytes, &message, &error))
        takeBody(message, 0);
    return 0;
}
