#include "instruments/ombrel3/JsonOmbrel3.h"

#include <QJsonArray>

namespace {

const QString kConfiguration = QStringLiteral("configuration");
const QString kFixedConfig = QStringLiteral("fixedConfig");
const QString kUserPreferences = QStringLiteral("userPreferences");
const QString kSystemStatus = QStringLiteral("systemStatus");
const QString kActiveSequence = QStringLiteral("activeSequence");
const QString kSequenceResults = QStringLiteral("sequenceResults");

} // namespace

JsonOmbrel3::JsonOmbrel3(const QString& host, QObject* parent)
    : JsonUnit(host, parent)
{
}

JsonOmbrel3::~JsonOmbrel3() = default;

JsonOmbrel3& JsonOmbrel3::operator=(JsonUnit& other)
{
    if (this != &other)
        JsonUnit::operator=(other);
    return *this;
}

QJsonObject JsonOmbrel3::request(const char* command, const char* type)
{
    return QJsonObject{{QStringLiteral("command"), QLatin1String(command)},
                       {QStringLiteral("type"), QLatin1String(type)}};
}

ErrorCodeString JsonOmbrel3::getConfiguration(Ombrel3Config_1_0_0& config)
{
    return blockingSendRecieveGetData(request("get", "configuration"), kConfiguration, blockingWait(commandTimeoutMs), config, bulkReplyBytes);
}

void JsonOmbrel3::asyncGetConfiguration(
    int timeoutMs, std::function<void(ErrorCodeString, Ombrel3Config_1_0_0)> callback)
{
    asyncSendRecieveGetData<Ombrel3Config_1_0_0>(request("get", "configuration"), kConfiguration,
                                                 timeoutMs, std::move(callback), bulkReplyBytes);
}

ErrorCodeString JsonOmbrel3::getFixedConfig(Ombrel3FixedConfig& fixedConfig)
{
    return blockingSendRecieveGetData(request("get", "fixedConfig"), kFixedConfig, blockingWait(commandTimeoutMs), fixedConfig, bulkReplyBytes);
}

void JsonOmbrel3::asyncGetFixedConfig(int timeoutMs,
                                      std::function<void(ErrorCodeString, Ombrel3FixedConfig)> callback)
{
    asyncSendRecieveGetData<Ombrel3FixedConfig>(request("get", "fixedConfig"), kFixedConfig,
                                                timeoutMs, std::move(callback), bulkReplyBytes);
}

ErrorCodeString JsonOmbrel3::getUserPreferences(Ombrel3Preferences_1_0_0& preferences)
{
    return blockingSendRecieveGetData(request("get", "userPreferences"), kUserPreferences, blockingWait(commandTimeoutMs), preferences, bulkReplyBytes);
}

void JsonOmbrel3::asyncGetUserPreferences(
    int timeoutMs, std::function<void(ErrorCodeString, Ombrel3Preferences_1_0_0)> callback)
{
    asyncSendRecieveGetData<Ombrel3Preferences_1_0_0>(request("get", "userPreferences"),
                                                      kUserPreferences, timeoutMs,
                                                      std::move(callback), bulkReplyBytes);
}

ErrorCodeString JsonOmbrel3::getSystemStatus(Ombrel3Status& status)
{
    return blockingSendRecieveGetData(request("get", "systemStatus"), kSystemStatus, blockingWait(commandTimeoutMs), status);
}

void JsonOmbrel3::asyncGetSystemStatus(int timeoutMs,
                                       std::function<void(ErrorCodeString, Ombrel3Status)> callback)
{
    asyncSendRecieveGetData<Ombrel3Status>(request("get", "systemStatus"), kSystemStatus, timeoutMs,
                                           std::move(callback));
}

void JsonOmbrel3::asyncGetSequenceResults(
    int timeoutMs, std::function<void(ErrorCodeString, JArray<CtSequenceResult, 5>)> callback)
{
    asyncSendRecieveGetData<JArray<CtSequenceResult, 5>>(request("get", "sequenceResults"),
                                                         kSequenceResults, timeoutMs,
                                                         std::move(callback), sequenceReplyBytes);
}

void JsonOmbrel3::asyncGetActiveSequence(int timeoutMs,
                                         std::function<void(ErrorCodeString, Sequence)> callback)
{
    asyncSendRecieveGetData<Sequence>(request("get", "activeSequence"), kActiveSequence, timeoutMs,
                                      std::move(callback), sequenceReplyBytes);
}

ErrorCodeString JsonOmbrel3::setUserPreferences(const Ombrel3Preferences_1_0_0& preferences)
{
    QJsonObject req = request("set", "userPreferences");
    req.insert(kUserPreferences, preferences.toJson());
    return blockingSendRecievePacket(req, nullptr, blockingWait(commandTimeoutMs));
}

void JsonOmbrel3::asyncSetCtInfo(const JArray<Ct, 5>& ctInfos, const Complex& ratio, int timeoutMs,
                                 eLambda callback)
{
    QJsonObject req = request("set", "ctInfo");
    QJsonArray cts;
    for (const Ct& ct : ctInfos)
        cts.append(ct.toJsonValue());
    req.insert(QStringLiteral("ctInfo"), cts);
    req.insert(QStringLiteral("ratio"), ratio.toJsonValue());
    asyncSendRecieveErrorOnly(req, timeoutMs, std::move(callback));
}

ErrorCodeString JsonOmbrel3::setConfig(const Ombrel3Config_1_0_0& config)
{
    QJsonObject req = request("elevated", "setConfig");
    req.insert(QStringLiteral("config"), config.toJson());
    return blockingSendRecievePacket(req, nullptr, blockingWait(commandTimeoutMs));
}

ErrorCodeString JsonOmbrel3::setCctBypassEnabled(bool bypassSEnabled, bool bypassUEnabled)
{
    QJsonObject req = request("elevated", "setCctBypassEnabled");
    req.insert(QStringLiteral("bypassSEnabled"), bypassSEnabled);
    req.insert(QStringLiteral("bypassUEnabled"), bypassUEnabled);
    return blockingSendRecievePacket(req, nullptr, blockingWait(commandTimeoutMs));
}

void JsonOmbrel3::asyncEngCommand(const QString& engCommand, int timeoutMs, eLambda callback)
{
    QJsonObject req = request("elevated", "engineeringCommand");
    req.insert(QStringLiteral("engCommand"), engCommand);
    asyncSendRecieveErrorOnly(req, timeoutMs, std::move(callback));
}
