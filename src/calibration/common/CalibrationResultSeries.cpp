/*
 * Collects the repeated measurements of a test point and holds them against the values expected
 * for it. setReferences() starts the point by resetting the statistics to the expected values,
 * addMeasurement() then adds one sample per quantity, and mean() and reference() read the result
 * back. Sequence numbers tie everything together: a group's first number plus the position in its
 * member-pointer table selects the statistics, so the tables, the reference arrays and the enum
 * must keep the same order. Angles go to a separate store, and isAngle() decides between the two
 * on both writing and reading.
 */
#include "calibration/common/CalibrationResultSeries.h"

#include "protocol/MetFdChanSummary.h"
#include "protocol/MetFdPowerSummary.h"
#include "protocol/MetFdResults.h"
#include "protocol/MetTdResults.h"

#include <QtGlobal>

#include <cmath>

namespace {

// Ratio of peak to RMS for a pure sine; the expected peaks below rest on that wave shape.
constexpr double sqrt2 = 1.4142135623730951;

// Sequence order of each group; numbers (pulses, counts) go in as doubles.
using TdChanField = double MetTdChanSummary::*;
// Position is meaning: entry 2 (max) belongs to sequence 0 + 2, TdChanMax. Inserting or moving an
// entry here also needs the same change in the enum and in the td array of setReferences().
const TdChanField tdChanFields[] = {
    &MetTdChanSummary::acRms, &MetTdChanSummary::dc, &MetTdChanSummary::max, &MetTdChanSummary::min,
    &MetTdChanSummary::peakToPeak, &MetTdChanSummary::dcDistortion, &MetTdChanSummary::trueRms,
    &MetTdChanSummary::seconds, &MetTdChanSummary::numTds};

using FdChanField = double MetFdChanSummary::*;
// Entry 1 (phase) lands on sequence 9 + 1 = 10, FdChanPhase, which isAngle() names; moving it
// would feed phases into plain statistics.
const FdChanField fdChanFields[] = {
    &MetFdChanSummary::acRms, &MetFdChanSummary::phase, &MetFdChanSummary::rmsFund,
    &MetFdChanSummary::thd, &MetFdChanSummary::dc, &MetFdChanSummary::dcDistortion,
    &MetFdChanSummary::trueRms, &MetFdChanSummary::seconds, &MetFdChanSummary::numFds};

using TdPowerField = double MetTdPowerSummary::*;
const TdPowerField tdPowerFields[] = { // 27 doubles, then pulses
    &MetTdPowerSummary::vAcRms, &MetTdPowerSummary::iAcRms, &MetTdPowerSummary::realPower,
    &MetTdPowerSummary::reactivePower, &MetTdPowerSummary::apparentPower, &MetTdPowerSummary::realEnergy,
    &MetTdPowerSummary::reactiveEnergy, &MetTdPowerSummary::apparentEnergy, &MetTdPowerSummary::pf,
    &MetTdPowerSummary::vDc, &MetTdPowerSummary::iDc, &MetTdPowerSummary::vMax, &MetTdPowerSummary::iMax,
    &MetTdPowerSummary::vMin, &MetTdPowerSummary::iMin, &MetTdPowerSummary::vPeakToPeak,
    &MetTdPowerSummary::iPeakToPeak, &MetTdPowerSummary::vDcDistortion, &MetTdPowerSummary::iDcDistortion,
    &MetTdPowerSummary::trueVRms, &MetTdPowerSummary::trueIRms, &MetTdPowerSummary::trueRealPower,
    &MetTdPowerSummary::trueApparentPower, &MetTdPowerSummary::trueRealEnergy,
    &MetTdPowerSummary::trueApparentEnergy, &MetTdPowerSummary::seconds, &MetTdPowerSummary::numTds};

using FdPowerField = double MetFdPowerSummary::*;
// vPhase, iPhase and phaseDiff at positions 2 to 4 give sequences 48 to 50, the angle numbers of
// this group.
const FdPowerField fdPowerFields[] = { // 35 doubles, then pulses
    &MetFdPowerSummary::vAcRms, &MetFdPowerSummary::iAcRms, &MetFdPowerSummary::vPhase,
    &MetFdPowerSummary::iPhase, &MetFdPowerSummary::phaseDiff, &MetFdPowerSummary::realPower,
    &MetFdPowerSummary::reactivePower, &MetFdPowerSummary::apparentPower, &MetFdPowerSummary::realEnergy,
    &MetFdPowerSummary::reactiveEnergy, &MetFdPowerSummary::apparentEnergy, &MetFdPowerSummary::pf,
    &MetFdPowerSummary::vThd, &MetFdPowerSummary::iThd, &MetFdPowerSummary::vRmsFund,
    &MetFdPowerSummary::iRmsFund, &MetFdPowerSummary::realPowerFund, &MetFdPowerSummary::reactivePowerFund,
    &MetFdPowerSummary::apparentPowerFund, &MetFdPowerSummary::realEnergyFund,
    &MetFdPowerSummary::reactiveEnergyFund, &MetFdPowerSummary::apparentEnergyFund,
    &MetFdPowerSummary::pfFund, &MetFdPowerSummary::vDc, &MetFdPowerSummary::iDc,
    &MetFdPowerSummary::vDcDistortion, &MetFdPowerSummary::iDcDistortion, &MetFdPowerSummary::trueVRms,
    &MetFdPowerSummary::trueIRms, &MetFdPowerSummary::trueRealPower, &MetFdPowerSummary::trueApparentPower,
    &MetFdPowerSummary::trueRealEnergy, &MetFdPowerSummary::trueApparentEnergy,
    &MetFdPowerSummary::seconds, &MetFdPowerSummary::numFds};

constexpr int tdChanCount = 9;
constexpr int fdChanCount = 9;
// One more than the table holds: pulses is not reached through the double member pointers, so it
// is handled apart as the last sequence of the group, 18 + 27 = 45.
constexpr int tdPowerCount = 28;
constexpr int fdPowerCount = 36;
// A field added to or dropped from a power table without its count stops the build here, before
// sequence numbers can shift.
static_assert(sizeof(tdPowerFields) / sizeof(tdPowerFields[0]) == tdPowerCount - 1, "tdPower");
static_assert(sizeof(fdPowerFields) / sizeof(fdPowerFields[0]) == fdPowerCount - 1, "fdPower");

} // namespace

// Negative counts become 0. Both outer vectors get one slot per sequence, so a sequence number
// indexes either of them directly; the slot in the store that does not apply stays empty.
CalibrationResultSeries::CalibrationResultSeries(int channelCount, int extraCount)
    : channels(qMax(0, channelCount)), extrasSize(qMax(0, extraCount)),
      running(SequenceCount), angles(SequenceCount)
{
    for (int s = 0; s < SequenceCount; ++s) {
        // Sequences 0 to 17 are per channel, 18 to 81 per phase (three), and 82 per extra value.
        const int size = s < TdPowerFirst ? channels : (s == Extras ? extrasSize : 3);
        if (isAngle(s))
            angles[s] = QVector<AngleStats>(size);
        else
            running[s] = QVector<RunningStats>(size);
    }
}

bool CalibrationResultSeries::isAngle(int sequence)
{
    // The one place that tells angles apart. Phases wrap around, so a plain mean would mislead:
    // 359 and 1 degrees average to 180 instead of 0.
    return sequence == FdChanPhase || sequence == FdPowerVPhase || sequence == FdPowerIPhase ||
           sequence == FdPowerPhaseDiff;
}

void CalibrationResultSeries::resetRunning(int sequence, int element, double reference)
{
    // Assigning a new object drops the samples gathered so far along with the old reference.
    running[sequence][element] = RunningStats(reference);
}

void CalibrationResultSeries::resetAngle(int sequence, int element, double reference)
{
    angles[sequence][element].reset(reference);
}

// Starts a test point. Elements past the end of either expected vector are left untouched and keep
// their samples, so pass a summary for each channel and for all three phases when a fresh start is
// wanted. The time-domain references are derived from the same frequency-domain summaries.
void CalibrationResultSeries::setReferences(const QVector<MetFdChanSummary>& expectedChannels,
                                            const QVector<MetFdPowerSummary>& expectedPower)
{
    const int chanCount = qMin(channels, expectedChannels.size());
    for (int j = 0; j < chanCount; ++j) {
        const MetFdChanSummary& e = expectedChannels[j];
        // An expected 120 V RMS with 1 V DC gives a maximum of about 169.7 + 1 = 170.7 V.
        const double max = e.acRms * sqrt2 + e.dc;
        const double min = e.acRms * sqrt2 - e.dc;
        // Listed in the order of tdChanFields, since q below serves as the offset into the
        // sequences. The expected count of time-domain results is four times numFds: 10 becomes
        // 40.
        const double td[tdChanCount] = {e.acRms, e.dc, max, min, max - min, e.dcDistortion,
                                        e.trueRms, e.seconds, 4 * e.numFds};
        for (int q = 0; q < tdChanCount; ++q)
            resetRunning(TdChanAcRms + q, j, td[q]);
        for (int q = 0; q < fdChanCount; ++q) {
            const int s = FdChanAcRms + q;
            if (isAngle(s))
                resetAngle(s, j, e.*fdChanFields[q]);
            else
                resetRunning(s, j, e.*fdChanFields[q]);
        }
    }
    const int phaseCount = qMin(3, expectedPower.size());
    for (int k = 0; k < phaseCount; ++k) {
        const MetFdPowerSummary& p = expectedPower[k];
        // The time-domain references of the same names, with the peaks derived.
        const double vMax = p.vAcRms * sqrt2 + p.vDc;
        const double iMax = p.iAcRms * sqrt2 + p.iDc;
        const double vMin = p.vAcRms * sqrt2 - p.vDc;
        const double iMin = p.iAcRms * sqrt2 - p.iDc;
        // Same order as tdPowerFields with pulses added at the end. The array size catches surplus
        // values, but missing ones would silently become 0.
        const double td[tdPowerCount] = {
            p.vAcRms, p.iAcRms, p.realPower, p.reactivePower, p.apparentPower, p.realEnergy,
            p.reactiveEnergy, p.apparentEnergy, p.pf, p.vDc, p.iDc, vMax, iMax, vMin, iMin,
            vMax - vMin, iMax - iMin, p.vDcDistortion, p.iDcDistortion, p.trueVRms, p.trueIRms,
            p.trueRealPower, p.trueApparentPower, p.trueRealEnergy, p.trueApparentEnergy, p.seconds,
            4 * p.numFds, static_cast<double>(p.pulses)};
        for (int q = 0; q < tdPowerCount; ++q)
            resetRunning(TdPowerFirst + q, k, td[q]);
        for (int q = 0; q < fdPowerCount; ++q) {
            const int s = FdPowerFirst + q;
            // The last round, q = 35, has no table entry and takes pulses instead; reading the
            // table there would run past its end.
            const double value = q < fdPowerCount - 1 ? p.*fdPowerFields[q] : static_cast<double>(p.pulses);
            if (isAngle(s))
                resetAngle(s, k, value);
            else
                resetRunning(s, k, value);
        }
    }
    // Extras have no expected summary and start at reference 0. A job that needs another value
    // calls setReference() after this method, as a later call here puts it back to 0.
    for (int i = 0; i < extrasSize; ++i)
        resetRunning(Extras, i, 0.0);
}

void CalibrationResultSeries::addMeasurement(const MetTdResults& td, const MetFdResults& fd,
                                             const QVector<double>& extras)
{
    // The shortest list limits both domains, so their channel counts stay in step: six series
    // channels with six fd and three td summaries add samples to channels 0 to 2.
    const int chanCount = qMin(qMin(channels, fd.chanSum.size()), td.chanSum.size());
    for (int j = 0; j < chanCount; ++j) {
        for (int q = 0; q < tdChanCount; ++q)
            running[TdChanAcRms + q][j].add(td.chanSum[j].*tdChanFields[q]);
        for (int q = 0; q < fdChanCount; ++q) {
            const int s = FdChanAcRms + q;
            const double value = fd.chanSum[j].*fdChanFields[q];
            if (isAngle(s))
                angles[s][j].add(value);
            else
                running[s][j].add(value);
        }
    }
    // Three phases are read from both results whatever the channel count, so both powerSum must
    // hold three entries.
    for (int k = 0; k < 3; ++k) {
        const MetTdPowerSummary& t = td.powerSum[k];
        for (int q = 0; q < tdPowerCount - 1; ++q)
            running[TdPowerFirst + q][k].add(t.*tdPowerFields[q]);
        running[TdPowerPulses][k].add(static_cast<double>(t.pulses));
        const MetFdPowerSummary& f = fd.powerSum[k];
        for (int q = 0; q < fdPowerCount; ++q) {
            const int s = FdPowerFirst + q;
            const double value = q < fdPowerCount - 1 ? f.*fdPowerFields[q] : static_cast<double>(f.pulses);
            if (isAngle(s))
                angles[s][k].add(value);
            else
                running[s][k].add(value);
        }
    }
    // When fewer extras arrive than the series has, the remaining ones get no sample in this
    // iteration and their counts fall behind.
    const int extraCount = qMin(extrasSize, extras.size());
    for (int i = 0; i < extraCount; ++i)
        running[Extras][i].add(extras[i]);
}

// Sequence and element are not range-checked here or in reference(), unlike in setReference(); the
// caller must stay within the sizes set by the constructor.
double CalibrationResultSeries::mean(int sequence, int element) const
{
    return isAngle(sequence) ? angles[sequence][element].mean() : running[sequence][element].mean();
}

double CalibrationResultSeries::reference(int sequence, int element) const
{
    return isAngle(sequence) ? angles[sequence][element].reference : running[sequence][element].scale;
}

namespace {

bool sameStats(const RunningStats& a, const RunningStats& b)
{
    // Exact comparison of the sums: the same samples added in another order may differ by
    // rounding, and a NaN sum makes a series unequal even to its own copy.
    return a.count == b.count && a.sum == b.sum && a.sumOfSquares == b.sumOfSquares && a.scale == b.scale;
}

bool sameAngles(const AngleStats& a, const AngleStats& b)
{
    return a.count == b.count && a.sumCos == b.sumCos && a.sumSin == b.sumSin && a.sumCos2 == b.sumCos2 &&
           a.sumSin2 == b.sumSin2 && a.reference == b.reference && a.fullCircle == b.fullCircle;
}

} // namespace

bool CalibrationResultSeries::operator==(const CalibrationResultSeries& other) const
{
    // Equal counts mean equal inner sizes, as the constructor derives them from these two numbers;
    // the loops below rely on it when indexing other.
    if (channels != other.channels || extrasSize != other.extrasSize)
        return false;
    for (int s = 0; s < SequenceCount; ++s) {
        for (int e = 0; e < running[s].size(); ++e)
            if (!sameStats(running[s][e], other.running[s][e]))
                return false;
        for (int e = 0; e < angles[s].size(); ++e)
            if (!sameAngles(angles[s][e], other.angles[s][e]))
                return false;
    }
    return true;
}

void CalibrationResultSeries::setReference(int sequence, int element, double reference)
{
    if (sequence < 0 || sequence >= SequenceCount || element < 0)
        return;
    // The two stores are checked against their own sizes, because the slot of the other kind is
    // empty.
    if (isAngle(sequence)) {
        if (element < angles[sequence].size())
            angles[sequence][element].setReference(reference);
    } else if (element < running[sequence].size()) {
        running[sequence][element].setScale(reference);
    }
}
