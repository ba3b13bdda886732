#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// A VT accuracy class: the limits of the ratio correction factor.
// A blank class (empty name) stands for "no such class".
class VtAccuracyClass
{
public:
    VtAccuracyClass() = default;
    VtAccuracyClass(const QString& name, double minRatio, double lowerLimit, double upperLimit);

    bool operator==(const VtAccuracyClass& o) const;
    bool operator!=(const VtAccuracyClass& o) const { return !(*this == o); }

    QString name;
    double minRatio = 0.0; // carried with the class, read by nothing
    double lowerLimit = 0.0;
    double upperLimit = 0.0;
};

// "1.2", "0.6", "0.3", in this order.
const QVector<VtAccuracyClass>& vtAccuracyClasses();
const QStringList& vtAccuracyClassNames();

// The class of that exact name; a blank class when none.
VtAccuracyClass getVtAccuracyClass(const QString& name);
// The class's lower limit when `ratio` is below 1.0, else its upper limit
// (also for NaN); 0.0 for an unknown class.
double getVtAccuracyClassLimit(const QString& name, double ratio);
