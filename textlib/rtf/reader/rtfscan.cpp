// The reader's tokenizer without the document: the parse-only pass.

#include "lrvtextrtfreader_p.h"
#include "rtfkeywords.h"

int LRVTextRtfReaderPrivate::scan()
{
    scanOnly = true;
    const int result = parse();
    scanOnly = false;
    return result;
}

int LRVTextRtfReaderPrivate::scanControlWord(int id, bool hasParameter, int parameter)
{
    // Only the words that decide how the following bytes are tokenized.
    switch (id) {
    case KwUc:
        ucCount = hasParameter ? parameter : 0;
        return NoError;
    case KwU:
        return readUnicodeChar(LRVRtfControlWord{id, hasParameter, parameter});
    case KwHexChar:
        return readHexEscape();
    case KwIgnorable:
        ignorable = true;
        return NoError;
    case KwBin:
        return readBinary(parameter);
    default:
        return NoError;
    }
}
