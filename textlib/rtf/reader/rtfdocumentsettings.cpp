/*
 * Collects page geometry, language and information strings while the input is read, and hands them
 * to the document at the end. Page values are kept in twips just as they were given, and
 * finishDocument() alone decides whether they make a usable page. An information string takes two
 * steps: \info opens the group, a string word inside it picks the field, and the text flushed
 * after that is added to the field. The default tab distance is the exception, since it goes to
 * the document at once.
 */
#include "rtfdocumentsettings.h"

#include "lrvlanguages.h"

#include "lrvdocumentunits.h"
#include "lrvtextrtfreader_p.h"
#include "lrvtextrtfwriter.h"
#include "rtfkeywords.h"

#include <QSizeF>
#include <QTextDocument>
#include <QTextOption>
#include <QVariant>

LRVRtfDocumentSettings::LRVRtfDocumentSettings(LRVTextRtfReaderPrivate &reader) : d(reader) {}

// The text width of this page is 12240 - 1800 - 1800 = 8640 twips, or 6 inches. The information
// strings are not touched; resetInformation() clears those.
void LRVRtfDocumentSettings::resetPage()
{
    paperSize = QSize(12240, 15840);
    leftMargin = 1800;
    topMargin = 1440;
    rightMargin = 1800;
    bottomMargin = 1440;
    pageGiven = false;
    language = 0;
}

void LRVRtfDocumentSettings::finishDocument(QTextDocument *document) const
{
    // These have to match the property names set at the end of the method, because this list is
    // what clears them.
    static const char *const names[] = {"paperSize", "leftMargin", "topMargin", "rightMargin",
                                        "bottomMargin"};
    // A page of up to 200 inches a side, with margins that leave room for
    // text; anything else is not a page to lay out.
    constexpr int MaxPageTwips = 200 * 1440;
    // The margin sums are taken in 64 bits, as two large values from the input could overflow an
    // int. Margins must add up to less than the page: 6120 and 6120 on a width of 12240 leave no
    // text and are refused.
    const bool usable = pageGiven && paperSize.width() > 0 && paperSize.height() > 0 &&
                        paperSize.width() <= MaxPageTwips && paperSize.height() <= MaxPageTwips &&
                        leftMargin >= 0 && rightMargin >= 0 && topMargin >= 0 &&
                        bottomMargin >= 0 && qint64(leftMargin) + rightMargin < paperSize.width() &&
                        qint64(topMargin) + bottomMargin < paperSize.height();
    // Strings and language are stored before the page is judged, so input without page words still
    // delivers them.
    LRVRtfDocumentInformation strings;
    strings.title = information[Title].trimmed();
    strings.subject = information[Subject].trimmed();
    strings.author = information[Author].trimmed();
    strings.keywords = information[Keywords].trimmed();
    strings.comment = information[Comment].trimmed();
    strings.company = information[Company].trimmed();
    lrvSetDocumentInformation(document, strings);
    // The language as a tag ("documentLanguage"), for the HTML writer and
    // the RTF writer's \deflang.
    const QString tag = lrvLanguageTag(language);
    document->setProperty("documentLanguage", tag.isEmpty() ? QVariant() : QVariant(tag));

    if (!usable) {
        // An invalid QVariant removes a dynamic property, so a document used again does not keep
        // the page of an earlier read.
        for (const char *name : names)
            document->setProperty(name, QVariant());
        return;
    }
    // 20 twips make a point: 12240 by 15840 becomes 612 by 792. Dividing by 20.0 keeps fractions,
    // so 1805 gives 90.25.
    document->setProperty("paperSize", QSizeF(paperSize.width() / 20.0, paperSize.height() / 20.0));
    document->setProperty("leftMargin", leftMargin / 20.0);
    document->setProperty("topMargin", topMargin / 20.0);
    document->setProperty("rightMargin", rightMargin / 20.0);
    document->setProperty("bottomMargin", bottomMargin / 20.0);
}

void LRVRtfDocumentSettings::resetInformation()
{
    for (QString &field : information)
        field.clear();
    // With -1 flushInformationText() drops its text until a string word picks a field.
    informationField = -1;
}

// The answer depends on the current destination, and outside the information group nothing is held
// back. Within a string even \par is passed over, so it cannot break a paragraph in the body.
bool LRVRtfDocumentSettings::passesOver(int id) const
{
    switch (d.destination) {
    case DestInfo:
        switch (id) {
        case KwTitle:
        case KwSubject:
        case KwAuthor:
        case KwKeywords:
        case KwDoccomm:
        case KwCompany:
            return false;
        default:
            return true;
        }
    case DestInfoText:
        switch (id) {
        case KwBackslash:
        case KwOpenBrace:
        case KwCloseBrace:
        case KwTab:
        case KwLquote:
        case KwRquote:
        case KwLdblquote:
        case KwRdblquote:
        case KwEndash:
        case KwEmdash:
        case KwBullet:
        case KwNonBreakingSpace:
        case KwF:
            return false;
        default:
            return true;
        }
    default:
        return false;
    }
}

// Text may come in several pieces, each added to the field. With 32760 characters stored and 20
// arriving, the first 8 are kept, which fills the limit of 32768.
void LRVRtfDocumentSettings::flushInformationText(const QString &text)
{
    if (informationField < 0 || informationField >= FieldCount)
        return;
    QString &field = information[informationField];
    if (field.size() < MaxInformationLength)
        field += text.left(MaxInformationLength - field.size());
}

int LRVRtfDocumentSettings::handleWord(const LRVRtfControlWord &word)
{
    const int value = word.parameter;
    switch (word.id) {
    case KwInfo:
        d.destination = DestInfo;
        break;
    case KwTitle:
    case KwSubject:
    case KwAuthor:
    case KwKeywords:
    case KwDoccomm:
    case KwCompany: {
        // The strings count only inside the information group.
        if (d.destination != DestInfo) {
            // Skipping the group keeps the text of a stray \title from being read as body text.
            d.skipGroup();
            break;
        }
        // The two arrays run in parallel and need the same order: \doccomm is ids[4] and so picks
        // fields[4], Comment. The case labels above list the same six words, so the loop finds a
        // match and the index used below is valid.
        static const int fields[] = {Title, Subject, Author, Keywords, Comment, Company};
        static const int ids[] = {KwTitle, KwSubject, KwAuthor, KwKeywords, KwDoccomm, KwCompany};
        for (int i = 0; i < FieldCount; ++i) {
            if (ids[i] == word.id)
                informationField = fields[i];
        }
        // A string given twice keeps the last.
        information[informationField].clear();
        d.destination = DestInfoText;
        break;
    }
    case KwPaperw:
        // One page word is enough to mark the page as given; values the input leaves out keep
        // their defaults.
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
    case KwDeflang:
        // Kept as the numeric id; finishDocument() turns it into a tag.
        language = word.parameter;
        break;
    case KwDeftab: {
        // defaultTextOption() returns a copy, so the changed option has to be set back to take
        // effect. The distance goes through length(), which bounds it before the layout sees it.
        QTextOption option = d.document->defaultTextOption();
        option.setTabStopDistance(lrvTwipsToDocumentUnits(word.length()));
        d.document->setDefaultTextOption(option);
        break;
    }
    default:
        break;
    }
    return 0;
}
