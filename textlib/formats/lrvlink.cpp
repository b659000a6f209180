/*
 * Tells from one character of a link target whether its identifier is upper case; caseless
 * characters pass too.
 */
#include "lrvlink.h"

bool isUpperCaseLinkTarget(const QString &target)
{
    const qsizetype scheme = target.indexOf(QLatin1String("://"));
    qsizetype i = scheme < 0 ? 0 : scheme + 3;
    while (i < target.size() && target.at(i).isDigit())
        ++i;
    if (i >= target.size())
        return false;
    const QChar c = target.at(i);
    return c == c.toUpper();
}
