/*
 * Converts one meter test result to and from JSON, text rows and database rows, and checks it
 * against the rules of its test type. A single table describes each own field once, and two
 * selections from it decide what a form carries: the common fields and those picked by testType.
 * Reading, writing, comparing and listing columns all go through these same selections, in the
 * order base class, common, type. The base part has to be read first, because testType must be
 * known before the type's selection can be chosen. A field outside the selection is neither
 * written nor compared.
 */
#include "records/MeterTestResult.h"

#include "instruments/tables/Service.h"
#include "records/NamedColumn.h"
#include "records/RecordFieldSelection.h"

#include <QDebug>

#include <cmath>

namespace {

using R = MeterTestResult;
using Selection = RecordFieldSelection<R>;

// An embedded record: nested in JSON, named in the row by its key column.
template <typename Child>
FieldTable<R>::Field embedded(const QString& key, Child R::*member)
{
    // Sets just the JSON and equality functions. With no toText, a selection's writeRow and
    // columns() pass over this field; the row side is supplied by the matching embeddedKey entry.
    return FieldTable<R>::Field{
        key,
        [member](const R& r) { return QJsonValue((r.*member).toJson()); },
        [member](const QJsonValue& v, R& r) { r.*member = Child(v); },
        [member](const R& a, const R& b) { return a.*member == b.*member; }};
}

// The row half of an embedded record: its recordKey alone. Reading it back fills in the child's
// key and leaves the child's other members as they were.
template <typename Child>
FieldTable<R>::Field embeddedKey(const QString& column, Child R::*member)
{
    // The JSON and equality functions stay null, so this key neither appears as a separate JSON
    // entry nor is compared twice; embedded() already covers the whole child.
    FieldTable<R>::Field f{column, nullptr, nullptr, nullptr};
    f.toText = [member](const R& r) { return toDbText((r.*member).recordKey); };
    f.fromText = [member](const QString& t, R& r) { fromDbText(t, (r.*member).recordKey); };
    return f;
}

const RecordFields<R>& fields()
{
    // The selections keep pointers to the entries of this table, so it is a static that is built
    // once and not changed afterwards. A name used in a selection must match a key here exactly,
    // or the selection's assertion fails.
    static const RecordFields<R> table = RecordFields<R>()
        .column(QStringLiteral("meterSequenceResultKey"), &R::meterSequenceResultKey)
        .column(QStringLiteral("tag"), &R::tag)
        .column(QStringLiteral("weight"), &R::weight)
        .column(QStringLiteral("tolerance"), &R::tolerance)
        .column(QStringLiteral("wfgTargetName"), &R::wfgTargetName)
        .column(embedded(QStringLiteral("wfgTarget"), &R::wfgTarget))
        .column(embeddedKey(QStringLiteral("wfgTargetKey"), &R::wfgTarget))
        .column(namedColumn(QStringLiteral("measureType"), &R::measureType, measureTypeToString,
                            stringToMeasureType))
        .column(QStringLiteral("targetPulses"), &R::targetPulses)
        .column(QStringLiteral("targetSeconds"), &R::targetSeconds)
        .column(QStringLiteral("targetEnergyDeliver"), &R::targetEnergyDeliver)
        .column(QStringLiteral("targetIntervalSeconds"), &R::targetIntervalSeconds)
        .column(QStringLiteral("targetSubIntervalSeconds"), &R::targetSubIntervalSeconds)
        .column(QStringLiteral("syncToClock"), &R::syncToClock)
        .column(embedded(QStringLiteral("metrologyResult"), &R::metrologyResult))
        .column(embeddedKey(QStringLiteral("metrologyResultKey"), &R::metrologyResult))
        .column(QStringLiteral("pulses"), &R::pulses)
        .column(QStringLiteral("seconds"), &R::seconds)
        .column(QStringLiteral("energyDelivered"), &R::energyDelivered)
        .column(QStringLiteral("subIntervalSeconds"), &R::subIntervalSeconds)
        .column(QStringLiteral("intervalMeasured"), &R::intervalMeasured)
        .column(QStringLiteral("meterMeasured"), &R::meterMeasured)
        .column(QStringLiteral("kWhrForward"), &R::kWhrForward)
        .column(QStringLiteral("kWhrReverse"), &R::kWhrReverse)
        .column(QStringLiteral("kW"), &R::kW)
        .column(QStringLiteral("kVarForward"), &R::kVarForward)
        .column(QStringLiteral("kVarReverse"), &R::kVarReverse)
        .column(QStringLiteral("cKVar"), &R::cKVar)
        .column(QStringLiteral("percentError"), &R::percentError)
        .jsonOnly(QStringLiteral("stabalizingTimeRemaining"), &R::stabalizingTimeRemaining)
        .jsonOnly(QStringLiteral("slewTimeRemaining"), &R::slewTimeRemaining)
        .jsonOnly(QStringLiteral("slewWaitingForFirstPulse"), &R::slewWaitingForFirstPulse)
        .jsonOnly(QStringLiteral("waitingFor15MinInterval"), &R::waitingFor15MinInterval);
    return table;
}

// Carried by every meter test result.
const Selection& common()
{
    // An embedded record needs both of its names here: "wfgTarget" serves JSON and equality,
    // "wfgTargetKey" serves the row. Leaving one out would drop the record from those forms
    // without an error. The order of the names is also the order in which columns() returns them.
    static const Selection s(fields(), {"meterSequenceResultKey", "tag", "weight", "tolerance", "measureType",
                                        "metrologyResult", "metrologyResultKey", "meterMeasured",
                                        "percentError", "wfgTargetName", "wfgTarget", "wfgTargetKey"});
    return s;
}

// Carried by a result of the given type; none for a type outside 0..6.
const Selection& ofType(int type)
{
    // The position in this list is the numeric value of the test type, so the entries must stay in
    // the order of the enumeration. Type 2, for example, takes the third entry: seconds, pulses
    // and the live values together.
    static const QVector<Selection> byType{
        Selection(fields(), {"targetPulses", "pulses", "stabalizingTimeRemaining", "slewTimeRemaining",
                             "slewWaitingForFirstPulse"}),
        Selection(fields(), {"targetSeconds", "seconds"}),
        Selection(fields(), {"targetSeconds", "seconds", "pulses", "stabalizingTimeRemaining",
                             "slewTimeRemaining", "slewWaitingForFirstPulse"}),
        Selection(fields(), {"targetSeconds", "seconds"}),
        Selection(fields(), {"targetEnergyDeliver", "energyDelivered"}),
        Selection(fields(), {"targetIntervalSeconds", "targetSubIntervalSeconds", "syncToClock",
                             "subIntervalSeconds", "intervalMeasured", "waitingFor15MinInterval"}),
        Selection(fields(), {"kWhrForward", "kWhrReverse", "kW", "kVarForward", "kVarReverse", "cKVar"}),
    };
    // An empty selection reads and writes nothing and finds any two records equal, so a result
    // without a known type is handled by its common fields alone.
    static const Selection none;
    // Both alternatives are const objects of static storage, so the reference returned stays valid
    // and no selection is copied.
    return type >= 0 && type < byType.size() ? byType.at(type) : none;
}

} // namespace

// A key that is absent keeps the member's default, such as 0.5 for tolerance. A key that belongs
// to another type is ignored: with type 1, a "pulses" entry of 12 is not read and pulses stays -1.
MeterTestResult::MeterTestResult(const QJsonValue& value)
    : I_TestResult(value)
{
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    common().read(object, *this);
    ofType(testType).read(object, *this);
}

// The temporary KeyValuesRow lives until the delegated constructor has finished, so text rows and
// database rows share one reading path.
MeterTestResult::MeterTestResult(const KeyValues& row)
    : MeterTestResult(KeyValuesRow(row))
{
}

// Of wfgTarget and metrologyResult only the recordKey comes from this row. Their contents keep the
// defaults until the caller loads them.
MeterTestResult::MeterTestResult(const DbRow& row)
    : I_TestResult(row)
{
    common().readRow(row, *this);
    ofType(testType).readRow(row, *this);
}

// Takes over the targets of every test type, whichever one the set-up has; the selection later
// decides which of them are carried. Measured values keep their defaults, for example pulses at
// -1, and meterSequenceResultKey stays 0, so validate(true) fails until the key has been assigned.
MeterTestResult::MeterTestResult(const TestSetup& setup)
    : I_TestResult(setup)
    , tag(setup.mtTag)
    , weight(setup.mtWeight)
    , tolerance(setup.mtTolerance)
    , wfgTargetName(setup.wfgSetupName)
    , wfgTarget(setup.wfgSetup)
    , measureType(setup.mtMeasureType)
    , targetPulses(setup.mtTargetPulses)
    , targetSeconds(setup.mtTargetSeconds)
    , targetEnergyDeliver(setup.mtTargetEnergyDeliver)
    , targetIntervalSeconds(setup.mtTargetIntervalSeconds)
    , targetSubIntervalSeconds(setup.mtTargetSubIntervalSeconds)
    , syncToClock(setup.mtSyncToClock)
{
}

// Fields of other test types are left out, so an object read back from this JSON has their
// defaults, whatever values they held here.
QJsonObject MeterTestResult::toJson() const
{
    QJsonObject object = I_TestResult::toJson();
    common().write(*this, object);
    ofType(testType).write(*this, object);
    return object;
}

// The row refers to wfgTarget and metrologyResult by key only, so their keys must be set before
// this is called. The live values of a running test are not part of it.
KeyValues MeterTestResult::toKeyValue() const
{
    KeyValues row = I_TestResult::toKeyValue();
    common().writeRow(*this, row);
    ofType(testType).writeRow(*this, row);
    return row;
}

// Follows the same sequence as toKeyValue, using typed values instead of text.
void MeterTestResult::writeValues(DbRowValues& row) const
{
    writeTestResultValues(row);
    common().writeValues(*this, row);
    ofType(testType).writeValues(*this, row);
}

// Returns the first rule that is broken, so the order of the checks decides which message the
// caller sees. An errorCode of 0 means valid. checkKey is passed on to the base class and both
// embedded records, so keys are demanded of all of them or of none.
ErrorCodeString MeterTestResult::validate(bool checkKey) const
{
    const ErrorCodeString base = I_TestResult::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    if (!TestSetup::isMeterTest(testType))
        return invalid(QStringLiteral("testType should be that of a Meter test!"));
    if (checkKey && meterSequenceResultKey == 0)
        return invalid(QStringLiteral("meterTestSequenceResultKey should not be empty!"));
    if (tag.isEmpty())
        return invalid(QStringLiteral("tag cannot be empty!"));
    if (!TestSetup::loadPointCodes().contains(wfgTargetName))
        return invalid(QStringLiteral("Unsupported wfgTargetName!"));
    const ErrorCodeString target = wfgTarget.validate(checkKey);
    if (target.errorCode != 0)
        return target;
    if (weight < 0)
        return invalid(QStringLiteral("Cannot have a negative weight!"));
    if (tolerance < 0)
        return invalid(QStringLiteral("Cannot have a negative tolerance!"));
    const ErrorCodeString metrology = metrologyResult.validate(checkKey);
    if (metrology.errorCode != 0)
        return metrology;
    // A MeterDrive result is accepted with any measureType.
    if (testType != TestSetup::MeterDrive && !TestSetup::allMeasureTypes().contains(measureType))
        return invalid(QStringLiteral("Invalid measureType!"));
    // A test that ended with an error may have incomplete measurements, so the pass mark, the
    // targets and the counts are not checked for it. The checks above still apply.
    if (!testError.isEmpty())
        return ErrorCodeString();
    // The limit itself counts as passed: with a tolerance of 0.5, an error of -0.5 is accepted and
    // -0.6 is refused. A result marked as not passed is accepted with any error.
    if (passed && std::fabs(percentError) > tolerance)
        return invalid(QStringLiteral("Invalid passed!"));
    switch (testType) {
    case TestSetup::MeterAccuracy:
        if (targetPulses < 1)
            return invalid(QStringLiteral("targePulses should be at least 1!"));
        // The member starts at -1, so that value is allowed as well as 0 and above; -2 is the
        // first count refused.
        if (pulses < -1)
            return invalid(QStringLiteral("pulses should not be < -1!"));
        break;
    case TestSetup::MeterDrive:
    case TestSetup::MeterTimedRegister:
        if (targetSeconds < 1.0)
            return invalid(QStringLiteral("targetSeconds should be at least 1!"));
        if (seconds < 0)
            return invalid(QStringLiteral("seconds should not be negative!"));
        break;
    case TestSetup::MeterTimeRun:
        if (targetSeconds < 1.0)
            return invalid(QStringLiteral("targetSeconds should at least be 1!"));
        if (seconds < 0)
            return invalid(QStringLiteral("seconds should not be negative!"));
        if (pulses < -1)
            return invalid(QStringLiteral("pulses should not be < -1!"));
        break;
    case TestSetup::MeterEnergyDelivery:
        if (targetEnergyDeliver < 0)
            return invalid(QStringLiteral("targetEnergyDeliver should not be negative!"));
        break;
    case TestSetup::MeterDemand:
        if (targetIntervalSeconds < 1.0)
            return invalid(QStringLiteral("targetIntervalSeconds should at least be 1!"));
        if (targetSubIntervalSeconds < 1.0)
            return invalid(QStringLiteral("targetSubIntervalSeconds should at least be 1!"));
        if (subIntervalSeconds < 0)
            return invalid(QStringLiteral("subIntervalSeconds should not be negative!"));
        break;
    // Types without a case, such as MeterReadings, have no target or count to check.
    default:
        break;
    }
    return ErrorCodeString();
}

ErrorCodeString MeterTestResult::validateForService(bool checkKey, const QString& service) const
{
    const ErrorCodeString own = validate(checkKey);
    if (own.errorCode != 0)
        return own;
    // A service is unknown when getService returns an entry with an empty name. The fixed names
    // are looked up first, so they need no such entry.
    if (extraResultServiceNames().contains(service) || !getService(service).name.isEmpty())
        return wfgTarget.validate(checkKey);
    return invalid(QStringLiteral("Unknown service"));
}

// Answers by type only. percentError is a common field and is still written for the types that
// return false here.
bool MeterTestResult::hasPercentError() const
{
    switch (testType) {
    case TestSetup::MeterAccuracy:
    case TestSetup::MeterTimeRun:
    case TestSetup::MeterTimedRegister:
    case TestSetup::MeterEnergyDelivery:
    case TestSetup::MeterDemand:
        return true;
    default:
        return false;
    }
}

bool MeterTestResult::operator==(const MeterTestResult& other) const
{
    if (!I_TestResult::operator==(other) || !common().equal(*this, other))
        return false;
    // Type -1 is let through and compared by its common fields alone. Any other type out of range
    // makes the result unequal even to itself, and the warning appears only when the base and
    // common parts already match.
    if (testType < -1 || testType > TestSetup::MeterReadings) {
        qWarning().noquote() << Q_FUNC_INFO
                             << QStringLiteral("This should never happen! Invalid test type for MeterTestResult : ")
                                    + testTypeToString(testType);
        return false;
    }
    return ofType(testType).equal(*this, other);
}

// Lists the database columns only: embedded records appear through their key columns, and
// JSON-only fields are absent. For type 0 the five selected names add just targetPulses and
// pulses. Base class columns are not included.
QStringList MeterTestResult::columns(TestSetup::TestType type)
{
    return common().columns() + ofType(type).columns();
}
