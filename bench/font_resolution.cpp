// Cost of resolving font names that a document repeats: after the first
// resolution of a name and style hint, the family memo answers with one hash
// lookup. Prints the cost of the first resolutions, then nanoseconds per
// lookup for 10,000 repeated names through resolveFamily and fontFromName,
// beside a bare QHash<QString, QString> lookup of the same names.
//
// Run: bench_font_resolution [lookups]   (QT_QPA_PLATFORM defaults to offscreen)

#include "lrvfonts.h"

#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace {

const QStringList Names{
    "Liberation Sans", "Liberation Serif",
    "Liberation Mono", "DejaVu Sans",
    "DejaVu Serif",    "DejaVu Sans Mono",
    "Arial",           "ArialMT",
    "Times New Roman", "Courier New",
    "Courier",         "Helvetica",
    "Helvetica-Bold",  "Helvetica-BoldOblique",
    "Symbol",          "Wingdings",
    "Calibri",         "Cambria",
    "MS Mincho",       "Qzxv Absent Family",
};
const int Hints[] = {QFont::SansSerif, QFont::Serif, QFont::TypeWriter, QFont::AnyStyle};

template <typename F> double bestNsPerCall(int calls, F &&body)
{
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < calls; ++i)
            body(i);
        best = std::min(best, double(timer.nsecsElapsed()) / calls);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int lookups = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;

    LRVFontRegistry &registry = LRVFontRegistry::instance();
    const int distinct = int(Names.size()) * int(std::size(Hints));

    QElapsedTimer timer;
    timer.start();
    QHash<QString, QString> plain;
    for (const QString &name : Names) {
        for (const int hint : Hints)
            plain.insert(name + QString::number(hint), registry.resolveFamily(name, hint));
    }
    const double firstMs = double(timer.nsecsElapsed()) / 1e6;

    QStringList keys;
    for (const QString &name : Names) {
        for (const int hint : Hints)
            keys.append(name + QString::number(hint));
    }

    qsizetype sink = 0;
    const double memoNs = bestNsPerCall(lookups, [&](int i) {
        const QString &name = Names.at(i % Names.size());
        sink += registry.resolveFamily(name, Hints[(i / Names.size()) % std::size(Hints)]).size();
    });
    const double hashNs = bestNsPerCall(
        lookups, [&](int i) { sink += plain.value(keys.at(i % keys.size())).size(); });
    const double fontNs = bestNsPerCall(lookups, [&](int i) {
        const QFont font = fontFromName(Names.at(i % Names.size()), QFont::AnyStyle);
        sink += font.weight();
    });

    std::printf("first resolution of %d names x hints: %.2f ms in all (%.1f us each)\n", distinct,
                firstMs, firstMs * 1000 / distinct);
    std::printf("repeated names, %d lookups:\n", lookups);
    std::printf("  resolveFamily (family memo): %8.1f ns per lookup\n", memoNs);
    std::printf("  plain QHash<QString,QString>: %8.1f ns per lookup\n", hashNs);
    std::printf("  fontFromName (memo + QFont):  %8.1f ns per name\n", fontNs);
    return sink == 0 ? 1 : 0;
}
