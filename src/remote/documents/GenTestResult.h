#pragma once

#include "remote/core/I_Jsonable.h"
#include "remote/documents/GenTestSetup.h"
#include "remote/documents/KeyValues.h"
#include "remote/documents/TestType.h"
#include "remote/records/CtBurdenAndRatioTestMeasurement.h"
#include "remote/records/I_TestResult.h"
#include "remote/records/MetrologyResult.h"
#include "remote/records/WaveformTarget.h"

#include <QJsonObject>
#include <QVector>

#include <memory>

namespace kelmremote {

// Owns one test result of any of the nine kinds together with its kind. A
// kind that cannot be told gives a default drive result and a warning.
class GenTestResult : public I_Jsonable
{
public:
    GenTestResult();
    // "testType" picks the class: a kind's text, or a result class's own
    // JSON object name as every result writes it.
    explicit GenTestResult(const QJsonObject& json);
    explicit GenTestResult(TestType type);
    // A new result of the setup's kind, built from the held setup.
    explicit GenTestResult(const GenTestSetup& setup);
    // The first result primary-key column the row holds picks the class.
    explicit GenTestResult(const KeyValues& row);
    GenTestResult(const GenTestResult& other);
    GenTestResult(GenTestResult&& other) noexcept;
    GenTestResult& operator=(const GenTestResult& other);
    GenTestResult& operator=(GenTestResult&& other) noexcept;
    ~GenTestResult() override;

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const;
    const QString& getTableName() const;
    const QString& getPrimaryKeyName() const;
    const QString& getJsonObjectName() const;

    static const QString& getTableName(TestType type);
    static const QString& getPrimaryKeyName(TestType type);
    static const QVector<TestType>& getAllTestTypes();
    static const QVector<TestType>& getMeterTestTypes();
    static const QVector<TestType>& getCtTestTypes();

    TestType getTestType() const { return type; }
    // False only after the held object was moved away.
    bool holdsObject() const { return bool(held); }
    bool isMeasuringMeterTest() const;
    // The held result; a moved-from wrapper holds none.
    I_TestResult& result() { return *held; }
    const I_TestResult& result() const { return *held; }

    qint64& primaryKey();
    bool& dirty();
    int& resultIndex();
    int& iteration();
    bool& passed();
    QString& testTypeName();
    bool& verifying();
    qint64& meterTestSequenceResultKey();
    qint64& waveformTargetKey();
    QString& tag();
    double& weight();
    double& tolerance();
    int& mType();
    qint64& metrologyResultKey();
    double& meterMeasured();
    double& error();
    double& registration();
    WaveformTarget& waveformTarget();
    MetrologyResult& metrologyResult();
    double& stabalizingTimeRemaining();
    qint64& siteTestSequenceResultKey();
    qint64& ctKey();
    int& pulses();
    double& intervalSeconds();
    double& subIntervalSeconds();
    double& intervalMeasured();
    double& seconds();
    double& delivered();
    double& millisiemens();
    double& maxBurden();
    bool& includeRatios();
    QVector<CtBurdenAndRatioTestMeasurement>& burdenAndRatioMeasurements();
    double& maxCurrent();
    double& minCurrent();
    double& maxMinCurrentRatio();
    double& maxTargetBurden();
    double& maxMeasuredBurden();
    QVector<double>& measuredCurrent();

private:
    // What an accessor hands out when the held result has no such field;
    // each wrapper has its own, never copied or moved.
    struct Fallbacks
    {
        QString text;
        bool flag = false;
        int count = 0;
        double number = 0.0;
        qint64 key = 0;
        int measurementType = 0;
        QVector<CtBurdenAndRatioTestMeasurement> measurements;
        QVector<double> numbers;
        WaveformTarget waveformTarget;
        MetrologyResult metrologyResult;
    };

    void holdDefault(const char* signature);

    std::unique_ptr<I_TestResult> held;
    TestType type = MeterDrive;
    Fallbacks fallback;
};

} // namespace kelmremote
