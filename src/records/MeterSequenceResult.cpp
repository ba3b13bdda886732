/*
 * Stores one meter run as JSON or as a database row, checks it, and derives its average error and
 * verdict from its test results. A single field table drives reading, writing, comparing and the
 * column names, so a field missing from it is lost in all of them. JSON carries the test results
 * inside the record, while a row has none. Adding a result goes through the index lookup and then
 * the averaging, which works on runs of neighbouring results, so the order of the list matters to
 * the verdict.
 */
#include "records/MeterSequenceResult.h"

#include "instruments/tables/Service.h"
#include "records/RecordFields.h"

#include <algorithm>
#include <cmath>

namespace {

using S = MeterSequenceResult;

const RecordFields<S>& fields()
{
    static const RecordFields<S> table = RecordFields<S>()
        .column(QStringLiteral("sequenceResultId"), &S::sequenceResultId)
        .column(QStringLiteral("meterKey"), &S::meterKey)
        .column(QStringLiteral("meterSerial"), &S::meterSerial)
        .column(QStringLiteral("meterModificationNum"), &S::meterModificationNum)
        .column(QStringLiteral("service"), &S::service)
        .column(QStringLiteral("sequenceName"), &S::sequenceName)
        .column(QStringLiteral("socketSerial"), &S::socketSerial)
        .column(QStringLiteral("deviceSerial"), &S::deviceSerial)
        .column(QStringLiteral("deviceModel"), &S::deviceModel)
        .column(QStringLiteral("deviceSoftwareRev"), &S::deviceSoftwareRev)
        .column(QStringLiteral("deviceCalDate"), &S::deviceCalDate)
        .column(QStringLiteral("userName"), &S::userName)
        .column(QStringLiteral("startTime"), &S::startTime)
        .column(QStringLiteral("endTime"), &S::endTime)
        .column(QStringLiteral("tolerance"), &S::tolerance)
        .column(QStringLiteral("averageError"), &S::averageError)
        .column(QStringLiteral("passed"), &S::passed)
        .column(QStringLiteral("sequenceReason"), &S::sequenceReason)
        .column(QStringLiteral("testReason"), &S::testReason)
        .column(QStringLiteral("preTestNotes"), &S::preTestNotes)
        .column(QStringLiteral("postTestNotes"), &S::postTestNotes)
        .column(QStringLiteral("testLocation"), &S::testLocation)
        .jsonOnly(QStringLiteral("results"), &S::results);
    return table;
}

// A result with a later iteration never opens a group; it counts only when it follows one that
// iteration 0 opened with the same testIndex.
bool opensGroup(const MeterTestResult& r)
{
    if (r.testIteration != 0)
        return false;
    switch (r.testType) {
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

bool qualifiesForPercentError(const MeterTestResult& r, const QString& loadPointCode)
{
    // An errored result is skipped even when it carries a percentError. The load point must match
    // exactly, so "fl" does not find "FL".
    return r.testError.isEmpty()
           && (r.testType == TestSetup::MeterAccuracy || r.testType == TestSetup::MeterTimeRun)
           && r.wfgTargetName == loadPointCode;
}

} // namespace

MeterSequenceResult::MeterSequenceResult(const QJsonValue& value)
    : I_DbRecord(value)
{
    if (!value.isObject())
        return;
    fields().read(value, *this);
    // calculateAverageError() groups only neighbours with the same testIndex, and the first and
    // last percent errors follow list order, so unsorted input would change the figures.
    std::sort(results.begin(), results.end(), testResultOrder<MeterTestResult>);
}

MeterSequenceResult::MeterSequenceResult(const KeyValues& row)
    : MeterSequenceResult(KeyValuesRow(row))
{
}

MeterSequenceResult::MeterSequenceResult(const DbRow& row)
    : I_DbRecord(row)
{
    fields().readRow(row, *this);
}

QJsonObject MeterSequenceResult::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues MeterSequenceResult::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

void MeterSequenceResult::writeValues(DbRowValues& row) const
{
    writeBaseValues(row);
    fields().writeValues(*this, row);
}

// Returns the first problem found, so the order of the checks decides which message the caller
// gets. An empty results list is accepted.
ErrorCodeString MeterSequenceResult::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    if (checkKey) {
        if (meterKey == 0)
            return invalid(QStringLiteral("meterKey should not be empty!"));
        if (sequenceResultId.isEmpty())
            return invalid(QStringLiteral("sequenceResultId should not be empty!"));
        if (meterSerial.isEmpty())
            return invalid(QStringLiteral("meterSerial should not be empty!"));
        if (meterModificationNum < 0)
            return invalid(QStringLiteral("meterModificationNum should not be negative!"));
    }
    if (sequenceName.isEmpty())
        return invalid(QStringLiteral("sequenceName should not be empty!"));
    // Names from extraResultServiceNames() are accepted without a lookup. For the others, an
    // unknown name shows as a Service with an empty name.
    if (!extraResultServiceNames().contains(service)) {
        if (service == Service::universal().name)
            return invalid(QStringLiteral("service cannot be universal!"));
        if (getService(service).name.isEmpty())
            return invalid(QStringLiteral("service is not valid!"));
    }
    for (const MeterTestResult& r : results) {
        const ErrorCodeString e = r.validateForService(checkKey, service);
        if (e.errorCode != 0)
            return e;
        // Results must already carry the key of this record when keys are checked; addTestResult()
        // does not set it.
        if (checkKey && r.meterSequenceResultKey != recordKey)
            return invalid(QStringLiteral("resultSequenceKey should match that of sequence!"));
    }
    if (socketSerial.isEmpty())
        return invalid(QStringLiteral("socketSerialNum should not be empty!"));
    if (deviceSerial.isEmpty())
        return invalid(QStringLiteral("deviceSerialNumber should not be empty!"));
    if (deviceModel.isEmpty())
        return invalid(QStringLiteral("deviceModel should not be empty!"));
    if (userName.isEmpty())
        return invalid(QStringLiteral("username should not be empty!"));
    if (endTime < startTime)
        return invalid(QStringLiteral("endTime should be later than startTime!"));
    if (tolerance < 0)
        return invalid(QStringLiteral("Cannot have a negative tolerance!"));
    // Checked one way only: with tolerance 0.5 an average of -0.6 cannot be marked passed, but a
    // failed run with an average of 0.1 is accepted.
    if (passed && std::fabs(averageError) > tolerance)
        return invalid(QStringLiteral("Invalid passed!"));
    return ErrorCodeString();
}

bool MeterSequenceResult::operator==(const MeterSequenceResult& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}

QStringList MeterSequenceResult::columns()
{
    return fields().columns();
}

MeterTestResult MeterSequenceResult::getTestResult(int testIndex, int testIteration) const
{
    const int i = indexOfTestResult(testIndex, testIteration);
    return i < 0 ? MeterTestResult() : results.at(i);
}

int MeterSequenceResult::indexOfTestResult(int testIndex, int testIteration) const
{
    for (int i = 0; i < results.size(); ++i) {
        if (results.at(i).testIndex == testIndex && results.at(i).testIteration == testIteration)
            return i;
    }
    return -1;
}

bool MeterSequenceResult::hasTestResult(int testIndex, int testIteration) const
{
    return indexOfTestResult(testIndex, testIteration) >= 0;
}

bool MeterSequenceResult::hasMeterReadingsTest() const
{
    return std::any_of(results.cbegin(), results.cend(),
                       [](const MeterTestResult& r) { return r.testType == TestSetup::MeterReadings; });
}

QString MeterSequenceResult::firstPercentError(const QString& loadPointCode) const
{
    for (const MeterTestResult& r : results) {
        if (qualifiesForPercentError(r, loadPointCode))
            return QString::number(r.percentError, 'g', 6);
    }
    return QString();
}

QString MeterSequenceResult::lastPercentError(const QString& loadPointCode) const
{
    // Searches from the end, so of several qualifying iterations the one latest in the list wins.
    for (auto it = results.crbegin(); it != results.crend(); ++it) {
        if (qualifiesForPercentError(*it, loadPointCode))
            return QString::number(it->percentError, 'g', 6);
    }
    return QString();
}

void MeterSequenceResult::addTestResult(const MeterTestResult& result)
{
    // The list is not sorted again: a new index and iteration goes to the end, where it joins the
    // last group only if the testIndex matches.
    const int i = indexOfTestResult(result.testIndex, result.testIteration);
    if (i >= 0)
        results[i] = result;
    else
        results.append(result);
    calculateAverageError();
}

void MeterSequenceResult::updateAverageError()
{
    // Without this guard an empty run, such as one read from a row, would get an average of 0 and
    // a new verdict in place of the stored ones.
    if (!results.isEmpty())
        calculateAverageError();
}

// A result of iteration 0 whose type has a percent error opens a group: it
// and the consecutive results with the same testIndex, whatever their
// iteration or type. The error-free results of a group count; the group's
// mean error weighs with the weight of its last result.
void MeterSequenceResult::calculateAverageError()
{
    double weightSum = 0.0;
    double weightedSum = 0.0;
    bool anyGroup = false;
    int pos = 0;
    const int n = results.size();
    // Example: testIndex 1 has errors 0.2 and 0.4 with last weight 1, testIndex 2 has -0.1 with
    // weight 4. The sums become 0.3 * 1 - 0.1 * 4 = -0.1 over 5, so the average is -0.02, which
    // passes at tolerance 0.5.
    while (pos < n) {
        const MeterTestResult& first = results.at(pos);
        if (!opensGroup(first)) {
            ++pos;
            continue;
        }
        // Set even when every result of the group has an error, so that a run with nothing but
        // such groups fails below.
        anyGroup = true;
        int end = pos + 1;
        while (end < n && results.at(end).testIndex == first.testIndex)
            ++end;
        double sum = 0.0;
        int counted = 0;
        for (int i = pos; i < end; ++i) {
            if (results.at(i).testError.isEmpty()) {
                sum += results.at(i).percentError;
                ++counted;
            }
        }
        // A group with no error-free result adds neither error nor weight, which also avoids
        // dividing by zero.
        if (counted > 0) {
            // The last result gives the weight even when it has an error itself and is left out of
            // the mean.
            const double weight = results.at(end - 1).weight;
            weightSum += weight;
            weightedSum += sum / counted * weight;
        }
        pos = end;
    }
    // Also covers a run without groups, for example one with only meter readings: its average is 0
    // and it passes with a tolerance of 0 or more.
    if (weightSum == 0.0) {
        averageError = 0.0;
        // Groups that give no error figure (every test errored, or no
        // weight) leave nothing to judge the run by: it does not pass.
        passed = !anyGroup && tolerance >= 0.0;
        return;
    }
    averageError = weightedSum / weightSum;
    passed = tolerance >= std::fabs(averageError);
}
