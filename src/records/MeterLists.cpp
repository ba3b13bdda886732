#include "records/MeterLists.h"

const QStringList& meterBaseList()
{
    static const QStringList list{QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("B"),
                                  QStringLiteral("K"), QStringLiteral("R"), QStringLiteral("T"),
                                  QStringLiteral("Z"), QStringLiteral("SE"), QStringLiteral("F")};
    return list;
}

const QVector<double>& meterAccuracyClassList()
{
    static const QVector<double> list{0.1, 0.2, 0.5, 1.0, 2.0};
    return list;
}

const QVector<double>& meterVoltageList()
{
    static const QVector<double> list{69.0, 120.0, 240.0, 277.0, 480.0, 600.0};
    return list;
}
