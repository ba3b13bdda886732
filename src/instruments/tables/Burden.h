#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// A rated CT burden class. Of a record the system uses the name and the
// impedance; a blank burden (empty name) stands for "no such class".
class Burden
{
public:
    Burden() = default;
    Burden(const QString& name, double va, double powerFactor, double resistance,
           double inductance, double impedance);

    bool operator==(const Burden& o) const;
    bool operator!=(const Burden& o) const { return !(*this == o); }

    // The plain-number classes ("8.0" is Ohm8_0).
    static const Burden& Ohm8_0();
    static const Burden& Ohm4_0();
    static const Burden& Ohm2_0();
    static const Burden& Ohm1_0();
    static const Burden& Ohm0_5();
    static const Burden& Ohm0_2();
    static const Burden& Ohm0_1();
    // The lettered classes ("B-0.1" is B_0_1).
    static const Burden& E_0_04();
    static const Burden& E_0_2();
    static const Burden& B_0_1();
    static const Burden& B_0_2();
    static const Burden& B_0_5();
    static const Burden& B_0_9();
    static const Burden& B_1_8();
    static const Burden& B_1();
    static const Burden& B_2();
    static const Burden& B_4();
    static const Burden& B_8();
    // Special targets, all numbers 0.
    static const Burden& EXT();
    static const Burden& SPECMIN();
    static const Burden& SPECMAX();
    static const Burden& BYP();
    static const Burden& DMG();

    QString name;
    double va = 0.0;          // VA at 5 A
    double powerFactor = 0.0;
    double resistance = 0.0;  // ohm
    double inductance = 0.0;  // mH
    double impedance = 0.0;   // ohm
};

// The 18 classes getBurden searches: seven plain-number, then eleven lettered.
const QVector<Burden>& burdenClasses();
const QStringList& burdenClassNames();
const QVector<Burden>& letteredBurdenClasses();
const QStringList& letteredBurdenClassNames();
// The lettered names, then "EXT", "SPECMIN", "SPECMAX", "BYP", "DMG".
const QStringList& targetBurdenNames();
// Maximum test burdens (ohm) offered for a CT at a meter site.
const QVector<double>& maxTestBurdenChoices();

// A class of that exact name; an empty name gives "EXT"; "EXT", "SPECMIN" and
// "SPECMAX" give their records; anything else a blank burden.
Burden getBurden(const QString& name);
