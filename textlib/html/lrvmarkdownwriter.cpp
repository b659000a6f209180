#include "lrvmarkdownwriter.h"

#include "lrvformatproperties.h"
#include "lrvlistlabel.h"
#include "lrvrtfconvert.h"
#include "lrvsections.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace {

// Text with the characters Markdown would take as markup escaped.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
        case '`':
        case '*':
        case '_':
        case '[':
        case ']':
        case '<':
        case '>':
        case '#':
        case '|':
        case '~':
            out += QLatin1Char('\\');
            out += c;
            break;
        case 0x2028:
        case 0x2029:
            out += QLatin1String("  \n");
            break;
        case 0xfffc:
            break;
        case 0xa0:
            out += QLatin1Char(' ');
            break;
        default:
            if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
                break;
            out += c;
        }
    }
    return out;
}

class Writer
{
public:
    Writer(const QTextDocument *document, const LRVMarkdownOptions &options)
        : document(document), options(options)
    {
    }

    const QTextDocument *document;
    const LRVMarkdownOptions &options;
    QString out;
    QStringList notes;
    LRVListLabeller labeller;
    bool inHeading = false;

    QString imageLink(const QTextImageFormat &format) const
    {
        QString name = format.name();
        if (options.embedPictures && !name.startsWith(QLatin1String("data:"))) {
            const QVariant resource = document->resource(QTextDocument::ImageResource, QUrl(name));
            const QImage image = resource.value<QImage>();
            if (!image.isNull()) {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                image.save(&buffer, "PNG");
                name =
                    QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
            }
        }
        name.replace(QLatin1Char(' '), QLatin1String("%20"));
        return QStringLiteral("![") + escaped(format.stringProperty(QTextFormat::ImageAltText)) +
               QStringLiteral("](") + name + QLatin1Char(')');
    }

    // A block's runs as Markdown; notes become references [^n].
    QString inlineText(const QTextBlock &block)
    {
        QString text;
        bool inNote = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.boolProperty(LRVInlineFootnote) ||
                format.boolProperty(LRVInlineAnnotation)) {
                if (!inNote) {
                    notes.append(QString());
                    text += QStringLiteral("[^%1]").arg(notes.size());
                    inNote = true;
                }
                notes.last() += fragment.text();
                continue;
            }
            inNote = false;
            if (format.boolProperty(LRVNoteAnchor)) {
                text += escaped(fragment.text());
                notes.append(format.stringProperty(LRVNotePlainText));
                text += QStringLiteral("[^%1]").arg(notes.size());
                continue;
            }
            if (format.isImageFormat()) {
                text += imageLink(format.toImageFormat());
                continue;
            }
            QString piece = escaped(fragment.text());
            // Emphasis markers must touch the text: spaces stay outside.
            const QString trimmed = piece.trimmed();
            if (trimmed.isEmpty()) {
                text += piece;
                continue;
            }
            const qsizetype lead = piece.indexOf(trimmed);
            const QString before = piece.left(lead);
            const QString after = piece.mid(lead + trimmed.size());
            QString marked = trimmed;
            if (format.fontStrikeOut())
                marked = QStringLiteral("~~") + marked + QStringLiteral("~~");
            if (format.fontItalic())
                marked = QLatin1Char('*') + marked + QLatin1Char('*');
            // Headings are bold of themselves.
            if (format.fontWeight() >= QFont::DemiBold && !inHeading)
                marked = QStringLiteral("**") + marked + QStringLiteral("**");
            if (format.isAnchor() && !format.anchorHref().isEmpty() &&
                !format.anchorHref().startsWith(QLatin1String("lorvcmt://"))) {
                QString href = format.anchorHref();
                if (href.startsWith(QLatin1String("lorvlnk://")))
                    href = QLatin1Char('#') + href.mid(10);
                href.replace(QLatin1Char('\\'), QLatin1Char('/'));
                href.replace(QLatin1Char(' '), QLatin1String("%20"));
                href.replace(QLatin1Char(')'), QLatin1String("%29"));
                marked = QLatin1Char('[') + marked + QStringLiteral("](") + href + QLatin1Char(')');
            }
            text += before + marked + after;
        }
        return text;
    }

    void writeBlock(const QTextBlock &block)
    {
        const QTextBlockFormat format = block.blockFormat();
        const int heading = block.textList() ? 0 : format.headingLevel();
        inHeading = heading >= 1 && heading <= 6;
        const QString text = inlineText(block).trimmed();
        inHeading = false;
        if (QTextList *list = block.textList()) {
            const int level = LRVListLabeller::level(block);
            const QString indent(level * 4, QLatin1Char(' '));
            const int style = list->format().style();
            const bool ordered = style == QTextListFormat::ListDecimal ||
                                 style == QTextListFormat::ListLowerAlpha ||
                                 style == QTextListFormat::ListUpperAlpha ||
                                 style == QTextListFormat::ListLowerRoman ||
                                 style == QTextListFormat::ListUpperRoman;
            QString marker = QStringLiteral("-");
            if (ordered) {
                const int start = qMax(1, list->format().intProperty(LRVListStart));
                marker = QString::number(start + list->itemNumber(block)) + QLatin1Char('.');
            }
            out += indent + marker + QLatin1Char(' ') + text + QLatin1Char('\n');
            lastWasList = true;
            return;
        }
        if (lastWasList) {
            out += QLatin1Char('\n');
            lastWasList = false;
        }
        if (text.isEmpty())
            return;
        if (heading >= 1 && heading <= 6)
            out += QString(heading, QLatin1Char('#')) + QLatin1Char(' ');
        out += text + QStringLiteral("\n\n");
    }
    bool lastWasList = false;

    // A table as a pipe table; the first row is its header. Cells take
    // their paragraphs on one line; merged cells leave the cells they cover
    // empty; a table inside a table is written as its cells' text.
    void writeTable(QTextTable *table)
    {
        if (lastWasList) {
            out += QLatin1Char('\n');
            lastWasList = false;
        }
        for (int row = 0; row < table->rows(); ++row) {
            out += QLatin1Char('|');
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                QString text;
                if (cell.row() == row && cell.column() == column)
                    text = cellText(cell);
                out += QLatin1Char(' ') + text + QStringLiteral(" |");
            }
            out += QLatin1Char('\n');
            if (row == 0) {
                out += QLatin1Char('|');
                for (int column = 0; column < table->columns(); ++column)
                    out += QStringLiteral(" --- |");
                out += QLatin1Char('\n');
            }
        }
        out += QLatin1Char('\n');
    }

    QString cellText(const QTextTableCell &cell)
    {
        QStringList parts;
        for (auto it = cell.begin(); !it.atEnd(); ++it) {
            if (QTextFrame *frame = it.currentFrame()) {
                // Nested tables and boxes: their paragraphs in a row.
                for (QTextBlock block = document->findBlock(frame->firstPosition());
                     block.isValid() && block.position() < frame->lastPosition();
                     block = block.next())
                    parts.append(inlineText(block).trimmed());
                continue;
            }
            const QTextBlock block = it.currentBlock();
            if (block.isValid())
                parts.append(inlineText(block).trimmed());
        }
        parts.removeAll(QString());
        return parts.join(QStringLiteral("<br>")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }

    void writeItems(QTextFrame::iterator it)
    {
        for (; !it.atEnd(); ++it) {
            if (QTextFrame *frame = it.currentFrame()) {
                if (QTextTable *table = qobject_cast<QTextTable *>(frame))
                    writeTable(table);
                else
                    writeItems(frame->begin());
                continue;
            }
            const QTextBlock block = it.currentBlock();
            if (block.isValid())
                writeBlock(block);
        }
    }
};

QString headerFooterText(const QTextDocument *document, bool footer)
{
    const QList<LRVSection> sections = lrvDocumentSections(document);
    if (sections.isEmpty())
        return QString();
    const QByteArray rtf = sections.first().settings.mainHeaderOrFooter(footer);
    if (rtf.isEmpty())
        return QString();
    QTextDocument text;
    rtfToDocument(rtf, &text);
    LRVMarkdownOptions options;
    Writer writer(&text, options);
    writer.writeItems(text.rootFrame()->begin());
    return writer.out.trimmed();
}

} // namespace

LRVMarkdownWriter::LRVMarkdownWriter(const LRVMarkdownOptions &options) : options(options) {}

QByteArray LRVMarkdownWriter::write(const QTextDocument *document) const
{
    if (!document)
        return QByteArray();
    Writer writer(document, options);
    writer.writeItems(document->rootFrame()->begin());
    QString out;
    const QString header = options.headerAndFooter ? headerFooterText(document, false) : QString();
    const QString footer = options.headerAndFooter ? headerFooterText(document, true) : QString();
    if (!header.isEmpty())
        out += header + QStringLiteral("\n\n---\n\n");
    out += writer.out.trimmed() + QLatin1Char('\n');
    if (!footer.isEmpty())
        out += QStringLiteral("\n---\n\n") + footer + QLatin1Char('\n');
    if (!writer.notes.isEmpty()) {
        out += QLatin1Char('\n');
        for (qsizetype i = 0; i < writer.notes.size(); ++i)
            out += QStringLiteral("[^%1]: ").arg(i + 1) + escaped(writer.notes[i].simplified()) +
                   QLatin1Char('\n');
    }
    return out.toUtf8();
}
