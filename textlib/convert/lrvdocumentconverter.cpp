#include "lrvdocumentconverter.h"

#include "lrvdocumentpages.h"
#include "lrvformatbounds.h"
#include "lrvformatproperties.h"
#include "lrvhtmlwriter.h"
#include "lrvmailbody.h"
#include "lrvmailencodings.h"
#include "lrvmarkdownwriter.h"
#include "lrvmetafile.h"
#include "lrvoutputfile.h"
#include "lrvreadabletext.h"
#include "lrvrtfconvert.h"
#include "lrvtextrtfreader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>
#include <QStringConverter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QUrl>

#include <cstdio>
#include <optional>

namespace {

// Pages as the converter prints them: numbered in the bottom margin where
// the document has no footer of its own.
LRVPageOptions pageOptions()
{
    LRVPageOptions options;
    options.numberPagesWithoutFooter = true;
    return options;
}

QString decodeText(const QByteArray &bytes, bool html)
{
    std::optional<QStringConverter::Encoding> encoding =
        html ? QStringConverter::encodingForHtml(bytes) : QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder.decode(bytes);
}

// The picture of an image format as PNG or JPEG bytes and their extension.
QByteArray pictureBytes(QTextDocument *document, const QTextImageFormat &format, QString *suffix)
{
    const QString original = format.stringProperty(LRVImageOriginalFormat).toLower();
    const QByteArray originalData = format.property(LRVImageOriginalData).toByteArray();
    if (!originalData.isEmpty() &&
        (original == QLatin1String("png") || original == QLatin1String("jpeg") ||
         original == QLatin1String("jpg"))) {
        *suffix = original == QLatin1String("png") ? QStringLiteral("png") : QStringLiteral("jpg");
        return originalData;
    }
    // An EMF picture, uncropped, is given as the SVG its converter makes of it.
    const QByteArray source = format.property(LRVImageSourceData).toByteArray();
    if (format.stringProperty(LRVImageSourceFormat) == QLatin1String("EMF") && !source.isEmpty() &&
        !format.hasProperty(LRVImageSourceCrop) &&
        detectMetafileFormat(source, LRVMetafileFormat::Emf) == LRVMetafileFormat::Emf) {
        const QByteArray svg = metafileToSvg(source, LRVMetafileFormat::Emf);
        if (!svg.isEmpty()) {
            *suffix = QStringLiteral("svg");
            return svg;
        }
    }
    const QVariant resource = document->resource(QTextDocument::ImageResource, QUrl(format.name()));
    QImage image;
    if (resource.userType() == QMetaType::QImage)
        image = resource.value<QImage>();
    else if (resource.userType() == QMetaType::QPixmap)
        image = resource.value<QPixmap>().toImage();
    else if (resource.userType() == QMetaType::QByteArray)
        image = QImage::fromData(resource.toByteArray());
    if (image.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    *suffix = QStringLiteral("png");
    return bytes;
}

QString pngPagePath(const QString &output, int page)
{
    if (page == 0)
        return output;
    const QFileInfo info(output);
    const QString base = info.completeBaseName() + QLatin1Char('-') + QString::number(page + 1) +
                         QLatin1String(".png");
    return info.dir().filePath(base);
}

// Qt's ODF writer closes an open list at the next paragraph it writes; when a
// table follows the list's last item that paragraph is in the table's first
// cell and the file's elements cross. An empty paragraph between the list and
// the frame keeps the file well formed.
void separateListsFromFrames(QTextDocument *document, QTextFrame *frame)
{
    QList<QTextFrame *> frames;
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame())
            frames.append(child);
    }
    for (QTextFrame *child : std::as_const(frames)) {
        const QTextBlock before = document->findBlock(child->firstPosition() - 1);
        if (before.isValid() && before.textList()) {
            QTextCursor cursor(document);
            cursor.setPosition(before.position() + before.length() - 1);
            cursor.insertBlock(QTextBlockFormat(), before.charFormat());
        }
        separateListsFromFrames(document, child);
    }
}

QString dataUrl(const QString &mime, const QByteArray &bytes)
{
    return QStringLiteral("data:") + mime + QStringLiteral(";base64,") +
           QString::fromLatin1(bytes.toBase64());
}

bool isStdio(const QString &path)
{
    return path == QLatin1String("-");
}

// Where the n-th message attached to the message converted to output goes:
// "<base>-attached-n.<suffix>" beside it.
QString attachedMessagePath(const QString &output, int n)
{
    const QFileInfo info(output);
    const QString suffix = info.suffix();
    QString name = info.completeBaseName() + QStringLiteral("-attached-") + QString::number(n);
    if (!suffix.isEmpty())
        name += QLatin1Char('.') + suffix;
    return info.dir().filePath(name);
}

// A file name for an attachment written beside an output: its own name
// with nothing but letters, digits, '.', '-' and '_' (the sender chose it),
// never hidden, and distinct from the names used already.
QString safeAttachmentName(const LRVMessageAttachment &attachment, QSet<QString> *used)
{
    QString name;
    for (const QChar ch : QFileInfo(attachment.fileName).fileName()) {
        const bool plain = (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) ||
                           (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) ||
                           (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) ||
                           ch == QLatin1Char('.') || ch == QLatin1Char('-') ||
                           ch == QLatin1Char('_');
        name += plain ? ch : QLatin1Char('_');
    }
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.isEmpty())
        name = QStringLiteral("attachment");
    name = name.left(100);
    QString candidate = name;
    for (int n = 2; used->contains(candidate.toLower()); ++n)
        candidate = QString::number(n) + QLatin1Char('-') + name;
    used->insert(candidate.toLower());
    return candidate;
}

} // namespace

bool lrvIsSameFile(const QString &a, const QString &b)
{
    const QFileInfo infoA(a);
    const QFileInfo infoB(b);
    if (infoA.absoluteFilePath() == infoB.absoluteFilePath())
        return true;
    const QString canonicalA = infoA.canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == infoB.canonicalFilePath();
}

LRVDocumentConverter::LRVDocumentConverter(const LRVConvertOptions &options) : options(options) {}

bool LRVDocumentConverter::fail(const QString &message)
{
    error = message;
    return false;
}

bool LRVDocumentConverter::read(const QByteArray &bytes, LRVConvertFormat from,
                                QTextDocument *document, LRVConvertFormat to)
{
    error.clear();
    mailDocument = false;
    if (!document)
        return fail(QStringLiteral("no document"));
    document->setUndoRedoEnabled(false);
    switch (from) {
    case LRVConvertFormat::Rtf: {
        LRVMailBody mail;
        return resolveRtfInput(bytes, &mail) && readMailBody(mail, document, to);
    }
    // Qt's importers take lengths and sizes as the file gives them; they are
    // brought within what a page can show before anything lays them out.
    case LRVConvertFormat::Html:
        document->setHtml(decodeText(bytes, true));
        lrvBoundDocumentFormats(document);
        return true;
    case LRVConvertFormat::Markdown:
        document->setMarkdown(decodeText(bytes, false));
        lrvBoundDocumentFormats(document);
        return true;
    case LRVConvertFormat::Text:
        document->setPlainText(decodeText(bytes, false));
        return true;
    default:
        return fail(QStringLiteral("cannot read this format"));
    }
}

bool LRVDocumentConverter::writeBeside(const QString &folderPath, const QString &file,
                                       const QByteArray &bytes)
{
    const QDir folder(folderPath);
    if (!folder.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("cannot create ") + folder.path());
    LRVOutputFile out(folder.filePath(file));
    if (!out.open() || out.device()->write(bytes) != bytes.size() || !out.commit())
        return fail(QStringLiteral("cannot write ") + folder.filePath(file));
    written.append(folder.filePath(file));
    return true;
}

bool LRVDocumentConverter::resolveRtfInput(const QByteArray &bytes, LRVMailBody *mail)
{
    // The reader takes no bytes as an empty document; as a file to convert
    // it is a lost or truncated one.
    if (bytes.isEmpty())
        return fail(QStringLiteral("empty file"));
    QString reason;
    if (!lrvResolveMailBody(bytes, mail, &reason))
        return fail(QStringLiteral("RTF Error: ") + reason);
    return true;
}

bool LRVDocumentConverter::readRtf(const QByteArray &bytes, QTextDocument *document)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    // The reader pulls the bytes a line at a time; unbuffered, the buffer
    // hands them over without a second copy through a ring buffer.
    buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    LRVTextRtfReader reader(&buffer);
    if (!reader.read(document, options.removeInvalidCharacters))
        return fail(QStringLiteral("RTF Error: ") + reader.errorString());
    return true;
}

bool LRVDocumentConverter::readMailBody(const LRVMailBody &mail, QTextDocument *document,
                                        LRVConvertFormat to)
{
    // Text and Markdown are made from the HTML the sender wrote where the
    // file keeps it; pages and RTF from the RTF, which lays them out as the
    // sender's program did.
    const bool fromHtml =
        mail.hasHtml() && (to == LRVConvertFormat::Text || to == LRVConvertFormat::Markdown ||
                           to == LRVConvertFormat::Html || mail.rtf.isEmpty());
    // The text of a message shows its links' targets, as the message's own
    // plain text does.
    mailDocument = mail.fromMessage;
    if (fromHtml) {
        lrvDocumentFromMailHtml(mail, document);
        return true;
    }
    if (!mail.rtf.isEmpty())
        return readRtf(mail.rtf, document);
    if (mail.hasText) {
        document->setPlainText(mail.text);
        return true;
    }
    return fail(QStringLiteral("RTF Error: the message has no body"));
}

bool LRVDocumentConverter::writeMailHtml(const LRVMailBody &mail, QIODevice *device,
                                         const QString &outputPath)
{
    // The sender's HTML as it is, with the message's pictures for the cid:
    // URLs it names: as data: URLs, or as files beside the output.
    const bool beside = !options.embedPictures && !outputPath.isEmpty() && !isStdio(outputPath);
    const QFileInfo outputInfo(outputPath);
    const QString folderName = outputInfo.completeBaseName() + QLatin1String("_files");
    // Latin-1 keeps every byte as it is; the URLs put in are ASCII.
    QString html = QString::fromLatin1(mail.htmlBytes);
    static const QRegularExpression cidUrl(QStringLiteral("cid:[^\"'\\s<>()]+"),
                                           QRegularExpression::CaseInsensitiveOption);
    QHash<const LRVMessageAttachment *, QString> urls;
    QSet<QString> usedNames;
    QString out;
    out.reserve(html.size());
    qsizetype done = 0;
    for (auto it = cidUrl.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const LRVMessageAttachment *attachment =
            lrvAttachmentForContentId(mail.attachments, match.captured(0));
        if (!attachment || attachment->data.isEmpty())
            continue;
        QString url = urls.value(attachment);
        if (url.isEmpty()) {
            if (beside) {
                const QString file = safeAttachmentName(*attachment, &usedNames);
                if (!writeBeside(outputInfo.dir().filePath(folderName), file, attachment->data))
                    return false;
                url = QString::fromLatin1(QUrl::toPercentEncoding(folderName, "/") + '/' +
                                          QUrl::toPercentEncoding(file));
            } else {
                url = dataUrl(attachment->mimeType.contains(QLatin1Char('/'))
                                  ? attachment->mimeType.trimmed()
                                  : QStringLiteral("application/octet-stream"),
                              attachment->data);
            }
            urls.insert(attachment, url);
        }
        out += QStringView(html).mid(done, match.capturedStart() - done);
        out += url;
        done = match.capturedEnd();
    }
    out += QStringView(html).mid(done);
    QByteArray bytes = out.toLatin1();
    // Bytes in UTF-8 under a head that declares another charset (an HTML
    // body the message stored as Unicode): a byte-order mark tells browsers.
    const QByteArray declared = lrvHtmlDeclaredEncoding(bytes);
    if (mail.htmlEncoding.compare("UTF-8", Qt::CaseInsensitive) == 0 && !declared.isEmpty() &&
        declared.compare("UTF-8", Qt::CaseInsensitive) != 0 && !bytes.startsWith("\xEF\xBB\xBF"))
        bytes.prepend("\xEF\xBB\xBF");
    if (device->write(bytes) != bytes.size())
        return fail(QStringLiteral("write failed: ") + device->errorString());
    return true;
}

bool LRVDocumentConverter::writeHtmlPictures(QTextDocument *document, const QString &outputPath)
{
    const bool beside = !options.embedPictures && !outputPath.isEmpty() && !isStdio(outputPath);
    const QFileInfo outputInfo(outputPath);
    const QString folderName = outputInfo.completeBaseName() + QLatin1String("_files");
    QHash<QString, QString> names;
    int count = 0;
    QTextCursor cursor(document);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QString key = format.name();
            auto known = names.constFind(key);
            QString name;
            if (known != names.constEnd()) {
                name = *known;
            } else {
                QString suffix;
                const QByteArray bytes = pictureBytes(document, format, &suffix);
                if (bytes.isEmpty()) {
                    names.insert(key, key);
                    continue;
                }
                if (beside) {
                    const QString file = QStringLiteral("image%1.%2").arg(++count).arg(suffix);
                    if (!writeBeside(outputInfo.dir().filePath(folderName), file, bytes))
                        return false;
                    name = folderName + QLatin1Char('/') + file;
                } else {
                    const QString mime =
                        suffix == QLatin1String("png")   ? QStringLiteral("image/png")
                        : suffix == QLatin1String("svg") ? QStringLiteral("image/svg+xml")
                                                         : QStringLiteral("image/jpeg");
                    name = dataUrl(mime, bytes);
                }
                names.insert(key, name);
            }
            if (name == key)
                continue;
            // The picture keeps its size when its name no longer finds it.
            if (!format.hasProperty(QTextFormat::ImageWidth) ||
                !format.hasProperty(QTextFormat::ImageHeight)) {
                const QVariant resource =
                    document->resource(QTextDocument::ImageResource, QUrl(key));
                const QImage image = resource.value<QImage>();
                if (!image.isNull() && !format.hasProperty(QTextFormat::ImageWidth))
                    format.setWidth(image.width());
                if (!image.isNull() && !format.hasProperty(QTextFormat::ImageHeight))
                    format.setHeight(image.height());
            }
            format.setName(name);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
    return true;
}

bool LRVDocumentConverter::write(QTextDocument *document, LRVConvertFormat to, QIODevice *device,
                                 const QString &outputPath)
{
    if (!document || !device)
        return fail(QStringLiteral("nothing to write"));
    QByteArray bytes;
    switch (to) {
    case LRVConvertFormat::Text: {
        LRVReadableTextOptions text;
        text.linkTargets = mailDocument;
        text.pictureDescriptions = mailDocument;
        bytes = lrvDocumentToReadableText(document, text).toUtf8();
        break;
    }
    case LRVConvertFormat::Html: {
        if (!writeHtmlPictures(document, outputPath))
            return false;
        // The pictures' names are their data: URLs or files already.
        LRVHtmlOptions html;
        html.embedPictures = false;
        bytes = LRVHtmlWriter(html).write(document);
        break;
    }
    case LRVConvertFormat::Markdown:
        if (!writeHtmlPictures(document, outputPath))
            return false;
        bytes = LRVMarkdownWriter().write(document);
        break;
    case LRVConvertFormat::Rtf:
        bytes = documentToRtf(document, true, true, false, QString());
        if (bytes.isEmpty())
            return fail(QStringLiteral("the RTF writer failed"));
        break;
    case LRVConvertFormat::Odt: {
        separateListsFromFrames(document, document->rootFrame());
        // The ODF writer closes its device: it writes into a buffer of its own.
        QBuffer buffer(&bytes);
        QTextDocumentWriter writer(&buffer, "odf");
        if (!writer.write(document))
            return fail(QStringLiteral("cannot write ODT"));
        break;
    }
    case LRVConvertFormat::Pdf: {
        // The document is the converter's to change: no copy of it.
        const auto pages = LRVDocumentPages::layOutInPlace(document, pageOptions());
        LRVPdfOptions pdf;
        pdf.processes = options.pdfProcesses;
        if (!pages->writePdf(device, pdf))
            return fail(QStringLiteral("cannot write PDF"));
        return true;
    }
    case LRVConvertFormat::Png: {
        const LRVDocumentPages pages(document, pageOptions());
        const QImage image = pages.pageImage(0, options.pngDpi);
        if (image.isNull() || !image.save(device, "PNG"))
            return fail(QStringLiteral("cannot write PNG"));
        return true;
    }
    case LRVConvertFormat::Unknown:
        return fail(QStringLiteral("no output format"));
    }
    if (device->write(bytes) != bytes.size())
        return fail(QStringLiteral("write failed: ") + device->errorString());
    return true;
}

bool LRVDocumentConverter::writePng(QTextDocument *document, const QString &output)
{
    const LRVDocumentPages pages(document, pageOptions());
    const int count = pages.pageCount();
    for (int page = 0; page < count; ++page) {
        const QString path = pngPagePath(output, page);
        const QImage image = pages.pageImage(page, options.pngDpi);
        LRVOutputFile file(path);
        if (image.isNull() || !file.open() || !image.save(file.device(), "PNG") || !file.commit())
            return fail(QStringLiteral("cannot write ") + path);
        written.append(path);
    }
    return true;
}

bool LRVDocumentConverter::convertFile(const QString &input, const QString &output,
                                       LRVConvertFormat to, LRVConvertFormat from)
{
    error.clear();
    mailDocument = false;
    written.clear();
    inputBytes = 0;

    if (to == LRVConvertFormat::Unknown)
        to = lrvConvertFormatFromPath(output);
    if (to == LRVConvertFormat::Unknown)
        return fail(QStringLiteral("no output format"));
    if (from == LRVConvertFormat::Unknown && !isStdio(input))
        from = lrvConvertFormatFromPath(input);
    if (!lrvCanReadConvertFormat(from))
        from = LRVConvertFormat::Rtf;
    if (to == LRVConvertFormat::Png && isStdio(output))
        return fail(QStringLiteral("PNG pages need an output file"));
    if (!isStdio(input) && !isStdio(output) && lrvIsSameFile(input, output))
        return fail(QStringLiteral("output would overwrite the input"));

    QByteArray bytes;
    if (isStdio(input)) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read standard input"));
        bytes = in.readAll();
    } else {
        const QFileInfo info(input);
        if (!info.exists())
            return fail(QStringLiteral("file missing"));
        if (!info.isFile() || !info.isReadable())
            return fail(QStringLiteral("file not readable"));
        QFile in(input);
        if (!in.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("file cannot be opened"));
        bytes = in.readAll();
        if (in.error() != QFileDevice::NoError)
            return fail(QStringLiteral("read failed: ") + in.errorString());
    }
    inputBytes = bytes.size();

    bool ok = false;
    if (from == LRVConvertFormat::Rtf) {
        // RTF, compressed RTF or an Outlook message: the body is found
        // first, and messages attached to a message are written beside its
        // output.
        LRVMailBody mail;
        if (!resolveRtfInput(bytes, &mail))
            return false;
        bytes = QByteArray();
        ok = writeMailOutput(mail, output, to);
    } else {
        QTextDocument document;
        if (!read(bytes, from, &document, to))
            return false;
        bytes = QByteArray();
        ok = writeDocumentOutput(&document, output, to);
    }
    if (ok && !isStdio(output)) {
        written.removeAll(output);
        written.prepend(output);
    }
    return ok;
}

bool LRVDocumentConverter::writeMailOutput(const LRVMailBody &mail, const QString &output,
                                           LRVConvertFormat to)
{
    if (to == LRVConvertFormat::Html && mail.hasHtml()) {
        const bool ok = writeOutput(output, [&](QIODevice *device, const QString &path) {
            return writeMailHtml(mail, device, path);
        });
        if (!ok)
            return false;
    } else {
        QTextDocument document;
        document.setUndoRedoEnabled(false);
        if (!readMailBody(mail, &document, to) || !writeDocumentOutput(&document, output, to))
            return false;
    }
    // Standard output holds one document; attached messages need files.
    if (isStdio(output))
        return true;
    for (size_t i = 0; i < mail.attachedMessages.size(); ++i) {
        LRVMailBody attached;
        QString reason;
        if (!lrvMessageBody(mail.attachedMessages[i], &attached, &reason))
            return fail(QStringLiteral("RTF Error: attached message %1: ").arg(i + 1) + reason);
        if (!writeMailOutput(attached, attachedMessagePath(output, int(i) + 1), to))
            return false;
    }
    return true;
}

bool LRVDocumentConverter::writeDocumentOutput(QTextDocument *document, const QString &output,
                                               LRVConvertFormat to)
{
    if (to == LRVConvertFormat::Png && !isStdio(output)) {
        const QFileInfo outputInfo(output);
        if (!outputInfo.dir().exists() && !QDir().mkpath(outputInfo.absolutePath()))
            return fail(QStringLiteral("cannot create ") + outputInfo.absolutePath());
        return writePng(document, output);
    }
    return writeOutput(output, [&](QIODevice *device, const QString &path) {
        return write(document, to, device, path);
    });
}

bool LRVDocumentConverter::writeOutput(
    const QString &output, const std::function<bool(QIODevice *, const QString &)> &writeTo)
{
    if (isStdio(output)) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly))
            return fail(QStringLiteral("cannot write standard output"));
        if (!writeTo(&out, QString()))
            return false;
        out.flush();
        return true;
    }

    const QFileInfo outputInfo(output);
    if (!outputInfo.dir().exists() && !QDir().mkpath(outputInfo.absolutePath()))
        return fail(QStringLiteral("cannot create ") + outputInfo.absolutePath());
    LRVOutputFile file(output);
    if (!file.open())
        return fail(QStringLiteral("cannot write ") + output + QStringLiteral(": ") +
                    file.errorString());
    if (!writeTo(file.device(), output)) {
        file.cancel();
        return false;
    }
    if (!file.commit())
        return fail(QStringLiteral("cannot write ") + output + QStringLiteral(": ") +
                    file.errorString());
    written.append(output);
    return true;
}
