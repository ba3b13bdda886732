/*
 * Sets up its commands in the constructor: documents and status are served by the base class,
 * while probe calibrations live here in an array indexed by phase. The elevated commands and the
 * test's own accessors share that array, so either side sees what the other stored. Every access
 * is preceded by a range check on the phase.
 */
#include "support/instrument/FakeTrennic.h"

namespace {

const QString kGet = QStringLiteral("get");
const QString kSet = QStringLiteral("set");
const QString kElevated = QStringLiteral("elevated");

// A phase number 0 to 2, else -1.
int phaseOf(const QJsonObject& request)
{
    const QJsonValue phase = request.value(QStringLiteral("phase"));
    if (!phase.isDouble())
        return -1;
    // A number that is not whole, such as 1.5, also gives -1 here, because toInt then returns its
    // default.
    const int n = phase.toInt(-1);
    return n >= 0 && n <= 2 ? n : -1;
}

} // namespace

FakeTrennic::FakeTrennic(const QString& address, QObject* parent)
    : FakeFamilyInstrument(address, parent)
{
    for (const char* type : {"configuration", "fixedConfig", "userPreferences", "sequenceResults"})
        serveDocument(QLatin1String(type));
    serveStatus(QStringLiteral("systemStatus"), QStringLiteral("systemStatus"));

    setHandler(kSet, QStringLiteral("userPreferences"), [this](const QJsonObject& request) {
        setDocument(QStringLiteral("userPreferences"), request.value(QStringLiteral("userPreferences")));
        return QJsonObject();
    });
    setHandler(kSet, QStringLiteral("station"), [](const QJsonObject&) { return QJsonObject(); });
    setHandler(kSet, QStringLiteral("setProbeRangeCalibration"),
               [](const QJsonObject&) { return QJsonObject(); });
    setHandler(kElevated, QStringLiteral("setConfig"), [this](const QJsonObject& request) {
        setDocument(QStringLiteral("configuration"), request.value(QStringLiteral("config")));
        return QJsonObject();
    });
    setHandler(kElevated, QStringLiteral("setRelayState"), [](const QJsonObject&) { return QJsonObject(); });
    // Only counts the start; the status is left for the test to change.
    setHandler(kElevated, QStringLiteral("startWfgCalibration"), [this](const QJsonObject&) {
        ++wfgStarts;
        return QJsonObject();
    });
    setHandler(kElevated, QStringLiteral("getProbeCalibration"), [this](const QJsonObject& request) {
        const int phase = phaseOf(request);
        if (phase < 0)
            return errorReply(4, QStringLiteral("Invalid phase"));
        // A phase that was not set yet answers with a null "calibration".
        return QJsonObject{{QStringLiteral("calibration"), calibrations[phase]}};
    });
    setHandler(kElevated, QStringLiteral("setProbeCalibration"), [this](const QJsonObject& request) {
        const int phase = phaseOf(request);
        if (phase < 0)
            return errorReply(4, QStringLiteral("Invalid phase"));
        // Stored as received, whatever its JSON type. If the request has no such member the stored
        // value is undefined, and the next read then replies without "calibration".
        calibrations[phase] = request.value(QStringLiteral("calibration"));
        return QJsonObject();
    });
}

void FakeTrennic::setProbeCalibration(int phase, const QJsonValue& calibration)
{
    // Another phase is ignored, which keeps the write inside the array.
    if (phase >= 0 && phase <= 2)
        calibrations[phase] = calibration;
}

QJsonValue FakeTrennic::probeCalibration(int phase) const
{
    // An out-of-range phase gives null, the same as a phase that was not set.
    return phase >= 0 && phase <= 2 ? calibrations[phase] : QJsonValue();
}
