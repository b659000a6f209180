#include "lrvmailbody.h"

#include "lrvcompressedrtf.h"
#include "lrvformatbounds.h"
#include "lrvmailencodings.h"

#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace {

// The RTF's encapsulated original, where it has one, into body.
void takeEncapsulated(LRVMailBody *body)
{
    if (lrvEncapsulatedFormat(body->rtf) == LRVEncapsulatedFormat::None)
        return;
    LRVEncapsulatedBody original;
    if (!lrvExtractEncapsulated(body->rtf, &original))
        return;
    if (original.format == LRVEncapsulatedFormat::Html && !original.bytes.isEmpty()) {
        body->htmlBytes = original.bytes;
        body->htmlEncoding = original.encoding;
    } else if (original.format == LRVEncapsulatedFormat::Text) {
        body->text = original.text();
        body->hasText = true;
    }
}

// The letters and digits of a text, by kind, for a measure of how much of
// one text another holds.
QHash<QString, int> wordCounts(const QString &text)
{
    QHash<QString, int> counts;
    QString word;
    auto flush = [&] {
        if (!word.isEmpty())
            ++counts[word];
        word.clear();
    };
    for (const QChar ch : text) {
        if (ch.isLetterOrNumber())
            word += ch.toCaseFolded();
        else
            flush();
    }
    flush();
    return counts;
}

// The share of the words of original that rendition holds.
double sharedWords(const QString &original, const QString &rendition)
{
    const QHash<QString, int> wanted = wordCounts(original);
    const QHash<QString, int> got = wordCounts(rendition);
    qint64 total = 0;
    qint64 kept = 0;
    for (auto it = wanted.constBegin(); it != wanted.constEnd(); ++it) {
        total += it.value();
        kept += qMin(it.value(), got.value(it.key()));
    }
    return total == 0 ? 1.0 : double(kept) / double(total);
}

// Runs that name no size get pointSize, as RTF text that names none has
// RTF's default: the document reads, shows and is written back as the
// reader's documents are.
void giveTextSize(QTextDocument *document, qreal pointSize)
{
    // The runs are found first: a change of format merges and splits the
    // fragments being walked.
    QList<QPair<int, int>> unsized;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.hasProperty(QTextFormat::FontPointSize) &&
                !format.hasProperty(QTextFormat::FontPixelSize))
                unsized.append({fragment.position(), fragment.length()});
        }
    }
    QTextCharFormat sized;
    sized.setFontPointSize(pointSize);
    QTextCursor cursor(document);
    for (const auto &[position, length] : std::as_const(unsized)) {
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(sized);
    }
}

} // namespace

QString LRVMailBody::htmlText() const
{
    return lrvDecodeMailBytes(htmlBytes, htmlEncoding);
}

bool lrvMessageBody(const LRVOutlookMessage &message, LRVMailBody *body, QString *error)
{
    *body = LRVMailBody();
    body->fromMessage = true;
    body->attachments = message.attachments;
    body->attachedMessages = message.attachedMessages;
    if (!message.compressedRtf.isEmpty()) {
        QString reason;
        if (lrvDecompressRtf(message.compressedRtf, &body->rtf, &reason)) {
            takeEncapsulated(body);
        } else if (message.htmlBody.isEmpty() && message.plainBody.isEmpty()) {
            *error = reason;
            return false;
        }
    }
    if (!body->hasHtml() && !message.htmlBody.isEmpty()) {
        body->htmlBytes = message.htmlBody;
        body->htmlEncoding = message.htmlBodyEncoding();
    }
    if (body->rtf.isEmpty() && !body->hasHtml() && !body->hasText) {
        body->text = message.plainBody;
        body->hasText = true;
    }
    return true;
}

bool lrvResolveMailBody(const QByteArray &bytes, LRVMailBody *body, QString *error)
{
    *body = LRVMailBody();
    if (lrvIsCompoundFile(bytes)) {
        LRVOutlookMessage message;
        if (!lrvReadOutlookMessage(bytes, &message, error))
            return false;
        return lrvMessageBody(message, body, error);
    }
    if (lrvCompressedRtfKind(bytes.left(16)) != LRVCompressedRtfKind::None) {
        body->fromMessage = true;
        if (!lrvDecompressRtf(bytes, &body->rtf, error))
            return false;
    } else {
        body->rtf = bytes;
    }
    takeEncapsulated(body);
    return true;
}

const LRVMessageAttachment *
lrvAttachmentForContentId(const QList<LRVMessageAttachment> &attachments, const QString &url)
{
    QString id = url.trimmed();
    if (id.startsWith(QLatin1String("cid:"), Qt::CaseInsensitive))
        id = QUrl::fromPercentEncoding(id.mid(4).toUtf8());
    if (id.isEmpty())
        return nullptr;
    for (const LRVMessageAttachment &attachment : attachments) {
        if (!attachment.contentId.isEmpty() &&
            attachment.contentId.compare(id, Qt::CaseInsensitive) == 0)
            return &attachment;
    }
    return nullptr;
}

void lrvDocumentFromMailHtml(const LRVMailBody &body, QTextDocument *document)
{
    // Qt's importer asks for pictures while it builds the document: the
    // message's pictures are put in place under their cid: names first.
    for (const LRVMessageAttachment &attachment : body.attachments) {
        if (attachment.contentId.isEmpty() || attachment.data.isEmpty())
            continue;
        const QImage image = QImage::fromData(attachment.data);
        if (!image.isNull())
            document->addResource(QTextDocument::ImageResource,
                                  QUrl(QStringLiteral("cid:") + attachment.contentId), image);
    }
    document->setHtml(body.htmlText());
    lrvBoundDocumentFormats(document);
}

bool lrvReplaceWithEncapsulatedOriginal(const QByteArray &rtf, QTextDocument *document,
                                        qreal defaultPointSize)
{
    LRVEncapsulatedBody original;
    if (!lrvExtractEncapsulated(rtf, &original) || original.bytes.isEmpty())
        return false;
    QTextDocument built;
    if (original.format == LRVEncapsulatedFormat::Html)
        built.setHtml(original.text());
    else
        built.setPlainText(original.text());
    // A rendition that holds nine tenths of the original's words is the
    // sender program's own rendering of it and is kept.
    const QString text = built.toPlainText();
    if (text.trimmed().isEmpty() || sharedWords(text, document->toPlainText()) >= 0.9)
        return false;
    document->clear();
    if (original.format == LRVEncapsulatedFormat::Html)
        document->setHtml(original.text());
    else
        document->setPlainText(original.text());
    if (defaultPointSize > 0)
        giveTextSize(document, defaultPointSize);
    lrvBoundDocumentFormats(document);
    return true;
}
