/*
 * Holds one measurement and works out its figures. The constructor from raw quantities computes
 * the transformer's magnitude and phase from the reference and error channels, then passes both
 * the measured and the computed pair through the same formulas. The constructor from JSON takes
 * stored figures as they are and derives nothing. One field table serves JSON reading, writing and
 * comparison.
 */
#include "instruments/fennick/FennickOmbrel.h"

#include "core/FieldTable.h"

#include <cmath>

namespace {

const FieldTable<FennickOmbrel>& table()
{
    using D = FennickOmbrel;
    static const FieldTable<D> t = FieldTable<D>()
                                       .add("isVt", &D::isVt)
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

constexpr double kPi = 3.141592653589793;

// Brought into [-180, 180) by whole turns.
double intoHalfTurn(double degrees)
{
    // The shift by 180 puts the lower bound at zero for fmod: 190 becomes 370, then 10, and
    // returns as -170. Exactly 180 comes back as -180.
    double r = std::fmod(degrees + 180.0, 360.0);
    // fmod keeps the sign of its first argument, so -190 gives -10 here; one more turn makes it
    // 350 and the result 170.
    if (r < 0)
        r += 360.0;
    return r - 180.0;
}

// The acc values are percentages, the tcf values plain factors near 1 for a nearly ideal
// transformer.
struct Figures
{
    double acc1, acc2, accClass, tcf1, tcf2, tcf;
};

// Accuracy and correction figures of one ratio correction factor and its
// phase term (phase in minutes / 2600).
Figures figures(double rcf, double phaseTerm, bool isVt)
{
    Figures f;
    f.acc1 = std::fabs(rcf - 1.0) * 100.0;
    f.tcf1 = std::fabs(rcf);
    // The phase term enters with opposite signs for the two kinds. With rcf 1.002 and phaseTerm
    // 0.001, acc1 is 0.2; isVt gives acc2 0.3 and tcf2 1.003, otherwise they are 0.1 and 1.001.
    if (isVt) {
        f.acc2 = std::fabs(1.0 - rcf - phaseTerm) * 100.0;
        f.tcf2 = std::fabs(rcf + phaseTerm);
    } else {
        f.acc2 = std::fabs(rcf - 1.0 - phaseTerm) * 100.0;
        f.tcf2 = std::fabs(rcf - phaseTerm);
    }
    // The worse figure wins. A NaN phase term makes acc2 NaN, the comparison is then false and
    // acc2 is taken, so the NaN is not hidden.
    f.accClass = f.acc1 > f.acc2 ? f.acc1 : f.acc2;
    f.tcf = f.tcf1 > f.tcf2 ? f.tcf1 : f.tcf2;
    return f;
}

} // namespace

FennickOmbrel::FennickOmbrel(const QJsonValue& value)
{
    table().read(value, *this);
}

FennickOmbrel::FennickOmbrel(double rmsRef_, double rmsErrChan_, double rmsTutMeasured_,
                             double phaseErrChan_, double phaseTutMeasured_, bool isVt_)
    : isVt(isVt_)
    , rmsRef(rmsRef_)
    , rmsErrChan(rmsErrChan_)
    , rmsTutMeasured(rmsTutMeasured_)
    , phaseErrChan(phaseErrChan_)
    , phaseTutMeasured(phaseTutMeasured_)
{
    // Law of cosines: the length of the reference phasor minus the error phasor. With 100 and 1, a
    // phase of 0 gives 99 and a phase of 180 gives 101.
    rmsTutComputed = std::sqrt(rmsRef * rmsRef + rmsErrChan * rmsErrChan
                               - 2.0 * rmsRef * rmsErrChan * std::cos(phaseErrChan * kPi / 180.0));
    // Using the supplement of the angle turns the subtraction into an addition. For 100, 1 and 90
    // degrees, atan2(1, 100) yields about 0.573 degrees.
    const double beta = (180.0 - phaseErrChan) * kPi / 180.0;
    phaseTutComputed = intoHalfTurn(
        std::atan2(rmsErrChan * std::sin(beta), rmsRef + rmsErrChan * std::cos(beta)) * 180.0 / kPi);

    // A zero measured value is not caught: the quotient becomes infinite, or NaN if rmsRef is zero
    // too, and carries on into the figures.
    rcfMeasured = rmsRef / rmsTutMeasured;
    phaseErrMeasured = phaseTutMeasured;
    // Only the term is wrapped; phaseErrMeasured keeps the phase as given. 359.5 degrees counts as
    // -0.5, or -30 minutes, giving about -0.0115.
    const double p = intoHalfTurn(phaseTutMeasured) * 60.0 / 2600.0;
    const Figures m = figures(rcfMeasured, p, isVt);
    acc1Measured = m.acc1;
    acc2Measured = m.acc2;
    accClassMeasured = m.accClass;
    tcf1Measured = m.tcf1;
    tcf2Measured = m.tcf2;
    tcfMeasured = m.tcf;

    rcfComputed = rmsRef / rmsTutComputed;
    phaseErrComputed = phaseTutComputed;
    // No wrapping is needed here because phaseTutComputed has already been through intoHalfTurn.
    const double q = phaseTutComputed * 60.0 / 2600.0;
    const Figures c = figures(rcfComputed, q, isVt);
    acc1Computed = c.acc1;
    acc2Computed = c.acc2;
    accClassComputed = c.accClass;
    tcf1Computed = c.tcf1;
    tcf2Computed = c.tcf2;
    tcfComputed = c.tcf;
}

QJsonObject FennickOmbrel::toJson() const
{
    return table().toJson(*this);
}

bool FennickOmbrel::operator==(const FennickOmbrel& other) const
{
    return table().equal(*this, other);
}
