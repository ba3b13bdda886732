#include "instruments/dallix/JsonDallix.h"

#include <climits>

namespace {

const QString kConfiguration = QStringLiteral("configuration");
const QString kFixedConfig = QStringLiteral("fixedConfig");
const QString kUserPreferences = QStringLiteral("userPreferences");
const QString kSystemStatus = QStringLiteral("systemStatus");
const QString kCalibration = QStringLiteral("calibration");
const QString kResponse = QStringLiteral("response");

} // namespace

JsonDallix::JsonDallix(const QString& host, QObject* parent)
    : JsonUnit(host, parent)
{
}

JsonDallix::~JsonDallix() = default;

JsonDallix& JsonDallix::operator=(JsonUnit& other)
{
    if (this != &other)
        JsonUnit::operator=(other);
    return *this;
}

QJsonObject JsonDallix::request(const char* command, const char* type)
{
    return QJsonObject{{QStringLiteral("command"), QLatin1String(command)},
                       {QStringLiteral("type"), QLatin1String(type)}};
}

ErrorCodeString JsonDallix::getConfiguration(DallixConfig& config)
{
    return blockingSendRecieveGetData(request("get", "configuration"), kConfiguration, blockingWait(commandTimeoutMs), config, bulkReplyBytes);
}

ErrorCodeString JsonDallix::getFixedConfig(DallixFixedConfig& fixedConfig)
{
    return blockingSendRecieveGetData(request("get", "fixedConfig"), kFixedConfig, blockingWait(commandTimeoutMs), fixedConfig, bulkReplyBytes);
}

ErrorCodeString JsonDallix::getUserPreferences(DallixPreferences& preferences)
{
    return blockingSendRecieveGetData(request("get", "userPreferences"), kUserPreferences, blockingWait(commandTimeoutMs), preferences, bulkReplyBytes);
}

ErrorCodeString JsonDallix::getSystemStatus(DallixStatus& status)
{
    return blockingSendRecieveGetData(request("get", "systemStatus"), kSystemStatus, blockingWait(commandTimeoutMs), status);
}

ErrorCodeString JsonDallix::getCalibrationWithPort(EvsePortType portType,
                                                   MetCalibration_4_0_0& calibration)
{
    QJsonObject req = request("elevated", "getCalibrationWithPort");
    req.insert(QStringLiteral("portType"), evsePortTypeToString(portType));
    return blockingSendRecieveGetData(req, kCalibration, blockingWait(commandTimeoutMs), calibration, bulkReplyBytes);
}

ErrorCodeString JsonDallix::setConfig(const DallixConfig& config)
{
    QJsonObject req = request("elevated", "setConfig");
    req.insert(QStringLiteral("config"), config.toJson());
    return blockingSendRecievePacket(req, nullptr, blockingWait(commandTimeoutMs));
}

ErrorCodeString JsonDallix::setUserPreferences(const DallixPreferences& preferences)
{
    QJsonObject req = request("set", "userPreferences");
    req.insert(kUserPreferences, preferences.toJson());
    return blockingSendRecievePacket(req, nullptr, blockingWait(commandTimeoutMs));
}

ErrorCodeString JsonDallix::setEvseCharger(const EvseCharger& charger, const QString& portName)
{
    QJsonObject req = request("set", "evseCharger");
    req.insert(QStringLiteral("charger"), charger.toJsonValue());
    req.insert(QStringLiteral("portName"), portName);
    return blockingSendRecievePacket(req, nullptr, blockingWait(commandTimeoutMs));
}

ErrorCodeString JsonDallix::gotoExternalCalMode(EvsePortType portType)
{
    QJsonObject req = request("elevated", "gotoExternalCalMode");
    req.insert(QStringLiteral("portType"), evsePortTypeToString(portType));
    return blockingSendRecievePacket(req, nullptr, blockingWait(commandTimeoutMs));
}

ErrorCodeString JsonDallix::setMcDeviceSerialPartNum(quint8 addr, const PartNumber& partNum,
                                                     const SerialNumber& serialNum)
{
    QJsonObject req = request("elevated", "setMcDeviceSerialPartNum");
    req.insert(QStringLiteral("addr"), int(addr));
    req.insert(QStringLiteral("partNum"), partNum.toString());
    req.insert(QStringLiteral("serialNum"), serialNum.toString());
    return blockingSendRecievePacket(req, nullptr, blockingWait(commandTimeoutMs));
}

ErrorCodeString JsonDallix::customSerialBpp(quint8 addr, quint8 cmd0, quint8 cmd1,
                                            const QByteArray& payload, QByteArray* response,
                                            int expectedLenReturnBody, int timeout)
{
    QJsonObject req = request("elevated", "customSerialBpp");
    req.insert(QStringLiteral("addr"), int(addr));
    req.insert(QStringLiteral("cmd0"), int(cmd0));
    req.insert(QStringLiteral("cmd1"), int(cmd1));
    req.insert(QStringLiteral("payload"), QString::fromLatin1(payload.toBase64()));
    req.insert(QStringLiteral("expectedLenReturnBody"), expectedLenReturnBody);
    req.insert(QStringLiteral("timeout"), timeout);
    QJsonObject reply;
    // The board's own wait plus the exchange's; never past the int range.
    const qint64 waitMs = qint64(qMax(timeout, 0)) + blockingWait(commandTimeoutMs);
    const ErrorCodeString result =
        blockingSendRecievePacket(req, &reply, int(qMin<qint64>(waitMs, INT_MAX)), bulkReplyBytes);
    if (result.errorCode != 0 || !response)
        return result;
    const auto member = reply.constFind(kResponse);
    if (member == reply.constEnd())
        return missingResponseField(kResponse);
    if (member.value().isString())
        *response = QByteArray::fromBase64(member.value().toString().toLatin1());
    return result;
}

void JsonDallix::asyncGetConfiguration(int timeoutMs,
                                       std::function<void(ErrorCodeString, DallixConfig)> callback)
{
    asyncSendRecieveGetData<DallixConfig>(request("get", "configuration"), kConfiguration,
                                          timeoutMs, std::move(callback), bulkReplyBytes);
}

void JsonDallix::asyncGetFixedConfig(int timeoutMs,
                                     std::function<void(ErrorCodeString, DallixFixedConfig)> callback)
{
    asyncSendRecieveGetData<DallixFixedConfig>(request("get", "fixedConfig"), kFixedConfig,
                                               timeoutMs, std::move(callback), bulkReplyBytes);
}

void JsonDallix::asyncGetUserPreferences(
    int timeoutMs, std::function<void(ErrorCodeString, DallixPreferences)> callback)
{
    asyncSendRecieveGetData<DallixPreferences>(request("get", "userPreferences"),
                                               kUserPreferences, timeoutMs, std::move(callback), bulkReplyBytes);
}

void JsonDallix::asyncGetSystemStatus(int timeoutMs,
                                      std::function<void(ErrorCodeString, DallixStatus)> callback)
{
    asyncSendRecieveGetData<DallixStatus>(request("get", "systemStatus"), kSystemStatus, timeoutMs,
                                          std::move(callback));
}
