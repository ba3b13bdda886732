#include "remote/documents/AccuracyClass.h"

namespace kelmremote {

const QVector<AccuracyClass>& accuracyClassTable()
{
    static const QVector<AccuracyClass> table{
        AccuracyClass(QStringLiteral("0.15E"), 0.01, 0.15, 0.15),
        AccuracyClass(QStringLiteral("0.15S"), 0.05, 0.15, 0.15),
        AccuracyClass(QStringLiteral("0.15"), 0.1, 0.3, 0.15),
        AccuracyClass(QStringLiteral("0.3E"), 0.01, 0.3, 0.3),
        AccuracyClass(QStringLiteral("0.3S"), 0.05, 0.3, 0.3),
        AccuracyClass(QStringLiteral("0.3"), 0.1, 0.6, 0.3),
        AccuracyClass(QStringLiteral("0.6"), 0.1, 1.2, 0.6),
        AccuracyClass(QStringLiteral("1.2"), 0.1, 2.4, 1.2),
        AccuracyClass(QStringLiteral("2.4"), 0.1, 4.8, 2.4),
    };
    return table;
}

AccuracyClass getAccuracyClass(const QString& name)
{
    for (const AccuracyClass& entry : accuracyClassTable()) {
        if (entry.name == name)
            return entry;
    }
    return AccuracyClass();
}

double getAccuracyClassLimit(const QString& name, double ratio, double ratingFactor)
{
    for (const AccuracyClass& entry : accuracyClassTable()) {
        if (entry.name != name)
            continue;
        if (ratio < entry.lowestRatio)
            return -1.0;
        if (ratio >= entry.lowestRatio && ratio <= 1.0)
            return entry.limitBelowRated;
        if (ratio > 1.0 && ratio <= ratingFactor)
            return entry.limitAboveRated;
        return -2.0;
    }
    return -3.0;
}

} // namespace kelmremote
