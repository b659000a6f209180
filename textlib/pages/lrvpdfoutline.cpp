// What Qt's PDF writer cannot give a PDF, added as an incremental update
// (new objects and a new cross-reference section appended, the file before
// them unchanged): an outline of the headings and the author in the
// document information. A PDF this code does not understand is left as it
// is.

#include "lrvdocumentpages_p.h"

#include <QRegularExpression>

namespace {

// Writes text as a PDF hex string: a byte-order mark, then each UTF-16 unit high byte first. "A"
// gives <feff0041>. Hex digits need no escaping, so brackets or backslashes in a title cannot end
// the string early.
QByteArray hexText(const QString &text)
{
    QByteArray utf16 = "\xfe\xff";
    for (const QChar c : text) {
        utf16.append(char(c.unicode() >> 8));
        utf16.append(char(c.unicode() & 0xff));
    }
    return '<' + utf16.toHex() + '>';
}

// The dictionary of object n: the text between its outermost << and >>.
QByteArray objectDictionary(const QByteArray &pdf, int n)
{
    const QByteArray head = QByteArray::number(n) + " 0 obj";
    // The newline keeps a search for object 2 from stopping inside "12 0 obj".
    qsizetype at = pdf.indexOf("\n" + head);
    if (at < 0)
        return QByteArray();
    const qsizetype from = pdf.indexOf("<<", at);
    const qsizetype end = pdf.indexOf("endobj", at);
    if (from < 0 || end < 0 || from > end)
        return QByteArray();
    // Searching backwards from endobj finds the outermost closing pair, so nested dictionaries
    // stay inside the result.
    const qsizetype close = pdf.lastIndexOf(">>", end);
    if (close < from + 2)
        return QByteArray();
    return pdf.mid(from + 2, close - from - 2);
}

} // namespace

// Returns the object number that /key refers to, or -1 where there is none. Only generation 0
// matches, and the space required after the key keeps "Pages" from matching a longer name.
int lrvPdfReference(const QByteArray &text, const char *key)
{
    const QRegularExpression pattern(QLatin1Char('/') + QLatin1String(key) +
                                     QStringLiteral("\\s+(\\d+)\\s+0\\s+R"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(text));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QByteArray lrvPdfWithOutline(const QByteArray &pdf, const QList<LRVOutlineEntry> &entries,
                             const QString &author)
{
    if (entries.isEmpty() && author.isEmpty())
        return pdf;
    // The last trailer and cross-reference section.
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    const qsizetype startxrefAt = pdf.lastIndexOf("startxref");
    // Both keywords must be there, in this order; otherwise the bytes go back unchanged, as at
    // every later check.
    if (trailerAt < 0 || startxrefAt < trailerAt)
        return pdf;
    const QByteArray trailer = pdf.mid(trailerAt, startxrefAt - trailerAt);
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(QString::fromLatin1(trailer));
    bool ok = false;
    // The 9 skips the word "startxref"; the line after it holds the old section's byte offset,
    // which becomes /Prev below.
    const qint64 previous =
        pdf.mid(startxrefAt + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    const int root = lrvPdfReference(trailer, "Root");
    const int info = lrvPdfReference(trailer, "Info");
    if (!size.hasMatch() || !ok || root < 0)
        return pdf;
    const QByteArray catalog = objectDictionary(pdf, root);
    const int pagesObject = lrvPdfReference(catalog, "Pages");
    const QByteArray pagesDictionary = objectDictionary(pdf, pagesObject);
    // A missing /Pages gives -1, for which no object is found, so the empty dictionary ends the
    // work here. A catalog that already has an outline is not given a second one.
    if (catalog.isEmpty() || pagesDictionary.isEmpty() || catalog.contains("/Outlines"))
        return pdf;
    // The pages in order: the writer makes one flat list of them.
    QList<int> pages;
    const qsizetype kids = pagesDictionary.indexOf("/Kids");
    const qsizetype open = pagesDictionary.indexOf('[', kids);
    const qsizetype close = pagesDictionary.indexOf(']', open);
    if (kids < 0 || open < 0 || close < 0)
        return pdf;
    const QRegularExpression kid(QStringLiteral("(\\d+)\\s+0\\s+R"));
    for (auto it = kid.globalMatch(QString::fromLatin1(pagesDictionary.mid(open, close - open)));
         it.hasNext();)
        pages.append(it.next().captured(1).toInt());

    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out.append('\n');
    // Number and byte offset of each object written here, for the cross-reference section.
    QList<QPair<int, qsizetype>> offsets;
    // /Size is one above the highest object number in use, so it is the first free one. Every new
    // object takes its number from here, and the final value is the new /Size.
    int next = size.captured(1).toInt();
    auto beginObject = [&](int n) {
        // The offset must be taken before the header is appended. It holds for the finished file
        // because out starts with the whole of the old one.
        offsets.append({n, out.size()});
        out += QByteArray::number(n) + " 0 obj\n<<\n";
    };
    auto endObject = [&]() { out += ">>\nendobj\n"; };

    QByteArray catalogText = catalog;
    if (!entries.isEmpty()) {
        // Items: each under the nearest item before it of a lower level.
        const int outlines = next++;
        // Item numbers are reserved together, so an item can refer to a later one: entry i is
        // object first + i. With /Size 20 and three entries, the outline is 20, the items 21 to
        // 23, and next becomes 24.
        const int first = next;
        next += int(entries.size());
        const qsizetype count = entries.size();
        QList<int> parent(count, -1), prev(count, -1), nextSibling(count, -1),
            firstChild(count, -1), lastChild(count, -1), descendants(count, 0);
        // Indices of the open ancestors, their levels strictly rising. For levels 1, 2, 2, 1,
        // entries 1 and 2 go under entry 0, and entry 3 empties the stack and follows entry 0 at
        // the top. A skipped level does no harm: a 3 right after a 1 becomes its child.
        QList<int> stack;
        int lastTop = -1;
        for (int i = 0; i < count; ++i) {
            while (!stack.isEmpty() && entries[stack.last()].level >= entries[i].level)
                stack.removeLast();
            parent[i] = stack.isEmpty() ? -1 : stack.last();
            const int sibling = parent[i] < 0 ? lastTop : lastChild[parent[i]];
            if (sibling >= 0) {
                prev[i] = sibling;
                nextSibling[sibling] = i;
            }
            if (parent[i] < 0) {
                lastTop = i;
            } else {
                if (firstChild[parent[i]] < 0)
                    firstChild[parent[i]] = i;
                lastChild[parent[i]] = i;
            }
            // Entry i is not yet on the stack, so only its ancestors count it.
            for (const int ancestor : std::as_const(stack))
                ++descendants[ancestor];
            stack.append(i);
        }
        int firstTop = -1;
        for (int i = 0; i < count && firstTop < 0; ++i) {
            if (parent[i] < 0)
                firstTop = i;
        }
        auto ref = [](int n) { return QByteArray::number(n) + " 0 R"; };
        beginObject(outlines);
        // /Count is positive and covers all entries, so the tree opens fully expanded.
        out += "/Type /Outlines\n/First " + ref(first + firstTop) + "\n/Last " +
               ref(first + lastTop) + "\n/Count " + QByteArray::number(count) + "\n";
        endObject();
        for (int i = 0; i < count; ++i) {
            const LRVOutlineEntry &entry = entries[i];
            const int page = qBound(0, entry.page, int(pages.size()) - 1);
            beginObject(first + i);
            out += "/Title " + hexText(entry.title) + "\n/Parent " +
                   ref(parent[i] < 0 ? outlines : first + parent[i]) + "\n";
            if (prev[i] >= 0)
                out += "/Prev " + ref(first + prev[i]) + "\n";
            if (nextSibling[i] >= 0)
                out += "/Next " + ref(first + nextSibling[i]) + "\n";
            if (firstChild[i] >= 0)
                out += "/First " + ref(first + firstChild[i]) + "\n/Last " +
                       ref(first + lastChild[i]) + "\n/Count " +
                       QByteArray::number(descendants[i]) + "\n";
            // The top goes in as given, so it must already be in PDF page coordinates. The null
            // leaves the reader's zoom as it is.
            out += "/Dest [" + ref(pages.value(page)) + " /XYZ 0 " +
                   QByteArray::number(entry.top, 'f', 2) + " null]\n";
            endObject();
        }
        catalogText += "\n/Outlines " + ref(outlines) + "\n/PageMode /UseOutlines\n";
    }
    // The catalog again, now with the outline.
    beginObject(root);
    out += catalogText.trimmed() + "\n";
    endObject();
    int infoObject = info;
    if (!author.isEmpty()) {
        QByteArray infoText = info >= 0 ? objectDictionary(pdf, info).trimmed() : QByteArray();
        // An existing information object keeps its number and its other fields; without one, a new
        // number is taken, before /Size is written.
        infoObject = info >= 0 ? info : next++;
        beginObject(infoObject);
        out += infoText + "\n/Author " + hexText(author) + "\n";
        endObject();
    }

    // The catalog is written after the outline items but usually has a lower number, so the
    // entries are put in number order.
    std::sort(offsets.begin(), offsets.end());
    const qsizetype xref = out.size();
    out += "xref\n0 1\n0000000000 65535 f \n";
    for (const auto &entry : std::as_const(offsets)) {
        out += QByteArray::number(entry.first) + " 1\n";
        // Each entry must be exactly 20 bytes, hence the padding and the space before the newline:
        // offset 1234 becomes 0000001234.
        out += QByteArray::number(entry.second).rightJustified(10, '0') + " 00000 n \n";
    }
    out += "trailer\n<<\n/Size " + QByteArray::number(next) + "\n/Root " +
           QByteArray::number(root) + " 0 R\n";
    if (infoObject >= 0)
        out += "/Info " + QByteArray::number(infoObject) + " 0 R\n";
    // /Prev leads readers to the old section for every object not rewritten here.
    out += "/Prev " + QByteArray::number(previous) + "\n>>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}
