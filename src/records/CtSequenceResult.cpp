/*
 * Holds one run of a test sequence: who tested which transformer with which device, and the
 * results. A table private to this file drives conversion and equality after the base class has
 * done its part; results are in it as JSON only. From JSON they are sorted once after reading,
 * while a row may supply them as a separate text. Adding and finding results is left to helpers
 * that work on the results list and identify an entry by test index and iteration.
 */
#include "records/CtSequenceResult.h"

#include "records/RecordFields.h"

#include <algorithm>

namespace {

using S = CtSequenceResult;

const RecordFields<S>& fields()
{
    static const RecordFields<S> table = RecordFields<S>()
        .column(QStringLiteral("sequenceResultId"), &S::sequenceResultId)
        .column(QStringLiteral("ctKey"), &S::ctKey)
        .column(QStringLiteral("ctSerial"), &S::ctSerial)
        .column(QStringLiteral("ctModificationNum"), &S::ctModificationNum)
        .column(QStringLiteral("ctPriNoml"), &S::ctPriNoml)
        .column(QStringLiteral("ctSecNoml"), &S::ctSecNoml)
        .column(QStringLiteral("sequenceName"), &S::sequenceName)
        .column(QStringLiteral("deviceSerial"), &S::deviceSerial)
        .column(QStringLiteral("deviceModel"), &S::deviceModel)
        .column(QStringLiteral("deviceSoftwareRev"), &S::deviceSoftwareRev)
        .column(QStringLiteral("deviceCalDate"), &S::deviceCalDate)
        .column(QStringLiteral("userName"), &S::userName)
        .column(QStringLiteral("startTime"), &S::startTime)
        .column(QStringLiteral("endTime"), &S::endTime)
        .column(QStringLiteral("sequenceReason"), &S::sequenceReason)
        .column(QStringLiteral("testReason"), &S::testReason)
        .column(QStringLiteral("preTestNotes"), &S::preTestNotes)
        .column(QStringLiteral("postTestNotes"), &S::postTestNotes)
        .column(QStringLiteral("testLocation"), &S::testLocation)
        .column(QStringLiteral("fnkTestSystemModel"), &S::fnkTestSystemModel)
        .column(QStringLiteral("fnkTestSystemSerial"), &S::fnkTestSystemSerial)
        .column(QStringLiteral("fnkRefXfrmModel"), &S::fnkRefXfrmModel)
        .column(QStringLiteral("fnkRefXfrmSerial"), &S::fnkRefXfrmSerial)
        .jsonOnly(QStringLiteral("results"), &S::results);
    return table;
}

} // namespace

CtSequenceResult::CtSequenceResult(const QJsonValue& value)
    : I_DbRecord(value)
{
    // Anything but an object leaves the members of this class at their defaults.
    if (!value.isObject())
        return;
    fields().read(value, *this);
    // Sorting comes after read(), which fills the list. Results added later through
    // addTestResult() are not sorted again, so a new one stays at the end.
    std::sort(results.begin(), results.end(), testResultOrder<CtTestResult>);
}

CtSequenceResult::CtSequenceResult(const KeyValues& row)
    : I_DbRecord(row)
{
    fields().readRow(row, *this);
    // The table treats results as JSON only, so readRow() does not fill them and the text is
    // parsed here in a step of its own.
    fromJsonString(row.value(QStringLiteral("results")), results);
}

QJsonObject CtSequenceResult::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues CtSequenceResult::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

ErrorCodeString CtSequenceResult::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    if (sequenceName.isEmpty())
        return invalid(QStringLiteral("sequenceName should not be empty!"));
    if (sequenceResultId.isEmpty())
        return invalid(QStringLiteral("sequenceResultId should not be empty!"));
    // This key points to the tested transformer and is not the record's own, so it is required
    // even when checkKey is false.
    if (ctKey == 0)
        return invalid(QStringLiteral("ctKey should not be empty!"));
    if (ctSerial.isEmpty())
        return invalid(QStringLiteral("ctSerial should not be empty!"));
    if (ctModificationNum < 0)
        return invalid(QStringLiteral("ctModificationNum should not be negative!"));
    for (const CtTestResult& r : results) {
        const ErrorCodeString e = r.validate(checkKey);
        // Passed on as it is, so the message comes from the failing test result and not from the
        // sequence.
        if (e.errorCode != 0)
            return e;
        // With checkKey, each result has to name this record as its owner: for a recordKey of 12,
        // a result with ctSequenceResultKey 0 or 11 fails. Without checkKey the link may still be
        // unset.
        if (checkKey && r.ctSequenceResultKey != recordKey)
            return invalid(QStringLiteral("resultSequenceKey should match that of sequence!"));
    }
    if (deviceSerial.isEmpty())
        return invalid(QStringLiteral("deviceSerial should not be empty!"));
    if (deviceModel.isEmpty())
        return invalid(QStringLiteral("deviceModel should not be empty!"));
    if (userName.isEmpty())
        return invalid(QStringLiteral("username should not be empty!"));
    // Equal times pass. QDateTime compares points in time, so start and end may be given in
    // different time zones.
    if (endTime < startTime)
        return invalid(QStringLiteral("endTime should be later than startTime!"));
    return ErrorCodeString();
}

bool CtSequenceResult::operator==(const CtSequenceResult& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}

QStringList CtSequenceResult::columns()
{
    return fields().columns();
}

void CtSequenceResult::addTestResult(const CtTestResult& result)
{
    // A second result with index 3 and iteration 1 takes the place of the first, while index 3
    // with iteration 2 becomes a new entry.
    upsertTestResult(results, result);
}

CtTestResult CtSequenceResult::getTestResult(int testIndex, int testIteration) const
{
    const CtTestResult* found = findTestResult(results, testIndex, testIteration);
    // The caller gets a copy, so changing it does not alter the sequence. A default result may
    // also mean that none was found; hasTestResult() tells the two cases apart.
    return found ? *found : CtTestResult();
}

bool CtSequenceResult::hasTestResult(int testIndex, int testIteration) const
{
    return findTestResult(results, testIndex, testIteration) != nullptr;
}

CtTestResult CtSequenceResult::getLastTestResultByType(TestSetup::TestType type) const
{
    return lastErrorFreeTestResult(results, type);
}
