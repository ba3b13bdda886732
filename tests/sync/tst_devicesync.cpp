/*
 * Runs the instrument sync workers against SQLite files in a temporary directory and a fake
 * instrument on a loopback address, then checks reports, requests and stored records. Whole-run
 * tests build an instrument database, serve its bytes from the fake, pass a worker to run() and
 * look at the reports and at what the fake was sent. Table tests start no worker: they hand it the
 * instrument file as its working copy and call the key and examine steps of one table themselves.
 * The kelm.db at localPath is shared by several tests and gains records in fullSync, while the
 * selection and outcome tests make a pair of files for each row.
 */
#include "database/sqlite/SqliteTunables.h"
#include "database/DatabaseHandle.h"
#include "database/sqlite/DefensiveLimits.h"
#include "database/search/LocalSearch.h"
#include "database/SqlTemplate.h"
#include "records/LocationCodeLibrary.h"
#include "support/LoopbackClaim.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/instrument/FakeInstrumentIdentity.h"
#include "support/instrument/FakeInstrumentOnThread.h"
#include "support/sync/HostileDatabase.h"
#include "support/sync/LeavingCopyCheck.h"
#include "support/sync/SyncFixtures.h"
#include "sync/device/DBDallixSyncHandler.h"
#include "sync/device/DBTrennicSyncHandler.h"
#include "sync/device/DBVorelSyncHandler.h"
#include "sync/device/KeyedSyncTable.h"

#include <QFile>
#include <QJsonObject>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Addresses of this program: 127.70.x.y.
namespace {

// The fake is given this name and, unless a row asks for another, kSerial; run() makes the worker
// expect the same pair. Changing one side alone turns every connection into a refusal.
const QString kName = QStringLiteral("VOREL-BOARD");
// The keys a table reads at a time, and enough results to reach a second batch.
constexpr int kKeysPerRead = 10000;
// With 10,100 results ahead of it, the record under test sits at index 10,100, while the second
// read begins at index 10,000.
constexpr int kOthersPastBatch = kKeysPerRead + 100;
const QString kSerial = QStringLiteral("V-1001");

// One emission of syncProgressUpdate, kept by value so it can be checked after the worker is gone.
// A percent of exactly 100 marks the final report.
struct Report
{
    QString msg;
    double percent;
    SyncCounts counts;
};

// What goes wrong in a failure row. None is for rows whose database itself is the reason for the
// refusal; the others act on the fake, or leave it out.
enum class Fault { None, NoInstrument, OtherSerial, DownloadRefused, ChangedBeforeUpload };
// How the two records of one key relate. Both start at time 10 with different contents, which is
// Tie; a newer side is moved to 20, and Equal copies one over the other. The invalid cases are
// saved normally and then spoiled by SQL.
enum class Situation { DeviceOnly, LocalOnly, DeviceNewer, LocalNewer, LocalNewerDirty, DeviceNewerDirty, Tie, Equal,
                       DeviceInvalid, LocalInvalid };

QString nextAddress()
{
    static int n = 0;
    ++n;
    return LoopbackClaim::claim(QStringLiteral("127.70.%1.%2").arg(n / 200).arg(1 + n % 200));
}

// Counts requests that match both the command and the type "database", so a "get" or "set" of
// another type does not disturb the checks for zero.
int requestsOf(FakeInstrumentOnThread& fake, const QString& command)
{
    int count = 0;
    for (const QJsonObject& r : fake.requests())
        count += r.value(QStringLiteral("command")).toString() == command
                 && r.value(QStringLiteral("type")).toString() == QLatin1String("database");
    return count;
}

// One database served whole, switched to `later` after `switchAfter` full reads.
void serveDatabase(FakeInstrumentOnThread& fake, const QByteArray& first, const QByteArray& later, int switchAfter)
{
    // The handler outlives this function, so the count is on the heap and held by the lambda,
    // which also keeps its own copies of both byte arrays.
    auto reads = std::make_shared<int>(0);
    fake.setHandler(QStringLiteral("get"), QStringLiteral("database"), [=](const QJsonObject&) {
        // The count is compared before it is raised. With switchAfter 1, the first read tests 0 <
        // 1 and gets `first`, the second tests 1 < 1 and gets `later`.
        const QByteArray& bytes = (*reads)++ < switchAfter ? first : later;
        // The whole file goes out as chunk 1 of 1, so one request is one full read. With several
        // chunks the count above would switch files in the middle of a read.
        return QJsonObject{{QStringLiteral("data"), QString::fromLatin1(bytes.toBase64())},
                           {QStringLiteral("chunkNumber"), 1},
                           {QStringLiteral("totalChunks"), 1}};
    });
}

} // namespace

// QFETCH and addColumn need these types known to the meta-type system. The macro specialises a Qt
// template, so it must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Situation)
Q_DECLARE_METATYPE(SyncFixtures::Kind)

class TestDeviceSync : public QObject
{
    Q_OBJECT

private:
    // Holds every database the tests make and removes them when the test object is destroyed.
    QTemporaryDir dir;
    // The kelm.db made in initTestCase. Tests that use it must allow for records left by earlier
    // rows, so they choose new names or compare it with its state just before the run.
    QString localPath;
    // Path of the template that make() copies, empty until the first one was made successfully.
    QString currentSchema;
    // Raised by newPath() for each name; fullSync also uses it to tell the meters of its rows
    // apart.
    int files = 0;
    // An instrument database with one meter and many results of it, made
    // once and copied by the rows that need them.
    QString manyResultsPath;
    // Meter that the shared results belong to. The row's own result must be made from this same
    // meter when it is added to a copy of the file.
    Meter manyResultsMeter;
    // Keys of the shared results in the order they were saved, which resultOutcomes takes as the
    // expected order of the list.
    QVector<qint64> manyResultsKeys;

    // Only forms a name and creates no file. The rising number keeps two calls with the same stem
    // apart, as in device-3.db and device-4.db, which matters because QFile::copy does not
    // overwrite.
    QString newPath(const QString& stem)
    {
        return dir.filePath(QStringLiteral("%1-%2.db").arg(stem).arg(++files));
    }

    // Runs the job to its end; the reports in order.
    QVector<Report> run(DeviceSyncWorker* worker)
    {
        // Takes over the worker, which must be on the heap: it is deleted before the return. A
        // caller that needs something from it, such as its copy's path, has to ask beforehand.
        QVector<Report> reports;
        // This is the identity the connected instrument is checked against; the row with serial
        // V-9999 fails on it. The short connect timeout keeps the row without an instrument quick.
        worker->setInstrumentIdentity(InstrumentIdentityCheck(kName, kSerial));
        worker->setConnectTimeoutMs(500);
        // With `this` as context the lambda runs in the test's thread, so the vector needs no
        // lock. Reports from another thread are delivered while qWait runs the event loop.
        const QMetaObject::Connection link =
            connect(worker, &DeviceSyncWorker::syncProgressUpdate, this,
                    [&reports](const QString& msg, double percent, const SyncCounts& counts) {
                        reports.append({msg, percent, counts});
                    });
        // A plain QObject guard: it is read while the worker's thread destroys it.
        QPointer<QObject> guard(worker);
        worker->startWorker(false);
        QElapsedTimer t;
        t.start();
        auto ended = [&reports] { return !reports.isEmpty() && reports.last().percent == 100.0; };
        // Ends at the final report or after 60 seconds. On a timeout the reports so far are
        // returned, and verifyOneFinalReport fails on them because none is at 100.
        while (!ended() && t.elapsed() < 60000)
            QTest::qWait(5);
        // Leaves time for a second final report to arrive; without the wait it would be missed and
        // the count of one would prove little.
        QTest::qWait(50);
        worker->deleteLater();
        // The same clock goes on, so the whole call is bounded by about 65 seconds. Waiting for
        // the deletion lets the caller look at the files after the worker has let go of them.
        while (guard && t.elapsed() < 65000)
            QTest::qWait(5);
        // The lambda holds a reference to a local vector, so the link must not outlast this call,
        // even if the worker is still there after the timeout.
        disconnect(link);
        return reports;
    }

    // Expects one report at 100 and expects it to be the last. An empty list fails at the first
    // comparison, which returns before last() is called on it.
    static void verifyOneFinalReport(const QVector<Report>& reports)
    {
        int finals = 0;
        for (const Report& r : reports)
            finals += r.percent == 100.0;
        QCOMPARE(finals, 1);
        QCOMPARE(reports.last().percent, 100.0);
    }

    // A database of `kind` at `path`; one of the program's schema is a copy
    // of one made once.
    bool make(SyncFixtures::Kind kind, const QString& path)
    {
        // Kinds other than Current are made anew each time; only the one used by nearly every row
        // is worth a template.
        if (kind != SyncFixtures::Kind::Current)
            return SyncFixtures::make(kind, path);
        if (currentSchema.isEmpty()) {
            // Callers get copies and never this file, so records they add do not show up in later
            // databases. Its path is stored only after success, so a failed attempt is repeated by
            // the next call.
            const QString made = dir.filePath(QStringLiteral("current-schema.db"));
            if (!SyncFixtures::make(kind, made))
                return false;
            currentSchema = made;
        }
        // QFile::copy fails when the target exists. Removing a file that is not there merely
        // returns false, which is of no concern here.
        QFile::remove(path);
        return QFile::copy(currentSchema, path);
    }

    // A copy of the database with `count` results of one meter, in `path`.
    bool copyManyResults(int count, const QString& path)
    {
        // The first call decides how many results the shared file holds. A later call with another
        // count gets false from the size check at the end, not a file of the wrong size.
        if (manyResultsPath.isEmpty()) {
            const QString made = newPath(QStringLiteral("many-results"));
            if (!make(SyncFixtures::Kind::Current, made))
                return false;
            manyResultsMeter = SyncFixtures::meter(QStringLiteral("M-R1"), 1);
            QVector<MeterSequenceResult> results;
            // Each of these results has one test result, while the record under test in
            // resultOutcomes has two, so the two sorts can be told apart in the list.
            for (int i = 0; i < count; ++i)
                results.append(SyncFixtures::result(manyResultsMeter, 2, 1));
            // The handle lives only in this block, so it is gone before the file is copied below.
            DatabaseHandle db(made);
            if (db.saveMeters({manyResultsMeter}).errorCode != 0 || db.saveMeterSequenceResult(results).errorCode != 0)
                return false;
            for (const MeterSequenceResult& r : qAsConst(results))
                manyResultsKeys.append(r.recordKey);
            manyResultsPath = made;
        }
        return manyResultsKeys.size() == count && QFile::copy(manyResultsPath, path);
    }

    // The fake answers from a thread of its own.
    std::unique_ptr<FakeInstrumentOnThread> fakeWith(const QByteArray& database, const QString& serial = kSerial)
    {
        // Identity and database are set before start(), so the first request already finds them.
        auto fake = std::make_unique<FakeInstrumentOnThread>(nextAddress());
        fake->call([&serial](FakeInstrument& f) { FakeInstrumentIdentity::install(f, kName, serial); });
        fake->setDatabaseContent(database, 4096);
        // A null pointer tells the caller that the fake did not start; the tests verify it before
        // use.
        if (!fake->start())
            return nullptr;
        return fake;
    }

private slots:
    // Qt Test runs this once before the other slots, and they rely on localPath being a ready
    // database from then on.
    void initTestCase()
    {
        FakeInstrument::installTestSuffix();
        QVERIFY(dir.isValid());
        localPath = dir.filePath(QStringLiteral("kelm.db"));
        QVERIFY(make(SyncFixtures::Kind::Current, localPath));
    }

    void bands_data()
    {
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("done");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("expected");
        // A total of 0 gives the top of the band instead of a division by zero, and 10 done of 5
        // stays at the top. In the last row a quarter of the band from 40 to 80 adds 10, giving
        // 50.
        QTest::newRow("no total") << 20.0 << 40.0 << 5.0 << 0.0 << 40.0;
        QTest::newRow("capped") << 20.0 << 40.0 << 10.0 << 5.0 << 40.0;
        QTest::newRow("inside") << 40.0 << 80.0 << 1.0 << 4.0 << 50.0;
    }
    void bands()
    {
        QFETCH(double, base);
        QFETCH(double, top);
        QFETCH(double, done);
        QFETCH(double, total);
        QFETCH(double, expected);
        QCOMPARE(DeviceSyncWorker::bandPercent(base, top, done, total), expected);
    }

    // The first throttled report goes out, one within 3 ms of it is dropped,
    // one 3 ms after it goes out.
    void summaries_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("results");
        QTest::addColumn<int>("others");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("text");
        // The rows fix the wording: a singular for exactly one, a plural for zero, and other
        // records named in the row that has one but left out where there are none.
        QTest::newRow("items and results") << 12 << 40 << 0 << 3 << "Synced: 12 items and 40 results received, 3 sent";
        QTest::newRow("one of each") << 1 << 1 << 0 << 1 << "Synced: 1 item and 1 result received, 1 sent";
        QTest::newRow("nothing") << 0 << 0 << 0 << 0 << "Synced: 0 items and 0 results received, 0 sent";
        QTest::newRow("with other records") << 2 << 0 << 1 << 5
                                            << "Synced: 2 items, 0 results and 1 other record received, 5 sent";
    }
    void summaries()
    {
        QFETCH(int, items);
        QFETCH(int, results);
        QFETCH(int, others);
        QFETCH(int, sent);
        QFETCH(QString, text);
        SyncCounts counts;
        counts.itemsReceived = items;
        counts.resultsReceived = results;
        counts.othersReceived = others;
        counts.sent = sent;
        QCOMPARE(counts.summary(), text);
    }

    // Uses a clock set by hand, so the outcome does not depend on the speed of the machine.
    void throttle()
    {
        DBVorelSyncHandler worker(localPath, QStringLiteral("127.70.250.1"), false, 0, {}, {}, QString());
        QVector<double> seen;
        // A direct connection fills `seen` within emitProgress itself, so no event loop is needed.
        // The lambda takes two arguments and Qt drops the counts.
        connect(&worker, &DeviceSyncWorker::syncProgressUpdate, this,
                [&seen](const QString&, double p) { seen.append(p); }, Qt::DirectConnection);
        qint64 now = 1000;
        worker.setClock([&now] { return now; });
        // Report 1 goes out at 1000 and report 2 at 1002 is dropped. Report 3 at 1003 goes out
        // because the interval runs from the last report sent, not from the dropped one. Report 4
        // follows at 1006.
        worker.emitProgress(QString(), 1);
        now += 2;
        worker.emitProgress(QString(), 2);
        now += 1;
        worker.emitProgress(QString(), 3);
        now += 3;
        worker.emitProgress(QString(), 4);
        QCOMPARE(seen, (QVector<double>{1, 3, 4}));
    }

    void names()
    {
        // Both key lists are empty, so this is a full sync, and the worker makes up a path for its
        // copy because the last argument gives none.
        DBVorelSyncHandler full(localPath, QStringLiteral("127.70.250.2"), true, 0, {}, {}, QString());
        DBVorelSyncHandler second(localPath, QStringLiteral("127.70.250.2"), true, 0, {}, {}, QString());
        QCOMPARE(full.objectName(), QStringLiteral("DBVorelSyncHandler-127.70.250.2"));
        QVERIFY(!full.isSelectionMode());
        QVERIFY(QRegularExpression(QStringLiteral("/Temp/tmpDb-\\d+\\.db$")).match(full.getTmpDbPath()).hasMatch());
        // Two workers made in the same millisecond never share a copy.
        QVERIFY(full.getTmpDbPath() != second.getTmpDbPath());
        // One picked key is enough for selection mode. Such a worker works on the copy it is
        // handed and makes up no path, so an empty argument stays empty.
        DBTrennicSyncHandler picked(localPath, QStringLiteral("127.70.250.2"), false, {}, {7}, QString());
        QVERIFY(picked.isSelectionMode());
        QVERIFY(picked.getTmpDbPath().isEmpty());
    }

    // Every failure before the upload: one final report, with a text, and
    // nothing written to the instrument.
    void failuresLeaveInstrument_data()
    {
        // The last column is a piece of the final message, not the whole of it; the test checks
        // that the message contains it.
        QTest::addColumn<SyncFixtures::Kind>("kind");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("withTrigger");
        QTest::addColumn<QString>("text");
        QTest::newRow("no instrument") << SyncFixtures::Kind::Current << Fault::NoInstrument << false
                                       << "Could not connect to device";
        QTest::newRow("another instrument") << SyncFixtures::Kind::Current << Fault::OtherSerial << false
                                            << "not the registered device";
        // The refusal carries an empty errorString, so the message has to fall back on the code to
        // say anything.
        QTest::newRow("download refused without text")
            << SyncFixtures::Kind::Current << Fault::DownloadRefused << false << "failed with code 12";
        QTest::newRow("empty") << SyncFixtures::Kind::Empty << Fault::None << false << "Device database is not valid";
        QTest::newRow("unversioned") << SyncFixtures::Kind::Unversioned << Fault::None << false
                                     << "Device database is not valid";
        QTest::newRow("newer") << SyncFixtures::Kind::Newer << Fault::None << false
                               << "Device database seems to be of a newer version";
        QTest::newRow("trigger") << SyncFixtures::Kind::Current << Fault::None << true << "trigger";
        QTest::newRow("changed before upload")
            << SyncFixtures::Kind::Current << Fault::ChangedBeforeUpload << false << "changed since it was read";
    }
    void failuresLeaveInstrument()
    {
        QFETCH(SyncFixtures::Kind, kind);
        QFETCH(Fault, fault);
        QFETCH(bool, withTrigger);
        QFETCH(QString, text);

        const QString devicePath = newPath(QStringLiteral("device"));
        QVERIFY(make(kind, devicePath));
        if (withTrigger) {
            // The trigger goes into an otherwise current database, so it alone can be the reason
            // for the refusal.
            DatabaseHandle db(devicePath);
            QCOMPARE(db.querySqlite3(QStringLiteral("CREATE TRIGGER t AFTER INSERT ON Meter BEGIN DELETE FROM Ct; END;"),
                                     nullptr)
                         .errorCode,
                     0);
        }
        if (fault == Fault::ChangedBeforeUpload) {
            // A meter kelm.db lacks, so the copy is to be uploaded.
            DatabaseHandle db(devicePath);
            QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("CHG-1"), 1)).errorCode, 0);
        }
        // Read after the blocks above have dropped their handles, so the bytes include the trigger
        // or the added meter.
        const QByteArray database = SyncFixtures::bytesOf(devicePath);

        std::unique_ptr<FakeInstrumentOnThread> fake;
        // Without an instrument this address stays in use: it is claimed but no fake is started on
        // it. In the other rows the fake's own address replaces it.
        QString address = nextAddress();
        if (fault != Fault::NoInstrument) {
            fake = fakeWith(database, fault == Fault::OtherSerial ? QStringLiteral("V-9999") : kSerial);
            QVERIFY(fake);
            address = fake->address();
            if (fault == Fault::DownloadRefused)
                fake->setHandler(QStringLiteral("get"), QStringLiteral("database"), [](const QJsonObject&) {
                    return QJsonObject{{QStringLiteral("errorCode"), 12}, {QStringLiteral("errorString"), QString()}};
                });
            // The first read gives the real file and each later one the same file with 16 zero
            // bytes added. The records are the same, so the difference must be noticed from the
            // file as a whole.
            if (fault == Fault::ChangedBeforeUpload)
                serveDatabase(*fake, database, database + QByteArray(16, '\0'), 1);
        }

        auto* worker = new DBVorelSyncHandler(localPath, address, false, 0, {}, {}, QString());
        const QVector<Report> reports = run(worker);
        verifyOneFinalReport(reports);
        QVERIFY2(reports.last().msg.contains(text), qPrintable(reports.last().msg));
        if (fake) {
            // No database write was asked for and no bytes arrived. With a wrong serial the worker
            // must stop even earlier, before it asks for the database.
            QCOMPARE(requestsOf(*fake, QStringLiteral("set")), 0);
            QVERIFY(fake->uploadedDatabase().isEmpty());
            if (fault == Fault::OtherSerial)
                QCOMPARE(requestsOf(*fake, QStringLiteral("get")), 0);
        }
    }

    // An instrument's database that would take minutes to read, or read as
    // far more than it holds, is refused from its schema: nothing of it
    // reaches kelm.db, nothing is sent back.
    void hostileDatabaseRefused_data()
    {
        HostileDatabase::addRows(false);
    }
    void hostileDatabaseRefused()
    {
        QFETCH(HostileDatabase::Kind, kind);
        // A small bound keeps the over-long file small; the others run under
        // the program's own bound, which their 100 MB texts stay below.
        if (kind == HostileDatabase::Kind::LongValue)
            SqliteTunables::setDefensiveValueBytes(64 * 1024);
        // A failed QVERIFY or QCOMPARE returns from the function at once, so the bound is put back
        // by a guard. Otherwise the small one would carry over into later tests.
        const auto restore = qScopeGuard([] { SqliteTunables::setDefensiveValueBytes(0); });
        const QString devicePath = newPath(QStringLiteral("hostile"));
        QVERIFY(make(SyncFixtures::Kind::Current, devicePath));
        {
            // Merged were the file taken.
            DatabaseHandle db(devicePath);
            QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("HOSTILE-1"), 1)).errorCode, 0);
        }
        // Long defaults of 40,000 bytes keep the transfer short.
        QVERIFY(HostileDatabase::add(kind, devicePath, 2000, 40000));
        // Taken just before the run, as earlier tests may have changed the shared file. The
        // comparison at the end is byte for byte, so even a change that leaves the records alone
        // would show.
        const QByteArray before = SyncFixtures::bytesOf(localPath);
        std::unique_ptr<FakeInstrumentOnThread> fake = fakeWith(SyncFixtures::bytesOf(devicePath));
        QVERIFY(fake);

        auto* worker = new DBVorelSyncHandler(localPath, fake->address(), false, 0, {}, {}, QString());
        const QVector<Report> reports = run(worker);
        verifyOneFinalReport(reports);
        QCOMPARE(reports.last().msg, QStringLiteral("Device database is not valid: Database refused: it holds the ")
                                         + HostileDatabase::refusal(kind));
        QCOMPARE(requestsOf(*fake, QStringLiteral("set")), 0);
        QCOMPARE(SyncFixtures::bytesOf(localPath), before);
    }

    // A full sync brings the instrument's meter and result into kelm.db,
    // sends nothing of kelm.db's own meters, and ends with one empty report
    // at 100 after percentages that only grow.
    void fullSync_data()
    {
        QTest::addColumn<SyncFixtures::Kind>("kind");
        QTest::addColumn<bool>("withRecords");
        QTest::newRow("current schema with records") << SyncFixtures::Kind::Current << true;
        QTest::newRow("older schema, nothing to write") << SyncFixtures::Kind::Older << false;
    }
    void fullSync()
    {
        QFETCH(SyncFixtures::Kind, kind);
        QFETCH(bool, withRecords);
        const QString devicePath = newPath(QStringLiteral("device"));
        QVERIFY(make(kind, devicePath));
        // The rows share one kelm.db, so the names take the number newPath() has just raised; a
        // fixed name would meet the meter of an earlier row.
        const Meter deviceMeter = SyncFixtures::meter(QStringLiteral("DEV-%1").arg(files), 5);
        const MeterSequenceResult deviceResult = SyncFixtures::result(deviceMeter, 6, 2);
        const Meter localMeter = SyncFixtures::meter(QStringLiteral("LOC-%1").arg(files), 5);
        if (withRecords) {
            // The instrument's meter is to arrive in kelm.db, and kelm.db's meter is there to show
            // that it is not sent. The search tables are made before the sync, so the merge has
            // something to keep up to date.
            DatabaseHandle device(devicePath);
            QCOMPARE(device.saveMeter(deviceMeter).errorCode, 0);
            QCOMPARE(device.saveMeterSequenceResult(deviceResult).errorCode, 0);
            DatabaseHandle local(localPath);
            QCOMPARE(local.saveMeter(localMeter).errorCode, 0);
            QCOMPARE(local.saveMeterSequenceResult(SyncFixtures::result(localMeter, 6, 2)).errorCode, 0);
            QCOMPARE(local.createLocalSearch().errorCode, 0);
        }
        auto fake = fakeWith(SyncFixtures::bytesOf(devicePath));
        QVERIFY(fake);

        // With the third argument true the copy is removed at the end, which is checked below;
        // selectionAfterFullSync passes false and expects it to stay.
        auto* worker = new DBVorelSyncHandler(localPath, fake->address(), true, 0, {}, {}, QString());
        const QString tmp = worker->getTmpDbPath();
        const QVector<Report> reports = run(worker);
        verifyOneFinalReport(reports);
        QCOMPARE(reports.last().msg, QString());
        for (int i = 1; i < reports.size(); ++i)
            QVERIFY2(reports.at(i).percent >= reports.at(i - 1).percent, qPrintable(reports.at(i).msg));
        QVERIFY(!QFile::exists(tmp));

        // An older schema alone is no reason to write: with nothing received, nothing goes back.
        // When the first row has run, kelm.db holds meters of its own here, and they cause no
        // upload either.
        if (!withRecords) {
            QCOMPARE(reports.last().counts, SyncCounts());
            QCOMPARE(requestsOf(*fake, QStringLiteral("set")), 0);
            return;
        }
        // The device's meter and result came in; kelm.db's own meter stays.
        QCOMPARE(reports.last().counts.itemsReceived, 1);
        QCOMPARE(reports.last().counts.resultsReceived, 1);
        QCOMPARE(reports.last().counts.sent, 0);
        DatabaseHandle local(localPath);
        QCOMPARE(local.getMeter(deviceMeter.recordKey, false), deviceMeter);
        // The result was made with two test results, so both must have come along with it.
        QCOMPARE(local.getMeterSequenceResult(deviceResult.recordKey).results.size(), 2);
        // The merge reaches the search tables of kelm.db at once.
        const LocalSearch::Kind* listing = LocalSearch::kindForTemplate(SqlScripts::read(
            DatabaseHandle::dbTableScriptPath() + QStringLiteral("searchMeterSequenceResult.sql")));
        QVERIFY(listing);
        KeyValueArray listed;
        // Names of tables and columns cannot be bound in SQL, so they are quoted into the text,
        // while the key is bound as a value.
        QCOMPARE(local.querySqlite3(SqlStatement(QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE %2 = ?")
                                                     .arg(SqlTemplate::quoteIdentifier(listing->table("row")),
                                                          SqlTemplate::quoteIdentifier(listing->keyColumn)),
                                                 {deviceResult.recordKey}),
                                    &listed)
                     .errorCode,
                 0);
        QCOMPARE(listed.value(0).value(QStringLiteral("n")), QStringLiteral("1"));
        // The copy is uploaded although `sent` is 0: the count covers records carried from
        // kelm.db, not those the instrument already had.
        QVERIFY(fake->uploadComplete());
        const QString uploaded = newPath(QStringLiteral("uploaded"));
        QFile f(uploaded);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(fake->uploadedDatabase());
        // Closing writes out what QFile still buffers; the checks below open the file by its path.
        f.close();
        // Nothing of kelm.db's own tables, indexes and search files goes to
        // the instrument, nor is made beside the working copy.
        const QString problems = LeavingCopyCheck::problems(uploaded, {QFileInfo(tmp).path()});
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        DatabaseHandle sent(uploaded);
        QCOMPARE(sent.getMeter(deviceMeter.recordKey, false), deviceMeter);
        // A meter that is not found comes back with a recordKey of 0, and that is how absence is
        // tested here and in the selection test.
        QCOMPARE(sent.getMeter(localMeter.recordKey, false).recordKey, 0);
        // Nor kelm.db's local indexes.
        KeyValueArray own;
        // An underscore in LIKE matches any character, so it is escaped to find names that really
        // begin with "kelm_".
        QCOMPARE(sent.querySqlite3(SqlStatement(QStringLiteral("SELECT name FROM sqlite_master WHERE name LIKE "
                                                               "'kelm\\_%' ESCAPE '\\'")),
                                   &own)
                     .errorCode,
                 0);
        QVERIFY2(own.isEmpty(), qPrintable(own.value(0).value(QStringLiteral("name"))));
    }

    // A selection sync after a full sync: the copy keeps the picked meter
    // with every revision kelm.db holds and its current results, loses the
    // others with their current results, and goes to the instrument only
    // when the instrument's database is still the one the full sync left.
    void selectionAfterFullSync_data()
    {
        QTest::addColumn<bool>("changedMeanwhile");
        QTest::newRow("instrument unchanged") << false;
        QTest::newRow("results taken meanwhile") << true;
    }
    void selectionAfterFullSync()
    {
        QFETCH(bool, changedMeanwhile);
        const QString kelmPath = newPath(QStringLiteral("kelm"));
        const QString devicePath = newPath(QStringLiteral("device"));
        QVERIFY(make(SyncFixtures::Kind::Current, kelmPath));
        QVERIFY(make(SyncFixtures::Kind::Current, devicePath));
        // The instrument starts with revision 1 of A and with B; kelm.db has both revisions of A.
        // Picking revision 2 must therefore keep the first one too, while B, which the full sync
        // brings in, must go.
        const Meter a1 = SyncFixtures::meter(QStringLiteral("A"), 1);
        const Meter a2 = SyncFixtures::meter(QStringLiteral("A"), 2);
        const Meter b = SyncFixtures::meter(QStringLiteral("B"), 1);
        const MeterSequenceResult ra = SyncFixtures::result(a2, 3);
        const MeterSequenceResult rb = SyncFixtures::result(b, 3);
        MeterSequenceResult rbOld = SyncFixtures::result(b, 2);
        // A dirty result does not count as current, so this one must outlive its meter in the
        // copy, whereas the clean result of the same meter is dropped.
        rbOld.dirty = true;
        {
            DatabaseHandle kelm(kelmPath);
            QCOMPARE(kelm.saveMeter(a1).errorCode, 0);
            QCOMPARE(kelm.saveMeter(a2).errorCode, 0);
            QCOMPARE(kelm.saveMeterSequenceResult(ra).errorCode, 0);
            DatabaseHandle device(devicePath);
            QCOMPARE(device.saveMeter(a1).errorCode, 0);
            QCOMPARE(device.saveMeter(b).errorCode, 0);
            QCOMPARE(device.saveMeterSequenceResult(rb).errorCode, 0);
            QCOMPARE(device.saveMeterSequenceResult(rbOld).errorCode, 0);
        }
        auto fake = fakeWith(SyncFixtures::bytesOf(devicePath));
        QVERIFY(fake);

        // The third argument is false so that the copy stays on disk; the second worker starts
        // from it.
        auto* full = new DBVorelSyncHandler(kelmPath, fake->address(), false, 0, {}, {}, QString());
        const QString kept = full->getTmpDbPath();
        QCOMPARE(run(full).last().msg, QString());
        QVERIFY(QFile::exists(kept));
        // From here the fake serves the file the full sync left on it. Serving the first file
        // again would look like a change made in between.
        if (fake->uploadComplete())
            fake->setDatabaseContent(fake->uploadedDatabase(), 4096);
        // The added zero bytes change the file but none of its records.
        if (changedMeanwhile)
            fake->setDatabaseContent(fake->uploadedDatabase() + QByteArray(32, '\0'), 4096);
        // The full sync may have made "set" requests of its own, which would spoil both the check
        // for none and the check for some.
        fake->clearRequests();

        // The picked key goes into the second list and the kept copy into the last argument;
        // together they make this a selection sync.
        auto* load = new DBVorelSyncHandler(kelmPath, fake->address(), false, 0, {}, {a2.recordKey}, kept);
        const QVector<Report> reports = run(load);
        verifyOneFinalReport(reports);
        if (changedMeanwhile) {
            QVERIFY2(reports.last().msg.contains(QLatin1String("changed since it was read")),
                     qPrintable(reports.last().msg));
            QCOMPARE(reports.last().counts, SyncCounts());
            QCOMPARE(requestsOf(*fake, QStringLiteral("set")), 0);
            return;
        }
        QCOMPARE(reports.last().msg, QString());
        // The picked meter and its current result.
        SyncCounts carried;
        // The picked revision and its result make two. The older revision was on the instrument
        // from the start and adds nothing, though it must still be in the upload.
        carried.sent = 2;
        QCOMPARE(reports.last().counts, carried);
        QVERIFY(requestsOf(*fake, QStringLiteral("set")) > 0);
        const QString uploaded = newPath(QStringLiteral("uploaded"));
        QFile f(uploaded);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(fake->uploadedDatabase());
        f.close();
        DatabaseHandle sent(uploaded);
        QCOMPARE(sent.getMeter(a1.recordKey, false), a1);
        QCOMPARE(sent.getMeter(a2.recordKey, false), a2);
        QCOMPARE(sent.getMeterSequenceResult(ra.recordKey).recordKey, ra.recordKey);
        // B and its clean result are gone, and the next check finds its dirty result still there.
        QCOMPARE(sent.getMeter(b.recordKey, false).recordKey, 0);
        QCOMPARE(sent.getMeterSequenceResult(rb.recordKey).recordKey, 0);
        QCOMPARE(sent.getMeterSequenceResult(rbOld.recordKey).recordKey, rbOld.recordKey);
    }

    // The outcome of one key in the library and result tables.
    void tableOutcomes_data()
    {
        // The expected sizes count list entries, not records. A key on both sides is met in
        // examineDevice and again in examineLocal, so a 2 is the same record listed twice, and a
        // tie warns twice.
        QTest::addColumn<int>("family");   // 0 Dallix, 1 Trennic
        QTest::addColumn<Situation>("situation");
        QTest::addColumn<int>("toLocal");
        QTest::addColumn<int>("toDevice");
        QTest::addColumn<int>("warnings");
        // Dallix libraries: two-way on both sides.
        QTest::newRow("two-way device only") << 0 << Situation::DeviceOnly << 1 << 0 << 0;
        QTest::newRow("two-way local only") << 0 << Situation::LocalOnly << 0 << 1 << 0;
        QTest::newRow("two-way device newer") << 0 << Situation::DeviceNewer << 2 << 0 << 0;
        // A newer record that is dirty is listed once, where a clean one is listed twice.
        QTest::newRow("two-way device newer dirty") << 0 << Situation::DeviceNewerDirty << 1 << 0 << 0;
        QTest::newRow("two-way local newer") << 0 << Situation::LocalNewer << 0 << 2 << 0;
        QTest::newRow("two-way local newer dirty") << 0 << Situation::LocalNewerDirty << 0 << 1 << 0;
        QTest::newRow("two-way tie") << 0 << Situation::Tie << 0 << 0 << 2;
        QTest::newRow("two-way equal") << 0 << Situation::Equal << 0 << 0 << 0;
        // Trennic libraries: one-way device side, kelm.db side.
        QTest::newRow("one-way device newer") << 1 << Situation::DeviceNewer << 2 << 0 << 0;
        // Listed once here but twice in the two-way row, since the one-way side adds no entry for
        // the instrument.
        QTest::newRow("one-way local newer") << 1 << Situation::LocalNewer << 0 << 1 << 0;
        QTest::newRow("one-way local newer dirty") << 1 << Situation::LocalNewerDirty << 0 << 1 << 0;
        QTest::newRow("one-way tie") << 1 << Situation::Tie << 0 << 0 << 2;
    }
    void tableOutcomes()
    {
        QFETCH(int, family);
        QFETCH(Situation, situation);
        QFETCH(int, toLocal);
        QFETCH(int, toDevice);
        QFETCH(int, warnings);

        const QString devicePath = newPath(QStringLiteral("device"));
        const QString kelmPath = newPath(QStringLiteral("kelm"));
        QVERIFY(make(SyncFixtures::Kind::Current, devicePath));
        QVERIFY(make(SyncFixtures::Kind::Current, kelmPath));
        const qint64 key = DatabaseHandle::generateRecordKey();
        // Same key and time but different codes: left as they are the two form a tie, and the code
        // shows from which side a listed record came.
        LocationCodeLibrary device = SyncFixtures::locationCode(key, QStringLiteral("LC-D"), 10);
        LocationCodeLibrary local = SyncFixtures::locationCode(key, QStringLiteral("LC-L"), 10);
        switch (situation) {
        case Situation::DeviceNewer: device.insertedDateTime = SyncFixtures::at(20); break;
        case Situation::DeviceNewerDirty: device.insertedDateTime = SyncFixtures::at(20); device.dirty = true; break;
        case Situation::LocalNewer: local.insertedDateTime = SyncFixtures::at(20); break;
        case Situation::LocalNewerDirty: local.insertedDateTime = SyncFixtures::at(20); local.dirty = true; break;
        case Situation::Equal: local = device; break;
        // DeviceOnly, LocalOnly and Tie need no change to the records; for the first two, one side
        // is simply not saved below.
        default: break;
        }
        {
            DatabaseHandle d(devicePath);
            DatabaseHandle l(kelmPath);
            if (situation != Situation::LocalOnly)
                QCOMPARE(d.saveLocationCodeLibrary(device).errorCode, 0);
            if (situation != Situation::DeviceOnly)
                QCOMPARE(l.saveLocationCodeLibrary(local).errorCode, 0);
        }

        // The instrument file is passed as the working copy, so the tables can be examined without
        // a connection. The empty vectors are spelled out because make_unique cannot forward a
        // bare pair of braces.
        std::unique_ptr<DeviceSyncWorker> worker;
        if (family == 0)
            worker = std::make_unique<DBDallixSyncHandler>(kelmPath, QStringLiteral("127.70.250.3"), false,
                                                           QVector<int64_t>(), QVector<int64_t>(), devicePath);
        else
            worker = std::make_unique<DBTrennicSyncHandler>(kelmPath, QStringLiteral("127.70.250.3"), false,
                                                            QVector<int64_t>(), QVector<int64_t>(), devicePath);
        // The table is found by its record type, so the test does not depend on the order in which
        // a worker lists its tables.
        KeyedSyncTable<LocationCodeLibrary>* table = nullptr;
        for (int i = 0; i < worker->tableCount() && !table; ++i)
            table = dynamic_cast<KeyedSyncTable<LocationCodeLibrary>*>(&worker->table(i));
        QVERIFY(table);
        // Must exist before the steps below, as it counts the warnings they log.
        LogCapture log;
        table->readKeys();
        table->examineDevice();
        table->examineLocal();
        QCOMPARE(table->toLocal.size(), toLocal);
        QCOMPARE(table->toDevice.size(), toDevice);
        QCOMPARE(log.count(QStringLiteral("same inserted date time do not match")), warnings);
        // The same check covers both entries when a record is listed twice; each has to be the
        // full record of the side that won.
        for (const LocationCodeLibrary& r : qAsConst(table->toLocal))
            QCOMPARE(r, device);
        for (const LocationCodeLibrary& r : qAsConst(table->toDevice))
            QCOMPARE(r, local);
    }

    // The outcome of one result key, alone or behind enough other instrument
    // results that the records are read in more than one batch.
    void resultOutcomes_data()
    {
        // Results go one way, from the instrument to kelm.db: the test expects toDevice empty in
        // every row, even where kelm.db has the newer record.
        QTest::addColumn<Situation>("situation");
        QTest::addColumn<int>("others");   // instrument-only results with lower keys
        QTest::addColumn<bool>("copied");
        QTest::addColumn<int>("warnings");
        QTest::newRow("device only") << Situation::DeviceOnly << 0 << true << 0;
        QTest::newRow("device newer") << Situation::DeviceNewer << 0 << true << 0;
        QTest::newRow("local newer") << Situation::LocalNewer << 0 << false << 0;
        QTest::newRow("equal") << Situation::Equal << 0 << false << 0;
        QTest::newRow("tie") << Situation::Tie << 0 << false << 1;
        QTest::newRow("invalid on the device") << Situation::DeviceInvalid << 0 << false << 0;
        // Both records have the same time and differ, yet no tie is expected: a record in kelm.db
        // that is not valid gives way to the instrument's.
        QTest::newRow("invalid in kelm.db") << Situation::LocalInvalid << 0 << true << 0;
        QTest::newRow("device newer, second batch") << Situation::DeviceNewer << kOthersPastBatch << true << 0;
        QTest::newRow("tie, second batch") << Situation::Tie << kOthersPastBatch << false << 1;
    }
    void resultOutcomes()
    {
        QFETCH(Situation, situation);
        QFETCH(int, others);
        QFETCH(bool, copied);
        QFETCH(int, warnings);

        const QString devicePath = newPath(QStringLiteral("device"));
        const QString kelmPath = newPath(QStringLiteral("kelm"));
        QVector<qint64> keys;
        Meter meter;
        if (others > 0) {
            // The copy already holds the meter and the other results, so their keys become the
            // start of the expected list.
            QVERIFY(copyManyResults(others, devicePath));
            meter = manyResultsMeter;
            keys = manyResultsKeys;
        } else {
            QVERIFY(make(SyncFixtures::Kind::Current, devicePath));
            meter = SyncFixtures::meter(QStringLiteral("M-R1"), 1);
        }
        QVERIFY(make(SyncFixtures::Kind::Current, kelmPath));
        MeterSequenceResult device = SyncFixtures::result(meter, 10, 2);
        // The copy keeps the key, time and test results. Only the serial differs, which makes the
        // pair a tie by default and later shows which record kelm.db ended up with.
        MeterSequenceResult local = device;
        local.socketSerial = QStringLiteral("SK-2");
        switch (situation) {
        case Situation::DeviceNewer: device.insertedDateTime = SyncFixtures::at(20); break;
        case Situation::LocalNewer: local.insertedDateTime = SyncFixtures::at(20); break;
        case Situation::Equal: local = device; break;
        default: break;
        }
        {
            DatabaseHandle d(devicePath);
            DatabaseHandle l(kelmPath);
            if (others == 0)
                QCOMPARE(d.saveMeters({meter}).errorCode, 0);
            QCOMPARE(l.saveMeters({meter}).errorCode, 0);
            // Added last, as the record under test is expected behind the others in key order.
            keys.append(device.recordKey);
            QCOMPARE(d.saveMeterSequenceResult(device).errorCode, 0);
            if (situation != Situation::DeviceOnly)
                QCOMPARE(l.saveMeterSequenceResult(local).errorCode, 0);
            // Changed by SQL after a normal save, so the record is invalid only as stored. The key
            // is the same on both sides, so one statement serves for either file.
            const SqlStatement spoil(QStringLiteral("UPDATE MeterSequenceResult SET sequenceName = '' WHERE recordKey = ?"),
                                     {device.recordKey});
            if (situation == Situation::DeviceInvalid)
                QCOMPARE(d.querySqlite3(spoil, nullptr).errorCode, 0);
            if (situation == Situation::LocalInvalid)
                QCOMPARE(l.querySqlite3(spoil, nullptr).errorCode, 0);
        }

        DBVorelSyncHandler worker(kelmPath, QStringLiteral("127.70.250.4"), false, 0, {}, {}, devicePath);
        KeyedSyncTable<MeterSequenceResult>* table = nullptr;
        for (int i = 0; i < worker.tableCount() && !table; ++i)
            table = dynamic_cast<KeyedSyncTable<MeterSequenceResult>*>(&worker.table(i));
        QVERIFY(table);
        LogCapture log;
        table->readKeys();
        table->examineDevice();
        QVERIFY(table->toDevice.isEmpty());
        // Each of the other results is missing from kelm.db and so must be listed. The
        // second-batch rows expect 10,101 entries when the record is copied and 10,100 for the
        // tie.
        QCOMPARE(table->toLocal.size(), others + (copied ? 1 : 0));
        QCOMPARE(log.count(QStringLiteral("same inserted date time do not match")), warnings);
        QCOMPARE(log.count(QStringLiteral("Found invalid record in tmpDb")), situation == Situation::DeviceInvalid ? 1 : 0);
        // In the copy's key order, each with its own test results.
        for (int i = 0; i < table->toLocal.size(); ++i) {
            // The differing numbers of test results would reveal any that were handed to a
            // neighbouring result while a batch was put together.
            const MeterSequenceResult& listed = table->toLocal.at(i);
            QCOMPARE(listed.recordKey, keys.at(i));
            QCOMPARE(listed.results.size(), listed.recordKey == device.recordKey ? 2 : 1);
            for (const MeterTestResult& test : listed.results)
                QCOMPARE(test.meterSequenceResultKey, listed.recordKey);
        }
        // Listed whole, as a read of the one result gives it: the first and
        // last of each batch.
        DatabaseHandle d(devicePath);
        // For 10,101 entries these are 0, 9,999, 10,000 and 10,100. Short lists skip the positions
        // they do not have, and an empty list gives -1 for the last, hence the lower bound in the
        // check.
        for (int i : {0, kKeysPerRead - 1, kKeysPerRead, int(table->toLocal.size()) - 1}) {
            if (i >= 0 && i < table->toLocal.size())
                QCOMPARE(table->toLocal.at(i), d.getMeterSequenceResult(keys.at(i)));
        }
        // Called in every row, also when nothing is listed, and must succeed then as well.
        QVERIFY(table->writeToLocal());
        DatabaseHandle l(kelmPath);
        const MeterSequenceResult stored = l.getMeterSequenceResult(device.recordKey);
        // A record that was not copied leaves kelm.db's own in place, also when the instrument's
        // was invalid. For Equal the two serials are the same.
        QCOMPARE(stored.socketSerial, copied || situation == Situation::Equal ? device.socketSerial : local.socketSerial);
        // Both versions have two test results, so replacing one by the other must leave two, not
        // four.
        QCOMPARE(stored.results.size(), 2);
    }
};

KELM_TEST_GUILESS_MAIN(TestDeviceSync)
#include "tst_devicesync.moc"
