#pragma once

#include "records/I_TestResult.h"
#include "records/MetrologyResult.h"
#include "records/WfgTarget.h"

#include <QMetaType>

// The result of one meter test: the set-up values it ran with, the metrology
// measurement, what it counted or measured and the meter's percent error.
// Which fields its forms carry depends on the test type.
class MeterTestResult : public I_TestResult
{
public:
    MeterTestResult() = default;
    explicit MeterTestResult(const QJsonValue& value);
    explicit MeterTestResult(const KeyValues& row);
    explicit MeterTestResult(const DbRow& row);
    explicit MeterTestResult(const TestSetup& setup);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    void writeValues(DbRowValues& row) const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("MeterTestResult"); }

    // validate, then the service must be a fixed service name or one that
    // getService knows, and the waveform target valid.
    ErrorCodeString validateForService(bool checkKey, const QString& service) const;

    // The test types whose results carry a percent error.
    bool hasPercentError() const;

    bool operator==(const MeterTestResult& other) const;
    bool operator!=(const MeterTestResult& other) const { return !(*this == other); }

    // Own columns carried by a result of this test type, in table order.
    static QStringList columns(TestSetup::TestType type);

    qint64 meterSequenceResultKey = 0;
    QString tag;
    double weight = 1.0;
    double tolerance = 0.5;
    QString wfgTargetName;
    WfgTarget wfgTarget;
    TestSetup::MeasureType measureType = TestSetup::MeasureType(0);
    int targetPulses = 1;
    double targetSeconds = 5.0;
    double targetEnergyDeliver = 10.0;
    double targetIntervalSeconds = 900.0;
    double targetSubIntervalSeconds = 180.0;
    bool syncToClock = false;
    MetrologyResult metrologyResult;
    int pulses = -1;
    double seconds = 0.0;
    double energyDelivered = 0.0;
    double subIntervalSeconds = 0.0;
    double intervalMeasured = 0.0;
    double meterMeasured = 0.0;
    double kWhrForward = 0.0;
    double kWhrReverse = 0.0;
    double kW = 0.0;
    double kVarForward = 0.0;
    double kVarReverse = 0.0;
    double cKVar = 0.0;
    double percentError = 0.0;
    // Live values of a running test, in the JSON form only.
    double stabalizingTimeRemaining = 0.0;
    double slewTimeRemaining = 0.0;
    bool slewWaitingForFirstPulse = false;
    bool waitingFor15MinInterval = false;
};

Q_DECLARE_METATYPE(MeterTestResult)
