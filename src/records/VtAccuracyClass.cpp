/*
 * Holds the fixed table of VT accuracy classes and answers lookups by exact name. The names and
 * the limits both come from that one table, so a class added there reaches the lookups too.
 */
#include "records/VtAccuracyClass.h"

VtAccuracyClass::VtAccuracyClass(const QString& name, double minRatio, double lowerLimit,
                                 double upperLimit)
    : name(name), minRatio(minRatio), lowerLimit(lowerLimit), upperLimit(upperLimit)
{
}

bool VtAccuracyClass::operator==(const VtAccuracyClass& o) const
{
    return name == o.name && minRatio == o.minRatio && lowerLimit == o.lowerLimit
        && upperLimit == o.upperLimit;
}

const QVector<VtAccuracyClass>& vtAccuracyClasses()
{
    static const QVector<VtAccuracyClass> classes{
        VtAccuracyClass(QStringLiteral("1.2"), 0.1, 0.988, 1.012),
        VtAccuracyClass(QStringLiteral("0.6"), 0.1, 0.994, 1.006),
        VtAccuracyClass(QStringLiteral("0.3"), 0.1, 0.997, 1.003),
    };
    return classes;
}

const QStringList& vtAccuracyClassNames()
{
    // Built once, on the first call, in the order of the table.
    static const QStringList names = [] {
        QStringList out;
        for (const VtAccuracyClass& c : vtAccuracyClasses())
            out.append(c.name);
        return out;
    }();
    return names;
}

VtAccuracyClass getVtAccuracyClass(const QString& name)
{
    VtAccuracyClass result;
    for (const VtAccuracyClass& c : vtAccuracyClasses()) {
        if (c.name == name)
            result = c;
    }
    return result;
}

double getVtAccuracyClassLimit(const QString& name, double ratio)
{
    const VtAccuracyClass c = getVtAccuracyClass(name);
    // For class 0.3, a ratio of 0.998 gives 0.997 and exactly 1.0 gives 1.003. The ratio just
    // picks the side; it is not checked against the limit.
    return ratio < 1.0 ? c.lowerLimit : c.upperLimit;
}
