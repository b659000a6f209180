#include "rtfdocumentsettings.h"

#include "lrvdocumentunits.h"
#include "lrvtextrtfreader_p.h"
#include "rtfkeywords.h"

#include <QSizeF>
#include <QTextDocument>
#include <QTextOption>
#include <QVariant>

LRVRtfDocumentSettings::LRVRtfDocumentSettings(LRVTextRtfReaderPrivate &reader) : d(reader) {}

void LRVRtfDocumentSettings::resetPage()
{
    paperSize = QSize(12240, 15840);
    leftMargin = 1800;
    topMargin = 1440;
    rightMargin = 1800;
    bottomMargin = 1440;
    pageGiven = false;
}

void LRVRtfDocumentSettings::finishDocument(QTextDocument *document) const
{
    static const char *const names[] = {"paperSize", "leftMargin", "topMargin", "rightMargin",
                                        "bottomMargin"};
    // A page of up to 200 inches a side, with margins that leave room for
    // text; anything else is not a page to lay out.
    constexpr int MaxPageTwips = 200 * 1440;
    const bool usable = pageGiven && paperSize.width() > 0 && paperSize.height() > 0 &&
                        paperSize.width() <= MaxPageTwips && paperSize.height() <= MaxPageTwips &&
                        leftMargin >= 0 && rightMargin >= 0 && topMargin >= 0 &&
                        bottomMargin >= 0 && qint64(leftMargin) + rightMargin < paperSize.width() &&
                        qint64(topMargin) + bottomMargin < paperSize.height();
    if (!usable) {
        for (const char *name : names)
            document->setProperty(name, QVariant());
        return;
    }
    document->setProperty("paperSize", QSizeF(paperSize.width() / 20.0, paperSize.height() / 20.0));
    document->setProperty("leftMargin", leftMargin / 20.0);
    document->setProperty("topMargin", topMargin / 20.0);
    document->setProperty("rightMargin", rightMargin / 20.0);
    document->setProperty("bottomMargin", bottomMargin / 20.0);
}

int LRVRtfDocumentSettings::handleWord(const LRVRtfControlWord &word)
{
    const int value = word.parameter;
    switch (word.id) {
    case KwPaperw:
        pageGiven = true;
        paperSize.setWidth(value);
        break;
    case KwPaperh:
        pageGiven = true;
        paperSize.setHeight(value);
        break;
    case KwMargl:
        pageGiven = true;
        leftMargin = value;
        break;
    case KwMargr:
        pageGiven = true;
        rightMargin = value;
        break;
    case KwMargt:
        pageGiven = true;
        topMargin = value;
        break;
    case KwMargb:
        pageGiven = true;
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
