#pragma once

#include "remote/records/I_MeterTestSetup.h"
#include "remote/records/I_TestResult.h"
#include "remote/records/MetrologyResult.h"
#include "remote/records/WaveformTarget.h"

namespace kelmremote {

// Base of the meter test results: the keys of its sequence result, target
// and metrology result, tag, weight, tolerance, type code, measured values,
// and by value (JSON only) the waveform target and metrology result.
class I_MeterTestResult : public I_TestResult
{
public:
    ~I_MeterTestResult() override;

    QJsonObject baseToJson() const override;
    KeyValues baseToKeyValue() const override;

    static const RecordFields<I_MeterTestResult>& fields();

    qint64 meterTestSequenceResultKey = 0;
    qint64 waveformTargetKey = 0;
    QString TAG;
    double weight = 1.0;
    double tolerance = 0.5;
    int mType = 0;
    qint64 metrologyResultKey = 0;
    double meterMeasured = 0.0;
    double error = 0.0;
    double registration = 0.0;
    WaveformTarget waveformTarget;
    MetrologyResult metrologyResult;
    double stabalizingTimeRemaining = 0.0;

protected:
    I_MeterTestResult(const QString& jsonName, const QString& tableName,
                      const QString& primaryKeyName);
    I_MeterTestResult(const QString& jsonName, const QString& tableName,
                      const QString& primaryKeyName, const QJsonObject& json);
    I_MeterTestResult(const QString& jsonName, const QString& tableName,
                      const QString& primaryKeyName, const KeyValues& row);
    I_MeterTestResult(const QString& jsonName, const QString& tableName,
                      const QString& primaryKeyName, const I_MeterTestSetup& setup);
    I_MeterTestResult(const I_MeterTestResult&) = default;
    I_MeterTestResult& operator=(const I_MeterTestResult&) = default;
};

} // namespace kelmremote
