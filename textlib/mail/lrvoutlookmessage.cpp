// Outlook messages: the properties of a message, its attachments and the
// messages attached to it, found by the names of the compound file's
// streams. The file's tree comes from the compound-file module (libgsf);
// everything here works on the streams it gives.
//
// A property whose value has a variable size is a stream of its own named
// __substg1.0_IIIITTTT (IIII the property id, TTTT its type, in hex);
// fixed-size ones are 16-byte entries of the storage's
// __properties_version1.0 stream, after a header of 32 bytes for the
// message itself, 24 for an attached message and 8 for an attachment.

#include "lrvoutlookmessage.h"

#include "lrvdecodermodule.h"
#include "lrvmailencodings.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>

namespace {

// Property ids.
constexpr quint16 PropSubject = 0x0037;
constexpr quint16 PropSenderName = 0x0C1A;
constexpr quint16 PropSenderAddress = 0x0C1F;
constexpr quint16 PropSenderSmtpAddress = 0x5D01;
constexpr quint16 PropBody = 0x1000;
constexpr quint16 PropRtfCompressed = 0x1009;
constexpr quint16 PropHtml = 0x1013;
constexpr quint16 PropAttachData = 0x3701;
constexpr quint16 PropAttachShortName = 0x3704;
constexpr quint16 PropAttachLongName = 0x3707;
constexpr quint16 PropAttachMime = 0x370E;
constexpr quint16 PropAttachContentId = 0x3712;
constexpr quint16 PropInternetCodePage = 0x3FDE;
constexpr quint16 PropMessageCodePage = 0x3FFD;

// Property types.
constexpr quint16 TypeLong = 0x0003;
constexpr quint16 TypeString8 = 0x001E;
constexpr quint16 TypeUnicode = 0x001F;
constexpr quint16 TypeBinary = 0x0102;
constexpr quint16 TypeObject = 0x000D;

const QLatin1String PropertiesStream("__properties_version1.0");
const QLatin1String AttachmentPrefix("__attach_version1.0_#");

QString tr(const char *text)
{
    return QCoreApplication::translate("LRVOutlookMessage", text);
}

QString streamName(quint16 id, quint16 type)
{
    return QString::asprintf("__substg1.0_%04X%04X", id, type);
}

// The encoding of a Windows code page; UTF-16 (1200), which the name table
// leaves out for 8-bit text, is a message's Unicode code page.
QByteArray codePageEncoding(int codePage)
{
    if (codePage == 1200)
        return "UTF-16LE";
    return lrvCodePageEncodingName(codePage);
}

// The streams of the file by path, and the storages' children.
class MessageTree
{
public:
    explicit MessageTree(const QList<LRVCompoundStream> &entries)
    {
        for (const LRVCompoundStream &entry : entries) {
            const int slash = entry.path.lastIndexOf(QLatin1Char('/'));
            const QString parent = slash < 0 ? QString() : entry.path.left(slash);
            const QString name = entry.path.mid(slash + 1);
            m_children[parent].append(name);
            if (entry.isStorage)
                m_storages.insert(entry.path);
            else
                m_streams.insert(entry.path, &entry.data);
        }
    }

    const QByteArray *stream(const QString &storage, const QString &name) const
    {
        return m_streams.value(join(storage, name), nullptr);
    }
    bool hasStorage(const QString &storage, const QString &name) const
    {
        return m_storages.contains(join(storage, name));
    }
    QStringList children(const QString &storage) const { return m_children.value(storage); }

    static QString join(const QString &storage, const QString &name)
    {
        return storage.isEmpty() ? name : storage + QLatin1Char('/') + name;
    }

private:
    QHash<QString, const QByteArray *> m_streams;
    QSet<QString> m_storages;
    QHash<QString, QStringList> m_children;
};

class MessageReader
{
public:
    MessageReader(const MessageTree &tree, const LRVOutlookMessageOptions &options)
        : m_tree(tree), m_options(options)
    {
    }

    void readMessage(const QString &storage, int headerSize, int depth, LRVOutlookMessage *message)
    {
        const int codePage = longProperty(storage, headerSize, PropInternetCodePage);
        const int messageCodePage = longProperty(storage, headerSize, PropMessageCodePage);
        message->codePage = codePage > 0 ? codePage : qMax(0, messageCodePage);
        const int stringCodePage = messageCodePage > 0 ? messageCodePage : message->codePage;

        message->subject = stringProperty(storage, PropSubject, stringCodePage);
        message->senderName = stringProperty(storage, PropSenderName, stringCodePage);
        message->senderAddress = stringProperty(storage, PropSenderSmtpAddress, stringCodePage);
        if (message->senderAddress.isEmpty())
            message->senderAddress = stringProperty(storage, PropSenderAddress, stringCodePage);
        message->plainBody = stringProperty(storage, PropBody, stringCodePage);
        if (const QByteArray *rtf =
                m_tree.stream(storage, streamName(PropRtfCompressed, TypeBinary)))
            message->compressedRtf = *rtf;
        if (const QByteArray *html = m_tree.stream(storage, streamName(PropHtml, TypeBinary))) {
            message->htmlBody = *html;
        } else if (const QByteArray *html =
                       m_tree.stream(storage, streamName(PropHtml, TypeUnicode))) {
            message->htmlBody = unicodeString(*html).toUtf8();
            message->htmlEncoding = "UTF-8";
        } else if (const QByteArray *html =
                       m_tree.stream(storage, streamName(PropHtml, TypeString8))) {
            message->htmlBody = withoutTrailingNull(*html);
        }

        QStringList attachments;
        for (const QString &name : m_tree.children(storage)) {
            if (name.startsWith(AttachmentPrefix) && m_tree.hasStorage(storage, name))
                attachments.append(name);
        }
        std::sort(attachments.begin(), attachments.end());
        for (const QString &name : attachments) {
            const QString attachment = MessageTree::join(storage, name);
            const QString embedded = streamName(PropAttachData, TypeObject);
            if (m_tree.hasStorage(attachment, embedded)) {
                if (depth + 1 > m_options.maxDepth)
                    continue;
                LRVOutlookMessage attached;
                readMessage(MessageTree::join(attachment, embedded), 24, depth + 1, &attached);
                message->attachedMessages.push_back(std::move(attached));
                continue;
            }
            LRVMessageAttachment file;
            file.fileName = stringProperty(attachment, PropAttachLongName, stringCodePage);
            if (file.fileName.isEmpty())
                file.fileName = stringProperty(attachment, PropAttachShortName, stringCodePage);
            file.contentId = stringProperty(attachment, PropAttachContentId, stringCodePage);
            if (file.contentId.startsWith(QLatin1Char('<')) &&
                file.contentId.endsWith(QLatin1Char('>')))
                file.contentId = file.contentId.mid(1, file.contentId.size() - 2);
            file.mimeType = stringProperty(attachment, PropAttachMime, stringCodePage);
            if (const QByteArray *data =
                    m_tree.stream(attachment, streamName(PropAttachData, TypeBinary)))
                file.data = *data;
            message->attachments.append(file);
        }
    }

private:
    static QByteArray withoutTrailingNull(QByteArray bytes)
    {
        while (bytes.endsWith('\0'))
            bytes.chop(1);
        return bytes;
    }

    static QString unicodeString(const QByteArray &bytes)
    {
        QString text(bytes.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
        while (text.endsWith(QChar(0)))
            text.chop(1);
        return text;
    }

    QString stringProperty(const QString &storage, quint16 id, int codePage) const
    {
        if (const QByteArray *unicode = m_tree.stream(storage, streamName(id, TypeUnicode)))
            return unicodeString(*unicode);
        if (const QByteArray *eight = m_tree.stream(storage, streamName(id, TypeString8))) {
            const QByteArray bytes = withoutTrailingNull(*eight);
            return lrvDecodeMailBytes(bytes, codePageEncoding(codePage > 0 ? codePage : 1252));
        }
        return QString();
    }

    int longProperty(const QString &storage, int headerSize, quint16 id) const
    {
        const QByteArray *properties = m_tree.stream(storage, PropertiesStream);
        if (!properties)
            return -1;
        for (qsizetype at = headerSize; at + 16 <= properties->size(); at += 16) {
            const quint32 tag = qFromLittleEndian<quint32>(properties->constData() + at);
            if (tag == (quint32(id) << 16 | TypeLong))
                return qFromLittleEndian<qint32>(properties->constData() + at + 8);
        }
        return -1;
    }

    const MessageTree &m_tree;
    const LRVOutlookMessageOptions &m_options;
};

} // namespace

QByteArray LRVOutlookMessage::htmlBodyEncoding() const
{
    if (!htmlEncoding.isEmpty())
        return htmlEncoding;
    const QByteArray declared = lrvHtmlDeclaredEncoding(htmlBody);
    if (!declared.isEmpty() && QStringDecoder(declared.constData()).isValid())
        return declared;
    const QByteArray byCodePage = codePageEncoding(codePage);
    if (!byCodePage.isEmpty() && QStringDecoder(byCodePage.constData()).isValid())
        return byCodePage;
    return "UTF-8";
}

QString LRVOutlookMessage::htmlText() const
{
    return lrvDecodeMailBytes(htmlBody, htmlBodyEncoding());
}

bool lrvIsCompoundFile(const QByteArray &head)
{
    return head.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
}

bool lrvReadOutlookMessage(const QByteArray &bytes, LRVOutlookMessage *message,
                           QString *errorString, const LRVOutlookMessageOptions &options)
{
    auto fail = [&](const QString &text) {
        if (errorString)
            *errorString = text;
        return false;
    };
    if (!message)
        return fail(tr("No message to read into."));
    *message = LRVOutlookMessage();
    if (!lrvIsCompoundFile(bytes))
        return fail(tr("Not an Outlook message (no compound file)."));
    if (bytes.size() > options.maxTotalSize)
        return fail(tr("The message is larger than the limit."));
    const auto readFile = reinterpret_cast<LRVReadCompoundFileFunction>(
        lrvDecoderFunction(LRVDecoderModule::CompoundFile, LRVReadCompoundFileName));
    if (!readFile)
        return fail(tr("Outlook messages cannot be read here (the compound-file module is "
                       "missing)."));
    LRVCompoundLimits limits;
    limits.maxTotalSize = options.maxTotalSize;
    QList<LRVCompoundStream> streams;
    QString error;
    if (!readFile(&bytes, &limits, &streams, &error))
        return fail(error);
    const MessageTree tree(streams);
    if (!tree.stream(QString(), PropertiesStream))
        return fail(tr("The compound file holds no Outlook message."));
    MessageReader(tree, options).readMessage(QString(), 32, 0, message);
    return true;
}
