#include "instruments/tables/AccuracyClass.h"

AccuracyClass::AccuracyClass(const QString& name, double minCurrentRatio, double limitBelowRated,
                             double limitAtRated)
    : name(name), minCurrentRatio(minCurrentRatio), limitBelowRated(limitBelowRated),
      limitAtRated(limitAtRated)
{
}

bool AccuracyClass::operator==(const AccuracyClass& o) const
{
    return name == o.name && minCurrentRatio == o.minCurrentRatio
        && limitBelowRated == o.limitBelowRated && limitAtRated == o.limitAtRated;
}

// name, lowest current ratio, limit below rated, limit at rated
#define KELM_ACCURACY_CLASS(accessor, ...)                                                  \
    const AccuracyClass& AccuracyClass::accessor()                                          \
    {                                                                                       \
        static const AccuracyClass c(__VA_ARGS__);                                          \
        return c;                                                                           \
    }

KELM_ACCURACY_CLASS(C2_4, "2.4", 0.1, 4.8, 2.4)
KELM_ACCURACY_CLASS(C1_2, "1.2", 0.1, 2.4, 1.2)
KELM_ACCURACY_CLASS(C0_6, "0.6", 0.1, 1.2, 0.6)
KELM_ACCURACY_CLASS(C0_3, "0.3", 0.1, 0.6, 0.3)
KELM_ACCURACY_CLASS(C0_3S, "0.3S", 0.05, 0.3, 0.3)
KELM_ACCURACY_CLASS(C0_3E, "0.3E", 0.01, 0.3, 0.3)
KELM_ACCURACY_CLASS(C0_15, "0.15", 0.1, 0.3, 0.15)
KELM_ACCURACY_CLASS(C0_15S, "0.15S", 0.05, 0.15, 0.15)
KELM_ACCURACY_CLASS(C0_15E, "0.15E", 0.01, 0.15, 0.15)

#undef KELM_ACCURACY_CLASS

const QVector<AccuracyClass>& accuracyClasses()
{
    static const QVector<AccuracyClass> classes{
        AccuracyClass::C2_4(),  AccuracyClass::C1_2(),   AccuracyClass::C0_6(),
        AccuracyClass::C0_3(),  AccuracyClass::C0_3S(),  AccuracyClass::C0_3E(),
        AccuracyClass::C0_15(), AccuracyClass::C0_15S(), AccuracyClass::C0_15E(),
    };
    return classes;
}

const QStringList& accuracyClassNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const AccuracyClass& c : accuracyClasses())
            list.append(c.name);
        return list;
    }();
    return names;
}

AccuracyClass getAccuracyClass(const QString& name)
{
    for (const AccuracyClass& c : accuracyClasses()) {
        if (c.name == name)
            return c;
    }
    return AccuracyClass();
}

double getAccuracyClassLimit(const QString& name, double ratio)
{
    const AccuracyClass c = getAccuracyClass(name);
    return ratio < 1.0 ? c.limitBelowRated : c.limitAtRated;
}
