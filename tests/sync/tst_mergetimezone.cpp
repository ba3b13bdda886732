#include "core/JsonConverters.h"
#include "core/UtcDateTimeScope.h"
#include "database/DatabaseHandle.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/sync/SyncFixtures.h"
#include "sync/device/DBDallixSyncHandler.h"
#include "sync/device/KeyedSyncTable.h"

#include <QTemporaryDir>
#include <QtTest>

// The merge reads date-times in UTC; its decisions and the texts it writes
// must be those of local time, also across the changes of daylight saving
// time. Runs in a zone with them (TZ is set for this program).
namespace {

QDateTime utc(int month, int day, int hour, int minute, int msec = 0)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, minute).addMSecs(msec), Qt::UTC);
}

// The update pass alone, on a copy already at the local schema.
class DallixMerge : public DBDallixSyncHandler
{
public:
    DallixMerge(const QString& local, const QString& copy)
        : DBDallixSyncHandler(local, QStringLiteral("127.87.250.1"), false, {}, {}, copy)
    {
    }
    bool run() { return updatePass(); }
};

QString storedInserted(const QString& path, qint64 key)
{
    DatabaseHandle db(path);
    KeyValueArray rows;
    const SqlStatement read(QStringLiteral("SELECT insertedDateTime FROM LocationCodeLibrary WHERE recordKey = ?"), {key});
    if (db.querySqlite3(read, &rows).errorCode != 0 || rows.size() != 1)
        return QString();
    return rows.first().value(QStringLiteral("insertedDateTime"));
}

} // namespace

class TestMergeTimeZone : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    int files = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // The zone of this program has daylight saving time.
        QVERIFY(utc(7, 1, 12, 0).toLocalTime().isDaylightTime());
        QVERIFY(!utc(1, 1, 12, 0).toLocalTime().isDaylightTime());
    }

    // Every quarter hour around both changes, and around the epoch: a text
    // read in UTC holds the instant a local read holds, and writes back the
    // same text; outside the scope reads are local again.
    void utcReadsKeepInstants()
    {
        QVector<QDateTime> instants;
        for (int q = 0; q < 24; ++q) {
            instants.append(utc(3, 31, 0, 0).addSecs(q * 900));
            instants.append(utc(10, 26, 23, 0).addSecs(q * 900));
        }
        instants.append(QDateTime(QDate(1969, 12, 31), QTime(23, 30), Qt::UTC));
        instants.append(QDateTime(QDate(1970, 1, 1), QTime(0, 30), Qt::UTC));
        instants.append(utc(10, 27, 0, 59, 59999));
        for (const QDateTime& instant : qAsConst(instants)) {
            const QString text = dateTimeToUtcText(instant);
            const QDateTime local = dateTimeFromUtcText(text);
            QDateTime inUtc;
            {
                const UtcDateTimeScope scope;
                {
                    const UtcDateTimeScope nested;
                }
                QVERIFY(UtcDateTimeScope::active());
                inUtc = dateTimeFromUtcText(text);
            }
            QVERIFY(!UtcDateTimeScope::active());
            QCOMPARE(local.timeSpec(), Qt::LocalTime);
            QCOMPARE(inUtc.timeSpec(), Qt::UTC);
            QCOMPARE(inUtc.toMSecsSinceEpoch(), local.toMSecsSinceEpoch());
            QCOMPARE(inUtc.toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());
            QVERIFY(inUtc == local);
            QCOMPARE(dateTimeToUtcText(inUtc), text);
            QCOMPARE(dateTimeToUtcText(local), text);
        }
    }

    // One two-way library record on both sides, its times on either side of
    // a change. Local wall-clock times would order them the other way
    // round in the autumn hour that repeats.
    void decisionsAcrossChanges_data()
    {
        QTest::addColumn<QDateTime>("deviceTime");
        QTest::addColumn<QDateTime>("localTime");
        QTest::addColumn<bool>("deviceWins");
        QTest::addColumn<bool>("localWins");
        // 02:45 summer time, then 02:15 winter time.
        QTest::newRow("autumn, kelm.db later in the repeated hour")
            << utc(10, 27, 0, 45) << utc(10, 27, 1, 15) << false << true;
        QTest::newRow("autumn, instrument later in the repeated hour")
            << utc(10, 27, 1, 15) << utc(10, 27, 0, 45) << true << false;
        // The same 02:30 on the wall, one hour apart.
        QTest::newRow("autumn, same wall clock") << utc(10, 27, 0, 30) << utc(10, 27, 1, 30) << false << true;
        // 01:59:59.999 winter time, then 03:00 summer time.
        QTest::newRow("spring, instrument just after")
            << utc(3, 31, 1, 0) << utc(3, 31, 0, 59, 59999) << true << false;
        QTest::newRow("autumn, same instant") << utc(10, 27, 0, 50) << utc(10, 27, 0, 50) << false << false;
    }
    void decisionsAcrossChanges()
    {
        QFETCH(QDateTime, deviceTime);
        QFETCH(QDateTime, localTime);
        QFETCH(bool, deviceWins);
        QFETCH(bool, localWins);

        const QString kelmPath = dir.filePath(QStringLiteral("kelm-%1.db").arg(++files));
        const QString copyPath = dir.filePath(QStringLiteral("copy-%1.db").arg(files));
        QVERIFY(SyncFixtures::make(SyncFixtures::Kind::Current, kelmPath));
        QVERIFY(SyncFixtures::make(SyncFixtures::Kind::Current, copyPath));
        const qint64 key = DatabaseHandle::generateRecordKey();
        LocationCodeLibrary device = SyncFixtures::locationCode(key, QStringLiteral("LC-D"), 0);
        LocationCodeLibrary local = SyncFixtures::locationCode(key, QStringLiteral("LC-L"), 0);
        device.insertedDateTime = deviceTime;
        local.insertedDateTime = localTime;
        // One record on each side only, which the merge copies with its time.
        LocationCodeLibrary deviceOnly =
            SyncFixtures::locationCode(DatabaseHandle::generateRecordKey(), QStringLiteral("LC-DO"), 0);
        LocationCodeLibrary localOnly =
            SyncFixtures::locationCode(DatabaseHandle::generateRecordKey(), QStringLiteral("LC-LO"), 0);
        deviceOnly.insertedDateTime = deviceTime;
        localOnly.insertedDateTime = localTime;
        {
            DatabaseHandle copy(copyPath);
            DatabaseHandle kelm(kelmPath);
            QCOMPARE(copy.saveLocationCodeLibrary(QVector<LocationCodeLibrary>{device, deviceOnly}).errorCode, 0);
            QCOMPARE(kelm.saveLocationCodeLibrary(QVector<LocationCodeLibrary>{local, localOnly}).errorCode, 0);
        }

        LogCapture log;
        DallixMerge merge(kelmPath, copyPath);
        QVERIFY(merge.run());
        KeyedSyncTable<LocationCodeLibrary>* table = nullptr;
        for (int i = 0; i < merge.tableCount() && !table; ++i)
            table = dynamic_cast<KeyedSyncTable<LocationCodeLibrary>*>(&merge.table(i));
        QVERIFY(table);
        int toLocal = 0;
        int toDevice = 0;
        for (const LocationCodeLibrary& r : qAsConst(table->toLocal)) {
            if (r.recordKey == key) {
                QCOMPARE(r.locationCode, device.locationCode);
                ++toLocal;
            }
        }
        for (const LocationCodeLibrary& r : qAsConst(table->toDevice)) {
            if (r.recordKey == key) {
                QCOMPARE(r.locationCode, local.locationCode);
                ++toDevice;
            }
        }
        // Both examinations list the newer record.
        QCOMPARE(toLocal, deviceWins ? 2 : 0);
        QCOMPARE(toDevice, localWins ? 2 : 0);
        QCOMPARE(log.count(QStringLiteral("same inserted date time do not match")), !deviceWins && !localWins ? 2 : 0);

        // The copied records keep their stored time texts, and read back
        // outside the merge as local times of the same instants.
        QCOMPARE(storedInserted(kelmPath, deviceOnly.recordKey), dateTimeToUtcText(deviceTime));
        QCOMPARE(storedInserted(copyPath, localOnly.recordKey), dateTimeToUtcText(localTime));
        DatabaseHandle kelm(kelmPath);
        const QDateTime read = kelm.getLocationCodeLibrary(deviceOnly.recordKey, false).insertedDateTime;
        QCOMPARE(read.timeSpec(), Qt::LocalTime);
        QCOMPARE(read.toMSecsSinceEpoch(), deviceTime.toMSecsSinceEpoch());
    }
};

KELM_TEST_GUILESS_MAIN(TestMergeTimeZone)
#include "tst_mergetimezone.moc"
