/*
 * Wraps one setup object whose class is chosen at run time and forwards calls to it. The
 * constructors from JSON, a row or a TestType work out the kind, then build the object through
 * that kind's entry in a table of functions; the static name lookups use the same table without an
 * object. Accessors read the base class directly or go through heldField(), which can end in a
 * slot of the wrapper itself. A move leaves the source without an object: toJson(), toKeyValue()
 * and the heldField() accessors still work then, while the name getters and base-field accessors
 * need holdsObject() to be true.
 */
#include "remote/documents/GenTestSetup.h"

#include "remote/documents/HeldField.h"
#include "remote/records/CtAdmittanceTestSetup.h"
#include "remote/records/CtBurdenAndRatioTestSetup.h"
#include "remote/records/CtDemagnetizationTestSetup.h"
#include "remote/records/MeterAccuracyTestSetup.h"
#include "remote/records/MeterDemandTestSetup.h"
#include "remote/records/MeterDriveSetup.h"
#include "remote/records/MeterEnergyDeliveryTestSetup.h"
#include "remote/records/MeterTimeRunTestSetup.h"
#include "remote/records/MeterTimedRegisterTestSetup.h"

#include <QDebug>

#include <array>
#include <functional>

namespace kelmremote {

namespace {

using Held = std::unique_ptr<I_TestSetup>;

// The operations that depend on the concrete class, with the class erased, so one array can serve
// all kinds. The name entries are plain pointers to static functions and need no object.
struct SetupKind
{
    std::function<Held()> make;
    std::function<Held(const QJsonObject&)> fromJson;
    std::function<Held(const KeyValues&)> fromRow;
    std::function<Held(const I_TestSetup&)> copy;
    const QString& (*tableName)();
    const QString& (*primaryKeyName)();
    const QString& (*jsonName)();
};

// Fills an entry for the class S, which must be constructible from nothing, a JSON object, a row
// and another S, and must offer the three static name functions.
template<typename S>
SetupKind kindOf()
{
    return SetupKind{[]() -> Held { return std::make_unique<S>(); },
                     [](const QJsonObject& json) -> Held { return std::make_unique<S>(json); },
                     [](const KeyValues& row) -> Held { return std::make_unique<S>(row); },
                     [](const I_TestSetup& setup) -> Held {
                         // The cast is unchecked: the entry used must be the one for the object's
                         // real class, which is why type and held have to change together.
                         return std::make_unique<S>(static_cast<const S&>(setup));
                     },
                     &S::staticTableName, &S::staticPrimaryKeyName, &S::staticJsonName};
}

// In enumeration order.
const std::array<SetupKind, testTypeCount>& kinds()
{
    // Indexed by the TestType value, so the order matters. If testTypeCount grew without a new
    // entry, the last one would hold empty functions and null pointers.
    static const std::array<SetupKind, testTypeCount> table = {{
        kindOf<CtAdmittanceTestSetup>(),
        kindOf<CtBurdenAndRatioTestSetup>(),
        kindOf<CtDemagnetizationTestSetup>(),
        kindOf<MeterAccuracyTestSetup>(),
        kindOf<MeterDemandTestSetup>(),
        kindOf<MeterDriveSetup>(),
        kindOf<MeterEnergyDeliveryTestSetup>(),
        kindOf<MeterTimedRegisterTestSetup>(),
        kindOf<MeterTimeRunTestSetup>(),
    }};
    return table;
}

// Does no range check; callers test isKnownTestType() first or loop below testTypeCount.
const SetupKind& kind(TestType type)
{
    return kinds()[size_t(type)];
}

void warnUnknown(const char* signature)
{
    qWarning().noquote() << QString::fromLatin1(signature) + QStringLiteral(" Unknown test type");
}

} // namespace

GenTestSetup::GenTestSetup()
    : held(std::make_unique<MeterDriveSetup>())
{
}

GenTestSetup::GenTestSetup(const QJsonObject& json)
{
    // A missing or non-string value leaves the text null, and the search below still runs with it.
    const QJsonValue value = json.value(QStringLiteral("testType"));
    const QString text = value.isString() ? value.toString() : QString();
    for (int i = 0; i < testTypeCount; ++i) {
        if (text == testTypeNames().at(i)) {
            type = TestType(i);
            held = kind(type).fromJson(json);
            return;
        }
    }
    // Runs only after no kind text matched, so a kind's text takes precedence over a class's JSON
    // name.
    for (int i = 0; i < testTypeCount; ++i) {
        if (text == kind(TestType(i)).jsonName()) {
            type = TestType(i);
            held = kind(type).fromJson(json);
            return;
        }
    }
    holdDefault("GenTestSetup::GenTestSetup(const QJsonObject&)");
}

GenTestSetup::GenTestSetup(TestType testType)
{
    // An enum can carry any cast integer, so the value is checked before it is used as an index.
    if (!isKnownTestType(testType)) {
        holdDefault("GenTestSetup::GenTestSetup(TestType)");
        return;
    }
    type = testType;
    held = kind(type).make();
}

GenTestSetup::GenTestSetup(const KeyValues& row)
{
    // Only the column's presence counts, not its text. The lowest index wins: a row with the key
    // columns of both CtAdmittanceTestSetup (0) and MeterDriveSetup (5) gives the former.
    for (int i = 0; i < testTypeCount; ++i) {
        if (row.contains(kind(TestType(i)).primaryKeyName())) {
            type = TestType(i);
            held = kind(type).fromRow(row);
            return;
        }
    }
    holdDefault("GenTestSetup::GenTestSetup(const KeyValues&)");
}

// Deep copy through the kind's own copy function. Copying a wrapper that was moved from gives a
// default drive setup with a warning, not another empty wrapper.
GenTestSetup::GenTestSetup(const GenTestSetup& other)
{
    if (!other.held || !isKnownTestType(other.type)) {
        holdDefault("GenTestSetup::GenTestSetup(const GenTestSetup&)");
        return;
    }
    type = other.type;
    held = kind(type).copy(*other.held);
}

// Takes over the object without copying it. The source keeps its type but holds nothing, and this
// wrapper's fallback slots start fresh.
GenTestSetup::GenTestSetup(GenTestSetup&& other) noexcept
    : held(std::move(other.held))
    , type(other.type)
{
}

GenTestSetup& GenTestSetup::operator=(const GenTestSetup& other)
{
    // The copy is finished before anything here changes, so self-assignment works and an exception
    // while copying leaves this wrapper as it was.
    GenTestSetup copy(other);
    held = std::move(copy.held);
    type = copy.type;
    return *this;
}

GenTestSetup& GenTestSetup::operator=(GenTestSetup&& other) noexcept
{
    if (this != &other) {
        held = std::move(other.held);
        type = other.type;
    }
    return *this;
}

GenTestSetup::~GenTestSetup() = default;

// Sets type and held together so that they agree; the signature only names the caller in the
// warning.
void GenTestSetup::holdDefault(const char* signature)
{
    warnUnknown(signature);
    type = MeterDrive;
    held = std::make_unique<MeterDriveSetup>();
}

QJsonObject GenTestSetup::toJson() const
{
    return held ? held->toJson() : QJsonObject();
}

KeyValues GenTestSetup::toKeyValue() const
{
    return held ? held->toKeyValue() : KeyValues();
}

const QString& GenTestSetup::getTableName() const
{
    return held->getTableName();
}

const QString& GenTestSetup::getPrimaryKeyName() const
{
    return held->getPrimaryKeyName();
}

const QString& GenTestSetup::getJsonObjectName() const
{
    return held->getJsonName();
}

const QString& GenTestSetup::getTableName(TestType type)
{
    // An unknown type still yields a usable reference, the drive setup's name, along with the
    // warning.
    if (!isKnownTestType(type)) {
        warnUnknown("static const QString& GenTestSetup::getTableName(TestType)");
        return MeterDriveSetup::staticTableName();
    }
    return kind(type).tableName();
}

const QString& GenTestSetup::getPrimaryKeyName(TestType type)
{
    if (!isKnownTestType(type)) {
        warnUnknown("static const QString& GenTestSetup::getPrimaryKeyName(TestType)");
        return MeterDriveSetup::staticPrimaryKeyName();
    }
    return kind(type).primaryKeyName();
}

const QVector<TestType>& GenTestSetup::getAllTestTypes()
{
    // Same order as kinds(). The meter and CT lists below split these nine into six and three, so
    // a new kind belongs here and in one of those.
    static const QVector<TestType> types = {
        CtAdmittanceTest, CtBurdenAndRatioTest,    CtDemagnetizationTest,
        MeterAccuracyTest, MeterDemandTest,         MeterDrive,
        MeterEnergyDeliveryTest, MeterTimedRegisterTest, MeterTimeRunTest,
    };
    return types;
}

const QVector<TestType>& GenTestSetup::getMeterTestTypes()
{
    static const QVector<TestType> types = {MeterAccuracyTest,       MeterDemandTest,
                                            MeterDrive,              MeterEnergyDeliveryTest,
                                            MeterTimedRegisterTest, MeterTimeRunTest};
    return types;
}

const QVector<TestType>& GenTestSetup::getCtTestTypes()
{
    static const QVector<TestType> types = {CtAdmittanceTest, CtBurdenAndRatioTest,
                                            CtDemagnetizationTest};
    return types;
}

qint64& GenTestSetup::primaryKey()
{
    // Dereferences held unchecked, as do the other accessors for base-class fields; a moved-from
    // wrapper must not get here.
    return held->primaryKey;
}

bool& GenTestSetup::dirty()
{
    return held->dirty;
}

qint64& GenTestSetup::sequenceKey()
{
    return held->sequenceKey;
}

int& GenTestSetup::testIndex()
{
    return held->testIndex;
}

int& GenTestSetup::iterations()
{
    return held->iterations;
}

QString& GenTestSetup::testTypeName()
{
    return held->testType;
}

// If the held object is not an I_MeterTestSetup, or there is none, the caller gets the wrapper's
// slot. A value written there never reaches toJson() or toKeyValue(), which ask only the held
// object.
qint64& GenTestSetup::waveformSetupKey()
{
    return heldField(held.get(), fallback.key, &I_MeterTestSetup::waveformSetupKey);
}

QString& GenTestSetup::tag()
{
    return heldField(held.get(), fallback.text, &I_MeterTestSetup::TAG);
}

// The double accessors share one fallback number: with no matching class, a weight of 2.5 written
// here is also what tolerance() then returns.
double& GenTestSetup::weight()
{
    return heldField(held.get(), fallback.number, &I_MeterTestSetup::weight);
}

double& GenTestSetup::tolerance()
{
    return heldField(held.get(), fallback.number, &I_MeterTestSetup::tolerance);
}

int& GenTestSetup::mType()
{
    return heldField(held.get(), fallback.measurementType, &I_MeterTestSetup::mType);
}

WaveformSetup& GenTestSetup::waveformSetup()
{
    return heldField(held.get(), fallback.waveformSetup, &I_MeterTestSetup::waveformSetup);
}

int& GenTestSetup::pulses()
{
    return heldField(held.get(), fallback.count, &MeterAccuracyTestSetup::pulses);
}

double& GenTestSetup::intervalSeconds()
{
    return heldField(held.get(), fallback.number, &MeterDemandTestSetup::intervalSeconds);
}

double& GenTestSetup::subIntervalSeconds()
{
    return heldField(held.get(), fallback.number, &MeterDemandTestSetup::subIntervalSeconds);
}

bool& GenTestSetup::synToClock()
{
    return heldField(held.get(), fallback.flag, &MeterDemandTestSetup::synToClock);
}

double& GenTestSetup::seconds()
{
    // The classes are tried from left to right, and the first one the object can be cast to
    // supplies the field.
    return heldField(held.get(), fallback.number, &MeterDriveSetup::seconds,
                     &MeterTimedRegisterTestSetup::seconds, &MeterTimeRunTestSetup::seconds);
}

double& GenTestSetup::deliver()
{
    return heldField(held.get(), fallback.number, &MeterEnergyDeliveryTestSetup::deliver);
}

double& GenTestSetup::maxBurden()
{
    return heldField(held.get(), fallback.number, &CtBurdenAndRatioTestSetup::maxBurden,
                     &CtDemagnetizationTestSetup::maxBurden);
}

bool& GenTestSetup::includeRatios()
{
    return heldField(held.get(), fallback.flag, &CtBurdenAndRatioTestSetup::includeRatios);
}

} // namespace kelmremote
