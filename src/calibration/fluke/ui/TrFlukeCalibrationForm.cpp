/*
 * Turns status snapshots and table rows into what a start needs, without touching a widget. The
 * kept instrument and its calibration change only in takeCalibrationReply, and both together. The
 * params method later takes the address from that kept instrument, so a successful reply has to
 * come before a usable start request.
 */
#include "calibration/fluke/ui/TrFlukeCalibrationForm.h"

#include "instruments/types/NetworkInfo.h"
#include "instruments/types/Version.h"

QStringList TrFlukeCalibrationForm::dutSerials(const KelmStatus& status)
{
    QStringList serials;
    for (const TrennicDeviceInfo& info : status.trennicDevices) {
        if (info.softwareOutdated || info.updateRequired)
            continue;
        serials << info.id.deviceSerial;
    }
    return serials;
}

// Searches the unfiltered list, so unlike dutSerials it also finds an instrument that needs an
// update. No match, as for an empty selection, gives nullopt.
std::optional<TrennicDeviceInfo> TrFlukeCalibrationForm::findDut(const KelmStatus& status, const QString& serial)
{
    for (const TrennicDeviceInfo& info : status.trennicDevices) {
        if (info.id.deviceSerial == serial)
            return info;
    }
    return std::nullopt;
}

CalibrationTestPointTable::Options TrFlukeCalibrationForm::tableOptions()
{
    return CalibrationTestPointTable::Options();
}

bool TrFlukeCalibrationForm::takeCalibrationReply(const ErrorCodeString& result, const TrennicDeviceInfo& dut,
                                                  const MetCalibration_4_0_0& calibration)
{
    if (result.errorCode != 0) {
        keptDut = TrennicDeviceInfo();
        keptCalibration = MetCalibration_4_0_0();
        return false;
    }
    keptDut = dut;
    keptCalibration = calibration;
    return true;
}

TrFlukeCalibrationParams TrFlukeCalibrationForm::params(const QString& userName, const QString& flukePort,
                                                        const QString& outputDir, double temperature,
                                                        double humidity,
                                                        const QVector<CalibrationTestPointTable::Point>& points) const
{
    TrFlukeCalibrationParams p;
    p.userName = userName;
    p.appName = QStringLiteral("Kelmworks");
    p.appVersion = programVersion();
    // The address comes from the kept instrument and not from the current selection; after a
    // failed read that instrument is a default-constructed one.
    p.dutAddress = ipFromString(keptDut.id.deviceIp, false);
    p.flukePort = flukePort;
    for (const auto& point : points) {
        TrFlukeTestPoint tp;
        tp.voltage = point.voltage;
        tp.current = point.current;
        tp.phase = 0.0;
        tp.seconds = point.seconds;
        tp.iterations = point.iterations;
        p.testPoints.append(tp);
    }
    // Blanks around a typed folder would otherwise become part of the path.
    p.outputDir = outputDir.trimmed();
    p.temperature = temperature;
    p.humidity = humidity;
    return p;
}
