#pragma once

#include "ui/shell/MeterFieldComparison.h"

#include <QStringList>
#include <QVector>

// Which serial row stands at each of the three serial places of a meter
// form, from the preference meterWidgetsOrder.
class MeterSerialOrder
{
public:
    // An entry equal to meterSnName names the meter serial, one equal to
    // utilitySerialName the utility serial, any other the comm serial (exact,
    // case-sensitive). Only the first three entries count; a row named again
    // is skipped, and rows left unnamed follow in their usual order, so each
    // of the three rows stands exactly once.
    static QVector<MeterFieldComparison::Field> rows(const QStringList& order, const QString& meterSnName,
                                                     const QString& utilitySerialName);
    // With the translated names the preferences keep in the list.
    static QVector<MeterFieldComparison::Field> rows(const QStringList& order);
};
