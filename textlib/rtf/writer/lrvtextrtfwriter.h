#pragma once

/// \file
/// \brief The RTF writer: a QTextDocument as Rich Text Format, the inverse of
/// LRVTextRtfReader.

#include "lorvane_export.h"

#include "lrvheaderfootersettings.h"
#include "lrvtextstyle.h"

#include <QColor>
#include <QList>
#include <QString>

class QIODevice;
class QTextDocument;
class LRVTextRtfWriterPrivate;

/// Strings of the document-information group. Given to the writer with
/// LRVTextRtfWriter::setDocumentInformation(), they are written in
/// full-document mode when the title is not empty; otherwise the writer takes
/// them from the document (lrvDocumentInformation()) and writes them whenever
/// one is not empty.
struct LORVANE_EXPORT LRVRtfDocumentInformation
{
    QString title;    ///< \\title
    QString subject;  ///< \\subject
    QString comment;  ///< \\doccomm
    QString company;  ///< \\company
    QString author;   ///< \\author
    QString keywords; ///< \\keywords

    /// Whether every string is empty.
    bool isEmpty() const;
};

/// The information strings stored on a document: the reader stores those of
/// an RTF \\info group as the document properties "documentTitle",
/// "documentSubject", "documentAuthor", "documentKeywords", "documentComment"
/// and "documentCompany" (QString). Empty for a null document.
LORVANE_EXPORT LRVRtfDocumentInformation lrvDocumentInformation(const QTextDocument *document);
/// Stores the strings on the document as the properties above; an empty
/// string removes its property.
LORVANE_EXPORT void lrvSetDocumentInformation(QTextDocument *document,
                                              const LRVRtfDocumentInformation &information);

/// Writes a QTextDocument as Rich Text Format.
///
/// A writer is made for one device, which it borrows, and serves one write().
///
/// \code
/// QFile file(path);
/// LRVTextRtfWriter writer(&file);
/// writer.write(&document, false);
/// \endcode
///
/// Threads: a writer, its device and its document are used by one thread at a
/// time; separate writers may write separate documents on separate threads at
/// once (see LRVTextRtfReader).
class LORVANE_EXPORT LRVTextRtfWriter
{
public:
    /// A writer for \a device, which it borrows.
    explicit LRVTextRtfWriter(QIODevice *device);
    ~LRVTextRtfWriter();

    LRVTextRtfWriter(const LRVTextRtfWriter &) = delete;
    LRVTextRtfWriter &operator=(const LRVTextRtfWriter &) = delete;

    /// Writes the whole document. With useDocumentAsIs false the document is
    /// left as it is: the writer reads it in place, or works on a clone when
    /// the write would change it (page breaks, text option flags, a first
    /// paragraph in a list); with true it normalises the page breaks of the
    /// document itself. Returns false for a null device or document, a device that
    /// cannot be opened for writing, or a failed write of the header line.
    bool write(QTextDocument *document, bool useDocumentAsIs);

    /// Full-document mode: document information, footnote and section
    /// settings, headers and footers, page placeholders and the style sheet.
    /// Font-table names become family names and Courier Prime is replaced.
    void setFullDocument(bool fullDocument);
    /// Whether full-document mode is on (default false).
    bool fullDocument() const;

    /// \name Notes
    ///@{

    /// A space before note text, and note text trimmed (default false).
    void setSpaceBeforeNoteText(bool space);
    /// How inline footnotes are written: 0 as comments, 1 as footnotes,
    /// 2 as endnotes (default 1).
    void setInlineFootnoteMode(int mode);
    /// How linked footnotes are written: 0 as comments, 1 as footnotes,
    /// 2 as endnotes (default 1).
    void setLinkedFootnoteMode(int mode);
    /// How comments are written: 0 as comments, 1 as footnotes, 2 as endnotes
    /// (default 0).
    void setCommentMode(int mode);
    /// Pictures carry their file name; full-document mode only (default true).
    void setWriteImageFileNames(bool write);
    /// In full-document mode a linked-footnote anchor whose text is \a text
    /// is not written (default empty).
    void setFootnoteAnchorText(const QString &text);
    /// Footnote paragraphs get the body's first-line indent (default false).
    void setIndentFootnotes(bool indent);
    /// Linked footnotes get a plain mark followed by "." instead of a
    /// superscript mark (default false).
    void setPlainFootnoteMarks(bool plain);
    /// Footnote numbers: 0 arabic, 1 lower letters, 2 upper letters, 3 lower
    /// roman, 4 upper roman, 5 symbols (default 0).
    void setFootnoteNumbering(int numbering);
    /// Endnote numbers, with the values of setFootnoteNumbering().
    void setEndnoteNumbering(int numbering);
    /// Footnote numbering restarts: 0 never, 1 on each page, 2 in each
    /// section (default 0).
    void setFootnoteRestart(int restart);
    ///@}

    /// \name Characters
    ///@{

    /// Background colours as character shading instead of highlighting
    /// (default false).
    void setUseCharacterShading(bool shading);
    /// Links are underlined in the link colour (default false).
    void setColourLinks(bool colour);
    /// The colour of setColourLinks() (default blue, 0 0 255).
    void setLinkColour(const QColor &colour);
    ///@}

    /// \name Full-document extras
    ///@{

    /// The \\info group.
    void setDocumentInformation(const LRVRtfDocumentInformation &information);
    /// The styles the style sheet is built from.
    void setStyles(const QList<LRVTextStyle> &styles);
    /// Header and footer texts, their fonts and the page-layout switches.
    void setHeaderFooterSettings(const LRVHeaderFooterSettings &settings);
    ///@}

private:
    LRVTextRtfWriterPrivate *d;
};
