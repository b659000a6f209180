#pragma once

// The document as plain text the way a reader sees it on the page.
//
// - List paragraphs start with their number or bullet and a space, indented
//   by two spaces per nesting level.
// - Notes become markers "[1]", "[2]", ... in the running text, numbered in
//   order of appearance (footnotes and comments alike); their texts follow the
//   body after a line "---", one per line as "[n] text". Inline notes are the
//   runs that carry LRVInlineFootnote or LRVInlineAnnotation; linked notes
//   keep their anchor text and show LRVNotePlainText.
// - Table rows are lines, their cells separated by tabs (the paragraphs of a
//   cell joined by spaces, list paragraphs with their label, not indented).
// - Pictures and other objects leave nothing; line breaks become line ends
//   and no-break spaces spaces; soft hyphens, shown only at a line break,
//   are left out.
// - Headers and footers come once each (every distinct text of every
//   section): the headers before the body, followed by a line "===", the
//   footers after it (and before the notes), behind a line "===". Their
//   page-number fields show the results the file stores.
// Paragraphs end with "\n".

#include <QString>

class QTextDocument;

QString lrvDocumentToReadableText(const QTextDocument *document);

struct LRVReadableTextOptions
{
    // Each link's text is followed by its target, as "text <target>", where
    // the text does not show it already (as mail programs write the plain
    // text of an HTML message).
    bool linkTargets = false;
    // Pictures with a description (QTextFormat::ImageAltText) show it, as
    // "[description]", where they leave nothing otherwise.
    bool pictureDescriptions = false;
};

QString lrvDocumentToReadableText(const QTextDocument *document,
                                  const LRVReadableTextOptions &options);
