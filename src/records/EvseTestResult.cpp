/*
 * Holds the result of one EVSE test, converts it to and from JSON and rows, and computes the
 * energy and sales errors that decide whether a load test passed. The test type steers nearly
 * everything: it selects which fields are read, written and compared, which checks apply and how
 * the result is assessed. The base class therefore has to supply testType before any type-specific
 * selection is made. Assessment is a separate step that the caller runs once the measurements,
 * price and tolerance are filled in.
 */
#include "records/EvseTestResult.h"

#include "records/RecordFieldSelection.h"

#include <QDebug>

#include <cmath>

namespace {

using R = EvseTestResult;
using Selection = RecordFieldSelection<R>;

// The full list of fields, from which the selections below pick by name. A new field must be
// entered here and then in formsOf() to be stored, and in comparedByAll() or comparedOf() to count
// in equality.
const RecordFields<R>& fields()
{
    static const RecordFields<R> table = RecordFields<R>()
        .column(QStringLiteral("evseSequenceResultKey"), &R::evseSequenceResultKey)
        .column(QStringLiteral("simTestName"), &R::simTestName)
        .column(QStringLiteral("simTargetCurrent"), &R::simTargetCurrent)
        .column(QStringLiteral("simTargetVoltage"), &R::simTargetVoltage)
        .column(QStringLiteral("simTargetSeconds"), &R::simTargetSeconds)
        .column(QStringLiteral("simTargetEnergy"), &R::simTargetEnergy)
        .jsonOnly(QStringLiteral("simIs800Vdc"), &R::simIs800Vdc)
        .column(QStringLiteral("seconds"), &R::seconds)
        .column(QStringLiteral("measuredEnergy"), &R::measuredEnergy)
        .column(QStringLiteral("evseEnergyReading"), &R::evseEnergyReading)
        .column(QStringLiteral("pricePerKWh"), &R::pricePerKWh)
        .column(QStringLiteral("computedSalesAmount"), &R::computedSalesAmount)
        .column(QStringLiteral("evseSalesAmount"), &R::evseSalesAmount)
        .column(QStringLiteral("avgVoltage"), &R::avgVoltage)
        .column(QStringLiteral("avgCurrent"), &R::avgCurrent)
        .column(QStringLiteral("avgPower"), &R::avgPower)
        .column(QStringLiteral("maxRatedVoltage"), &R::maxRatedVoltage)
        .column(QStringLiteral("maxRatedCurrent"), &R::maxRatedCurrent)
        .column(QStringLiteral("voltageMeasurements"), &R::voltageMeasurements)
        .column(QStringLiteral("currentMeasurements"), &R::currentMeasurements)
        .column(QStringLiteral("powerMeasurements"), &R::powerMeasurements)
        .column(QStringLiteral("timeStamps"), &R::timeStamps)
        .column(QStringLiteral("vehicleVin"), &R::vehicleVin)
        .column(QStringLiteral("vehicleYear"), &R::vehicleYear)
        .column(QStringLiteral("vehicleMake"), &R::vehicleMake)
        .column(QStringLiteral("vehicleModel"), &R::vehicleModel)
        .column(QStringLiteral("vehicleModelTrim"), &R::vehicleModelTrim)
        .column(QStringLiteral("tolerance"), &R::tolerance)
        .column(QStringLiteral("energyErr"), &R::energyErr)
        .column(QStringLiteral("salesAmountErr"), &R::salesAmountErr)
        .jsonOnly(QStringLiteral("evseMaxCurrent"), &R::evseMaxCurrent)
        .jsonOnly(QStringLiteral("evseMaxVoltage"), &R::evseMaxVoltage)
        .jsonOnly(QStringLiteral("liveMaxCurrent"), &R::liveMaxCurrent)
        .jsonOnly(QStringLiteral("liveMaxVoltage"), &R::liveMaxVoltage)
        .jsonOnly(QStringLiteral("powerFactor"), &R::powerFactor)
        .jsonOnly(QStringLiteral("protocolUsed"), &R::protocolUsed)
        .jsonOnly(QStringLiteral("testStatus"), &R::testStatus);
    return table;
}

// Read and written for every type. testStatus is a JSON-only field, so in a row this part amounts
// to evseSequenceResultKey.
const Selection& common()
{
    static const Selection s(fields(), {"evseSequenceResultKey", "testStatus"});
    return s;
}

// The JSON keys (and, of them, the row columns) of a test type.
const Selection& formsOf(int type)
{
    static const Selection simulation(
        fields(), {"simTestName", "simTargetCurrent", "simTargetVoltage", "simTargetSeconds", "simTargetEnergy",
                   "simIs800Vdc", "seconds", "measuredEnergy", "evseEnergyReading", "pricePerKWh",
                   "computedSalesAmount", "evseSalesAmount", "avgVoltage", "avgCurrent", "avgPower",
                   "maxRatedVoltage", "maxRatedCurrent", "tolerance", "energyErr", "salesAmountErr",
                   "evseMaxCurrent", "evseMaxVoltage", "liveMaxCurrent", "liveMaxVoltage", "powerFactor",
                   "protocolUsed"});
    // Adds the measurement series and the vehicle data, and leaves out the simulation targets and
    // live limits.
    static const Selection manInTheMiddle(
        fields(), {"seconds", "measuredEnergy", "evseEnergyReading", "pricePerKWh", "computedSalesAmount",
                   "evseSalesAmount", "avgVoltage", "avgCurrent", "avgPower", "maxRatedVoltage",
                   "maxRatedCurrent", "voltageMeasurements", "currentMeasurements", "powerMeasurements",
                   "timeStamps", "vehicleVin", "vehicleYear", "vehicleMake", "vehicleModel", "vehicleModelTrim",
                   "tolerance", "energyErr", "salesAmountErr", "powerFactor"});
    static const Selection gfci(fields(), {"seconds", "avgVoltage", "avgCurrent", "tolerance"});
    static const Selection diode(fields(), {"tolerance"});
    // Types without a form of their own, EvsePub14 among them, carry the common fields and nothing
    // more from this class.
    static const Selection none;
    switch (type) {
    case TestSetup::EvseSimulation: return simulation;
    case TestSetup::EvseManInTheMiddle: return manInTheMiddle;
    case TestSetup::EvseGfci: return gfci;
    case TestSetup::EvseDiode: return diode;
    default: return none;
    }
}

const Selection& comparedByAll()
{
    // Applied whatever the type, although formsOf() carries the limits and protocolUsed just for
    // simulations and powerFactor for simulations and man-in-the-middle tests. If one of them is
    // set on a GFCI or diode result, the value is lost on saving and the reloaded copy can compare
    // as different.
    static const Selection s(fields(), {"evseSequenceResultKey", "evseMaxCurrent", "evseMaxVoltage",
                                        "liveMaxCurrent", "liveMaxVoltage", "powerFactor", "protocolUsed",
                                        "testStatus"});
    return s;
}

// What equality compares beyond the common part; null for types never equal.
const Selection* comparedOf(int type)
{
    // Lacks the limits, powerFactor and protocolUsed that formsOf() lists for simulations, since
    // comparedByAll() already covers them.
    static const Selection simulation(
        fields(), {"simTestName", "simTargetCurrent", "simTargetVoltage", "simTargetSeconds", "simTargetEnergy",
                   "simIs800Vdc", "seconds", "measuredEnergy", "evseEnergyReading", "pricePerKWh",
                   "computedSalesAmount", "evseSalesAmount", "avgVoltage", "avgCurrent", "maxRatedVoltage",
                   "maxRatedCurrent", "avgPower", "tolerance", "energyErr", "salesAmountErr"});
    // vehicleVin is not compared.
    static const Selection manInTheMiddle(
        fields(), {"seconds", "measuredEnergy", "evseEnergyReading", "pricePerKWh", "computedSalesAmount",
                   "evseSalesAmount", "avgVoltage", "avgCurrent", "avgPower", "maxRatedVoltage",
                   "maxRatedCurrent", "voltageMeasurements", "currentMeasurements", "powerMeasurements",
                   "timeStamps", "vehicleYear", "vehicleMake", "vehicleModel", "vehicleModelTrim", "tolerance",
                   "energyErr", "salesAmountErr"});
    // tolerance is not compared.
    static const Selection gfci(fields(), {"seconds", "avgVoltage", "avgCurrent"});
    // Empty rather than null: diode results remain comparable, by the base class and common part
    // alone, so their tolerance does not count.
    static const Selection diode;
    switch (type) {
    case TestSetup::EvseSimulation: return &simulation;
    case TestSetup::EvseManInTheMiddle: return &manInTheMiddle;
    case TestSetup::EvseGfci: return &gfci;
    case TestSetup::EvseDiode: return &diode;
    default: return nullptr;
    }
}

// The sale difference in hundredths, a half going away from zero.
double roundedToHundredths(double value)
{
    // For example, 0.125 becomes 12.5, rounds to 13 and gives 0.13; -0.125 gives -0.13.
    return std::round(value * 100) / 100;
}

} // namespace

EvseTestResult::EvseTestResult(const QJsonValue& value)
    : I_TestResult(value)
{
    // A value that is not an object leaves this class's members at their defaults.
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    common().read(object, *this);
    // Relies on the testType set by the base constructor, which has finished before this body
    // runs. Keys that belong to another test type are not read.
    formsOf(testType).read(object, *this);
}

EvseTestResult::EvseTestResult(const KeyValues& row)
    : I_TestResult(row)
{
    common().readRow(row, *this);
    // Chosen by testType as for JSON, but limited to the fields that are columns: a simulation
    // loaded from a row lacks simIs800Vdc, the limits, powerFactor and protocolUsed.
    formsOf(testType).readRow(row, *this);
}

// Prepares a result before the test runs: the simulation targets and the tolerance are copied
// whatever the test type, while measurements and the sequence key keep their defaults.
EvseTestResult::EvseTestResult(const TestSetup& setup)
    : I_TestResult(setup)
    , simTestName(setup.evseSimTestName)
    , simTargetCurrent(setup.evseSimTargetCurrent)
    , simTargetVoltage(setup.evseSimTargetVoltage)
    , simTargetSeconds(setup.evseSimTargetSeconds)
    , simTargetEnergy(setup.evseSimTargetEnergy)
    , simIs800Vdc(setup.evseSimIs800Vdc)
    , tolerance(setup.evseTolerance)
{
}

QJsonObject EvseTestResult::toJson() const
{
    QJsonObject object = I_TestResult::toJson();
    common().write(*this, object);
    // Members outside the type's form are dropped without notice: a GFCI result writes seconds,
    // avgVoltage, avgCurrent and tolerance next to the common fields, even if an energy was set.
    formsOf(testType).write(*this, object);
    return object;
}

KeyValues EvseTestResult::toKeyValue() const
{
    KeyValues row = I_TestResult::toKeyValue();
    common().writeRow(*this, row);
    formsOf(testType).writeRow(*this, row);
    return row;
}

ErrorCodeString EvseTestResult::validate(bool checkKey) const
{
    const ErrorCodeString base = I_TestResult::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    // The switch below has no case for GFCI and diode tests, so for them this check, the base
    // class and the key are all that is verified.
    if (!TestSetup::isEvseTest(testType))
        return invalid(QStringLiteral("testType should be that of an EVSE test!"));
    if (checkKey && evseSequenceResultKey == 0)
        return invalid(QStringLiteral("Sequence result key should not be empty!"));
    switch (testType) {
    case TestSetup::EvseManInTheMiddle:
        // Zero is a valid tolerance and then demands an energy error of exactly 0.
        if (tolerance < 0)
            return invalid(QStringLiteral("Invalid tolerance!"));
        break;
    case TestSetup::EvseSimulation:
        if (simTestName.isEmpty())
            return invalid(QStringLiteral("simTestName should not be empty!"));
        if (simTargetSeconds < 0)
            return invalid(QStringLiteral("simTargetSeconds cannot be less than 0!"));
        if (simTargetEnergy < 0)
            return invalid(QStringLiteral("simTargetEnergy should be not less than 0!"));
        if (tolerance < 0)
            return invalid(QStringLiteral("Invalid tolerance!"));
        break;
    // Refused whatever its fields hold.
    case TestSetup::EvsePub14:
        return invalid(QStringLiteral("Unknown EVSE testType"));
    default:
        break;
    }
    return ErrorCodeString();
}

bool EvseTestResult::operator==(const EvseTestResult& other) const
{
    if (!I_TestResult::operator==(other) || !comparedByAll().equal(*this, other))
        return false;
    const Selection* compared = comparedOf(testType);
    // For a type without a comparison set the answer is false even when both sides are the same
    // object, so such results cannot be found by equality.
    return compared && compared->equal(*this, other);
}

void EvseTestResult::calculateAndAssessLoadResult()
{
    // Other types keep the passed flag and errors they already have.
    if (testType != TestSetup::EvseSimulation && testType != TestSetup::EvseManInTheMiddle)
        return;

    // Taken here because Q_FUNC_INFO inside the lambda would name the lambda instead of this
    // method in the warnings.
    const char* const signature = Q_FUNC_INFO;
    // The price is per kWh and the energy in Wh, hence the division: 0.30 for 5000 Wh gives 1.50.
    // The amount is kept unrounded.
    computedSalesAmount = pricePerKWh * measuredEnergy / 1000;
    // Positive when the charger asks for more than computed: 1.55 against 1.50 gives 0.05. It is
    // recorded but has no influence on passed.
    salesAmountErr = roundedToHundredths(evseSalesAmount - computedSalesAmount);

    // Percent relative to the measured energy, positive when the charger reads too high: 5050
    // against 5000 gives 1.
    const auto relativeEnergyError = [this] {
        return (evseEnergyReading - measuredEnergy) / measuredEnergy * 100;
    };
    // Judges the stored energyErr, so that has to be assigned before each call. The limit is
    // inclusive and ignores the sign: with tolerance 1, an error of -1 passes. A negative
    // tolerance can't be judged and counts as failed.
    const auto assessAgainstTolerance = [this, signature] {
        if (tolerance < 0) {
            qWarning().noquote() << signature << "Invalid tolerance type";
            passed = false;
        } else {
            passed = std::fabs(energyErr) <= tolerance;
        }
    };

    // Handled before the names below, which apply to simulations.
    if (testType == TestSetup::EvseManInTheMiddle) {
        energyErr = relativeEnergyError();
        assessAgainstTolerance();
        return;
    }
    // With next to no energy flowing a relative error would mean little, so both values must stay
    // below 1 instead and the error is set to 0.
    if (simTestName == QLatin1String("NL")) {
        energyErr = 0;
        passed = measuredEnergy < 1 && evseEnergyReading < 1;
    } else if (simTestName == QLatin1String("SL")) {
        energyErr = relativeEnergyError();
        // Uses a fixed limit of 25 %, ends included; the tolerance member is not consulted.
        passed = std::fabs(energyErr) <= 25;
    } else if (simTestName == QLatin1String("LL") || simTestName == QLatin1String("FL")
               || simTestName == QLatin1String("ADV")) {
        // These three names share the configurable tolerance.
        energyErr = relativeEnergyError();
        assessAgainstTolerance();
    } else {
        // Reached by any name other than the five above, blank included; matching is
        // case-sensitive. The result fails with an error of 0, so energyErr alone does not show
        // that nothing was assessed.
        qWarning().noquote() << signature << "Simulation test name is blank";
        passed = false;
        energyErr = 0;
    }
}

QString EvseTestResult::testKindName(const EvseTestResult& result)
{
    switch (result.testType) {
    // Returns the name as stored, which is empty if none was set.
    case TestSetup::EvseSimulation: return result.simTestName;
    case TestSetup::EvseManInTheMiddle: return QStringLiteral("MITM");
    case TestSetup::EvsePub14: return QStringLiteral("PUB14");
    case TestSetup::EvseGfci: return QStringLiteral("GFCI");
    case TestSetup::EvseDiode: return QStringLiteral("DIODE");
    default: return QStringLiteral("UNKNOWN");
    }
}

QStringList EvseTestResult::columns(TestSetup::TestType type)
{
    // Common columns first, then those of the type, without the base class's own. A type that has
    // no form yields just the common ones.
    return common().columns() + formsOf(type).columns();
}
