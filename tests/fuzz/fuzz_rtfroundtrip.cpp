// Read, write, read of arbitrary bytes. Whatever the first read makes of the
// input, the writer's output must read back without error and with the same
// text (compared without white space, paragraph marks and object characters,
// which the round trip may move, and with capitalised runs in the letters the
// writer writes for them).

#include "fuzzapp.h"
#include "lrvrtfconvert.h"
#include "lrvtextrtfreader.h"
#include "rtftestutil.h"

#include <QBuffer>
#include <QTextBlock>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>

namespace {

QString comparableText(const QTextDocument &document)
{
    QString out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // The writer writes capitalised runs in capitals or small letters.
            const QString text = textAsWritten(fragment.text(), fragment.charFormat());
            for (const QChar ch : std::as_const(text)) {
                if (ch.isSpace() || ch == QChar::ObjectReplacementCharacter || ch == QChar::Nbsp ||
                    ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
                    continue;
                out.append(ch);
            }
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    QBuffer input;
    input.setData(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument first;
    LRVTextRtfReader reader(&input);
    reader.read(&first);

    const QByteArray rtf = documentToRtf(&first, false, false, true, QString());
    if (rtf.isEmpty())
        return 0;
    QTextDocument second;
    if (!rtfToDocument(rtf, &second)) {
        std::fprintf(stderr, "written RTF does not read back:\n%s\n", rtf.constData());
        std::abort();
    }
    const QString before = comparableText(first);
    const QString after = comparableText(second);
    if (before != after) {
        qsizetype at = 0;
        while (at < before.size() && at < after.size() && before.at(at) == after.at(at))
            ++at;
        std::fprintf(stderr,
                     "text differs after the round trip at %lld:\nread:    %s\nwritten: %s\n%s\n",
                     static_cast<long long>(at), before.mid(at, 40).toUtf8().toHex(' ').constData(),
                     after.mid(at, 40).toUtf8().toHex(' ').constData(), rtf.constData());
        std::abort();
    }
    return 0;
}
