#pragma once

#include "instruments/trennic/TrennicConfig_2_0_0.h"
#include "instruments/trennic/TrennicFixedConfig.h"
#include "instruments/trennic/TrennicPreferences1_0_1.h"
#include "instruments/trennic/TrennicStatus.h"
#include "instruments/types/ProbeCalibration.h"
#include "protocol/JsonUnit.h"
#include "records/I_DbRecord.h"
#include "records/MeterStationSequenceResult.h"

#include <functional>

// The client of one Trennic instrument (site tester): the Trennic command
// set on top of the common protocol and command set. Blocking forms wait
// commandTimeoutMs (scaled by the unit's blocking-wait scale) and fill their
// out-parameter only on success; a reply without its document is code 305,
// as in the asynchronous forms. The elevated commands need elevated access
// on the connection first.
class JsonTrennic : public JsonUnit
{
    Q_OBJECT

public:
    template <typename T>
    using DataCallback = std::function<void(ErrorCodeString, T)>;

    explicit JsonTrennic(const QString& host, QObject* parent = nullptr);
    ~JsonTrennic() override;

    // Takes over another unit's connection (see JsonUnit::operator=).
    JsonTrennic& operator=(JsonUnit& other);
    JsonTrennic& operator=(JsonTrennic& other) { return operator=(static_cast<JsonUnit&>(other)); }

    ErrorCodeString getConfiguration(TrennicConfig_2_0_0* config);
    void asyncGetConfiguration(int timeoutMs, DataCallback<TrennicConfig_2_0_0> callback);
    ErrorCodeString getFixedConfig(TrennicFixedConfig* fixedConfig);
    void asyncGetFixedConfig(int timeoutMs, DataCallback<TrennicFixedConfig> callback);
    ErrorCodeString getUserPreferences(TrennicPreferences1_0_1* preferences);
    void asyncGetUserPreferences(int timeoutMs, DataCallback<TrennicPreferences1_0_1> callback);
    using JsonUnit::getSystemStatus;
    ErrorCodeString getSystemStatus(TrennicStatus* status);
    void asyncGetSystemStatus(int timeoutMs, DataCallback<TrennicStatus> callback);
    ErrorCodeString getSequenceResults(MeterStationSequenceResult* results);

    ErrorCodeString setUserPreferences(const TrennicPreferences1_0_1& preferences);
    // Sends the record's own JSON object.
    ErrorCodeString setStation(const I_DbRecord& station);
    // In the "set" group, unlike the other calibration commands.
    ErrorCodeString setProbeRangeCalibration(quint8 phase, quint8 probeRange);

    // Elevated.
    ErrorCodeString setConfig(const TrennicConfig_2_0_0& config);
    ErrorCodeString setRelayState(quint8 phaseA, quint8 phaseB, quint8 phaseC, bool burdenRelay);
    // Any stored revision; the result is always the newest.
    ErrorCodeString getProbeCalibration(quint8 phase, ProbeCalibration* calibration);
    ErrorCodeString startWfgCalibration();
    // Sent with a freshly computed checksum; the caller's copy is unchanged.
    ErrorCodeString setProbeCalibration(quint8 phase, ProbeCalibration calibration);

private:
    static QJsonObject request(const QString& command, const QString& type);
    template <typename T>
    ErrorCodeString blockingGet(const QString& type, const QString& replyKey, T* target);
    ErrorCodeString blockingSend(const QJsonObject& request);
    template <typename T>
    void asyncGet(const QString& type, int timeoutMs, DataCallback<T> callback);
};
