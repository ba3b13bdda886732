#pragma once

#include "core/I_Jsonable.h"
#include "records/CtBurdenAndRatioMeasurement.h"
#include "records/CtTestResult.h"
#include "records/MeterTestResult.h"
#include "records/MetrologyResult.h"
#include "records/SiteScanChanResult.h"
#include "records/SiteScanTestResult.h"
#include "records/VtTestResult.h"
#include "records/WfgTarget.h"

#include <QMetaType>

#include <memory>

// Holds the result of one test of any type, choosing its class by test type:
// meter types 0-5 a MeterTestResult, CT types a CtTestResult, VT types a
// VtTestResult, site scans a SiteScanTestResult. Any other type (meter
// readings, the EVSE types, none) gives a placeholder: a MeterTestResult of
// type MeterDrive, with a warning in the log.
//
// The accessors reach into the held result when it is of the class that has
// the field, and otherwise give a default value of the holder.
class GenTestResult : public I_Jsonable
{
public:
    // The placeholder, without a warning.
    GenTestResult();
    explicit GenTestResult(const MeterTestResult& result);
    explicit GenTestResult(const CtTestResult& result);
    explicit GenTestResult(const SiteScanTestResult& result);
    // The class named by the object's "testType".
    explicit GenTestResult(const QJsonValue& value);
    // A default result of that type.
    explicit GenTestResult(TestSetup::TestType type);
    explicit GenTestResult(const TestSetup& setup);
    GenTestResult(const GenTestResult& other);
    // The moved-from holder holds nothing until it is assigned to.
    GenTestResult(GenTestResult&& other) noexcept;
    GenTestResult& operator=(const GenTestResult& other);
    GenTestResult& operator=(GenTestResult&& other) noexcept;
    ~GenTestResult() override;

    // The held result's own JSON object.
    QJsonValue toJsonValue() const override;

    // Equal when both hold results of the same type that are equal by
    // their class's equality.
    bool operator==(const GenTestResult& other) const;
    bool operator!=(const GenTestResult& other) const { return !(*this == other); }

    // The held result; null only in a moved-from holder.
    const I_TestResult* heldResult() const { return held_.get(); }
    I_TestResult* heldResult() { return held_.get(); }

    TestSetup::TestType testType() const;

    bool isMeterTest() const;
    bool isCtTest() const;
    bool isVtTest() const;
    bool isSiteScanTest() const;
    bool isOmbrel3Test() const;
    bool isRatioTest() const;
    bool isBurdenTest() const;
    bool hasBurdenAndRatioMeasurements() const;
    bool hasMetrologyResult() const;

    // Base fields of the held result.
    qint64& recordKey() { return held_->recordKey; }
    const qint64& recordKey() const { return held_->recordKey; }
    bool& dirty() { return held_->dirty; }
    const bool& dirty() const { return held_->dirty; }
    int& testIndex() { return held_->testIndex; }
    const int& testIndex() const { return held_->testIndex; }
    int& testIteration() { return held_->testIteration; }
    const int& testIteration() const { return held_->testIteration; }
    bool& passed() { return held_->passed; }
    const bool& passed() const { return held_->passed; }
    QString& testError() { return held_->testError; }
    const QString& testError() const { return held_->testError; }

    // Fields of one class of result; the holder's default value otherwise.
    const qint64& meterSequenceResultKey() const;
    const qint64& ctSequenceResultKey() const;
    const qint64& meterStationSequenceResultKey() const;
    const QString& tag() const;
    const double& weight() const;
    const double& tolerance() const;
    const double& meterMeasured() const;
    const double& percentError() const;
    const double& stabalizingTimeRemaining() const;
    const double& slewTimeRemaining() const;
    const TestSetup::MeasureType& measureType() const;
    const bool& slewWaitingForFirstPulse() const;
    const bool& waitingFor15MinInterval() const;
    const WfgTarget& wfgTarget() const;
    const MetrologyResult& metrologyResult() const;
    const int& pulses() const;
    const double& seconds() const;
    const double& energyDelivered() const;
    const double& subIntervalSeconds() const;
    const double& intervalMeasured() const;
    const quint8& phase() const;
    const double& millisiemens() const;
    const double& accClassMultiplier() const;
    const QVector<CtBurdenAndRatioMeasurement>& burdenAndRatioMeasurements() const;
    const QVector<double>& measuredCurrent() const;
    const QVector<SiteScanChanResult>& chanResults() const;

private:
    template <typename T>
    const T* heldAs() const
    {
        return dynamic_cast<const T*>(held_.get());
    }

    // The field of the held result when its type is one that has it.
    template <typename T, typename M>
    const M& fieldOr(bool applies, M T::*member, const M& fallback) const
    {
        const T* result = applies ? heldAs<T>() : nullptr;
        return result ? result->*member : fallback;
    }

    std::unique_ptr<I_TestResult> held_;
    QString fallbackText_;
    bool fallbackFlag_ = false;
    quint8 fallbackPhase_ = 0;
    int fallbackInteger_ = 0;
    double fallbackNumber_ = 0.0;
    qint64 fallbackKey_ = 0;
    TestSetup::MeasureType fallbackMeasureType_ = TestSetup::MeasureType(0);
    QVector<CtBurdenAndRatioMeasurement> fallbackMeasurements_;
    QVector<SiteScanChanResult> fallbackChannels_;
    QVector<double> fallbackCurrents_;
    WfgTarget fallbackWfgTarget_;
    MetrologyResult fallbackMetrology_;
};

Q_DECLARE_METATYPE(GenTestResult)
