// PDFs written by Qt's PDF writer joined into one: the pages of each part in
// order, under one page tree, with the first part's catalog and document
// information. Each part keeps its own fonts and resources, renumbered; what
// only a later part's catalog or information refers to (its metadata) is
// left out. Qt writes a classic cross-reference table, objects one after
// another and no object streams; anything else is refused, and the caller
// writes the PDF in one piece instead.

#include "lrvdocumentpages_p.h"

#include <QHash>

#include <algorithm>

namespace {

bool isWhite(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c)
{
    return isWhite(c) || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' ||
           c == '{' || c == '}' || c == '/' || c == '%';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The end of the literal string that starts at `at` (its "("), past its
// ")": strings nest their balanced parentheses and escape others. -1 when
// it does not end before `to`.
qsizetype stringEnd(const QByteArray &pdf, qsizetype at, qsizetype to)
{
    int depth = 1;
    qsizetype i = at + 1;
    while (i < to && depth > 0) {
        const char c = pdf.at(i);
        if (c == '\\')
            ++i;
        else if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        ++i;
    }
    return depth == 0 ? i : -1;
}

// One object of a part: where its text starts and ends in the file, and
// where the body of that text ends (its stream keyword, else the end).
struct PartObject
{
    qsizetype from = 0;
    qsizetype bodyEnd = 0;
    qsizetype to = 0;
};

struct Part
{
    const QByteArray *pdf = nullptr;
    QHash<int, PartObject> objects;
    int root = -1;
    int info = -1;
};

// Calls found(at, length, number) for each reference "N G R" in the body
// text [from, to) of a PDF, skipping strings and comments. False when the
// text does not end where it should (an open string).
template <typename Found>
bool forEachReference(const QByteArray &pdf, qsizetype from, qsizetype to, Found found)
{
    qsizetype i = from;
    while (i < to) {
        const char c = pdf.at(i);
        if (c == '(') {
            i = stringEnd(pdf, i, to);
            if (i < 0)
                return false;
            continue;
        }
        if (c == '%') {
            while (i < to && pdf.at(i) != '\n' && pdf.at(i) != '\r')
                ++i;
            continue;
        }
        if (c == '<' && i + 1 < to && pdf.at(i + 1) == '<') {
            i += 2;
            continue;
        }
        if (c == '<') {
            const qsizetype close = pdf.indexOf('>', i);
            if (close < 0 || close >= to)
                return false;
            i = close + 1;
            continue;
        }
        if (isDigit(c) && (i == from || isDelimiter(pdf.at(i - 1)))) {
            // N G R: two whole numbers and the keyword.
            qsizetype j = i;
            while (j < to && isDigit(pdf.at(j)))
                ++j;
            const qsizetype numberEnd = j;
            qsizetype k = j;
            while (k < to && isWhite(pdf.at(k)))
                ++k;
            qsizetype g = k;
            while (g < to && isDigit(pdf.at(g)))
                ++g;
            qsizetype r = g;
            while (r < to && isWhite(pdf.at(r)))
                ++r;
            if (numberEnd < to && isWhite(pdf.at(numberEnd)) && g > k && r > g && r < to &&
                pdf.at(r) == 'R' && (r + 1 >= to || isDelimiter(pdf.at(r + 1)))) {
                bool ok = false;
                const int number = pdf.mid(i, numberEnd - i).toInt(&ok);
                if (ok)
                    found(i, r + 1 - i, number);
                i = r + 1;
                continue;
            }
            i = numberEnd;
            continue;
        }
        ++i;
    }
    return true;
}

// The end of an object's dictionary or value: its stream keyword, else the
// object's end ("endobj").
qsizetype bodyEndOf(const QByteArray &pdf, qsizetype from, qsizetype to)
{
    // Skip strings so that a "stream" inside one is not taken.
    qsizetype i = from;
    while (i < to) {
        const char c = pdf.at(i);
        if (c == '(') {
            i = stringEnd(pdf, i, to);
            if (i < 0)
                return to;
            continue;
        }
        if (c == 's' && pdf.mid(i, 6) == "stream" && i > from && isWhite(pdf.at(i - 1)) &&
            (i + 6 >= to || isWhite(pdf.at(i + 6))))
            return i;
        if (c == 'e' && pdf.mid(i, 6) == "endobj" && i > from && isWhite(pdf.at(i - 1)))
            return i;
        ++i;
    }
    return to;
}

// Reads a part's cross-reference table and objects.
bool readPart(const QByteArray &pdf, Part *part)
{
    part->pdf = &pdf;
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (!pdf.startsWith("%PDF-") || startxref < 0)
        return false;
    bool ok = false;
    const qsizetype xref =
        pdf.mid(startxref + 9, 32).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xref <= 0 || xref >= startxref || pdf.mid(xref, 4) != "xref")
        return false;
    const qsizetype trailerAt = pdf.indexOf("trailer", xref);
    if (trailerAt < 0 || trailerAt > startxref)
        return false;
    const QByteArray trailer = pdf.mid(trailerAt, startxref - trailerAt);
    if (trailer.contains("/Prev") || trailer.contains("/Encrypt"))
        return false;
    part->root = lrvPdfReference(trailer, "Root");
    part->info = lrvPdfReference(trailer, "Info");
    if (part->root < 0)
        return false;

    // Subsections of "first count" and count lines of 20 bytes.
    QList<QPair<qsizetype, int>> offsets;
    const QList<QByteArray> lines = pdf.mid(xref, trailerAt - xref).split('\n');
    int number = -1;
    int remaining = 0;
    for (qsizetype l = 1; l < lines.size(); ++l) {
        const QByteArray line = lines[l].trimmed();
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split(' ');
        if (remaining == 0) {
            if (fields.size() != 2)
                return false;
            number = fields[0].toInt(&ok);
            if (!ok)
                return false;
            remaining = fields[1].toInt(&ok);
            if (!ok || remaining < 0)
                return false;
            continue;
        }
        if (fields.size() != 3)
            return false;
        if (fields[2] == "n") {
            const qsizetype at = fields[0].toLongLong(&ok);
            if (!ok || at <= 0 || at >= xref)
                return false;
            offsets.append({at, number});
        }
        ++number;
        --remaining;
    }
    std::sort(offsets.begin(), offsets.end());
    for (qsizetype k = 0; k < offsets.size(); ++k) {
        const qsizetype at = offsets[k].first;
        const qsizetype end = k + 1 < offsets.size() ? offsets[k + 1].first : xref;
        const QByteArray head = QByteArray::number(offsets[k].second) + " 0 obj";
        if (pdf.mid(at, head.size()) != head)
            return false;
        PartObject object;
        object.from = at + head.size();
        object.to = end;
        object.bodyEnd = bodyEndOf(pdf, object.from, end);
        part->objects.insert(offsets[k].second, object);
    }
    return part->objects.contains(part->root);
}

// The references of an object's body, in order.
QList<int> referencesOf(const Part &part, int number)
{
    QList<int> found;
    const auto it = part.objects.constFind(number);
    if (it == part.objects.cend())
        return found;
    forEachReference(*part.pdf, it->from, it->bodyEnd,
                     [&](qsizetype, qsizetype, int n) { found.append(n); });
    return found;
}

// The body of an object (its dictionary or value), empty for one the part
// does not have.
QByteArray bodyOf(const Part &part, int number)
{
    const auto it = part.objects.constFind(number);
    return it == part.objects.cend() ? QByteArray()
                                     : part.pdf->mid(it->from, it->bodyEnd - it->from);
}

} // namespace

QByteArray lrvMergePdfParts(const QList<QByteArray> &parts)
{
    if (parts.isEmpty())
        return QByteArray();
    if (parts.size() == 1)
        return parts.first();
    QList<Part> read(parts.size());
    QList<QList<int>> kids(parts.size());
    QList<int> pageTrees(parts.size(), -1);
    for (qsizetype p = 0; p < parts.size(); ++p) {
        if (!readPart(parts[p], &read[p]))
            return QByteArray();
        pageTrees[p] = lrvPdfReference(bodyOf(read[p], read[p].root), "Pages");
        if (!read[p].objects.contains(pageTrees[p]))
            return QByteArray();
        // Qt's page tree is one flat list of pages.
        for (const int kid : referencesOf(read[p], pageTrees[p])) {
            const QByteArray type = bodyOf(read[p], kid);
            if (!type.contains("/Type /Page") || type.contains("/Type /Pages"))
                return QByteArray();
            kids[p].append(kid);
        }
    }

    // Numbers: 1 the information, 2 the catalog, 3 the page tree, then the
    // objects each part's pages reach (and the first part's catalog and
    // information), part by part.
    constexpr int InfoNumber = 1, CatalogNumber = 2, PagesNumber = 3;
    int next = 4;
    QList<QHash<int, int>> renumbered(parts.size());
    QList<QList<int>> order(parts.size());
    for (qsizetype p = 0; p < parts.size(); ++p) {
        QHash<int, int> &map = renumbered[p];
        map.insert(pageTrees[p], PagesNumber);
        map.insert(read[p].root, p == 0 ? CatalogNumber : 0);
        if (read[p].info >= 0)
            map.insert(read[p].info, p == 0 ? InfoNumber : 0);
        QList<int> pending = kids[p];
        if (p == 0) {
            pending += referencesOf(read[p], read[p].root);
            if (read[p].info >= 0)
                pending += referencesOf(read[p], read[p].info);
        }
        for (qsizetype k = 0; k < pending.size(); ++k) {
            const int n = pending[k];
            if (map.contains(n) || !read[p].objects.contains(n))
                continue;
            map.insert(n, next++);
            order[p].append(n);
            pending += referencesOf(read[p], n);
        }
    }

    QByteArray out = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    out.reserve([&] {
        qsizetype total = 0;
        for (const QByteArray &part : parts)
            total += part.size();
        return total + 4096;
    }());
    QList<qsizetype> offsets(next, -1);
    bool ok = true;
    // An object's text with its references renumbered; references to what
    // was left out become null.
    auto write = [&](const Part &part, const QHash<int, int> &map, int from, int to) {
        const PartObject &object = part.objects[from];
        offsets[to] = out.size();
        out += QByteArray::number(to) + " 0 obj";
        qsizetype copied = object.from;
        ok = forEachReference(*part.pdf, object.from, object.bodyEnd,
                              [&](qsizetype at, qsizetype length, int n) {
                                  out.append(part.pdf->constData() + copied, at - copied);
                                  const int mapped = map.value(n, 0);
                                  out += mapped > 0 ? QByteArray::number(mapped) + " 0 R"
                                                    : QByteArray("null");
                                  copied = at + length;
                              }) &&
             ok;
        out.append(part.pdf->constData() + copied, object.to - copied);
        if (!out.endsWith('\n'))
            out += '\n';
    };
    if (read[0].info >= 0 && read[0].objects.contains(read[0].info))
        write(read[0], renumbered[0], read[0].info, InfoNumber);
    write(read[0], renumbered[0], read[0].root, CatalogNumber);
    qsizetype pageCount = 0;
    offsets[PagesNumber] = out.size();
    out += "3 0 obj\n<<\n/Type /Pages\n/Kids\n[\n";
    for (qsizetype p = 0; p < parts.size(); ++p) {
        for (const int kid : std::as_const(kids[p]))
            out += QByteArray::number(renumbered[p].value(kid)) + " 0 R\n";
        pageCount += kids[p].size();
    }
    out += "]\n/Count " + QByteArray::number(pageCount) + "\n>>\nendobj\n";
    for (qsizetype p = 0; p < parts.size(); ++p) {
        for (const int n : std::as_const(order[p]))
            write(read[p], renumbered[p], n, renumbered[p].value(n));
    }
    if (!ok)
        return QByteArray();

    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(next) + "\n0000000000 65535 f \n";
    for (int n = 1; n < next; ++n) {
        if (offsets[n] < 0)
            out += "0000000000 65535 f \n";
        else
            out += QByteArray::number(offsets[n]).rightJustified(10, '0') + " 00000 n \n";
    }
    out += "trailer\n<<\n/Size " + QByteArray::number(next) + "\n";
    if (offsets[InfoNumber] >= 0)
        out += "/Info 1 0 R\n";
    out += "/Root 2 0 R\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}
