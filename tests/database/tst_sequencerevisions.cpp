/*
 * Checks how a sequence revision is saved together with the records that retire its old name,
 * against a real database file. Before each test a fresh handle is opened on a copy of the
 * template and one revision, "Old", is stored as the state the user opened. The helpers build from
 * it the two things a rename passes to saveSequenceRevision: the new revision, and a closing one
 * under the old name. The tests then read names, records and row counts back, to see that the call
 * stores the whole set or nothing, and that it reports the step at which it stopped.
 */
#include "database/DatabaseHandle.h"
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"

#include <QtTest>

#include <memory>

namespace {

// A fixed time with no fraction and in UTC, so that records compare equal after a round trip
// through the database. The helpers stamp later revisions 60 seconds after it.
const QDateTime t0(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);

// An accuracy test tied to its sequence by `sequenceKey`. The tag follows from the load: "FL"
// gives "FL ACC".
TestSetup accuracy(qint64 sequenceKey, int index, const QString& load)
{
    TestSetup t;
    t.recordKey = DatabaseHandle::generateRecordKey();
    t.sequenceKey = sequenceKey;
    t.insertedBy = QStringLiteral("u");
    t.insertedDateTime = t0;
    t.testIndex = index;
    t.testType = TestSetup::MeterAccuracy;
    t.wfgSetupName = load;
    t.mtTag = load + QStringLiteral(" ACC");
    return t;
}

// A sequence that passes validation, which wants at least one test. The record key must be set
// before the setups are built, since both tests take it as their sequence key.
Sequence sequence(const QString& name, const QDateTime& stamp)
{
    Sequence s;
    s.recordKey = DatabaseHandle::generateRecordKey();
    s.insertedBy = QStringLiteral("u");
    s.insertedDateTime = stamp;
    s.sequenceName = name;
    s.deviceType = Sequence::Cat7281;
    s.service = QStringLiteral("4-Wire, Wye");
    s.tolerance = 0.5;
    s.setups = {accuracy(s.recordKey, 0, QStringLiteral("FL")), accuracy(s.recordKey, 1, QStringLiteral("LL"))};
    return s;
}

// The new revision of a rename: of the opened one it keeps just the service, and it has its own
// record key and its own tests, so no key clashes with a stored row.
Sequence renamed(const Sequence& opened, const QString& name)
{
    Sequence s = sequence(name, t0.addSecs(60));
    s.service = opened.service;
    return s;
}

// The opened revision once more under its old name, with a new key, 60 seconds later, dirty and
// without tests. Having no tests, it writes no TestSetup row, which the trigger on that table
// relies on below.
Sequence closing(const Sequence& opened)
{
    Sequence c = opened;
    c.recordKey = DatabaseHandle::generateRecordKey();
    c.insertedDateTime = t0.addSecs(60);
    c.dirty = true;
    c.setups.clear();
    return c;
}

int rowsOf(DatabaseHandle& db, const QString& table)
{
    return db.getNumTableRecords(table);
}

} // namespace

class TestSequenceRevisions : public QObject
{
    Q_OBJECT

    TemplateDatabaseCopies copies;
    std::unique_ptr<DatabaseHandle> db;
    Sequence opened;

private slots:
    void initTestCase() { QVERIFY(copies.prepare()); }

    // QtTest skips the test function when a check in here fails, so each test can count on "Old"
    // being stored.
    void init()
    {
        db = std::make_unique<DatabaseHandle>(copies.nextCopy());
        opened = sequence(QStringLiteral("Old"), t0);
        QCOMPARE(db->saveSequence(opened).errorCode, 0);
    }

    // A rename writes the closing revision, the new one and the mark together.
    void renameRetiresTheOldName()
    {
        const int before = rowsOf(*db, QStringLiteral("Sequence"));
        const Sequence next = renamed(opened, QStringLiteral("New"));
        // Starts at a value other than the expected one, so the check for None shows that the call
        // itself wrote it.
        DatabaseHandle::SequenceRevisionStep step = DatabaseHandle::SequenceRevisionStep::Validate;
        const ErrorCodeString r = db->saveSequenceRevision(next, {closing(opened)}, {opened}, &step);
        QCOMPARE(r.errorCode, 0);
        QCOMPARE(int(step), int(DatabaseHandle::SequenceRevisionStep::None));
        // A key of 0 means that nothing was found: the latest revision under this name is now a
        // dirty one.
        QCOMPARE(db->getSequence(QStringLiteral("Old"), Sequence::Cat7281).recordKey, qint64(0));
        QCOMPARE(db->getSequence(QStringLiteral("New"), Sequence::Cat7281), next);
        const QStringList names = db->getAllSequenceNames(Sequence::Cat7281);
        QVERIFY(names.contains(QStringLiteral("New")));
        QVERIFY(!names.contains(QStringLiteral("Old")));
        // Closing and mark under the old name, one under the new.
        QCOMPARE(rowsOf(*db, QStringLiteral("Sequence")), before + 3);
    }

    // The mark is stamped after the opened revision even when that one
    // carries a time ahead of the clock.
    void markIsLaterThanAFutureStamp()
    {
        // The new revision is stamped t0 plus 60 seconds and no closing revision is passed, so the
        // mark alone can retire "Ahead". Stamped with the present time it would be two days older
        // than the opened revision, and "Ahead" would still be found.
        Sequence ahead = sequence(QStringLiteral("Ahead"), QDateTime::currentDateTimeUtc().addDays(2));
        QCOMPARE(db->saveSequence(ahead).errorCode, 0);
        QCOMPARE(db->saveSequenceRevision(renamed(ahead, QStringLiteral("Behind")), {}, {ahead}).errorCode, 0);
        QCOMPARE(db->getSequence(QStringLiteral("Ahead"), Sequence::Cat7281).recordKey, qint64(0));
    }

    // Any refused write leaves everything as it was.
    void failureStoresNothing_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("withClosing");
        QTest::addColumn<int>("step");

        // The new revision is not dirty and passes this trigger. With no closing revision, the
        // mark is the one row it refuses.
        QTest::newRow("mark refused") << "CREATE TRIGGER refuse BEFORE INSERT ON Sequence WHEN CAST(NEW.dirty AS INTEGER) = 1 "
                                         "BEGIN SELECT RAISE(ABORT, 'no marks'); END;"
                                      << false << int(DatabaseHandle::SequenceRevisionStep::Retire);
        // The same trigger, now with a closing revision, which is dirty too. The step reported is
        // Closing, so that row is tried before the mark.
        QTest::newRow("closing refused") << "CREATE TRIGGER refuse BEFORE INSERT ON Sequence WHEN CAST(NEW.dirty AS INTEGER) = 1 "
                                            "BEGIN SELECT RAISE(ABORT, 'no marks'); END;"
                                         << true << int(DatabaseHandle::SequenceRevisionStep::Closing);
        // The closing row gets through, as it brings no tests. The first test of the new revision
        // is what fails, after a Sequence row has already been written.
        QTest::newRow("test row refused") << "CREATE TRIGGER refuse BEFORE INSERT ON TestSetup "
                                             "BEGIN SELECT RAISE(ABORT, 'no tests'); END;"
                                          << true << int(DatabaseHandle::SequenceRevisionStep::Revision);
    }

    // RAISE(ABORT) undoes the failing statement alone and leaves earlier ones of the transaction
    // in place. Unchanged counts therefore show that the save rolled back the rest as well.
    void failureStoresNothing()
    {
        QFETCH(QString, trigger);
        QFETCH(bool, withClosing);
        QFETCH(int, step);
        QCOMPARE(db->querySqlite3(trigger, nullptr).errorCode, 0);
        const int sequences = rowsOf(*db, QStringLiteral("Sequence"));
        const int tests = rowsOf(*db, QStringLiteral("TestSetup"));

        const Sequence next = renamed(opened, QStringLiteral("New"));
        const QVector<Sequence> closings = withClosing ? QVector<Sequence>{closing(opened)} : QVector<Sequence>();
        DatabaseHandle::SequenceRevisionStep failed = DatabaseHandle::SequenceRevisionStep::None;
        const ErrorCodeString r = db->saveSequenceRevision(next, closings, {opened}, &failed);
        QVERIFY(r.errorCode != 0);
        QCOMPARE(int(failed), step);
        QCOMPARE(rowsOf(*db, QStringLiteral("Sequence")), sequences);
        QCOMPARE(rowsOf(*db, QStringLiteral("TestSetup")), tests);
        QCOMPARE(db->getSequence(QStringLiteral("Old"), Sequence::Cat7281), opened);

        // Once the cause is gone the same write goes through.
        QCOMPARE(db->querySqlite3(QStringLiteral("DROP TRIGGER refuse;"), nullptr).errorCode, 0);
        // The same objects with the same record keys, which works because the failed attempt left
        // no row behind.
        QCOMPARE(db->saveSequenceRevision(next, closings, {opened}).errorCode, 0);
        QCOMPARE(db->getSequence(QStringLiteral("New"), Sequence::Cat7281), next);
        QCOMPARE(db->getSequence(QStringLiteral("Old"), Sequence::Cat7281).recordKey, qint64(0));
    }

    // Validation comes first: an invalid revision writes no closing row.
    void invalidRecordsWriteNothing_data()
    {
        QTest::addColumn<int>("what");
        QTest::newRow("revision without tests") << 0;
        QTest::newRow("closing not dirty") << 1;
        QTest::newRow("retired without key") << 2;
    }

    // Each case spoils one of the three records and leaves the other two valid, so the refusal can
    // come from that record alone.
    void invalidRecordsWriteNothing()
    {
        QFETCH(int, what);
        Sequence next = renamed(opened, QStringLiteral("New"));
        Sequence close = closing(opened);
        Sequence retired = opened;
        if (what == 0)
            next.setups.clear();
        if (what == 1)
            close.dirty = false;
        if (what == 2)
            retired.recordKey = 0;
        const int sequences = rowsOf(*db, QStringLiteral("Sequence"));
        DatabaseHandle::SequenceRevisionStep failed = DatabaseHandle::SequenceRevisionStep::None;
        QVERIFY(db->saveSequenceRevision(next, {close}, {retired}, &failed).errorCode != 0);
        QCOMPARE(int(failed), int(DatabaseHandle::SequenceRevisionStep::Validate));
        QCOMPARE(rowsOf(*db, QStringLiteral("Sequence")), sequences);
    }
};

KELM_TEST_GUILESS_MAIN(TestSequenceRevisions)
#include "tst_sequencerevisions.moc"
