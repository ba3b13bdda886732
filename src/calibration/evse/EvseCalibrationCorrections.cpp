#include "calibration/evse/EvseCalibrationCorrections.h"

#include "core/PositiveFmod.h"

#include <cmath>

namespace {

using S = CalibrationResultSeries;

double wrap180(double degrees)
{
    return positiveFmod(degrees + 180.0, 360.0) - 180.0;
}

// Time-domain channel field and the standard's power field of the same
// meaning, for the voltage and the current channel.
struct Link
{
    int dutSequence;
    int voltageSequence;
    int currentSequence;
};

const Link tdLinks[] = {
    {S::TdChanAcRms, S::TdPowerFirst + 0, S::TdPowerFirst + 1},   // vAcRms, iAcRms
    {S::TdChanDc, S::TdPowerFirst + 9, S::TdPowerFirst + 10},     // vDc, iDc
    {S::TdChanMax, S::TdPowerVMax, S::TdPowerIMax},
    {S::TdChanMin, S::TdPowerVMin, S::TdPowerIMin},
    {S::TdChanPeakToPeak, S::TdPowerVPeakToPeak, S::TdPowerIPeakToPeak},
    {S::TdChanDcDistortion, S::TdPowerFirst + 17, S::TdPowerFirst + 18},
    {S::TdChanTrueRms, S::TdPowerFirst + 19, S::TdPowerFirst + 20},
    {S::TdChanSeconds, S::TdPowerFirst + 25, S::TdPowerFirst + 25},
    {S::TdChanNumTds, S::TdPowerNumTds, S::TdPowerNumTds},
};

const Link fdLinks[] = {
    {S::FdChanAcRms, S::FdPowerVAcRms, S::FdPowerIAcRms},
    {S::FdChanRmsFund, S::FdPowerFirst + 14, S::FdPowerFirst + 15},     // vRmsFund, iRmsFund
    {S::FdChanThd, S::FdPowerFirst + 12, S::FdPowerFirst + 13},         // vThd, iThd
    {S::FdChanDc, S::FdPowerFirst + 23, S::FdPowerFirst + 24},          // vDc, iDc
    {S::FdChanDcDistortion, S::FdPowerFirst + 25, S::FdPowerFirst + 26},
    {S::FdChanTrueRms, S::FdPowerFirst + 27, S::FdPowerFirst + 28},     // trueVRms, trueIRms
    {S::FdChanSeconds, S::FdPowerFirst + 33, S::FdPowerFirst + 33},
    {S::FdChanNumFds, S::FdPowerFirst + 34, S::FdPowerFirst + 34},
};

} // namespace

void EvseCalibrationCorrections::linkStandardReferences(Kind kind, CalibrationResultSeries& dut,
                                                        const CalibrationResultSeries& standard)
{
    const int v = voltageChannel(kind);
    const int i = currentChannel(kind);
    for (const Link& link : tdLinks) {
        dut.setReference(link.dutSequence, v, standard.mean(link.voltageSequence, 0));
        dut.setReference(link.dutSequence, i, standard.mean(link.currentSequence, 0));
    }
    for (const Link& link : fdLinks) {
        dut.setReference(link.dutSequence, v, standard.mean(link.voltageSequence, 0));
        dut.setReference(link.dutSequence, i, standard.mean(link.currentSequence, 0));
    }
    if (kind == Ac) {
        dut.setReference(S::FdChanPhase, v, standard.mean(S::FdPowerVPhase, 0));
        dut.setReference(S::FdChanPhase, i, standard.mean(S::FdPowerIPhase, 0));
    }
    for (int s = S::TdPowerFirst; s < S::Extras; ++s)
        dut.setReference(s, 0, standard.mean(s, 0));
}

void EvseCalibrationCorrections::applyCorrections(Kind kind, MetCalibration_4_0_0& calibration,
                                                  const QVector<QVector<MetFdChanSummary>>& nominal,
                                                  const QVector<CalibrationResultSeries>& dutSeries,
                                                  QStringList& notCorrected)
{
    const int quantity = kind == Ac ? S::FdChanAcRms : S::FdChanDc;
    const auto level = [kind](const MetFdChanSummary& c) { return kind == Ac ? c.acRms : c.dc; };
    const int points = qMin(nominal.size(), dutSeries.size());
    for (int t = 0; t < points; ++t) {
        const CalibrationResultSeries& series = dutSeries[t];
        for (int c : {voltageChannel(kind), currentChannel(kind)}) {
            const QString where = QStringLiteral("channel %1 at point %2").arg(c).arg(t + 1);
            if (c >= calibration.chan.size() || calibration.chan[c].chanCalRange.isEmpty()) {
                notCorrected << where + QStringLiteral(" (not in the calibration)");
                continue;
            }
            MetCalibration_4_0_0::MetChanCalibration& chan = calibration.chan[c];
            const int p = chan.calPtsChan;
            if (p < 0 || p >= nominal[t].size() || c >= nominal[t].size() || c >= series.channelCount()) {
                notCorrected << where + QStringLiteral(" (calibration point channel %1 unknown)").arg(p);
                continue;
            }
            const double x = level(nominal[t][c]);
            const double y = level(nominal[t][p]);
            MetCalibration_4_0_0::MetCalPoint* point = nullptr;
            for (auto& row : chan.chanCalRange[0].pwlPts) {
                if (!row.isEmpty() && row[0].rmsX == x) {
                    for (auto& candidate : row) {
                        if (candidate.rmsY == y) {
                            point = &candidate;
                            break;
                        }
                    }
                    break; // only the first row of that level is searched
                }
            }
            if (!point)
                continue; // not a point of the table: nothing to correct

            const RunningStats& amplitude = series.stat(quantity, c);
            const double mean = amplitude.mean();
            const double ratio = amplitude.scale / mean;
            double phase = 0.0;
            if (kind == Ac) {
                const AngleStats& angle = series.angle(S::FdChanPhase, c);
                phase = wrap180(angle.reference - angle.mean());
            }
            if (amplitude.count == 0 || mean == 0.0 || !std::isfinite(ratio) || !std::isfinite(phase)) {
                notCorrected << where + QStringLiteral(" (no usable mean)");
                continue;
            }
            point->amplCorr = ratio * point->amplCorr;
            point->phaseCorr = phase; // replaced, not added to
        }
    }
}
