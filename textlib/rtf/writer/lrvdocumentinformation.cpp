// The information strings a document carries as properties.

#include "lrvtextrtfwriter.h"

#include <QTextDocument>
#include <QVariant>

namespace {

// Ties a dynamic property name on the document to the string member that holds its value.
struct InformationProperty
{
    const char *name;
    QString LRVRtfDocumentInformation::*field;
};

// The one list that the emptiness test, the reading and the writing all loop over, so a new row
// takes effect in all three. A field without a row would be neither stored nor counted by
// isEmpty().
const InformationProperty informationProperties[] = {
    {"documentTitle", &LRVRtfDocumentInformation::title},
    {"documentSubject", &LRVRtfDocumentInformation::subject},
    {"documentAuthor", &LRVRtfDocumentInformation::author},
    {"documentKeywords", &LRVRtfDocumentInformation::keywords},
    {"documentComment", &LRVRtfDocumentInformation::comment},
    {"documentCompany", &LRVRtfDocumentInformation::company},
};

} // namespace

bool LRVRtfDocumentInformation::isEmpty() const
{
    for (const InformationProperty &property : informationProperties) {
        if (!(this->*property.field).isEmpty())
            return false;
    }
    return true;
}

LRVRtfDocumentInformation lrvDocumentInformation(const QTextDocument *document)
{
    LRVRtfDocumentInformation information;
    if (!document)
        return information;
    // A property that was never set yields an invalid QVariant, whose toString() is an empty
    // string.
    for (const InformationProperty &property : informationProperties)
        information.*property.field = document->property(property.name).toString();
    return information;
}

void lrvSetDocumentInformation(QTextDocument *document,
                               const LRVRtfDocumentInformation &information)
{
    if (!document)
        return;
    for (const InformationProperty &property : informationProperties) {
        const QString &value = information.*property.field;
        // Setting an invalid QVariant removes a dynamic property, so an empty title deletes an
        // earlier "documentTitle" instead of storing an empty string.
        document->setProperty(property.name, value.isEmpty() ? QVariant() : QVariant(value));
    }
}
