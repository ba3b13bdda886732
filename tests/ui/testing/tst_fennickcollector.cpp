/*
 * Runs comparator summaries through the whole path to the database and back.
 * FennickMeasurementCollector decides whether a summary becomes a row, FennickSessionBuilder makes
 * and appends the rows and stamps the session, and DatabaseHandle saves it. The order is append,
 * stamp, save, then read back. Each test gets a database copy of its own with one CT and one VT
 * already saved, while the map of seen ids belongs to the test and is handed to the collector. An
 * ombType of 0 takes the CT side in these tests and 1 the VT side.
 */
#include "database/DatabaseHandle.h"
#include "support/LogCapture.h"
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"
#include "ui/testing/FennickMeasurementCollector.h"
#include "ui/testing/FennickSessionBuilder.h"
#include "ui/testing/FennickTutRecords.h"

#include <QtTest>

#include <limits>
#include <memory>

namespace {

// The measured and the computed figures differ in every field (1.0011 against 1.0022 and so on),
// so a row shows which set it was filled from. The id is the only thing that varies between
// summaries.
FennickOmbrel summary(qint64 id)
{
    FennickOmbrel m;
    m.measurementId = id;
    m.rcfMeasured = 1.0011;
    m.phaseTutMeasured = 0.011;
    m.accClassMeasured = 0.11;
    m.rcfComputed = 1.0022;
    m.phaseTutComputed = 0.022;
    m.accClassComputed = 0.22;
    return m;
}

// Only builds the record, under a fresh key; init() does the saving. The ratio is 200:5, which the
// ratio text tests rely on.
Ct storedCt(const QString& serial)
{
    FennickTutRecords::Fields f;
    f.serial = serial;
    f.priNoml = 200.0;
    f.secNoml = 5.0;
    f.accClass = QStringLiteral("0.3");
    f.burdenClass = QStringLiteral("B-0.1");
    f.ratingFactor = 4.0;
    return FennickTutRecords::newCt(f, DatabaseHandle::generateRecordKey());
}

// The VT counterpart at 14400:120. No rating factor is given here, unlike for the CT.
Vt storedVt(const QString& serial)
{
    FennickTutRecords::Fields f;
    f.serial = serial;
    f.priNoml = 14400.0;
    f.secNoml = 120.0;
    f.accClass = QStringLiteral("0.3");
    f.burdenClass = QStringLiteral("W");
    return FennickTutRecords::newVt(f, DatabaseHandle::generateRecordKey());
}

// Two comparators made here differ in nothing but the serial, so whatever tells them apart in a
// test must be the serial.
FennickFixedConfig comparator(const QString& serial)
{
    FennickFixedConfig fixed;
    fixed.deviceModel = QStringLiteral("OMBREL-C2X");
    fixed.deviceSerial = serial;
    fixed.softwareRev = Version(2, 1, 0, 'r');
    fixed.deviceCalDate = QDateTime(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC);
    return fixed;
}

// Times in one fixed hour, in UTC so that the local time zone does not matter. The minute must
// stay within 0 to 59, or QTime is invalid.
QDateTime at(int minute)
{
    return QDateTime(QDate(2024, 5, 1), QTime(9, minute), Qt::UTC);
}

} // namespace

// The comparator page's deciding classes: which summaries become rows (ids,
// finite values, seen per comparator, stored per comparator), the rows and
// stamps of a session as the database takes them, and the ratio texts.
class TestFennickCollector : public QObject
{
    Q_OBJECT

    TemplateDatabaseCopies copies;
    // Declared after copies and therefore destroyed before it, as members go in reverse order.
    std::unique_ptr<DatabaseHandle> db;
    Ct ct;
    Vt vt;

    // Saves a session of comparator `serial` holding the measurement `id`.
    ErrorCodeString saveSession(int ombType, const QString& serial, qint64 id)
    {
        // The measurement id is also used as the record key of the row, so after saving, a lookup
        // of that id finds this session. The nominal values match the record made by storedCt() or
        // storedVt().
        FennickSessionBuilder::Stamp stamp;
        stamp.recordKey = DatabaseHandle::generateRecordKey();
        stamp.userName = QStringLiteral("Ann");
        stamp.fixedConfig = comparator(serial);
        stamp.priNoml = ombType == 0 ? 200.0 : 14400.0;
        stamp.secNoml = ombType == 0 ? 5.0 : 120.0;
        if (ombType == 0) {
            CtSequenceResult s;
            FennickSessionBuilder::appendCt(
                s, FennickSessionBuilder::ctMeasurement(summary(id), FNK_OPERATING_MODE::normal, id, "Ann", at(1)),
                DatabaseHandle::generateRecordKey());
            // Stamping follows the append because the session's start and end times come from its
            // rows, and the rows take the nominal values of the stamp. Stamped while empty, the
            // session would have neither.
            FennickSessionBuilder::stampCt(s, ct, stamp);
            return db->saveCtSequenceResult(s);
        }
        VtSequenceResult s;
        FennickSessionBuilder::appendVt(
            s, FennickSessionBuilder::vtMeasurement(summary(id), FNK_OPERATING_MODE::normal, id, "Ann", at(1)),
            DatabaseHandle::generateRecordKey());
        FennickSessionBuilder::stampVt(s, vt, stamp);
        return db->saveVtSequenceResult(s);
    }

private slots:
    // Runs once before everything else. If it fails, QtTest skips the remaining tests rather than
    // running them without a template.
    void initTestCase() { QVERIFY(copies.prepare()); }

    void init()
    {
        // QtTest calls init() before every data row as well, so the CT and VT rows of one test
        // never see each other's sessions, even where both use id 7.
        const QString path = copies.nextCopy();
        QVERIFY(!path.isEmpty());
        db = std::make_unique<DatabaseHandle>(path);
        ct = storedCt(QStringLiteral("CT-1"));
        vt = storedVt(QStringLiteral("VT-1"));
        // Saved first because sessions point to these records by key. A failure here is reported
        // in init() and not later as a puzzling session error.
        QCOMPARE(db->saveCt(ct).errorCode, 0);
        QCOMPARE(db->saveVt(vt).errorCode, 0);
    }

    // QtTest calls this after a failed test too, so the handle is gone before the next init()
    // opens another copy.
    void cleanup() { db.reset(); }

    void usableSummaries_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<int>("field");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("usable");

        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        // A field of -1 leaves the summary as it is; 0, 1 and 2 pick the computed rcf, the
        // measured phase and the computed class. Ids must be 1 or more, so 0 and -5 are refused
        // with good figures.
        QTest::newRow("id 1") << qint64(1) << -1 << 0.0 << true;
        QTest::newRow("id 0") << qint64(0) << -1 << 0.0 << false;
        QTest::newRow("negative id") << qint64(-5) << -1 << 0.0 << false;
        QTest::newRow("NaN computed rcf") << qint64(2) << 0 << nan << false;
        QTest::newRow("infinite measured phase") << qint64(2) << 1 << inf << false;
        // A NaN with its sign turned is still a NaN, so the test must be for finite values and not
        // for one bit pattern.
        QTest::newRow("NaN computed class") << qint64(2) << 2 << -nan << false;
    }

    void usableSummaries()
    {
        QFETCH(qint64, id);
        QFETCH(int, field);
        QFETCH(double, value);
        QFETCH(bool, usable);

        FennickOmbrel m = summary(id);
        if (field == 0)
            m.rcfComputed = value;
        else if (field == 1)
            m.phaseTutMeasured = value;
        else if (field == 2)
            m.accClassComputed = value;
        QCOMPARE(FennickMeasurementCollector::isUsable(m), usable);

        // The map lives outside the collector, which writes its seen ids into it. It can therefore
        // outlast a collector or start empty for a new one.
        QHash<QString, QSet<qint64>> seen;
        FennickMeasurementCollector collector(*db, seen);
        CtSequenceResult cts;
        VtSequenceResult vts;
        const auto outcome = collector.collect("FNK-1", 0, m, FNK_OPERATING_MODE::normal, "Ann", at(2), cts, vts);
        // The unusable rows only need an outcome other than Collected. The row count below proves
        // that nothing was appended.
        QCOMPARE(outcome == FennickMeasurementCollector::Outcome::Collected, usable);
        QCOMPARE(FennickSessionBuilder::ctRowCount(cts), usable ? 1 : 0);
        // An unusable summary is not marked seen: a corrected one still counts.
        QCOMPARE(collector.hasSeen("FNK-1", id), usable);
    }

    // Measured figures in demag on the CT side and in ratioMisMatch on the
    // VT side; the computed ones in every other mode.
    void rowFigures_data()
    {
        QTest::addColumn<int>("ombType");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("measured");

        QTest::newRow("CT normal") << 0 << int(FNK_OPERATING_MODE::normal) << false;
        // The same mode gives opposite answers on the two sides: in demag a CT row carries 1.0011,
        // the measured rcf, and a VT row 1.0022, the computed one.
        QTest::newRow("CT demag") << 0 << int(FNK_OPERATING_MODE::demag) << true;
        QTest::newRow("CT ratioMisMatch") << 0 << int(FNK_OPERATING_MODE::ratioMisMatch) << false;
        QTest::newRow("VT ratioMisMatch") << 1 << int(FNK_OPERATING_MODE::ratioMisMatch) << true;
        QTest::newRow("VT demag") << 1 << int(FNK_OPERATING_MODE::demag) << false;
        QTest::newRow("VT externalCalibration") << 1 << int(FNK_OPERATING_MODE::externalCalibration) << false;
    }

    void rowFigures()
    {
        QFETCH(int, ombType);
        QFETCH(int, mode);
        QFETCH(bool, measured);

        QHash<QString, QSet<qint64>> seen;
        FennickMeasurementCollector collector(*db, seen);
        CtSequenceResult cts;
        VtSequenceResult vts;
        QCOMPARE(collector.collect("FNK-1", ombType, summary(41), FNK_OPERATING_MODE(mode), "Ann", at(3), cts, vts),
                 FennickMeasurementCollector::Outcome::Collected);
        // Both session objects are passed in, but only the one for ombType may gain a row.
        QCOMPARE(FennickSessionBuilder::ctRowCount(cts), ombType == 0 ? 1 : 0);
        QCOMPARE(FennickSessionBuilder::vtRowCount(vts), ombType == 0 ? 0 : 1);

        // CT and VT rows are different types, so their values are copied into common variables and
        // the checks further down are written once.
        double rcf, phase, cls;
        qint64 key;
        bool usingMeasured, comparatorRow;
        QString by;
        QDateTime when;
        if (ombType == 0) {
            QCOMPARE(cts.results.first().testType, TestSetup::CtRatioAndBurden);
            // The row's parent result needs a key of its own. Nobody passes one to collect(), so
            // the collector has to supply it.
            QVERIFY(cts.results.first().recordKey > 0);
            const CtBurdenAndRatioMeasurement r = cts.results.first().burdenAndRatioMeasurements.first();
            rcf = r.rcf, phase = r.deltaPhase, cls = r.computedAccClass, key = r.recordKey;
            usingMeasured = r.fnkIsUsingMeasured, comparatorRow = r.isComparator, by = r.insertedBy;
            when = r.insertedDateTime;
        } else {
            QCOMPARE(vts.results.first().testType, TestSetup::VtRatioAndBurden);
            QVERIFY(vts.results.first().recordKey > 0);
            const VtBurdenAndRatioMeasurement r = vts.results.first().burdenAndRatioMeasurements.first();
            rcf = r.rcf, phase = r.deltaPhase, cls = r.computedAccClass, key = r.recordKey;
            usingMeasured = r.fnkIsUsingMeasured, comparatorRow = r.isComparator, by = r.insertedBy;
            when = r.insertedDateTime;
        }
        // No stored row has the number 41, so the comparator's own number can serve as the record
        // key.
        QCOMPARE(key, qint64(41));
        QVERIFY(comparatorRow);
        QCOMPARE(usingMeasured, measured);
        QCOMPARE(rcf, measured ? 1.0011 : 1.0022);
        QCOMPARE(phase, measured ? 0.011 : 0.022);
        QCOMPARE(cls, measured ? 0.11 : 0.22);
        QCOMPARE(by, QStringLiteral("Ann"));
        QCOMPARE(when, at(3));
    }

    // Two comparators both number from 1: each is collected once, on its own.
    void seenPerComparator()
    {
        QHash<QString, QSet<qint64>> seen;
        FennickMeasurementCollector collector(*db, seen);
        CtSequenceResult cts;
        VtSequenceResult vts;
        using O = FennickMeasurementCollector::Outcome;
        // The first of three calls for FNK-A with ids 1, 1 and 2. The second is turned away as
        // seen, so two rows remain.
        QCOMPARE(collector.collect("FNK-A", 0, summary(1), FNK_OPERATING_MODE::normal, "Ann", at(1), cts, vts),
                 O::Collected);
        QCOMPARE(collector.collect("FNK-A", 0, summary(1), FNK_OPERATING_MODE::normal, "Ann", at(2), cts, vts),
                 O::Seen);
        QCOMPARE(collector.collect("FNK-A", 0, summary(2), FNK_OPERATING_MODE::normal, "Ann", at(3), cts, vts),
                 O::Collected);
        QCOMPARE(FennickSessionBuilder::ctRowCount(cts), 2);
        // Both rows share one test result; a new measurement does not open a new one.
        QCOMPARE(cts.results.size(), 1);

        // FNK-B gets a session object of its own because a stamp names one comparator for the
        // whole session. Its id 1 is new even though FNK-A has used that number.
        CtSequenceResult other;
        QCOMPARE(collector.collect("FNK-B", 0, summary(1), FNK_OPERATING_MODE::normal, "Ann", at(4), other, vts),
                 O::Collected);
        QVERIFY(collector.hasSeen("FNK-A", 2));
        QVERIFY(!collector.hasSeen("FNK-B", 2));
        QCOMPARE(seen.value("FNK-A"), (QSet<qint64>{1, 2}));
        QCOMPARE(seen.value("FNK-B"), (QSet<qint64>{1}));
    }

    // A stored row is this measurement only when its session was taken on
    // the same comparator; for another one it is collected under a new key,
    // and that session saves (the comparator's number would clash).
    void storedPerComparator_data()
    {
        QTest::addColumn<int>("ombType");
        QTest::newRow("CT") << 0;
        QTest::newRow("VT") << 1;
    }

    void storedPerComparator()
    {
        QFETCH(int, ombType);
        using O = FennickMeasurementCollector::Outcome;
        // Puts a row with key 7 into the database under FNK-A before any collector exists, so only
        // the database can know about it.
        QCOMPARE(saveSession(ombType, "FNK-A", 7).errorCode, 0);

        QHash<QString, QSet<qint64>> seen;
        FennickMeasurementCollector collector(*db, seen);
        CtSequenceResult cts;
        VtSequenceResult vts;
        QCOMPARE(collector.collect("FNK-A", ombType, summary(7), FNK_OPERATING_MODE::normal, "Ann", at(5), cts, vts),
                 O::AlreadyStored);
        // Adding the two counts covers both sides at once. No row is made, yet the id is marked as
        // seen, so the next check need not ask the database.
        QCOMPARE(FennickSessionBuilder::ctRowCount(cts) + FennickSessionBuilder::vtRowCount(vts), 0);
        QVERIFY(collector.hasSeen("FNK-A", 7));

        // Key 7 is taken by FNK-A's row, so the row for FNK-B gets a generated key. With 7 kept,
        // saving this session would clash with the stored one.
        QCOMPARE(collector.collect("FNK-B", ombType, summary(7), FNK_OPERATING_MODE::normal, "Ann", at(6), cts, vts),
                 O::CollectedUnderOwnKey);
        const qint64 key = ombType == 0 ? cts.results.first().burdenAndRatioMeasurements.first().recordKey
                                        : vts.results.first().burdenAndRatioMeasurements.first().recordKey;
        QVERIFY(key > 0);
        QVERIFY(key != 7);

        FennickSessionBuilder::Stamp stamp;
        stamp.recordKey = DatabaseHandle::generateRecordKey();
        stamp.userName = QStringLiteral("Ann");
        // The serial stamped here decides to whom the stored row belongs, so it has to be the one
        // given to collect().
        stamp.fixedConfig = comparator("FNK-B");
        stamp.priNoml = 200.0;
        stamp.secNoml = 5.0;
        if (ombType == 0) {
            FennickSessionBuilder::stampCt(cts, ct, stamp);
            QCOMPARE(db->saveCtSequenceResult(cts).errorCode, 0);
        } else {
            FennickSessionBuilder::stampVt(vts, vt, stamp);
            QCOMPARE(db->saveVtSequenceResult(vts).errorCode, 0);
        }
        // Both are now stored, each in its comparator's session.
        using S = FennickMeasurementCollector::Stored;
        // The answers depend on key and serial together: the generated key is Here for FNK-B but
        // Elsewhere for FNK-A, and 8 was never saved, so it is No for anyone.
        QCOMPARE(collector.storedFor("FNK-A", ombType, 7), S::Here);
        QCOMPARE(collector.storedFor("FNK-B", ombType, key), S::Here);
        QCOMPARE(collector.storedFor("FNK-A", ombType, key), S::Elsewhere);
        QCOMPARE(collector.storedFor("FNK-A", ombType, 8), S::No);
        // A fresh page (nothing seen) still does not collect either again.
        QHash<QString, QSet<qint64>> none;
        // The seen map is empty, so this answer comes from the stored row alone.
        FennickMeasurementCollector later(*db, none);
        QCOMPARE(later.collect("FNK-A", ombType, summary(7), FNK_OPERATING_MODE::normal, "Ann", at(7), cts, vts),
                 O::AlreadyStored);
    }

    // A stored row whose session cannot be read: collected under a key of
    // its own, and the log tells the failed lookup, not another comparator.
    void failedSessionLookup_data()
    {
        QTest::addColumn<int>("ombType");
        QTest::addColumn<QString>("table");
        QTest::newRow("CT") << 0 << "CtSequenceResult";
        QTest::newRow("VT") << 1 << "VtSequenceResult";
    }

    void failedSessionLookup()
    {
        QFETCH(int, ombType);
        QFETCH(QString, table);
        QCOMPARE(saveSession(ombType, "FNK-A", 7).errorCode, 0);
        // Renaming the column that holds the comparator's serial makes the session query fail
        // while the measurement row can still be found. It has to come after saveSession(), which
        // needs the column.
        const QString rename = QStringLiteral("ALTER TABLE \"%1\" RENAME COLUMN \"fnkTestSystemSerial\" TO \"gone\"")
                                   .arg(table);
        QCOMPARE(db->querySqlite3(rename, nullptr).errorCode, 0);

        LogCapture log;
        QHash<QString, QSet<qint64>> seen;
        FennickMeasurementCollector collector(*db, seen);
        QString error;
        // A failed query has its own value and must not pass for No or Elsewhere. The message has
        // to name the absent column, so that the cause can be traced.
        QCOMPARE(collector.storedFor("FNK-A", ombType, 7, &error), FennickMeasurementCollector::Stored::LookupFailed);
        QVERIFY2(error.contains(QStringLiteral("fnkTestSystemSerial")), qPrintable(error));

        CtSequenceResult cts;
        VtSequenceResult vts;
        // When the owner of key 7 cannot be told, the measurement is still kept, under a new key.
        // Dropping it could lose data, and reusing 7 would clash with the stored row.
        QCOMPARE(collector.collect("FNK-A", ombType, summary(7), FNK_OPERATING_MODE::normal, "Ann", at(5), cts, vts),
                 FennickMeasurementCollector::Outcome::CollectedUnderOwnKey);
        const qint64 key = ombType == 0 ? cts.results.first().burdenAndRatioMeasurements.first().recordKey
                                        : vts.results.first().burdenAndRatioMeasurements.first().recordKey;
        QVERIFY(key != 7);
        // The capture covers both the direct storedFor() call and the one through collect(), and
        // exactly one such line is expected from the two.
        QCOMPARE(log.count(QStringLiteral("lookup of its sequence result failed")), 1);
        QVERIFY(!log.contains(QStringLiteral("another comparator")));
    }

    void stampedSessionSaves()
    {
        CtSequenceResult s;
        // Ids and minutes run together from 1 to 3, which later gives a start of 09:01 and an end
        // of 09:03. A fresh result key is passed each time, yet the three rows end up in a single
        // result.
        for (int i = 1; i <= 3; ++i)
            FennickSessionBuilder::appendCt(
                s, FennickSessionBuilder::ctMeasurement(summary(i), FNK_OPERATING_MODE::demag, i, "Ann", at(i)),
                DatabaseHandle::generateRecordKey());
        QCOMPARE(s.results.size(), 1);

        FennickSessionBuilder::Stamp stamp;
        stamp.recordKey = DatabaseHandle::generateRecordKey();
        stamp.userName = QStringLiteral("Bob");
        // The spaces around the model and serial are there to be trimmed; the one inside "RX
        // model" must stay.
        stamp.refModel = QStringLiteral("  RX model ");
        stamp.refSerial = QStringLiteral(" RX-7781 ");
        // Differs on purpose from the 200 A of the saved CT, so the checks below show that the
        // session and its rows take the stamp's value and not the record's.
        stamp.priNoml = 400.0;
        stamp.secNoml = 5.0;
        stamp.fixedConfig = comparator("FNK-00042");
        FennickSessionBuilder::stampCt(s, ct, stamp);

        // The session id is the record key written as decimal text, so the two have to agree.
        QCOMPARE(s.sequenceResultId, QString::number(stamp.recordKey));
        QCOMPARE(s.sequenceName, QStringLiteral("Current Comparator Test Session"));
        QCOMPARE(s.ctKey, ct.recordKey);
        QCOMPARE(s.ctSerial, QStringLiteral("CT-1"));
        QCOMPARE(s.startTime, at(1));
        // The end time is that of the last row, not the moment of stamping.
        QCOMPARE(s.endTime, at(3));
        QCOMPARE(s.fnkRefXfrmModel, QStringLiteral("RX model"));
        QCOMPARE(s.fnkRefXfrmSerial, QStringLiteral("RX-7781"));
        QCOMPARE(db->saveCtSequenceResult(s).errorCode, 0);

        // Read back by key, so the checks from here on cover what the database holds and not the
        // object in memory.
        const CtSequenceResult back = db->getCtSequenceResult(stamp.recordKey);
        QCOMPARE(back.fnkTestSystemSerial, QStringLiteral("FNK-00042"));
        // The one serial of the fixed configuration fills two columns, the device's and the test
        // system's; the model does the same.
        QCOMPARE(back.deviceSerial, QStringLiteral("FNK-00042"));
        QCOMPARE(back.deviceModel, QStringLiteral("OMBREL-C2X"));
        QCOMPARE(back.fnkTestSystemModel, QStringLiteral("OMBREL-C2X"));
        QCOMPARE(back.deviceSoftwareRev, Version(2, 1, 0, 'r'));
        QCOMPARE(back.userName, QStringLiteral("Bob"));
        QCOMPARE(back.ctPriNoml, 400.0);
        QCOMPARE(back.results.size(), 1);
        const auto rows = back.results.first().burdenAndRatioMeasurements;
        QCOMPARE(rows.size(), 3);
        for (const CtBurdenAndRatioMeasurement& r : rows) {
            // Each row must point to the key of the result that holds it, and that link has to
            // survive the save.
            QCOMPARE(r.ctTestResultKey, back.results.first().recordKey);
            QCOMPARE(r.priCurrent, 400.0);
            QCOMPARE(r.secCurrent, 5.0);
            // The rows were made in demag mode, which on the CT side means the measured figures.
            QVERIFY(r.fnkIsUsingMeasured);
        }
    }

    void stampedVtSession()
    {
        VtSequenceResult s;
        FennickSessionBuilder::appendVt(
            s, FennickSessionBuilder::vtMeasurement(summary(3), FNK_OPERATING_MODE::normal, 3, "Ann", at(4)),
            DatabaseHandle::generateRecordKey());
        FennickSessionBuilder::Stamp stamp;
        stamp.recordKey = DatabaseHandle::generateRecordKey();
        stamp.userName = QStringLiteral("Ann");
        stamp.priNoml = 14400.0;
        stamp.secNoml = 120.0;
        stamp.fixedConfig = comparator("FNK-V");
        FennickSessionBuilder::stampVt(s, vt, stamp);
        QCOMPARE(s.sequenceName, QStringLiteral("Voltage Comparator Test Session"));
        // A session of one row starts and ends at the same moment.
        QCOMPARE(s.startTime, at(4));
        QCOMPARE(s.endTime, at(4));
        QCOMPARE(db->saveVtSequenceResult(s).errorCode, 0);
        const VtSequenceResult back = db->getVtSequenceResult(stamp.recordKey);
        QCOMPARE(back.vtKey, vt.recordKey);
        QCOMPARE(back.fnkTestSystemSerial, QStringLiteral("FNK-V"));
        // value(0) gives a default element when a list is empty, so a missing row fails the
        // comparison instead of reading past the end.
        QCOMPARE(back.results.value(0).burdenAndRatioMeasurements.value(0).priVoltage, 14400.0);
        QCOMPARE(back.results.value(0).burdenAndRatioMeasurements.value(0).secVoltage, 120.0);
    }

    void ratioTexts_data()
    {
        QTest::addColumn<double>("pri");
        QTest::addColumn<double>("sec");
        QTest::addColumn<QString>("text");
        QTest::newRow("200:5") << 200.0 << 5.0 << "200:5";
        QTest::newRow("14400:120") << 14400.0 << 120.0 << "14400:120";
        QTest::newRow("fraction") << 2.5 << 0.1 << "2.5:0.1";
        // Numbers are written with six significant digits, so 1234567 turns to exponent form and
        // loses its last digit. Ratios that close together therefore share one text.
        QTest::newRow("seven digits") << 1234567.0 << 5.0 << "1.23457e+06:5";
    }

    void ratioTexts()
    {
        QFETCH(double, pri);
        QFETCH(double, sec);
        QFETCH(QString, text);
        QCOMPARE(FennickTutRecords::ratioText(pri, sec), text);
    }

    void ratioEntries()
    {
        Ct multi = ct;
        // A copy of the first ratio that is changed and appended twice. Its secondary value stays
        // 5, so only the primary value and the index differ.
        CtRatio r = multi.ctRatios.first();
        r.ctRatioIndex = 1;
        r.priNoml = 400.0;
        multi.ctRatios << r;
        r.ctRatioIndex = 2;
        r.priNoml = 200.0000001; // same text as the first
        multi.ctRatios << r;
        const QStringList texts = FennickTutRecords::ratioTexts(multi);
        QCOMPARE(texts, (QStringList{"200:5", "400:5", "200:5"}));
        // The lookup goes by text and takes the first match: 200.0000001 is written "200", so it
        // finds entry 0 although the ratio with that exact value is at 2.
        QCOMPARE(FennickTutRecords::entryOf(texts, 200.0000001, 5.0), 0);
        QCOMPARE(FennickTutRecords::entryOf(texts, 400.0, 5.0), 1);
        // A ratio that is not in the list gives -1, so callers must check before they use the
        // result as an index.
        QCOMPARE(FennickTutRecords::entryOf(texts, 600.0, 5.0), -1);
    }

    // A new record of the field values: one ratio, index 0, both keys alike;
    // it passes the database's checks.
    void newRecordsSave()
    {
        FennickTutRecords::Fields f;
        f.serial = QStringLiteral("CT-NEW");
        f.priNoml = 600.0;
        f.secNoml = 5.0;
        f.accClass = QStringLiteral("0.15S");
        f.burdenClass = QStringLiteral("B-0.5");
        f.ratingFactor = 2.0;
        // With key 0 the record is a draft: the ratio's ctKey is 0 too, and this one is not saved.
        const Ct draft = FennickTutRecords::newCt(f, 0);
        QCOMPARE(draft.recordKey, qint64(0));
        QCOMPARE(draft.ctRatios.first().ctKey, qint64(0));
        const qint64 key = DatabaseHandle::generateRecordKey();
        const Ct created = FennickTutRecords::newCt(f, key);
        QCOMPARE(created.ctRatios.size(), 1);
        // The ratio carries the key of its CT. If the two differed, the ratio would not belong to
        // the record it is saved with.
        QCOMPARE(created.ctRatios.first().ctKey, key);
        QCOMPARE(created.ctRatios.first().ctRatioIndex, 0);
        QCOMPARE(created.ctDefaultRatioIndex, 0);
        QCOMPARE(db->saveCt(created).errorCode, 0);
        // Looked up by serial this time, so the key comparison that follows shows that the
        // generated key was stored unchanged.
        const Ct back = db->getCt(QStringLiteral("CT-NEW"));
        QCOMPARE(back.recordKey, key);
        QCOMPARE(back.ctRatios.first().accClass, QStringLiteral("0.15S"));
        QCOMPARE(back.ctRatios.first().burdenClass, QStringLiteral("B-0.5"));
        QCOMPARE(back.ctRatios.first().ratingFactor, 2.0);

        // The field set is reused, so each value that storedVt() would set is overwritten before
        // newVt() reads it.
        f.serial = QStringLiteral("VT-NEW");
        f.priNoml = 7200.0;
        f.secNoml = 120.0;
        f.accClass = QStringLiteral("0.3");
        f.burdenClass = QStringLiteral("X");
        const qint64 vtKey = DatabaseHandle::generateRecordKey();
        QCOMPARE(db->saveVt(FennickTutRecords::newVt(f, vtKey)).errorCode, 0);
        const Vt vback = db->getVt(QStringLiteral("VT-NEW"));
        QCOMPARE(vback.recordKey, vtKey);
        // The same rule as for the CT: the stored ratio must carry the key of its VT.
        QCOMPARE(vback.vtRatios.first().vtKey, vtKey);
        QCOMPARE(vback.vtRatios.first().priNoml, 7200.0);
    }
};

// As the class with Q_OBJECT is defined here and not in a header, the moc output is included below
// it; without that the program would not link.
KELM_TEST_GUILESS_MAIN(TestFennickCollector)
#include "tst_fennickcollector.moc"
