// The command set common to every instrument family (members of JsonUnit).

#include "protocol/JsonUnit.h"

#include <QJsonArray>

#include <cmath>

namespace {

const QString kCommand = QStringLiteral("command");
const QString kType = QStringLiteral("type");
const QString kMode = QStringLiteral("mode");
const QString kResponse = QStringLiteral("response");

QJsonObject request(const char* command, const char* type)
{
    return QJsonObject{{kCommand, QLatin1String(command)}, {kType, QLatin1String(type)}};
}

// The "run" group names its operation under "mode" and sends no "type".
QJsonObject runRequest(const char* mode)
{
    return QJsonObject{{kCommand, QStringLiteral("run")}, {kMode, QLatin1String(mode)}};
}

QJsonObject elevated(const char* type)
{
    return request("elevated", type);
}

// An integer member: the number truncated toward zero, 0 for anything else.
int readInteger(const QJsonValue& value)
{
    int out = 0;
    fromJsonValue(value, out);
    return out;
}

quint8 lowByte(const QJsonValue& value)
{
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    if (!std::isfinite(d))
        return 0;
    return static_cast<quint8>(static_cast<int>(std::fmod(std::trunc(d), 256.0)) & 0xFF);
}

// "softwareRev": an object of four numbers (each stored as its low byte,
// "revChar" the letter's code) or a version text; anything else 0.0.0A.
Version decodeSoftwareRev(const QJsonValue& value)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        return Version(lowByte(object.value(QStringLiteral("major"))),
                       lowByte(object.value(QStringLiteral("minor"))),
                       lowByte(object.value(QStringLiteral("revision"))),
                       static_cast<char>(lowByte(object.value(QStringLiteral("revChar")))));
    }
    return Version::fromJson(value);
}

QString dateTimeText(const QDateTime& dateTime)
{
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

} // namespace

int JsonUnit::blockingWait(int specifiedMs) const
{
    lastSpecifiedWaitMs = specifiedMs;
    return qMax(1, qRound(specifiedMs * blockingWaitScale));
}

// ---- "run" ----

ErrorCodeString JsonUnit::gotoIdleMode()
{
    return blockingSendRecievePacket(runRequest("idleMode"), nullptr, blockingWait(commandTimeoutMs));
}

void JsonUnit::asyncGotoIdleMode(int timeoutMs, eLambda callback)
{
    asyncSendRecieveErrorOnly(runRequest("idleMode"), timeoutMs, std::move(callback));
}

ErrorCodeString JsonUnit::startSequence(const Sequence& sequence)
{
    QJsonObject object = runRequest("sequenceMode");
    object.insert(QStringLiteral("sequence"), sequence.toJson());
    return blockingSendRecievePacket(object, nullptr, blockingWait(commandTimeoutMs));
}

void JsonUnit::asyncStartSequence(const Sequence& sequence, int timeoutMs, eLambda callback)
{
    QJsonObject object = runRequest("sequenceMode");
    object.insert(QStringLiteral("sequence"), sequence.toJson());
    asyncSendRecieveErrorOnly(object, timeoutMs, std::move(callback));
}

ErrorCodeString JsonUnit::cancelSequence()
{
    return blockingSendRecievePacket(runRequest("cancelSequence"), nullptr, blockingWait(commandTimeoutMs));
}

void JsonUnit::asyncCancelSequence(int timeoutMs, eLambda callback)
{
    asyncSendRecieveErrorOnly(runRequest("cancelSequence"), timeoutMs, std::move(callback));
}

ErrorCodeString JsonUnit::skipCurrentTest()
{
    return blockingSendRecievePacket(runRequest("skipTest"), nullptr, blockingWait(commandTimeoutMs));
}

void JsonUnit::asyncSkipCurrentTest(int timeoutMs, eLambda callback)
{
    asyncSendRecieveErrorOnly(runRequest("skipTest"), timeoutMs, std::move(callback));
}

ErrorCodeString JsonUnit::redoTest(int index, int iteration)
{
    QJsonObject object = runRequest("redoTest");
    object.insert(QStringLiteral("index"), QString::number(index));
    object.insert(QStringLiteral("iteration"), QString::number(iteration));
    return blockingSendRecievePacket(object, nullptr, blockingWait(commandTimeoutMs));
}

void JsonUnit::asyncRedoTest(int index, int iteration, int timeoutMs, eLambda callback)
{
    QJsonObject object = runRequest("redoTest");
    object.insert(QStringLiteral("index"), index);
    object.insert(QStringLiteral("iteration"), iteration);
    asyncSendRecieveErrorOnly(object, timeoutMs, std::move(callback));
}

// ---- "get", "set", "misc" ----

ErrorCodeString JsonUnit::getSoftwareRev(Version& rev)
{
    QJsonObject reply;
    const ErrorCodeString result =
        blockingSendRecievePacket(request("get", "softwareRev"), &reply, blockingWait(commandTimeoutMs));
    if (result.errorCode == 0)
        rev = decodeSoftwareRev(reply.value(QStringLiteral("softwareRev")));
    return result;
}

void JsonUnit::asyncGetSoftwareRev(int timeoutMs, VersionLambda callback)
{
    asyncSendRecievePacket(request("get", "softwareRev"), timeoutMs,
                           [callback = std::move(callback)](const ErrorCodeString& result,
                                                            const QJsonObject& reply) {
                               if (!callback)
                                   return;
                               if (result.errorCode != 0) {
                                   callback(result, Version());
                                   return;
                               }
                               callback(result, decodeSoftwareRev(reply.value(QStringLiteral("softwareRev"))));
                           });
}

ErrorCodeString JsonUnit::getSoftwareName(QString& name)
{
    return blockingSendRecieveGetData(request("get", "softwareName"), QStringLiteral("softwareName"),
                                      blockingWait(commandTimeoutMs), name);
}

void JsonUnit::asyncGetSoftwareName(int timeoutMs, ErrorStringLambda callback)
{
    asyncSendRecieveGetData<QString>(request("get", "softwareName"), QStringLiteral("softwareName"),
                                     timeoutMs, std::move(callback));
}

ErrorCodeString JsonUnit::getSystemStatus(QJsonObject& status)
{
    const QString field = QStringLiteral("systemStatus");
    QJsonObject reply;
    const ErrorCodeString result = blockingSendRecievePacket(request("get", "systemStatus"), &reply,
                                                             blockingWait(commandTimeoutMs));
    if (result.errorCode != 0)
        return result;
    const auto member = reply.constFind(field);
    if (member == reply.constEnd())
        return missingResponseField(field);
    status = member.value().toObject();
    return result;
}

ErrorCodeString JsonUnit::setDateTime(const QDateTime& dateTime, const QString& timeZone)
{
    QJsonObject object = request("set", "dateTime");
    object.insert(QStringLiteral("dateTime"), dateTimeText(dateTime));
    object.insert(QStringLiteral("timeZone"), timeZone);
    return blockingSendRecievePacket(object, nullptr, blockingWait(commandTimeoutMs));
}

void JsonUnit::asyncSetDateTime(const QDateTime& dateTime, const QString& timeZone, int timeoutMs,
                                eLambda callback)
{
    QJsonObject object = request("set", "dateTime");
    object.insert(QStringLiteral("dateTime"), dateTimeText(dateTime));
    object.insert(QStringLiteral("timeZone"), timeZone);
    asyncSendRecieveErrorOnly(object, timeoutMs, std::move(callback));
}

ErrorCodeString JsonUnit::beep()
{
    return blockingSendRecievePacket(request("misc", "beep"), nullptr, blockingWait(commandTimeoutMs));
}

// ---- "waitState" ----

void JsonUnit::asyncContinueReply(int timeoutMs, eLambda callback)
{
    asyncSendRecieveErrorOnly(request("waitState", "continue"), timeoutMs, std::move(callback));
}

void JsonUnit::asyncInfoReply(int timeoutMs, eLambda callback)
{
    asyncSendRecieveErrorOnly(request("waitState", "infoReply"), timeoutMs, std::move(callback));
}

void JsonUnit::asyncErrorReply(int timeoutMs, eLambda callback)
{
    asyncSendRecieveErrorOnly(request("waitState", "errorReply"), timeoutMs, std::move(callback));
}

void JsonUnit::asyncBoolReply(bool response, int timeoutMs, eLambda callback)
{
    QJsonObject object = request("waitState", "boolReply");
    object.insert(kResponse, response);
    asyncSendRecieveErrorOnly(object, timeoutMs, std::move(callback));
}

void JsonUnit::asyncIntReply(int response, int timeoutMs, eLambda callback)
{
    QJsonObject object = request("waitState", "intReply");
    object.insert(kResponse, response);
    asyncSendRecieveErrorOnly(object, timeoutMs, std::move(callback));
}

void JsonUnit::asyncDoubleReply(double response, int timeoutMs, eLambda callback)
{
    QJsonObject object = request("waitState", "doubleReply");
    object.insert(kResponse, response);
    asyncSendRecieveErrorOnly(object, timeoutMs, std::move(callback));
}

void JsonUnit::asyncStringReply(const QString& response, int timeoutMs, eLambda callback)
{
    QJsonObject object = request("waitState", "stringReply");
    object.insert(kResponse, response);
    asyncSendRecieveErrorOnly(object, timeoutMs, std::move(callback));
}

// ---- "database" ----

ErrorCodeString JsonUnit::databaseGetKeys(const QString& table, QVector<qint64>& keys)
{
    QJsonObject object = request("database", "getKeys");
    object.insert(QStringLiteral("table"), table);
    QJsonObject reply;
    const ErrorCodeString result =
        blockingSendRecievePacket(object, &reply, blockingWait(commandTimeoutMs), bulkReplyBytes);
    if (result.errorCode == 0)
        fromJsonValue(reply.value(QStringLiteral("keys")), keys);
    return result;
}

ErrorCodeString JsonUnit::databaseDeleteRecords(const QString& table, const QVector<qint64>& keys)
{
    QJsonObject object = request("database", "deleteRecords");
    object.insert(QStringLiteral("table"), table);
    object.insert(QStringLiteral("keys"), toJsonValue(keys));
    return blockingSendRecievePacket(object, nullptr, blockingWait(commandTimeoutMs));
}

ErrorCodeString JsonUnit::databaseSaveSequences(const QVector<Sequence>& sequences)
{
    QJsonObject object = request("database", "saveRecords");
    object.insert(QStringLiteral("table"), Sequence().getTableName());
    object.insert(QStringLiteral("records"), toJsonValue(sequences));
    return blockingSendRecievePacket(object, nullptr, blockingWait(commandTimeoutMs));
}

ErrorCodeString JsonUnit::databaseGetSequences(const QVector<qint64>& keys, QVector<Sequence>& sequences)
{
    QJsonObject object = request("database", "getRecords");
    object.insert(QStringLiteral("table"), Sequence().getTableName());
    object.insert(QStringLiteral("keys"), toJsonValue(keys));
    QJsonObject reply;
    const ErrorCodeString result =
        blockingSendRecievePacket(object, &reply, blockingWait(commandTimeoutMs), bulkReplyBytes);
    if (result.errorCode == 0)
        fromJsonValue(reply.value(QStringLiteral("records")), sequences);
    return result;
}

// ---- "elevated" ----

ErrorCodeString JsonUnit::linuxCommand(const QString& command, QString& response, int timeoutMs)
{
    QJsonObject object = elevated("linuxCommand");
    object.insert(QStringLiteral("linuxCommand"), command);
    QJsonObject reply;
    const ErrorCodeString result = blockingSendRecievePacket(object, &reply, timeoutMs, bulkReplyBytes);
    if (result.errorCode == 0)
        response = reply.value(kResponse).toString();
    return result;
}

void JsonUnit::asyncLinuxCommand(const QString& command, int timeoutMs, LinuxCommandLambda callback)
{
    QJsonObject object = elevated("linuxCommand");
    object.insert(QStringLiteral("linuxCommand"), command);
    asyncSendRecievePacket(object, timeoutMs,
                           [callback = std::move(callback)](const ErrorCodeString& result,
                                                            const QJsonObject& reply) {
                               if (!callback)
                                   return;
                               if (result.errorCode != 0) {
                                   callback(result, 0, QString());
                                   return;
                               }
                               callback(result, readInteger(reply.value(QStringLiteral("retVal"))),
                                        reply.value(kResponse).toString());
                           },
                           bulkReplyBytes);
}

ErrorCodeString JsonUnit::gotoExternalCalMode()
{
    return blockingSendRecievePacket(elevated("gotoExternalCalMode"), nullptr, blockingWait(commandTimeoutMs));
}

void JsonUnit::asyncGotoExternalCalMode(int timeoutMs, eLambda callback)
{
    asyncSendRecieveErrorOnly(elevated("gotoExternalCalMode"), timeoutMs, std::move(callback));
}

ErrorCodeString JsonUnit::gotoExternalCal1AMode()
{
    return blockingSendRecievePacket(elevated("externalCal1AMode"), nullptr, blockingWait(commandTimeoutMs));
}

ErrorCodeString JsonUnit::metrologySetAdcEnabled(bool enabled)
{
    QJsonObject object = elevated("setAdcEnabled");
    object.insert(QStringLiteral("enabled"), enabled);
    return blockingSendRecievePacket(object, nullptr, blockingWait(commandTimeoutMs));
}

ErrorCodeString JsonUnit::metrologyGetStatus(int& status)
{
    return blockingSendRecieveGetData(elevated("getStatus"), QStringLiteral("status"), blockingWait(commandTimeoutMs),
                                      status);
}

void JsonUnit::asyncMetrologyGetStatus(int timeoutMs, IntLambda callback)
{
    asyncSendRecieveGetData<int>(elevated("getStatus"), QStringLiteral("status"), timeoutMs,
                                 std::move(callback));
}

ErrorCodeString JsonUnit::metrologyGetRawData(uint8_t chan, QVector<int>& rawData)
{
    QJsonObject object = elevated("getRawData");
    object.insert(QStringLiteral("chan"), int(chan));
    QJsonObject reply;
    const ErrorCodeString result =
        blockingSendRecievePacket(object, &reply, blockingWait(commandTimeoutMs), bulkReplyBytes);
    if (result.errorCode == 0)
        fromJsonValue(reply.value(QStringLiteral("rawData")), rawData);
    return result;
}

ErrorCodeString JsonUnit::metrologyStartRawCapture(double seconds)
{
    QJsonObject object = elevated("startRawCapture");
    object.insert(QStringLiteral("seconds"), seconds);
    return blockingSendRecievePacket(object, nullptr, blockingWait(commandTimeoutMs));
}

ErrorCodeString JsonUnit::metrologySetAndStartAcquire(const MetAcquire& acquire, bool start)
{
    QJsonObject object = elevated("setAndStartAcquire");
    object.insert(QStringLiteral("acquire"), acquire.toJson());
    object.insert(QStringLiteral("start"), start);
    return blockingSendRecievePacket(object, nullptr, blockingWait(commandTimeoutMs));
}

void JsonUnit::asyncMetrologySetAndStartAcquire(const MetAcquire& acquire, int timeoutMs, eLambda callback)
{
    QJsonObject object = elevated("setAndStartAcquire");
    object.insert(QStringLiteral("acquire"), acquire.toJson());
    asyncSendRecieveErrorOnly(object, timeoutMs, std::move(callback));
}

ErrorCodeString JsonUnit::metrologyStopAcquire()
{
    return blockingSendRecievePacket(elevated("stopAcquire"), nullptr, blockingWait(commandTimeoutMs));
}

ErrorCodeString JsonUnit::metrologySetCalibration(const MetCalibration_4_0_0& calibration)
{
    // A document that did not read back whole holds defaults: sending it
    // would wipe the instrument's calibration.
    const ErrorCodeString intact = calibration.checkReadIntact();
    if (!intact.isOk())
        return intact;
    QJsonObject object = elevated("setCalibration");
    object.insert(QStringLiteral("calibration"), calibration.toJsonValue());
    return blockingSendRecievePacket(object, nullptr, blockingWait(commandTimeoutMs));
}

void JsonUnit::asyncMetrologySetCalibration(const MetCalibration_4_0_0& calibration, int timeoutMs,
                                            eLambda callback)
{
    const ErrorCodeString intact = calibration.checkReadIntact();
    if (!intact.isOk()) {
        if (callback)
            callback(intact);
        return;
    }
    QJsonObject object = elevated("setCalibration");
    object.insert(QStringLiteral("calibration"), calibration.toJsonValue());
    asyncSendRecieveErrorOnly(object, timeoutMs, std::move(callback));
}

ErrorCodeString JsonUnit::metrologySetManualPulse(bool enabled)
{
    QJsonObject object = elevated("setManualPulse");
    object.insert(QStringLiteral("enabled"), enabled);
    return blockingSendRecievePacket(object, nullptr, blockingWait(commandTimeoutMs));
}

ErrorCodeString JsonUnit::metrologySetStdOutPulse(const StdPulseParams& stdOutPulseParam)
{
    QJsonObject object = elevated("setStdOutPulse");
    object.insert(QStringLiteral("stdOutPulseParam"), stdOutPulseParam.toJson());
    return blockingSendRecievePacket(object, nullptr, blockingWait(commandTimeoutMs));
}

void JsonUnit::asyncMetrologySetStdOutPulse(const StdPulseParams& stdOutPulseParam, int timeoutMs,
                                            eLambda callback)
{
    QJsonObject object = elevated("setStdOutPulse");
    object.insert(QStringLiteral("stdOutPulseParam"), stdOutPulseParam.toJson());
    asyncSendRecieveErrorOnly(object, timeoutMs, std::move(callback));
}

ErrorCodeString JsonUnit::metrologyGetTdInstPower(uint8_t powPair, QVector<MetTdPower>& tdPower)
{
    QJsonObject object = elevated("getTdInstPower");
    object.insert(QStringLiteral("powPair"), int(powPair));
    QJsonObject reply;
    const ErrorCodeString result =
        blockingSendRecievePacket(object, &reply, blockingWait(commandTimeoutMs), bulkReplyBytes);
    if (result.errorCode == 0)
        fromJsonValue(reply.value(QStringLiteral("tdPower")), tdPower);
    return result;
}

ErrorCodeString JsonUnit::metrologyGetVectorData(uint8_t powPair, uint8_t vOrI, QVector<double>& vecData)
{
    QJsonObject object = elevated("getVectorData");
    object.insert(QStringLiteral("powPair"), int(powPair));
    object.insert(QStringLiteral("vOrI"), int(vOrI));
    QJsonObject reply;
    const ErrorCodeString result =
        blockingSendRecievePacket(object, &reply, blockingWait(commandTimeoutMs), bulkReplyBytes);
    if (result.errorCode == 0)
        fromJsonValue(reply.value(QStringLiteral("vecData")), vecData);
    return result;
}

ErrorCodeString JsonUnit::metrologyGetEngData(uint8_t chan, QVector<double>& engData)
{
    QJsonObject object = elevated("getEngData");
    object.insert(QStringLiteral("chan"), int(chan));
    QJsonObject reply;
    const ErrorCodeString result =
        blockingSendRecievePacket(object, &reply, blockingWait(commandTimeoutMs), bulkReplyBytes);
    if (result.errorCode == 0)
        fromJsonValue(reply.value(QStringLiteral("engData")), engData);
    return result;
}

ErrorCodeString JsonUnit::metrologyGetCalibration(MetCalibration_4_0_0& calibration)
{
    return blockingSendRecieveGetData(elevated("getCalibration"), QStringLiteral("calibration"),
                                      blockingWait(commandTimeoutMs), calibration, bulkReplyBytes);
}

void JsonUnit::asyncMetrologyGetCalibration(int timeoutMs, ErrorMetCalibrationLambda callback)
{
    asyncSendRecieveGetData<MetCalibration_4_0_0>(elevated("getCalibration"),
                                                  QStringLiteral("calibration"), timeoutMs,
                                                  std::move(callback), bulkReplyBytes);
}

ErrorCodeString JsonUnit::metrologyGetTdResults(MetTdResults& tdResults)
{
    return blockingSendRecieveGetData(elevated("getTdResults"), QStringLiteral("tdResults"),
                                      blockingWait(longCommandTimeoutMs), tdResults, bulkReplyBytes);
}

void JsonUnit::asyncMetrologyGetTdResults(int timeoutMs,
                                          std::function<void(ErrorCodeString, MetTdResults)> callback)
{
    asyncSendRecieveGetData<MetTdResults>(elevated("getTdResults"), QStringLiteral("tdResults"), timeoutMs,
                                          std::move(callback), bulkReplyBytes);
}

ErrorCodeString JsonUnit::metrologyGetFdResults(MetFdResults& fdResults)
{
    return blockingSendRecieveGetData(elevated("getFdResults"), QStringLiteral("fdResults"),
                                      blockingWait(commandTimeoutMs), fdResults, bulkReplyBytes);
}

void JsonUnit::asyncMetrologyGetFdResults(int timeoutMs,
                                          std::function<void(ErrorCodeString, MetFdResults)> callback)
{
    asyncSendRecieveGetData<MetFdResults>(elevated("getFdResults"), QStringLiteral("fdResults"), timeoutMs,
                                          std::move(callback), bulkReplyBytes);
}

ErrorCodeString JsonUnit::metrologyGetFdInstPower(uint8_t powPair, QVector<MetFdPower>& fdPower)
{
    QJsonObject object = elevated("getFdInstPower");
    object.insert(QStringLiteral("powPair"), int(powPair));
    QJsonObject reply;
    const ErrorCodeString result =
        blockingSendRecievePacket(object, &reply, blockingWait(longCommandTimeoutMs), bulkReplyBytes);
    if (result.errorCode == 0)
        fromJsonValue(reply.value(QStringLiteral("fdPower")), fdPower);
    return result;
}

ErrorCodeString JsonUnit::metrologyGetAcquire(MetAcquire& acquire)
{
    return blockingSendRecieveGetData(elevated("getAcquire"), QStringLiteral("acquire"),
                                      blockingWait(commandTimeoutMs), acquire);
}
