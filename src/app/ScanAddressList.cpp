/*
 * Filters a scan's addresses by their text alone. The strict form gives each address a single
 * spelling, so accepted() can find repeats by comparing texts.
 */
#include "app/ScanAddressList.h"

#include <QSet>
#include <QStringList>

bool ScanAddressList::isValidAddress(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        // Splitting keeps empty parts, so "1..2.3" has four and fails here. The length limit also
        // keeps toInt() far from overflow.
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        if (part.size() > 1 && part.at(0) == QLatin1Char('0'))
            return false;
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

QVector<QString> ScanAddressList::accepted(const QVector<QString>& list, QVector<QString>* rejected)
{
    QVector<QString> result;
    QSet<QString> seen;
    for (const QString& address : list) {
        if (!isValidAddress(address)) {
            if (rejected)
                rejected->append(address);
            continue;
        }
        // Only valid addresses are remembered; a repeated invalid entry is reported each time.
        if (seen.contains(address))
            continue;
        seen.insert(address);
        result.append(address);
    }
    return result;
}
