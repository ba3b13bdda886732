#include "instruments/quibex/JsonQuibex.h"

#include "instruments/tables/Service.h"

#include <QJsonDocument>
#include <QPointer>

#include <limits>

namespace {

const QString kGet = QStringLiteral("get");
const QString kSet = QStringLiteral("set");
const QString kRun = QStringLiteral("run");
const QString kElevated = QStringLiteral("elevated");

const QString kConfiguration = QStringLiteral("configuration");
const QString kFixedConfig = QStringLiteral("fixedConfig");
const QString kUserPreferences = QStringLiteral("userPreferences");
const QString kSystemStatus = QStringLiteral("systemStatus");
const QString kSystemStatusChunked = QStringLiteral("systemStatusChunked");
const QString kSequenceResults = QStringLiteral("sequenceResults");
const QString kStation = QStringLiteral("station");
const QString kData = QStringLiteral("data");
const QString kChunkNumber = QStringLiteral("chunkNumber");
const QString kTotalChunks = QStringLiteral("totalChunks");

// A JSON number truncated toward zero; 0 for any other value.
int intOf(const QJsonValue& value)
{
    int n = 0;
    fromJsonValue(value, n);
    return n;
}

bool hasChunkFields(const QJsonObject& reply)
{
    return reply.contains(kData) && reply.contains(kChunkNumber) && reply.contains(kTotalChunks);
}

QByteArray chunkBytes(const QJsonObject& reply)
{
    return QByteArray::fromBase64(reply.value(kData).toString().toUtf8());
}

ErrorCodeString invalid(const QString& text)
{
    return ErrorCodeString(4, text);
}

} // namespace

// One asynchronous chunked status read, from its first request until its
// callback has been called.
struct JsonQuibex::ChunkedStatusRead
{
    QJsonObject baseRequest;
    int timeoutMs = 0;
    DataCallback<Q9Status> callback;
    QByteArray joinedBytes;
    int lastChunk = 0;
    int total = -1;
    int maxChunks = 0;
    int maxBytes = 0;
    bool finished = false;

    void finish(const ErrorCodeString& result, const Q9Status& status = Q9Status())
    {
        if (finished)
            return;
        finished = true;
        joinedBytes.clear();
        const DataCallback<Q9Status> done = std::move(callback);
        callback = nullptr;
        if (done)
            done(result, status);
    }
};

JsonQuibex::JsonQuibex(const QString& host, QObject* parent)
    : JsonUnit(host, parent)
{
}

JsonQuibex::~JsonQuibex() = default;

JsonQuibex& JsonQuibex::operator=(JsonUnit& other)
{
    if (this != &other)
        JsonUnit::operator=(other);
    return *this;
}

void JsonQuibex::setStatusChunkLimits(int maxChunks, int maxBytes)
{
    statusChunkLimit = qMax(1, maxChunks);
    statusByteLimit = qMax(0, maxBytes);
}

QJsonObject JsonQuibex::request(const QString& command, const QString& type)
{
    return QJsonObject{{QStringLiteral("command"), command}, {QStringLiteral("type"), type}};
}

QJsonObject JsonQuibex::runRequest(const QString& mode, const QString& wfgSetupName, const WfgSetup& setup)
{
    return QJsonObject{{QStringLiteral("command"), kRun},
                       {QStringLiteral("mode"), mode},
                       {QStringLiteral("wfgSetupName"), wfgSetupName},
                       {QStringLiteral("waveformSetup"), setup.toJson()}};
}

template <typename T>
ErrorCodeString JsonQuibex::blockingGet(const QString& type, T* target, int specifiedMs)
{
    T unused;
    return blockingSendRecieveGetData(request(kGet, type), type, blockingWait(specifiedMs),
                                      target ? *target : unused, getReplyBytes(type));
}

ErrorCodeString JsonQuibex::blockingSend(const QJsonObject& request)
{
    return blockingSendRecievePacket(request, nullptr, blockingWait(commandTimeoutMs));
}

template <typename T>
void JsonQuibex::asyncGet(const QString& type, int timeoutMs, DataCallback<T> callback)
{
    asyncSendRecieveGetData<T>(request(kGet, type), type, timeoutMs, std::move(callback), getReplyBytes(type));
}

ErrorCodeString JsonQuibex::getConfiguration(Q9Config_1_0_0* config)
{
    return blockingGet(kConfiguration, config);
}

void JsonQuibex::asyncGetConfiguration(int timeoutMs, DataCallback<Q9Config_1_0_0> callback)
{
    asyncGet(kConfiguration, timeoutMs, std::move(callback));
}

ErrorCodeString JsonQuibex::getFixedConfig(Q9FixedConfig* fixedConfig)
{
    return blockingGet(kFixedConfig, fixedConfig);
}

void JsonQuibex::asyncGetFixedConfig(int timeoutMs, DataCallback<Q9FixedConfig> callback)
{
    asyncGet(kFixedConfig, timeoutMs, std::move(callback));
}

ErrorCodeString JsonQuibex::getUserPreferences(Q9Preferences_1_0_0* preferences)
{
    return blockingGet(kUserPreferences, preferences);
}

void JsonQuibex::asyncGetUserPreferences(int timeoutMs, DataCallback<Q9Preferences_1_0_0> callback)
{
    asyncGet(kUserPreferences, timeoutMs, std::move(callback));
}

ErrorCodeString JsonQuibex::getSystemStatus(Q9Status* status, bool chunked)
{
    if (chunked)
        return getSystemStatusChunked(status);
    return blockingGet(kSystemStatus, status);
}

void JsonQuibex::asyncGetSystemStatus(int timeoutMs, DataCallback<Q9Status> callback, bool chunked)
{
    if (!chunked) {
        asyncGet(kSystemStatus, timeoutMs, std::move(callback));
        return;
    }
    auto read = std::make_shared<ChunkedStatusRead>();
    read->baseRequest = request(kGet, kSystemStatusChunked);
    read->timeoutMs = timeoutMs;
    read->callback = std::move(callback);
    read->maxChunks = statusChunkLimit;
    read->maxBytes = statusByteLimit;
    asyncGetSystemStatusChunkedNext(read);
}

void JsonQuibex::asyncGetSystemStatusChunkedNext(const std::shared_ptr<ChunkedStatusRead>& read)
{
    ++read->lastChunk;
    QJsonObject next = read->baseRequest;
    next.insert(kChunkNumber, read->lastChunk);
    QPointer<JsonQuibex> self(this);
    asyncSendRecievePacket(next, read->timeoutMs,
                           [self, read](const ErrorCodeString& result, const QJsonObject& reply) {
                               if (!self) {
                                   read->finish(ErrorCodeString(502, QStringLiteral("Not connected to a host")));
                                   return;
                               }
                               self->chunkArrived(read, result, reply);
                           },
                           bulkReplyBytes);
}

void JsonQuibex::chunkArrived(const std::shared_ptr<ChunkedStatusRead>& read, const ErrorCodeString& result,
                              const QJsonObject& reply)
{
    if (result.errorCode != 0) {
        read->finish(result);
        return;
    }
    if (!hasChunkFields(reply)) {
        read->finish(ErrorCodeString(305, QStringLiteral("Missing chunk fields: data/chunkNumber/totalChunks")));
        return;
    }
    const int chunkNumber = intOf(reply.value(kChunkNumber));
    const int total = intOf(reply.value(kTotalChunks));
    if (total < 1) {
        read->finish(invalid(QStringLiteral("Invalid totalChunks")));
        return;
    }
    if (read->total == -1) {
        if (total > read->maxChunks) {
            read->finish(invalid(QStringLiteral("Too many chunks: totalChunks %1 exceeds %2")
                                     .arg(total)
                                     .arg(read->maxChunks)));
            return;
        }
        read->total = total;
    }
    if (chunkNumber != read->lastChunk) {
        read->finish(invalid(
            QStringLiteral("Unexpected chunkNumber %1 (requested %2)").arg(chunkNumber).arg(read->lastChunk)));
        return;
    }
    const QByteArray bytes = chunkBytes(reply);
    if (qint64(read->joinedBytes.size()) + bytes.size() > read->maxBytes) {
        read->finish(invalid(QStringLiteral("Chunked payload exceeds %1 bytes").arg(read->maxBytes)));
        return;
    }
    read->joinedBytes.append(bytes);

    if (read->lastChunk < read->total) {
        asyncGetSystemStatusChunkedNext(read);
        return;
    }

    const QJsonDocument document = QJsonDocument::fromJson(read->joinedBytes);
    if (!document.isObject()) {
        read->finish(invalid(QStringLiteral("Chunked payload is not a JSON object")));
        return;
    }
    const QJsonObject object = document.object();
    const auto status = object.constFind(kSystemStatus);
    if (status == object.constEnd()) {
        read->finish(ErrorCodeString(305, QStringLiteral("Missing field: \"%1\"").arg(kSystemStatus)));
        return;
    }
    read->finish(ErrorCodeString(), Q9Status(status.value()));
}

ErrorCodeString JsonQuibex::getSystemStatusChunked(Q9Status* status)
{
    const QJsonObject baseRequest = request(kGet, kSystemStatusChunked);
    QByteArray joinedBytes;
    int chunkNumber = 0;
    int total = -1;
    while (true) {
        const int requested = chunkNumber + 1;
        QJsonObject next = baseRequest;
        next.insert(kChunkNumber, requested);
        QJsonObject reply;
        const ErrorCodeString result =
            blockingSendRecievePacket(next, &reply, blockingWait(chunkTimeoutMs), bulkReplyBytes);
        if (result.errorCode != 0)
            return result;
        if (!hasChunkFields(reply))
            return ErrorCodeString(
                305, QStringLiteral("systemStatusChunked missing fields: data/chunkNumber/totalChunks"));
        const QByteArray bytes = chunkBytes(reply);
        if (bytes.isEmpty())
            return invalid(QStringLiteral("systemStatusChunked returned empty data chunk"));

        chunkNumber = intOf(reply.value(kChunkNumber));
        const int replyTotal = intOf(reply.value(kTotalChunks));
        if (replyTotal < 1)
            return invalid(QStringLiteral("systemStatusChunked returned invalid totalChunks"));
        if (total == -1)
            total = replyTotal;
        if (chunkNumber > total)
            return invalid(QStringLiteral("systemStatusChunked chunkNumber advanced past totalChunks"));
        if (chunkNumber > statusChunkLimit || total > statusChunkLimit)
            return invalid(QStringLiteral("systemStatusChunked safety break (too many chunks)"));
        if (chunkNumber != requested)
            return invalid(QStringLiteral("systemStatusChunked returned chunkNumber %1, expected %2")
                               .arg(chunkNumber)
                               .arg(requested));
        if (qint64(joinedBytes.size()) + bytes.size() > statusByteLimit)
            return invalid(QStringLiteral("systemStatusChunked payload exceeds %1 bytes").arg(statusByteLimit));
        joinedBytes.append(bytes);
        if (chunkNumber == total)
            break;
    }

    const QJsonDocument document = QJsonDocument::fromJson(joinedBytes);
    if (!document.isObject())
        return invalid(QStringLiteral("systemStatusChunked payload is not valid JSON object"));
    const QJsonValue value = document.object().value(kSystemStatus);
    if (!value.isObject())
        return ErrorCodeString(305, QStringLiteral("systemStatusChunked payload missing systemStatus object"));
    if (status)
        *status = Q9Status(value);
    return ErrorCodeString();
}

void JsonQuibex::asyncGetActiveSequence(int timeoutMs, DataCallback<Sequence> callback)
{
    asyncGet(QStringLiteral("activeSequence"), timeoutMs, std::move(callback));
}

ErrorCodeString JsonQuibex::getSequenceResults(MeterStationSequenceResult* results)
{
    return blockingGet(kSequenceResults, results);
}

void JsonQuibex::asyncGetSequenceResults(int timeoutMs, DataCallback<MeterStationSequenceResult> callback)
{
    asyncGet(kSequenceResults, timeoutMs, std::move(callback));
}

ErrorCodeString JsonQuibex::getSequenceResultsLong(MeterSequenceResult* results)
{
    return blockingGet(kSequenceResults, results, longCommandTimeoutMs);
}

ErrorCodeString JsonQuibex::setUserPreferences(const Q9Preferences_1_0_0& preferences)
{
    QJsonObject r = request(kSet, kUserPreferences);
    r.insert(kUserPreferences, preferences.toJson());
    return blockingSend(r);
}

void JsonQuibex::asyncSetUserPreferences(const Q9Preferences_1_0_0& preferences, int timeoutMs,
                                         eLambda callback)
{
    QJsonObject r = request(kSet, kUserPreferences);
    r.insert(kUserPreferences, preferences.toJson());
    asyncSendRecieveErrorOnly(r, timeoutMs, std::move(callback));
}

ErrorCodeString JsonQuibex::setMeterInfo(const I_DbRecord& station)
{
    QJsonObject r = request(kSet, QStringLiteral("meterInfo"));
    r.insert(kStation, station.toJson());
    return blockingSend(r);
}

ErrorCodeString JsonQuibex::setStation(const I_DbRecord& station)
{
    QJsonObject r = request(kSet, kStation);
    r.insert(kStation, station.toJson());
    return blockingSend(r);
}

void JsonQuibex::asyncSetStation(const I_DbRecord& station, int timeoutMs, eLambda callback)
{
    QJsonObject r = request(kSet, kStation);
    r.insert(kStation, station.toJson());
    asyncSendRecieveErrorOnly(r, timeoutMs, std::move(callback));
}

void JsonQuibex::asyncSaveTestResults(int timeoutMs, eLambda callback)
{
    asyncSendRecieveErrorOnly(request(kSet, QStringLiteral("saveTestResults")), timeoutMs, std::move(callback));
}

void JsonQuibex::asyncSetMeterReadings(double kWHrF, double kWhrR, double kW, double kVarHrF, double kVarHrR,
                                       double cKVar, int timeoutMs, eLambda callback)
{
    QJsonObject r = request(kSet, QStringLiteral("meterReadings"));
    r.insert(QStringLiteral("kWHrF"), kWHrF);
    r.insert(QStringLiteral("kWhrR"), kWhrR);
    r.insert(QStringLiteral("kW"), kW);
    r.insert(QStringLiteral("kVarHrF"), kVarHrF);
    r.insert(QStringLiteral("kVarHrR"), kVarHrR);
    r.insert(QStringLiteral("cKVar"), cKVar);
    asyncSendRecieveErrorOnly(r, timeoutMs, std::move(callback));
}

ErrorCodeString JsonQuibex::runPulseAlignMode(const QString& wfgSetupName, const WfgSetup& waveformSetup,
                                              const QString& service)
{
    QJsonObject r = runRequest(toJsonValue(Q9Status::pulseAlign).toString(), wfgSetupName, waveformSetup);
    r.insert(QStringLiteral("service"), service);
    return blockingSend(r);
}

void JsonQuibex::asyncRunPulseAlignMode(const QString& wfgSetupName, const WfgSetup& waveformSetup,
                                        int timeoutMs, eLambda callback)
{
    const QJsonObject r = runRequest(toJsonValue(Q9Status::pulseAlign).toString(), wfgSetupName, waveformSetup);
    asyncSendRecieveErrorOnly(r, timeoutMs, std::move(callback));
}

ErrorCodeString JsonQuibex::runDriveMode(const QString& wfgSetupName, const WfgSetup& waveformSetup,
                                         const QString& service)
{
    QJsonObject r = runRequest(toJsonValue(Q9Status::driveMode).toString(), wfgSetupName, waveformSetup);
    r.insert(QStringLiteral("service"), service);
    return blockingSend(r);
}

void JsonQuibex::asyncRunDriveMode(const QString& wfgSetupName, const WfgSetup& waveformSetup, int timeoutMs,
                                   eLambda callback)
{
    QJsonObject r = runRequest(toJsonValue(Q9Status::driveMode).toString(), wfgSetupName, waveformSetup);
    r.insert(QStringLiteral("service"), Service::universal().name);
    asyncSendRecieveErrorOnly(r, timeoutMs, std::move(callback));
}

ErrorCodeString JsonQuibex::wfgCalMode()
{
    return blockingSend(request(kElevated, QStringLiteral("wfgCalMode")));
}

ErrorCodeString JsonQuibex::setConfig(const Q9Config_1_0_0& config)
{
    QJsonObject r = request(kElevated, QStringLiteral("setConfig"));
    r.insert(QStringLiteral("config"), config.toJson());
    return blockingSend(r);
}

ErrorCodeString JsonQuibex::setMcDeviceSerialPartNum(quint8 addr, const PartNumber& partNumber,
                                                     const SerialNumber& serialNumber)
{
    QJsonObject r = request(kElevated, QStringLiteral("setMcDeviceSerialPartNum"));
    r.insert(QStringLiteral("addr"), int(addr));
    r.insert(QStringLiteral("partNum"), partNumber.toString());
    r.insert(QStringLiteral("serialNum"), serialNumber.toString());
    return blockingSend(r);
}

ErrorCodeString JsonQuibex::setHHDeviceSerialPartNum(const PartNumber& partNumber,
                                                     const SerialNumber& serialNumber)
{
    QJsonObject r = request(kElevated, QStringLiteral("setHHDeviceSerialPartNum"));
    r.insert(QStringLiteral("partNum"), partNumber.toString());
    r.insert(QStringLiteral("serialNum"), serialNumber.toString());
    return blockingSend(r);
}

ErrorCodeString JsonQuibex::customSerialBpp(quint8 addr, quint8 cmd0, quint8 cmd1, const QByteArray& payload,
                                            QByteArray* response, int expectedLenReturnBody, int timeoutMs)
{
    QJsonObject r = request(kElevated, QStringLiteral("customSerialBpp"));
    r.insert(QStringLiteral("addr"), int(addr));
    r.insert(QStringLiteral("cmd0"), int(cmd0));
    r.insert(QStringLiteral("cmd1"), int(cmd1));
    r.insert(QStringLiteral("payload"), QString::fromLatin1(payload.toBase64()));
    r.insert(QStringLiteral("expectedLenReturnBody"), expectedLenReturnBody);
    r.insert(QStringLiteral("timeout"), timeoutMs);
    // The wait covers the instrument's own time-out; kept within int range.
    const qint64 wait = qint64(timeoutMs) + blockingWait(serialBppMarginMs);
    const int waitMs = int(qBound<qint64>(0, wait, std::numeric_limits<int>::max()));
    QJsonObject reply;
    const ErrorCodeString result = blockingSendRecievePacket(r, &reply, waitMs, bulkReplyBytes);
    if (result.errorCode != 0)
        return result;
    const auto member = reply.constFind(QStringLiteral("response"));
    if (member == reply.constEnd())
        return missingResponseField(QStringLiteral("response"));
    if (response && member.value().isString())
        *response = QByteArray::fromBase64(member.value().toString().toUtf8());
    return result;
}
