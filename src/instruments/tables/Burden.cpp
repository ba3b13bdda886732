#include "instruments/tables/Burden.h"

Burden::Burden(const QString& name, double va, double powerFactor, double resistance,
               double inductance, double impedance)
    : name(name), va(va), powerFactor(powerFactor), resistance(resistance),
      inductance(inductance), impedance(impedance)
{
}

bool Burden::operator==(const Burden& o) const
{
    return name == o.name && va == o.va && powerFactor == o.powerFactor
        && resistance == o.resistance && inductance == o.inductance && impedance == o.impedance;
}

// name, VA, power factor, resistance, inductance, impedance
#define KELM_BURDEN(accessor, ...)                                                          \
    const Burden& Burden::accessor()                                                        \
    {                                                                                       \
        static const Burden b(__VA_ARGS__);                                                 \
        return b;                                                                           \
    }

KELM_BURDEN(Ohm8_0, "8.0", 200.0, 0.5, 4.0, 18.4, 8.0)
KELM_BURDEN(Ohm4_0, "4.0", 100.0, 0.5, 2.0, 9.2, 4.0)
KELM_BURDEN(Ohm2_0, "2.0", 50.0, 0.5, 1.0, 4.6, 2.0)
KELM_BURDEN(Ohm1_0, "1.0", 25.0, 0.5, 0.5, 2.3, 1.0)
KELM_BURDEN(Ohm0_5, "0.5", 12.5, 0.9, 0.45, 0.58, 0.5)
KELM_BURDEN(Ohm0_2, "0.2", 5.0, 0.9, 0.18, 0.232, 0.2)
KELM_BURDEN(Ohm0_1, "0.1", 2.5, 0.9, 0.09, 0.116, 0.1)
KELM_BURDEN(E_0_04, "E-0.04", 1.0, 1.0, 0.04, 0.0, 0.04)
KELM_BURDEN(E_0_2, "E-0.2", 5.0, 1.0, 0.2, 0.0, 0.2)
KELM_BURDEN(B_0_1, "B-0.1", 2.5, 0.9, 0.09, 0.116, 0.1)
KELM_BURDEN(B_0_2, "B-0.2", 5.0, 0.9, 0.18, 0.232, 0.2)
KELM_BURDEN(B_0_5, "B-0.5", 12.5, 0.9, 0.45, 0.58, 0.5)
KELM_BURDEN(B_0_9, "B-0.9", 22.5, 0.9, 0.81, 1.04, 0.9)
KELM_BURDEN(B_1_8, "B-1.8", 45.0, 0.9, 1.62, 2.08, 1.8)
KELM_BURDEN(B_1, "B-1", 25.0, 0.5, 0.5, 2.3, 1.0)
KELM_BURDEN(B_2, "B-2", 50.0, 0.5, 1.0, 4.6, 2.0)
KELM_BURDEN(B_4, "B-4", 100.0, 0.5, 2.0, 9.2, 4.0)
KELM_BURDEN(B_8, "B-8", 200.0, 0.5, 4.0, 18.4, 8.0)
KELM_BURDEN(EXT, "EXT", 0.0, 0.0, 0.0, 0.0, 0.0)
KELM_BURDEN(SPECMIN, "SPECMIN", 0.0, 0.0, 0.0, 0.0, 0.0)
KELM_BURDEN(SPECMAX, "SPECMAX", 0.0, 0.0, 0.0, 0.0, 0.0)
KELM_BURDEN(BYP, "BYP", 0.0, 0.0, 0.0, 0.0, 0.0)
KELM_BURDEN(DMG, "DMG", 0.0, 0.0, 0.0, 0.0, 0.0)

#undef KELM_BURDEN

namespace {

QStringList namesOf(const QVector<Burden>& burdens)
{
    QStringList names;
    for (const Burden& b : burdens)
        names.append(b.name);
    return names;
}

} // namespace

const QVector<Burden>& letteredBurdenClasses()
{
    static const QVector<Burden> classes{
        Burden::E_0_04(), Burden::E_0_2(), Burden::B_0_1(), Burden::B_0_2(),
        Burden::B_0_5(),  Burden::B_0_9(), Burden::B_1_8(), Burden::B_1(),
        Burden::B_2(),    Burden::B_4(),   Burden::B_8(),
    };
    return classes;
}

const QVector<Burden>& burdenClasses()
{
    static const QVector<Burden> classes =
        QVector<Burden>{Burden::Ohm8_0(), Burden::Ohm4_0(), Burden::Ohm2_0(), Burden::Ohm1_0(),
                        Burden::Ohm0_5(), Burden::Ohm0_2(), Burden::Ohm0_1()}
        + letteredBurdenClasses();
    return classes;
}

const QStringList& burdenClassNames()
{
    static const QStringList names = namesOf(burdenClasses());
    return names;
}

const QStringList& letteredBurdenClassNames()
{
    static const QStringList names = namesOf(letteredBurdenClasses());
    return names;
}

const QStringList& targetBurdenNames()
{
    static const QStringList names =
        letteredBurdenClassNames()
        + namesOf({Burden::EXT(), Burden::SPECMIN(), Burden::SPECMAX(), Burden::BYP(),
                   Burden::DMG()});
    return names;
}

const QVector<double>& maxTestBurdenChoices()
{
    static const QVector<double> choices{0.05, 0.1, 0.15, 0.2, 0.35, 0.5, 1.0, 2.0, 4.0, 8.0};
    return choices;
}

Burden getBurden(const QString& name)
{
    for (const Burden& b : burdenClasses()) {
        if (b.name == name)
            return b;
    }
    if (name.isEmpty())
        return Burden::EXT();
    for (const Burden* special : {&Burden::EXT(), &Burden::SPECMIN(), &Burden::SPECMAX()}) {
        if (special->name == name)
            return *special;
    }
    return Burden();
}
