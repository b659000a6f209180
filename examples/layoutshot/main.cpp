// layoutshot: reads an RTF file and shows how stock Qt lays it out. Writes
// one PNG per page into a folder and prints every line's start and the list
// label Qt draws in front of it.
//
//   layoutshot file.rtf [outdir] [--dpi N] [--width POINTS]

#include "lrvdocumentpages.h"
#include "lrvdocumentunits.h"
#include "lrvheadlessplatform.h"
#include "lrvpagelayout.h"
#include "lrvtextrtfreader.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    lrvChooseHeadlessPlatformIfNeeded();
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    double dpi = 96;
    double widthPoints = 432; // US Letter less the default margins
    for (int i = 0; i < args.size();) {
        if ((args.at(i) == QLatin1String("--dpi") || args.at(i) == QLatin1String("--width")) &&
            i + 1 < args.size()) {
            const double value = args.at(i + 1).toDouble();
            if (args.at(i) == QLatin1String("--dpi"))
                dpi = value;
            else
                widthPoints = value;
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: layoutshot file.rtf [outdir] [--dpi N] [--width POINTS]\n");
        return 1;
    }
    QFile file(args.at(0));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(args.at(0)));
        return 2;
    }
    QTextDocument document;
    LRVTextRtfReader reader(&file);
    if (!reader.read(&document))
        std::fprintf(stderr, "%s\n", qPrintable(reader.errorString()));

    std::unique_ptr<QTextDocument> lines(document.clone());
    const QList<LRVLaidOutLine> laid =
        lrvLaidOutLines(lines.get(), widthPoints * lrvDocumentUnitsPerPoint());
    int lastBlock = -1;
    for (const LRVLaidOutLine &line : laid) {
        const QTextBlock block = lines->findBlockByNumber(line.block);
        const QString label = line.block != lastBlock ? lrvDrawnListLabel(block) : QString();
        const QString text = line.block != lastBlock ? block.text().left(40) : QString();
        std::printf("block %4d  x %7.1f  y %8.1f  %-6s %s\n", line.block, line.x, line.y,
                    qPrintable(label), qPrintable(text));
        lastBlock = line.block;
    }

    if (args.size() > 1) {
        QDir().mkpath(args.at(1));
        // The pages the file defines, as the converter lays them out.
        LRVPageOptions options;
        options.numberPagesWithoutFooter = true;
        const LRVDocumentPages pages(&document, options);
        for (int i = 0; i < pages.pageCount(); ++i) {
            const QString path =
                QDir(args.at(1)).filePath(QStringLiteral("page-%1.png").arg(i + 1));
            pages.pageImage(i, dpi).save(path);
            std::printf("%s\n", qPrintable(path));
        }
    }
    return 0;
}
