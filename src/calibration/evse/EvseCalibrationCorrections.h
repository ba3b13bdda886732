#pragma once

#include "calibration/common/CalibrationResultSeries.h"
#include "instruments/types/MetCalibration_4_0_0.h"
#include "protocol/MetFdChanSummary.h"

#include <QStringList>
#include <QVector>

// Turns what the DUT and the standard measured in the EVSE calibrations
// into a corrected calibration table of the DUT. The AC form works on the
// DUT's channels 0 and 3 and their acRms and phase; the DC form on
// channels 6 and 7 and their dc, with no phase correction.
class EvseCalibrationCorrections
{
public:
    enum Kind { Ac, Dc };

    static int voltageChannel(Kind kind) { return kind == Ac ? 0 : 6; }
    static int currentChannel(Kind kind) { return kind == Ac ? 3 : 7; }

    // Makes every DUT statistic of one test point refer to the standard's
    // mean (power pair 0) instead of the nominal value.
    static void linkStandardReferences(Kind kind, CalibrationResultSeries& dut,
                                       const CalibrationResultSeries& standard);

    // For each test point and each of the two channels, finds the point of
    // the first range whose row starts at the channel's nominal value and
    // whose rmsY is the nominal value of its calPtsChan (exact match), and
    // scales its amplCorr by reference / mean; AC replaces its phaseCorr
    // by the wrapped angle error, DC sets it to 0. A point whose mean is 0
    // or not finite stays as it was; a channel or range the calibration
    // lacks is skipped. Both are named in `notCorrected`.
    static void applyCorrections(Kind kind, MetCalibration_4_0_0& calibration,
                                 const QVector<QVector<MetFdChanSummary>>& nominal,
                                 const QVector<CalibrationResultSeries>& dutSeries, QStringList& notCorrected);
};
