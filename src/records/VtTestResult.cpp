/*
 * Converts and checks the result of one test, where the test type decides which fields are stored.
 * One table describes the fields; selections from it name those common to all types and those that
 * belong to one type. Reading takes the base part first, since it supplies testType, then the
 * common fields, then the type's own; writing keeps the same order. Comparison uses the whole
 * table instead of the selections.
 */
#include "records/VtTestResult.h"

#include "records/RecordFieldSelection.h"
#include "records/TransformerPhase.h"

namespace {

using R = VtTestResult;
using Selection = RecordFieldSelection<R>;

const RecordFields<R>& fields()
{
    // phase is entered with its own two converters, toJsonValue and transformerPhaseFromJson,
    // instead of a member pointer.
    static const RecordFields<R> table = RecordFields<R>()
        .column(QStringLiteral("vtSequenceResultKey"), &R::vtSequenceResultKey)
        .column(QStringLiteral("probeSerial"), &R::probeSerial)
        .column(QStringLiteral("probeModel"), &R::probeModel)
        .column(QStringLiteral("probeSoftwareRev"), &R::probeSoftwareRev)
        .column(QStringLiteral("probeCalDate"), &R::probeCalDate)
        .column(QStringLiteral("accClassMultiplier"), &R::accClassMultiplier)
        .column(QStringLiteral("nameplateRatioPrimary"), &R::nameplateRatioPrimary)
        .column(QStringLiteral("nameplateRatioSecondary"), &R::nameplateRatioSecondary)
        .column(FieldTable<R>::Field{
            QStringLiteral("phase"),
            [](const R& r) { return toJsonValue(r.phase); },
            [](const QJsonValue& v, R& r) { transformerPhaseFromJson(v, r.phase); },
            nullptr})
        .jsonOnly(QStringLiteral("burdenAndRatioMeasurements"), &R::burdenAndRatioMeasurements);
    return table;
}

// The selection picks its entries by name, so these strings must match those in the table. A new
// field also needs a place here or in formsOf, or it is compared but not stored.
const Selection& common()
{
    static const Selection s(fields(), {"vtSequenceResultKey", "probeSerial", "probeModel", "probeSoftwareRev",
                                        "probeCalDate", "accClassMultiplier", "phase"});
    return s;
}

// A type without fields of its own gets the empty selection, so callers can use the returned
// reference without a test for it.
const Selection& formsOf(int type)
{
    static const Selection ratioAndBurden(fields(), {"burdenAndRatioMeasurements"});
    static const Selection verification(fields(), {"nameplateRatioPrimary", "nameplateRatioSecondary"});
    static const Selection none;
    switch (type) {
    case TestSetup::VtRatioAndBurden: return ratioAndBurden;
    case TestSetup::VtVerification: return verification;
    default: return none;
    }
}

} // namespace

VtTestResult::VtTestResult(const QJsonValue& value)
    : I_TestResult(value)
{
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    common().read(object, *this);
    // testType was set by the I_TestResult constructor before this body runs. A verification
    // result thus reads the nameplate ratio and leaves its list of measurements empty, while a
    // ratio-and-burden result keeps the nameplate defaults 0 and 120.
    formsOf(testType).read(object, *this);
}

VtTestResult::VtTestResult(const KeyValues& row)
    : I_TestResult(row)
{
    common().readRow(row, *this);
    formsOf(testType).readRow(row, *this);
}

// Only the low eight bits of the phase are kept, so 2 stays 2 and 258 would also become 2.
// vtSequenceResultKey remains 0, so the result cannot pass validate with checkKey until that key
// is set.
VtTestResult::VtTestResult(const TestSetup& setup)
    : I_TestResult(setup)
    , phase(static_cast<quint8>(setup.phase & 0xFF))
{
}

QJsonObject VtTestResult::toJson() const
{
    QJsonObject object = I_TestResult::toJson();
    common().write(*this, object);
    formsOf(testType).write(*this, object);
    return object;
}

KeyValues VtTestResult::toKeyValue() const
{
    KeyValues row = I_TestResult::toKeyValue();
    common().writeRow(*this, row);
    formsOf(testType).writeRow(*this, row);
    return row;
}

ErrorCodeString VtTestResult::validate(bool checkKey) const
{
    const ErrorCodeString base = I_TestResult::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    if (!TestSetup::isVtTest(testType))
        return invalid(QStringLiteral("testType should be that of a Vt test!"));
    // The links are checked in both directions: this result needs the key of its sequence, and
    // each measurement must carry this result's recordKey. With recordKey 12, a measurement with
    // key 0 is refused.
    if (checkKey) {
        if (vtSequenceResultKey == 0)
            return invalid(QStringLiteral("ptKey should not be empty!"));
        for (const VtBurdenAndRatioMeasurement& m : burdenAndRatioMeasurements) {
            if (m.vtTestResultKey != recordKey)
                return invalid(QStringLiteral("m.ptBurdenAndRatioTestResultKey and recordKey do not match"));
        }
    }
    // Other types do not store the nameplate ratio, so it is not checked for them. Zero passes,
    // which lets the default primary through.
    if (testType == TestSetup::VtVerification) {
        if (nameplateRatioPrimary < 0)
            return invalid(QStringLiteral("nameplateRatioPrimary") + QStringLiteral(" should not be less than 0!"));
        if (nameplateRatioSecondary < 0)
            return invalid(QStringLiteral("nameplateRatioSecondary")
                           + QStringLiteral(" should not be less than 0!"));
    }
    // Runs for each test type, not just ratio-and-burden. The first failing measurement's error is
    // returned unchanged.
    for (const VtBurdenAndRatioMeasurement& m : burdenAndRatioMeasurements) {
        const ErrorCodeString e = m.validate(checkKey);
        if (e.errorCode != 0)
            return e;
    }
    return ErrorCodeString();
}

// Fields that the test type does not store count as well: two ratio-and-burden results with
// nameplateRatioSecondary 120 and 115 differ, although toJson writes neither number.
bool VtTestResult::operator==(const VtTestResult& other) const
{
    return I_TestResult::operator==(other) && fields().equal(*this, other);
}

// Needs no object, so the type is passed in; the common names come first, then those of the type.
QStringList VtTestResult::columns(TestSetup::TestType type)
{
    return common().columns() + formsOf(type).columns();
}
