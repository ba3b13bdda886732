#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// A CT accuracy class with its error limits (percent) below and at rated
// current. A blank class (empty name) stands for "no such class".
class AccuracyClass
{
public:
    AccuracyClass() = default;
    AccuracyClass(const QString& name, double minCurrentRatio, double limitBelowRated,
                  double limitAtRated);

    bool operator==(const AccuracyClass& o) const;
    bool operator!=(const AccuracyClass& o) const { return !(*this == o); }

    // The built-in classes, each built once on first use ("0.3S" is C0_3S).
    static const AccuracyClass& C2_4();
    static const AccuracyClass& C1_2();
    static const AccuracyClass& C0_6();
    static const AccuracyClass& C0_3();
    static const AccuracyClass& C0_3S();
    static const AccuracyClass& C0_3E();
    static const AccuracyClass& C0_15();
    static const AccuracyClass& C0_15S();
    static const AccuracyClass& C0_15E();

    QString name;
    double minCurrentRatio = 0.0;
    double limitBelowRated = 0.0;
    double limitAtRated = 0.0;
};

// The nine classes in their fixed order.
const QVector<AccuracyClass>& accuracyClasses();
// Their names, in the same order.
const QStringList& accuracyClassNames();

// The first class of that exact name; a blank class when none.
AccuracyClass getAccuracyClass(const QString& name);
// The limit below rated current for a ratio under 1.0, else the limit at
// rated current; 0 for an unknown class.
double getAccuracyClassLimit(const QString& name, double ratio);
