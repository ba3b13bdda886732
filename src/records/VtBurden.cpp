/*
 * Supplies the fixed VT burdens, their names in table order and a lookup by name. The EXT burden
 * lives apart from the table, so the name list does not offer it, yet getVtBurden() returns it.
 */
#include "records/VtBurden.h"

VtBurden::VtBurden(const QString& name, double va, double powerFactor, double resistance,
                   double inductance, double impedance)
    : name(name), va(va), powerFactor(powerFactor), resistance(resistance), inductance(inductance),
      impedance(impedance)
{
}

bool VtBurden::operator==(const VtBurden& o) const
{
    return name == o.name && va == o.va && powerFactor == o.powerFactor
        && resistance == o.resistance && inductance == o.inductance && impedance == o.impedance;
}

const QVector<VtBurden>& vtBurdens()
{
    // The columns depend on each other: va times impedance is about 14400 in each row (25 × 576),
    // and resistance is about impedance times powerFactor (576 × 0.7 = 403.2).
    static const QVector<VtBurden> burdens{
        VtBurden(QStringLiteral("W"), 12.5, 0.1, 115.2, 3.04, 1152.0),
        VtBurden(QStringLiteral("X"), 25.0, 0.7, 403.2, 1.09, 576.0),
        VtBurden(QStringLiteral("M"), 35.0, 0.2, 82.3, 1.07, 411.0),
        VtBurden(QStringLiteral("Y"), 75.0, 0.85, 163.2, 0.268, 192.0),
        VtBurden(QStringLiteral("Z"), 200.0, 0.85, 61.2, 0.101, 72.0),
        VtBurden(QStringLiteral("ZZ"), 400.0, 0.85, 30.6, 0.0503, 36.0),
    };
    return burdens;
}

const QStringList& vtBurdenNames()
{
    static const QStringList names = [] {
        QStringList out;
        for (const VtBurden& b : vtBurdens())
            out.append(b.name);
        return out;
    }();
    return names;
}

const VtBurden& extVtBurden()
{
    static const VtBurden ext(QStringLiteral("EXT"), 0.0, 0.0, 0.0, 0.0, 0.0);
    return ext;
}

VtBurden getVtBurden(const QString& name)
{
    for (const VtBurden& b : vtBurdens()) {
        if (b.name == name)
            return b;
    }
    // An empty name counts as EXT, whereas an unlisted one such as "w" gets a default-constructed
    // burden.
    if (name.isEmpty() || name == QLatin1String("EXT"))
        return extVtBurden();
    return VtBurden();
}
