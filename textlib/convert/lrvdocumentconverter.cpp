#include "lrvdocumentconverter.h"

#include "lrvdocumentpages.h"
#include "lrvformatbounds.h"
#include "lrvformatproperties.h"
#include "lrvhtmlwriter.h"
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

bool isStdio(const QString &path)
{
    return path == QLatin1String("-");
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
    // Every read keeps the document's pages (its sections), whatever the
    // output; the parameter stays for callers.
    Q_UNUSED(to);
    error.clear();
    if (!document)
        return fail(QStringLiteral("no document"));
    document->setUndoRedoEnabled(false);
    switch (from) {
    case LRVConvertFormat::Rtf: {
        // The reader takes no bytes as an empty document; as a file to
        // convert it is a lost or truncated one.
        if (bytes.isEmpty())
            return fail(QStringLiteral("empty file"));
        QByteArray data = bytes;
        QBuffer buffer(&data);
        // The reader pulls the bytes a line at a time; unbuffered, the
        // buffer hands them over without a second copy through a ring buffer.
        buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        LRVTextRtfReader reader(&buffer);
        if (!reader.read(document, options.removeInvalidCharacters))
            return fail(QStringLiteral("RTF Error: ") + reader.errorString());
        return true;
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
                    const QDir folder(outputInfo.dir().filePath(folderName));
                    if (!folder.mkpath(QStringLiteral(".")))
                        return fail(QStringLiteral("cannot create ") + folder.path());
                    LRVOutputFile picture(folder.filePath(file));
                    if (!picture.open() || picture.device()->write(bytes) != bytes.size() ||
                        !picture.commit())
                        return fail(QStringLiteral("cannot write ") + folder.filePath(file));
                    written.append(folder.filePath(file));
                    name = folderName + QLatin1Char('/') + file;
                } else {
                    const QString mime =
                        suffix == QLatin1String("png")   ? QStringLiteral("image/png")
                        : suffix == QLatin1String("svg") ? QStringLiteral("image/svg+xml")
                                                         : QStringLiteral("image/jpeg");
                    name = QStringLiteral("data:") + mime + QStringLiteral(";base64,") +
                           QString::fromLatin1(bytes.toBase64());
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
    case LRVConvertFormat::Text:
        bytes = lrvDocumentToReadableText(document).toUtf8();
        break;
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
        const LRVDocumentPages pages(document, pageOptions());
        if (!pages.writePdf(device))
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

    QTextDocument document;
    if (!read(bytes, from, &document, to))
        return false;
    bytes = QByteArray();

    if (isStdio(output)) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly))
            return fail(QStringLiteral("cannot write standard output"));
        if (!write(&document, to, &out, QString()))
            return false;
        out.flush();
        return true;
    }

    const QFileInfo outputInfo(output);
    if (!outputInfo.dir().exists() && !QDir().mkpath(outputInfo.absolutePath()))
        return fail(QStringLiteral("cannot create ") + outputInfo.absolutePath());
    if (to == LRVConvertFormat::Png)
        return writePng(&document, output);

    LRVOutputFile file(output);
    if (!file.open())
        return fail(QStringLiteral("cannot write ") + output + QStringLiteral(": ") +
                    file.errorString());
    if (!write(&document, to, file.device(), output)) {
        file.cancel();
        return false;
    }
    if (!file.commit())
        return fail(QStringLiteral("cannot write ") + output + QStringLiteral(": ") +
                    file.errorString());
    written.prepend(output);
    return true;
}
