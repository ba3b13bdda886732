#include "instruments/trennic/JsonTrennic.h"

namespace {

const QString kGet = QStringLiteral("get");
const QString kSet = QStringLiteral("set");
const QString kElevated = QStringLiteral("elevated");

const QString kConfiguration = QStringLiteral("configuration");
const QString kFixedConfig = QStringLiteral("fixedConfig");
const QString kUserPreferences = QStringLiteral("userPreferences");
const QString kSystemStatus = QStringLiteral("systemStatus");
const QString kSequenceResults = QStringLiteral("sequenceResults");
const QString kCalibration = QStringLiteral("calibration");
const QString kPhase = QStringLiteral("phase");

} // namespace

JsonTrennic::JsonTrennic(const QString& host, QObject* parent)
    : JsonUnit(host, parent)
{
}

JsonTrennic::~JsonTrennic() = default;

JsonTrennic& JsonTrennic::operator=(JsonUnit& other)
{
    if (this != &other)
        JsonUnit::operator=(other);
    return *this;
}

QJsonObject JsonTrennic::request(const QString& command, const QString& type)
{
    return QJsonObject{{QStringLiteral("command"), command}, {QStringLiteral("type"), type}};
}

template <typename T>
ErrorCodeString JsonTrennic::blockingGet(const QString& type, const QString& replyKey, T* target)
{
    T unused;
    return blockingSendRecieveGetData(request(kGet, type), replyKey, blockingWait(commandTimeoutMs),
                                      target ? *target : unused, getReplyBytes(type));
}

ErrorCodeString JsonTrennic::blockingSend(const QJsonObject& request)
{
    return blockingSendRecievePacket(request, nullptr, blockingWait(commandTimeoutMs));
}

template <typename T>
void JsonTrennic::asyncGet(const QString& type, int timeoutMs, DataCallback<T> callback)
{
    asyncSendRecieveGetData<T>(request(kGet, type), type, timeoutMs, std::move(callback), getReplyBytes(type));
}

ErrorCodeString JsonTrennic::getConfiguration(TrennicConfig_2_0_0* config)
{
    return blockingGet(kConfiguration, kConfiguration, config);
}

void JsonTrennic::asyncGetConfiguration(int timeoutMs, DataCallback<TrennicConfig_2_0_0> callback)
{
    asyncGet(kConfiguration, timeoutMs, std::move(callback));
}

ErrorCodeString JsonTrennic::getFixedConfig(TrennicFixedConfig* fixedConfig)
{
    return blockingGet(kFixedConfig, kFixedConfig, fixedConfig);
}

void JsonTrennic::asyncGetFixedConfig(int timeoutMs, DataCallback<TrennicFixedConfig> callback)
{
    asyncGet(kFixedConfig, timeoutMs, std::move(callback));
}

ErrorCodeString JsonTrennic::getUserPreferences(TrennicPreferences1_0_1* preferences)
{
    return blockingGet(kUserPreferences, kUserPreferences, preferences);
}

void JsonTrennic::asyncGetUserPreferences(int timeoutMs, DataCallback<TrennicPreferences1_0_1> callback)
{
    asyncGet(kUserPreferences, timeoutMs, std::move(callback));
}

ErrorCodeString JsonTrennic::getSystemStatus(TrennicStatus* status)
{
    return blockingGet(kSystemStatus, kSystemStatus, status);
}

void JsonTrennic::asyncGetSystemStatus(int timeoutMs, DataCallback<TrennicStatus> callback)
{
    asyncGet(kSystemStatus, timeoutMs, std::move(callback));
}

ErrorCodeString JsonTrennic::getSequenceResults(MeterStationSequenceResult* results)
{
    return blockingGet(kSequenceResults, kSequenceResults, results);
}

ErrorCodeString JsonTrennic::setUserPreferences(const TrennicPreferences1_0_1& preferences)
{
    QJsonObject r = request(kSet, kUserPreferences);
    r.insert(kUserPreferences, preferences.toJson());
    return blockingSend(r);
}

ErrorCodeString JsonTrennic::setStation(const I_DbRecord& station)
{
    QJsonObject r = request(kSet, QStringLiteral("station"));
    r.insert(QStringLiteral("station"), station.toJson());
    return blockingSend(r);
}

ErrorCodeString JsonTrennic::setProbeRangeCalibration(quint8 phase, quint8 probeRange)
{
    QJsonObject r = request(kSet, QStringLiteral("setProbeRangeCalibration"));
    r.insert(kPhase, int(phase));
    r.insert(QStringLiteral("probeRange"), int(probeRange));
    return blockingSend(r);
}

ErrorCodeString JsonTrennic::setConfig(const TrennicConfig_2_0_0& config)
{
    QJsonObject r = request(kElevated, QStringLiteral("setConfig"));
    r.insert(QStringLiteral("config"), config.toJson());
    return blockingSend(r);
}

ErrorCodeString JsonTrennic::setRelayState(quint8 phaseA, quint8 phaseB, quint8 phaseC, bool burdenRelay)
{
    QJsonObject r = request(kElevated, QStringLiteral("setRelayState"));
    r.insert(QStringLiteral("phaseA"), int(phaseA));
    r.insert(QStringLiteral("phaseB"), int(phaseB));
    r.insert(QStringLiteral("phaseC"), int(phaseC));
    r.insert(QStringLiteral("burdenRelay"), burdenRelay);
    return blockingSend(r);
}

ErrorCodeString JsonTrennic::getProbeCalibration(quint8 phase, ProbeCalibration* calibration)
{
    QJsonObject r = request(kElevated, QStringLiteral("getProbeCalibration"));
    r.insert(kPhase, int(phase));
    ProbeCalibration unused;
    return blockingSendRecieveGetData(r, kCalibration, blockingWait(commandTimeoutMs),
                                      calibration ? *calibration : unused, bulkReplyBytes);
}

ErrorCodeString JsonTrennic::startWfgCalibration()
{
    return blockingSend(request(kElevated, QStringLiteral("startWfgCalibration")));
}

ErrorCodeString JsonTrennic::setProbeCalibration(quint8 phase, ProbeCalibration calibration)
{
    calibration.seal();
    QJsonObject r = request(kElevated, QStringLiteral("setProbeCalibration"));
    r.insert(kPhase, int(phase));
    r.insert(kCalibration, calibration.toJson());
    return blockingSend(r);
}
