// Reads an RTF file with the installed library, writes it back as RTF and
// checks that the written file reads back to the same text; also moves the
// document through the clipboard helpers. With a third file, checks that its
// picture is decoded (the decoder modules are found from the installation).
//   consumer <in.rtf> <out.rtf> [picture.rtf]
// Prints "consumer: ok" and exits 0 on success.

#include <lorvane/lrvrtfclipboard.h>
#include <lorvane/lrvrtfconvert.h>
#include <lorvane/lrvtextrtfreader.h>
#include <lorvane/lrvtextrtfwriter.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "consumer: %s\n", qPrintable(message));
    return 1;
}

// The number of pictures in the document whose image is there.
int decodedPictures(const QTextDocument &document)
{
    int count = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QVariant image = document.resource(QTextDocument::ImageResource,
                                                     QUrl(format.toImageFormat().name()));
            if (!image.value<QImage>().isNull())
                ++count;
        }
    }
    return count;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3 && argc != 4)
        return fail(QStringLiteral("usage: consumer <in.rtf> <out.rtf> [picture.rtf]"));

    QFile in(QString::fromLocal8Bit(argv[1]));
    QTextDocument document;
    LRVTextRtfReader reader(&in);
    if (!reader.read(&document))
        return fail(QStringLiteral("read failed: ") + reader.errorString());
    if (document.isEmpty())
        return fail(QStringLiteral("the document is empty"));

    QFile out(QString::fromLocal8Bit(argv[2]));
    {
        LRVTextRtfWriter writer(&out);
        if (!writer.write(&document, false))
            return fail(QStringLiteral("write failed"));
    }
    out.close();
    if (!out.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open the written file"));
    const QByteArray written = out.readAll();
    if (!written.startsWith("{\\rtf1"))
        return fail(QStringLiteral("the written file is no RTF"));

    QTextDocument again;
    if (!rtfToDocument(written, &again))
        return fail(QStringLiteral("the written RTF does not read back"));
    if (again.toPlainText() != document.toPlainText())
        return fail(QStringLiteral("the text changed on the way: \"%1\" became \"%2\"")
                        .arg(document.toPlainText(), again.toPlainText()));

    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    std::unique_ptr<QMimeData> mime(lrvMimeDataForSelection(all));
    QTextDocument pasted;
    if (!mime || !lrvReadRtfMimeData(mime.get(), &pasted) ||
        pasted.toPlainText() != document.toPlainText())
        return fail(QStringLiteral("the clipboard helpers lost the text"));

    if (argc == 4) {
        QFile pictureFile(QString::fromLocal8Bit(argv[3]));
        if (!pictureFile.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot open the picture document"));
        QTextDocument pictures;
        if (!rtfToDocument(pictureFile.readAll(), &pictures))
            return fail(QStringLiteral("the picture document does not read"));
        if (decodedPictures(pictures) != 1)
            return fail(QStringLiteral("the picture was not decoded"));
    }

    std::printf("consumer: ok (%lld characters)\n",
                static_cast<long long>(document.characterCount()));
    return 0;
}
