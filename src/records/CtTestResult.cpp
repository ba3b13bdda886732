/*
 * Converts, checks and compares the result of one transformer test, where the test type decides
 * which members count. One table describes all members, and named selections from it pick those
 * common to every test, those of the probe and those of the type. The base class has to supply
 * testType first, because the type's selection is chosen by it both when reading and when writing.
 * Equality has its own selections, which are not the same as the stored ones for every type. A new
 * test type therefore needs a place in both switches, in validation and perhaps in
 * hasBurdenAndRatioMeasurements().
 */
#include "records/CtTestResult.h"

#include "records/RecordFieldSelection.h"
#include "records/TransformerPhase.h"

namespace {

using R = CtTestResult;
using Selection = RecordFieldSelection<R>;

const RecordFields<R>& fields()
{
    static const RecordFields<R> table = RecordFields<R>()
        .column(QStringLiteral("ctSequenceResultKey"), &R::ctSequenceResultKey)
        .column(QStringLiteral("probeSerial"), &R::probeSerial)
        .column(QStringLiteral("probeModel"), &R::probeModel)
        .column(QStringLiteral("probeSoftwareRev"), &R::probeSoftwareRev)
        .column(QStringLiteral("probeCalDate"), &R::probeCalDate)
        .column(QStringLiteral("probeWindings"), &R::probeWindings)
        .column(QStringLiteral("accClassMultiplier"), &R::accClassMultiplier)
        .column(QStringLiteral("millisiemens"), &R::millisiemens)
        .column(QStringLiteral("nameplateRatioPrimary"), &R::nameplateRatioPrimary)
        .column(QStringLiteral("nameplateRatioSecondary"), &R::nameplateRatioSecondary)
        .column(QStringLiteral("testBurden"), &R::testBurden)
        .column(QStringLiteral("testSecondary"), &R::testSecondary)
        .column(FieldTable<R>::Field{
            QStringLiteral("phase"),
            [](const R& r) { return toJsonValue(r.phase); },
            [](const QJsonValue& v, R& r) { transformerPhaseFromJson(v, r.phase); },
            nullptr})
        .jsonOnly(QStringLiteral("measuredCurrent"), &R::measuredCurrent)
        .jsonOnly(QStringLiteral("burdenAndRatioMeasurements"), &R::burdenAndRatioMeasurements);
    return table;
}

const Selection& common()
{
    // Function-local statics are built on first use, so fields() is complete before a selection is
    // made from it. The names are those given to the table above.
    static const Selection s(fields(), {"ctSequenceResultKey", "phase"});
    return s;
}

const Selection& probe()
{
    static const Selection s(fields(), {"probeSerial", "probeModel", "probeSoftwareRev", "probeCalDate"});
    return s;
}

// What the JSON object and the row carry for a test type.
const Selection& formsOf(int type)
{
    static const Selection admittance(fields(), {"millisiemens"});
    static const Selection ratio(fields(), {"accClassMultiplier", "burdenAndRatioMeasurements", "probeWindings"});
    static const Selection burden(fields(), {"accClassMultiplier", "burdenAndRatioMeasurements"});
    // Both ratio and burden types store the nameplate ratio, test burden and test secondary,
    // although comparedOf() treats these members differently.
    static const Selection ratioAndBurden(
        fields(), {"accClassMultiplier", "burdenAndRatioMeasurements", "probeWindings", "nameplateRatioPrimary",
                   "nameplateRatioSecondary", "testBurden", "testSecondary"});
    static const Selection demagnetization(fields(), {"measuredCurrent"});
    static const Selection verification(fields(), {"nameplateRatioPrimary", "nameplateRatioSecondary"});
    static const Selection none;
    switch (type) {
    case TestSetup::CtAdmittance: return admittance;
    case TestSetup::CtRatio: return ratio;
    case TestSetup::CtBurden: return burden;
    case TestSetup::CtRatioAndBurden:
    case TestSetup::Ombrel3RatioAndBurden: return ratioAndBurden;
    case TestSetup::CtDemagnetization:
    case TestSetup::Ombrel3Demagnetization: return demagnetization;
    case TestSetup::CtVerification: return verification;
    // Types not listed add nothing of their own, so their JSON and rows carry just the base,
    // common and probe parts.
    default: return none;
    }
}

// What equality compares for a test type; null for types never equal.
const Selection* comparedOf(int type)
{
    static const Selection admittance(fields(), {"millisiemens"});
    static const Selection ratio(fields(), {"accClassMultiplier", "probeWindings", "burdenAndRatioMeasurements"});
    static const Selection burden(fields(), {"accClassMultiplier", "burdenAndRatioMeasurements"});
    static const Selection ombrel3Ratio(fields(), {"accClassMultiplier", "probeWindings",
                                                   "burdenAndRatioMeasurements", "testBurden", "testSecondary"});
    static const Selection demagnetization(fields(), {"measuredCurrent"});
    static const Selection verification(fields(), {"nameplateRatioPrimary", "nameplateRatioSecondary"});
    switch (type) {
    case TestSetup::CtAdmittance: return &admittance;
    case TestSetup::CtRatio:
    // This type is compared like a plain ratio test. Two results that differ only in
    // nameplateRatioPrimary, say 200 and 400, match as far as this selection goes, though both
    // values are stored.
    case TestSetup::CtRatioAndBurden: return &ratio;
    case TestSetup::CtBurden: return &burden;
    // Unlike CtRatioAndBurden, this type also compares the test burden and test secondary, the two
    // values taken from its setup.
    case TestSetup::Ombrel3RatioAndBurden: return &ombrel3Ratio;
    case TestSetup::CtDemagnetization:
    case TestSetup::Ombrel3Demagnetization: return &demagnetization;
    case TestSetup::CtVerification: return &verification;
    // A null makes operator== return false, so a result of an unlisted type does not even equal
    // itself.
    default: return nullptr;
    }
}

} // namespace

CtTestResult::CtTestResult(const QJsonValue& value)
    : I_TestResult(value)
{
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    common().read(object, *this);
    probe().read(object, *this);
    // Depends on testType, which is set by the base constructor and not here. Members belonging to
    // other types are not read, even when the object contains them.
    formsOf(testType).read(object, *this);
}

CtTestResult::CtTestResult(const KeyValues& row)
    : I_TestResult(row)
{
    common().readRow(row, *this);
    probe().readRow(row, *this);
    formsOf(testType).readRow(row, *this);
}

CtTestResult::CtTestResult(const TestSetup& setup)
    : I_TestResult(setup)
    , phase(static_cast<quint8>(setup.phase & 0xFF))
{
    // Validation requires both values for this type alone, so they are taken from the setup at
    // once; for other types they keep their defaults.
    if (setup.testType == TestSetup::Ombrel3RatioAndBurden) {
        testBurden = setup.xfrmTargetBurden;
        testSecondary = setup.xfrmTargetSec;
    }
}

QJsonObject CtTestResult::toJson() const
{
    QJsonObject object = I_TestResult::toJson();
    common().write(*this, object);
    // The serial decides for the whole group: without one, the probe's model, software revision
    // and calibration date are left out too, even when they are set. Reading has no such
    // condition.
    if (!probeSerial.isEmpty())
        probe().write(*this, object);
    formsOf(testType).write(*this, object);
    return object;
}

KeyValues CtTestResult::toKeyValue() const
{
    KeyValues row = I_TestResult::toKeyValue();
    common().writeRow(*this, row);
    if (!probeSerial.isEmpty())
        probe().writeRow(*this, row);
    formsOf(testType).writeRow(*this, row);
    return row;
}

namespace {

// Amperes above 0, or a load code: -1 full load, -0.1 light load, -99 the
// rating factor, any other value from -4 up to 0 a share of full scale.
bool isSecondaryCode(double value)
{
    // -99 needs its own test because it lies outside the range of -4 to 0. So 5, -0.1, -4 and -99
    // pass, while 0, -4.5 and -100 fail.
    return value > 0 || value == -99.0 || (value < 0 && value >= -4.0);
}

} // namespace

ErrorCodeString CtTestResult::validate(bool checkKey) const
{
    const ErrorCodeString base = I_TestResult::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    if (phase > 2)
        return invalid(QStringLiteral("Invalid phase"));
    if (!TestSetup::isCtTest(testType))
        return invalid(QStringLiteral("testType should be that of a Ct test!"));
    if (checkKey) {
        if (ctSequenceResultKey == 0)
            return invalid(QStringLiteral("ctKey should not be empty!"));
        // Every point has to carry this record's key. This runs before the points are validated
        // themselves, so a wrong link is reported ahead of a bad value.
        for (const CtBurdenAndRatioMeasurement& m : burdenAndRatioMeasurements) {
            if (m.ctTestResultKey != recordKey)
                return invalid(QStringLiteral("m.ctBurdenAndRatioTestResultKey and recordKey do not match"));
        }
    }
    for (const CtBurdenAndRatioMeasurement& m : burdenAndRatioMeasurements) {
        const ErrorCodeString e = m.validate(checkKey);
        if (e.errorCode != 0)
            return e;
    }
    // A test that ended with an error may lack usable values, so the checks by type are skipped.
    // The keys, phase, type and measured points have been checked by then and must be right even
    // so.
    if (!testError.isEmpty())
        return ErrorCodeString();
    switch (testType) {
    case TestSetup::CtAdmittance:
        if (millisiemens < 0)
            return invalid(QStringLiteral("millisiemens should not be negative!"));
        break;
    case TestSetup::CtRatio:
    case TestSetup::CtBurden:
    case TestSetup::CtRatioAndBurden:
    case TestSetup::Ombrel3RatioAndBurden:
        if (accClassMultiplier < 1)
            return invalid(QStringLiteral("ccClassMultiplier should not be less than 1!"));
        // A pure burden test is exempt because it does not store probeWindings, as its selection
        // in formsOf() shows.
        if (testType != TestSetup::CtBurden && probeWindings < 1)
            return invalid(QStringLiteral("probeWinding should not be less than 1!"));
        if (testType == TestSetup::Ombrel3RatioAndBurden) {
            if (!isSecondaryCode(testSecondary))
                return invalid(QStringLiteral("testSecondary") + QStringLiteral(" should be greater than 0!"));
            // Trimmed first, so a burden made up of spaces counts as empty.
            if (testBurden.trimmed().isEmpty())
                return invalid(QStringLiteral("testBurden") + QStringLiteral(" should not be empty!"));
        }
        break;
    case TestSetup::CtVerification:
        if (nameplateRatioPrimary < 0)
            return invalid(QStringLiteral("nameplateRatioPrimary") + QStringLiteral(" should not be less than 0!"));
        if (nameplateRatioSecondary < 0)
            return invalid(QStringLiteral("nameplateRatioSecondary")
                           + QStringLiteral(" should not be less than 0!"));
        break;
    // Demagnetization ends up here: its measuredCurrent is stored and compared but has no range
    // check.
    default:
        break;
    }
    return ErrorCodeString();
}

bool CtTestResult::operator==(const CtTestResult& other) const
{
    // The owner's key is compared, so the same measurements filed under two sequences are not
    // equal. The phase is neither compared here nor part of the selections in comparedOf().
    if (!I_TestResult::operator==(other) || ctSequenceResultKey != other.ctSequenceResultKey)
        return false;
    if (TestSetup::isCtTest(testType) && !probe().equal(*this, other))
        return false;
    const Selection* compared = comparedOf(testType);
    return compared && compared->equal(*this, other);
}

bool CtTestResult::hasBurdenAndRatioMeasurements() const
{
    // These are the types whose selection in formsOf() contains burdenAndRatioMeasurements; the
    // two lists have to change together.
    return testType == TestSetup::CtRatio || testType == TestSetup::CtBurden
           || testType == TestSetup::CtRatioAndBurden || testType == TestSetup::Ombrel3RatioAndBurden;
}

QStringList CtTestResult::columns(TestSetup::TestType type, bool withProbe)
{
    // The order is common, probe, then type. Since toKeyValue() omits the probe columns when there
    // is no probe serial, withProbe lets a caller ask for the matching set.
    return common().columns() + (withProbe ? probe().columns() : QStringList()) + formsOf(type).columns();
}
