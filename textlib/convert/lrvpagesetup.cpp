#include "lrvpagesetup.h"

#include <QTextDocument>
#include <QVariant>

#include <cstring>

namespace {

constexpr double MinBody = 36;
// The largest page a PDF can hold: 200 inches.
constexpr double MaxSide = 14400;

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

QSizeF LRVPageSetup::body() const
{
    return QSizeF(paper.width() - margins.left() - margins.right(),
                  paper.height() - margins.top() - margins.bottom());
}

LRVPageSetup lrvDocumentPageSetup(const QTextDocument *document)
{
    LRVPageSetup setup;
    if (!document)
        return setup;
    const QVariant paper = document->property("paperSize");
    if (paper.isValid()) {
        const QSizeF size = paper.toSizeF();
        if (size.width() >= 1 && size.height() >= 1 && size.width() <= MaxSide &&
            size.height() <= MaxSide)
            setup.paper = size;
    }
    const QVariant left = document->property("leftMargin");
    const QVariant top = document->property("topMargin");
    const QVariant right = document->property("rightMargin");
    const QVariant bottom = document->property("bottomMargin");
    if (left.isValid() && top.isValid() && right.isValid() && bottom.isValid()) {
        const QMarginsF margins(left.toReal(), top.toReal(), right.toReal(), bottom.toReal());
        if (margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 &&
            margins.bottom() >= 0)
            setup.margins = margins;
    }
    const QSizeF body = setup.body();
    if (body.width() < MinBody || body.height() < MinBody)
        setup.margins = LRVPageSetup().margins;
    if (setup.body().width() < MinBody || setup.body().height() < MinBody)
        setup.paper = LRVPageSetup().paper;
    return setup;
}

void lrvApplyRtfPageSettings(const QByteArray &rtf, QTextDocument *document)
{
    if (!document)
        return;
    static const char *const words[] = {"paperw", "paperh", "margl", "margr", "margt", "margb"};
    constexpr int WordCount = 6;
    long long values[WordCount] = {};
    bool found[WordCount] = {};
    int foundCount = 0;

    const char *data = rtf.constData();
    const qsizetype size = rtf.size();
    int depth = 0;
    for (qsizetype i = 0; i < size && foundCount < WordCount; ++i) {
        const char c = data[i];
        if (c == '{') {
            ++depth;
            continue;
        }
        if (c == '}') {
            --depth;
            continue;
        }
        if (c != '\\' || i + 1 >= size)
            continue;
        if (!isLetter(data[i + 1])) {
            ++i; // an escaped symbol such as \{ or \\ .
            continue;
        }
        qsizetype end = i + 1;
        while (end < size && isLetter(data[end]))
            ++end;
        const qsizetype length = end - i - 1;
        qsizetype digitsEnd = end;
        bool negative = false;
        if (digitsEnd < size && data[digitsEnd] == '-') {
            negative = true;
            ++digitsEnd;
        }
        long long value = 0;
        bool hasDigits = false;
        while (digitsEnd < size && data[digitsEnd] >= '0' && data[digitsEnd] <= '9') {
            if (value < 100000000)
                value = value * 10 + (data[digitsEnd] - '0');
            hasDigits = true;
            ++digitsEnd;
        }
        // Only the document's own words count: depth 1 is the document group.
        if (depth == 1 && hasDigits) {
            for (int w = 0; w < WordCount; ++w) {
                if (!found[w] && qsizetype(std::strlen(words[w])) == length &&
                    std::memcmp(data + i + 1, words[w], size_t(length)) == 0) {
                    values[w] = negative ? -value : value;
                    found[w] = true;
                    ++foundCount;
                }
            }
        }
        i = (hasDigits ? digitsEnd : end) - 1;
    }

    const LRVPageSetup current = lrvDocumentPageSetup(document);
    if (found[0] || found[1]) {
        QSizeF paper = current.paper;
        if (found[0])
            paper.setWidth(double(values[0]) / 20);
        if (found[1])
            paper.setHeight(double(values[1]) / 20);
        document->setProperty("paperSize", paper);
    }
    if (found[2] || found[3] || found[4] || found[5]) {
        const QMarginsF m = current.margins;
        document->setProperty("leftMargin", found[2] ? double(values[2]) / 20 : m.left());
        document->setProperty("rightMargin", found[3] ? double(values[3]) / 20 : m.right());
        document->setProperty("topMargin", found[4] ? double(values[4]) / 20 : m.top());
        document->setProperty("bottomMargin", found[5] ? double(values[5]) / 20 : m.bottom());
    }
}
