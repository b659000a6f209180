// Prints everything a read put into a document, one line per item: the
// document's properties, every frame and table with its format, every block
// with its format and list, every fragment with its text and character
// format. Two builds' dumps of the same files show whether a change altered
// any read result.
//
// Run: propdump FILE...   (QT_QPA_PLATFORM defaults to offscreen)

#include "lrvrtfconvert.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QVariant>

#include <cstdio>

namespace {

// A byte array converts to QString too, so the first branch leaves it out and the second prints
// its size and hash, not raw bytes. Values with no string form, such as a brush, go through their
// debug output.
QString valueText(const QVariant &v)
{
    if (v.canConvert<QString>() && v.typeId() != QMetaType::QByteArray)
        return v.toString();
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("bytes:%1:%2")
            .arg(v.toByteArray().size())
            .arg(qHash(v.toByteArray()));
    QString s;
    QDebug(&s) << v;
    return s;
}

// The properties come in a map sorted by number, so equal formats give equal text. The number is
// printed in hex: property 4112 with value 2 gives 1010=2. The value is filled in last, so a
// percent sign in it is not taken for a placeholder.
QString formatText(const QTextFormat &f)
{
    QStringList parts;
    const auto props = f.properties();
    for (auto it = props.cbegin(); it != props.cend(); ++it)
        parts << QStringLiteral("%1=%2").arg(it.key(), 0, 16).arg(valueText(it.value()));
    return parts.join(QLatin1Char(' '));
}

void out(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

// Prints a frame and then, by recursion, what it holds, two spaces deeper per level. A table is a
// frame too, so the block loop also runs for it: the text of its cells follows after all the cell
// lines, not under each one.
void dumpFrame(QTextFrame *frame, int depth)
{
    const QString pad(depth * 2, QLatin1Char(' '));
    if (auto *table = qobject_cast<QTextTable *>(frame)) {
        out(pad + QStringLiteral("table %1x%2 %3")
                      .arg(table->rows())
                      .arg(table->columns())
                      .arg(formatText(table->format())));
        for (int r = 0; r < table->rows(); ++r)
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                // A merged cell is returned for every position it covers, but reports the row and
                // column of its top left one. If the cell at 0,0 spans two columns, position 0,1
                // reports column 0 and is skipped.
                if (cell.row() != r || cell.column() != c)
                    continue;
                out(pad + QStringLiteral(" cell %1,%2 span %3x%4 %5")
                              .arg(r)
                              .arg(c)
                              .arg(cell.rowSpan())
                              .arg(cell.columnSpan())
                              .arg(formatText(cell.format())));
            }
    } else {
        out(pad + QStringLiteral("frame %1").arg(formatText(frame->frameFormat())));
    }
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            dumpFrame(child, depth + 1);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        // An empty block has no fragments, so this line is the only place its character format
        // shows.
        QString line = pad + QStringLiteral(" block ") + formatText(block.blockFormat()) +
                       QStringLiteral(" | chars ") + formatText(block.charFormat());
        // The number after list# is the indent, so different lists can share it; items count from
        // 0.
        if (QTextList *list = block.textList())
            line += QStringLiteral(" | list#%1 item %2 %3")
                        .arg(list->format().indent())
                        .arg(list->itemNumber(block))
                        .arg(formatText(list->format()));
        out(line);
        for (auto f = block.begin(); !f.atEnd(); ++f) {
            const QTextFragment frag = f.fragment();
            out(pad + QStringLiteral("  [") + frag.text() + QStringLiteral("] ") +
                formatText(frag.charFormat()));
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks the platform while the application object is built, so the variable must be set
    // before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        QFile file(QString::fromLocal8Bit(argv[i]));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QTextDocument doc;
        // A failed read is dumped as well, headed "error", with whatever reached the document.
        const bool ok = rtfToDocument(file.readAll(), &doc);
        out(QStringLiteral("== %1 %2")
                .arg(QString::fromLocal8Bit(argv[i]))
                .arg(ok ? "ok" : "error"));
        for (const char *name :
             {"paperSize", "leftMargin", "rightMargin", "topMargin", "bottomMargin"})
            if (doc.property(name).isValid())
                out(QStringLiteral("prop %1=%2")
                        .arg(QLatin1String(name), valueText(doc.property(name))));
        out(QStringLiteral("default font %1").arg(doc.defaultFont().toString()));
        dumpFrame(doc.rootFrame(), 0);
    }
    return 0;
}
