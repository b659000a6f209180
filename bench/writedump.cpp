// Prints what the writer makes of each file after a read (the document
// written as callers write it, on a clone where the write would change it),
// headed "== FILE". Two builds' dumps of the same files show whether a change
// altered any written result.
//
// Run: writedump FILE...   (QT_QPA_PLATFORM defaults to offscreen)

#include "lrvrtfconvert.h"
#include "lrvtextrtfwriter.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        QFile file(QString::fromLocal8Bit(argv[i]));
        std::printf("== %s\n", argv[i]);
        if (!file.open(QIODevice::ReadOnly)) {
            std::printf("not readable\n");
            continue;
        }
        QTextDocument doc;
        const bool ok = rtfToDocument(file.readAll(), &doc);
        QByteArray rtf;
        QBuffer buffer(&rtf);
        LRVTextRtfWriter writer(&buffer);
        const bool written = writer.write(&doc, false);
        std::printf("read %d written %d\n", int(ok), int(written));
        std::fwrite(rtf.constData(), 1, size_t(rtf.size()), stdout);
        std::printf("\n");
    }
    return 0;
}
