/*
 * Turns comparator summaries into rows, gathers the rows under the last test result of a session
 * and stamps the finished session with its identity and keys. The CT and VT methods are twins over
 * shared templates and differ in record types and in the mode that selects the measured figures.
 * Rows are appended first and stamped afterwards, because stamping is what links rows to tests and
 * tests to the session. A row appended after a stamp has no parent key or nominal values from here
 * until the session is stamped again.
 */
#include "ui/testing/FennickSessionBuilder.h"

#include <QCoreApplication>

namespace {

// Serves both sides because the CT and VT rows share these field names. The caller decides
// `measured`, and the choice is stored in the row, so a reader can tell later which set the
// figures came from. The link to the test result and the nominal values are left for stampCt() or
// stampVt().
template <class Row>
Row measurementRow(const FennickOmbrel& m, bool measured, qint64 recordKey, const QString& user,
                   const QDateTime& at)
{
    Row row;
    row.recordKey = recordKey;
    row.insertedBy = user;
    row.insertedDateTime = at;
    row.isComparator = true;
    row.fnkIsUsingMeasured = measured;
    // All three figures must follow the same flag, or a row would mix measured and computed
    // values.
    row.rcf = measured ? m.rcfMeasured : m.rcfComputed;
    row.deltaPhase = measured ? m.phaseTutMeasured : m.phaseTutComputed;
    row.computedAccClass = measured ? m.accClassMeasured : m.accClassComputed;
    row.targetBurden = 0.0;
    row.measuredBurden = 0.0;
    return row;
}

// Fills what CT and VT sessions have in common. It has to run before the callers' loops, which
// copy the session key set here into each test result.
template <class Session>
void stampCommon(Session& session, const FennickSessionBuilder::Stamp& s, const QString& name)
{
    session.recordKey = s.recordKey;
    session.sequenceResultId = QString::number(s.recordKey);
    session.sequenceName = name;
    session.deviceModel = s.fixedConfig.deviceModel;
    session.fnkTestSystemModel = s.fixedConfig.deviceModel;
    session.deviceSerial = s.fixedConfig.deviceSerial;
    session.fnkTestSystemSerial = s.fixedConfig.deviceSerial;
    session.deviceSoftwareRev = s.fixedConfig.softwareRev;
    session.deviceCalDate = s.fixedConfig.deviceCalDate;
    session.userName = s.userName;
    session.fnkRefXfrmModel = s.refModel.trimmed();
    session.fnkRefXfrmSerial = s.refSerial.trimmed();
    // first() and last() need a non-empty list, hence the checks on the tests and on their rows.
    // The times follow append order, not a search for the earliest or latest: rows taken at 10:00,
    // 10:05 and 10:20 give start 10:00 and end 10:20. With no rows, both times stay as they were.
    if (!session.results.isEmpty()) {
        const auto& first = session.results.first().burdenAndRatioMeasurements;
        const auto& last = session.results.last().burdenAndRatioMeasurements;
        if (!first.isEmpty())
            session.startTime = first.first().insertedDateTime;
        if (!last.isEmpty())
            session.endTime = last.last().insertedDateTime;
    }
}

} // namespace

// The new result carries only its own key and type; its session key is filled in by stampCt().
CtTestResult FennickSessionBuilder::newCtTestResult(qint64 recordKey)
{
    CtTestResult result;
    result.recordKey = recordKey;
    result.testType = TestSetup::CtRatioAndBurden;
    return result;
}

VtTestResult FennickSessionBuilder::newVtTestResult(qint64 recordKey)
{
    VtTestResult result;
    result.recordKey = recordKey;
    result.testType = TestSetup::VtRatioAndBurden;
    return result;
}

// On the CT side only demag selects the measured figures; ratioMisMatch gives computed ones here.
CtBurdenAndRatioMeasurement FennickSessionBuilder::ctMeasurement(const FennickOmbrel& summary, FNK_OPERATING_MODE mode,
                                                                 qint64 recordKey, const QString& user,
                                                                 const QDateTime& at)
{
    return measurementRow<CtBurdenAndRatioMeasurement>(summary, mode == FNK_OPERATING_MODE::demag, recordKey, user,
                                                       at);
}

// On the VT side the deciding mode is ratioMisMatch, so a VT row taken in demag holds the computed
// figures.
VtBurdenAndRatioMeasurement FennickSessionBuilder::vtMeasurement(const FennickOmbrel& summary, FNK_OPERATING_MODE mode,
                                                                 qint64 recordKey, const QString& user,
                                                                 const QDateTime& at)
{
    return measurementRow<VtBurdenAndRatioMeasurement>(summary, mode == FNK_OPERATING_MODE::ratioMisMatch, recordKey,
                                                       user, at);
}

// `newTestKey` is used only when the session has no test result yet. Appending with key 7 and then
// with key 8 to an empty session puts both rows under test 7, and 8 goes unused.
void FennickSessionBuilder::appendCt(CtSequenceResult& session, const CtBurdenAndRatioMeasurement& row,
                                     qint64 newTestKey)
{
    if (session.results.isEmpty())
        session.addTestResult(newCtTestResult(newTestKey));
    session.results.last().burdenAndRatioMeasurements.append(row);
}

void FennickSessionBuilder::appendVt(VtSequenceResult& session, const VtBurdenAndRatioMeasurement& row,
                                     qint64 newTestKey)
{
    if (session.results.isEmpty())
        session.addTestResult(newVtTestResult(newTestKey));
    session.results.last().burdenAndRatioMeasurements.append(row);
}

// Rows of earlier test results are not counted, which matches appendCt() adding to the last one
// only. A session without a test result counts as 0.
int FennickSessionBuilder::ctRowCount(const CtSequenceResult& session)
{
    return session.results.isEmpty() ? 0 : session.results.last().burdenAndRatioMeasurements.size();
}

int FennickSessionBuilder::vtRowCount(const VtSequenceResult& session)
{
    return session.results.isEmpty() ? 0 : session.results.last().burdenAndRatioMeasurements.size();
}

// Links the records from the top down: the session key goes into each test result, and each test's
// key into its rows. The tests keep the record keys they were opened with. Stamping again
// overwrites the same fields, so it can be repeated after more rows are added.
void FennickSessionBuilder::stampCt(CtSequenceResult& session, const Ct& tut, const Stamp& stamp)
{
    stampCommon(session, stamp, QCoreApplication::translate("u_FennickTesting", "Current Comparator Test Session"));
    session.ctKey = tut.recordKey;
    session.ctSerial = tut.ctSerial;
    session.ctModificationNum = tut.modificationNum;
    session.ctPriNoml = stamp.priNoml;
    session.ctSecNoml = stamp.secNoml;
    // The loops take references so that the stored records change and not copies. Every row gets
    // the one nominal pair of the stamp, whatever it held before.
    for (CtTestResult& test : session.results) {
        test.ctSequenceResultKey = session.recordKey;
        for (CtBurdenAndRatioMeasurement& row : test.burdenAndRatioMeasurements) {
            row.ctTestResultKey = test.recordKey;
            row.priCurrent = stamp.priNoml;
            row.secCurrent = stamp.secNoml;
        }
    }
}

// Works as stampCt() does, with the nominal pair going into the voltage fields of the rows.
void FennickSessionBuilder::stampVt(VtSequenceResult& session, const Vt& tut, const Stamp& stamp)
{
    stampCommon(session, stamp, QCoreApplication::translate("u_FennickTesting", "Voltage Comparator Test Session"));
    session.vtKey = tut.recordKey;
    session.vtSerial = tut.vtSerial;
    session.vtModificationNum = tut.modificationNum;
    session.vtPriNoml = stamp.priNoml;
    session.vtSecNoml = stamp.secNoml;
    for (VtTestResult& test : session.results) {
        test.vtSequenceResultKey = session.recordKey;
        for (VtBurdenAndRatioMeasurement& row : test.burdenAndRatioMeasurements) {
            row.vtTestResultKey = test.recordKey;
            row.priVoltage = stamp.priNoml;
            row.secVoltage = stamp.secNoml;
        }
    }
}
