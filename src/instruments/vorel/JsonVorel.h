#pragma once

#include "instruments/types/PartNumber.h"
#include "instruments/types/SerialNumber.h"
#include "instruments/vorel/VorelConfig.h"
#include "instruments/vorel/VorelFixedConfig.h"
#include "instruments/vorel/VorelPreferences.h"
#include "instruments/vorel/VorelStatus.h"
#include "protocol/JsonUnit.h"
#include "records/Meter.h"
#include "records/MeterSequenceResult.h"
#include "records/Sequence.h"
#include "records/WfgSetup.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// The client of one Vorel meter test board: the board's own commands on top
// of the commands every instrument answers. No state of its own; no
// meta-object of its own (it is a JsonUnit to the object system).
//
// Blocking forms wait 3000 ms unless noted and write the caller's object
// only on code 0. Asynchronous forms take the time-out and call back once
// with the result and the payload (its default on failure). Reads of a
// document or list report 305 when a code-0 reply lacks the member.
class JsonVorel : public JsonUnit
{
public:
    template <typename T>
    using DataLambda = std::function<void(ErrorCodeString, T)>;
    using BoolLambda = std::function<void(ErrorCodeString, bool)>;
    using RelaysLambda = std::function<void(ErrorCodeString, QMap<QString, bool>)>;

    static constexpr int sequenceResultsTimeoutMs = 5000;
    // The board's own wait for a custom serial packet is the caller's
    // time-out; ours adds this margin.
    static constexpr int customSerialMarginMs = 3000;

    explicit JsonVorel(const QString& host, QObject* parent = nullptr);
    ~JsonVorel() override;

    // Takes over the other unit's connection (see JsonUnit::operator=).
    JsonVorel& operator=(JsonUnit& other);
    JsonVorel& operator=(JsonVorel& other);

    // The base's raw status read stays reachable beside the typed one.
    using JsonUnit::getSystemStatus;

    // Documents
    ErrorCodeString getConfiguration(VorelConfig& config);
    void asyncGetConfiguration(int timeoutMs, DataLambda<VorelConfig> callback);
    ErrorCodeString getFixedConfig(VorelFixedConfig& fixedConfig);
    void asyncGetFixedConfig(int timeoutMs, DataLambda<VorelFixedConfig> callback);
    ErrorCodeString getUserPreferences(VorelPreferences& preferences);
    void asyncGetUserPreferences(int timeoutMs, DataLambda<VorelPreferences> callback);
    ErrorCodeString setUserPreferences(const VorelPreferences& preferences);
    void asyncSetUserPreferences(const VorelPreferences& preferences, int timeoutMs, eLambda callback);
    ErrorCodeString getSystemStatus(VorelStatus& status);
    void asyncGetSystemStatus(int timeoutMs, DataLambda<VorelStatus> callback);
    void asyncGetActiveSequence(int timeoutMs, DataLambda<Sequence> callback);
    // Waits sequenceResultsTimeoutMs.
    ErrorCodeString getSequenceResults(QVector<MeterSequenceResult>& results);
    void asyncGetSequenceResults(int timeoutMs, DataLambda<QVector<MeterSequenceResult>> callback);

    // Tests and meters
    ErrorCodeString setMeterInfo(const QVector<Meter>& meters, const QString& service);
    void asyncSetMeterInfo(const QVector<Meter>& meters, const QString& service, int timeoutMs,
                           eLambda callback);
    void asyncSaveTestResults(int timeoutMs, eLambda callback);
    void asyncSetMeterReadings(double kWHrF, double kWhrR, double kW, double kVarHrF, double kVarHrR,
                               double cKVar, int timeoutMs, eLambda callback);

    // Modes. Drive and pulse align send the set-up with its name and the
    // service; disconnect and PLC send their numbers as texts.
    ErrorCodeString runDriveMode(const QString& wfgSetupName, const WfgSetup& waveformSetup,
                                 const QString& service);
    void asyncRunDriveMode(const QString& wfgSetupName, const WfgSetup& waveformSetup, const QString& service,
                           int timeoutMs, eLambda callback);
    ErrorCodeString runPulseAlignMode(const QString& wfgSetupName, const WfgSetup& waveformSetup,
                                      const QString& service);
    void asyncRunPulseAlignMode(const QString& wfgSetupName, const WfgSetup& waveformSetup,
                                const QString& service, int timeoutMs, eLambda callback);
    ErrorCodeString runDisconnectMode(double current, double enaBV);
    ErrorCodeString runPlcMode(int voltage, double current);

    // Waveform files. The blocking reads give the result code only.
    ErrorCodeString waveformsGetNames();
    void asyncWaveformsGetNames(int timeoutMs, ErrorStringListLambda callback);
    ErrorCodeString waveformsRead(const QString& waveformName);
    void asyncWaveformsRead(const QString& waveformName, int timeoutMs, ErrorStringLambda callback);
    ErrorCodeString waveformsWrite(const QString& waveformName, const QString& waveform);
    void asyncWaveformsWrite(const QString& waveformName, const QString& waveform, int timeoutMs,
                             eLambda callback);

    // Service commands ("elevated" group; elevated access first).
    ErrorCodeString wfgCalMode();
    ErrorCodeString setConfig(const VorelConfig& config);
    ErrorCodeString setMcDeviceSerialPartNum(quint8 addr, const PartNumber& partNum,
                                             const SerialNumber& serialNum);
    // Waits timeoutMs + customSerialMarginMs; `response` (may be null)
    // receives the returned bytes when the reply carries them as text.
    ErrorCodeString customSerialBpp(quint8 addr, quint8 cmd0, quint8 cmd1, const QByteArray& payload,
                                    QByteArray* response, int expectedLenReturnBody, int timeoutMs);
    ErrorCodeString setVrmRelay(quint8 addr, int relay, bool state);
    void asyncSetVrmRelay(quint8 addr, int relay, bool state, int timeoutMs, eLambda callback);
    ErrorCodeString getVrmRelay(quint8 addr, int relay, bool& state);
    void asyncGetVrmRelay(quint8 addr, int relay, int timeoutMs, BoolLambda callback);
    ErrorCodeString setVrmForm(quint8 addr, quint8 form);
    void asyncSetVrmForm(quint8 addr, quint8 form, int timeoutMs, eLambda callback);
    ErrorCodeString getAllVrmRelays(quint8 addr, QMap<QString, bool>& relays);
    void asyncGetAllVrmRelays(quint8 addr, int timeoutMs, RelaysLambda callback);
    // A shell command run on the second (K8800) board; "timeout" carries the
    // same time-out as the request's own.
    void asyncRunK8800LinuxCommand(const QString& command, int timeoutMs, LinuxCommandLambda callback);
};
