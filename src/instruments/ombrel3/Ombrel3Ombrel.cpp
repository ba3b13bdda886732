#include "instruments/ombrel3/Ombrel3Ombrel.h"

#include "core/AngleStats.h"
#include "core/FieldTable.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

const FieldTable<Ombrel3Ombrel>& table()
{
    using D = Ombrel3Ombrel;
    static const FieldTable<D> t = FieldTable<D>()
        .add("rmsRef", &D::rmsRef)
        .add("rmsErrChan", &D::rmsErrChan)
        .add("rmsTutMeasured", &D::rmsTutMeasured)
        .add("phaseErrChan", &D::phaseErrChan)
        .add("phaseTutMeasured", &D::phaseTutMeasured)
        .add("rmsTutComputed", &D::rmsTutComputed)
        .add("phaseTutComputed", &D::phaseTutComputed)
        .add("rcfMeasured", &D::rcfMeasured)
        .add("phaseErrMeasured", &D::phaseErrMeasured)
        .add("acc1Measured", &D::acc1Measured)
        .add("acc2Measured", &D::acc2Measured)
        .add("accClassMeasured", &D::accClassMeasured)
        .add("tcf1Measured", &D::tcf1Measured)
        .add("tcf2Measured", &D::tcf2Measured)
        .add("tcfMeasured", &D::tcfMeasured)
        .add("rcfComputed", &D::rcfComputed)
        .add("phaseErrComputed", &D::phaseErrComputed)
        .add("acc1Computed", &D::acc1Computed)
        .add("acc2Computed", &D::acc2Computed)
        .add("accClassComputed", &D::accClassComputed)
        .add("tcf1Computed", &D::tcf1Computed)
        .add("tcf2Computed", &D::tcf2Computed)
        .add("tcfComputed", &D::tcfComputed)
        .add("measurementId", &D::measurementId);
    return t;
}

// The greater of two, the second on a tie.
double greater(double a, double b)
{
    return a > b ? a : b;
}

struct Figures
{
    double rcf = 0.0;
    double acc1 = 0.0;
    double acc2 = 0.0;
    double accClass = 0.0;
    double tcf1 = 0.0;
    double tcf2 = 0.0;
    double tcf = 0.0;
};

// RCF, accuracy and TCF figures of a ratio ref / tut and a phase already
// wrapped; all 0 when the ratio is not a finite number.
Figures figuresOf(double ref, double tut, double wrappedPhase)
{
    Figures f;
    const double r = ref / tut;
    if (!std::isfinite(r))
        return f;
    const double g = wrappedPhase * 60.0 / 2600.0;
    f.rcf = r;
    f.acc1 = 100.0 * std::fabs(r - 1.0);
    f.acc2 = 100.0 * std::fabs(r - 1.0 - g);
    f.accClass = greater(f.acc1, f.acc2);
    f.tcf1 = std::fabs(r);
    f.tcf2 = std::fabs(r - g);
    f.tcf = greater(f.tcf1, f.tcf2);
    return f;
}

} // namespace

Ombrel3Ombrel::Ombrel3Ombrel(const QJsonValue& value)
{
    table().read(value, *this);
}

Ombrel3Ombrel::Ombrel3Ombrel(double ref, double err, double tut, double pe, double pt)
    : rmsRef(ref)
    , rmsErrChan(err)
    , rmsTutMeasured(tut)
    , phaseErrChan(pe)
    , phaseTutMeasured(pt)
{
    const double theta = (180.0 - pe) * kPi / 180.0;
    phaseTutComputed =
        wrapAngle(std::atan2(err * std::sin(theta), ref + err * std::cos(theta)) * 180.0 / kPi);
    // Never negative in exact arithmetic; rounding must not make it a NaN.
    const double radicand = ref * ref + err * err - 2.0 * ref * err * std::cos(pe * kPi / 180.0);
    rmsTutComputed = std::sqrt(std::max(radicand, 0.0));

    const Figures measured = figuresOf(ref, tut, wrapAngle(pt));
    rcfMeasured = measured.rcf;
    acc1Measured = measured.acc1;
    acc2Measured = measured.acc2;
    accClassMeasured = measured.accClass;
    tcf1Measured = measured.tcf1;
    tcf2Measured = measured.tcf2;
    tcfMeasured = measured.tcf;
    phaseErrMeasured = pt;

    const Figures computed = figuresOf(ref, rmsTutComputed, phaseTutComputed);
    rcfComputed = computed.rcf;
    acc1Computed = computed.acc1;
    acc2Computed = computed.acc2;
    accClassComputed = computed.accClass;
    tcf1Computed = computed.tcf1;
    tcf2Computed = computed.tcf2;
    tcfComputed = computed.tcf;
    phaseErrComputed = phaseTutComputed;
}

QJsonObject Ombrel3Ombrel::toJson() const
{
    return table().toJson(*this);
}

bool Ombrel3Ombrel::operator==(const Ombrel3Ombrel& other) const
{
    return table().equal(*this, other);
}

double Ombrel3Ombrel::percentErrorMeasured() const
{
    return (rcfMeasured - 1.0) * 100.0;
}

double Ombrel3Ombrel::percentErrorComputed() const
{
    return (rcfComputed - 1.0) * 100.0;
}

double Ombrel3Ombrel::wrapAngle(double degrees)
{
    return AngleStats::normalise(degrees, false);
}

const Ombrel3Ombrel::LinearFigures& Ombrel3Ombrel::linearFigures()
{
    using D = Ombrel3Ombrel;
    static const LinearFigures figures{
        &D::rmsRef,       &D::rmsErrChan,       &D::rmsTutMeasured,   &D::rmsTutComputed,
        &D::rcfMeasured,  &D::acc1Measured,     &D::acc2Measured,     &D::accClassMeasured,
        &D::tcf1Measured, &D::tcf2Measured,     &D::tcfMeasured,      &D::rcfComputed,
        &D::acc1Computed, &D::acc2Computed,     &D::accClassComputed, &D::tcf1Computed,
        &D::tcf2Computed, &D::tcfComputed};
    return figures;
}

const Ombrel3Ombrel::AngleFigures& Ombrel3Ombrel::angleFigures()
{
    using D = Ombrel3Ombrel;
    static const AngleFigures figures{&D::phaseErrChan, &D::phaseTutMeasured,
                                      &D::phaseTutComputed, &D::phaseErrMeasured,
                                      &D::phaseErrComputed};
    return figures;
}
