#pragma once

#include "rtfcontrolword.h"

#include <QByteArray>
#include <QList>
#include <QTextCursor>

#include <array>
#include <memory>

class LRVTextRtfReaderPrivate;
class QTextDocument;

// Sections, headers and footers, columns, page numbering and where notes
// go. A section's words (\sbk..., \pgwsxn ..., \cols ..., \pgn ...,
// \titlepg) describe the section they stand in; \sect ends it and the next
// starts with the same settings (\sectd brings back the document's, headers
// and footers excepted). A header or footer group is read like the body into
// a document of its own: while it is open the reader's cursor is one on that
// document, as for a linked note, and when the group ends the document is
// kept as RTF for the section. At the end of the read every section's
// settings go onto its first paragraph and the document's onto the root
// frame (lrvsections.h).
class LRVRtfSectionReader
{
public:
    explicit LRVRtfSectionReader(LRVTextRtfReaderPrivate &reader);
    ~LRVRtfSectionReader();

    LRVRtfSectionReader(const LRVRtfSectionReader &) = delete;
    LRVRtfSectionReader &operator=(const LRVRtfSectionReader &) = delete;

    // Forgets everything of an earlier read.
    void reset();
    int handleWord(const LRVRtfControlWord &word);
    // At every group end: finishes the header or footer whose group ends.
    void closeEndedGroups();
    // A header or footer is being read. Table words then stay out of the
    // table part, as inside a linked note.
    bool collecting() const { return open.document != nullptr; }
    // Stores the sections on the document (after the parse, before the
    // read's last passes).
    void finishDocument(QTextDocument *document);

    // Sections beyond this many continue the last one: each costs the page
    // layout a document of its own.
    static constexpr int MaxSections = 10000;
    // Header and footer text kept per group, in characters of RTF.
    static constexpr qsizetype MaxHeaderRtf = 4 * 1024 * 1024;

private:
    // A section's words as read, twips; -1 where the section gave none (the
    // document's value then holds).
    struct Words
    {
        int breakKind = 2;
        int paperWidth = -1, paperHeight = -1;
        int margins[4] = {-1, -1, -1, -1}; // left, top, right, bottom
        bool landscape = false;
        int headerY = 720, footerY = 720;
        int columns = 1;
        int columnSpacing = 720;
        bool lineBetween = false;
        QList<int> columnWidths, columnSpaces;
        int currentColumn = -1;
        bool restart = false;
        int start = 1;
        int numberFormat = 0;
        bool titlePage = false;
        std::array<QByteArray, 4> headers, footers;
    };
    struct Section
    {
        // The last position of the section before it, or -1 for the first.
        // Text before the read's cursor does not move while the read goes
        // on, so a position serves (a cursor per section would make Qt
        // update every one of them on each insertion).
        int endOfPrevious = -1;
        Words words;
    };
    struct OpenGroup
    {
        std::unique_ptr<QTextDocument> document;
        QTextCursor cursor;
        QTextCursor *savedCursor = nullptr;
        bool savedParagraphStarted = false;
        qsizetype depth = 0;
        bool footer = false;
        int kind = 0;
    };

    void endSection();
    void openGroup(bool footer, int kind);
    void closeGroup();
    void insertPageField();

    LRVTextRtfReaderPrivate &d;
    QList<Section> sections;
    Words current;
    OpenGroup open;
    // Document words.
    bool facingPages = false;
    bool mirrorMargins = false;
    bool landscapeDocument = false;
    int gutter = 0;
    int footnotePlacement = 0, endnotePlacement = 2;
    int footnoteStart = 1, endnoteStart = 1;
    int footnoteRestart = 0, endnoteRestart = 0;
    int footnoteFormat = 0, endnoteFormat = 2;
};
