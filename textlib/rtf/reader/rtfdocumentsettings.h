#pragma once

#include "rtfcontrolword.h"

#include <QSize>
#include <QString>

class LRVTextRtfReaderPrivate;
class QTextDocument;

// Page geometry, the information group and the document-level words. The
// geometry serves the reader's own calculations (right indents, table column
// widths) and, at the end of the read, becomes the document properties the
// writer and the converters read: "paperSize" (QSizeF) and "leftMargin",
// "topMargin", "rightMargin", "bottomMargin", in points. The strings of the
// information group (\title, \subject, \author, \keywords, \doccomm,
// \company) become the document's information properties (see
// lrvDocumentInformation()), which the writer writes back.
class LRVRtfDocumentSettings
{
public:
    explicit LRVRtfDocumentSettings(LRVTextRtfReaderPrivate &reader);

    int handleWord(const LRVRtfControlWord &word);

    // Back to the default letter-size page with its margins; run at the start
    // of every parse.
    void resetPage();

    // Forgets the information strings of an earlier read.
    void resetInformation();
    // Inside the information group every word but the string words and the
    // characters of their text is passed over.
    bool passesOver(int id) const;
    // Text of an information string.
    void flushInformationText(const QString &text);

    // Stores the page on the document when the input gave one that can be
    // laid out; clears those properties otherwise.
    void finishDocument(QTextDocument *document) const;

    // Paper width less the left and right margins, in twips. Computed in 64
    // bits: the values are stored as the input gives them.
    qint64 textWidth() const
    {
        return qint64(paperSize.width()) - qint64(leftMargin) - qint64(rightMargin);
    }

    QSize paperSize{12240, 15840};
    int leftMargin = 1800;
    int topMargin = 1440;
    int rightMargin = 1800;
    int bottomMargin = 1440;
    // A page word was read.
    bool pageGiven = false;
    // \deflang: the document's language id; 0 when none was given.
    int language = 0;

private:
    LRVTextRtfReaderPrivate &d;

    // The information strings, by field, and the field being read.
    enum InformationField { Title, Subject, Author, Keywords, Comment, Company, FieldCount };
    QString information[FieldCount];
    int informationField = -1;
    // Longest string kept per field; the rest is dropped.
    static constexpr int MaxInformationLength = 32 * 1024;
};
