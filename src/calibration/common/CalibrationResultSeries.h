#pragma once

#include "core/AngleStats.h"
#include "core/RunningStats.h"

#include <QVector>

class MetFdChanSummary;
class MetFdPowerSummary;
class MetFdResults;
class MetTdResults;

// The repetitions of one test point: per quantity of the time- and
// frequency-domain summaries, per channel or phase, the running statistics
// of the measured values with the reference value the quantity should have
// (a RunningStats keeps it as its scale, an AngleStats as its reference).
// 83 sequences: tdChan 0-8, fdChan 9-17, tdPower 18-45, fdPower 46-81 and
// the job's extra values at 82. The four phase angles (fdChan phase,
// fdPower vPhase, iPhase, phaseDiff) are AngleStats; the others RunningStats.
class CalibrationResultSeries
{
public:
    enum Sequence {
        TdChanAcRms = 0, TdChanDc, TdChanMax, TdChanMin, TdChanPeakToPeak, TdChanDcDistortion,
        TdChanTrueRms, TdChanSeconds, TdChanNumTds,
        FdChanAcRms = 9, FdChanPhase, FdChanRmsFund, FdChanThd, FdChanDc, FdChanDcDistortion,
        FdChanTrueRms, FdChanSeconds, FdChanNumFds,
        TdPowerFirst = 18, TdPowerVMax = 29, TdPowerIMax, TdPowerVMin, TdPowerIMin,
        TdPowerVPeakToPeak, TdPowerIPeakToPeak, TdPowerNumTds = 44, TdPowerPulses = 45,
        FdPowerFirst = 46, FdPowerVAcRms = 46, FdPowerIAcRms, FdPowerVPhase, FdPowerIPhase,
        FdPowerPhaseDiff, FdPowerRealPower, FdPowerPulses = 81,
        Extras = 82,
        SequenceCount = 83
    };

    explicit CalibrationResultSeries(int channelCount = 6, int extraCount = 1);

    // Resets every statistic and sets the references from the expected
    // summaries. Entries beyond the series' channels are ignored.
    void setReferences(const QVector<MetFdChanSummary>& expectedChannels,
                       const QVector<MetFdPowerSummary>& expectedPower);
    // Adds one iteration. Channels beyond the series' own, beyond td's
    // summaries, and surplus extras are ignored.
    void addMeasurement(const MetTdResults& td, const MetFdResults& fd, const QVector<double>& extras);

    static bool isAngle(int sequence);

    int channelCount() const { return channels; }
    int extraCount() const { return extrasSize; }

    // The element of a RunningStats sequence (not an angle one).
    const RunningStats& stat(int sequence, int element) const { return running[sequence][element]; }
    // The element of an angle sequence.
    const AngleStats& angle(int sequence, int element) const { return angles[sequence][element]; }

    // Replaces the reference of one element (an angle's is normalised);
    // an element out of range is ignored.
    void setReference(int sequence, int element, double reference);

    // Mean and reference of any element (an angle's circular mean).
    double mean(int sequence, int element) const;
    double reference(int sequence, int element) const;

    bool operator==(const CalibrationResultSeries& other) const;
    bool operator!=(const CalibrationResultSeries& other) const { return !(*this == other); }

private:
    void resetRunning(int sequence, int element, double reference);
    void resetAngle(int sequence, int element, double reference);

    int channels;
    int extrasSize;
    QVector<QVector<RunningStats>> running; // angle sequences empty
    QVector<QVector<AngleStats>> angles;    // only angle sequences filled
};
