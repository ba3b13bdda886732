#pragma once

#include "app/KelmStatus.h"
#include "calibration/common/ui/CalibrationTestPointTable.h"
#include "calibration/vorel/VorelToRdCalibrationParams.h"

#include <QString>
#include <QVector>

#include <optional>

// What the Vorel-to-RD calibration dialog decides: the unit behind a list
// entry, the table's look and the start request.
class VorelToRdCalibrationForm
{
public:
    // Every channel; Current at 3 significant digits; Seconds "15".
    static CalibrationTestPointTable::Options tableOptions();

    // The first unit whose IP address is `ip`, in key order.
    static std::optional<VorelDeviceInfo> findUnit(const KelmStatus& status, const QString& ip);

    struct Fields
    {
        QString technician;
        DeviceId dutId;
        QString stdComPort;
        QString stdModel;
        QString stdSerial;
        QString outputDir;
        double temperature = 25.0;
        double humidity = 50.0;
        bool applyAdjustments = false;
    };
    // Refills the record from the form (its test points emptied); the table
    // adds them.
    static void fill(VorelToRdCalibrationParams& params, const Fields& fields);
    // Test points of the table's rows: phase 0, 60 Hz, element 'S'.
    static void addTestPoints(VorelToRdCalibrationParams& params,
                              const QVector<CalibrationTestPointTable::Point>& points);
};
