/*
 * Holds the dialog's decisions as static functions without widgets. A start request is built in
 * two steps: fill() copies the form and empties the point list, then addTestPoints() appends the
 * table's rows. In the reverse order the points would be lost.
 */
#include "calibration/vorel/ui/VorelToRdCalibrationForm.h"

#include "instruments/types/Version.h"

CalibrationTestPointTable::Options VorelToRdCalibrationForm::tableOptions()
{
    CalibrationTestPointTable::Options o;
    o.allChannels = true;
    o.swapForNonVoltageChannels = true;
    o.voltageDigits = 16;
    o.currentDigits = 3;
    // 15 seconds is the shortest test that TestPoint::validate() accepts.
    o.seconds = QStringLiteral("15");
    o.iterations = QStringLiteral("3");
    o.resizeColumns = true;
    return o;
}

std::optional<VorelDeviceInfo> VorelToRdCalibrationForm::findUnit(const KelmStatus& status, const QString& ip)
{
    for (auto it = status.vorelDevices.cbegin(); it != status.vorelDevices.cend(); ++it) {
        // The address is compared as exact text, and the map's key holds more than the address,
        // hence the scan.
        if (it.key().deviceIp == ip)
            return it.value();
    }
    return std::nullopt;
}

void VorelToRdCalibrationForm::fill(VorelToRdCalibrationParams& params, const Fields& fields)
{
    params.technician = fields.technician;
    params.appName = QStringLiteral("Kelmworks");
    params.appSwRev = programVersion();
    params.dutId = fields.dutId;
    params.stdComPort = fields.stdComPort;
    params.stdModel = fields.stdModel;
    params.stdSerial = fields.stdSerial;
    // The caller reuses one record, so without this a second start would append its points to
    // those of the first.
    params.testPoints.clear();
    params.outputDir = fields.outputDir.trimmed();
    params.temperature = fields.temperature;
    params.humidity = fields.humidity;
    params.applyAdjustments = fields.applyAdjustments;
}

void VorelToRdCalibrationForm::addTestPoints(VorelToRdCalibrationParams& params,
                                             const QVector<CalibrationTestPointTable::Point>& points)
{
    for (const auto& point : points) {
        VorelToRdCalibrationParams::TestPoint tp;
        tp.voltage = point.voltage;
        tp.current = point.current;
        tp.seconds = point.seconds;
        tp.iterations = point.iterations;
        // At phase 0 the cosine is 1, so the power check in validate() depends on voltage and
        // current alone.
        tp.phaseAngle = 0.0;
        tp.frequency = 60;
        tp.element = QLatin1Char('S');
        params.testPoints.append(tp);
    }
}
