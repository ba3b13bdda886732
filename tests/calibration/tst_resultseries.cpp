/*
 * Checks how a result series turns expected channel and power values into references, and how
 * measurements add up in its running statistics. The tests on values share one series with three
 * channels and two extras, where references exist for only two of the channels. addOne() feeds it
 * one measurement at a time, with a single number from which all the measured values follow.
 */
#include "calibration/common/CalibrationResultSeries.h"
#include "protocol/MetFdChanSummary.h"
#include "protocol/MetFdPowerSummary.h"
#include "protocol/MetFdResults.h"
#include "protocol/MetTdResults.h"
#include "support/TestMain.h"

using S = CalibrationResultSeries;

class TestResultSeries : public QObject
{
    Q_OBJECT

private slots:
    void shape();
    void references_data();
    void references();
    void measurementsAccumulate();
    void copiesAreIndependent();

private:
    static S referencedSeries();
    static void addOne(S& series, double value);
};

// Channel 2 is left without expected values on purpose, so one row can check that it keeps the
// default scale. All three powers share one summary, so the element index makes no difference to
// their references.
S TestResultSeries::referencedSeries()
{
    QVector<MetFdChanSummary> channels(2);
    channels[0].acRms = 120.0;
    channels[0].numFds = 75.0;
    channels[1].acRms = 5.0;
    channels[1].dc = 1.0;
    channels[1].phase = 180.0;
    MetFdPowerSummary power;
    power.vAcRms = 120.0;
    power.vDc = 2.0;
    power.iPhase = 190.0;
    power.numFds = 30.0;
    power.pulses = 7;
    S series(3, 2);
    series.setReferences(channels, {power, power, power});
    return series;
}

void TestResultSeries::shape()
{
    const S series(10, 9);
    QCOMPARE(series.channelCount(), 10);
    QCOMPARE(series.extraCount(), 9);
    QVERIFY(S::isAngle(S::FdChanPhase) && S::isAngle(S::FdPowerVPhase) && S::isAngle(S::FdPowerIPhase) &&
            S::isAngle(S::FdPowerPhaseDiff));
    QVERIFY(!S::isAngle(S::FdChanAcRms) && !S::isAngle(S::FdPowerRealPower));
    // Defaults: scale 1, nothing counted, mean 0.
    QCOMPARE(series.reference(S::TdPowerPulses, 2), 1.0);
    QCOMPARE(series.mean(S::Extras, 8), 0.0);
    // Angles start with reference 0, whereas other quantities start with scale 1.
    QCOMPARE(series.reference(S::FdPowerPhaseDiff, 0), 0.0);
}

void TestResultSeries::references_data()
{
    QTest::addColumn<int>("sequence");
    QTest::addColumn<int>("element");
    QTest::addColumn<double>("expected");

    // Peak of a 120 V RMS sine: 120 x sqrt(2) = 169.7056.
    const double peak = 169.7056274847714;
    QTest::newRow("td max at 0 dc") << int(S::TdChanMax) << 0 << peak;
    QTest::newRow("td min at 0 dc") << int(S::TdChanMin) << 0 << peak;
    QTest::newRow("td peak-to-peak at 0 dc") << int(S::TdChanPeakToPeak) << 0 << 0.0;
    // The reference for the minimum is a magnitude, not a negative value: 5 x sqrt(2) - 1 = 6.07
    // for channel 1. The peak-to-peak reference is the difference between the maximum and this
    // magnitude, hence 2 x dc = 2.
    QTest::newRow("td min is rms peak minus dc") << int(S::TdChanMin) << 1 << 5.0 * 1.4142135623730951 - 1.0;
    QTest::newRow("td peak-to-peak is twice dc") << int(S::TdChanPeakToPeak) << 1 << 2.0;
    QTest::newRow("numTds four times numFds") << int(S::TdChanNumTds) << 0 << 300.0;
    // Angles are kept from -180 up to but not including 180: 180 becomes -180, and the power's 190
    // becomes 190 - 360 = -170.
    QTest::newRow("phase 180 becomes -180") << int(S::FdChanPhase) << 1 << -180.0;
    QTest::newRow("channel without expectation keeps scale") << int(S::FdChanAcRms) << 2 << 1.0;
    QTest::newRow("power vMax") << int(S::TdPowerVMax) << 1 << peak + 2.0;
    QTest::newRow("power vPeakToPeak") << int(S::TdPowerVPeakToPeak) << 2 << 4.0;
    QTest::newRow("power numTds") << int(S::TdPowerNumTds) << 0 << 120.0;
    QTest::newRow("td pulses") << int(S::TdPowerPulses) << 0 << 7.0;
    QTest::newRow("fd pulses") << int(S::FdPowerPulses) << 2 << 7.0;
    QTest::newRow("iPhase wrapped") << int(S::FdPowerIPhase) << 0 << -170.0;
    QTest::newRow("extras reference 0") << int(S::Extras) << 1 << 0.0;
}

void TestResultSeries::references()
{
    QFETCH(int, sequence);
    QFETCH(int, element);
    QFETCH(double, expected);
    const S series = referencedSeries();
    QCOMPARE(series.reference(sequence, element), expected);
    // Setting references must not count as a measurement, so the mean is still 0.
    QCOMPARE(series.mean(sequence, element), 0.0);
}

void TestResultSeries::addOne(S& series, double value)
{
    MetTdResults td;
    td.chanSum.resize(3);
    MetFdResults fd;
    fd.chanSum.resize(3);
    td.chanSum[1].acRms = value;
    fd.chanSum[1].acRms = value;
    // Values 1, 2 and 3 give 180, 190 and 200 degrees, which places the readings at and beyond the
    // wrap.
    fd.chanSum[1].phase = 170.0 + value * 10.0;
    td.powerSum[2].pulses = static_cast<int>(value);
    fd.powerSum[0].realEnergy = value;
    series.addMeasurement(td, fd, {value, -value, 99.0}); // the third extra is surplus
}

void TestResultSeries::measurementsAccumulate()
{
    S series = referencedSeries();
    for (double v : {1.0, 2.0, 3.0})
        addOne(series, v);
    const RunningStats& acRms = series.stat(S::FdChanAcRms, 1);
    // From the values 1, 2 and 3: the sum is 6 and the sum of squares 1 + 4 + 9 = 14. The scale 5
    // is the expected RMS of channel 1, which measuring leaves alone.
    QCOMPARE(acRms.count, 3);
    QCOMPARE(acRms.sum, 6.0);
    QCOMPARE(acRms.sumOfSquares, 14.0);
    QCOMPARE(acRms.scale, 5.0);
    QCOMPARE(series.stat(S::TdChanAcRms, 1).sum, 6.0);
    QCOMPARE(series.stat(S::TdPowerPulses, 2).sum, 6.0);
    // Addressed by its offset from the first power sequence, so reordering those sequences breaks
    // this line.
    QCOMPARE(series.stat(S::FdPowerFirst + 8, 0).sum, 6.0); // realEnergy
    QCOMPARE(series.stat(S::Extras, 1).sum, -6.0);
    // Angles across +-180 average on the circle: 180, 190, 200 -> -170.
    QCOMPARE(series.angle(S::FdChanPhase, 1).count, 3);
    QVERIFY(qAbs(series.mean(S::FdChanPhase, 1) - -170.0) < 1e-9);
    // The reference is still the wrapped 180 from the expected values and does not follow the
    // measured mean of -170.
    QCOMPARE(series.reference(S::FdChanPhase, 1), -180.0);
}

// A copy starts out equal, then takes one more measurement. Were the statistics shared, the
// original would show a count of 2 as well.
void TestResultSeries::copiesAreIndependent()
{
    S series = referencedSeries();
    addOne(series, 1.0);
    S copy = series;
    QVERIFY(copy == series);
    addOne(copy, 2.0);
    QVERIFY(copy != series);
    QCOMPARE(series.stat(S::FdChanAcRms, 1).count, 1);
    QCOMPARE(copy.stat(S::FdChanAcRms, 1).count, 2);
}

KELM_TEST_GUILESS_MAIN(TestResultSeries)
#include "tst_resultseries.moc"
