// The reader over arbitrary bytes. The first byte picks the reader options,
// the rest is the input.

#include "fuzzapp.h"
#include "lrvtextrtfreader.h"

#include <QBuffer>
#include <QTextDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    if (size == 0)
        return 0;
    const uint8_t options = data[0];
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    LRVTextRtfReader reader(&buffer);
    reader.setInlineAnnotations(options & 1);
    reader.setInlineFootnotes(options & 2);
    reader.setInsertFootnoteMarker(options & 4);
    reader.setConvertRevisionColors(options & 8);
    reader.setIgnoreZeroRightIndent(options & 16);
    QTextDocument document;
    reader.read(&document, options & 32);
    (void)document.toPlainText();
    return 0;
}
