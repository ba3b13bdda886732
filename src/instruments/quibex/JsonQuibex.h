#pragma once

#include "instruments/quibex/Q9Config_1_0_0.h"
#include "instruments/quibex/Q9FixedConfig.h"
#include "instruments/quibex/Q9Preferences_1_0_0.h"
#include "instruments/quibex/Q9Status.h"
#include "instruments/types/PartNumber.h"
#include "instruments/types/SerialNumber.h"
#include "protocol/JsonUnit.h"
#include "records/I_DbRecord.h"
#include "records/MeterSequenceResult.h"
#include "records/MeterStationSequenceResult.h"
#include "records/Sequence.h"
#include "records/WfgSetup.h"

#include <QByteArray>

#include <functional>
#include <memory>

// The client of one Quibex meter tester (Q9): the Quibex command set on top
// of the common protocol and command set. Blocking forms wait
// commandTimeoutMs unless stated (each wait scaled by the unit's
// blocking-wait scale) and fill their out-parameter only on success; a reply
// without its document is code 305, as in the asynchronous forms. The elevated commands need
// elevated access on the connection first.
//
// The status can also be read in numbered chunks. Both chunked reads take
// the number of chunks from the first reply, require every reply to carry
// the number of the chunk asked for, and stop at a bound on the number of
// chunks and on the joined size.
class JsonQuibex : public JsonUnit
{
    Q_OBJECT

public:
    static constexpr int chunkTimeoutMs = 10000;
    // customSerialBpp waits the caller's time-out plus this.
    static constexpr int serialBppMarginMs = 3000;
    static constexpr int defaultMaxStatusChunks = 100000;
    static constexpr int defaultMaxStatusBytes = 16 * 1024 * 1024;

    template <typename T>
    using DataCallback = std::function<void(ErrorCodeString, T)>;

    explicit JsonQuibex(const QString& host, QObject* parent = nullptr);
    ~JsonQuibex() override;

    // Takes over another unit's connection (see JsonUnit::operator=).
    JsonQuibex& operator=(JsonUnit& other);
    JsonQuibex& operator=(JsonQuibex& other) { return operator=(static_cast<JsonUnit&>(other)); }

    ErrorCodeString getConfiguration(Q9Config_1_0_0* config);
    void asyncGetConfiguration(int timeoutMs, DataCallback<Q9Config_1_0_0> callback);
    ErrorCodeString getFixedConfig(Q9FixedConfig* fixedConfig);
    void asyncGetFixedConfig(int timeoutMs, DataCallback<Q9FixedConfig> callback);
    ErrorCodeString getUserPreferences(Q9Preferences_1_0_0* preferences);
    void asyncGetUserPreferences(int timeoutMs, DataCallback<Q9Preferences_1_0_0> callback);
    // chunked: "systemStatusChunked" in numbered chunks (10000 ms per chunk
    // blocking, the caller's time-out per chunk asynchronous).
    using JsonUnit::getSystemStatus;
    ErrorCodeString getSystemStatus(Q9Status* status, bool chunked = false);
    void asyncGetSystemStatus(int timeoutMs, DataCallback<Q9Status> callback, bool chunked = false);
    void asyncGetActiveSequence(int timeoutMs, DataCallback<Sequence> callback);
    ErrorCodeString getSequenceResults(MeterStationSequenceResult* results);
    void asyncGetSequenceResults(int timeoutMs, DataCallback<MeterStationSequenceResult> callback);
    // The same request read as a meter sequence result, waiting 5000 ms.
    ErrorCodeString getSequenceResultsLong(MeterSequenceResult* results);

    ErrorCodeString setUserPreferences(const Q9Preferences_1_0_0& preferences);
    void asyncSetUserPreferences(const Q9Preferences_1_0_0& preferences, int timeoutMs, eLambda callback);
    // Both send the record's own JSON object under "station".
    ErrorCodeString setMeterInfo(const I_DbRecord& station);
    ErrorCodeString setStation(const I_DbRecord& station);
    void asyncSetStation(const I_DbRecord& station, int timeoutMs, eLambda callback);
    void asyncSaveTestResults(int timeoutMs, eLambda callback);
    void asyncSetMeterReadings(double kWHrF, double kWhrR, double kW, double kVarHrF, double kVarHrR,
                               double cKVar, int timeoutMs, eLambda callback);

    ErrorCodeString runPulseAlignMode(const QString& wfgSetupName, const WfgSetup& waveformSetup,
                                      const QString& service);
    // Sends no "service".
    void asyncRunPulseAlignMode(const QString& wfgSetupName, const WfgSetup& waveformSetup, int timeoutMs,
                                eLambda callback);
    ErrorCodeString runDriveMode(const QString& wfgSetupName, const WfgSetup& waveformSetup,
                                 const QString& service);
    // Always the universal service.
    void asyncRunDriveMode(const QString& wfgSetupName, const WfgSetup& waveformSetup, int timeoutMs,
                           eLambda callback);

    // Elevated.
    ErrorCodeString wfgCalMode();
    ErrorCodeString setConfig(const Q9Config_1_0_0& config);
    ErrorCodeString setMcDeviceSerialPartNum(quint8 addr, const PartNumber& partNumber,
                                             const SerialNumber& serialNumber);
    ErrorCodeString setHHDeviceSerialPartNum(const PartNumber& partNumber, const SerialNumber& serialNumber);
    // Passes a packet to a board of the tester; waits timeoutMs + 3000 ms.
    // `response` may be null.
    ErrorCodeString customSerialBpp(quint8 addr, quint8 cmd0, quint8 cmd1, const QByteArray& payload,
                                    QByteArray* response, int expectedLenReturnBody, int timeoutMs);

    // Bounds of the chunked status reads (tests lower them).
    void setStatusChunkLimits(int maxChunks, int maxBytes);
    int maxStatusChunks() const { return statusChunkLimit; }
    int maxStatusBytes() const { return statusByteLimit; }

private:
    struct ChunkedStatusRead;

    static QJsonObject request(const QString& command, const QString& type);
    static QJsonObject runRequest(const QString& mode, const QString& wfgSetupName, const WfgSetup& setup);
    template <typename T>
    ErrorCodeString blockingGet(const QString& type, T* target, int specifiedMs = commandTimeoutMs);
    ErrorCodeString blockingSend(const QJsonObject& request);
    template <typename T>
    void asyncGet(const QString& type, int timeoutMs, DataCallback<T> callback);

    ErrorCodeString getSystemStatusChunked(Q9Status* status);
    void asyncGetSystemStatusChunkedNext(const std::shared_ptr<ChunkedStatusRead>& read);
    void chunkArrived(const std::shared_ptr<ChunkedStatusRead>& read, const ErrorCodeString& result,
                      const QJsonObject& reply);

    int statusChunkLimit = defaultMaxStatusChunks;
    int statusByteLimit = defaultMaxStatusBytes;
};
