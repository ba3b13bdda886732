/*
 * Wraps one test result, whose class is picked at run time, behind a uniform set of accessors. The
 * type-driven constructors map a test type to a class through classOf() and build the result into
 * held_, using placeholder() when no class fits. Copying and comparing repeat that mapping, then
 * confirm the real class with heldAs() before touching class-specific fields. The field accessors
 * go through fieldOr(), which returns a reference into the held result or to a default member of
 * the holder. A moved-from holder has a null held_, so its type queries and field accessors must
 * not be called before it is assigned to.
 */
#include "records/GenTestResult.h"

#include <QDebug>

#include <algorithm>

namespace {

enum class HeldClass { Meter, Ct, Vt, SiteScan, None };

// The first match wins. The meter branch is a numeric range, so it relies on the enum keeping the
// meter types together between MeterAccuracy and MeterDemand; a meter type added outside that
// range would match no meter class here and could end up as a placeholder.
HeldClass classOf(int type)
{
    if (type >= TestSetup::MeterAccuracy && type <= TestSetup::MeterDemand)
        return HeldClass::Meter;
    if (TestSetup::isCtTest(type))
        return HeldClass::Ct;
    if (TestSetup::isVtTest(type))
        return HeldClass::Vt;
    if (TestSetup::isSiteScanTest(type))
        return HeldClass::SiteScan;
    return HeldClass::None;
}

// Takes the result by value so that its type can be overwritten without touching the caller's
// object. MeterDrive replaces whatever type was there, and the other fields stay as they were.
std::unique_ptr<I_TestResult> placeholder(MeterTestResult result)
{
    result.testType = TestSetup::MeterDrive;
    return std::make_unique<MeterTestResult>(std::move(result));
}

// The static_cast checks nothing, so the caller must first have established with heldAs<T>() that
// held really is a T.
template <typename T>
std::unique_ptr<I_TestResult> copyOf(const I_TestResult& held)
{
    return std::make_unique<T>(static_cast<const T&>(held));
}

bool isOneOf(int type, std::initializer_list<int> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

} // namespace

GenTestResult::GenTestResult()
    : held_(placeholder(MeterTestResult()))
{
}

// The testType is kept as given, even one that does not belong to the class. Such a mismatch shows
// up later: a copy of the holder becomes a placeholder and a comparison gives false.
GenTestResult::GenTestResult(const MeterTestResult& result)
    : held_(std::make_unique<MeterTestResult>(result))
{
}

GenTestResult::GenTestResult(const CtTestResult& result)
    : held_(std::make_unique<CtTestResult>(result))
{
}

GenTestResult::GenTestResult(const SiteScanTestResult& result)
    : held_(std::make_unique<SiteScanTestResult>(result))
{
}

GenTestResult::GenTestResult(const QJsonValue& value)
{
    if (!value.isObject()) {
        qWarning().noquote() << Q_FUNC_INFO << "Not a jsonObj";
        held_ = placeholder(MeterTestResult(value));
        return;
    }
    const QJsonValue typeValue = value.toObject().value(QStringLiteral("testType"));
    // A testType that is not text counts as an empty name, so {"testType": 3} is not taken as the
    // type with number 3.
    const TestSetup::TestType type = stringToTestType(typeValue.isString() ? typeValue.toString() : QString());
    switch (classOf(type)) {
    case HeldClass::Meter: held_ = std::make_unique<MeterTestResult>(value); break;
    case HeldClass::Ct: held_ = std::make_unique<CtTestResult>(value); break;
    case HeldClass::Vt: held_ = std::make_unique<VtTestResult>(value); break;
    case HeldClass::SiteScan: held_ = std::make_unique<SiteScanTestResult>(value); break;
    case HeldClass::None:
        qWarning().noquote() << Q_FUNC_INFO << "Unknown test type";
        // The object is still read as a meter result, so whatever fields MeterTestResult finds in
        // it survive; the type alone is forced.
        held_ = placeholder(MeterTestResult(value));
        break;
    }
}

GenTestResult::GenTestResult(TestSetup::TestType type)
{
    switch (classOf(type)) {
    case HeldClass::Meter: held_ = std::make_unique<MeterTestResult>(); break;
    case HeldClass::Ct: held_ = std::make_unique<CtTestResult>(); break;
    case HeldClass::Vt: held_ = std::make_unique<VtTestResult>(); break;
    case HeldClass::SiteScan: held_ = std::make_unique<SiteScanTestResult>(); break;
    case HeldClass::None:
        qWarning().noquote() << Q_FUNC_INFO << "Unknown test type";
        held_ = placeholder(MeterTestResult());
        // Returns instead of breaking, because the assignment after the switch would put the
        // unknown type back over MeterDrive.
        return;
    }
    // Several types share one class, so the class alone does not fix the type: CtRatio and
    // CtBurden both build a CtTestResult and differ just by this assignment.
    held_->testType = type;
}

// Each class constructor receives the whole set-up, testType included, so no type is assigned
// after the switch as it is for a bare type.
GenTestResult::GenTestResult(const TestSetup& setup)
{
    switch (classOf(setup.testType)) {
    case HeldClass::Meter: held_ = std::make_unique<MeterTestResult>(setup); break;
    case HeldClass::Ct: held_ = std::make_unique<CtTestResult>(setup); break;
    case HeldClass::Vt: held_ = std::make_unique<VtTestResult>(setup); break;
    case HeldClass::SiteScan: held_ = std::make_unique<SiteScanTestResult>(setup); break;
    case HeldClass::None:
        qWarning().noquote() << Q_FUNC_INFO << "Unknown test type";
        held_ = placeholder(MeterTestResult(setup));
        break;
    }
}

// Makes a deep copy and needs other to hold a result. The type and the real class must agree,
// since heldResult() lets a caller change testType in place. For example, a held MeterTestResult
// whose type was set to CtRatio selects the Ct case, fails heldAs<CtTestResult>() and leaves the
// switch to become a placeholder.
GenTestResult::GenTestResult(const GenTestResult& other)
{
    Q_ASSERT(other.held_);
    const I_TestResult& held = *other.held_;
    // The class is the one the type names, provided the held object is of it.
    switch (classOf(held.testType)) {
    case HeldClass::Meter:
        if (other.heldAs<MeterTestResult>()) {
            held_ = copyOf<MeterTestResult>(held);
            return;
        }
        break;
    case HeldClass::Ct:
        if (other.heldAs<CtTestResult>()) {
            held_ = copyOf<CtTestResult>(held);
            return;
        }
        break;
    case HeldClass::Vt:
        if (other.heldAs<VtTestResult>()) {
            held_ = copyOf<VtTestResult>(held);
            return;
        }
        break;
    case HeldClass::SiteScan:
        if (other.heldAs<SiteScanTestResult>()) {
            held_ = copyOf<SiteScanTestResult>(held);
            return;
        }
        break;
    case HeldClass::None:
        break;
    }
    qWarning().noquote() << Q_FUNC_INFO << "Unknown test type";
    // A held meter result passes its values on to the placeholder. A result of another class
    // cannot be turned into one, so a default meter result takes its place and the values are not
    // carried over.
    const MeterTestResult* meter = other.heldAs<MeterTestResult>();
    held_ = placeholder(meter ? *meter : MeterTestResult());
}

GenTestResult::GenTestResult(GenTestResult&& other) noexcept
    : held_(std::move(other.held_))
{
}

GenTestResult& GenTestResult::operator=(const GenTestResult& other)
{
    // The copy is finished before held_ is replaced, so if copying throws, this holder keeps its
    // old result. Skipping self-assignment also keeps references handed out by the accessors
    // valid.
    if (this != &other) {
        GenTestResult copy(other);
        held_ = std::move(copy.held_);
    }
    return *this;
}

GenTestResult& GenTestResult::operator=(GenTestResult&& other) noexcept
{
    if (this != &other)
        held_ = std::move(other.held_);
    return *this;
}

GenTestResult::~GenTestResult() = default;

QJsonValue GenTestResult::toJsonValue() const
{
    // A moved-from holder gives a JSON null here, not a crash.
    return held_ ? held_->toJsonValue() : QJsonValue();
}

bool GenTestResult::operator==(const GenTestResult& other) const
{
    // Different types are ruled out first, so one switch on this side's type serves both holders.
    // Each case then checks both real classes, because a type can disagree with the object that
    // carries it.
    if (!held_ || !other.held_ || held_->testType != other.held_->testType)
        return false;
    switch (classOf(held_->testType)) {
    case HeldClass::Meter: {
        const auto *a = heldAs<MeterTestResult>(), *b = other.heldAs<MeterTestResult>();
        return a && b && *a == *b;
    }
    case HeldClass::Ct: {
        const auto *a = heldAs<CtTestResult>(), *b = other.heldAs<CtTestResult>();
        return a && b && *a == *b;
    }
    case HeldClass::Vt: {
        const auto *a = heldAs<VtTestResult>(), *b = other.heldAs<VtTestResult>();
        return a && b && *a == *b;
    }
    case HeldClass::SiteScan: {
        const auto *a = heldAs<SiteScanTestResult>(), *b = other.heldAs<SiteScanTestResult>();
        return a && b && *a == *b;
    }
    // A type without a class is never equal, so a holder with such a result is unequal even to
    // itself.
    case HeldClass::None:
        break;
    }
    return false;
}

TestSetup::TestType GenTestResult::testType() const
{
    return held_->testType;
}

// Asks TestSetup, whereas classOf() uses its own range. A type that classOf() counts as meter has
// to be accepted here too, or the meter accessors would give defaults for it.
bool GenTestResult::isMeterTest() const
{
    return TestSetup::isMeterTest(testType());
}

bool GenTestResult::isCtTest() const
{
    return TestSetup::isCtTest(testType());
}

bool GenTestResult::isVtTest() const
{
    return TestSetup::isVtTest(testType());
}

bool GenTestResult::isSiteScanTest() const
{
    return TestSetup::isSiteScanTest(testType());
}

bool GenTestResult::isOmbrel3Test() const
{
    return isOneOf(testType(), {TestSetup::Ombrel3RatioAndBurden, TestSetup::Ombrel3Demagnetization});
}

// Not exclusive with isBurdenTest(): CtRatioAndBurden and Ombrel3RatioAndBurden satisfy both.
bool GenTestResult::isRatioTest() const
{
    return isOneOf(testType(), {TestSetup::CtRatio, TestSetup::CtRatioAndBurden, TestSetup::Ombrel3RatioAndBurden});
}

bool GenTestResult::isBurdenTest() const
{
    return isOneOf(testType(),
                   {TestSetup::CtBurden, TestSetup::CtRatioAndBurden, TestSetup::Ombrel3RatioAndBurden});
}

// The union of isRatioTest() and isBurdenTest(), listed separately, so a type added to either
// belongs here as well. It also decides whether accClassMultiplier() and
// burdenAndRatioMeasurements() reach the held result.
bool GenTestResult::hasBurdenAndRatioMeasurements() const
{
    return isOneOf(testType(), {TestSetup::CtRatio, TestSetup::CtBurden, TestSetup::CtRatioAndBurden,
                                TestSetup::Ombrel3RatioAndBurden});
}

// MeterDrive is left out. metrologyResult() does not consult this list and returns the held field
// for whatever type isMeterTest() or isSiteScanTest() accepts.
bool GenTestResult::hasMetrologyResult() const
{
    return isOneOf(testType(), {TestSetup::MeterAccuracy, TestSetup::MeterTimeRun, TestSetup::MeterTimedRegister,
                                TestSetup::MeterEnergyDelivery, TestSetup::MeterDemand,
                                TestSetup::SiteScanSimple, TestSetup::SiteScanPlus});
}

// A 0 can be a stored key or the holder's default, so callers that must tell them apart check
// isMeterTest() first.
const qint64& GenTestResult::meterSequenceResultKey() const
{
    return fieldOr(isMeterTest(), &MeterTestResult::meterSequenceResultKey, fallbackKey_);
}

const qint64& GenTestResult::ctSequenceResultKey() const
{
    return fieldOr(isCtTest(), &CtTestResult::ctSequenceResultKey, fallbackKey_);
}

const qint64& GenTestResult::meterStationSequenceResultKey() const
{
    return fieldOr(isSiteScanTest(), &SiteScanTestResult::meterStationSequenceResultKey, fallbackKey_);
}

const QString& GenTestResult::tag() const
{
    return fieldOr(isMeterTest(), &MeterTestResult::tag, fallbackText_);
}

const double& GenTestResult::weight() const
{
    return fieldOr(isMeterTest(), &MeterTestResult::weight, fallbackNumber_);
}

const double& GenTestResult::tolerance() const
{
    return fieldOr(isMeterTest(), &MeterTestResult::tolerance, fallbackNumber_);
}

const double& GenTestResult::meterMeasured() const
{
    return fieldOr(isMeterTest(), &MeterTestResult::meterMeasured, fallbackNumber_);
}

const double& GenTestResult::percentError() const
{
    return fieldOr(isMeterTest(), &MeterTestResult::percentError, fallbackNumber_);
}

const double& GenTestResult::stabalizingTimeRemaining() const
{
    return fieldOr(isMeterTest(), &MeterTestResult::stabalizingTimeRemaining, fallbackNumber_);
}

const double& GenTestResult::slewTimeRemaining() const
{
    return fieldOr(isMeterTest(), &MeterTestResult::slewTimeRemaining, fallbackNumber_);
}

const TestSetup::MeasureType& GenTestResult::measureType() const
{
    return fieldOr(isMeterTest(), &MeterTestResult::measureType, fallbackMeasureType_);
}

const bool& GenTestResult::slewWaitingForFirstPulse() const
{
    return fieldOr(isMeterTest(), &MeterTestResult::slewWaitingForFirstPulse, fallbackFlag_);
}

const bool& GenTestResult::waitingFor15MinInterval() const
{
    return fieldOr(isMeterTest(), &MeterTestResult::waitingFor15MinInterval, fallbackFlag_);
}

const WfgTarget& GenTestResult::wfgTarget() const
{
    return fieldOr(isMeterTest(), &MeterTestResult::wfgTarget, fallbackWfgTarget_);
}

// Two separate classes have this member, and a member pointer is tied to one class, so site scans
// and meter tests each need their own call.
const MetrologyResult& GenTestResult::metrologyResult() const
{
    if (isSiteScanTest())
        return fieldOr(true, &SiteScanTestResult::metrologyResult, fallbackMetrology_);
    return fieldOr(isMeterTest(), &MeterTestResult::metrologyResult, fallbackMetrology_);
}

// Narrower than the class: a MeterDemand result is also a MeterTestResult, yet it gives 0 here
// whatever its pulses member holds.
const int& GenTestResult::pulses() const
{
    return fieldOr(isOneOf(testType(), {TestSetup::MeterAccuracy, TestSetup::MeterTimeRun}),
                   &MeterTestResult::pulses, fallbackInteger_);
}

// Goes by type as well, so MeterAccuracy gives 0.0 even when the held seconds is set.
const double& GenTestResult::seconds() const
{
    return fieldOr(isOneOf(testType(), {TestSetup::MeterDrive, TestSetup::MeterTimeRun,
                                        TestSetup::MeterTimedRegister}),
                   &MeterTestResult::seconds, fallbackNumber_);
}

const double& GenTestResult::energyDelivered() const
{
    return fieldOr(testType() == TestSetup::MeterEnergyDelivery, &MeterTestResult::energyDelivered,
                   fallbackNumber_);
}

const double& GenTestResult::subIntervalSeconds() const
{
    return fieldOr(testType() == TestSetup::MeterDemand, &MeterTestResult::subIntervalSeconds, fallbackNumber_);
}

const double& GenTestResult::intervalMeasured() const
{
    return fieldOr(testType() == TestSetup::MeterDemand, &MeterTestResult::intervalMeasured, fallbackNumber_);
}

const quint8& GenTestResult::phase() const
{
    if (isVtTest())
        return fieldOr(true, &VtTestResult::phase, fallbackPhase_);
    return fieldOr(isCtTest(), &CtTestResult::phase, fallbackPhase_);
}

const double& GenTestResult::millisiemens() const
{
    return fieldOr(testType() == TestSetup::CtAdmittance, &CtTestResult::millisiemens, fallbackNumber_);
}

// The default is 0.0, not a neutral 1.0, so a caller that multiplies by it should check
// hasBurdenAndRatioMeasurements() first.
const double& GenTestResult::accClassMultiplier() const
{
    return fieldOr(hasBurdenAndRatioMeasurements(), &CtTestResult::accClassMultiplier, fallbackNumber_);
}

const QVector<CtBurdenAndRatioMeasurement>& GenTestResult::burdenAndRatioMeasurements() const
{
    return fieldOr(hasBurdenAndRatioMeasurements(), &CtTestResult::burdenAndRatioMeasurements,
                   fallbackMeasurements_);
}

// Other types give an empty list, which looks the same as a demagnetization without readings.
const QVector<double>& GenTestResult::measuredCurrent() const
{
    return fieldOr(isOneOf(testType(), {TestSetup::CtDemagnetization, TestSetup::Ombrel3Demagnetization}),
                   &CtTestResult::measuredCurrent, fallbackCurrents_);
}

// The reference points into the held result for a site scan and must not be kept after the holder
// is assigned to or destroyed.
const QVector<SiteScanChanResult>& GenTestResult::chanResults() const
{
    return fieldOr(isSiteScanTest(), &SiteScanTestResult::chanResults, fallbackChannels_);
}
