/*
 * Gathers one test run of a whole station: a meter sequence, a CT and a VT sequence for phases A,
 * B and C, and the site-scan results it holds itself. Incoming results are sorted into these by
 * test type and phase. JSON embeds the child sequences, while a row names them only by key and id,
 * so children read from a row come without results. Two field tables split the record so that the
 * link columns can stand between them; reading, writing and comparing each have to use both
 * tables.
 */
#include "records/MeterStationSequenceResult.h"

#include "instruments/tables/Service.h"
#include "records/GenTestResult.h"
#include "records/RecordFields.h"
#include "records/Site.h"

#include <algorithm>

namespace {

using S = MeterStationSequenceResult;

// Indexed by phase; reading, writing and linkColumns() take their suffixes from here, so the order
// must match the child arrays.
const char* const kPhaseLetters[S::PhaseCount] = {"A", "B", "C"};

const RecordFields<S>& identityFields()
{
    static const RecordFields<S> table = RecordFields<S>()
        .column(QStringLiteral("sequenceResultId"), &S::sequenceResultId)
        .column(QStringLiteral("meterStationKey"), &S::meterStationKey)
        .column(QStringLiteral("meterStationId"), &S::meterStationId)
        .column(QStringLiteral("meterStationModificationNum"), &S::meterStationModificationNum)
        .jsonOnly(QStringLiteral("meterSequenceResult"), &S::meterSequenceResult)
        .jsonOnly(QStringLiteral("ctSequenceResult"), &S::ctSequenceResult)
        .jsonOnly(QStringLiteral("vtSequenceResult"), &S::vtSequenceResult);
    return table;
}

const RecordFields<S>& dataFields()
{
    static const RecordFields<S> table = RecordFields<S>()
        .column(QStringLiteral("service"), &S::service)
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
        .column(QStringLiteral("gpsLatitude"), &S::gpsLatitude)
        .column(QStringLiteral("gpsLongitude"), &S::gpsLongitude)
        .jsonOnly(QStringLiteral("ssResults"), &S::ssResults);
    return table;
}

// The two columns that name a child sequence result in the row.
template <typename Child>
void writeLink(KeyValues& row, const QString& prefix, const QString& suffix, const Child& child)
{
    // Leaves out both columns when the child has no key, so the row holds no link to a record that
    // cannot be found by it.
    if (child.recordKey == 0)
        return;
    row.insert(prefix + QStringLiteral("Key") + suffix, toDbText(child.recordKey));
    row.insert(prefix + QStringLiteral("Id") + suffix, toDbText(child.sequenceResultId));
}

// The counterpart of writeLink(): the names must be put together the same way, for example
// ctSequenceResultKeyA. Other fields of the child are not touched.
template <typename Child>
void readLink(const KeyValues& row, const QString& prefix, const QString& suffix, Child& child)
{
    fromDbText(row.value(prefix + QStringLiteral("Key") + suffix), child.recordKey);
    fromDbText(row.value(prefix + QStringLiteral("Id") + suffix), child.sequenceResultId);
}

// Lists the names writeLink() can produce, also those it leaves out for children without a key: 2
// for the meter and 2 for each of the 3 phases of CT and VT, 14 in all.
QStringList linkColumns()
{
    QStringList names{QStringLiteral("meterSequenceResultKey"), QStringLiteral("meterSequenceResultId")};
    for (const char* kind : {"ct", "vt"}) {
        for (const char* letter : kPhaseLetters) {
            const QString prefix = QLatin1String(kind) + QStringLiteral("SequenceResult");
            names << prefix + QStringLiteral("Key") + QLatin1String(letter)
                  << prefix + QStringLiteral("Id") + QLatin1String(letter);
        }
    }
    return names;
}

bool isValidService(const QString& service)
{
    // The universal service is allowed here, though MeterSequenceResult::validate() turns it down
    // for the meter part unless it is an extra result service.
    return standardServiceNames().contains(service) || service == Service::universal().name;
}

} // namespace

MeterStationSequenceResult::MeterStationSequenceResult(const QJsonValue& value)
    : I_DbRecord(value)
{
    if (!value.isObject())
        return;
    identityFields().read(value, *this);
    dataFields().read(value, *this);
    std::sort(ssResults.begin(), ssResults.end(), testResultOrder<SiteScanTestResult>);
}

MeterStationSequenceResult::MeterStationSequenceResult(const KeyValues& row)
    : I_DbRecord(row)
{
    identityFields().readRow(row, *this);
    // The links are read outside the tables because each one sets two fields of a child, which
    // identityFields() knows only as a whole JSON value.
    readLink(row, QStringLiteral("meterSequenceResult"), QString(), meterSequenceResult);
    for (int p = 0; p < PhaseCount; ++p) {
        const QString letter = QLatin1String(kPhaseLetters[p]);
        readLink(row, QStringLiteral("ctSequenceResult"), letter, ctSequenceResult[p]);
        readLink(row, QStringLiteral("vtSequenceResult"), letter, vtSequenceResult[p]);
    }
    dataFields().readRow(row, *this);
}

QJsonObject MeterStationSequenceResult::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    identityFields().write(*this, object);
    dataFields().write(*this, object);
    return object;
}

KeyValues MeterStationSequenceResult::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    identityFields().writeRow(*this, row);
    writeLink(row, QStringLiteral("meterSequenceResult"), QString(), meterSequenceResult);
    for (int p = 0; p < PhaseCount; ++p) {
        const QString letter = QLatin1String(kPhaseLetters[p]);
        writeLink(row, QStringLiteral("ctSequenceResult"), letter, ctSequenceResult[p]);
        writeLink(row, QStringLiteral("vtSequenceResult"), letter, vtSequenceResult[p]);
    }
    dataFields().writeRow(*this, row);
    return row;
}

// After the key fields, the children are checked before the service, device and time fields; the
// first problem is returned.
ErrorCodeString MeterStationSequenceResult::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    if (checkKey) {
        if (sequenceResultId.isEmpty())
            return invalid(QStringLiteral("sequenceResultId should not be empty!"));
        if (meterStationKey == 0)
            return invalid(QStringLiteral("meterStationKey should not be 0!"));
        if (meterStationId.isEmpty())
            return invalid(QStringLiteral("meterStationId should not be empty!"));
        if (meterStationModificationNum < 0)
            return invalid(QStringLiteral("meterStationModificationNum should not be negative!"));
    }
    bool anyResult = !meterSequenceResult.results.isEmpty() || !ssResults.isEmpty();
    // A child without results is not validated, even when it has a key: an untested part is no
    // fault.
    if (!meterSequenceResult.results.isEmpty()) {
        const ErrorCodeString e = meterSequenceResult.validate(checkKey);
        if (e.errorCode != 0)
            return e;
    }
    for (int p = 0; p < PhaseCount; ++p) {
        if (!ctSequenceResult[p].results.isEmpty()) {
            anyResult = true;
            const ErrorCodeString e = ctSequenceResult[p].validate(checkKey);
            if (e.errorCode != 0)
                return e;
        }
        if (!vtSequenceResult[p].results.isEmpty()) {
            anyResult = true;
            const ErrorCodeString e = vtSequenceResult[p].validate(checkKey);
            if (e.errorCode != 0)
                return e;
        }
    }
    if (!isValidService(service))
        return invalid(QStringLiteral("Invalid service ") + service);
    if (sequenceName.isEmpty())
        return invalid(QStringLiteral("sequenceName should not be empty!"));
    if (deviceSerial.isEmpty())
        return invalid(QStringLiteral("deviceSerialNumber should not be empty!"));
    if (deviceModel.isEmpty())
        return invalid(QStringLiteral("deviceModel should not be empty!"));
    if (userName.isEmpty())
        return invalid(QStringLiteral("username should not be empty!"));
    if (endTime < startTime)
        return invalid(QStringLiteral("endTime should be later than startTiime!"));
    if (!Site::isValidGps(gpsLatitude, gpsLongitude))
        return invalid(QStringLiteral("Invalid GPS value! Latitude value should be between -90 and 90, "
                                      "Longitude value should be between -180 and 180"));
    for (const SiteScanTestResult& r : ssResults) {
        const ErrorCodeString e = r.validate(checkKey);
        if (e.errorCode != 0)
            return e;
        // The site-scan results must already carry the key of this record when keys are checked.
        if (checkKey && r.meterStationSequenceResultKey != recordKey)
            return invalid(QStringLiteral("ssRes.meterStationSequenceKey and record key do not match!"));
    }
    // Reached only when nothing else is wrong. A record fresh from a row gets this error once its
    // other fields pass, since its links bring no results.
    if (!anyResult)
        return ErrorCodeString(4, QStringLiteral("Empty results"));
    return ErrorCodeString();
}

bool MeterStationSequenceResult::operator==(const MeterStationSequenceResult& other) const
{
    return I_DbRecord::operator==(other) && identityFields().equal(*this, other)
           && dataFields().equal(*this, other);
}

QStringList MeterStationSequenceResult::columns()
{
    // Keeps the order identity, links, data, in which toKeyValue() also writes its groups.
    return identityFields().columns() + linkColumns() + dataFields().columns();
}

// The test type picks the target and the cast then confirms the class. A result whose class does
// not fit its type is dropped without a message, as is a GenTestResult that holds nothing.
void MeterStationSequenceResult::addTestResult(const GenTestResult& result)
{
    const I_TestResult* held = result.heldResult();
    if (!held)
        return;
    if (TestSetup::isMeterTest(held->testType)) {
        // The meter sequence recomputes its average error and verdict as it takes the result.
        if (const auto* meter = dynamic_cast<const MeterTestResult*>(held))
            meterSequenceResult.addTestResult(*meter);
    } else if (TestSetup::isCtTest(held->testType)) {
        // The remainder maps phase 3 to slot 0 (A) and 4 to slot 1 (B); hasTestResult() has to
        // wrap the same way to find the result again.
        if (const auto* ct = dynamic_cast<const CtTestResult*>(held))
            ctSequenceResult[ct->phase % PhaseCount].addTestResult(*ct);
    } else if (TestSetup::isVtTest(held->testType)) {
        if (const auto* vt = dynamic_cast<const VtTestResult*>(held))
            vtSequenceResult[vt->phase % PhaseCount].addTestResult(*vt);
    } else if (TestSetup::isSiteScanTest(held->testType)) {
        // Site-scan results have no child sequence; they are kept on this record and not split by
        // phase.
        if (const auto* scan = dynamic_cast<const SiteScanTestResult*>(held))
            upsertTestResult(ssResults, *scan);
    }
}

bool MeterStationSequenceResult::hasTestResult(int testIndex, int testIteration, quint8 phase) const
{
    // The phase matters for CT and VT only. A meter or site-scan result with this index and
    // iteration gives true for any phase.
    const int p = phase % PhaseCount;
    return meterSequenceResult.hasTestResult(testIndex, testIteration)
           || ctSequenceResult[p].hasTestResult(testIndex, testIteration)
           || vtSequenceResult[p].hasTestResult(testIndex, testIteration)
           || findTestResult(ssResults, testIndex, testIteration) != nullptr;
}

// Does not wrap as addTestResult() does: phase 3 gives a default sequence, not that of phase A.
// The caller gets a copy, so changes to it do not reach this record.
CtSequenceResult MeterStationSequenceResult::getCtSequenceResult(int phase) const
{
    if (phase < 0 || phase >= PhaseCount)
        return CtSequenceResult();
    return ctSequenceResult[phase];
}
