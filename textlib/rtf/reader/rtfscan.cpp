// The reader's tokenizer without the document: the parse-only pass.

#include "lrvtextrtfreader_p.h"

int LRVTextRtfReaderPrivate::scan()
{
    scanOnly = true;
    const int result = parse();
    scanOnly = false;
    return result;
}
