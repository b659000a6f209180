#include "lrvhtmlwriter.h"

#include "lrvdocumentunits.h"
#include "lrvformatproperties.h"
#include "lrvlistlabel.h"
#include "lrvrtfconvert.h"
#include "lrvsections.h"
#include "lrvtextrtfwriter.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

QString escaped(const QString &text)
{
    // Most text has nothing to escape.
    bool plain = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '&' || u == '<' || u == '>' || u == '"' || u < 0x20 || (u >= 0x7f && u < 0xa0) ||
            u == 0x2028 || u == 0x2029 || u == 0xfffc || u == 0xfeff) {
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
        case 0xfeff:
            // A byte order mark inside the text (pasted text brings it) shows
            // nothing, but a browser's print sets it apart from its word.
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

// A number as an ordered list of \a style numbers it ("a" ... "z", "aa" for
// letters; Roman numerals up to 3999, decimals past them).
QString listNumber(int n, int style)
{
    switch (style) {
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha: {
        QString text;
        for (int rest = n; rest > 0; rest = (rest - 1) / 26)
            text.prepend(QChar(char16_t(u'a' + (rest - 1) % 26)));
        return style == QTextListFormat::ListUpperAlpha ? text.toUpper() : text;
    }
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman: {
        if (n < 1 || n > 3999)
            break;
        static const struct
        {
            int value;
            const char *digits;
        } numerals[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                        {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                        {5, "v"},    {4, "iv"},   {1, "i"}};
        QString text;
        int rest = n;
        for (const auto &numeral : numerals) {
            for (; rest >= numeral.value; rest -= numeral.value)
                text += QLatin1String(numeral.digits);
        }
        return style == QTextListFormat::ListUpperRoman ? text.toUpper() : text;
    }
    default:
        break;
    }
    return QString::number(n);
}

// The number a label such as "4." or "c." gives as a browser would show it in
// a list of \a style; 0 where no number of that list shows the label.
int labelNumber(const QString &label, int style)
{
    if (label.size() < 2 || !label.endsWith(QLatin1Char('.')))
        return 0;
    const QString digits = label.chopped(1);
    int n = 0;
    switch (style) {
    case QTextListFormat::ListDecimal: {
        bool ok = false;
        n = digits.toInt(&ok);
        if (!ok)
            return 0;
        break;
    }
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
        for (const QChar c : digits) {
            const int digit = c.toLower().unicode() - u'a' + 1;
            if (digit < 1 || digit > 26 || n > 1000000)
                return 0;
            n = n * 26 + digit;
        }
        break;
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman: {
        static const QString order = QStringLiteral("ivxlcdm");
        static const int values[] = {1, 5, 10, 50, 100, 500, 1000};
        if (digits.size() > 15)
            return 0;
        for (qsizetype i = 0; i < digits.size(); ++i) {
            const qsizetype at = order.indexOf(digits.at(i).toLower());
            if (at < 0)
                return 0;
            const qsizetype after =
                i + 1 < digits.size() ? order.indexOf(digits.at(i + 1).toLower()) : -1;
            n += after > at ? -values[at] : values[at];
        }
        break;
    }
    default:
        return 0;
    }
    // What the list would show for it, to the letter (this rejects "07.",
    // "iiii." and letters of the other case).
    return n > 0 && listNumber(n, style) == digits ? n : 0;
}

// The class rules of one kind (paragraphs, runs, cells): each distinct set of
// declarations gets one class. Text in a style-sheet style gets a class named
// after the style ("heading-1", "body-text", then "body-text-2" for a second
// set of declarations in the same style); other text "p1", "c1", ...
class ClassRules
{
public:
    explicit ClassRules(QLatin1String prefix) : prefix(prefix) {}
    QString classFor(const QString &declarations, const QString &styleName = QString())
    {
        if (declarations.isEmpty())
            return QString();
        const QString key = styleName + QLatin1Char('\n') + declarations;
        auto found = classes.constFind(key);
        if (found != classes.constEnd())
            return *found;
        QString name;
        const QString base = styleClassName(styleName);
        if (base.isEmpty()) {
            for (int n = ++numbered;; n = ++numbered) {
                name = prefix + QString::number(n);
                if (!used.contains(name))
                    break;
            }
        } else {
            // The writer's own classes are never a style's.
            static const QSet<QString> fixed = {
                QStringLiteral("circle"),       QStringLiteral("square"),
                QStringLiteral("labelled"),     QStringLiteral("label"),
                QStringLiteral("comment"),      QStringLiteral("comment-ref"),
                QStringLiteral("document"),     QStringLiteral("footnote-back"),
                QStringLiteral("footnote-ref"), QStringLiteral("footnotes"),
                QStringLiteral("textbox")};
            name = base;
            for (int n = 2; used.contains(name) || fixed.contains(name); ++n)
                name = base + QLatin1Char('-') + QString::number(n);
        }
        used.insert(name);
        classes.insert(key, name);
        order.append({name, declarations});
        return name;
    }
    QString styleSheet() const
    {
        QString out;
        for (const auto &[name, declarations] : order)
            out += QLatin1Char('.') + name + QLatin1String(" { ") + declarations +
                   QLatin1String(" }\n");
        return out;
    }

private:
    // A style's name as a class name: lower case letters, digits and
    // hyphens, starting with a letter; empty for no name.
    static QString styleClassName(const QString &styleName)
    {
        QString name;
        for (const QChar ch : styleName.toLower()) {
            if ((ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) ||
                (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')))
                name += ch;
            else if (!name.isEmpty() && !name.endsWith(QLatin1Char('-')))
                name += QLatin1Char('-');
        }
        while (name.endsWith(QLatin1Char('-')))
            name.chop(1);
        if (!name.isEmpty() && !name.at(0).isLetter())
            name.prepend(QLatin1String("s-"));
        return name.left(60);
    }

    QLatin1String prefix;
    // By style name and declarations.
    QHash<QString, QString> classes;
    QSet<QString> used;
    int numbered = 0;
    QList<QPair<QString, QString>> order;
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
    QString bodyFamily;
    double bodySize = 0;
    QString firstHeading;
    int lastHeadingLevel = 0;
    bool inHeading = false;
    QSet<QString> &ids;
    int tableDepth = 0;

    // The family and size most of the text is in: the body's (on a tie, the
    // first in the maps' order, so that the output never depends on a
    // hash's order).
    void findBodyFont()
    {
        QMap<QString, int> families;
        QMap<double, int> sizes;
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

    // Footnotes and comments share one numbering, in reading order, as the
    // text output gives them.
    struct Note
    {
        int number;
        QString html;
    };
    QList<Note> notes;
    QList<Note> asides;
    int noteCount = 0;
    // The inline note whose text the last run was: 0 none, 1 footnote (in
    // notes.last()), 2 comment (in asides.last()). It goes on into the next
    // paragraph when that starts with note text.
    int openNote = 0;

    QString noteReference(bool comment, const QString &html)
    {
        const int n = ++noteCount;
        if (comment) {
            asides.append({n, html});
            return QStringLiteral("<a href=\"#cm%1\" class=\"comment-ref\" id=\"cmref%1\">"
                                  "<sup>%1</sup></a>")
                .arg(n);
        }
        notes.append({n, html});
        return QStringLiteral("<a href=\"#fn%1\" class=\"footnote-ref\" id=\"fnref%1\" "
                              "role=\"doc-noteref\"><sup>%1</sup></a>")
            .arg(n);
    }

    // The runs of a block, with notes taken out into the notes and asides
    // lists and a reference mark in their place.
    QString inlineContent(const QTextBlock &block)
    {
        QString out;
        // The linked note whose anchor the runs are: its reference follows
        // the anchor's last run.
        bool linkedOpen = false;
        bool linkedComment = false;
        QString linkedId;
        QString linkedText;
        auto closeLinked = [&] {
            if (!linkedOpen)
                return;
            linkedOpen = false;
            out += noteReference(linkedComment, escaped(linkedText.simplified()));
        };
        bool blockStart = true;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const bool footnote = format.boolProperty(LRVInlineFootnote);
            const bool comment = format.boolProperty(LRVInlineAnnotation);
            if (footnote || comment) {
                closeLinked();
                // A run marked as both counts as a footnote.
                const int kind = footnote ? 1 : 2;
                if (openNote != kind) {
                    out += noteReference(kind == 2, QString());
                    openNote = kind;
                } else if (blockStart) {
                    (kind == 1 ? notes : asides).last().html += QLatin1Char(' ');
                }
                (kind == 1 ? notes : asides).last().html += escaped(fragment.text());
                blockStart = false;
                continue;
            }
            openNote = 0;
            blockStart = false;
            if (format.boolProperty(LRVNoteAnchor)) {
                const QString id = format.stringProperty(LRVNoteId);
                if (id != linkedId || id.isEmpty())
                    closeLinked();
                linkedOpen = true;
                linkedComment = format.boolProperty(LRVLinkedComment);
                linkedId = id;
                linkedText = format.stringProperty(LRVNotePlainText);
                out += run(fragment, format);
                // An anchor without an id cannot be told from the next one.
                if (id.isEmpty())
                    closeLinked();
                continue;
            }
            closeLinked();
            out += run(fragment, format);
        }
        closeLinked();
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
        const QString cls = runRules.classFor(runDeclarations(format),
                                              format.stringProperty(LRVCharacterStyleName));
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
                paragraphRules.classFor(paragraphDeclarations(block.blockFormat()),
                                        block.blockFormat().stringProperty(LRVParagraphStyleName)));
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

    // The comments of the paragraph just written, after it; one whose text
    // goes on into the next paragraph waits for it.
    void flushAsides()
    {
        const qsizetype ready = openNote == 2 ? asides.size() - 1 : asides.size();
        for (qsizetype i = 0; i < ready; ++i)
            body += QStringLiteral("<aside class=\"comment\" id=\"cm%1\"><sup>%1</sup> ")
                        .arg(asides[i].number) +
                    asides[i].html.trimmed() + QStringLiteral("</aside>\n");
        asides.remove(0, ready);
    }

    // No note goes on past a table or cell boundary.
    void closeNotes()
    {
        openNote = 0;
        flushAsides();
    }

    struct OpenList
    {
        QTextList *list;
        int indent;
        bool itemOpen;
        // The number the browser gives the next item.
        int next;
    };
    LRVListLabeller labeller;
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
            lists.append({list, format.indent(), false, qMax(1, start)});
            return;
        } else {
            const int style = format.style();
            body += style == QTextListFormat::ListCircle ? QLatin1String("<ul class=\"circle\">\n")
                    : style == QTextListFormat::ListSquare
                        ? QLatin1String("<ul class=\"square\">\n")
                        : QLatin1String("<ul>\n");
        }
        lists.append({list, format.indent(), false, 1});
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
        // The document's own label where the browser's would differ: its
        // number as the item's value where the list's kind of number shows
        // it, else the label's text in front of the item's.
        OpenList &open = lists.last();
        const QString label = labeller.label(block);
        bool ownLabel = false;
        int value = 0;
        if (isOrdered(list)) {
            const int number = labelNumber(label, list->format().style());
            if (number > 0 && number != open.next)
                value = number;
            ownLabel = number <= 0;
            open.next = (number > 0 ? number : open.next) + 1;
        } else {
            ownLabel = std::any_of(label.cbegin(), label.cend(),
                                   [](QChar c) { return c.isLetterOrNumber(); });
        }
        const QString cls = paragraphClass(block);
        body += QLatin1String("<li");
        if (!cls.isEmpty() || ownLabel)
            body += QStringLiteral(" class=\"") + cls +
                    (ownLabel ? QLatin1String(cls.isEmpty() ? "labelled" : " labelled")
                              : QLatin1String()) +
                    QLatin1Char('"');
        if (value != 0)
            body += QStringLiteral(" value=\"%1\"").arg(value);
        body += QLatin1Char('>');
        if (ownLabel && !label.isEmpty())
            body += QStringLiteral("<span class=\"label\">") + escaped(label) +
                    QStringLiteral("</span> ");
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
        closeNotes();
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
                closeNotes();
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

    // Markup that goes in front of the top-level item holding a block: the
    // headers and footers where a section starts, by its first block.
    QList<QPair<int, QString>> marks;
    qsizetype nextMark = 0;

    void writeMarks(const QTextFrame::iterator &it)
    {
        if (nextMark >= marks.size() || it.parentFrame() != document->rootFrame())
            return;
        const QTextFrame *frame = it.currentFrame();
        const int blockNumber = frame ? frame->firstCursorPosition().block().blockNumber()
                                      : it.currentBlock().blockNumber();
        while (nextMark < marks.size() && marks[nextMark].first <= blockNumber) {
            closeLists();
            flushAsides();
            body += marks[nextMark++].second;
        }
    }

    void writeItems(QTextFrame::iterator it, QTextFrame::iterator end)
    {
        for (; it != end; ++it) {
            writeMarks(it);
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
        if (notes.isEmpty())
            return QString();
        QString out =
            QStringLiteral("<section class=\"footnotes\" role=\"doc-endnotes\">\n<hr>\n<ol>\n");
        int next = 1;
        for (const Note &note : std::as_const(notes)) {
            out += QStringLiteral("<li id=\"fn%1\"").arg(note.number);
            if (note.number != next)
                out += QStringLiteral(" value=\"%1\"").arg(note.number);
            next = note.number + 1;
            out += QStringLiteral("><p>%2 <a href=\"#fnref%1\" class=\"footnote-back\" "
                                  "role=\"doc-backlink\">\u21a9</a></p></li>\n")
                       .arg(note.number)
                       .arg(note.html.trimmed());
        }
        return out + QStringLiteral("</ol>\n</section>\n");
    }
};

// A header's or footer's text as HTML, in the body's font and with the
// body's rules; empty when it shows nothing.
QString headerFooterHtml(const QByteArray &rtf, const Writer &main, Rules &rules,
                         QSet<QString> &ids)
{
    QTextDocument text;
    rtfToDocument(rtf, &text);
    const QString raw = text.toRawText();
    if (std::all_of(raw.cbegin(), raw.cend(), [](QChar c) { return c.isSpace(); }))
        return QString();
    Writer writer(&text, main.options, rules, ids);
    writer.bodyFamily = main.bodyFamily;
    writer.bodySize = main.bodySize;
    writer.writeItems(text.rootFrame()->begin(), text.rootFrame()->end());
    writer.closeLists();
    writer.closeNotes();
    return writer.body;
}

// Where the headers and footers of the sections go: each distinct header
// (a section's main one first, then those of its first, left and right
// pages) where the first section that has it starts, each distinct footer
// where the last section that has it ends. The first section's headers are
// the page's header element, the last section's footers its footer element.
struct HeadersAndFooters
{
    QString header;
    QString footer;
    QList<QPair<int, QString>> marks;

    HeadersAndFooters(const QTextDocument *document, const Writer &main, Rules &rules,
                      QSet<QString> &ids)
    {
        const QList<LRVSection> sections = lrvDocumentSections(document);
        if (sections.isEmpty())
            return;
        QHash<QByteArray, QString> converted;
        auto parts = [&](const LRVSectionSettings &settings, bool footers) {
            QStringList list;
            QList<QByteArray> rtfs{settings.mainHeaderOrFooter(footers)};
            for (const int kind : {LRVSectionSettings::FirstPage, LRVSectionSettings::AllPages,
                                   LRVSectionSettings::LeftPages, LRVSectionSettings::RightPages})
                rtfs.append(footers ? settings.footers[kind] : settings.headers[kind]);
            for (const QByteArray &rtf : std::as_const(rtfs)) {
                if (rtf.isEmpty())
                    continue;
                auto found = converted.constFind(rtf);
                if (found == converted.constEnd())
                    found = converted.insert(rtf, headerFooterHtml(rtf, main, rules, ids));
                if (!found->isEmpty() && !list.contains(*found))
                    list.append(*found);
            }
            return list;
        };
        const qsizetype count = sections.size();
        QList<QString> starts(count), ends(count);
        QSet<QString> seen;
        for (qsizetype i = 0; i < count; ++i) {
            for (const QString &part : parts(sections[i].settings, false)) {
                if (!seen.contains(part))
                    starts[i] += part;
                seen.insert(part);
            }
        }
        seen.clear();
        for (qsizetype i = count - 1; i >= 0; --i) {
            QString end;
            for (const QString &part : parts(sections[i].settings, true)) {
                if (!seen.contains(part))
                    end += part;
                seen.insert(part);
            }
            ends[i] = end;
        }
        auto element = [](const char *tag, const QString &content) {
            return content.isEmpty() ? QString()
                                     : QStringLiteral("<%1>\n").arg(QLatin1String(tag)) + content +
                                           QStringLiteral("</%1>\n").arg(QLatin1String(tag));
        };
        header = element("header", starts.first());
        footer = element("footer", ends.last());
        for (qsizetype i = 1; i < count; ++i) {
            const QString mark = element("footer", ends[i - 1]) + element("header", starts[i]);
            if (!mark.isEmpty())
                marks.append({sections[i].firstBlock, mark});
        }
    }
};

} // namespace

LRVHtmlWriter::LRVHtmlWriter(const LRVHtmlOptions &options) : options(options) {}

QByteArray LRVHtmlWriter::write(const QTextDocument *document) const
{
    if (!document)
        return QByteArray();
    Rules rules;
    QSet<QString> ids;
    Writer writer(document, options, rules, ids);
    QString header, footer;
    if (options.headerAndFooter) {
        HeadersAndFooters parts(document, writer, rules, ids);
        header = parts.header;
        footer = parts.footer;
        writer.marks = parts.marks;
    }
    writer.writeItems(document->rootFrame()->begin(), document->rootFrame()->end());
    writer.closeLists();
    writer.closeNotes();
    const QString notes = writer.notesSection();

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
                            "li.labelled { list-style-type: none }\n"
                            "aside.comment { background-color: #fef6bc }\n");
    style += rules.paragraphs.styleSheet() + rules.runs.styleSheet() + rules.cells.styleSheet() +
             QStringLiteral("</style>\n");

    const QString content = header + writer.body + notes + footer;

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
