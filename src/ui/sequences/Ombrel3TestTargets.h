#pragma once

#include <QString>
#include <QStringList>

class TestSetup;

// How an Ombrel3 test encodes its target secondary in xfrmTargetSec, and the
// tag ("5A @E-0.04 x1", "DEMAG x3") the wizard and the editor's rows show.
//   -1.0   full load ("FL")        -0.1  light load ("LL")
//   -99.0  the RF load point       other negative: minus the fraction of full scale
//   zero or positive: secondary amperes
class Ombrel3TestTargets
{
public:
    static constexpr double FullLoad = -1.0;
    static constexpr double LightLoad = -0.1;
    static constexpr double RfLoad = -99.0;

    // "FL", "LL", "RF", "Custom", in list order.
    static const QStringList& loadTypes();
    // "Amps", "% Full Scale", in list order.
    static const QStringList& customUnits();
    static QString customLoadType() { return QStringLiteral("Custom"); }
    static QString percentUnit() { return QStringLiteral("% Full Scale"); }
    static QString ampsUnit() { return QStringLiteral("Amps"); }

    // The load type a stored target shows: "FL", "LL", "RF" or "Custom".
    static QString loadTypeOf(double target);
    // The target a load type stands for; a custom value in percent of full
    // scale becomes minus its hundredth, in amperes it is kept.
    static double targetOf(const QString& loadType, double customValue, bool percentOfFullScale);
    // "FL", "LL", "RF", "2.5A" or "37.5%FS" (six significant digits, a point
    // as decimal separator whatever the locale).
    static QString loadLabel(double target);
    // The tag of a ratio test: "<label> @<burden> x<iterations>"; a burden
    // name getBurden does not know leaves the middle empty.
    static QString ratioTag(double target, const QString& burden, int iterations);
    static QString demagTag(int iterations);
    // The tag a test's row shows: computed for the two Ombrel3 types, the
    // test's own mtTag for any other.
    static QString rowTag(const TestSetup& test);
};
