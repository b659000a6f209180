#include "lrvreadabletext.h"

#include "lrvformatproperties.h"
#include "lrvlistlabel.h"
#include "lrvrtfconvert.h"
#include "lrvsections.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

class ReadableTextWriter
{
public:
    QString text;
    QStringList notes;
    // Links are followed by their target, "text <target>".
    bool linkTargets = false;
    // Pictures show their description, "[description]".
    bool pictureDescriptions = false;

    void writeFrame(const QTextFrame *frame)
    {
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (const QTextFrame *child = it.currentFrame()) {
                if (const auto *table = qobject_cast<const QTextTable *>(child))
                    writeTable(table);
                else
                    writeFrame(child);
                continue;
            }
            const QTextBlock block = it.currentBlock();
            writeBlock(block, true);
            text += QLatin1Char('\n');
        }
    }

private:
    LRVListLabeller labeller;
    // The inline note being collected: notes.last() while open.
    bool inlineNoteOpen = false;
    // The linked note whose anchor the text is in.
    bool linkedNoteOpen = false;
    QString linkedNoteId;
    QString linkedNoteText;
    // The link whose text is being written, where targets are shown.
    QString linkHref;
    QString linkText;

    void writeTable(const QTextTable *table)
    {
        closeNotes();
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                if (cell.row() != row || cell.column() != column)
                    continue; // covered by a merged cell
                if (column > 0)
                    text += QLatin1Char('\t');
                bool firstBlock = true;
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    if (const QTextFrame *child = it.currentFrame()) {
                        if (const auto *nested = qobject_cast<const QTextTable *>(child)) {
                            // A nested table is flattened into the cell.
                            ReadableTextWriter inner;
                            inner.linkTargets = linkTargets;
                            inner.pictureDescriptions = pictureDescriptions;
                            inner.writeTable(nested);
                            text += inner.text.simplified();
                        }
                        continue;
                    }
                    if (!firstBlock)
                        text += QLatin1Char(' ');
                    firstBlock = false;
                    writeBlock(it.currentBlock(), false);
                }
                closeNotes();
            }
            text += QLatin1Char('\n');
        }
    }

    // List paragraphs start with their label; indented by their level outside
    // tables, where a line holds one paragraph.
    void writeBlock(const QTextBlock &block, bool indentLabel)
    {
        if (block.textList()) {
            if (indentLabel)
                text += QString(LRVListLabeller::level(block) * 2, QLatin1Char(' '));
            const QString label = labeller.label(block);
            if (!label.isEmpty())
                text += label + QLatin1Char(' ');
        }
        bool blockStart = true;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            const QString fragmentText = cleaned(fragment.text());
            if (format.boolProperty(LRVInlineFootnote) ||
                format.boolProperty(LRVInlineAnnotation)) {
                closeLinkedNote();
                if (!inlineNoteOpen) {
                    notes.append(QString());
                    text += marker(notes.size());
                    inlineNoteOpen = true;
                } else if (blockStart) {
                    notes.last() += QLatin1Char(' ');
                }
                notes.last() += fragmentText;
                blockStart = false;
                continue;
            }
            closeInlineNote();
            blockStart = false;
            if (format.boolProperty(LRVNoteAnchor)) {
                const QString id = format.stringProperty(LRVNoteId);
                if (id != linkedNoteId || id.isEmpty())
                    closeLinkedNote();
                linkedNoteOpen = true;
                linkedNoteId = id;
                linkedNoteText = format.stringProperty(LRVNotePlainText);
                text += fragmentText;
                // An anchor without an id cannot be told from the next one.
                if (id.isEmpty())
                    closeLinkedNote();
                continue;
            }
            closeLinkedNote();
            if (pictureDescriptions && format.isImageFormat()) {
                const QString description =
                    format.stringProperty(QTextFormat::ImageAltText).simplified();
                if (!description.isEmpty())
                    text += QLatin1Char('[') + description + QLatin1Char(']');
            }
            if (linkTargets) {
                const QString href = format.isAnchor() ? format.anchorHref() : QString();
                if (href != linkHref)
                    closeLink();
                linkHref = href;
                linkText += fragmentText;
            }
            text += fragmentText;
        }
        closeLinkedNote();
        closeLink();
    }

    // After a link's text its target, unless the text is the target (or it
    // is a place in the document). Like mail programs, an address shows its
    // "mailto:" target too.
    void closeLink()
    {
        QString target = linkHref;
        const QString shown = linkText.trimmed();
        linkHref.clear();
        linkText.clear();
        if (target.isEmpty() || target.startsWith(QLatin1Char('#')))
            return;
        if (shown.compare(target, Qt::CaseInsensitive) == 0)
            return;
        text += QLatin1String(" <") + target + QLatin1Char('>');
    }

    void closeNotes()
    {
        closeInlineNote();
        closeLinkedNote();
    }

    void closeInlineNote()
    {
        if (!inlineNoteOpen)
            return;
        inlineNoteOpen = false;
        notes.last() = notes.last().simplified();
    }

    void closeLinkedNote()
    {
        if (!linkedNoteOpen)
            return;
        linkedNoteOpen = false;
        notes.append(linkedNoteText.simplified());
        text += marker(notes.size());
        linkedNoteId = QString();
        linkedNoteText = QString();
    }

    static QString marker(qsizetype number)
    {
        return QLatin1Char('[') + QString::number(number) + QLatin1Char(']');
    }

    static QString cleaned(QString s)
    {
        s.remove(QChar::ObjectReplacementCharacter);
        s.remove(QChar::SoftHyphen);
        s.replace(QChar::LineSeparator, QLatin1Char('\n'));
        s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        s.replace(QChar::Nbsp, QLatin1Char(' '));
        return s;
    }
};

} // namespace

namespace {

// The distinct texts of the headers (or footers) of every section, in the
// order the sections give them.
QStringList headerFooterTexts(const QTextDocument *document, bool footers)
{
    QStringList texts;
    QList<QByteArray> seen;
    static const int kinds[] = {LRVSectionSettings::FirstPage, LRVSectionSettings::AllPages,
                                LRVSectionSettings::LeftPages, LRVSectionSettings::RightPages};
    for (const LRVSection &section : lrvDocumentSections(document)) {
        for (const int kind : kinds) {
            const QByteArray &rtf =
                footers ? section.settings.footers[kind] : section.settings.headers[kind];
            if (rtf.isEmpty() || seen.contains(rtf))
                continue;
            seen.append(rtf);
            QTextDocument text;
            rtfToDocument(rtf, &text);
            ReadableTextWriter writer;
            writer.writeFrame(text.rootFrame());
            const QString written = writer.text.trimmed();
            if (!written.isEmpty() && !texts.contains(written))
                texts.append(written);
        }
    }
    return texts;
}

} // namespace

QString lrvDocumentToReadableText(const QTextDocument *document)
{
    return lrvDocumentToReadableText(document, LRVReadableTextOptions());
}

QString lrvDocumentToReadableText(const QTextDocument *document,
                                  const LRVReadableTextOptions &options)
{
    if (!document)
        return QString();
    ReadableTextWriter writer;
    writer.linkTargets = options.linkTargets;
    writer.pictureDescriptions = options.pictureDescriptions;
    // Running heads once, before the body, marked off by a line "===".
    const QStringList headers = headerFooterTexts(document, false);
    if (!headers.isEmpty())
        writer.text += headers.join(QLatin1Char('\n')) + QLatin1String("\n===\n");
    writer.writeFrame(document->rootFrame());
    const QStringList footers = headerFooterTexts(document, true);
    if (!footers.isEmpty())
        writer.text += QLatin1String("===\n") + footers.join(QLatin1Char('\n')) + QLatin1Char('\n');
    if (!writer.notes.isEmpty()) {
        writer.text += QLatin1String("---\n");
        for (qsizetype i = 0; i < writer.notes.size(); ++i)
            writer.text += QLatin1Char('[') + QString::number(i + 1) + QLatin1String("] ") +
                           writer.notes.at(i) + QLatin1Char('\n');
    }
    return writer.text;
}
