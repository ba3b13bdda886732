/*
 * Decides which testers, standards and port types fit an AC or a DC calibration, and turns the
 * user's choices into a start request. The lists are worked out afresh from the status passed in,
 * while the tester with its calibration and the port type are kept between calls. The request is
 * built from such kept choices, so takeCalibrationReply, setStandard and setPortType belong before
 * rolvParams or sarnParams.
 */
#include "calibration/evse/ui/EvseCalibrationForm.h"

#include "instruments/tables/DeviceModelInfo.h"
#include "instruments/types/NetworkInfo.h"
#include "instruments/types/Version.h"
#include "records/EvsePortType.h"

namespace {

bool needsUpdate(const I_DeviceInfo& info)
{
    return info.softwareOutdated || info.updateRequired;
}

// One template serves both request types because they name their common fields alike; renaming a
// field in just one of them breaks the build. Nothing is validated here, so the result has to be
// checked before it is sent.
template <class Params>
Params makeParams(const EvseCalibrationForm& form, const EvseCalibrationForm::Inputs& inputs,
                  const QVector<CalibrationTestPointTable::Point>& points)
{
    Params p;
    p.technician = inputs.userName;
    p.appName = QStringLiteral("Kelmworks");
    p.appVersion = programVersion();
    p.dutAddress = ipFromString(form.dut().id.deviceIp, false);
    p.standardAddress = ipFromString(form.standard().id.deviceIp, false);
    for (const auto& point : points) {
        EvseCalTestPoint tp;
        tp.voltage = point.voltage;
        tp.current = point.current;
        tp.phase = 0.0;
        tp.seconds = point.seconds;
        tp.iterations = point.iterations;
        p.testPoints.append(tp);
    }
    p.outputDir = inputs.outputDir.trimmed();
    p.temperature = inputs.temperature;
    p.humidity = inputs.humidity;
    p.portType = form.portType();
    p.applyCorrection = inputs.applyCorrection;
    return p;
}

} // namespace

QStringList EvseCalibrationForm::dutSerials(const KelmStatus& status) const
{
    QStringList serials;
    for (const DallixDeviceInfo& info : status.dallixDevices) {
        if (kind == Kind::Ac) {
            if (needsUpdate(info))
                continue;
        } else {
            // DC goes by the revision alone and does not look at the update flags: any 1.4 release
            // is listed, while 1.3, 1.5 and 2.4 are not.
            const Version& rev = info.fixedConfig.softwareRev;
            if (rev.major != 1 || rev.minor != 4)
                continue;
        }
        serials << info.id.deviceSerial;
    }
    return serials;
}

std::optional<DallixDeviceInfo> EvseCalibrationForm::findDut(const KelmStatus& status, const QString& serial)
{
    for (const DallixDeviceInfo& info : status.dallixDevices) {
        if (info.id.deviceSerial == serial)
            return info;
    }
    return std::nullopt;
}

QStringList EvseCalibrationForm::standardSerials(const KelmStatus& status) const
{
    QStringList serials;
    for (const VorelDeviceInfo& info : status.vorelDevices) {
        if (needsUpdate(info))
            continue;
        const QString& model = info.fixedConfig.deviceModel;
        const bool fits = kind == Kind::Ac
                              ? model == DeviceModelInfo::ROLV100().name
                              : (model == DeviceModelInfo::SARN200().name || model == DeviceModelInfo::SARN350().name);
        if (fits)
            serials << info.id.deviceSerial;
    }
    return serials;
}

// For AC the model is tested again, and an entry with the right serial but another model does not
// end the search. For DC the first entry with the serial is returned whatever its model, so the
// model filter there rests on standardSerials.
std::optional<VorelDeviceInfo> EvseCalibrationForm::findStandard(const KelmStatus& status,
                                                                 const QString& serial) const
{
    for (const VorelDeviceInfo& info : status.vorelDevices) {
        if (info.id.deviceSerial != serial)
            continue;
        if (kind == Kind::Ac && info.fixedConfig.deviceModel != DeviceModelInfo::ROLV100().name)
            continue;
        return info;
    }
    return std::nullopt;
}

QStringList EvseCalibrationForm::portTypeNames(const DallixDeviceInfo& dut) const
{
    const QString mark = kind == Kind::Ac ? QStringLiteral("AC") : QStringLiteral("DC");
    QStringList names;
    for (EvsePortType type : dut.config.availableChargerTypes) {
        const QString name = evsePortTypeToString(type);
        // The match is case-sensitive and looks anywhere in the name, so renaming a port type can
        // drop it from a dialog's list without an error.
        if (name.contains(mark, Qt::CaseSensitive))
            names << name;
    }
    return names;
}

CalibrationTestPointTable::Options EvseCalibrationForm::tableOptions(const MetCalibration_4_0_0& cal) const
{
    CalibrationTestPointTable::Options options;
    if (kind == Kind::Dc) {
        options.channel = 6;
        // Index 6 exists only from seven channels on. A calibration with 4 channels therefore sets
        // allChannels, while one with 7 or more leaves it false.
        options.allChannels = cal.chan.size() < 7;
    }
    return options;
}

// Tester and calibration are replaced or cleared together, so the form never pairs one tester with
// another's calibration. A failed read clears both, even if an earlier one had succeeded.
bool EvseCalibrationForm::takeCalibrationReply(const ErrorCodeString& result, const DallixDeviceInfo& dut,
                                               const MetCalibration_4_0_0& calibration)
{
    if (result.errorCode != 0) {
        keptDut = DallixDeviceInfo();
        keptCalibration = MetCalibration_4_0_0();
        return false;
    }
    keptDut = dut;
    keptCalibration = calibration;
    return true;
}

bool EvseCalibrationForm::setPortType(const QString& name)
{
    // Starting from EvsePortTypeNone makes a name that the parser leaves unset count as unknown.
    // The result is kept even then, so an unknown name also wipes the earlier choice instead of
    // leaving it in place behind a false return.
    EvsePortType type = EvsePortTypeNone;
    evsePortTypeFromDbText(name, type);
    keptPortType = type;
    return type != EvsePortTypeNone;
}

EvseRolvCalibrationParams EvseCalibrationForm::rolvParams(const Inputs& inputs,
                                                          const QVector<CalibrationTestPointTable::Point>& points) const
{
    return makeParams<EvseRolvCalibrationParams>(*this, inputs, points);
}

EvseSarnCalibrationParams EvseCalibrationForm::sarnParams(const Inputs& inputs,
                                                          const QVector<CalibrationTestPointTable::Point>& points) const
{
    EvseSarnCalibrationParams p = makeParams<EvseSarnCalibrationParams>(*this, inputs, points);
    // The supplies' port exists only in the DC request, so it is added after the shared template
    // has filled the rest.
    p.lambdaPort = inputs.lambdaPort;
    return p;
}
