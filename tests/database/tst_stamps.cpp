/*
 * Checks the stamps that order the revisions of a record. One test saves, revises, marks and
 * recreates a meter under a clock that stands still or runs backwards, and after each step
 * requires the stored stamp to have grown. The other runs one table of a device sync by hand and
 * requires the copied row to keep the device's stamp. Both replace the stamp clock, which is
 * static state of DatabaseHandle, and work on fresh databases in one temporary folder.
 */
#include "database/DatabaseHandle.h"
#include "database/OwnRevision.h"
#include "records/DbText.h"
#include "support/TestMain.h"
#include "support/sync/SyncFixtures.h"
#include "sync/device/DBDallixSyncHandler.h"
#include "sync/device/KeyedSyncTable.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString kSerial = QStringLiteral("M-ST1");

// The keys of the meter rows the search tables list.
QVector<qint64> searchedMeterKeys(DatabaseHandle& db)
{
    KeyValueArray rows;
    db.querySqlite3(SqlStatement(QStringLiteral("SELECT \"recordKey\" FROM \"kelm_mi_row\" ORDER BY \"recordKey\"")),
                    &rows);
    QVector<qint64> keys;
    for (const KeyValues& row : qAsConst(rows))
        keys.append(row.value(QStringLiteral("recordKey")).toLongLong());
    return keys;
}

} // namespace

class TestStamps : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }
    // Runs after every data row, failed ones included. The clock set by ownEditsFollowWhatIsStored
    // holds a reference to a local variable, so it must not outlive that function.
    void cleanup() { DatabaseHandle::setStampClock({}); }

    // Revisions and a mark made within one millisecond, or while the clock
    // goes back: the latest is always the one made last, in the listings
    // and in the search tables.
    void ownEditsFollowWhatIsStored_data()
    {
        QTest::addColumn<int>("step");   // ms the clock moves at each reading
        QTest::newRow("one millisecond") << 0;
        QTest::newRow("clock going back") << -5;
    }
    void ownEditsFollowWhatIsStored()
    {
        QFETCH(int, step);
        const QString path = newPath(QStringLiteral("kelm"));
        QVERIFY(SyncFixtures::make(SyncFixtures::Kind::Current, path));
        DatabaseHandle db(path);
        QCOMPARE(db.createLocalIndexes().errorCode, 0);
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        QDateTime clock = SyncFixtures::at(600);
        // Moves first, then returns: with a step of -5 the first reading is 5 ms before at(600)
        // and the second 10 ms before, while a step of 0 gives at(600) each time.
        DatabaseHandle::setStampClock([&clock, step] { return clock = clock.addMSecs(step); });

        qint64 lastStamp = 0;
        // A key of 0 stands for a deleted meter: getMeter must then give a record without a key,
        // the serial must leave the list, and the search table must hold no row.
        const auto checkLatest = [&](qint64 key) {
            const Meter listed = db.getMeter(kSerial);
            QCOMPARE(listed.recordKey, key);
            QCOMPARE(db.getAllMeterSerials().contains(kSerial), key != 0);
            QCOMPARE(searchedMeterKeys(db), key != 0 ? QVector<qint64>{key} : QVector<qint64>());
            KeyValueArray rows;
            // Takes the maximum over all rows of the serial, without leaving out deleted ones,
            // because the mark has to raise the stamp as a revision does.
            QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("SELECT MAX(\"insertedDateTime\") AS t FROM \"Meter\" "
                                                                 "WHERE \"meterSerial\" = ?"),
                                                  {kSerial}),
                                     &rows)
                         .errorCode,
                     0);
            QDateTime newest;
            fromDbText(rows.value(0).value(QStringLiteral("t")), newest);
            // Strictly greater: an equal stamp would leave the order of two revisions open.
            QVERIFY2(newest.toMSecsSinceEpoch() > lastStamp, qPrintable(newest.toString(Qt::ISODateWithMs)));
            lastStamp = newest.toMSecsSinceEpoch();
        };
        // Gives the key of the saved row, or the negated error code, so callers test for a value
        // above 0. The stored meter is read anew at each call, since the new revision has to
        // follow it.
        const auto revise = [&](Meter edited) {
            prepareOwnRevision(db, edited, db.getMeter(kSerial), QStringLiteral("u"), DatabaseHandle::stampNow(),
                               &DatabaseHandle::generateRecordKey);
            const ErrorCodeString saved = db.saveMeter(edited);
            return saved.errorCode == 0 ? edited.recordKey : -saved.errorCode;
        };

        Meter first = SyncFixtures::meter(kSerial, 0);
        first.meterModel = QStringLiteral("A");
        const qint64 created = revise(first);
        QVERIFY(created > 0);
        checkLatest(created);
        // A failed QCOMPARE inside the lambda leaves only the lambda, so the test has to stop
        // itself here.
        if (QTest::currentTestFailed())
            return;

        Meter second = db.getMeter(kSerial);
        second.meterModel = QStringLiteral("B");
        const qint64 revised = revise(second);
        // A revision is a row with a key of its own, not an update of the first one.
        QVERIFY(revised > 0 && revised != created);
        checkLatest(revised);
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(db.markAsDirty(db.getMeter(kSerial)).errorCode, 0);
        checkLatest(0);
        if (QTest::currentTestFailed())
            return;

        // Made again after its deletion: only the mark is stored to follow.
        Meter again = SyncFixtures::meter(kSerial, 0);
        again.meterModel = QStringLiteral("C");
        const qint64 recreated = revise(again);
        QVERIFY(recreated > 0);
        checkLatest(recreated);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(db.getMeter(kSerial).meterModel, QStringLiteral("C"));
    }

    // A row a device sync copies keeps the instrument's stamp, whatever the
    // clock of this program reads.
    void syncedRowKeepsItsStamp()
    {
        const QString devicePath = newPath(QStringLiteral("device"));
        const QString kelmPath = newPath(QStringLiteral("kelm"));
        QVERIFY(SyncFixtures::make(SyncFixtures::Kind::Current, devicePath));
        QVERIFY(SyncFixtures::make(SyncFixtures::Kind::Current, kelmPath));
        // The instrument's row is newer than the one stored of its code.
        const qint64 key = DatabaseHandle::generateRecordKey();
        // Both rows carry the code LC-D under different keys, so the sync has to match them by
        // code.
        const LocationCodeLibrary device = SyncFixtures::locationCode(key, QStringLiteral("LC-D"), 20);
        const LocationCodeLibrary local =
            SyncFixtures::locationCode(DatabaseHandle::generateRecordKey(), QStringLiteral("LC-D"), 10);
        {
            // The block closes both databases before the handler gets their paths.
            DatabaseHandle d(devicePath);
            DatabaseHandle l(kelmPath);
            QCOMPARE(d.saveLocationCodeLibrary(device).errorCode, 0);
            QCOMPARE(l.saveLocationCodeLibrary(local).errorCode, 0);
        }
        // Far from the stamps of both rows, so a row stamped anew on saving would fail the
        // comparison below.
        const QDateTime clock = SyncFixtures::at(600);
        DatabaseHandle::setStampClock([clock] { return clock; });

        DBDallixSyncHandler worker(kelmPath, QStringLiteral("127.70.250.3"), false, QVector<int64_t>(),
                                   QVector<int64_t>(), devicePath);
        KeyedSyncTable<LocationCodeLibrary>* table = nullptr;
        // Stops at the first table of this type; without one the pointer stays null and the check
        // below ends the test.
        for (int i = 0; i < worker.tableCount() && !table; ++i)
            table = dynamic_cast<KeyedSyncTable<LocationCodeLibrary>*>(&worker.table(i));
        QVERIFY(table);
        // Keys are read before either side is examined, and toLocal is checked before writeToLocal
        // carries it out.
        table->readKeys();
        table->examineDevice();
        table->examineLocal();
        QCOMPARE(table->toLocal.size(), 1);
        QVERIFY(table->writeToLocal());

        DatabaseHandle l(kelmPath);
        const LocationCodeLibrary copied = l.getLocationCodeLibrary(key, false);
        QCOMPARE(copied.recordKey, key);
        QCOMPARE(copied.insertedDateTime, device.insertedDateTime);
        QCOMPARE(copied.insertedBy, device.insertedBy);
        // Looked up by code, the device's row must now win over the local one.
        QCOMPARE(l.getLocationCodeLibrary(QStringLiteral("LC-D")).recordKey, key);
    }

private:
    // The counter keeps names apart across data rows too: kelm-1.db, then kelm-2.db.
    QString newPath(const QString& stem) { return dir.filePath(QStringLiteral("%1-%2.db").arg(stem).arg(++files)); }

    QTemporaryDir dir;
    int files = 0;
};

KELM_TEST_GUILESS_MAIN(TestStamps)
#include "tst_stamps.moc"
