#include "ui/shell/MeterSerialOrder.h"

#include <QCoreApplication>

QVector<MeterFieldComparison::Field> MeterSerialOrder::rows(const QStringList& order, const QString& meterSnName,
                                                            const QString& utilitySerialName)
{
    using F = MeterFieldComparison;
    QVector<F::Field> out;
    for (int i = 0; i < order.size() && i < 3; ++i) {
        const QString& entry = order.at(i);
        const F::Field row = entry == meterSnName          ? F::Serial
                             : entry == utilitySerialName ? F::UtilitySerial
                                                          : F::ComSerial;
        if (!out.contains(row))
            out.append(row);
    }
    for (F::Field row : {F::Serial, F::UtilitySerial, F::ComSerial}) {
        if (!out.contains(row))
            out.append(row);
    }
    return out;
}

QVector<MeterFieldComparison::Field> MeterSerialOrder::rows(const QStringList& order)
{
    return rows(order, QCoreApplication::translate("KelmPreferences", "Meter SN"),
                QCoreApplication::translate("KelmPreferences", "Utility Serial"));
}
