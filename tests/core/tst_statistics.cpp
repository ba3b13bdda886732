/*
 * Tests positiveFmod() and four accumulators: running and moving statistics, for plain numbers and
 * for angles in degrees. Small tables give results worked out by hand. The moving classes are also
 * fed random series and compared after each step with a fresh running object that gets just the
 * samples still in the window. Many checks read the public fields directly, so the ring buffer
 * position, the count and the sums are part of what is fixed here.
 */
#include "core/AngleStats.h"
#include "core/MovingAngleStats.h"
#include "core/MovingStats.h"
#include "core/PositiveFmod.h"
#include "core/RunningStats.h"
#include "support/TestMain.h"

#include <QtTest>

#include <cmath>
#include <random>

using Values = QVector<double>;
// Lets a whole series be one test column, since addColumn() and QFETCH() go through the meta type
// system.
Q_DECLARE_METATYPE(Values)

namespace {

// Distance between two angles in degrees, around the circle.
double circularDistance(double a, double b)
{
    // 350 and 10 differ by 340, and the shorter way round is 20. Without this a mean of 359.9999
    // would seem far from an expected 0.
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

// Both ranges are half open, so 360 and +180 are rejected. A failed check returns only from this
// helper: the test is marked as failed, but its caller goes on.
void checkInRange(double angle, bool fullCircle)
{
    if (fullCircle)
        QVERIFY2(angle >= 0.0 && angle < 360.0, qPrintable(QString::number(angle, 'g', 17)));
    else
        QVERIFY2(angle >= -180.0 && angle < 180.0, qPrintable(QString::number(angle, 'g', 17)));
}

} // namespace

// The slots build their own objects and share no state, so a test can run alone or in any order.
class TestStatistics : public QObject
{
    Q_OBJECT

private slots:
    void positiveFmodWraps_data();
    void positiveFmodWraps();

    void runningStats_data();
    void runningStats();
    void runningStatsScale();

    void movingStatsWindow_data();
    void movingStatsWindow();
    void movingStatsMatchesRecomputedWindow();
    void movingStatsResetAndResize();

    void angleMean_data();
    void angleMean();
    void referenceNormalisation_data();
    void referenceNormalisation();

    void angularDeviation_data();
    void angularDeviation();
    void angularDeviationOfIdenticalAnglesIsFinite();
    void angularDeviationWithoutSpreadOrMeanVector();

    void movingAngleStatsWindow();
    void movingAngleStatsMatchesRecomputedWindow();
    void movingAngleStatsResizeKeepsReference();
};

void TestStatistics::positiveFmodWraps_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("expected");

    // std::fmod() keeps the sign of the dividend and gives -30 here, which has to be moved up by
    // one turn.
    QTest::newRow("negative angle") << -30.0 << 360.0 << 330.0;
    QTest::newRow("above a turn") << 725.0 << 360.0 << 5.0;
    QTest::newRow("zero") << 0.0 << 360.0 << 0.0;
    QTest::newRow("exactly b") << 360.0 << 360.0 << 0.0;
    QTest::newRow("exactly -b") << -360.0 << 360.0 << 0.0;
    // Adding 360 to -1e-20 rounds to exactly 360, which lies outside the range. The result has to
    // be 0 instead.
    QTest::newRow("tiny negative rounds to 0") << -1e-20 << 360.0 << 0.0;
    QTest::newRow("fraction") << -0.25 << 1.0 << 0.75;
    // -1085 is -4 * 360 + 355.
    QTest::newRow("several turns down") << -1085.0 << 360.0 << 355.0;
}

void TestStatistics::positiveFmodWraps()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, expected);
    const double r = positiveFmod(a, b);
    // For doubles QCOMPARE allows a small relative error. When 0 is expected that leaves no room,
    // so only an exact zero passes.
    QCOMPARE(r, expected);
    QVERIFY(r >= 0.0 && r < b);
}

void TestStatistics::runningStats_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("deviation");

    // No samples must give 0 for both values, not the NaN of 0/0.
    QTest::newRow("empty") << Values{} << 0.0 << 0.0;
    QTest::newRow("one value") << Values{3.5} << 3.5 << 0.0;
    // The sum is 40 over 8 values, and the squared distances from 5 add up to 32. The divisor is
    // 7, that is n - 1, so this is the sample deviation.
    QTest::newRow("textbook series") << Values{2, 4, 4, 4, 5, 5, 7, 9} << 5.0
                                     << std::sqrt(32.0 / 7.0);
    QTest::newRow("two values") << Values{-1, 1} << 0.0 << std::sqrt(2.0);
    // Equal values: n*Q - S^2 only rounds, maybe below zero.
    QTest::newRow("equal values") << Values(7, 0.1) << 0.1 << 0.0;
}

void TestStatistics::runningStats()
{
    QFETCH(Values, values);
    QFETCH(double, mean);
    QFETCH(double, deviation);

    RunningStats stats;
    for (double v : values)
        stats.add(v);
    QCOMPARE(stats.count, values.size());
    // qFuzzyCompare() is relative and of no use next to zero, so both sides are shifted by 1.
    QVERIFY(qFuzzyCompare(1.0 + stats.mean(), 1.0 + mean));
    const double sd = stats.standardDeviation();
    QVERIFY(std::isfinite(sd));
    // The wide tolerance is for equal values, where the root of a tiny rounding rest is much
    // larger than the rest itself: 1e-16 becomes 1e-8. Expected values other than zero get the
    // strict check below.
    QVERIFY2(std::fabs(sd - deviation) < 1e-3, qPrintable(QString::number(sd, 'g', 17)));
    if (deviation != 0.0)
        QVERIFY(qFuzzyCompare(sd, deviation));
}

// The scale is only carried along: changing it after a sample was added keeps the count, and
// mean() is still the unscaled 1.
void TestStatistics::runningStatsScale()
{
    RunningStats plain;
    QCOMPARE(plain.scale, 1.0);
    RunningStats scaled(230.0);
    QCOMPARE(scaled.scale, 230.0);
    QCOMPARE(scaled.count, 0);
    scaled.add(1.0);
    scaled.setScale(120.0);
    QCOMPARE(scaled.scale, 120.0);
    QCOMPARE(scaled.count, 1);
    QCOMPARE(scaled.mean(), 1.0);
}

void TestStatistics::movingStatsWindow_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<Values>("values");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("mean");
    // Index of the slot that the next sample will be written to.
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("slotCount");

    // The 4 overwrites slot 0, which held the 1. That leaves 2, 3 and 4 with mean 3, and slot 1 is
    // next.
    QTest::newRow("window 3 fed 1..4") << 3 << Values{1, 2, 3, 4} << 3 << 3.0 << 1 << 3;
    QTest::newRow("not yet full") << 4 << Values{1, 2} << 2 << 1.5 << 2 << 4;
    // After the last slot the index wraps to 0 at once, not at the next add().
    QTest::newRow("exactly full") << 3 << Values{1, 2, 3} << 3 << 2.0 << 0 << 3;
    // Sizes below 1 become a window of one slot, so the mean is simply the latest value.
    QTest::newRow("window 0") << 0 << Values{5, 7} << 1 << 7.0 << 0 << 1;
    QTest::newRow("window -5") << -5 << Values{5, 7, 9} << 1 << 9.0 << 0 << 1;
    QTest::newRow("empty") << 3 << Values{} << 0 << 0.0 << 0 << 3;
}

void TestStatistics::movingStatsWindow()
{
    QFETCH(int, window);
    QFETCH(Values, values);
    QFETCH(int, count);
    QFETCH(double, mean);
    QFETCH(int, next);
    QFETCH(int, slotCount);

    MovingStats stats(window);
    QCOMPARE(stats.windowSize, slotCount);
    // The slots exist from the start; count tells how many of them hold samples.
    QCOMPARE(stats.samples.size(), slotCount);
    QCOMPARE(stats.scale, 1.0);
    for (double v : values)
        stats.add(v);
    QCOMPARE(stats.count, count);
    QCOMPARE(stats.mean(), mean);
    QCOMPARE(stats.next, next);
    QCOMPARE(stats.samples.size(), slotCount);
    // With fewer than two samples the divisor n - 1 would be 0 or negative, so the result is fixed
    // at 0.
    if (count < 2)
        QCOMPARE(stats.standardDeviation(), 0.0);
}

void TestStatistics::movingStatsMatchesRecomputedWindow()
{
    // A fixed seed repeats the same series on each run, so a failure can be reproduced.
    std::mt19937 gen(42);
    std::uniform_real_distribution<double> dist(-50.0, 150.0);
    for (int window : {1, 2, 5, 8}) {
        MovingStats moving(window);
        Values all;
        for (int i = 0; i < 40; ++i) {
            const double x = dist(gen);
            moving.add(x);
            all.append(x);
            RunningStats fresh;
            // Takes the last samples that fit the window: with window 5 and 7 values, the indices
            // 2 to 6. Until the window is full the start stays at 0.
            for (int j = std::max(0, all.size() - window); j < all.size(); ++j)
                fresh.add(all.at(j));
            QCOMPARE(moving.count, fresh.count);
            QVERIFY(std::fabs(moving.mean() - fresh.mean()) < 1e-9);
            // Looser than the check of the mean, because the square root enlarges rounding
            // differences when the spread is small.
            QVERIFY(std::fabs(moving.standardDeviation() - fresh.standardDeviation()) < 1e-6);
        }
    }
}

void TestStatistics::movingStatsResetAndResize()
{
    // Four samples in three slots: the window has wrapped and next is 1, so the reset has
    // something to clear.
    MovingStats stats(3);
    for (double v : {1.0, 2.0, 3.0, 4.0})
        stats.add(v);

    // The argument becomes the new scale; the window size and the slots stay.
    stats.reset(2.5);
    QCOMPARE(stats.count, 0);
    QCOMPARE(stats.next, 0);
    QCOMPARE(stats.sum, 0.0);
    QCOMPARE(stats.sumOfSquares, 0.0);
    QCOMPARE(stats.scale, 2.5);
    QCOMPARE(stats.windowSize, 3);
    QCOMPARE(stats.samples.size(), 3);
    // Old slot contents are overwritten before they can be evicted.
    for (double v : {10.0, 20.0, 30.0, 40.0})
        stats.add(v);
    // The window holds 20, 30 and 40. Had one of the old samples been taken off the new sum, the
    // mean would differ.
    QCOMPARE(stats.mean(), 30.0);

    // Without a second argument a resize drops the samples but keeps the scale of 2.5.
    stats.setWindowSize(5);
    QCOMPARE(stats.windowSize, 5);
    QCOMPARE(stats.samples.size(), 5);
    QCOMPARE(stats.count, 0);
    QCOMPARE(stats.next, 0);
    QCOMPARE(stats.sum, 0.0);
    QCOMPARE(stats.scale, 2.5);
    stats.add(6.0);
    QCOMPARE(stats.mean(), 6.0);

    stats.setWindowSize(-2);
    QCOMPARE(stats.windowSize, 1);
    QCOMPARE(stats.samples.size(), 1);

    // Keeping the samples: the newest of the old window remain, oldest first.
    MovingStats keep(4);
    for (double v : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0})
        keep.add(v); // window holds 3, 4, 5, 6
    // Passing false keeps what fits: 5 and 6 of the four samples, with mean 5.5.
    keep.setWindowSize(2, false);
    QCOMPARE(keep.count, 2);
    QCOMPARE(keep.mean(), 5.5);
    // Shows that the kept samples are in the right order: 5 must go first, leaving 6 and 7.
    // Evicting 6 would give a mean of 6.
    keep.add(7.0);
    QCOMPARE(keep.mean(), 6.5);
}

void TestStatistics::angleMean_data()
{
    QTest::addColumn<Values>("angles");
    QTest::addColumn<bool>("fullCircle");
    QTest::addColumn<double>("expected");

    // The arithmetic mean of 350 and 10 is 180, the opposite direction; the mean direction is 0.
    QTest::newRow("across 0, full") << Values{350, 10} << true << 0.0;
    QTest::newRow("across 0, half") << Values{350, 10} << false << 0.0;
    QTest::newRow("across 180, full") << Values{170, -170} << true << 180.0;
    // Same direction as the row before, but 180 is outside the half-circle range and is written as
    // -180.
    QTest::newRow("across 180, half") << Values{170, -170} << false << -180.0;
    QTest::newRow("empty, full") << Values{} << true << 0.0;
    QTest::newRow("empty, half") << Values{} << false << 0.0;
    QTest::newRow("quarter, full") << Values{90, 180} << true << 135.0;
    QTest::newRow("negative, full") << Values{-90} << true << 270.0;
    QTest::newRow("negative, half") << Values{-90} << false << -90.0;
    // 725 is two turns plus 5 and -715 is minus two turns plus 5, so both are the same direction.
    QTest::newRow("several turns") << Values{725, -715} << false << 5.0;
}

void TestStatistics::angleMean()
{
    QFETCH(Values, angles);
    QFETCH(bool, fullCircle);
    QFETCH(double, expected);

    AngleStats stats(fullCircle);
    // The window is as long as the series, so nothing is evicted and both classes must agree. An
    // empty series asks for size 0, which becomes one unused slot.
    MovingAngleStats moving(angles.size(), fullCircle);
    for (double a : angles) {
        stats.add(a);
        moving.add(a);
    }
    for (double mean : {stats.mean(), moving.mean()}) {
        checkInRange(mean, fullCircle);
        // Measured around the circle, because rounding may put a mean expected at 0 just below
        // 360.
        QVERIFY2(circularDistance(mean, expected) < 1e-9, qPrintable(QString::number(mean, 'g', 17)));
    }
}

void TestStatistics::referenceNormalisation_data()
{
    QTest::addColumn<bool>("fullCircle");
    QTest::addColumn<double>("reference");
    QTest::addColumn<double>("expected");

    QTest::newRow("180 half") << false << 180.0 << -180.0;
    QTest::newRow("-30 full") << true << -30.0 << 330.0;
    // 540 - 2 * 360 is -180, the lower end, which belongs to the range.
    QTest::newRow("540 half") << false << 540.0 << -180.0;
    QTest::newRow("720 full") << true << 720.0 << 0.0;
    // -190 + 360 is 170.
    QTest::newRow("-190 half") << false << -190.0 << 170.0;
    QTest::newRow("179 half") << false << 179.0 << 179.0;
    QTest::newRow("-180 half") << false << -180.0 << -180.0;
    QTest::newRow("360 full") << true << 360.0 << 0.0;
}

void TestStatistics::referenceNormalisation()
{
    QFETCH(bool, fullCircle);
    QFETCH(double, reference);
    QFETCH(double, expected);

    AngleStats stats(fullCircle);
    QCOMPARE(stats.reference, 0.0);
    // One sample is added first, so that a call that keeps the sums can be told from one that
    // clears them.
    stats.add(40.0);
    stats.setReference(reference);
    QCOMPARE(stats.reference, expected);
    QCOMPARE(stats.count, 1); // sums untouched
    // reset() wraps its reference in the same way as setReference(), but also clears the sums.
    stats.reset(reference);
    QCOMPARE(stats.reference, expected);
    QCOMPARE(stats.count, 0);
    QCOMPARE(stats.sumCos, 0.0);

    // The flag alone changes neither the stored reference nor the sums.
    stats.add(40.0);
    // After this the stored reference may lie outside the range of the new flag: the 330 of the
    // row "-30 full" stays 330 in half-circle mode.
    stats.setFullCircle(!fullCircle);
    QCOMPARE(stats.reference, expected);
    QCOMPARE(stats.count, 1);

    MovingAngleStats moving(3, fullCircle);
    moving.add(40.0);
    moving.setReference(reference);
    QCOMPARE(moving.reference, expected);
    QCOMPARE(moving.count, 1);
    moving.reset(reference);
    QCOMPARE(moving.reference, expected);
    QCOMPARE(moving.count, 0);
    QCOMPARE(moving.next, 0);

    AngleStats viaInit;
    viaInit.setReference(50.0);
    viaInit.add(10.0);
    // init() takes only the flag and puts both the reference and the samples back to zero.
    viaInit.init(fullCircle);
    QCOMPARE(viaInit.fullCircle, fullCircle);
    QCOMPARE(viaInit.reference, 0.0);
    QCOMPARE(viaInit.count, 0);
}

void TestStatistics::angularDeviation_data()
{
    QTest::addColumn<Values>("angles");
    QTest::addColumn<double>("expected");

    // std::tan() and std::atan() work in radians, hence pi / 6 for 30 degrees and the factor 180 /
    // pi. The expected value for plus minus 30 is about 39.23 degrees.
    const double pi = 3.141592653589793;
    QTest::newRow("none") << Values{} << 0.0;
    QTest::newRow("single angle") << Values{30} << 0.0;
    QTest::newRow("two equal") << Values{45, 45} << 0.0;
    QTest::newRow("two equal across 0") << Values{0, 360} << 0.0;
    // +-t: R = cos t, s = sqrt(2) sin t, so the result is atan(sqrt(2) tan t).
    QTest::newRow("plus minus 30") << Values{30, -30}
                                   << std::atan(std::sqrt(2.0) * std::tan(pi / 6)) * 180 / pi;
    // The cosines cancel, and the sines leave at most a rounding rest. With a spread and almost no
    // mean vector the arctangent goes to 90.
    QTest::newRow("opposite") << Values{0, 180} << 90.0;
    // The mean vector is exactly zero here; the arccos form gave NaN.
    QTest::newRow("mean vector exactly zero") << Values{0, 180, 0, -180} << 90.0;
}

void TestStatistics::angularDeviation()
{
    QFETCH(Values, angles);
    QFETCH(double, expected);

    AngleStats stats;
    MovingAngleStats moving(std::max(1, angles.size()));
    for (double a : angles) {
        stats.add(a);
        moving.add(a);
    }
    for (double dev : {stats.angularDeviation(), moving.angularDeviation()}) {
        // The next check would fail on NaN as well; this one names the cause.
        QVERIFY2(!std::isnan(dev), "NaN");
        QVERIFY2(std::fabs(dev - expected) < 1e-6, qPrintable(QString::number(dev, 'g', 17)));
    }
}

void TestStatistics::angularDeviationOfIdenticalAnglesIsFinite()
{
    // Many identical angles leave only rounding in the spread; the result
    // must stay a finite, tiny angle for every angle and count.
    for (double angle : {0.0, 1.0, 33.3, 45.0, 90.0, 123.456, 179.9, 180.0, 271.3, -60.0}) {
        // Large counts let the rounding errors of the summed sines and cosines add up.
        for (int n : {2, 3, 7, 100, 1000, 10000}) {
            AngleStats stats;
            for (int i = 0; i < n; ++i)
                stats.add(angle);
            const double dev = stats.angularDeviation();
            QVERIFY2(std::isfinite(dev) && dev >= 0.0 && dev < 1e-4,
                     qPrintable(QStringLiteral("%1 x %2: %3").arg(angle).arg(n).arg(dev)));
        }
    }
}

void TestStatistics::angularDeviationWithoutSpreadOrMeanVector()
{
    // R = 0 and s = 0 at once: no direction and no spread gives 0, not NaN.
    AngleStats stats;
    // Setting count by hand gives a state that adding angles does not: two samples counted while
    // the sums are still zero. A plain quotient would be 0/0 here.
    stats.count = 2;
    QCOMPARE(stats.angularDeviation(), 0.0);

    MovingAngleStats moving(4);
    // Three samples counted in four slots, so the window is also not full.
    moving.count = 3;
    QCOMPARE(moving.angularDeviation(), 0.0);
}

void TestStatistics::movingAngleStatsWindow()
{
    MovingAngleStats stats(2, true);
    QCOMPARE(stats.samples.size(), 2);
    for (double a : {10.0, 20.0, 30.0})
        stats.add(a);
    QCOMPARE(stats.count, 2);
    // The 30 went into slot 0 in place of the 10, so slot 1 is next and the mean covers 20 and 30.
    QCOMPARE(stats.next, 1);
    QCOMPARE(stats.samples.at(0), 30.0); // kept in degrees as added
    QVERIFY(std::fabs(stats.mean() - 25.0) < 1e-9);

    for (int size : {0, -5}) {
        MovingAngleStats one(size, false);
        QCOMPARE(one.windowSize, 1);
        QCOMPARE(one.samples.size(), 1);
        one.add(100.0);
        one.add(-100.0);
        QCOMPARE(one.count, 1);
        QCOMPARE(one.next, 0);
        // The distance from -100: the second angle has replaced the first, and their sum plays no
        // part.
        QVERIFY(std::fabs(one.mean() + 100.0) < 1e-9);
        QCOMPARE(one.angularDeviation(), 0.0);
    }
}

void TestStatistics::movingAngleStatsMatchesRecomputedWindow()
{
    std::mt19937 gen(7);
    // The angles lie on both sides of 0, so the mean can jump between just above 0 and just below
    // 360. They span only 80 degrees, which keeps the mean vector well away from zero and its
    // direction well defined.
    std::uniform_real_distribution<double> dist(-20.0, 60.0);
    for (int window : {1, 3, 6}) {
        MovingAngleStats moving(window, true);
        Values all;
        for (int i = 0; i < 30; ++i) {
            const double a = dist(gen);
            moving.add(a);
            all.append(a);
            AngleStats fresh(true);
            for (int j = std::max(0, all.size() - window); j < all.size(); ++j)
                fresh.add(all.at(j));
            QCOMPARE(moving.count, fresh.count);
            checkInRange(moving.mean(), true);
            QVERIFY(circularDistance(moving.mean(), fresh.mean()) < 1e-9);
            QVERIFY(std::fabs(moving.angularDeviation() - fresh.angularDeviation()) < 1e-6);
        }
    }
}

void TestStatistics::movingAngleStatsResizeKeepsReference()
{
    MovingAngleStats stats(3, false);
    // Stored as 200 - 360 = -160 in half-circle mode.
    stats.setReference(200.0);
    for (double a : {10.0, 20.0, 30.0, 40.0})
        stats.add(a);
    // A resize clears the samples and sums, while the reference survives.
    stats.setWindowSize(5);
    QCOMPARE(stats.windowSize, 5);
    QCOMPARE(stats.samples.size(), 5);
    QCOMPARE(stats.count, 0);
    QCOMPARE(stats.next, 0);
    QCOMPARE(stats.sumSin, 0.0);
    QCOMPARE(stats.reference, -160.0);
    stats.add(50.0);
    // The mean is 50 although the reference is -160, so mean() gives the direction itself and not
    // an offset from the reference.
    QVERIFY(std::fabs(stats.mean() - 50.0) < 1e-9);
}

KELM_TEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
