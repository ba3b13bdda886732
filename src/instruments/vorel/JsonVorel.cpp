#include "instruments/vorel/JsonVorel.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

QJsonObject request(const char* command, const char* type)
{
    return QJsonObject{{QStringLiteral("command"), QLatin1String(command)},
                       {QStringLiteral("type"), QLatin1String(type)}};
}

QJsonObject runRequest(const QString& mode)
{
    return QJsonObject{{QStringLiteral("command"), QStringLiteral("run")}, {QStringLiteral("mode"), mode}};
}

QJsonObject elevated(const char* type)
{
    return request("elevated", type);
}

// Numbers of the disconnect and PLC modes travel as texts: 16 significant
// digits in the shortest of fixed and exponent notation.
QString numberText(double value)
{
    return QString::number(value, 'g', 16);
}

bool readBool(const QJsonValue& value)
{
    return value.isBool() && value.toBool();
}

QMap<QString, bool> readRelays(const QJsonValue& value)
{
    QMap<QString, bool> relays;
    const QJsonObject object = value.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        relays.insert(it.key(), readBool(it.value()));
    return relays;
}

QJsonObject vrmRequest(const char* type, quint8 addr)
{
    QJsonObject object = elevated(type);
    object.insert(QStringLiteral("addr"), int(addr));
    return object;
}

} // namespace

JsonVorel::JsonVorel(const QString& host, QObject* parent) : JsonUnit(host, parent) {}

JsonVorel::~JsonVorel() = default;

JsonVorel& JsonVorel::operator=(JsonUnit& other)
{
    if (this != &other)
        JsonUnit::operator=(other);
    return *this;
}

JsonVorel& JsonVorel::operator=(JsonVorel& other)
{
    return *this = static_cast<JsonUnit&>(other);
}

// ---- Documents ----

ErrorCodeString JsonVorel::getConfiguration(VorelConfig& config)
{
    return blockingSendRecieveGetData(request("get", "configuration"), QStringLiteral("configuration"),
                                      blockingWait(commandTimeoutMs), config, bulkReplyBytes);
}

void JsonVorel::asyncGetConfiguration(int timeoutMs, DataLambda<VorelConfig> callback)
{
    asyncSendRecieveGetData<VorelConfig>(request("get", "configuration"),
                                         QStringLiteral("configuration"), timeoutMs, std::move(callback),
                                         bulkReplyBytes);
}

ErrorCodeString JsonVorel::getFixedConfig(VorelFixedConfig& fixedConfig)
{
    return blockingSendRecieveGetData(request("get", "fixedConfig"), QStringLiteral("fixedConfig"),
                                      blockingWait(commandTimeoutMs), fixedConfig, bulkReplyBytes);
}

void JsonVorel::asyncGetFixedConfig(int timeoutMs, DataLambda<VorelFixedConfig> callback)
{
    asyncSendRecieveGetData<VorelFixedConfig>(request("get", "fixedConfig"), QStringLiteral("fixedConfig"),
                                              timeoutMs, std::move(callback), bulkReplyBytes);
}

ErrorCodeString JsonVorel::getUserPreferences(VorelPreferences& preferences)
{
    return blockingSendRecieveGetData(request("get", "userPreferences"),
                                      QStringLiteral("userPreferences"), blockingWait(commandTimeoutMs), preferences,
                                      bulkReplyBytes);
}

void JsonVorel::asyncGetUserPreferences(int timeoutMs, DataLambda<VorelPreferences> callback)
{
    asyncSendRecieveGetData<VorelPreferences>(request("get", "userPreferences"),
                                              QStringLiteral("userPreferences"), timeoutMs,
                                              std::move(callback), bulkReplyBytes);
}

ErrorCodeString JsonVorel::setUserPreferences(const VorelPreferences& preferences)
{
    QJsonObject object = request("set", "userPreferences");
    object.insert(QStringLiteral("userPreferences"), preferences.toJson());
    return blockingSendRecievePacket(object, nullptr, blockingWait(commandTimeoutMs));
}

void JsonVorel::asyncSetUserPreferences(const VorelPreferences& preferences, int timeoutMs,
                                        eLambda callback)
{
    QJsonObject object = request("set", "userPreferences");
    object.insert(QStringLiteral("userPreferences"), preferences.toJson());
    asyncSendRecieveErrorOnly(object, timeoutMs, std::move(callback));
}

ErrorCodeString JsonVorel::getSystemStatus(VorelStatus& status)
{
    return blockingSendRecieveGetData(request("get", "systemStatus"), QStringLiteral("systemStatus"),
                                      blockingWait(commandTimeoutMs), status);
}

void JsonVorel::asyncGetSystemStatus(int timeoutMs, DataLambda<VorelStatus> callback)
{
    asyncSendRecieveGetData<VorelStatus>(request("get", "systemStatus"), QStringLiteral("systemStatus"),
                                         timeoutMs, std::move(callback));
}

void JsonVorel::asyncGetActiveSequence(int timeoutMs, DataLambda<Sequence> callback)
{
    asyncSendRecieveGetData<Sequence>(request("get", "activeSequence"), QStringLiteral("activeSequence"),
                                      timeoutMs, std::move(callback), sequenceReplyBytes);
}

ErrorCodeString JsonVorel::getSequenceResults(QVector<MeterSequenceResult>& results)
{
    return blockingSendRecieveGetData(request("get", "sequenceResults"), QStringLiteral("sequenceResults"),
                                      blockingWait(sequenceResultsTimeoutMs), results, sequenceReplyBytes);
}

void JsonVorel::asyncGetSequenceResults(int timeoutMs, DataLambda<QVector<MeterSequenceResult>> callback)
{
    asyncSendRecieveGetData<QVector<MeterSequenceResult>>(request("get", "sequenceResults"),
                                                          QStringLiteral("sequenceResults"), timeoutMs,
                                                          std::move(callback), sequenceReplyBytes);
}

// ---- Tests and meters ----

namespace {

QJsonObject meterInfoRequest(const QVector<Meter>& meters, const QString& service)
{
    QJsonArray array;
    for (const Meter& meter : meters)
        array.append(meter.toJson());
    QJsonObject object = request("set", "meterInfo");
    object.insert(QStringLiteral("meterInfo"), array);
    object.insert(QStringLiteral("service"), service);
    return object;
}

} // namespace

ErrorCodeString JsonVorel::setMeterInfo(const QVector<Meter>& meters, const QString& service)
{
    return blockingSendRecievePacket(meterInfoRequest(meters, service), nullptr,
                                     blockingWait(commandTimeoutMs));
}

void JsonVorel::asyncSetMeterInfo(const QVector<Meter>& meters, const QString& service, int timeoutMs,
                                  eLambda callback)
{
    asyncSendRecieveErrorOnly(meterInfoRequest(meters, service), timeoutMs, std::move(callback));
}

void JsonVorel::asyncSaveTestResults(int timeoutMs, eLambda callback)
{
    asyncSendRecieveErrorOnly(request("set", "saveTestResults"), timeoutMs, std::move(callback));
}

void JsonVorel::asyncSetMeterReadings(double kWHrF, double kWhrR, double kW, double kVarHrF,
                                      double kVarHrR, double cKVar, int timeoutMs, eLambda callback)
{
    QJsonObject object = request("set", "meterReadings");
    object.insert(QStringLiteral("kWHrF"), kWHrF);
    object.insert(QStringLiteral("kWhrR"), kWhrR);
    object.insert(QStringLiteral("kW"), kW);
    object.insert(QStringLiteral("kVarHrF"), kVarHrF);
    object.insert(QStringLiteral("kVarHrR"), kVarHrR);
    object.insert(QStringLiteral("cKVar"), cKVar);
    asyncSendRecieveErrorOnly(object, timeoutMs, std::move(callback));
}

// ---- Modes ----

namespace {

QJsonObject setupModeRequest(VorelStatus::VR_OPERATING_MODE mode, const QString& wfgSetupName,
                             const WfgSetup& waveformSetup, const QString& service)
{
    QJsonObject object = runRequest(VorelStatus::opModeToString(mode).toString());
    object.insert(QStringLiteral("wfgSetupName"), wfgSetupName);
    object.insert(QStringLiteral("waveformSetup"), waveformSetup.toJson());
    object.insert(QStringLiteral("service"), service);
    return object;
}

} // namespace

ErrorCodeString JsonVorel::runDriveMode(const QString& wfgSetupName, const WfgSetup& waveformSetup,
                                        const QString& service)
{
    return blockingSendRecievePacket(setupModeRequest(VorelStatus::OpDrive, wfgSetupName, waveformSetup, service),
                                     nullptr, blockingWait(commandTimeoutMs));
}

void JsonVorel::asyncRunDriveMode(const QString& wfgSetupName, const WfgSetup& waveformSetup,
                                  const QString& service, int timeoutMs, eLambda callback)
{
    asyncSendRecieveErrorOnly(setupModeRequest(VorelStatus::OpDrive, wfgSetupName, waveformSetup, service),
                              timeoutMs, std::move(callback));
}

ErrorCodeString JsonVorel::runPulseAlignMode(const QString& wfgSetupName, const WfgSetup& waveformSetup,
                                             const QString& service)
{
    return blockingSendRecievePacket(
        setupModeRequest(VorelStatus::OpPulseAlign, wfgSetupName, waveformSetup, service), nullptr,
        blockingWait(commandTimeoutMs));
}

void JsonVorel::asyncRunPulseAlignMode(const QString& wfgSetupName, const WfgSetup& waveformSetup,
                                       const QString& service, int timeoutMs, eLambda callback)
{
    asyncSendRecieveErrorOnly(setupModeRequest(VorelStatus::OpPulseAlign, wfgSetupName, waveformSetup, service),
                              timeoutMs, std::move(callback));
}

ErrorCodeString JsonVorel::runDisconnectMode(double current, double enaBV)
{
    QJsonObject object = runRequest(QStringLiteral("disconnectMode"));
    object.insert(QStringLiteral("current"), numberText(current));
    object.insert(QStringLiteral("enaBV"), numberText(enaBV));
    return blockingSendRecievePacket(object, nullptr, blockingWait(commandTimeoutMs));
}

ErrorCodeString JsonVorel::runPlcMode(int voltage, double current)
{
    QJsonObject object = runRequest(QStringLiteral("plcMode"));
    object.insert(QStringLiteral("voltage"), QString::number(voltage));
    object.insert(QStringLiteral("current"), numberText(current));
    return blockingSendRecievePacket(object, nullptr, blockingWait(commandTimeoutMs));
}

// ---- Waveform files ----

ErrorCodeString JsonVorel::waveformsGetNames()
{
    return blockingSendRecievePacket(request("waveforms", "getNames"), nullptr, blockingWait(commandTimeoutMs),
                                     bulkReplyBytes);
}

void JsonVorel::asyncWaveformsGetNames(int timeoutMs, ErrorStringListLambda callback)
{
    asyncSendRecievePacket(request("waveforms", "getNames"), timeoutMs,
                           [callback = std::move(callback)](const ErrorCodeString& result,
                                                            const QJsonObject& reply) {
                               if (!callback)
                                   return;
                               QStringList names;
                               if (result.errorCode == 0)
                                   fromJsonValue(reply.value(QStringLiteral("fileNames")), names);
                               callback(result, names);
                           },
                           bulkReplyBytes);
}

ErrorCodeString JsonVorel::waveformsRead(const QString& waveformName)
{
    QJsonObject object = request("waveforms", "read");
    object.insert(QStringLiteral("waveformName"), waveformName);
    return blockingSendRecievePacket(object, nullptr, blockingWait(commandTimeoutMs), bulkReplyBytes);
}

void JsonVorel::asyncWaveformsRead(const QString& waveformName, int timeoutMs, ErrorStringLambda callback)
{
    QJsonObject object = request("waveforms", "read");
    object.insert(QStringLiteral("waveformName"), waveformName);
    asyncSendRecievePacket(object, timeoutMs,
                           [callback = std::move(callback)](const ErrorCodeString& result,
                                                            const QJsonObject& reply) {
                               if (!callback)
                                   return;
                               if (result.errorCode != 0)
                                   callback(result, QString());
                               else
                                   callback(result, reply.value(QStringLiteral("waveform")).toString());
                           },
                           bulkReplyBytes);
}

ErrorCodeString JsonVorel::waveformsWrite(const QString& waveformName, const QString& waveform)
{
    QJsonObject object = request("waveforms", "write");
    object.insert(QStringLiteral("waveformName"), waveformName);
    object.insert(QStringLiteral("waveform"), waveform);
    return blockingSendRecievePacket(object, nullptr, blockingWait(commandTimeoutMs));
}

void JsonVorel::asyncWaveformsWrite(const QString& waveformName, const QString& waveform, int timeoutMs,
                                    eLambda callback)
{
    QJsonObject object = request("waveforms", "write");
    object.insert(QStringLiteral("waveformName"), waveformName);
    object.insert(QStringLiteral("waveform"), waveform);
    asyncSendRecieveErrorOnly(object, timeoutMs, std::move(callback));
}

// ---- Service commands ----

ErrorCodeString JsonVorel::wfgCalMode()
{
    return blockingSendRecievePacket(elevated("wfgCalMode"), nullptr, blockingWait(commandTimeoutMs));
}

ErrorCodeString JsonVorel::setConfig(const VorelConfig& config)
{
    QJsonObject object = elevated("setConfig");
    object.insert(QStringLiteral("config"), config.toJson());
    return blockingSendRecievePacket(object, nullptr, blockingWait(commandTimeoutMs));
}

ErrorCodeString JsonVorel::setMcDeviceSerialPartNum(quint8 addr, const PartNumber& partNum,
                                                    const SerialNumber& serialNum)
{
    QJsonObject object = vrmRequest("setMcDeviceSerialPartNum", addr);
    object.insert(QStringLiteral("partNum"), partNum.toString());
    object.insert(QStringLiteral("serialNum"), serialNum.toString());
    return blockingSendRecievePacket(object, nullptr, blockingWait(commandTimeoutMs));
}

ErrorCodeString JsonVorel::customSerialBpp(quint8 addr, quint8 cmd0, quint8 cmd1, const QByteArray& payload,
                                           QByteArray* response, int expectedLenReturnBody, int timeoutMs)
{
    QJsonObject object = vrmRequest("customSerialBpp", addr);
    object.insert(QStringLiteral("cmd0"), int(cmd0));
    object.insert(QStringLiteral("cmd1"), int(cmd1));
    object.insert(QStringLiteral("payload"), QString::fromLatin1(payload.toBase64()));
    object.insert(QStringLiteral("expectedLenReturnBody"), expectedLenReturnBody);
    object.insert(QStringLiteral("timeout"), timeoutMs);
    QJsonObject reply;
    const ErrorCodeString result =
        blockingSendRecievePacket(object, &reply, timeoutMs + blockingWait(customSerialMarginMs), bulkReplyBytes);
    if (result.errorCode == 0 && response) {
        const QJsonValue bytes = reply.value(QStringLiteral("response"));
        if (bytes.isString())
            *response = QByteArray::fromBase64(bytes.toString().toLatin1());
    }
    return result;
}

ErrorCodeString JsonVorel::setVrmRelay(quint8 addr, int relay, bool state)
{
    QJsonObject object = vrmRequest("setVrmRelay", addr);
    object.insert(QStringLiteral("relay"), relay);
    object.insert(QStringLiteral("state"), state);
    return blockingSendRecievePacket(object, nullptr, blockingWait(commandTimeoutMs));
}

void JsonVorel::asyncSetVrmRelay(quint8 addr, int relay, bool state, int timeoutMs, eLambda callback)
{
    QJsonObject object = vrmRequest("setVrmRelay", addr);
    object.insert(QStringLiteral("relay"), relay);
    object.insert(QStringLiteral("state"), state);
    asyncSendRecieveErrorOnly(object, timeoutMs, std::move(callback));
}

ErrorCodeString JsonVorel::getVrmRelay(quint8 addr, int relay, bool& state)
{
    QJsonObject object = vrmRequest("getVrmRelay", addr);
    object.insert(QStringLiteral("relay"), relay);
    QJsonObject reply;
    const ErrorCodeString result = blockingSendRecievePacket(object, &reply, blockingWait(commandTimeoutMs));
    if (result.errorCode == 0)
        state = readBool(reply.value(QStringLiteral("state")));
    return result;
}

void JsonVorel::asyncGetVrmRelay(quint8 addr, int relay, int timeoutMs, BoolLambda callback)
{
    QJsonObject object = vrmRequest("getVrmRelay", addr);
    object.insert(QStringLiteral("relay"), relay);
    asyncSendRecievePacket(object, timeoutMs,
                           [callback = std::move(callback)](const ErrorCodeString& result,
                                                            const QJsonObject& reply) {
                               if (!callback)
                                   return;
                               callback(result, result.errorCode == 0
                                                    && readBool(reply.value(QStringLiteral("state"))));
                           });
}

ErrorCodeString JsonVorel::setVrmForm(quint8 addr, quint8 form)
{
    QJsonObject object = vrmRequest("setVrmForm", addr);
    object.insert(QStringLiteral("form"), int(form));
    return blockingSendRecievePacket(object, nullptr, blockingWait(commandTimeoutMs));
}

void JsonVorel::asyncSetVrmForm(quint8 addr, quint8 form, int timeoutMs, eLambda callback)
{
    QJsonObject object = vrmRequest("setVrmForm", addr);
    object.insert(QStringLiteral("form"), int(form));
    asyncSendRecieveErrorOnly(object, timeoutMs, std::move(callback));
}

ErrorCodeString JsonVorel::getAllVrmRelays(quint8 addr, QMap<QString, bool>& relays)
{
    QJsonObject reply;
    const ErrorCodeString result =
        blockingSendRecievePacket(vrmRequest("getAllVrmRelays", addr), &reply, blockingWait(commandTimeoutMs));
    if (result.errorCode == 0)
        relays = readRelays(reply.value(QStringLiteral("relays")));
    return result;
}

void JsonVorel::asyncGetAllVrmRelays(quint8 addr, int timeoutMs, RelaysLambda callback)
{
    asyncSendRecievePacket(vrmRequest("getAllVrmRelays", addr), timeoutMs,
                           [callback = std::move(callback)](const ErrorCodeString& result,
                                                            const QJsonObject& reply) {
                               if (!callback)
                                   return;
                               if (result.errorCode != 0)
                                   callback(result, QMap<QString, bool>());
                               else
                                   callback(result, readRelays(reply.value(QStringLiteral("relays"))));
                           });
}

void JsonVorel::asyncRunK8800LinuxCommand(const QString& command, int timeoutMs, LinuxCommandLambda callback)
{
    QJsonObject object = elevated("runK8800LunuxCommand");
    object.insert(QStringLiteral("linuxCommand"), command);
    object.insert(QStringLiteral("timeout"), timeoutMs);
    asyncSendRecievePacket(object, timeoutMs,
                           [callback = std::move(callback)](const ErrorCodeString& result,
                                                            const QJsonObject& reply) {
                               if (!callback)
                                   return;
                               if (result.errorCode != 0) {
                                   callback(result, 0, QString());
                                   return;
                               }
                               int retVal = 0;
                               fromJsonValue(reply.value(QStringLiteral("retVal")), retVal);
                               callback(result, retVal, reply.value(QStringLiteral("response")).toString());
                           },
                           bulkReplyBytes);
}
