#include "lrvhtmlwriter.h"

#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"
#include "lrvrtfconvert.h"
#include "lrvsections.h"
#include "lrvtextrtfwriter.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <cmath>

namespace {

QString escaped(const QString &text)
{
    // Most text has nothing to escape.
    bool plain = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '&' || u == '<' || u == '>' || u == '"' || u < 0x20 || (u >= 0x7f && u < 0xa0) ||
            u == 0x2028 || u == 0x2029 || u == 0xfffc) {
            plain = false;
            break;
        }
    }
    if (plain)
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case 0x2028:
        case 0x2029:
            out += QLatin1String("<br>");
            break;
        case 0xfffc:
            break;
        default:
            // Control characters are not allowed in HTML text.
            if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
                break;
            if (c.unicode() >= 0x7f && c.unicode() < 0xa0)
                break;
            out += c;
        }
    }
    return out;
}

// A link target as a valid URL: Windows paths get forward slashes, and
// what a URL cannot hold is percent-encoded.
QString linkTarget(QString href)
{
    href.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QUrl url(href.trimmed(), QUrl::TolerantMode);
    return url.isValid() ? QString::fromLatin1(url.toEncoded()) : QStringLiteral("#");
}

QString points(double units)
{
    return QString::number(units / lrvDocumentUnitsPerPoint(), 'g', 4) + QLatin1String("pt");
}

QString colourText(const QColor &colour)
{
    return colour.name(QColor::HexRgb);
}

// The class rules of one kind (paragraphs, runs, cells): each distinct set of
// declarations gets one class.
class ClassRules
{
public:
    explicit ClassRules(QLatin1String prefix) : prefix(prefix) {}
    QString classFor(const QString &declarations)
    {
        if (declarations.isEmpty())
            return QString();
        auto found = classes.constFind(declarations);
        if (found != classes.constEnd())
            return *found;
        const QString name = prefix + QString::number(classes.size() + 1);
        classes.insert(declarations, name);
        order.append(declarations);
        return name;
    }
    QString styleSheet() const
    {
        QString out;
        for (const QString &declarations : order)
            out += QLatin1Char('.') + classes.value(declarations) + QLatin1String(" { ") +
                   declarations + QLatin1String(" }\n");
        return out;
    }

private:
    QLatin1String prefix;
    QHash<QString, QString> classes;
    QList<QString> order;
};

// The class rules of a page: shared by the text and its header and footer.
struct Rules
{
    ClassRules paragraphs{QLatin1String("p")};
    ClassRules runs{QLatin1String("c")};
    ClassRules cells{QLatin1String("t")};
};

class Writer
{
public:
    Writer(const QTextDocument *document, const LRVHtmlOptions &options, Rules &rules,
           QSet<QString> &ids)
        : document(document), options(options), paragraphRules(rules.paragraphs),
          runRules(rules.runs), cellRules(rules.cells), ids(ids)
    {
        findBodyFont();
    }

    const QTextDocument *document;
    const LRVHtmlOptions &options;
    QString body;
    ClassRules &paragraphRules;
    ClassRules &runRules;
    ClassRules &cellRules;
    QStringList notes;
    QStringList asides;
    QString bodyFamily;
    double bodySize = 0;
    QString firstHeading;
    int lastHeadingLevel = 0;
    bool inHeading = false;
    QSet<QString> &ids;
    int tableDepth = 0;

    // The family and size most of the text is in: the body's.
    void findBodyFont()
    {
        QHash<QString, int> families;
        QHash<double, int> sizes;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QTextCharFormat format = fragment.charFormat();
                const QStringList list = format.fontFamilies().toStringList();
                if (!list.isEmpty())
                    families[list.first()] += fragment.length();
                if (format.hasProperty(QTextFormat::FontPointSize))
                    sizes[format.fontPointSize()] += fragment.length();
            }
        }
        int best = 0;
        for (auto it = families.cbegin(); it != families.cend(); ++it) {
            if (it.value() > best) {
                best = it.value();
                bodyFamily = it.key();
            }
        }
        best = 0;
        for (auto it = sizes.cbegin(); it != sizes.cend(); ++it) {
            if (it.value() > best) {
                best = it.value();
                bodySize = it.key();
            }
        }
    }

    QString uniqueId(const QString &wanted)
    {
        QString id;
        for (const QChar c : wanted) {
            if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
                id += c;
        }
        if (id.isEmpty())
            id = QStringLiteral("id");
        QString candidate = id;
        for (int n = 2; ids.contains(candidate); ++n)
            candidate = id + QLatin1Char('-') + QString::number(n);
        ids.insert(candidate);
        return candidate;
    }

    QString paragraphDeclarations(const QTextBlockFormat &format) const
    {
        QStringList d;
        const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            d << QStringLiteral("text-align: center");
        else if (align & Qt::AlignRight)
            d << QStringLiteral("text-align: right");
        else if (align & Qt::AlignJustify)
            d << QStringLiteral("text-align: justify");
        if (format.topMargin() != 0)
            d << QStringLiteral("margin-top: ") + points(format.topMargin());
        if (format.bottomMargin() != 0)
            d << QStringLiteral("margin-bottom: ") + points(format.bottomMargin());
        if (format.leftMargin() != 0)
            d << QStringLiteral("margin-left: ") + points(format.leftMargin());
        if (format.rightMargin() != 0)
            d << QStringLiteral("margin-right: ") + points(format.rightMargin());
        if (format.textIndent() != 0)
            d << QStringLiteral("text-indent: ") + points(format.textIndent());
        if (format.lineHeightType() == QTextBlockFormat::ProportionalHeight &&
            format.lineHeight() > 0)
            d << QStringLiteral("line-height: ") + QString::number(format.lineHeight() / 100.0);
        if (format.hasProperty(QTextFormat::BackgroundBrush) &&
            format.background().style() != Qt::NoBrush)
            d << QStringLiteral("background-color: ") + colourText(format.background().color());
        if (format.layoutDirection() == Qt::RightToLeft)
            d << QStringLiteral("direction: rtl");
        return d.join(QLatin1String("; "));
    }

    QString runDeclarations(const QTextCharFormat &format) const
    {
        QStringList d;
        const QStringList families = format.fontFamilies().toStringList();
        if (!families.isEmpty() && families.first() != bodyFamily)
            d << QStringLiteral("font-family: '") +
                     QString(families.first()).remove(QLatin1Char('\'')) + QLatin1Char('\'');
        if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() != bodySize &&
            format.fontPointSize() > 0)
            d << QStringLiteral("font-size: ") + QString::number(format.fontPointSize()) +
                     QLatin1String("pt");
        if (format.hasProperty(QTextFormat::ForegroundBrush) &&
            format.foreground().style() != Qt::NoBrush && !format.isAnchor())
            d << QStringLiteral("color: ") + colourText(format.foreground().color());
        if (format.hasProperty(QTextFormat::BackgroundBrush) &&
            format.background().style() != Qt::NoBrush && !format.boolProperty(LRVNoteLook))
            d << QStringLiteral("background-color: ") + colourText(format.background().color());
        if (format.fontCapitalization() == QFont::SmallCaps)
            d << QStringLiteral("font-variant: small-caps");
        else if (format.fontCapitalization() == QFont::AllUppercase)
            d << QStringLiteral("text-transform: uppercase");
        if (format.fontOverline())
            d << QStringLiteral("text-decoration: overline");
        return d.join(QLatin1String("; "));
    }

    QString imageSource(const QTextImageFormat &format) const
    {
        const QString name = format.name();
        if (name.startsWith(QLatin1String("data:")) || !options.embedPictures)
            return name;
        const QVariant resource = document->resource(QTextDocument::ImageResource, QUrl(name));
        QImage image = resource.value<QImage>();
        if (image.isNull() && resource.canConvert<QByteArray>())
            image.loadFromData(resource.toByteArray());
        if (image.isNull())
            return name;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    }

    // The runs of a block, with notes taken out into the notes list.
    QString inlineContent(const QTextBlock &block)
    {
        QString out;
        // The kind of note the last run was text of: 0 none, 1 footnote,
        // 2 comment (a run marked as both counts as a footnote).
        int openKind = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const bool footnote = format.boolProperty(LRVInlineFootnote);
            const bool comment = format.boolProperty(LRVInlineAnnotation);
            if (footnote || comment) {
                const int kind = footnote ? 1 : 2;
                if (openKind != kind) {
                    if (footnote)
                        notes.append(QString());
                    if (!footnote) {
                        asides.append(QString());
                    } else {
                        const int n = int(notes.size());
                        out += QStringLiteral(
                                   "<a href=\"#fn%1\" class=\"footnote-ref\" id=\"fnref%1\" "
                                   "role=\"doc-noteref\"><sup>%1</sup></a>")
                                   .arg(n);
                    }
                    openKind = kind;
                }
                if (footnote)
                    notes.last() += escaped(fragment.text());
                else
                    asides.last() += escaped(fragment.text());
                continue;
            }
            openKind = 0;
            if (format.boolProperty(LRVNoteAnchor)) {
                const QString text = format.stringProperty(LRVNotePlainText).simplified();
                if (format.boolProperty(LRVLinkedComment)) {
                    out += escaped(fragment.text());
                    asides.append(escaped(text));
                } else {
                    notes.append(escaped(text));
                    const int n = int(notes.size());
                    out += QStringLiteral("<a href=\"#fn%1\" class=\"footnote-ref\" id=\"fnref%1\" "
                                          "role=\"doc-noteref\"><sup>%1</sup></a>")
                               .arg(n);
                }
                continue;
            }
            out += run(fragment, format);
        }
        return out;
    }

    QString run(const QTextFragment &fragment, const QTextCharFormat &format)
    {
        QString text;
        if (format.isImageFormat()) {
            const QTextImageFormat image = format.toImageFormat();
            text = QStringLiteral("<img src=\"") + escaped(imageSource(image)) +
                   QStringLiteral("\" alt=\"") +
                   escaped(image.stringProperty(QTextFormat::ImageAltText)) + QLatin1Char('"');
            if (image.width() > 0)
                text += QStringLiteral(" width=\"%1\"").arg(qRound(image.width()));
            if (image.height() > 0)
                text += QStringLiteral(" height=\"%1\"").arg(qRound(image.height()));
            text += QLatin1Char('>');
        } else {
            text = escaped(fragment.text());
        }
        if (text.isEmpty())
            return text;
        // Runs share their formats: the markup around a run is made once per
        // format (and per heading or not, which decides the strong).
        const qint64 key = qint64(fragment.charFormatIndex()) * 2 + (inHeading ? 1 : 0);
        auto cached = wrappers.constFind(key);
        if (cached == wrappers.constEnd() || format.isImageFormat())
            cached = wrappers.insert(key, wrapperOf(format));
        const Wrapper &wrapper = *cached;
        QString result = wrapper.open + text + wrapper.close;
        const QString bookmark = format.stringProperty(LRVBookmarkName);
        if (!bookmark.isEmpty())
            result.prepend(QStringLiteral("<span id=\"") + uniqueId(bookmark) +
                           QStringLiteral("\"></span>"));
        return result;
    }

    struct Wrapper
    {
        QString open;
        QString close;
    };
    QHash<qint64, Wrapper> wrappers;

    Wrapper wrapperOf(const QTextCharFormat &format)
    {
        QString open, close;
        auto wrap = [&](const QString &tag) {
            open += QLatin1Char('<') + tag + QLatin1Char('>');
            close.prepend(QLatin1String("</") + tag + QLatin1Char('>'));
        };
        // Headings are bold of themselves.
        if (format.fontWeight() >= QFont::DemiBold && !inHeading)
            wrap(QStringLiteral("strong"));
        if (format.fontItalic())
            wrap(QStringLiteral("em"));
        if (format.fontUnderline() && !format.isAnchor())
            wrap(QStringLiteral("u"));
        if (format.fontStrikeOut())
            wrap(QStringLiteral("s"));
        if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            wrap(QStringLiteral("sup"));
        else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
            wrap(QStringLiteral("sub"));
        const QString cls = runRules.classFor(runDeclarations(format));
        if (!cls.isEmpty()) {
            open.prepend(QStringLiteral("<span class=\"") + cls + QStringLiteral("\">"));
            close += QLatin1String("</span>");
        }
        if (format.isAnchor() && !format.anchorHref().isEmpty()) {
            const QString href = format.anchorHref();
            // Our own schemes point inside the document.
            const QString target = href.startsWith(QLatin1String("lorvlnk://"))
                                       ? QLatin1Char('#') + href.mid(10)
                                       : linkTarget(href);
            if (!href.startsWith(QLatin1String("lorvcmt://"))) {
                open.prepend(QStringLiteral("<a href=\"") + escaped(target) +
                             QStringLiteral("\">"));
                close += QStringLiteral("</a>");
            }
        }
        return {open, close};
    }

    // The class of a block's format, made once per format.
    QHash<int, QString> paragraphClasses;
    QString paragraphClass(const QTextBlock &block)
    {
        auto found = paragraphClasses.constFind(block.blockFormatIndex());
        if (found == paragraphClasses.constEnd())
            found = paragraphClasses.insert(
                block.blockFormatIndex(),
                paragraphRules.classFor(paragraphDeclarations(block.blockFormat())));
        return *found;
    }

    void writeParagraph(const QTextBlock &block)
    {
        const QTextBlockFormat format = block.blockFormat();
        int level = format.headingLevel();
        // Headings go one level deeper at a time, as the web's outline
        // wants them.
        if (level >= 1 && level <= 6) {
            level = qMin(level, lastHeadingLevel + 1);
            lastHeadingLevel = level;
        }
        const QString tag =
            level >= 1 && level <= 6 ? QStringLiteral("h%1").arg(level) : QStringLiteral("p");
        inHeading = level >= 1 && level <= 6;
        const QString content = inlineContent(block);
        inHeading = false;
        if (level >= 1 && level <= 6 && firstHeading.isEmpty())
            firstHeading = block.text().simplified();
        const QString cls = paragraphClass(block);
        body += QLatin1Char('<') + tag;
        if (!cls.isEmpty())
            body += QStringLiteral(" class=\"") + cls + QLatin1Char('"');
        body += QLatin1Char('>') + (content.isEmpty() ? QStringLiteral("<br>") : content) +
                QLatin1String("</") + tag + QLatin1String(">\n");
        flushAsides();
    }

    void flushAsides()
    {
        for (const QString &aside : std::as_const(asides))
            body +=
                QStringLiteral("<aside class=\"comment\">") + aside + QStringLiteral("</aside>\n");
        asides.clear();
    }

    struct OpenList
    {
        QTextList *list;
        int indent;
        bool itemOpen;
    };
    QList<OpenList> lists;

    void closeLists(int toDepth = 0)
    {
        while (lists.size() > toDepth) {
            const OpenList open = lists.takeLast();
            if (open.itemOpen)
                body += QLatin1String("</li>");
            body += isOrdered(open.list) ? QLatin1String("</ol>\n") : QLatin1String("</ul>\n");
        }
    }

    static bool isOrdered(const QTextList *list)
    {
        const int style = list->format().style();
        return style == QTextListFormat::ListDecimal || style == QTextListFormat::ListLowerAlpha ||
               style == QTextListFormat::ListUpperAlpha ||
               style == QTextListFormat::ListLowerRoman || style == QTextListFormat::ListUpperRoman;
    }

    void openList(QTextList *list)
    {
        const QTextListFormat format = list->format();
        if (isOrdered(list)) {
            body += QLatin1String("<ol");
            switch (format.style()) {
            case QTextListFormat::ListLowerAlpha:
                body += QLatin1String(" type=\"a\"");
                break;
            case QTextListFormat::ListUpperAlpha:
                body += QLatin1String(" type=\"A\"");
                break;
            case QTextListFormat::ListLowerRoman:
                body += QLatin1String(" type=\"i\"");
                break;
            case QTextListFormat::ListUpperRoman:
                body += QLatin1String(" type=\"I\"");
                break;
            default:
                break;
            }
            const int start = format.intProperty(LRVListStart);
            if (start > 1)
                body += QStringLiteral(" start=\"%1\"").arg(start);
            body += QLatin1String(">\n");
        } else {
            const int style = format.style();
            body += style == QTextListFormat::ListCircle ? QLatin1String("<ul class=\"circle\">\n")
                    : style == QTextListFormat::ListSquare
                        ? QLatin1String("<ul class=\"square\">\n")
                        : QLatin1String("<ul>\n");
        }
        lists.append({list, format.indent(), false});
    }

    void writeListItem(const QTextBlock &block)
    {
        QTextList *list = block.textList();
        const int indent = list->format().indent();
        while (!lists.isEmpty() && (lists.last().indent > indent ||
                                    (lists.last().indent == indent && lists.last().list != list)))
            closeLists(int(lists.size()) - 1);
        if (lists.isEmpty() || lists.last().indent < indent) {
            if (!lists.isEmpty() && !lists.last().itemOpen) {
                body += QLatin1String("<li>");
                lists.last().itemOpen = true;
            }
            openList(list);
        } else if (lists.last().itemOpen) {
            body += QLatin1String("</li>\n");
        }
        const QString cls = paragraphClass(block);
        body += cls.isEmpty() ? QStringLiteral("<li>")
                              : QStringLiteral("<li class=\"") + cls + QStringLiteral("\">");
        body += inlineContent(block);
        lists.last().itemOpen = true;
        flushAsides();
    }

    QString cellDeclarations(const QTextTableCellFormat &format) const
    {
        QStringList d;
        if (format.hasProperty(QTextFormat::BackgroundBrush) &&
            format.background().style() != Qt::NoBrush)
            d << QStringLiteral("background-color: ") + colourText(format.background().color());
        switch (format.verticalAlignment()) {
        case QTextCharFormat::AlignMiddle:
            d << QStringLiteral("vertical-align: middle");
            break;
        case QTextCharFormat::AlignBottom:
            d << QStringLiteral("vertical-align: bottom");
            break;
        default:
            break;
        }
        static const struct
        {
            int border, style, brush;
            const char *side;
        } sides[] = {{QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle,
                      QTextFormat::TableCellTopBorderBrush, "top"},
                     {QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle,
                      QTextFormat::TableCellRightBorderBrush, "right"},
                     {QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle,
                      QTextFormat::TableCellBottomBorderBrush, "bottom"},
                     {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle,
                      QTextFormat::TableCellLeftBorderBrush, "left"}};
        for (const auto &side : sides) {
            if (!format.hasProperty(side.border))
                continue;
            const double width = format.doubleProperty(side.border);
            const bool none = format.intProperty(side.style) == QTextFrameFormat::BorderStyle_None;
            if (width <= 0 || none)
                continue;
            const QColor colour = format.brushProperty(side.brush).color();
            d << QStringLiteral("border-%1: %2 solid %3")
                     .arg(QLatin1String(side.side), points(width), colourText(colour));
        }
        for (const auto &padding :
             {std::make_pair(int(QTextFormat::TableCellTopPadding), "top"),
              std::make_pair(int(QTextFormat::TableCellRightPadding), "right"),
              std::make_pair(int(QTextFormat::TableCellBottomPadding), "bottom"),
              std::make_pair(int(QTextFormat::TableCellLeftPadding), "left")}) {
            if (format.hasProperty(padding.first) && format.doubleProperty(padding.first) > 0)
                d << QStringLiteral("padding-%1: %2")
                         .arg(QLatin1String(padding.second),
                              points(format.doubleProperty(padding.first)));
        }
        return d.join(QLatin1String("; "));
    }

    void writeTable(QTextTable *table)
    {
        closeLists();
        ++tableDepth;
        const QTextTableFormat format = table->format();
        // The table's width: its own, else (when its columns are shares) the
        // width of the text, as Qt lays it out.
        QString width;
        const QTextLength own = format.width();
        if (own.type() == QTextLength::FixedLength && own.rawValue() > 0)
            width = QStringLiteral("width: ") + points(own.rawValue());
        else if (own.type() == QTextLength::PercentageLength && own.rawValue() > 0)
            width = QStringLiteral("width: %1%").arg(own.rawValue());
        else if (!format.columnWidthConstraints().isEmpty() &&
                 format.columnWidthConstraints().first().type() == QTextLength::PercentageLength)
            width = QStringLiteral("width: 100%");
        const QString tableClass = cellRules.classFor(width);
        body += tableClass.isEmpty()
                    ? QStringLiteral("<table>\n")
                    : QStringLiteral("<table class=\"") + tableClass + QStringLiteral("\">\n");
        const QList<QTextLength> widths = format.columnWidthConstraints();
        // A column in which no cell starts (only spanned over) is no column
        // of the HTML table: spans count the others.
        QList<bool> starts(table->columns(), false);
        for (int column = 0; column < table->columns(); ++column) {
            for (int row = 0; row < table->rows() && !starts[column]; ++row)
                starts[column] = table->cellAt(row, column).column() == column;
        }
        const bool everyColumnStarts = !starts.contains(false);
        if (everyColumnStarts && widths.size() == table->columns()) {
            body += QLatin1String("<colgroup>");
            for (const QTextLength &width : widths) {
                if (width.rawValue() < 0)
                    body += QLatin1String("<col>");
                else if (width.type() == QTextLength::FixedLength)
                    body +=
                        QStringLiteral("<col style=\"width: %1\">").arg(points(width.rawValue()));
                else if (width.type() == QTextLength::PercentageLength)
                    body += QStringLiteral("<col style=\"width: %1%\">").arg(width.rawValue());
                else
                    body += QLatin1String("<col>");
            }
            body += QLatin1String("</colgroup>\n");
        }
        const int headerRows = qBound(0, format.headerRowCount(), table->rows());
        for (int row = 0; row < table->rows(); ++row) {
            if (row == 0 && headerRows > 0)
                body += QLatin1String("<thead>\n");
            if (row == headerRows)
                body += QLatin1String(row > 0 ? "</thead>\n<tbody>\n" : "<tbody>\n");
            body += QLatin1String("<tr>");
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                if (cell.row() != row || cell.column() != column)
                    continue;
                const QString tag = row < headerRows ? QStringLiteral("th") : QStringLiteral("td");
                body += QLatin1Char('<') + tag;
                if (cell.rowSpan() > 1)
                    body += QStringLiteral(" rowspan=\"%1\"").arg(cell.rowSpan());
                int span = 0;
                for (int c = column; c < column + cell.columnSpan() && c < starts.size(); ++c)
                    span += starts[c] ? 1 : 0;
                if (span > 1)
                    body += QStringLiteral(" colspan=\"%1\"").arg(span);
                const QString cls =
                    cellRules.classFor(cellDeclarations(cell.format().toTableCellFormat()));
                if (!cls.isEmpty())
                    body += QStringLiteral(" class=\"") + cls + QLatin1Char('"');
                body += QLatin1Char('>');
                writeItems(cell.begin(), cell.end());
                closeLists();
                body += QLatin1String("</") + tag + QLatin1Char('>');
            }
            body += QLatin1String("</tr>\n");
        }
        if (headerRows < table->rows())
            body += QLatin1String("</tbody>\n");
        else if (headerRows > 0)
            body += QLatin1String("</thead>\n");
        body += QLatin1String("</table>\n");
        --tableDepth;
    }

    void writeItems(QTextFrame::iterator it, QTextFrame::iterator end)
    {
        for (; it != end; ++it) {
            if (QTextFrame *frame = it.currentFrame()) {
                closeLists();
                if (QTextTable *table = qobject_cast<QTextTable *>(frame)) {
                    // Tables nested deeper than this are written flat.
                    if (tableDepth < 16)
                        writeTable(table);
                    else
                        writeItems(table->begin(), table->end());
                } else {
                    body += QLatin1String("<div class=\"textbox\">\n");
                    writeItems(frame->begin(), frame->end());
                    closeLists();
                    body += QLatin1String("</div>\n");
                }
                continue;
            }
            const QTextBlock block = it.currentBlock();
            if (!block.isValid())
                continue;
            if (block.textList())
                writeListItem(block);
            else {
                closeLists();
                writeParagraph(block);
            }
        }
    }

    QString notesSection()
    {
        QString out;
        bool any = false;
        for (qsizetype i = 0; i < notes.size(); ++i) {
            if (!any)
                out += QStringLiteral(
                    "<section class=\"footnotes\" role=\"doc-endnotes\">\n<hr>\n<ol>\n");
            any = true;
            out +=
                QStringLiteral("<li id=\"fn%1\"><p>%2 <a href=\"#fnref%1\" class=\"footnote-back\" "
                               "role=\"doc-backlink\">\u21a9</a></p></li>\n")
                    .arg(i + 1)
                    .arg(notes[i].trimmed());
        }
        if (any)
            out += QStringLiteral("</ol>\n</section>\n");
        return out;
    }
};

// The text of the first section's header or footer, as HTML, in the body's
// font and with the body's rules.
QString headerFooterHtml(const QTextDocument *document, bool footer, const Writer &main,
                         Rules &rules, QSet<QString> &ids)
{
    const QList<LRVSection> sections = lrvDocumentSections(document);
    if (sections.isEmpty())
        return QString();
    const QByteArray rtf = sections.first().settings.mainHeaderOrFooter(footer);
    if (rtf.isEmpty())
        return QString();
    QTextDocument text;
    rtfToDocument(rtf, &text);
    Writer writer(&text, main.options, rules, ids);
    writer.bodyFamily = main.bodyFamily;
    writer.bodySize = main.bodySize;
    writer.writeItems(text.rootFrame()->begin(), text.rootFrame()->end());
    writer.closeLists();
    return writer.body;
}

} // namespace

LRVHtmlWriter::LRVHtmlWriter(const LRVHtmlOptions &options) : options(options) {}

QByteArray LRVHtmlWriter::write(const QTextDocument *document) const
{
    if (!document)
        return QByteArray();
    Rules rules;
    QSet<QString> ids;
    Writer writer(document, options, rules, ids);
    writer.writeItems(document->rootFrame()->begin(), document->rootFrame()->end());
    writer.closeLists();
    const QString notes = writer.notesSection();

    QString header, footer;
    if (options.headerAndFooter) {
        header = headerFooterHtml(document, false, writer, rules, ids);
        footer = headerFooterHtml(document, true, writer, rules, ids);
    }

    QString style = QStringLiteral("<style>\n");
    QStringList bodyRule;
    if (!writer.bodyFamily.isEmpty())
        bodyRule << QStringLiteral("font-family: '") +
                        QString(writer.bodyFamily).remove(QLatin1Char('\'')) + QLatin1Char('\'');
    if (writer.bodySize > 0)
        bodyRule << QStringLiteral("font-size: ") + QString::number(writer.bodySize) +
                        QLatin1String("pt");
    if (!bodyRule.isEmpty())
        style += (options.fragment ? QStringLiteral(".document { ") : QStringLiteral("body { ")) +
                 bodyRule.join(QLatin1String("; ")) + QStringLiteral(" }\n");
    style += QStringLiteral("p, h1, h2, h3, h4, h5, h6 { margin: 0 }\n"
                            "table { border-collapse: collapse }\n"
                            "ul.circle { list-style-type: circle }\n"
                            "ul.square { list-style-type: square }\n"
                            "aside.comment { background-color: #fef6bc }\n");
    style += rules.paragraphs.styleSheet() + rules.runs.styleSheet() + rules.cells.styleSheet() +
             QStringLiteral("</style>\n");

    QString content;
    if (!header.isEmpty())
        content += QStringLiteral("<header>\n") + header + QStringLiteral("</header>\n");
    content += writer.body + notes;
    if (!footer.isEmpty())
        content += QStringLiteral("<footer>\n") + footer + QStringLiteral("</footer>\n");

    if (options.fragment)
        return (style + QStringLiteral("<div class=\"document\">\n") + content +
                QStringLiteral("</div>\n"))
            .toUtf8();

    QString title = options.title;
    if (title.isEmpty())
        title = lrvDocumentInformation(document).title.simplified();
    if (title.isEmpty())
        title = writer.firstHeading.left(200);
    if (title.isEmpty())
        title = QStringLiteral("Document");
    QString html = QStringLiteral("<!DOCTYPE html>\n<html");
    const QString language = !options.language.isEmpty()
                                 ? options.language
                                 : document->property("documentLanguage").toString();
    if (!language.isEmpty())
        html += QStringLiteral(" lang=\"") + escaped(language) + QLatin1Char('"');
    html += QStringLiteral(">\n<head>\n<meta charset=\"utf-8\">\n<title>") + escaped(title) +
            QStringLiteral("</title>\n") + style + QStringLiteral("</head>\n<body>\n") + content +
            QStringLiteral("</body>\n</html>\n");
    return html.toUtf8();
}
