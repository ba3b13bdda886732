/*
 * Loads, saves, checks and compares one sequence run together with its test results. A single
 * field table drives JSON, rows and equality, with the base class handling its own part first each
 * time. The results travel inside the JSON but not in the row, so a run loaded from a row has to
 * be given its results through addTestResult() or the public vector. Lookups treat testIndex and
 * testIteration together as the identity of a result.
 */
#include "records/EvseSequenceResult.h"

#include "records/RecordFields.h"
#include "records/Site.h"

#include <algorithm>

namespace {

using S = EvseSequenceResult;

const RecordFields<S>& fields()
{
    // Built once and shared by all instances. The kind of entry decides where a member goes:
    // column() and uncomparedColumn() reach both JSON and row, the latter staying out of equality,
    // while jsonOnly() keeps the results out of the row.
    static const RecordFields<S> table = RecordFields<S>()
        .column(QStringLiteral("sequenceResultId"), &S::sequenceResultId)
        .column(QStringLiteral("evseChargerKey"), &S::evseChargerKey)
        .column(QStringLiteral("evseChargerSerial"), &S::evseChargerSerial)
        .column(QStringLiteral("evseChargerModificationNum"), &S::evseChargerModificationNum)
        .column(QStringLiteral("evsePortName"), &S::evsePortName)
        .column(QStringLiteral("sequenceName"), &S::sequenceName)
        .column(QStringLiteral("deviceSerial"), &S::deviceSerial)
        .column(QStringLiteral("deviceModel"), &S::deviceModel)
        .column(QStringLiteral("deviceSoftwareRev"), &S::deviceSoftwareRev)
        .uncomparedColumn(QStringLiteral("deviceCalDate"), &S::deviceCalDate)
        .column(QStringLiteral("userName"), &S::userName)
        .column(QStringLiteral("startTime"), &S::startTime)
        .column(QStringLiteral("endTime"), &S::endTime)
        .column(QStringLiteral("sequenceReason"), &S::sequenceReason)
        .column(QStringLiteral("testReason"), &S::testReason)
        .column(QStringLiteral("preTestNotes"), &S::preTestNotes)
        .column(QStringLiteral("postTestNotes"), &S::postTestNotes)
        .column(QStringLiteral("testLocation"), &S::testLocation)
        .column(QStringLiteral("gpsLatitude"), &S::gpsLatitude)
        .column(QStringLiteral("gpsLongitude"), &S::gpsLongitude)
        .jsonOnly(QStringLiteral("results"), &S::results);
    return table;
}

} // namespace

EvseSequenceResult::EvseSequenceResult(const QJsonValue& value)
    : I_DbRecord(value)
{
    if (!value.isObject())
        return;
    fields().read(value, *this);
    // Needs the results read by the line above. std::sort is not stable, so two results with equal
    // index and iteration may end up in either order, and lookups return whichever comes first.
    std::sort(results.begin(), results.end(), testResultOrder<EvseTestResult>);
}

EvseSequenceResult::EvseSequenceResult(const KeyValues& row)
    : I_DbRecord(row)
{
    fields().readRow(row, *this);
}

QJsonObject EvseSequenceResult::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues EvseSequenceResult::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

ErrorCodeString EvseSequenceResult::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    // With checkKey false the id, the charger key and the link from results to this record go
    // unchecked, so a run can be validated before its keys exist.
    if (checkKey && sequenceResultId.isEmpty())
        return invalid(QStringLiteral("sequenceResultId should not be empty!"));
    if (checkKey && evseChargerKey == 0)
        return invalid(QStringLiteral("evseChargerkey should not be empty!"));
    // A run just loaded from a row has no results yet and stops here until they are added.
    if (results.isEmpty())
        return invalid(QStringLiteral("There should be at least 1 result!"));
    // The first bad result ends the check and its error is passed on unchanged, without saying
    // which result it was. This comes before the run's own names and serials are looked at.
    for (const EvseTestResult& r : results) {
        const ErrorCodeString e = r.validate(checkKey);
        if (e.errorCode != 0)
            return e;
        if (checkKey && r.evseSequenceResultKey != recordKey)
            return invalid(QStringLiteral("res.evseSequenceResultKey and recordKey should match!"));
    }
    if (evseChargerSerial.isEmpty())
        return invalid(QStringLiteral("chargerSerial should not be empty!"));
    if (evseChargerModificationNum < 0)
        return invalid(QStringLiteral("chargerModificationNum should not be less than 0!"));
    if (evsePortName.isEmpty())
        return invalid(QStringLiteral("Port name should not be empty!"));
    if (sequenceName.isEmpty())
        return invalid(QStringLiteral("Sequence name should not be empty!"));
    if (deviceSerial.isEmpty())
        return invalid(QStringLiteral("Device serial number should not be empty!"));
    if (deviceModel.isEmpty())
        return invalid(QStringLiteral("Device model should not be empty!"));
    if (userName.isEmpty())
        return invalid(QStringLiteral("User name should not be empty!"));
    // Equal times pass; an end before the start is refused.
    if (endTime < startTime)
        return invalid(QStringLiteral("endTime should be later than startTime!"));
    if (!Site::isValidGps(gpsLatitude, gpsLongitude))
        return invalid(QStringLiteral("Invalid GPS value! Latitude value should be between -90 and 90, "
                                      "Longitude value should be between -180 and 180"));
    return ErrorCodeString();
}

bool EvseSequenceResult::operator==(const EvseSequenceResult& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}

QStringList EvseSequenceResult::columns()
{
    return fields().columns();
}

EvseTestResult EvseSequenceResult::getTestResult(int testIndex, int testIteration) const
{
    const int i = indexOfTestResult(testIndex, testIteration);
    // A default result looks like a found one to the caller; hasTestResult() tells them apart.
    return i < 0 ? EvseTestResult() : results.at(i);
}

bool EvseSequenceResult::hasTestResult(int testIndex, int testIteration) const
{
    return indexOfTestResult(testIndex, testIteration) >= 0;
}

int EvseSequenceResult::indexOfTestResult(int testIndex, int testIteration) const
{
    for (int i = 0; i < results.size(); ++i) {
        if (results.at(i).testIndex == testIndex && results.at(i).testIteration == testIteration)
            return i;
    }
    return -1;
}

void EvseSequenceResult::addTestResult(const EvseTestResult& result)
{
    const int i = indexOfTestResult(result.testIndex, result.testIteration);
    // Replacing keeps the position, while a new result goes to the end without sorting: adding
    // index 1 after index 2 leaves it last. The result's evseSequenceResultKey is stored as given,
    // so it must already equal recordKey for validate(true) to pass.
    if (i >= 0)
        results[i] = result;
    else
        results.append(result);
}
