#include "remote/documents/GenTestResult.h"

#include "remote/documents/HeldField.h"
#include "remote/records/CtAdmittanceTestResult.h"
#include "remote/records/CtBurdenAndRatioTestResult.h"
#include "remote/records/CtDemagnetizationTestResult.h"
#include "remote/records/MeterAccuracyTestResult.h"
#include "remote/records/MeterDemandTestResult.h"
#include "remote/records/MeterDriveResult.h"
#include "remote/records/MeterEnergyDeliveryTestResult.h"
#include "remote/records/MeterTimeRunTestResult.h"
#include "remote/records/MeterTimedRegisterTestResult.h"

#include <QDebug>

#include <array>
#include <functional>

namespace kelmremote {

namespace {

using Held = std::unique_ptr<I_TestResult>;

struct ResultKind
{
    std::function<Held()> make;
    std::function<Held(const QJsonObject&)> fromJson;
    std::function<Held(const KeyValues&)> fromRow;
    std::function<Held(const I_TestResult&)> copy;
    std::function<Held(const I_TestSetup&)> fromSetup;
    const QString& (*tableName)();
    const QString& (*primaryKeyName)();
    const QString& (*jsonName)();
};

template<typename R, typename S>
ResultKind kindOf()
{
    return ResultKind{[]() -> Held { return std::make_unique<R>(); },
                      [](const QJsonObject& json) -> Held { return std::make_unique<R>(json); },
                      [](const KeyValues& row) -> Held { return std::make_unique<R>(row); },
                      [](const I_TestResult& result) -> Held {
                          return std::make_unique<R>(static_cast<const R&>(result));
                      },
                      [](const I_TestSetup& setup) -> Held {
                          return std::make_unique<R>(static_cast<const S&>(setup));
                      },
                      &R::staticTableName, &R::staticPrimaryKeyName, &R::staticJsonName};
}

// In enumeration order.
const std::array<ResultKind, testTypeCount>& kinds()
{
    static const std::array<ResultKind, testTypeCount> table = {{
        kindOf<CtAdmittanceTestResult, CtAdmittanceTestSetup>(),
        kindOf<CtBurdenAndRatioTestResult, CtBurdenAndRatioTestSetup>(),
        kindOf<CtDemagnetizationTestResult, CtDemagnetizationTestSetup>(),
        kindOf<MeterAccuracyTestResult, MeterAccuracyTestSetup>(),
        kindOf<MeterDemandTestResult, MeterDemandTestSetup>(),
        kindOf<MeterDriveResult, MeterDriveSetup>(),
        kindOf<MeterEnergyDeliveryTestResult, MeterEnergyDeliveryTestSetup>(),
        kindOf<MeterTimedRegisterTestResult, MeterTimedRegisterTestSetup>(),
        kindOf<MeterTimeRunTestResult, MeterTimeRunTestSetup>(),
    }};
    return table;
}

const ResultKind& kind(TestType type)
{
    return kinds()[size_t(type)];
}

void warnUnknown(const char* signature)
{
    qWarning().noquote() << QString::fromLatin1(signature) + QStringLiteral(" Unknown test type");
}

} // namespace

GenTestResult::GenTestResult()
    : held(std::make_unique<MeterDriveResult>())
{
}

GenTestResult::GenTestResult(const QJsonObject& json)
{
    const QJsonValue value = json.value(QStringLiteral("testType"));
    const QString text = value.isString() ? value.toString() : QString();
    for (int i = 0; i < testTypeCount; ++i) {
        if (text == testTypeNames().at(i)) {
            type = TestType(i);
            held = kind(type).fromJson(json);
            return;
        }
    }
    for (int i = 0; i < testTypeCount; ++i) {
        if (text == kind(TestType(i)).jsonName()) {
            type = TestType(i);
            held = kind(type).fromJson(json);
            return;
        }
    }
    holdDefault("GenTestResult::GenTestResult(const QJsonObject&)");
}

GenTestResult::GenTestResult(TestType testType)
{
    if (!isKnownTestType(testType)) {
        holdDefault("GenTestResult::GenTestResult(TestType)");
        return;
    }
    type = testType;
    held = kind(type).make();
}

GenTestResult::GenTestResult(const GenTestSetup& setup)
{
    if (!setup.holdsObject() || !isKnownTestType(setup.getTestType())) {
        holdDefault("GenTestResult::GenTestResult(const GenTestSetup&)");
        return;
    }
    type = setup.getTestType();
    held = kind(type).fromSetup(setup.setup());
}

GenTestResult::GenTestResult(const KeyValues& row)
{
    for (int i = 0; i < testTypeCount; ++i) {
        if (row.contains(kind(TestType(i)).primaryKeyName())) {
            type = TestType(i);
            held = kind(type).fromRow(row);
            return;
        }
    }
    holdDefault("GenTestResult::GenTestResult(const KeyValues&)");
}

GenTestResult::GenTestResult(const GenTestResult& other)
{
    if (!other.held || !isKnownTestType(other.type)) {
        holdDefault("GenTestResult::GenTestResult(const GenTestResult&)");
        return;
    }
    type = other.type;
    held = kind(type).copy(*other.held);
}

GenTestResult::GenTestResult(GenTestResult&& other) noexcept
    : held(std::move(other.held))
    , type(other.type)
{
}

GenTestResult& GenTestResult::operator=(const GenTestResult& other)
{
    GenTestResult copy(other);
    held = std::move(copy.held);
    type = copy.type;
    return *this;
}

GenTestResult& GenTestResult::operator=(GenTestResult&& other) noexcept
{
    if (this != &other) {
        held = std::move(other.held);
        type = other.type;
    }
    return *this;
}

GenTestResult::~GenTestResult() = default;

void GenTestResult::holdDefault(const char* signature)
{
    warnUnknown(signature);
    type = MeterDrive;
    held = std::make_unique<MeterDriveResult>();
}

QJsonObject GenTestResult::toJson() const
{
    return held ? held->toJson() : QJsonObject();
}

KeyValues GenTestResult::toKeyValue() const
{
    return held ? held->toKeyValue() : KeyValues();
}

const QString& GenTestResult::getTableName() const
{
    return held->getTableName();
}

const QString& GenTestResult::getPrimaryKeyName() const
{
    return held->getPrimaryKeyName();
}

const QString& GenTestResult::getJsonObjectName() const
{
    return held->getJsonName();
}

const QString& GenTestResult::getTableName(TestType type)
{
    if (!isKnownTestType(type)) {
        warnUnknown("static const QString& GenTestResult::getTableName(TestType)");
        return MeterDriveResult::staticTableName();
    }
    return kind(type).tableName();
}

const QString& GenTestResult::getPrimaryKeyName(TestType type)
{
    if (!isKnownTestType(type)) {
        warnUnknown("static const QString& GenTestResult::getPrimaryKeyName(TestType)");
        return MeterDriveResult::staticPrimaryKeyName();
    }
    return kind(type).primaryKeyName();
}

const QVector<TestType>& GenTestResult::getAllTestTypes()
{
    return GenTestSetup::getAllTestTypes();
}

const QVector<TestType>& GenTestResult::getMeterTestTypes()
{
    return GenTestSetup::getMeterTestTypes();
}

const QVector<TestType>& GenTestResult::getCtTestTypes()
{
    return GenTestSetup::getCtTestTypes();
}

bool GenTestResult::isMeasuringMeterTest() const
{
    switch (type) {
    case MeterAccuracyTest:
    case MeterDemandTest:
    case MeterEnergyDeliveryTest:
    case MeterTimedRegisterTest:
    case MeterTimeRunTest:
        return true;
    default:
        return false;
    }
}

qint64& GenTestResult::primaryKey()
{
    return held->primaryKey;
}

bool& GenTestResult::dirty()
{
    return held->dirty;
}

int& GenTestResult::resultIndex()
{
    return held->resultIndex;
}

int& GenTestResult::iteration()
{
    return held->iteration;
}

bool& GenTestResult::passed()
{
    return held->passed;
}

QString& GenTestResult::testTypeName()
{
    return held->testType;
}

bool& GenTestResult::verifying()
{
    return held->verifying;
}

qint64& GenTestResult::meterTestSequenceResultKey()
{
    return heldField(held.get(), fallback.key, &I_MeterTestResult::meterTestSequenceResultKey);
}

qint64& GenTestResult::waveformTargetKey()
{
    return heldField(held.get(), fallback.key, &I_MeterTestResult::waveformTargetKey);
}

QString& GenTestResult::tag()
{
    return heldField(held.get(), fallback.text, &I_MeterTestResult::TAG);
}

double& GenTestResult::weight()
{
    return heldField(held.get(), fallback.number, &I_MeterTestResult::weight);
}

double& GenTestResult::tolerance()
{
    return heldField(held.get(), fallback.number, &I_MeterTestResult::tolerance);
}

int& GenTestResult::mType()
{
    return heldField(held.get(), fallback.measurementType, &I_MeterTestResult::mType);
}

qint64& GenTestResult::metrologyResultKey()
{
    return heldField(held.get(), fallback.key, &I_MeterTestResult::metrologyResultKey);
}

double& GenTestResult::meterMeasured()
{
    return heldField(held.get(), fallback.number, &I_MeterTestResult::meterMeasured);
}

double& GenTestResult::error()
{
    return heldField(held.get(), fallback.number, &I_MeterTestResult::error);
}

double& GenTestResult::registration()
{
    return heldField(held.get(), fallback.number, &I_MeterTestResult::registration);
}

WaveformTarget& GenTestResult::waveformTarget()
{
    return heldField(held.get(), fallback.waveformTarget, &I_MeterTestResult::waveformTarget);
}

MetrologyResult& GenTestResult::metrologyResult()
{
    return heldField(held.get(), fallback.metrologyResult, &I_MeterTestResult::metrologyResult);
}

double& GenTestResult::stabalizingTimeRemaining()
{
    return heldField(held.get(), fallback.number, &I_MeterTestResult::stabalizingTimeRemaining);
}

qint64& GenTestResult::siteTestSequenceResultKey()
{
    return heldField(held.get(), fallback.key, &I_CtTestResult::siteTestSequenceResultKey);
}

qint64& GenTestResult::ctKey()
{
    return heldField(held.get(), fallback.key, &I_CtTestResult::ctKey);
}

int& GenTestResult::pulses()
{
    return heldField(held.get(), fallback.count, &MeterAccuracyTestResult::pulses,
                     &MeterTimeRunTestResult::pulses);
}

double& GenTestResult::intervalSeconds()
{
    return heldField(held.get(), fallback.number, &MeterDemandTestResult::intervalSeconds);
}

double& GenTestResult::subIntervalSeconds()
{
    return heldField(held.get(), fallback.number, &MeterDemandTestResult::subIntervalSeconds);
}

double& GenTestResult::intervalMeasured()
{
    return heldField(held.get(), fallback.number, &MeterDemandTestResult::intervalMeasured);
}

double& GenTestResult::seconds()
{
    return heldField(held.get(), fallback.number, &MeterDriveResult::seconds,
                     &MeterTimedRegisterTestResult::seconds, &MeterTimeRunTestResult::seconds);
}

double& GenTestResult::delivered()
{
    return heldField(held.get(), fallback.number, &MeterEnergyDeliveryTestResult::delivered);
}

double& GenTestResult::millisiemens()
{
    return heldField(held.get(), fallback.number, &CtAdmittanceTestResult::millisiemens);
}

double& GenTestResult::maxBurden()
{
    return heldField(held.get(), fallback.number, &CtBurdenAndRatioTestResult::maxBurden);
}

bool& GenTestResult::includeRatios()
{
    return heldField(held.get(), fallback.flag, &CtBurdenAndRatioTestResult::includeRatios);
}

QVector<CtBurdenAndRatioTestMeasurement>& GenTestResult::burdenAndRatioMeasurements()
{
    return heldField(held.get(), fallback.measurements,
                     &CtBurdenAndRatioTestResult::burdenAndRatioMeasurements);
}

double& GenTestResult::maxCurrent()
{
    return heldField(held.get(), fallback.number, &CtDemagnetizationTestResult::maxCurrent);
}

double& GenTestResult::minCurrent()
{
    return heldField(held.get(), fallback.number, &CtDemagnetizationTestResult::minCurrent);
}

double& GenTestResult::maxMinCurrentRatio()
{
    return heldField(held.get(), fallback.number, &CtDemagnetizationTestResult::maxMinCurrentRatio);
}

double& GenTestResult::maxTargetBurden()
{
    return heldField(held.get(), fallback.number, &CtDemagnetizationTestResult::maxTargetBurden);
}

double& GenTestResult::maxMeasuredBurden()
{
    return heldField(held.get(), fallback.number, &CtDemagnetizationTestResult::maxMeasuredBurden);
}

QVector<double>& GenTestResult::measuredCurrent()
{
    return heldField(held.get(), fallback.numbers, &CtDemagnetizationTestResult::measuredCurrent);
}

} // namespace kelmremote
