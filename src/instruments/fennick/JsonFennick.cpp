#include "instruments/fennick/JsonFennick.h"

#include "instruments/tables/ComparatorDevInfo.h"
#include "records/Ct.h"
#include "records/Vt.h"

namespace {

const QString kCommand = QStringLiteral("command");
const QString kType = QStringLiteral("type");
const QString kMode = QStringLiteral("mode");
const QString kSerials = QStringLiteral("serials");
const QString kSystemSerialNum = QStringLiteral("systemSerialNum");
const QString kModuleSerialNum = QStringLiteral("moduleSerialNum");

QJsonObject request(const QString& command, const QString& type)
{
    return QJsonObject{{kCommand, command}, {kType, type}};
}

QJsonObject getRequest(const QString& type)
{
    return request(QStringLiteral("get"), type);
}

// The model record a module serial names; null when it names none.
const ComparatorDevInfo* modelOfModuleSerial(const QString& module)
{
    if (module.contains(QLatin1String("OMBREL-C2"))) {
        if (module.contains(QLatin1String("OMBREL-C2-1")))
            return &ComparatorDevInfo::OMBREL_C2_1();
        if (module.contains(QLatin1String("OMBREL-C2X")))
            return &ComparatorDevInfo::OMBREL_C2X();
        return &ComparatorDevInfo::OMBREL_C2();
    }
    if (module.contains(QLatin1String("OMBREL-V2")))
        return &ComparatorDevInfo::OMBREL_V2();
    return nullptr;
}

} // namespace

JsonFennick::JsonFennick(const QString& host, QObject* parent)
    : JsonUnit(host, parent)
{
}

JsonFennick& JsonFennick::operator=(JsonUnit& other)
{
    if (this != &other)
        JsonUnit::operator=(other);
    return *this;
}

ErrorCodeString JsonFennick::runMode(const QString& mode)
{
    const QJsonObject r{{kCommand, QStringLiteral("run")}, {kMode, mode}};
    return blockingSendRecievePacket(r, nullptr, blockingTimeout);
}

ErrorCodeString JsonFennick::runNormalMode()
{
    return runMode(QStringLiteral("normalMode"));
}

ErrorCodeString JsonFennick::run1ARefMode()
{
    return runMode(QStringLiteral("1ARefMode"));
}

ErrorCodeString JsonFennick::runDemagMode()
{
    return runMode(QStringLiteral("demagMode"));
}

ErrorCodeString JsonFennick::runRatioMisMatchMode()
{
    return runMode(QStringLiteral("ratioMisMatchMode"));
}

ErrorCodeString JsonFennick::runHoldAndMeasure()
{
    return runMode(QStringLiteral("holdAndMeasure"));
}

ErrorCodeString JsonFennick::runStopHoldAndMeasure()
{
    return runMode(QStringLiteral("stopHoldAndMeasure"));
}

ErrorCodeString JsonFennick::setConfig(const FennickConfig& config)
{
    QJsonObject r = request(QStringLiteral("elevated"), QStringLiteral("setConfig"));
    r.insert(QStringLiteral("config"), config.toJson());
    return blockingSendRecievePacket(r, nullptr, blockingTimeout);
}

ErrorCodeString JsonFennick::setUserPreferences(const FennickPreferences& preferences)
{
    const QString key = QStringLiteral("userPreferences");
    QJsonObject r = request(QStringLiteral("set"), key);
    r.insert(key, preferences.toJson());
    return blockingSendRecievePacket(r, nullptr, blockingTimeout);
}

ErrorCodeString JsonFennick::blockingGet(const QString& type, QJsonValue& payload)
{
    QJsonObject reply;
    const ErrorCodeString result =
        blockingSendRecievePacket(getRequest(type), &reply, blockingTimeout, getReplyBytes(type));
    if (result.errorCode != 0)
        return result;
    const auto member = reply.constFind(type);
    // A reply without its document is no success (as in the asynchronous reads).
    if (member == reply.constEnd())
        return missingResponseField(type);
    payload = member.value();
    return result;
}

template <typename Doc>
ErrorCodeString JsonFennick::blockingGetDocument(const QString& type, Doc& output)
{
    QJsonValue payload;
    const ErrorCodeString result = blockingGet(type, payload);
    if (result.errorCode == 0)
        output = Doc(payload); // handed over by move assignment
    return result;
}

ErrorCodeString JsonFennick::getConfiguration(FennickConfig& config)
{
    return blockingGetDocument(QStringLiteral("configuration"), config);
}

ErrorCodeString JsonFennick::getFixedConfig(FennickFixedConfig& fixedConfig)
{
    return blockingGetDocument(QStringLiteral("fixedConfig"), fixedConfig);
}

ErrorCodeString JsonFennick::getUserPreferences(FennickPreferences& preferences)
{
    return blockingGetDocument(QStringLiteral("userPreferences"), preferences);
}

ErrorCodeString JsonFennick::getSystemStatus(FennickStatus& status)
{
    return blockingGetDocument(QStringLiteral("systemStatus"), status);
}

void JsonFennick::asyncGetSystemStatus(int timeoutMs, FennickStatusLambda callback)
{
    const QString field = QStringLiteral("systemStatus");
    asyncSendRecieveGetData<FennickStatus>(getRequest(field), field, timeoutMs, std::move(callback));
}

void JsonFennick::asyncGetConfiguration(int timeoutMs, FennickConfigLambda callback)
{
    const QString field = QStringLiteral("configuration");
    asyncSendRecieveGetData<FennickConfig>(getRequest(field), field, timeoutMs, std::move(callback),
                                           bulkReplyBytes);
}

void JsonFennick::asyncGetFixedConfig(int timeoutMs, FennickFixedConfigLambda callback)
{
    const QString field = QStringLiteral("fixedConfig");
    asyncSendRecieveGetData<FennickFixedConfig>(getRequest(field), field, timeoutMs,
                                                std::move(callback), bulkReplyBytes);
}

void JsonFennick::asyncGetUserPreferences(int timeoutMs, FennickPreferencesLambda callback)
{
    const QString field = QStringLiteral("userPreferences");
    asyncSendRecieveGetData<FennickPreferences>(getRequest(field), field, timeoutMs,
                                                std::move(callback), bulkReplyBytes);
}

void JsonFennick::asyncGetSerialsObject(int timeoutMs,
                                        std::function<void(ErrorCodeString, QJsonObject)> callback)
{
    asyncSendRecievePacket(getRequest(kSerials), timeoutMs,
                           [callback = std::move(callback)](const ErrorCodeString& result,
                                                            const QJsonObject& reply) {
                               if (!callback)
                                   return;
                               if (result.errorCode != 0) {
                                   callback(result, QJsonObject());
                                   return;
                               }
                               const auto serials = reply.constFind(kSerials);
                               if (serials == reply.constEnd()) {
                                   callback(missingResponseField(kSerials), QJsonObject());
                                   return;
                               }
                               callback(result, serials.value().toObject());
                           },
                           bulkReplyBytes);
}

void JsonFennick::asyncGetSerials(int timeoutMs, FennickConfigLambda callback)
{
    if (!callback) {
        asyncGetSerialsObject(timeoutMs, nullptr);
        return;
    }
    asyncGetSerialsObject(timeoutMs, [callback = std::move(callback)](ErrorCodeString result,
                                                                      QJsonObject s) {
        FennickConfig config;
        if (result.errorCode == 0) {
            config.mainBoardSN = SerialNumber::fromJson(s.value(QStringLiteral("mainBoardSerialNum")));
            config.mainBoardPN = PartNumber::fromJson(s.value(QStringLiteral("mainBoardPartNum")));
            config.relayBoardSN = SerialNumber::fromJson(s.value(QStringLiteral("relayBoardSerialNum")));
            config.relayBoardPN = PartNumber::fromJson(s.value(QStringLiteral("relayBoardPartNum")));
            for (int i = 0; i < FennickConfig::frontEndCount; ++i) {
                const QString n = QString::number(i);
                config.frontEndSN[i] = SerialNumber::fromJson(s.value(QStringLiteral("frontEndSerialNum") + n));
                config.frontEndPN[i] = PartNumber::fromJson(s.value(QStringLiteral("frontEndBoardPartNum") + n));
            }
        }
        callback(result, config);
    });
}

void JsonFennick::asyncGetSerialsForFixedConfig(int timeoutMs, FennickFixedConfigLambda callback)
{
    if (!callback) {
        asyncGetSerialsObject(timeoutMs, nullptr);
        return;
    }
    asyncGetSerialsObject(timeoutMs, [callback = std::move(callback)](ErrorCodeString result,
                                                                      QJsonObject s) {
        FennickFixedConfig fixedConfig;
        if (result.errorCode == 0)
            fromJsonValue(s.value(kSystemSerialNum), fixedConfig.deviceSerial);
        callback(result, fixedConfig);
    });
}

void JsonFennick::asyncGetConfigOldForFixedConfig(int timeoutMs, FennickFixedConfigLambda callback)
{
    if (!callback) {
        asyncGetSerialsObject(timeoutMs, nullptr);
        return;
    }
    asyncGetSerialsObject(timeoutMs, [callback = std::move(callback)](ErrorCodeString result,
                                                                      QJsonObject s) {
        if (result.errorCode != 0) {
            callback(result, FennickFixedConfig());
            return;
        }
        for (const QString& key : {kSystemSerialNum, kModuleSerialNum}) {
            if (!s.contains(key)) {
                callback(missingResponseField(key), FennickFixedConfig());
                return;
            }
        }
        FennickFixedConfig fixedConfig;
        fromJsonValue(s.value(kSystemSerialNum), fixedConfig.deviceSerial);
        const QJsonValue module = s.value(kModuleSerialNum);
        const ComparatorDevInfo* model = modelOfModuleSerial(module.isString() ? module.toString()
                                                                               : QString());
        if (!model) {
            callback(ErrorCodeString(1, QStringLiteral("Unknown Device")), fixedConfig);
            return;
        }
        fixedConfig.comparatorDevInfo = *model;
        callback(result, fixedConfig);
    });
}

void JsonFennick::asyncSetTutInfoCt(const Ct& ct, qint32 ratioIndex, int timeoutMs, eLambda callback)
{
    QJsonObject r = request(QStringLiteral("set"), QStringLiteral("TutInfo"));
    r.insert(QStringLiteral("ratioIndex"), ratioIndex);
    r.insert(QStringLiteral("ct"), ct.toJson());
    asyncSendRecieveErrorOnly(r, timeoutMs, std::move(callback));
}

void JsonFennick::asyncSetTutInfoVt(const Vt& vt, qint32 ratioIndex, int timeoutMs, eLambda callback)
{
    QJsonObject r = request(QStringLiteral("set"), QStringLiteral("TutInfo"));
    r.insert(QStringLiteral("ratioIndex"), ratioIndex);
    r.insert(QStringLiteral("vt"), vt.toJson());
    asyncSendRecieveErrorOnly(r, timeoutMs, std::move(callback));
}
