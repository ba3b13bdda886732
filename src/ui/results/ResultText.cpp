/*
 * Formats single values as cell texts; a number or date that cannot be shown becomes "", which
 * withUnit passes on without a unit.
 */
#include "ui/results/ResultText.h"

#include "records/Site.h"

#include <cmath>

QString ResultText::fixed(double value, int decimals)
{
    // Without this check Qt would write "nan" or "inf" into the cell.
    if (!std::isfinite(value))
        return QString();
    return QString::number(value, 'f', decimals);
}

QString ResultText::g16(double value)
{
    if (!std::isfinite(value))
        return QString();
    return QString::number(value, 'g', 16);
}

QString ResultText::withUnit(const QString& text, const QString& unit)
{
    return text.isEmpty() ? text : text + unit;
}

QString ResultText::dateTime(const QDateTime& value)
{
    if (!value.isValid())
        return QString();
    return value.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString ResultText::quoted(const QString& text)
{
    QString result = text;
    return result.replace(QLatin1Char('\''), QStringLiteral("''"));
}

QString ResultText::resultIndex(int testIndex, int testIteration)
{
    // Both numbers count from 0 in the records: test 0, iteration 2 gives "1-3".
    return QStringLiteral("%1-%2").arg(testIndex + 1).arg(testIteration + 1);
}

QString ResultText::passFail(bool passed)
{
    return passed ? QStringLiteral("Passed") : QStringLiteral("Failed");
}

QString ResultText::address(const Site& site)
{
    QString street = site.siteAddress;
    // Works on a copy, since the site is const. Only the street loses its commas; the other parts
    // stay as stored.
    street.remove(QLatin1Char(','));
    return street + QLatin1Char(' ') + site.siteCity + QLatin1Char(' ') + site.siteState + QLatin1Char(' ')
        + site.siteCountry;
}
