#pragma once

#include "core/ErrorCodeString.h"
#include "instruments/dallix/DallixConfig.h"
#include "instruments/dallix/DallixFixedConfig.h"
#include "instruments/dallix/DallixPreferences.h"
#include "instruments/dallix/DallixStatus.h"
#include "instruments/types/MetCalibration_4_0_0.h"
#include "instruments/types/PartNumber.h"
#include "instruments/types/SerialNumber.h"
#include "protocol/JsonUnit.h"
#include "records/EvseCharger.h"
#include "records/EvsePortType.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Driver of one Dallix tester (EVSE tester): the family's commands on top of
// the common instrument protocol. Blocking commands wait commandTimeoutMs
// (3000 ms, scaled by the blocking wait scale); a blocking read writes its
// out-parameter only on success, and a reply without the payload gives 305
// as the asynchronous forms do.
class JsonDallix : public JsonUnit
{
    Q_OBJECT

public:
    explicit JsonDallix(const QString& host, QObject* parent = nullptr);
    ~JsonDallix() override;

    // Takes over the other unit's live connection (an exchange).
    JsonDallix& operator=(JsonUnit& other);

    // The family's status read and calibration-mode command overload the
    // common ones; both forms stay callable.
    using JsonUnit::getSystemStatus;
    using JsonUnit::gotoExternalCalMode;

    // Blocking reads.
    ErrorCodeString getConfiguration(DallixConfig& config);
    ErrorCodeString getFixedConfig(DallixFixedConfig& fixedConfig);
    ErrorCodeString getUserPreferences(DallixPreferences& preferences);
    ErrorCodeString getSystemStatus(DallixStatus& status);
    ErrorCodeString getCalibrationWithPort(EvsePortType portType, MetCalibration_4_0_0& calibration);

    // Blocking writes.
    ErrorCodeString setConfig(const DallixConfig& config);
    ErrorCodeString setUserPreferences(const DallixPreferences& preferences);
    ErrorCodeString setEvseCharger(const EvseCharger& charger, const QString& portName);
    ErrorCodeString gotoExternalCalMode(EvsePortType portType);
    ErrorCodeString setMcDeviceSerialPartNum(quint8 addr, const PartNumber& partNum,
                                             const SerialNumber& serialNum);
    // A raw command to one serial board; waits `timeout` plus the command
    // time-out. `response` (may be null) takes the decoded answer.
    ErrorCodeString customSerialBpp(quint8 addr, quint8 cmd0, quint8 cmd1, const QByteArray& payload,
                                    QByteArray* response, int expectedLenReturnBody, int timeout);

    // Asynchronous reads: the time-out first, then the callback.
    void asyncGetConfiguration(int timeoutMs, std::function<void(ErrorCodeString, DallixConfig)> callback);
    void asyncGetFixedConfig(int timeoutMs,
                             std::function<void(ErrorCodeString, DallixFixedConfig)> callback);
    void asyncGetUserPreferences(int timeoutMs,
                                 std::function<void(ErrorCodeString, DallixPreferences)> callback);
    void asyncGetSystemStatus(int timeoutMs, std::function<void(ErrorCodeString, DallixStatus)> callback);

private:
    static QJsonObject request(const char* command, const char* type);
};
