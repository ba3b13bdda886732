#pragma once

#include <QString>
#include <QVector>

namespace kelmremote {

// A current-transformer accuracy class and its error limits.
struct AccuracyClass
{
    AccuracyClass() = default;
    AccuracyClass(const QString& name, double lowestRatio, double limitBelowRated,
                  double limitAboveRated)
        : name(name)
        , lowestRatio(lowestRatio)
        , limitBelowRated(limitBelowRated)
        , limitAboveRated(limitAboveRated)
    {
    }

    QString name;
    double lowestRatio = 0.0;
    double limitBelowRated = 0.0;
    double limitAboveRated = 0.0;
};

// The built-in classes, built on first use.
const QVector<AccuracyClass>& accuracyClassTable();
// The first class of that exact name, or the default entry.
AccuracyClass getAccuracyClass(const QString& name);
// The error limit at a current ratio: -3 unknown class, -1 below the lowest
// ratio, -2 above the rating factor (or not a number).
double getAccuracyClassLimit(const QString& name, double ratio, double ratingFactor);

} // namespace kelmremote
