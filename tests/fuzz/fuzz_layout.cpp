// Makes a document from arbitrary bytes, in one of the ways layoutcheck.h's
// layOutFuzzInput names (RTF read, RTF read and written and read again,
// HTML or Markdown through Qt's importers and the RTF round trip), and lays
// it out as a view and as pages, painting included. A layout that does not
// end is found by libFuzzer's per-input time limit (scripts/fuzz.sh sets
// it), which fails the run.

#include "fuzzapp.h"
#include "layoutcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    layOutFuzzInput(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
