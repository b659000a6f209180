#include "lrvdocumentunits.h"

#include <QtGui/qtguiglobal.h>

#include <cmath>

// The resolution Qt's text layout assumes when no paint device is given (the
// primary screen's logical DPI, or 96 without one). Exported by Qt Gui but not
// declared in its public headers.
Q_GUI_EXPORT int qt_defaultDpiY();

double lrvDocumentUnitsPerPoint()
{
    static const double factor = qt_defaultDpiY() / 72.0;
    return factor;
}

double lrvTwipsToDocumentUnits(double twips)
{
    return twips / 20.0 * lrvDocumentUnitsPerPoint();
}

int lrvDocumentUnitsToTwips(double units)
{
    return int(std::round(units / lrvDocumentUnitsPerPoint() * 20.0));
}

bool lrvFuzzyCompare(double p, double q)
{
    return std::fabs(p - q) * 1e12 <= qMin(std::fabs(p + 1.0), std::fabs(q + 1.0));
}
