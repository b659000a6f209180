#include "rtfdocumentsettings.h"

#include "lrvdocumentunits.h"
#include "lrvtextrtfreader_p.h"
#include "rtfkeywords.h"

#include <QTextDocument>
#include <QTextOption>

LRVRtfDocumentSettings::LRVRtfDocumentSettings(LRVTextRtfReaderPrivate &reader) : d(reader) {}

void LRVRtfDocumentSettings::resetPage()
{
    paperSize = QSize(12240, 15840);
    leftMargin = 1800;
    topMargin = 1440;
    rightMargin = 1800;
    bottomMargin = 1440;
}

int LRVRtfDocumentSettings::handleWord(const LRVRtfControlWord &word)
{
    const int value = word.parameter;
    switch (word.id) {
    case KwPaperw:
        paperSize.setWidth(value);
        break;
    case KwPaperh:
        paperSize.setHeight(value);
        break;
    case KwMargl:
        leftMargin = value;
        break;
    case KwMargr:
        rightMargin = value;
        break;
    case KwMargt:
        topMargin = value;
        break;
    case KwMargb:
        bottomMargin = value;
        break;
    case KwDeftab: {
        QTextOption option = d.document->defaultTextOption();
        option.setTabStopDistance(lrvTwipsToDocumentUnits(value));
        d.document->setDefaultTextOption(option);
        break;
    }
    default:
        break;
    }
    return 0;
}
