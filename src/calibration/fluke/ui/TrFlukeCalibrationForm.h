#pragma once

#include "app/KelmStatus.h"
#include "calibration/common/ui/CalibrationTestPointTable.h"
#include "calibration/fluke/TrFlukeCalibrationParams.h"
#include "core/ErrorCodeString.h"
#include "instruments/trennic/TrennicDeviceInfo.h"
#include "instruments/types/MetCalibration_4_0_0.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// What the Trennic Fluke calibration dialog decides: the DUT list, the DUT
// and calibration it keeps, and the start request it sends.
class TrFlukeCalibrationForm
{
public:
    // Serial numbers of the status's Trennic instruments in key order,
    // without those that need a software update (either flag).
    static QStringList dutSerials(const KelmStatus& status);
    // The first instrument with that serial, in key order.
    static std::optional<TrennicDeviceInfo> findDut(const KelmStatus& status, const QString& serial);

    static CalibrationTestPointTable::Options tableOptions();

    // The reply to the calibration read of a newly chosen DUT. Success keeps
    // the instrument and its calibration. A failure forgets the ones kept
    // before as well, so that START cannot reach an instrument other than
    // the one shown; the table is to be emptied then. Returns the reply's
    // success.
    bool takeCalibrationReply(const ErrorCodeString& result, const TrennicDeviceInfo& dut,
                              const MetCalibration_4_0_0& calibration);

    const TrennicDeviceInfo& dut() const { return keptDut; }
    const MetCalibration_4_0_0& calibration() const { return keptCalibration; }

    // The start request from the form's values and the table's points
    // (phase 0), in table order.
    TrFlukeCalibrationParams params(const QString& userName, const QString& flukePort, const QString& outputDir,
                                    double temperature, double humidity,
                                    const QVector<CalibrationTestPointTable::Point>& points) const;

private:
    TrennicDeviceInfo keptDut;
    MetCalibration_4_0_0 keptCalibration;
};
