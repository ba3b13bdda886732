/*
 * Tests the numeric side of the instrument: burden and Ombrel3Ombrel measurements, the moving and
 * running statistics fed with them, temperatures, and the fixed tables of burden settings and test
 * points. Measurements are checked by golden round trips, by the values their constructors derive,
 * and by inputs that would divide by zero. Moving statistics take measurements through add() and
 * return mean() and standardDeviation() as a measurement of the same type. Angles differ by kind:
 * burden phases average into 0 to 360 degrees, comparator phases into -180 to 180.
 */
#include "instruments/ombrel3/Ombrel3Burden.h"
#include "instruments/ombrel3/Ombrel3BurdenMovingStats.h"
#include "instruments/ombrel3/Ombrel3BurdenSetting.h"
#include "instruments/ombrel3/Ombrel3Ombrel.h"
#include "instruments/ombrel3/Ombrel3OmbrelMovingStats.h"
#include "instruments/ombrel3/Ombrel3OmbrelMovingStatsEx.h"
#include "instruments/ombrel3/Ombrel3RunningStats.h"
#include "instruments/ombrel3/Ombrel3Temperatures.h"
#include "instruments/ombrel3/Ombrel3TestPoint.h"
#include "support/GoldenJson.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Looks at the numbers directly inside the object. Entries of another type, such as a
// measurementId written as text, are passed over, and so is anything nested.
bool allFinite(const QJsonObject& object)
{
    for (const QJsonValue& v : object) {
        if (v.isDouble() && !std::isfinite(v.toDouble()))
            return false;
    }
    return true;
}

// The tolerance is absolute, unlike the relative one QCOMPARE uses for doubles, so it also works
// for results close to zero. A NaN on either side makes the comparison false and the check fails.
bool near(double a, double b, double eps = 1e-9)
{
    return std::fabs(a - b) <= eps;
}

// Fills the fields directly instead of using the computing constructor, so the ratios and classes
// keep their defaults. The error channel phase has its own value; the other four phases share one.
Ombrel3Ombrel withPhases(double errChan, double tutMeasured, double rmsRef = 5.0)
{
    Ombrel3Ombrel o;
    o.rmsRef = rmsRef;
    o.phaseErrChan = errChan;
    o.phaseTutMeasured = tutMeasured;
    o.phaseTutComputed = tutMeasured;
    o.phaseErrMeasured = tutMeasured;
    o.phaseErrComputed = tutMeasured;
    return o;
}

} // namespace

class TestOmbrel3Measurements : public QObject
{
    Q_OBJECT

private slots:
    void temperaturesGolden();
    void temperaturesShapes();
    void temperaturesQueries();
    void burdenGolden();
    void burdenLenientKeys();
    void burdenComputed();
    void burdenZeroCurrentStaysFinite();
    void burdenReactance();
    void burdenMovingStats();
    void burdenSettings();
    void ombrelGolden();
    void ombrelLenientKeys();
    void ombrelComputed();
    void ombrelWrapsMeasuredPhase();
    void ombrelZeroTutStaysFinite();
    void ombrelRandomInputsStayFinite();
    void ombrelMovingStats();
    void ombrelMovingStatsWindow();
    void ombrelMovingStatsEx();
    void ombrelRunningStats();
    void halfAgainstFullCircle_data();
    void halfAgainstFullCircle();
    void testPoints();
    void testPointLookup_data();
    void testPointLookup();
};

void TestOmbrel3Measurements::temperaturesGolden()
{
    const QJsonObject golden = GOLDEN_JSON("temperatures.json");
    const Ombrel3Temperatures t(golden);
    QCOMPARE(t.som, 41.5);
    QCOMPARE(t.activeBurden[7], 37.5);
    QCOMPARE(t.loadController[4], 44.0);
    QCOMPARE(t.toJson(), golden);
    QCOMPARE(Ombrel3Temperatures(t.toJsonValue()), t);
}

void TestOmbrel3Measurements::temperaturesShapes()
{
    const Ombrel3Temperatures defaults;
    const QJsonObject json = defaults.toJson();
    QCOMPARE(json.value("som"), QJsonValue(-273.15));
    QCOMPARE(json.value("activeBurden").toArray(),
             QJsonArray({-273.15, -273.15, -273.15, -273.15, -273.15, -273.15, -273.15, -273.15}));
    QCOMPARE(Ombrel3Temperatures(QJsonValue("hot")), defaults);

    // A group that is present but has the wrong type or length reads as zeros, even when its
    // entries are numbers, as in loadController. A bad entry inside a group of the right length
    // becomes 0.0 alone and its neighbours are kept. The single value som falls back to -273.15
    // instead.
    const Ombrel3Temperatures t(QJsonObject{{"som", "40"},
                                            {"loadController", QJsonArray{1, 2, 3, 4}},
                                            {"ct", QJsonArray{20.5, "x", 22.5}},
                                            {"activeComp", QJsonObject()}});
    QCOMPARE(t.som, -273.15);
    for (double v : t.loadController)
        QCOMPARE(v, 0.0);
    QCOMPARE(t.ct[0], 20.5);
    QCOMPARE(t.ct[1], 0.0);
    QCOMPARE(t.ct[2], 22.5);
    QCOMPARE(t.activeComp[0], 0.0);
    // Absent groups keep no reading.
    for (double v : t.activeBurden)
        QCOMPARE(v, -273.15);

    Ombrel3Temperatures n;
    n.som = kNaN;
    QVERIFY(!(n == n));
}

void TestOmbrel3Measurements::temperaturesQueries()
{
    Ombrel3Temperatures t;
    // Without readings the sensors stand at -273.15, so none is above 0.0 and all are below it.
    QVERIFY(!t.isAnyAbove(0.0));
    QVERIFY(t.isAllBelow(0.0));
    t.activeComp[1] = 55.0;
    QVERIFY(t.isAnyAbove(50.0));
    // Both comparisons are strict: a reading of exactly 55.0 is neither above nor below a limit of
    // 55.0.
    QVERIFY(!t.isAnyAbove(55.0));
    QVERIFY(!t.isAllBelow(55.0));
    QCOMPARE(t.maxActiveComp(), 55.0);
    QCOMPARE(t.maxActiveBurden(), -273.15);
    t.loadController[2] = 12.0;
    QCOMPARE(t.maxLoadController(), 12.0);
}

void TestOmbrel3Measurements::burdenGolden()
{
    const QJsonObject golden = GOLDEN_JSON("burden.json");
    const Ombrel3Burden b(golden);
    QCOMPARE(b.voltage, 2.5);
    QCOMPARE(b.reactivePower, 10.825318);
    QCOMPARE(b.measurementId, qint64(-42));
    QCOMPARE(b.toJson(), golden);
    QCOMPARE(Ombrel3Burden(b.toJsonValue()), b);
}

void TestOmbrel3Measurements::burdenLenientKeys()
{
    // measurementId is accepted as text and not as a number: 5 gives 0, and so does text that does
    // not parse.
    QCOMPARE(Ombrel3Burden(QJsonObject{{"measurementId", 5}}).measurementId, qint64(0));
    QCOMPARE(Ombrel3Burden(QJsonObject{{"measurementId", "5"}}).measurementId, qint64(5));
    QCOMPARE(Ombrel3Burden(QJsonObject{{"measurementId", "five"}}).measurementId, qint64(0));
    QCOMPARE(Ombrel3Burden(QJsonObject{{"phase", "30"}}).phase, 0.0);
    QCOMPARE(Ombrel3Burden(QJsonArray{1.0}), Ombrel3Burden());
    Ombrel3Burden n;
    n.pf = kNaN;
    const Ombrel3Burden copy = n;
    QVERIFY(!(copy == n));
}

void TestOmbrel3Measurements::burdenComputed()
{
    // At a phase of 0 the load is purely resistive: 10 / 2 = 5 for the impedance and 10 x 2 = 20
    // for the power. Capacitance has the reactance in its divisor, so a reactance of zero must not
    // reach the division.
    const Ombrel3Burden b(10.0, 2.0, 0.0);
    QCOMPARE(b.impedance, 5.0);
    QCOMPARE(b.impedanceReal, 5.0);
    QCOMPARE(b.impedanceReactive, 0.0);
    QCOMPARE(b.realPower, 20.0);
    QCOMPARE(b.reactivePower, 0.0);
    QCOMPARE(b.apparentPower, 20.0);
    QCOMPARE(b.pf, 1.0);
    QCOMPARE(b.inductance(), 0.0);
    QCOMPARE(b.capacitance(), 0.0);
    QCOMPARE(b.measurementId, qint64(0));

    // The impedance 2.5 / 5 = 0.5 is split by the angle: 0.5 x cos 60 = 0.25 and 0.5 x sin 60 =
    // 0.433. Real power is 2.5 x 5 x 0.5 = 6.25. A positive phase gives a positive reactance.
    const Ombrel3Burden lagging(2.5, 5.0, 60.0);
    QVERIFY(near(lagging.impedanceReal, 0.25));
    QVERIFY(near(lagging.impedanceReactive, 0.5 * std::sqrt(3.0) / 2.0));
    QVERIFY(near(lagging.realPower, 6.25));
    QVERIFY(near(lagging.pf, 0.5));
}

void TestOmbrel3Measurements::burdenZeroCurrentStaysFinite()
{
    // Dividing 10 by a current of 0 would give infinity, and 0 by 0 a NaN. The impedance reads 0
    // instead, which keeps its two parts finite as well.
    const Ombrel3Burden b(10.0, 0.0, 30.0);
    QCOMPARE(b.impedance, 0.0);
    QCOMPARE(b.impedanceReal, 0.0);
    QCOMPARE(b.impedanceReactive, 0.0);
    QCOMPARE(b.apparentPower, 0.0);
    QVERIFY(allFinite(b.toJson()));
    QVERIFY(allFinite(Ombrel3Burden(0.0, 0.0, 0.0).toJson()));
    QVERIFY(std::isfinite(b.inductance()) && std::isfinite(b.capacitance()));
}

void TestOmbrel3Measurements::burdenReactance()
{
    Ombrel3Burden b;
    // A positive reactance X is inductive, X / (2π x 60), and a negative one capacitive, 1 / (2π x
    // 60 x |X|); the other quantity is then 0. This X makes the inductance 1.
    b.impedanceReactive = 2.0 * M_PI * 60.0;
    QVERIFY(near(b.inductance(), 1.0));
    QCOMPARE(b.capacitance(), 0.0);
    b.impedanceReactive = -1.0;
    QCOMPARE(b.inductance(), 0.0);
    QVERIFY(near(b.capacitance(), 1.0 / (2.0 * M_PI * 60.0)));
    // The reactance is not zero, yet 1 / (377 x 1e-320) is about 2.7e317, beyond the largest
    // double. Testing the divisor for zero is therefore not enough; an overflowing result must
    // also become 0.
    b.impedanceReactive = -1e-320;
    QCOMPARE(b.capacitance(), 0.0);
}

void TestOmbrel3Measurements::burdenMovingStats()
{
    Ombrel3BurdenMovingStats stats(4);
    // A window without samples gives a default measurement instead of dividing by a count of zero.
    QCOMPARE(stats.mean(), Ombrel3Burden());
    QCOMPARE(stats.standardDeviation(), Ombrel3Burden());

    // The phases lie on either side of 180. The burden mean must come out as 180.0, not as -180.0
    // like the comparator's.
    Ombrel3Burden a(10.0, 2.0, 170.0);
    Ombrel3Burden b(12.0, 2.0, 190.0);
    stats.add(a);
    stats.add(b);
    const Ombrel3Burden mean = stats.mean();
    QVERIFY(near(mean.voltage, 11.0));
    QVERIFY(near(mean.phase, 180.0));
    const Ombrel3Burden deviation = stats.standardDeviation();
    // The divisor is n - 1: 10 and 12 around 11 give (1 + 1) / 1, hence the square root of 2.
    QVERIFY(near(deviation.voltage, std::sqrt(2.0)));
    QCOMPARE(deviation.current, 0.0);
    QVERIFY(deviation.phase > 0.0);
    QCOMPARE(mean.measurementId, qint64(0));

    // Resizing drops the samples already held, so the mean is the default again and the next
    // sample stands alone. Its phase of -10 comes back as 350.
    stats.setWindowSize(2);
    QCOMPARE(stats.mean(), Ombrel3Burden());
    stats.add(Ombrel3Burden(1.0, 1.0, -10.0));
    QVERIFY(near(stats.mean().phase, 350.0));

    stats.reset();
    QCOMPARE(stats.phase.reference, 1.0);
    QCOMPARE(stats.linear[0].scale, 1.0);
    QCOMPARE(stats.linear[0].count, 0);
}

void TestOmbrel3Measurements::burdenSettings()
{
    const QVector<Ombrel3BurdenSetting>& list = ombrel3BurdenSettings();
    QCOMPARE(list.size(), 14);
    // Names and selectors are parallel lists in table order. The selector does not follow from the
    // position: B-1.8 with 8 stands before B-1 with 7, and BYP near the end has 0.
    const QStringList names{"E-0.04", "E-0.2", "B-0.1", "B-0.2", "B-0.5", "B-0.9", "B-1.8",
                            "B-1",    "B-2",   "B-4",   "B-8",   "EXT",   "BYP",   "DMG"};
    const QVector<int> selectors{1, 2, 3, 4, 5, 6, 8, 7, 9, 10, 11, 12, 0, 13};
    for (int i = 0; i < list.size(); ++i) {
        QCOMPARE(list[i].name, names[i]);
        QCOMPARE(list[i].selector, selectors[i]);
        const bool relaying = names[i] == "B-2" || names[i] == "B-4" || names[i] == "B-8";
        QCOMPARE(list[i].limit, relaying ? 10.0 : 20.0);
    }

    const Ombrel3BurdenSetting b1(QStringLiteral("B-1"));
    QCOMPARE(b1.selector, 7);
    QCOMPARE(b1.limit, 20.0);
    QCOMPARE(b1, Ombrel3BurdenSetting::B_1());
    // Lookup by name is case-sensitive, and an unknown name yields a default setting rather than
    // an error.
    QCOMPARE(Ombrel3BurdenSetting(QStringLiteral("b-1")), Ombrel3BurdenSetting());

    // The testing page's choice: every entry but the BYP and DMG constants.
    QStringList choice;
    for (const Ombrel3BurdenSetting& s : list) {
        if (s != Ombrel3BurdenSetting::BYP() && s != Ombrel3BurdenSetting::DMG())
            choice.append(s.name);
    }
    QCOMPARE(choice.size(), 12);
    QCOMPARE(choice.last(), QStringLiteral("EXT"));
    // Name and selector match the BYP entry of the table; the limit is 10 instead of 20, so
    // equality has to include it.
    QVERIFY(Ombrel3BurdenSetting(QStringLiteral("BYP"), 0, 10.0) != Ombrel3BurdenSetting::BYP());
}

void TestOmbrel3Measurements::ombrelGolden()
{
    const QJsonObject golden = GOLDEN_JSON("ombrel.json");
    const Ombrel3Ombrel o(golden);
    QCOMPARE(o.rmsRef, 4.99871);
    QCOMPARE(o.phaseErrChan, 87.25);
    QCOMPARE(o.tcfComputed, 1.000821);
    // This id is 10 x 2^53 + 10. A double would round it to 90071992547409936, so it must never
    // pass through a JSON number.
    QCOMPARE(o.measurementId, qint64(90071992547409930LL));
    QCOMPARE(o.toJson(), golden);
    QCOMPARE(Ombrel3Ombrel(o.toJsonValue()), o);
}

void TestOmbrel3Measurements::ombrelLenientKeys()
{
    QCOMPARE(Ombrel3Ombrel(QJsonObject{{"measurementId", 17}}).measurementId, qint64(0));
    QCOMPARE(Ombrel3Ombrel(QJsonObject{{"measurementId", "17"}}).measurementId, qint64(17));
    QCOMPARE(Ombrel3Ombrel(QJsonObject{{"measurementId", "x"}}).measurementId, qint64(0));
    QCOMPARE(Ombrel3Ombrel(QJsonObject{{"rmsRef", "5"}}).rmsRef, 0.0);
    QCOMPARE(Ombrel3Ombrel(QJsonValue(5)), Ombrel3Ombrel());
    Ombrel3Ombrel n;
    n.acc2Computed = kNaN;
    QVERIFY(!(n == n));
}

void TestOmbrel3Measurements::ombrelComputed()
{
    // The arguments are the RMS values of reference, error channel and measured TUT, then the
    // error channel phase and the measured phase. Equal reference and TUT with no error is the
    // ideal case: factors of 1, errors of 0.
    const Ombrel3Ombrel o(5.0, 0.0, 5.0, 0.0, 0.0);
    QCOMPARE(o.rmsTutComputed, 5.0);
    QCOMPARE(o.phaseTutComputed, 0.0);
    QCOMPARE(o.rcfMeasured, 1.0);
    QCOMPARE(o.rcfComputed, 1.0);
    for (double v : {o.acc1Measured, o.acc2Measured, o.accClassMeasured, o.acc1Computed,
                     o.acc2Computed, o.accClassComputed, o.phaseErrMeasured, o.phaseErrComputed})
        QCOMPARE(v, 0.0);
    for (double v : {o.tcf1Measured, o.tcf2Measured, o.tcfMeasured, o.tcf1Computed, o.tcf2Computed,
                     o.tcfComputed})
        QCOMPARE(v, 1.0);
    QCOMPARE(o.percentErrorMeasured(), 0.0);

    // A small error channel in quadrature: the computed TUT lags a little.
    const Ombrel3Ombrel q(5.0, 0.01, 4.99, 90.0, 0.1);
    // The computed TUT is the reference minus the error channel, taken as vectors. At 90 degrees
    // the parts are 5 and 0.01, so the length is the root of 25.0001 and the angle about 0.115
    // degrees, counted positive when lagging.
    QVERIFY(near(q.rmsTutComputed, std::sqrt(25.0 + 0.0001)));
    QVERIFY(near(q.phaseTutComputed, std::atan2(0.01, 5.0) * 180.0 / M_PI));
    QVERIFY(near(q.rcfMeasured, 5.0 / 4.99));
    QVERIFY(near(q.percentErrorMeasured(), (5.0 / 4.99 - 1.0) * 100.0));
    // g is the phase term subtracted from the ratio in the second accuracy and correction figures:
    // 0.1 x 60 / 2600 = 0.00231. With a ratio of 1.00200, acc2 is 100 x 0.00030 = 0.030 and tcf2
    // is 0.99970.
    const double g = 0.1 * 60.0 / 2600.0;
    QVERIFY(near(q.acc2Measured, 100.0 * std::fabs(5.0 / 4.99 - 1.0 - g)));
    QCOMPARE(q.accClassMeasured, std::max(q.acc1Measured, q.acc2Measured));
    QVERIFY(near(q.tcf2Measured, std::fabs(5.0 / 4.99 - g)));
    QCOMPARE(q.phaseErrComputed, q.phaseTutComputed);
}

void TestOmbrel3Measurements::ombrelWrapsMeasuredPhase()
{
    // The field keeps the 190 degrees it was given, while the derived figures use the wrapped
    // angle of -170. That makes g -3.92 and tcf2 4.92; the unwrapped angle would give a g of 4.38.
    const Ombrel3Ombrel o(5.0, 0.0, 5.0, 0.0, 190.0);
    QCOMPARE(o.phaseErrMeasured, 190.0);
    const double g = -170.0 * 60.0 / 2600.0;
    QVERIFY(near(o.acc2Measured, 100.0 * std::fabs(-g)));
    QVERIFY(near(o.tcf2Measured, std::fabs(1.0 - g)));
    // The half circle includes -180 and excludes 180, which gives each direction one value: 180 -
    // 360 and 540 - 720 both end at -180.
    QCOMPARE(Ombrel3Ombrel::wrapAngle(180.0), -180.0);
    QCOMPARE(Ombrel3Ombrel::wrapAngle(-180.0), -180.0);
    QCOMPARE(Ombrel3Ombrel::wrapAngle(540.0), -180.0);
    QVERIFY(near(Ombrel3Ombrel::wrapAngle(-190.0), 170.0));
}

void TestOmbrel3Measurements::ombrelZeroTutStaysFinite()
{
    // The ratio 5 / 0 has no value, so the measured ratio, class and correction factor read 0. A 0
    // here means not available rather than a perfect result.
    const Ombrel3Ombrel o(5.0, 0.0, 0.0, 0.0, 0.0);
    QCOMPARE(o.rcfMeasured, 0.0);
    QCOMPARE(o.accClassMeasured, 0.0);
    QCOMPARE(o.tcfMeasured, 0.0);
    // The computed side still has its TUT.
    QCOMPARE(o.rcfComputed, 1.0);
    QVERIFY(allFinite(o.toJson()));

    // Reference equal to the error channel in phase: the computed TUT vanishes.
    const Ombrel3Ombrel c(5.0, 5.0, 5.0, 0.0, 0.0);
    QCOMPARE(c.rmsTutComputed, 0.0);
    QCOMPARE(c.rcfComputed, 0.0);
    QVERIFY(allFinite(c.toJson()));
    QVERIFY(allFinite(Ombrel3Ombrel(0.0, 0.0, 0.0, 0.0, 0.0).toJson()));
}

void TestOmbrel3Measurements::ombrelRandomInputsStayFinite()
{
    // Rounding in the radicand must never leave a NaN.
    for (int i = 0; i < 2000; ++i) {
        // The inputs follow from i alone, so a failing index can be repeated. Reference and error
        // channel agree to within 4 parts in 1e15 at angles up to 2e-9, which brings the radicand
        // close enough to zero for rounding to turn it negative. The first pass has every input at
        // 0.
        const double ref = 0.001 * (i % 37) + 1e-12 * i;
        const double err = ref * (1.0 + 1e-15 * (i % 5));
        const double pe = (i % 3) * 1e-9;
        const Ombrel3Ombrel o(ref, err, ref, pe, i * 0.37);
        QVERIFY2(allFinite(o.toJson()), qPrintable(QString::number(i)));
    }
}

void TestOmbrel3Measurements::ombrelMovingStats()
{
    Ombrel3OmbrelMovingStats stats(5);
    QCOMPARE(stats.mean(), Ombrel3Ombrel());
    QCOMPARE(stats.standardDeviation(), Ombrel3Ombrel());

    const Ombrel3Ombrel one(5.0, 0.01, 4.99, 90.0, 190.0);
    stats.add(one);
    const Ombrel3Ombrel mean = stats.mean();
    QCOMPARE(mean.rmsRef, 5.0);
    QVERIFY(near(mean.rcfMeasured, one.rcfMeasured));
    // Angles come back wrapped into the half circle.
    QVERIFY(near(mean.phaseErrMeasured, -170.0));
    QVERIFY(near(mean.phaseErrChan, 90.0));
    // One sample leaves n - 1 = 0, so the deviation is a default measurement and not a division by
    // zero.
    QCOMPARE(stats.standardDeviation(), Ombrel3Ombrel());

    stats.reset();
    QCOMPARE(stats.linear[0].count, 0);
    QCOMPARE(stats.angles[0].reference, 1.0);
    QCOMPARE(stats.mean(), Ombrel3Ombrel());
}

void TestOmbrel3Measurements::ombrelMovingStatsWindow()
{
    Ombrel3OmbrelMovingStats stats(3);
    // Four samples enter a window of three, so the 100.0 must be pushed out: (1 + 2 + 3) / 3 = 2,
    // and the phases 10, 20 and 30 average to 20. With it still inside, the mean would be 26.5.
    for (double ref : {100.0, 1.0, 2.0, 3.0})
        stats.add(withPhases(10.0 * ref, 0.0, ref));
    const Ombrel3Ombrel mean = stats.mean();
    QVERIFY(near(mean.rmsRef, 2.0));
    QVERIFY(near(mean.phaseErrChan, 20.0));
    QVERIFY(near(stats.standardDeviation().rmsRef, 1.0));
    QVERIFY(stats.standardDeviation().phaseErrChan > 0.0);

    stats.setWindowSize(2);
    QCOMPARE(stats.linear[0].count, 0);
    QCOMPARE(stats.mean(), Ombrel3Ombrel());
}

void TestOmbrel3Measurements::ombrelMovingStatsEx()
{
    Ombrel3OmbrelMovingStatsEx stats(4);
    MovingAngleStats extra(4, false);
    extra.add(30.0);
    // The extra angle statistics are handed in separately, and adding a measurement leaves them at
    // their single sample.
    stats.setExtraAngleStats(extra);
    stats.add(withPhases(10.0, 20.0));
    QCOMPARE(stats.extraAngleStats().count, 1);

    const Ombrel3Ombrel reference = withPhases(190.0, -30.0, 4.5);
    // resetTo() clears the samples and takes scales and angle references from the given
    // measurement, wrapping 190 to -170. A field that withPhases() leaves at 0 gives a scale of
    // 0.0. The extra statistics return to a reference of 1.0.
    stats.resetTo(reference);
    QCOMPARE(stats.linear[0].count, 0);
    QCOMPARE(stats.linear[0].scale, 4.5);
    QCOMPARE(stats.linear[1].scale, 0.0);
    QVERIFY(near(stats.angles[0].reference, -170.0));
    QCOMPARE(stats.angles[1].reference, -30.0);
    QCOMPARE(stats.extraAngleStats().count, 0);
    QCOMPARE(stats.extraAngleStats().reference, 1.0);
}

void TestOmbrel3Measurements::ombrelRunningStats()
{
    Ombrel3RunningStats stats;
    QCOMPARE(stats.linear[0].scale, 1.0);
    QVERIFY(!stats.angles[0].fullCircle);

    stats.resetTo(withPhases(200.0, 10.0, 5.0));
    QCOMPARE(stats.linear[0].scale, 5.0);
    QVERIFY(near(stats.angles[0].reference, -160.0));
    stats.add(withPhases(10.0, 10.0, 5.0));
    stats.add(withPhases(20.0, 10.0, 7.0));
    // The scale of 5 does not show in the sums, which stay in measured units: 5 + 7 = 12 and 25 +
    // 49 = 74.
    QCOMPARE(stats.linear[0].count, 2);
    QCOMPARE(stats.linear[0].sum, 12.0);
    QCOMPARE(stats.linear[0].sumOfSquares, 74.0);
    QCOMPARE(stats.angles[0].count, 2);

    const Ombrel3Burden burden(10.0, 2.0, 45.0);
    stats.resetTo(burden);
    QCOMPARE(stats.burdenLinear[0].scale, 10.0);
    QCOMPARE(stats.burdenLinear[1].scale, 2.0);
    stats.add(burden);
    QCOMPARE(stats.burdenLinear[8].count, 1);
    QVERIFY(near(stats.burdenLinear[8].sum, burden.pf));
    // The comparator set is untouched by burdens.
    QCOMPARE(stats.linear[0].count, 2);
}

void TestOmbrel3Measurements::halfAgainstFullCircle_data()
{
    // The same a and b go to both kinds of statistics. comparatorMean lies from -180 up to but
    // excluding 180, burdenMean from 0 up to but excluding 360.
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("comparatorMean");
    QTest::addColumn<double>("burdenMean");
    QTest::newRow("170 and 190") << 170.0 << 190.0 << -180.0 << 180.0;
    // A plain average would give 190; averaging on the circle goes through zero and gives 10.
    QTest::newRow("350 and 30") << 350.0 << 30.0 << 10.0 << 10.0;
    QTest::newRow("-10 and -30") << -10.0 << -30.0 << -20.0 << 340.0;
    QTest::newRow("0 and 180 cancel") << 0.0 << 180.0 << 90.0 << 90.0;
}

void TestOmbrel3Measurements::halfAgainstFullCircle()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, comparatorMean);
    QFETCH(double, burdenMean);

    Ombrel3OmbrelMovingStats comparator(8);
    comparator.add(withPhases(a, a));
    comparator.add(withPhases(b, b));
    Ombrel3BurdenMovingStats burden(8);
    Ombrel3Burden x;
    x.phase = a;
    burden.add(x);
    x.phase = b;
    burden.add(x);

    const Ombrel3Ombrel mean = comparator.mean();
    const Ombrel3Ombrel deviation = comparator.standardDeviation();
    const double bMean = burden.mean().phase;
    QVERIFY(std::isfinite(mean.phaseErrChan) && std::isfinite(deviation.phaseErrChan));
    QVERIFY(std::isfinite(bMean) && std::isfinite(burden.standardDeviation().phase));
    // With opposite angles only rounding picks the direction, so the two 90.0 means of this row
    // are not compared. The early return leaves the range and deviation checks as its result.
    if (a == 0.0 && b == 180.0) {
        // The mean vector vanishes: any direction is a finite answer.
        QVERIFY(mean.phaseErrChan >= -180.0 && mean.phaseErrChan < 180.0);
        QVERIFY(bMean >= 0.0 && bMean < 360.0);
        QVERIFY(near(deviation.phaseErrChan, 90.0, 1e-6));
        return;
    }
    QVERIFY2(near(mean.phaseErrChan, comparatorMean, 1e-9), qPrintable(QString::number(mean.phaseErrChan)));
    QVERIFY2(near(bMean, burdenMean, 1e-9), qPrintable(QString::number(bMean)));
}

void TestOmbrel3Measurements::testPoints()
{
    const QVector<Ombrel3TestPoint>& points = ombrel3TestPoints();
    // Rows 0 to 35 are the ordinary ratios. Rows 36 and 37 are the special entries, with negative
    // values, range 0 and taps 20 and 21.
    QCOMPARE(points.size(), 38);
    QCOMPARE(points.first(), Ombrel3TestPoint(5.0, 5.0, 1, false, 20.0, 3));
    QCOMPARE(points[19], Ombrel3TestPoint(400.0, 5.0, 3, false, 20.0, 12));
    QCOMPARE(points[32], Ombrel3TestPoint(5000.0, 5.0, 4, false, 7.5, 16));
    QCOMPARE(points[36], Ombrel3TestPoint(-120.0, -120.0, 0, true, 20.0, 20));
    QCOMPARE(points[37], Ombrel3TestPoint(-800.0, -800.0, 0, true, 20.0, 21));

    // Properties of the table: unique keys, ranges ascending, taps within
    // their range, limit x ratio never above 8000, the same tap five times
    // larger in the next range.
    int lastRange = 1;
    for (int i = 0; i < 36; ++i) {
        const Ombrel3TestPoint& p = points[i];
        QVERIFY(!p.special);
        QCOMPARE(p.secondary, 5.0);
        QVERIFY(p.range >= lastRange && p.range <= 4);
        lastRange = p.range;
        QVERIFY(p.tap >= 2 && p.tap <= 19);
        // Row 32 shows the bound at work: 7.5 x 5000 / 5 = 7500, where a limit of 20 would give
        // 20000.
        QVERIFY(p.limit * p.primary / p.secondary <= 8000.0);
        // The inner loop runs to the end of the table, so the special rows are included. 5:5 and
        // -120:-120 have the same quotient and must still count as different ratios.
        for (int j = i + 1; j < points.size(); ++j)
            QVERIFY(points[j].ratio() != p.ratio());
        for (const Ombrel3TestPoint& q : points) {
            // Row 0 has primary 5 on tap 3 in range 1, so a point on tap 3 in range 2 would need a
            // primary of 25.
            if (q.range == p.range + 1 && q.tap == p.tap)
                QCOMPARE(q.primary, p.primary * 5.0);
        }
    }
}

void TestOmbrel3Measurements::testPointLookup_data()
{
    QTest::addColumn<double>("primary");
    QTest::addColumn<double>("secondary");
    QTest::addColumn<int>("row");
    // row is the position in ombrel3TestPoints(), and -1 stands for a pair that is not in the
    // table.
    QTest::newRow("400:5") << 400.0 << 5.0 << 19;
    QTest::newRow("5:5") << 5.0 << 5.0 << 0;
    QTest::newRow("8000:5") << 8000.0 << 5.0 << 35;
    QTest::newRow("special -800") << -800.0 << -800.0 << 37;
    QTest::newRow("400:1 missing") << 400.0 << 1.0 << -1;
    QTest::newRow("5:400 swapped") << 5.0 << 400.0 << -1;
}

void TestOmbrel3Measurements::testPointLookup()
{
    QFETCH(double, primary);
    QFETCH(double, secondary);
    QFETCH(int, row);
    // The key is the pair packed into a Complex, primary first. Both parts must match in that
    // order, so neither 400:1 nor 5:400 finds the 400:5 point.
    const Ombrel3TestPoint found{Complex(primary, secondary)};
    // A failed lookup equals a default point. The conditional also keeps at() from being called
    // with -1, which is out of range.
    QCOMPARE(found, row < 0 ? Ombrel3TestPoint() : ombrel3TestPoints().at(row));
}

KELM_TEST_GUILESS_MAIN(TestOmbrel3Measurements)
#include "tst_ombrel3measurements.moc"
