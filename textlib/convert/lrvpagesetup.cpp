#include "lrvpagesetup.h"

#include <QTextDocument>
#include <QVariant>

namespace {

constexpr double MinBody = 36;
// The largest page a PDF can hold: 200 inches.
constexpr double MaxSide = 14400;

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
