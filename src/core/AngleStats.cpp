/*
 * Averages angles as unit vectors, so values on both sides of the wrap combine correctly: 350 and
 * 20 give 5, not 185. add() keeps only a count and running sums, from which mean() and
 * angularDeviation() work at any time through static helpers that take the sums as arguments.
 */
#include "core/AngleStats.h"

#include "core/PositiveFmod.h"
#include "core/RunningStats.h"

#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
}

AngleStats::AngleStats(bool fullCircle)
    : fullCircle(fullCircle)
{
    reset(0.0);
}

void AngleStats::init(bool fullCircle)
{
    // Set first, because reset() wraps the reference by this flag.
    this->fullCircle = fullCircle;
    reset(0.0);
}

void AngleStats::reset(double reference)
{
    count = 0;
    sumCos = 0.0;
    sumSin = 0.0;
    sumCos2 = 0.0;
    sumSin2 = 0.0;
    setReference(reference);
}

void AngleStats::add(double degrees)
{
    const double r = toRadians(degrees);
    const double c = std::cos(r);
    const double s = std::sin(r);
    ++count;
    sumCos += c;
    sumSin += s;
    sumCos2 += c * c;
    sumSin2 += s * s;
}

void AngleStats::setReference(double degrees)
{
    reference = normalise(degrees, fullCircle);
}

double AngleStats::mean() const
{
    return circularMean(sumCos, sumSin, fullCircle);
}

double AngleStats::angularDeviation() const
{
    return angularDeviationOf(count, sumCos, sumSin, sumCos2, sumSin2);
}

double AngleStats::toRadians(double degrees)
{
    return degrees * kPi / 180.0;
}

double AngleStats::normalise(double degrees, bool fullCircle)
{
    // The inner fmod keeps the sign of its input, so 360 is added before the second one: -30
    // becomes 330.
    if (fullCircle)
        return std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
    // Shifted by half a turn, wrapped and shifted back: 190 becomes 10, then -170.
    return std::fmod(std::fmod(degrees + 180.0, 360.0) + 360.0, 360.0) - 180.0;
}

double AngleStats::circularMean(double sumCos, double sumSin, bool fullCircle)
{
    double m = std::atan2(sumSin, sumCos) * 180.0 / kPi;
    m = positiveFmod(m, 360.0);
    if (fullCircle)
        return positiveFmod(m, 360.0);
    return positiveFmod(m + 180.0, 360.0) - 180.0;
}

double AngleStats::angularDeviationOf(qint32 n, double sumCos, double sumSin, double sumCos2,
                                      double sumSin2)
{
    // A sample deviation needs two values; this also keeps n = 0 out of the divisions below.
    if (n < 2)
        return 0.0;
    const double sC = RunningStats::sampleStandardDeviation(n, sumCos, sumCos2);
    const double sS = RunningStats::sampleStandardDeviation(n, sumSin, sumSin2);
    const double mC = sumCos / n;
    const double mS = sumSin / n;
    // R is the mean vector's length, 1 when all angles agree. For 0 and 90 degrees R is 0.707 and
    // s is 1, which gives about 54.7 degrees.
    const double R = std::sqrt(mC * mC + mS * mS);
    const double s = std::sqrt(sC * sC + sS * sS);
    // The angle opposite s in the right triangle with legs R and s. atan2
    // stays defined where the arccos form fails (R = 0, or an argument
    // rounded past 1); with R = s = 0 it gives 0.
    return std::atan2(s, R) * 180.0 / kPi;
}
