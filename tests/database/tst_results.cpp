/*
 * Checks how test results of CTs, meters and meter stations are saved, read, searched and deleted
 * as whole trees, and what happens to them when the tested item is replaced by a new revision.
 * Helpers build the trees in memory, and each test saves them into its own fresh database copy.
 * Replacement is the longest path: results are copied onto the new item under fresh keys, searches
 * then find the copies, and the old trees stay readable by key. The last test inserts rows
 * directly to check a report query.
 */
#include "database/DatabaseHandle.h"
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"

#include <QFile>
#include <QtTest>

#include <memory>

namespace {

// Builds a CT result with the given number of tests and two measurements per test, linked by keys
// from the top down. Nothing is saved. The serial and ctKey are fixed, so tests that need a real
// CT behind the result overwrite them.
CtSequenceResult run(const QString& id, int tests)
{
    CtSequenceResult r;
    r.recordKey = DatabaseHandle::generateRecordKey();
    r.sequenceResultId = id;
    r.ctKey = 3;
    r.ctSerial = QStringLiteral("CT-9");
    r.sequenceName = QStringLiteral("Ratio");
    r.deviceSerial = QStringLiteral("O3-1");
    r.deviceModel = QStringLiteral("Ombrel3");
    r.userName = QStringLiteral("tech");
    for (int i = 0; i < tests; ++i) {
        CtTestResult t;
        t.recordKey = DatabaseHandle::generateRecordKey();
        t.ctSequenceResultKey = r.recordKey;
        t.testType = TestSetup::CtRatio;
        // Two tests get the indexes 2 and 1, so a reader that returned them in stored order would
        // be caught.
        t.testIndex = tests - i; // stored out of order
        // The larger burden comes first for the same reason: reading is expected to give 0.5
        // before 5.0.
        for (double burden : {5.0, 0.5}) {
            CtBurdenAndRatioMeasurement m; // key 0, as a fresh test gives it
            m.ctTestResultKey = t.recordKey;
            m.targetBurden = burden;
            m.priCurrent = 600;
            m.secCurrent = 5;
            m.rcf = 1;
            t.burdenAndRatioMeasurements.append(m);
        }
        r.results.append(t);
    }
    return r;
}

// Builds a meter result that takes key and serial from the given meter, so a search by that serial
// finds it once saved. Unlike the CT helper, it gives the tests no key of their own and numbers
// them upward from 0.
MeterSequenceResult meterRun(const QString& id, const Meter& meter, int tests)
{
    MeterSequenceResult r;
    r.recordKey = DatabaseHandle::generateRecordKey();
    r.sequenceResultId = id;
    r.meterKey = meter.recordKey;
    r.meterSerial = meter.meterSerial;
    r.sequenceName = QStringLiteral("Accuracy");
    r.service = QStringLiteral("4-Wire, Wye");
    r.socketSerial = QStringLiteral("SK-1");
    r.deviceSerial = QStringLiteral("V-1");
    r.deviceModel = QStringLiteral("Vorel");
    r.userName = QStringLiteral("tech");
    for (int i = 0; i < tests; ++i) {
        MeterTestResult t; // target and metrology rows with key 0
        t.meterSequenceResultKey = r.recordKey;
        t.testType = TestSetup::MeterAccuracy;
        t.testIndex = i;
        t.tag = QStringLiteral("FL %1").arg(i);
        t.wfgTargetName = QStringLiteral("FL");
        t.targetPulses = 10;
        t.pulses = 10;
        r.results.append(t);
    }
    return r;
}

// Builds a CT in memory; the station that holds it is what gets saved. The ratio needs the key of
// its CT, so recordKey is set before it is copied down.
Ct storedCt(const QString& serial)
{
    Ct c;
    c.recordKey = DatabaseHandle::generateRecordKey();
    c.ctSerial = serial;
    c.ctRatios.first().ctKey = c.recordKey;
    c.ctRatios.first().priNoml = 100;
    return c;
}

} // namespace

class TestResults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(databases.prepare());
    }
    void init()
    {
        path = databases.nextCopy();
        QVERIFY(!path.isEmpty());
        // The handle opened here belongs to one test; cleanup drops it before init takes the next
        // copy.
        db.reset(new DatabaseHandle(path));
    }
    void cleanup() { db.reset(); }

    void keyZeroChildrenGetOwnRows()
    {
        const CtSequenceResult a = run(QStringLiteral("{a}"), 2);
        const CtSequenceResult b = run(QStringLiteral("{b}"), 1);
        QCOMPARE(db->saveCtSequenceResult(a).errorCode, 0);
        QCOMPARE(db->saveCtSequenceResult(b).errorCode, 0);
        // Two tests and one test with two measurements each make 6 rows. If key 0 were stored as
        // it is, the rows would collide or replace one another.
        QCOMPARE(db->getNumTableRecords(QStringLiteral("CtBurdenAndRatioMeasurement")), 6);

        const CtSequenceResult read = db->getCtSequenceResult(a.recordKey);
        QCOMPARE(read.results.size(), 2);
        // The test saved last has index 1 and is read first, so the order comes from testIndex.
        QCOMPARE(read.results[0].testIndex, 1);
        QCOMPARE(read.results[0].burdenAndRatioMeasurements.size(), 2);
        QCOMPARE(read.results[0].burdenAndRatioMeasurements[0].targetBurden, 0.5);

        // The cascade removes exactly the rows of the deleted result.
        db->deleteCtSequenceResult(a.recordKey);
        // Four of the six rows belonged to the deleted result, and the two of the other one must
        // stay.
        QCOMPARE(db->getNumTableRecords(QStringLiteral("CtBurdenAndRatioMeasurement")), 2);
        QCOMPARE(db->getNumTableRecords(QStringLiteral("CtTestResult")), 1);
        // A result that is not stored reads as an empty one with key 0, not as an error.
        QCOMPARE(db->getCtSequenceResult(a.recordKey).recordKey, qint64(0));
        QCOMPARE(db->getCtSequenceResult(b.recordKey).results.first().burdenAndRatioMeasurements.size(), 2);
    }

    void insertNewNeverTouchesAStoredKey()
    {
        CtSequenceResult a = run(QStringLiteral("{a}"), 2);
        QCOMPARE(db->insertNewCtSequenceResult(a).errorCode, 0);
        QCOMPARE(db->getCtSequenceResult(a.recordKey).results.size(), 2);

        // The same key with other contents: refused, the stored tree stays.
        CtSequenceResult other = run(QStringLiteral("{other}"), 1);
        other.recordKey = a.recordKey;
        // The tests point to their parent by key, so they must follow the changed key; otherwise
        // the tree would not hang together.
        for (CtTestResult& t : other.results)
            t.ctSequenceResultKey = a.recordKey;
        // Error 3 reports the key as taken. The checks below make sure that neither the top row
        // nor its two tests and four measurements were touched.
        QCOMPARE(db->insertNewCtSequenceResult(other).errorCode, 3);
        QCOMPARE(db->getCtSequenceResult(a.recordKey).sequenceResultId, QStringLiteral("{a}"));
        QCOMPARE(db->getNumTableRecords(QStringLiteral("CtTestResult")), 2);
        QCOMPARE(db->getNumTableRecords(QStringLiteral("CtBurdenAndRatioMeasurement")), 4);

        Meter m;
        m.recordKey = DatabaseHandle::generateRecordKey();
        m.meterSerial = QStringLiteral("M-1");
        const MeterSequenceResult first = meterRun(QStringLiteral("{m}"), m, 1);
        QCOMPARE(db->insertNewMeterSequenceResult(first).errorCode, 0);
        // Three tests against the stored one, so a refused insert that still added or replaced
        // children would show in the count.
        MeterSequenceResult again = meterRun(QStringLiteral("{m2}"), m, 3);
        again.recordKey = first.recordKey;
        for (MeterTestResult& t : again.results)
            t.meterSequenceResultKey = first.recordKey;
        QCOMPARE(db->insertNewMeterSequenceResult(again).errorCode, 3);
        QCOMPARE(db->getMeterSequenceResult(first.recordKey).results.size(), 1);
    }

    void saveReplacesStoredTree()
    {
        CtSequenceResult a = run(QStringLiteral("{a}"), 2);
        QCOMPARE(db->saveCtSequenceResult(a).errorCode, 0);
        a.results.removeLast();
        a.results.first().burdenAndRatioMeasurements.removeLast();
        // Saving under a stored key replaces the tree. The new one has one test with one
        // measurement, and the counts of 1 below show that the dropped rows are deleted and not
        // left behind.
        QCOMPARE(db->saveCtSequenceResult(QVector<CtSequenceResult>{a}).errorCode, 0);
        QCOMPARE(db->getNumTableRecords(QStringLiteral("CtTestResult")), 1);
        QCOMPARE(db->getNumTableRecords(QStringLiteral("CtBurdenAndRatioMeasurement")), 1);
        // An empty list is an error of its own, 1111, and not a success with nothing to do.
        QCOMPARE(db->saveCtSequenceResult(QVector<CtSequenceResult>()).errorCode, 1111);

        CtSequenceResult bad = run(QStringLiteral("{c}"), 1);
        bad.sequenceResultId.clear();
        // The list is saved as a whole or not at all. The result {d} is complete and comes first,
        // but the missing id of the second one keeps both out, so the count stays at 1.
        QCOMPARE(db->saveCtSequenceResult(QVector<CtSequenceResult>{run(QStringLiteral("{d}"), 1), bad}).errorCode, 4);
        QCOMPARE(db->getNumTableRecords(QStringLiteral("CtSequenceResult")), 1);
    }

    void searchByItemSerial()
    {
        CtSequenceResult odd = run(QStringLiteral("{odd}"), 1);
        // The quote would end an SQL string early, and _ and % are wildcards in LIKE. The serial
        // must be matched as plain text.
        odd.ctSerial = QStringLiteral("C'_%");
        CtSequenceResult lookAlike = run(QStringLiteral("{alike}"), 1);
        // As a LIKE pattern, C'_% would match this serial too, so it turns up if the search uses
        // patterns.
        lookAlike.ctSerial = QStringLiteral("C'x%y");
        CtSequenceResult gone = run(QStringLiteral("{gone}"), 1);
        gone.ctSerial = odd.ctSerial;
        CtSequenceResult twin = run(QStringLiteral("{twin}"), 3);
        twin.ctSerial = odd.ctSerial;
        // The test at position 1 has index 2 and keeps only burden 5.0. Since indexes run 3, 2, 1,
        // it is at position 1 again after sorting, which the checks below rely on.
        twin.results[1].burdenAndRatioMeasurements.removeLast();
        // Stored a minute before the mark, which then is the latest row of "gone".
        const QDateTime stored = QDateTime::currentDateTimeUtc().addSecs(-60);
        for (CtSequenceResult* r : {&odd, &lookAlike, &gone, &twin})
            r->insertedDateTime = stored;
        QCOMPARE(db->saveCtSequenceResult(QVector<CtSequenceResult>{odd, lookAlike, gone, twin}).errorCode, 0);
        // This result has the searched serial as well, but once marked it must not be found.
        QCOMPARE(db->markAsDirty(gone).errorCode, 0);

        // Each result gets its own tests, each test its own measurements.
        QVector<CtSequenceResult> found = db->getCtSequenceResultsByCtSerial(QStringLiteral("C'_%"));
        QCOMPARE(found.size(), 2);
        // The search promises no order between the two results, so they are put in a known one
        // before the checks.
        if (found.first().recordKey != odd.recordKey)
            std::swap(found[0], found[1]);
        QCOMPARE(found.first().recordKey, odd.recordKey);
        QCOMPARE(found.first().results.size(), 1);
        QCOMPARE(found.first().results.first().burdenAndRatioMeasurements.size(), 2);
        QCOMPARE(found.last().recordKey, twin.recordKey);
        QCOMPARE(found.last().results.size(), 3);
        QCOMPARE(found.last().results[0].testIndex, 1);
        QCOMPARE(found.last().results[0].burdenAndRatioMeasurements.size(), 2);
        QCOMPARE(found.last().results[1].burdenAndRatioMeasurements.size(), 1);
        QCOMPARE(found.last().results[1].burdenAndRatioMeasurements.first().targetBurden, 5.0);
        // The search by serial and the read by key must build the same tree.
        QCOMPARE(found.last(), db->getCtSequenceResult(twin.recordKey));
        // The beginning of a serial is not enough for a match.
        QCOMPARE(db->getCtSequenceResultsByCtSerial(QStringLiteral("C'")).size(), 0);
        QVERIFY(!db->isCtSequenceResultPartOfMeterStationSequenceResult(odd.recordKey));
    }

    void replacementLeavesCopiesCurrent()
    {
        // The CT is saved for real here, because the replacement starts from its stored row and
        // moves the results that belong to it.
        Ct oldCt;
        oldCt.recordKey = DatabaseHandle::generateRecordKey();
        oldCt.ctSerial = QStringLiteral("CT-9");
        oldCt.ctRatios.first().ctKey = oldCt.recordKey;
        oldCt.ctRatios.first().priNoml = 100;
        QCOMPARE(db->saveCt(oldCt).errorCode, 0);
        CtSequenceResult a = run(QStringLiteral("{a}"), 2);
        a.ctKey = oldCt.recordKey;
        QCOMPARE(db->saveCtSequenceResult(a).errorCode, 0);
        // Read back so that the keys of the stored tests can be compared with those of the copy.
        const CtSequenceResult stored = db->getCtSequenceResult(a.recordKey);

        Ct newCt = oldCt;
        newCt.recordKey = DatabaseHandle::generateRecordKey();
        newCt.ctSerial = QStringLiteral("CT-10");
        newCt.ctRatios.first().ctKey = newCt.recordKey;
        // The old revision is passed as read from the database, the new one with its own key and
        // another serial. The ratio was given the new key too, as it would otherwise still point
        // to the old CT.
        QCOMPARE(db->replaceWithNewRevision(db->getCt(oldCt.recordKey, false), newCt).errorCode, 0);

        QCOMPARE(db->getCt(QStringLiteral("CT-9")).recordKey, qint64(0));
        QCOMPARE(db->getCt(QStringLiteral("CT-10")).recordKey, newCt.recordKey);
        // The old tree still exists but no longer counts as current, so a search by the old serial
        // finds nothing.
        QCOMPARE(db->getCtSequenceResultsByCtSerial(QStringLiteral("CT-9")).size(), 0);
        const QVector<CtSequenceResult> moved = db->getCtSequenceResultsByCtSerial(QStringLiteral("CT-10"));
        QCOMPARE(moved.size(), 1);
        // The copy is a row of its own with a new key, while sequenceResultId stays and ties it to
        // the original.
        QVERIFY(moved.first().recordKey != a.recordKey);
        QCOMPARE(moved.first().sequenceResultId, QStringLiteral("{a}"));
        QCOMPARE(moved.first().ctKey, newCt.recordKey);
        QCOMPARE(moved.first().results.size(), 2);
        // Fresh keys are needed below the top row too, or the copied tests would clash with the
        // stored ones.
        QVERIFY(moved.first().results.first().recordKey != stored.results.first().recordKey);
        QCOMPARE(moved.first().results.first().burdenAndRatioMeasurements.size(), 2);
        // The old tree stays stored.
        QCOMPARE(db->getCtSequenceResult(a.recordKey).results.size(), 2);
    }

    void stationReplacementKeepsReusedParts()
    {
        // The station gets a site, a meter and three CTs, each with its own key, so that some
        // parts can be replaced later and others kept.
        MeterStation oldStation;
        oldStation.recordKey = DatabaseHandle::generateRecordKey();
        oldStation.meterStationId = QStringLiteral("MS'9");
        oldStation.stationService = QStringLiteral("4-Wire, Wye");
        oldStation.site.recordKey = DatabaseHandle::generateRecordKey();
        oldStation.site.siteName = QStringLiteral("North yard");
        oldStation.meter.recordKey = DatabaseHandle::generateRecordKey();
        oldStation.meter.meterSerial = QStringLiteral("M-old");
        oldStation.meter.meterForm = 9;
        for (int phase = 0; phase < 3; ++phase)
            oldStation.ct[phase] = storedCt(QStringLiteral("CT-A%1").arg(phase));
        QCOMPARE(db->saveMeterStation(oldStation).errorCode, 0);

        MeterStationSequenceResult visit;
        visit.recordKey = DatabaseHandle::generateRecordKey();
        visit.sequenceResultId = QStringLiteral("{visit}");
        visit.meterStationKey = oldStation.recordKey;
        visit.meterStationId = oldStation.meterStationId;
        visit.service = oldStation.stationService;
        visit.sequenceName = QStringLiteral("Site visit");
        visit.deviceSerial = QStringLiteral("V-1");
        visit.deviceModel = QStringLiteral("Vorel");
        visit.userName = QStringLiteral("tech");
        // The visit holds a meter result with two tests and a CT result on phase 1 only; the other
        // phases stay empty. The CT helper fills in fixed values, so key and serial are set to
        // those of the station's CT.
        visit.meterSequenceResult = meterRun(QStringLiteral("{m}"), oldStation.meter, 2);
        visit.ctSequenceResult[1] = run(QStringLiteral("{ct1}"), 1);
        visit.ctSequenceResult[1].ctKey = oldStation.ct[1].recordKey;
        visit.ctSequenceResult[1].ctSerial = oldStation.ct[1].ctSerial;
        QCOMPARE(db->saveMeterStationSequenceResult(visit).errorCode, 0);
        const MeterStationSequenceResult stored = db->getMeterStationSequenceResult(visit.recordKey);
        QCOMPARE(stored.meterSequenceResult.results.size(), 2);

        // The new revision swaps the meter and CT B; CTs A and C stay.
        const MeterStation current = db->getMeterStation(oldStation.recordKey, false);
        // Starting from the stored station keeps the keys of the parts that are not replaced. The
        // site and CTs 0 and 2 go on with their old keys, which marks them as reused.
        MeterStation newStation = current;
        newStation.recordKey = DatabaseHandle::generateRecordKey();
        newStation.modificationNum = current.modificationNum + 1;
        // A changed part needs a new key as well as a new serial, since the old row stays stored
        // under its own key.
        newStation.meter.recordKey = DatabaseHandle::generateRecordKey();
        newStation.meter.meterSerial = QStringLiteral("M-new");
        newStation.ct[1] = storedCt(QStringLiteral("CT-B1"));
        QCOMPARE(db->replaceWithNewRevision(current, newStation).errorCode, 0);

        QCOMPARE(db->getMeterStation(QStringLiteral("MS'9"), false).recordKey, newStation.recordKey);
        // Replaced parts no longer read as current, while CT-A0 and CT-A2 must still be found
        // under their old keys. Retiring all parts of the old station would lose them.
        QCOMPARE(db->getMeter(QStringLiteral("M-old")).recordKey, qint64(0));
        QCOMPARE(db->getMeter(QStringLiteral("M-new")).recordKey, newStation.meter.recordKey);
        QCOMPARE(db->getCt(QStringLiteral("CT-A1")).recordKey, qint64(0));
        QCOMPARE(db->getCt(QStringLiteral("CT-A0")).recordKey, oldStation.ct[0].recordKey);
        QCOMPARE(db->getCt(QStringLiteral("CT-A2")).recordKey, oldStation.ct[2].recordKey);
        QCOMPARE(db->getCt(QStringLiteral("CT-B1")).recordKey, newStation.ct[1].recordKey);
        QVERIFY(db->isCtUsedAtAnyMeterStation(QStringLiteral("CT-A0")));
        // Only the former station refers to CT-A1, and an outdated revision does not count as use.
        QVERIFY(!db->isCtUsedAtAnyMeterStation(QStringLiteral("CT-A1")));

        // The visit is copied onto the new revision with fresh keys and
        // reads as current; the old tree stays stored.
        const QVector<MeterStationSequenceResult> visits =
            db->getMeterStationSequenceResultsByMeterStationId(QStringLiteral("MS'9"));
        // One visit and not two: the original has the same station id but must not appear beside
        // its copy.
        QCOMPARE(visits.size(), 1);
        const MeterStationSequenceResult& copy = visits.first();
        QVERIFY(copy.recordKey != visit.recordKey);
        QCOMPARE(copy.sequenceResultId, QStringLiteral("{visit}"));
        QCOMPARE(copy.meterStationKey, newStation.recordKey);
        // The copied meter result now names the new meter by key and serial, so it is found under
        // M-new and no longer under M-old.
        QCOMPARE(copy.meterSequenceResult.meterKey, newStation.meter.recordKey);
        QCOMPARE(copy.meterSequenceResult.meterSerial, QStringLiteral("M-new"));
        QCOMPARE(copy.meterSequenceResult.results.size(), 2);
        QVERIFY(copy.meterSequenceResult.recordKey != stored.meterSequenceResult.recordKey);
        QVERIFY(copy.meterSequenceResult.results.first().recordKey
                != stored.meterSequenceResult.results.first().recordKey);
        // The CT result moves to the CT that took over the same phase.
        QCOMPARE(copy.ctSequenceResult[1].ctKey, newStation.ct[1].recordKey);
        QCOMPARE(copy.ctSequenceResult[1].results.size(), 1);
        QCOMPARE(copy.ctSequenceResult[1].results.first().burdenAndRatioMeasurements.size(), 2);
        // A phase without a result stays empty in the copy; no blank result is made for it.
        QCOMPARE(copy.ctSequenceResult[0].recordKey, qint64(0));
        QCOMPARE(db->getMeterSequenceResultsByMeterSerial(QStringLiteral("M-new")).size(), 1);
        QCOMPARE(db->getMeterSequenceResultsByMeterSerial(QStringLiteral("M-old")).size(), 0);
        // The original visit is still complete when read by its key.
        QCOMPARE(db->getMeterStationSequenceResult(visit.recordKey).meterSequenceResult.results.size(), 2);
    }

    void sameSerialReplacementReadsCurrent()
    {
        // A new revision built from the stored one keeps its time stamp;
        // the mark of the old row must not hide it.
        Meter oldMeter;
        oldMeter.recordKey = DatabaseHandle::generateRecordKey();
        // Again a serial with LIKE wildcards, this time shared by both revisions, so the serial
        // alone cannot tell old from new.
        oldMeter.meterSerial = QStringLiteral("M_1%");
        oldMeter.insertedDateTime = QDateTime::currentDateTimeUtc();
        QCOMPARE(db->saveMeter(oldMeter).errorCode, 0);
        QCOMPARE(db->saveMeterSequenceResult(meterRun(QStringLiteral("{r}"), oldMeter, 1)).errorCode, 0);
        // Taken from the database so that the new revision starts with exactly the stored time
        // stamp.
        const Meter stored = db->getMeter(oldMeter.recordKey, false);
        Meter newMeter = stored;
        newMeter.recordKey = DatabaseHandle::generateRecordKey();
        newMeter.meterForm = 12;
        QCOMPARE(db->replaceWithNewRevision(stored, newMeter).errorCode, 0);
        QCOMPARE(db->getMeter(QStringLiteral("M_1%")).recordKey, newMeter.recordKey);
        QCOMPARE(db->getMeter(QStringLiteral("M_1%")).meterForm, 12);
        const QVector<MeterSequenceResult> moved = db->getMeterSequenceResultsByMeterSerial(QStringLiteral("M_1%"));
        // Original and copy carry the same serial; just the copy, which points to the new key, may
        // be returned.
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.first().meterKey, newMeter.recordKey);
        QCOMPARE(moved.first().results.size(), 1);
    }

    void admittanceRowsOfAStation()
    {
        // Visit V1 has admittance results on phases A and B, V2 only on B.
        SqlBatch batch;
        auto day = [](int d) { return QDateTime(QDate(2024, 1, d), QTime(0, 0), Qt::UTC); };
        // Collects the insert statements of one visit. The keys are chosen by hand, so a test row
        // can be tied to phase A or B by its seq number.
        auto visit = [&](qint64 key, const QString& id, qint64 ctA, qint64 ctB) {
            MeterStationSequenceResult v;
            v.recordKey = key;
            v.insertedBy = QStringLiteral("u");
            v.insertedDateTime = day(1);
            v.sequenceResultId = id;
            v.meterStationId = QStringLiteral("S'1");
            v.startTime = day(1);
            v.ctSequenceResult[0].recordKey = ctA;
            v.ctSequenceResult[1].recordKey = ctB;
            batch.append(DatabaseHandle::genInsertQuery(v));
        };
        auto test = [&](qint64 key, qint64 seq, int d, int index, int iteration, double ms) {
            CtTestResult t;
            t.recordKey = key;
            t.insertedBy = QStringLiteral("u");
            t.insertedDateTime = day(d);
            t.ctSequenceResultKey = seq;
            t.testType = TestSetup::CtAdmittance;
            t.testIndex = index;
            t.testIteration = iteration;
            t.millisiemens = ms;
            batch.append(DatabaseHandle::genInsertQuery(t));
        };
        visit(1, QStringLiteral("V1"), 10, 11);
        visit(2, QStringLiteral("V2"), 20, 21);
        // Tests 100 and 101 both belong to phase A of V1, on day 1 and day 2. Test 102 is on its
        // phase B, and 103 on phase B of V2.
        test(100, 10, 1, 3, 7, 1.5);
        test(101, 10, 2, 0, 2, 2.5);
        test(102, 11, 1, 0, 0, 4.0);
        test(103, 21, 1, 0, 0, 9.0);
        // The whole batch runs in one call, and a failure prints its text before the query is
        // checked.
        const ErrorCodeString r = db->querySqlite3(batch, nullptr);
        QVERIFY2(r.errorCode == 0, qPrintable(r.toString()));
        // Later than all rows, which are from January, and they are still returned: the query
        // looks back from this time.
        const QDateTime start(QDate(2024, 2, 1), QTime(0, 0), Qt::UTC);
        KeyValueArray rows = db->getAdmittanceResultsByStationId(QStringLiteral("S'1"), start, -1, Qt::AscendingOrder);
        // V2 has no result on phase A and gives no row, although its phase B has one.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("meterStationSequenceResultId")), QStringLiteral("V1"));
        // The row is not a plain copy of one test. Iteration 2 and 2.5 millisiemens are those of
        // the newer test 101, while index 3 is that of test 100, as 101 has index 0.
        QCOMPARE(rows.first().value(QStringLiteral("testIndex")), QStringLiteral("3"));
        QCOMPARE(rows.first().value(QStringLiteral("testIteration")), QStringLiteral("2"));
        QCOMPARE(rows.first().value(QStringLiteral("ctAMillisiemens")).toDouble(), 2.5);
        QCOMPARE(rows.first().value(QStringLiteral("ctBMillisiemens")).toDouble(), 4.0);
        // A phase without a result is null, which a reader can tell from a measured 0.
        QVERIFY(rows.first().value(QStringLiteral("ctCMillisiemens")).isNull());
        // A limit of 0 means no rows, while -1 above did not cut the result; a null start time
        // gives no rows either.
        QCOMPARE(db->getAdmittanceResultsByStationId(QStringLiteral("S'1"), start, 0, Qt::AscendingOrder).size(), 0);
        QCOMPARE(db->getAdmittanceResultsByStationId(QStringLiteral("S'1"), QDateTime(), -1, Qt::AscendingOrder).size(), 0);
    }

private:
    // Members are destroyed in reverse order, so the handle closes its database before the copies
    // are cleaned up.
    TemplateDatabaseCopies databases;
    QString path;
    std::unique_ptr<DatabaseHandle> db;
};

KELM_TEST_GUILESS_MAIN(TestResults)
#include "tst_results.moc"
