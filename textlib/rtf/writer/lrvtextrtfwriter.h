#pragma once

// Writes a QTextDocument as Rich Text Format, the inverse of LRVTextRtfReader.

#include "lorvane_export.h"

#include "lrvheaderfootersettings.h"
#include "lrvtextstyle.h"

#include <QColor>
#include <QList>
#include <QString>

class QIODevice;
class QTextDocument;
class LRVTextRtfWriterPrivate;

// Strings of the document-information group, written in full-document mode
// when the title is not empty.
struct LORVANE_EXPORT LRVRtfDocumentInformation
{
    QString title;
    QString subject;
    QString comment;
    QString company;
    QString author;
    QString keywords;
};

// A writer is made for one device, which it borrows, and serves one write().
class LORVANE_EXPORT LRVTextRtfWriter
{
public:
    explicit LRVTextRtfWriter(QIODevice *device);
    ~LRVTextRtfWriter();

    LRVTextRtfWriter(const LRVTextRtfWriter &) = delete;
    LRVTextRtfWriter &operator=(const LRVTextRtfWriter &) = delete;

    // Writes the whole document. With useDocumentAsIs false the writer works
    // on a clone; with true it normalises the page breaks of the document
    // itself. Returns false for a null device or document, a device that
    // cannot be opened for writing, or a failed write of the header line.
    bool write(QTextDocument *document, bool useDocumentAsIs);

    // Full-document mode: document information, footnote and section
    // settings, headers and footers, page placeholders and the style sheet.
    // Font-table names become family names and Courier Prime is replaced.
    void setFullDocument(bool fullDocument);
    bool fullDocument() const;

    // Notes.
    void setSpaceBeforeNoteText(bool space);
    // 0 comments, 1 footnotes, 2 endnotes.
    void setInlineFootnoteMode(int mode);
    void setLinkedFootnoteMode(int mode);
    void setCommentMode(int mode);
    void setWriteImageFileNames(bool write);
    void setFootnoteAnchorText(const QString &text);
    void setIndentFootnotes(bool indent);
    void setPlainFootnoteMarks(bool plain);
    // 0 arabic, 1 lower letters, 2 upper letters, 3 lower roman, 4 upper
    // roman, 5 symbols.
    void setFootnoteNumbering(int numbering);
    void setEndnoteNumbering(int numbering);
    // 0 continuous, 1 each page, 2 each section.
    void setFootnoteRestart(int restart);

    // Characters.
    void setUseCharacterShading(bool shading);
    void setColourLinks(bool colour);
    void setLinkColour(const QColor &colour);

    // Full-document extras.
    void setDocumentInformation(const LRVRtfDocumentInformation &information);
    void setStyles(const QList<LRVTextStyle> &styles);
    void setHeaderFooterSettings(const LRVHeaderFooterSettings &settings);

private:
    LRVTextRtfWriterPrivate *d;
};
