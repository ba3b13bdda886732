/*
 * Stores one run of a test sequence as JSON or as a database row and gives access to its test
 * results. The JSON form carries the results and sorts them on reading; the row form holds the
 * run's own columns without them. Adding and looking up results work on that same list. testedVt
 * is in neither form, so the code that uses the object has to set it.
 */
#include "records/VtSequenceResult.h"

#include "records/RecordFields.h"

#include <algorithm>

namespace {

using S = VtSequenceResult;

// results is entered as JSON-only, which keeps it out of rows. testedVt has no entry at all, which
// is why operator== compares it separately.
const RecordFields<S>& fields()
{
    static const RecordFields<S> table = RecordFields<S>()
        .column(QStringLiteral("sequenceResultId"), &S::sequenceResultId)
        .column(QStringLiteral("vtKey"), &S::vtKey)
        .column(QStringLiteral("vtSerial"), &S::vtSerial)
        .column(QStringLiteral("vtModificationNum"), &S::vtModificationNum)
        .column(QStringLiteral("vtPriNoml"), &S::vtPriNoml)
        .column(QStringLiteral("vtSecNoml"), &S::vtSecNoml)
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
        .column(QStringLiteral("fnkRefXfrmSerial"), &S::fnkRefXfrmSerial)
        .column(QStringLiteral("fnkRefXfrmModel"), &S::fnkRefXfrmModel)
        .jsonOnly(QStringLiteral("results"), &S::results);
    return table;
}

} // namespace

VtSequenceResult::VtSequenceResult(const QJsonValue& value)
    : I_DbRecord(value)
{
    // For a value that is not an object, this class's own members keep their defaults; the base
    // constructor has already been given the value by then.
    if (!value.isObject())
        return;
    fields().read(value, *this);
    // Index and iteration pairs (2,0), (1,1), (1,0) become (1,0), (1,1), (2,0). std::sort is not
    // stable, so two results with the same pair may end up in either order.
    std::sort(results.begin(), results.end(), testResultOrder<VtTestResult>);
}

VtSequenceResult::VtSequenceResult(const KeyValues& row)
    : I_DbRecord(row)
{
    fields().readRow(row, *this);
}

QJsonObject VtSequenceResult::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues VtSequenceResult::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

// Goes from the base record through the run's identity and its results to the device, user and
// times, and returns the first failure. vtKey must be set even without checkKey, unlike the key
// that links a result to its run.
ErrorCodeString VtSequenceResult::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    if (sequenceName.isEmpty())
        return invalid(QStringLiteral("sequenceName should not be empty!"));
    if (sequenceResultId.isEmpty())
        return invalid(QStringLiteral("sequenceResultId should not be empty!"));
    if (vtKey == 0)
        return invalid(QStringLiteral("vtKey should not be empty!"));
    if (vtSerial.isEmpty())
        return invalid(QStringLiteral("vtSerial should not be empty!"));
    if (vtModificationNum < 0)
        return invalid(QStringLiteral("vtModificationNum should not be negative!"));
    for (const VtTestResult& r : results) {
        // A failing result's error is handed on unchanged, so it describes the result and not the
        // run.
        const ErrorCodeString e = r.validate(checkKey);
        if (e.errorCode != 0)
            return e;
        // Each result must point back to this run: with recordKey 7, a result whose
        // vtSequenceResultKey is still 0 is refused. addTestResult does not fill in that key, so
        // it has to be set before a check with checkKey.
        if (checkKey && r.vtSequenceResultKey != recordKey)
            return invalid(QStringLiteral("resultSequenceKey should match that of sequence!"));
    }
    if (deviceSerial.isEmpty())
        return invalid(QStringLiteral("deviceSerialNumber should not be empty!"));
    if (deviceModel.isEmpty())
        return invalid(QStringLiteral("deviceModel should not be empty!"));
    if (userName.isEmpty())
        return invalid(QStringLiteral("username should not be empty!"));
    // Equal times pass, so a run may start and end at the same instant.
    if (endTime < startTime)
        return invalid(QStringLiteral("endTime should be later than startTime!"));
    return ErrorCodeString();
}

bool VtSequenceResult::operator==(const VtSequenceResult& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other)
           && testedVt == other.testedVt;
}

QStringList VtSequenceResult::columns()
{
    return fields().columns();
}

// An appended result goes to the end without a new sort, so the order made by the JSON constructor
// may no longer hold afterwards.
void VtSequenceResult::addTestResult(const VtTestResult& result)
{
    upsertTestResult(results, result);
}

VtTestResult VtSequenceResult::getTestResult(int testIndex, int testIteration) const
{
    const VtTestResult* found = findTestResult(results, testIndex, testIteration);
    // found points into results, so a copy is returned that stays valid when the list changes. Use
    // hasTestResult to tell a missing result from a stored one.
    return found ? *found : VtTestResult();
}

bool VtSequenceResult::hasTestResult(int testIndex, int testIteration) const
{
    return findTestResult(results, testIndex, testIteration) != nullptr;
}

// Results with errors are passed over, so an earlier good result can be returned when the newest
// of that type failed.
VtTestResult VtSequenceResult::getLastTestResultByType(TestSetup::TestType type) const
{
    return lastErrorFreeTestResult(results, type);
}
