/*
 * Runs the job that syncs kelm.db with a shared database file in a network folder, and checks its
 * reports, what both files hold afterwards and what is left in Temp, Archives and the shared
 * folder. init() gives each test new copies of one template, so no test sees another's rows.
 * runJob() runs the job to its end on the calling thread; JobOnThread gives it a thread of its own
 * where another process must act meanwhile. checkEnd() judges the reports: a single one at 100
 * percent, the last, with an empty text on success.
 */
#include "database/sqlite/SqliteTunables.h"
#include "support/BuilderHold.h"
#include "database/sqlite/BackgroundBuilder.h"
#include "database/sqlite/DefensiveLimits.h"
#include "instruments/tables/MeterFormPreset.h"
#include "support/IntegrityCheck.h"
#include "support/KilledWriter.h"
#include "support/LogCapture.h"
#include "support/OtherWriter.h"
#include "support/PeakMemory.h"
#include "support/SpillingBuild.h"
#include "support/TestMain.h"
#include "support/WithoutFileOverride.h"
#include "support/sync/HostileDatabase.h"
#include "support/sync/LeavingCopyCheck.h"
#include "support/sync/SyncFixtures.h"
#include "support/sync/SyncRecords.h"
#include "sync/network/NetworkSharedSyncHandler.h"
#include "sync/network/SharedDbLock.h"
#include "sync/TempDatabaseName.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sqlite3.h>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace syncrecords;

// Calls the handler's _initialize() directly, so the job runs on the calling thread and is over
// when run() returns. Tests that need it in the background call this from a thread they made.
struct NetworkSharedSyncHandlerTestAccess
{
    static void run(NetworkSharedSyncHandler& handler) { handler._initialize(); }
};

namespace {

// One progress signal. At 100 percent the text is the outcome: empty for success, otherwise the
// reason for the failure.
struct Report
{
    QString msg;
    double percent;
};
using Reports = QVector<Report>;

// A job on a thread of its own, its reports collected as they come.
class JobOnThread
{
public:
    // The connection has no receiver object, so the lambda runs on the thread that emits, which is
    // the job's. That is why the list is filled under the mutex.
    JobOnThread(const QString& shared, const QString& local) : handler(shared, local)
    {
        QObject::connect(&handler, &NetworkSharedSyncHandler::syncProgressUpdate, [this](QString msg, double percent) {
            QMutexLocker lock(&mutex);
            collected.append({msg, percent});
        });
    }
    // A check that fails returns from the test while the job may still be running. Waiting here
    // keeps the handler, the mutex and the list alive until the job has ended. The pointer is null
    // when start() was never called.
    ~JobOnThread()
    {
        if (thread)
            thread->wait();
    }

    // To be called once per object: a second call would replace a thread that may still run. The
    // lambda holds this object's address, so the object must stay where it is.
    void start()
    {
        thread.reset(QThread::create([this]() { NetworkSharedSyncHandlerTestAccess::run(handler); }));
        thread->start();
    }
    // Returns false when the job is still running after the given time. The thread is used
    // unchecked, so start() has to come first.
    bool wait(int ms) { return thread->wait(ms); }
    // Returns a copy made under the lock, so the caller can look through it while the job adds
    // more.
    Reports reports()
    {
        QMutexLocker lock(&mutex);
        return collected;
    }
    int count(const QString& msg)
    {
        QMutexLocker lock(&mutex);
        return int(std::count_if(collected.cbegin(), collected.cend(), [&msg](const Report& r) { return r.msg == msg; }));
    }

    // Public so that a test can set its waiting times and ask for its temporary path before
    // start().
    NetworkSharedSyncHandler handler;

private:
    // Guards the list, which the job's thread fills and the test's thread reads.
    QMutex mutex;
    Reports collected;
    // Null until start(). Declared last, so it is destroyed before the members its job uses.
    std::unique_ptr<QThread> thread;
};

// Without a name it gives the application's data folder itself, otherwise the path of that file or
// folder in it. It makes nothing.
QString appData(const QString& name = QString())
{
    const QDir dir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return name.isEmpty() ? dir.path() : dir.filePath(name);
}

// A folder that does not exist gives an empty list too, so a check that nothing is left in Temp or
// Archives also passes when the job never made them.
QStringList filesIn(const QString& folder, const QString& pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files);
}

// Looks in subfolders and at hidden files as well. Returns 0 when there is no file at all.
qint64 largestFileUnder(const QString& folder)
{
    qint64 largest = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        largest = qMax(largest, it.fileInfo().size());
    }
    return largest;
}

// A row the record layer would refuse to write.
void insertRawTag(DatabaseHandle& db, qint64 key, const QString& name, int d)
{
    // Plain SQL goes past saveTag() and its checks. The time is written as text in the form the
    // other statements here use, such as 2024-01-01 00:00:00.000, so the merge can compare it with
    // the times of saved records.
    const SqlStatement insert(QStringLiteral("INSERT INTO \"Tag\" (\"recordKey\", \"tagName\", \"insertedBy\", "
                                             "\"insertedDateTime\", \"dirty\") VALUES (?, ?, 'tech', ?, 0)"),
                              {key, name, day(d).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))});
    QCOMPARE(db.querySqlite3(insert, nullptr).errorCode, 0);
}

// Rows of `table` whose `column` holds `key`.
int countRows(const QString& path, const QString& table, const QString& column, qint64 key)
{
    DatabaseHandle db(path, true);
    KeyValueArray rows;
    const SqlStatement count(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\" WHERE \"%2\" = ?").arg(table, column),
                             {key});
    // A failed query gives -1, which keeps it apart from a count of 0. unpickedSharedRecordsStay()
    // relies on this to see that kelm.db has no such table at all.
    if (db.querySqlite3(count, &rows).errorCode != 0 || rows.size() != 1)
        return -1;
    return rows.first().value(QStringLiteral("n")).toInt();
}

// The statement has to return one row and name its count n. A failed query gives -1 here too, so a
// missing table is not taken for an empty one.
int firstRowCount(const QString& path, const QString& sql)
{
    DatabaseHandle db(path, true);
    KeyValueArray rows;
    if (db.querySqlite3(sql, &rows).errorCode != 0 || rows.size() != 1)
        return -1;
    return rows.first().value(QStringLiteral("n")).toInt();
}

// Blanks a column of a saved row, which makes the record invalid.
void blank(const QString& path, const QString& table, const QString& column, qint64 key)
{
    DatabaseHandle db(path);
    const SqlStatement update(
        QStringLiteral("UPDATE \"%1\" SET \"%2\" = '' WHERE \"recordKey\" = ?").arg(table, column), {key});
    QCOMPARE(db.querySqlite3(update, nullptr).errorCode, 0);
}

// Makes a meter site whose parts get the keys after its own: for key 600 the site is 601, the
// meter 602 and the CTs of the other two phases 603 and 604. The caller brings the first CT, and
// its key must lie outside that range. Only the station carries the day d; the parts made here are
// of day 1.
MeterStation station(qint64 key, const Ct& phaseA, int d)
{
    MeterStation s = stamped(MeterStation(), key, d);
    s.meterStationId = QStringLiteral("SITE-1");
    s.site = stamped(Site(), key + 1, 1);
    s.site.siteName = QStringLiteral("North yard");
    s.meter = meter(key + 2, QStringLiteral("M-1"), 1);
    s.meter.meterForm = 9;
    s.stationService = getMeterFormPreset(9).services.first().name;
    s.ct[0] = phaseA;
    s.ct[1] = ct(key + 3, QStringLiteral("CT-B"), 1);
    s.ct[2] = ct(key + 4, QStringLiteral("CT-C"), 1);
    return s;
}

// The journal mode SQLite reports for the file.
QString journalMode(const QString& path)
{
    // Uses SQLite directly, so the answer does not depend on what DatabaseHandle does to a file
    // when it opens it. The text stays empty when a step fails.
    sqlite3* db = nullptr;
    QString mode;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        // Reading the schema first makes SQLite look at the file itself, whose header records WAL
        // mode, before it is asked for the mode.
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr) == SQLITE_OK)
            sqlite3_step(stmt);
        // Needed before the pointer is used for the next statement. After a failed prepare it is
        // null, which sqlite3_finalize() accepts.
        sqlite3_finalize(stmt);
        if (sqlite3_prepare_v2(db, "PRAGMA main.journal_mode", -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW)
            mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    // Also needed when the open failed, since SQLite hands out a connection in that case as well.
    sqlite3_close(db);
    return mode;
}

// Looks at the name without opening it: opening a FIFO would block until something writes to it.
// lstat() does not follow links, so a link to a FIFO does not count, and a missing name gives
// false.
bool isFifo(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

} // namespace

class TestNetworkSync : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Made once for the whole program; init() copies it, which is quicker than building the schema
    // for each test.
    QString templatePath;
    QString localPath;
    QString sharedPath;

    // Runs the job on this thread and returns when it has ended. The default limit for getting the
    // lock is 57600000 ms, the 16 hours that the refusal text names; a test that expects to wait
    // in vain passes a short one.
    Reports runJob(const QString& shared, int tryLockMs = 57600000)
    {
        NetworkSharedSyncHandler handler(shared, localPath);
        handler.setLockTimes(tryLockMs, 1800000);
        Reports reports;
        // No receiver object is given, so the lambda is called straight from the job and the list
        // is complete when run() returns.
        connect(&handler, &NetworkSharedSyncHandler::syncProgressUpdate,
                [&reports](QString msg, double percent) { reports.append({msg, percent}); });
        NetworkSharedSyncHandlerTestAccess::run(handler);
        return reports;
    }

    // Exactly one report at 100, the last one, with `text`.
    static void checkEnd(const Reports& reports, const QString& text)
    {
        // Comes first because last() needs a report to look at. A check that fails here leaves
        // only this function: the test is marked as failed but its next lines still run.
        QVERIFY(!reports.isEmpty());
        int finals = 0;
        for (const Report& r : reports)
            finals += r.percent == 100.0 ? 1 : 0;
        QCOMPARE(finals, 1);
        QCOMPARE(reports.last().percent, 100.0);
        QCOMPARE(reports.last().msg, text);
    }

    // The lock file has a fixed name beside the shared file. It follows sharedPath, so a test that
    // gives the job another path has to work out the lock's place itself.
    QString lockPath() const { return QDir(QFileInfo(sharedPath).path()).filePath(QStringLiteral("kelmLockFile.lck")); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        templatePath = dir.filePath(QStringLiteral("template.db"));
        QVERIFY(makeDatabase(templatePath));
    }

    // Runs before each test and each of its data rows, so the rows of one test do not share files
    // either.
    void init()
    {
        static int n = 0;
        ++n;
        // Takes away kelm.db, Temp and Archives of the test before. The shared folders are not
        // removed but numbered, share1, share2 and so on, so each test starts in one that is new.
        QDir(appData()).removeRecursively();
        QDir().mkpath(appData());
        localPath = appData(QStringLiteral("kelm.db"));
        QVERIFY(QFile::copy(templatePath, localPath));
        sharedPath = QDir(dir.filePath(QStringLiteral("share%1").arg(n))).filePath(QStringLiteral("kelmNetworkShared.db"));
        QDir().mkpath(QFileInfo(sharedPath).path());
        QVERIFY(QFile::copy(templatePath, sharedPath));
        // QFile::copy() takes over the permissions of the template. Both copies are set to read
        // and write for the owner, whatever the template has.
        QFile::setPermissions(localPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::setPermissions(sharedPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void successMergesAndWritesLocalBack()
    {
        {
            // Three tags cover the cases: 101 only in kelm.db, 102 only in the shared file, and
            // 103 in both, with the shared one a day later. The inner scope closes both
            // connections before the job starts.
            DatabaseHandle local(localPath);
            DatabaseHandle shared(sharedPath);
            QCOMPARE(local.saveTag(tag(101, QStringLiteral("local only"), 1)).errorCode, 0);
            QCOMPARE(local.saveTag(tag(103, QStringLiteral("old"), 1)).errorCode, 0);
            QCOMPARE(shared.saveTag(tag(102, QStringLiteral("shared only"), 1)).errorCode, 0);
            QCOMPARE(shared.saveTag(tag(103, QStringLiteral("shared newer"), 2)).errorCode, 0);
        }
        const Reports reports = runJob(sharedPath);
        checkEnd(reports, QString());
        // The first two reports are fixed: the job announces that it waits even when the lock is
        // free, and then that it begins.
        QCOMPARE(reports.first().msg, QStringLiteral("Waiting for database to be free"));
        QCOMPARE(reports.first().percent, 0.001);
        QCOMPARE(reports.at(1).msg, QStringLiteral("Initializing..."));
        QCOMPARE(reports.at(1).percent, 1.0);
        double last = 0.0;
        bool started = false;
        // Goes over the reports except the last, which is the final one at 100. The percentages
        // may repeat but not fall, and they stay at 95 or below, so a caller never sees the bar go
        // back or look finished too early.
        for (int i = 0; i + 1 < reports.size(); ++i) {
            QVERIFY2(reports.at(i).percent >= last, qPrintable(reports.at(i).msg));
            QVERIFY(reports.at(i).percent <= 95.0);
            last = reports.at(i).percent;
            started = started || (reports.at(i).msg == QLatin1String("Starting Sync...") && last == 5.0);
        }
        QVERIFY(started);

        DatabaseHandle local(localPath);
        QCOMPARE(local.getTag(101).tagName, QStringLiteral("local only"));
        QCOMPARE(local.getTag(102).tagName, QStringLiteral("shared only"));
        QCOMPARE(local.getTag(103).tagName, QStringLiteral("shared newer"));
        // The connection is closed before the file is compared as bytes.
        local.close();
        // After a sync in which nothing has to be kept for the shared file alone, its pages are
        // those of kelm.db.
        QCOMPARE(pageBytes(sharedPath), pageBytes(localPath));
        QVERIFY(filesIn(appData(QStringLiteral("Temp")), QStringLiteral("tmpDb-*")).isEmpty());
        QVERIFY(filesIn(appData(QStringLiteral("Archives")), QStringLiteral("networkSync-*")).isEmpty());
        QVERIFY(!QFile::exists(lockPath()));
    }

    void firstUseCopiesLocal()
    {
        // The folder stays but the file is gone, which is how a shared folder looks before its
        // first sync.
        QVERIFY(QFile::remove(sharedPath));
        {
            DatabaseHandle local(localPath);
            QCOMPARE(local.saveTag(tag(101, QStringLiteral("local"), 1)).errorCode, 0);
        }
        checkEnd(runJob(sharedPath), QString());
        DatabaseHandle shared(sharedPath, true);
        shared.setDefensive(true); // opens only when the copy passes its integrity check
        QCOMPARE(shared.getTag(101).tagName, QStringLiteral("local"));
        QCOMPARE(shared.getSchemaVersion(), DatabaseHandle::CURRENT_SCHEMA_VERSION);
        QVERIFY(!QDir(appData(QStringLiteral("Temp"))).exists()
                || filesIn(appData(QStringLiteral("Temp")), QStringLiteral("tmpDb-*")).isEmpty());
        // Nothing with a longer name after .db stands in the shared folder, so no half-made copy
        // was left there.
        QVERIFY(filesIn(QFileInfo(sharedPath).path(), QStringLiteral("*.db.*")).isEmpty());
    }

    // A shared file named in a folder not made yet: the first use makes the
    // folder, its lock and the copy.
    void firstUseMakesTheFolder()
    {
        // Two folders are missing here, new and folder in it, so making only the last one would
        // not do.
        const QString nested = QDir(QFileInfo(sharedPath).path()).filePath(QStringLiteral("new/folder/kelmNetworkShared.db"));
        checkEnd(runJob(nested), QString());
        DatabaseHandle shared(nested, true);
        shared.setDefensive(true);
        QCOMPARE(shared.getSchemaVersion(), DatabaseHandle::CURRENT_SCHEMA_VERSION);
        // The lock belongs to the nested folder, so lockPath() would look in the wrong place.
        QVERIFY(!QFile::exists(QDir(QFileInfo(nested).path()).filePath(QStringLiteral("kelmLockFile.lck"))));
    }

    // kelm.db with its search tables, copied to the shared folder at first
    // use and written back at the next sync: the shared file never holds
    // anything of the searches, and kelm.db keeps them.
    void sharedFileLeavesTheSearchesBehind()
    {
        QVERIFY(QFile::remove(sharedPath));
        // The places where the job puts files: the copy in the shared folder and its own in Temp
        // and Archives. The searches are looked for in each.
        const QStringList folders{QFileInfo(sharedPath).path(), appData(QStringLiteral("Temp")),
                                  appData(QStringLiteral("Archives"))};
        QVector<MeterSequenceResult> results;
        // Saves a meter and a result with two tests through a handle of its own, which is closed
        // again when the lambda returns. The result is kept, so its key can be looked up at the
        // end.
        const auto addResult = [&](const QString& serial, int minutes) {
            DatabaseHandle local(localPath);
            const Meter m = SyncFixtures::meter(serial, minutes);
            results.append(SyncFixtures::result(m, minutes + 1, 2));
            return local.saveMeter(m).errorCode == 0 && local.saveMeterSequenceResult(results.last()).errorCode == 0;
        };
        QVERIFY(addResult(QStringLiteral("NS-1"), 1));
        QVERIFY(addResult(QStringLiteral("NS-2"), 2));
        {
            DatabaseHandle local(localPath);
            // Made after two results are in place, so the search tables have something to hold
            // when the file is first copied.
            QCOMPARE(local.createLocalSearch().errorCode, 0);
            QVERIFY(local.hasLocalSearch());
        }
        checkEnd(runJob(sharedPath), QString());
        QString problems = LeavingCopyCheck::problems(sharedPath, folders);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));

        // A result more in kelm.db, a tag only in the shared file: a merge
        // and the write-back.
        QVERIFY(addResult(QStringLiteral("NS-3"), 3));
        {
            DatabaseHandle shared(sharedPath);
            QCOMPARE(shared.saveTag(tag(102, QStringLiteral("shared only"), 1)).errorCode, 0);
        }
        checkEnd(runJob(sharedPath), QString());
        problems = LeavingCopyCheck::problems(sharedPath, folders);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));

        DatabaseHandle shared(sharedPath, true);
        shared.setDefensive(true);
        // Covers the results from before the first copy and the one added before the merge; each
        // has to arrive with both of its tests.
        for (const MeterSequenceResult& r : qAsConst(results))
            QCOMPARE(shared.getMeterSequenceResult(r.recordKey).results.size(), 2);
        QCOMPARE(shared.getTag(102).tagName, QStringLiteral("shared only"));
        DatabaseHandle local(localPath);
        QCOMPARE(local.getTag(102).tagName, QStringLiteral("shared only"));
        QVERIFY(local.hasLocalSearch());
    }

    // A builder works on kelm.db: its piece starts at the merge's last
    // report and has written part of its transaction into the file when the
    // write-back begins. The write-back waits for the piece, and the shared
    // file passes integrity_check with the piece's rows as it committed them.
    void writeBackWhileABuilderWorks()
    {
        {
            DatabaseHandle local(localPath);
            QCOMPARE(local.querySqlite3(SpillingBuild::addTags(400), nullptr).errorCode, 0);
            DatabaseHandle shared(sharedPath);
            QCOMPARE(shared.saveTag(tag(200, QStringLiteral("shared only"), 1)).errorCode, 0);
        }
        // The builder's thread and the report handler both use this state. It is declared before
        // the builder, so it outlives it.
        SpillingBuild::State state;
        state.holdMs = 5000;
        // Set before the builder starts, so its piece cannot run before the report handler below
        // lets it.
        BuilderHold::hold();
        auto builder = std::make_unique<BackgroundBuilder>(localPath, SpillingBuild::build(&state));
        // Runs on every way out of the test, also after a failed check. The piece is told to stop
        // and the hold is taken off before the builder is destroyed, since destroying it while its
        // piece is held could wait for something that never comes.
        const auto stopBuilder = qScopeGuard([&] {
            state.stop = true;
            BuilderHold::release();
            builder.reset();
        });
        builder->start();

        NetworkSharedSyncHandler handler(sharedPath, localPath);
        handler.setLockTimes(57600000, 1800000);
        Reports reports;
        bool pieceHeld = false;
        // The job runs on this thread, so the time spent in here holds up the job. That puts the
        // piece inside its transaction before the write-back can begin.
        connect(&handler, &NetworkSharedSyncHandler::syncProgressUpdate, [&](QString msg, double percent) {
            reports.append({msg, percent});
            // The last save's report is the last before the write-back.
            if (msg == QLatin1String("Saving Tags...") && percent == 95.0) {
                // Lets the builder take one piece, the one that the write-back is to meet.
                BuilderHold::hold(1);
                // If the piece does not get that far within 20 seconds, the job goes on and the
                // check of pieceHeld fails, where an endless wait would hang the program.
                const QDeadlineTimer bound(20000);
                while (!state.holding && !bound.hasExpired())
                    QThread::msleep(1);
                // Only noted here: a check that fails inside the lambda would leave the lambda and
                // not the test.
                pieceHeld = state.holding;
            } else {
                // No report is left out for coming too soon after another.
                QThread::msleep(4);
            }
        });
        NetworkSharedSyncHandlerTestAccess::run(handler);
        checkEnd(reports, QString());
        QVERIFY(pieceHeld);
        QCOMPARE(IntegrityCheck::of(sharedPath), QStringLiteral("ok"));
        // The query has to find the 400 rows in full. A copy taken in the middle of the piece's
        // transaction could hold only part of them, or none.
        QCOMPARE(firstRowCount(sharedPath, SpillingBuild::countTags(1200)), 400);
        // One piece ran and it was waited for once, which shows that the write-back did meet the
        // builder and did not just finish before or after it.
        QCOMPARE(state.pieces.load(), 1);
        QCOMPARE(state.waitedFor.load(), 1);
        QCOMPARE(countRows(sharedPath, QStringLiteral("Tag"), QStringLiteral("recordKey"), 200), 1);
        QCOMPARE(countRows(localPath, QStringLiteral("Tag"), QStringLiteral("recordKey"), 200), 1);
    }

    // The write-back copies kelm.db, and rewrites the copy without its search
    // tables, a few pages at a time: from the merge's last report to the
    // job's end the peak memory grows by under half of kelm.db's size (as
    // under 100 MB for 200 MB), where reading the file whole grows it by the
    // whole file, and the copy's VACUUM with the connections' large page
    // caches by twice 64 MB.
    void writeBackHoldsNoWholeFile()
    {
#ifdef __SANITIZE_ADDRESS__
        QSKIP("AddressSanitizer's shadow memory and quarantine say nothing of the program's own");
#endif
        if (!PeakMemory::resetPeak())
            QSKIP("The peak memory cannot be set back here (/proc/self/clear_refs)");
        // Tags of 8 KB: SQLite keeps their names on overflow pages, which the
        // merge's key lists never read. Written through a connection with
        // SQLite's small default page cache.
        {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(localPath.toUtf8().constData(), &db), SQLITE_OK);
            // Writes 6000 tags with the keys 7000000 to 7005999. hex() makes two characters of
            // each of the 4096 random bytes, so a name has 8192 characters and the names alone
            // take 6000 x 8192 = 49152000 bytes, about 47 MiB.
            const QByteArray sql =
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 6000) "
                               "INSERT INTO \"Tag\" (\"recordKey\", \"tagName\", \"insertedBy\", "
                               "\"insertedDateTime\", \"dirty\") SELECT 7000000 + i, hex(randomblob(4096)), 'tech', "
                               "'2024-01-01 00:00:00.000', 0 FROM n")
                    .toUtf8();
            // The result is kept and checked only after the close, so a failure does not leave the
            // connection open.
            const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
            sqlite3_close(db);
            QCOMPARE(rc, SQLITE_OK);
        }
        // As the user's file: its search tables, which the copy leaves out.
        {
            DatabaseHandle local(localPath);
            QCOMPARE(local.createLocalSearch().errorCode, 0);
        }
        // Measured after the search tables are made, so they count in the size that the memory is
        // compared with. Under 48 MiB the file would be too small to tell a whole read from
        // ordinary use.
        const qint64 bytes = QFileInfo(localPath).size();
        QVERIFY2(bytes > 48 * 1024 * 1024, qPrintable(QString::number(bytes)));
        {
            // Something for the merge to take, so kelm.db changes and has to be written back.
            DatabaseHandle shared(sharedPath);
            QCOMPARE(shared.saveTag(tag(102, QStringLiteral("shared only"), 1)).errorCode, 0);
        }

        NetworkSharedSyncHandler handler(sharedPath, localPath);
        handler.setLockTimes(57600000, 1800000);
        Reports finals;
        qint64 stretchStartKiB = 0;
        connect(&handler, &NetworkSharedSyncHandler::syncProgressUpdate, [&](QString msg, double percent) {
            // The final report is kept apart and does not set the peak back. Otherwise the stretch
            // to be measured would be wiped at its very end.
            if (percent >= 100.0) {
                finals.append({msg, percent});
                return;
            }
            // Done at each report, so after the job the values are those of the last one before
            // the end: the stretch measured is the write-back alone and not the merge.
            PeakMemory::resetPeak();
            stretchStartKiB = PeakMemory::residentKiB();
        });
        NetworkSharedSyncHandlerTestAccess::run(handler);
        // Read right after the job, before the checks below use memory of their own. The values
        // are in KiB, hence the factor 1024.
        const qint64 grownBytes = (PeakMemory::peakKiB() - stretchStartKiB) * 1024;
        checkEnd(finals, QString());
        QVERIFY2(grownBytes < bytes / 2, qPrintable(QStringLiteral("%1 MB more for a kelm.db of %2 MB")
                                                         .arg(grownBytes / 1048576.0, 0, 'f', 1)
                                                         .arg(bytes / 1048576.0, 0, 'f', 1)));
        // The names' length is checked as well as their number, so a copy made in small steps has
        // lost nothing of the overflow pages.
        QCOMPARE(firstRowCount(sharedPath, QStringLiteral("SELECT COUNT(*) AS n FROM \"Tag\" WHERE \"recordKey\" "
                                                          ">= 7000000 AND length(\"tagName\") = 8192")),
                 6000);
        QCOMPARE(countRows(localPath, QStringLiteral("Tag"), QStringLiteral("recordKey"), 102), 1);
    }

    void emptyPathEndsAtOnce()
    {
        // A single report means that the job ends before it announces the wait for the lock; a job
        // that gets further gives more.
        const Reports reports = runJob(QString());
        QCOMPARE(reports.size(), 1);
        checkEnd(reports, QStringLiteral("No network shared path specified"));
    }

    void failuresLeaveSharedUntouched_data()
    {
        // The message is the beginning that the final text must have, not the whole of it, since
        // the rest may come from SQLite or the system. The test puts the paths of its own run in
        // for $shared, $folder and $path.
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero bytes") << "empty" << "Server database is not valid ($shared)";
        QTest::newRow("not a database") << "garbage" << "Server database is not valid ($shared): ";
        QTest::newRow("shared file with a trigger") << "trigger" << "Server database is not valid ($shared): Database "
                                                                    "refused: it holds the trigger \"stamp\"";
        QTest::newRow("newer schema") << "newer"
                                      << "Server database seems to be of a newer version of this Kelmworks version. "
                                         "You may need to update your version of Kelmworks to continue.";
        QTest::newRow("schema without upgrade") << "ancient" << "Could not update server db: 1114: ";
        // Here the shared file is in order and kelm.db refuses the row, so the failure comes in
        // the middle of the merge and not while the shared file is checked.
        QTest::newRow("save fails") << "refusing local" << "Failed to save a record to local DB!";
        QTest::newRow("shared path is a folder") << "folder" << "Failed to copy network DB";
        // Only a lock that another holds is waited for.
        QTest::newRow("folder the user cannot write") << "unwritable"
                                                      << "Could not create the lock file in the folder $folder: ";
        QTest::newRow("folder the user cannot write, another's lock in it")
            << "unwritable, locked" << "Could not create the lock file in the folder $folder: permission denied";
        QTest::newRow("shared path not UTF-8") << "not UTF-8"
                                               << "Refused the shared file $path: its name cannot be written in the "
                                                  "file system's encoding";
        // Left by another user's program, which this user can only read:
        // a shared-memory file that outlived its WAL, a commit killed
        // halfway. The guard's reason is told, and the journal kept.
        const QString othersFile = QStringLiteral("it is another user's file, and can only be read (Permission denied)");
        QTest::newRow("another user's stale -shm")
            << "other's -shm"
            << "Server database is not valid ($shared): Database refused: kelmNetworkShared.db-shm beside it: " + othersFile;
        QTest::newRow("another user's hot journal")
            << "other's -journal" << "Refused the shared file $shared-journal: " + othersFile;
    }

    void failuresLeaveSharedUntouched()
    {
        QFETCH(QString, setUp);
        QFETCH(QString, message);
        {
            // Tag 103 is newer in the shared file, so a merge that got through would change
            // kelm.db. The last check of the test finds the old name and so proves that it did
            // not.
            DatabaseHandle local(localPath);
            DatabaseHandle shared(sharedPath);
            QCOMPARE(local.saveTag(tag(103, QStringLiteral("old"), 1)).errorCode, 0);
            QCOMPARE(shared.saveTag(tag(103, QStringLiteral("shared newer"), 2)).errorCode, 0);
            // Only the version text is changed, not the tables: 9.0.0r lies above the program's
            // schema, and 3.0.0r is one it has no upgrade from.
            if (setUp == QLatin1String("newer") || setUp == QLatin1String("ancient")) {
                const QString version = setUp == QLatin1String("newer") ? QStringLiteral("9.0.0r") : QStringLiteral("3.0.0r");
                QCOMPARE(shared.querySqlite3(SqlStatement(QStringLiteral("UPDATE \"Version\" SET \"schemaVersion\" = ?"),
                                                          {version}),
                                             nullptr)
                             .errorCode,
                         0);
            }
            // Made after the tag is saved, so the tag keeps its name and only the file's schema
            // differs.
            if (setUp == QLatin1String("trigger"))
                QCOMPARE(shared.querySqlite3(QStringLiteral("CREATE TRIGGER stamp AFTER INSERT ON \"Tag\" "
                                                            "BEGIN UPDATE \"Tag\" SET \"tagName\" = 'x'; END;"),
                                             nullptr)
                             .errorCode,
                         0);
            // Refuses inserts into kelm.db's tags. To take the newer tag 103 the merge has to
            // write there, so its save fails.
            if (setUp == QLatin1String("refusing local"))
                QCOMPARE(local.querySqlite3(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"Tag\" "
                                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END;"),
                                            nullptr)
                             .errorCode,
                         0);
        }
        if (setUp == QLatin1String("empty"))
            QVERIFY(writeBytes(sharedPath, QByteArray()));
        if (setUp == QLatin1String("garbage"))
            QVERIFY(writeBytes(sharedPath, QByteArray(8192, 'k')));
        // The file has to go first, since a folder cannot be made at a name that is taken.
        if (setUp == QLatin1String("folder")) {
            QVERIFY(QFile::remove(sharedPath));
            QVERIFY(QDir().mkpath(sharedPath));
        }
        // The rows for another user's files begin with a prefix of 8 characters, the space
        // included. mid(8) leaves the ending, so -shm gives the name of the shared file with -shm
        // after it. For the other rows the second value is not used.
        const bool othersFile = setUp.startsWith(QLatin1String("other's "));
        const QString other = sharedPath + setUp.mid(8);
        if (othersFile) {
            // Only root can give a file to another user, so without it these rows are skipped and
            // not failed.
            if (::geteuid() != 0)
                QSKIP("Another user's file needs root to be made");
            if (setUp.endsWith(QLatin1String("-shm")))
                QVERIFY(writeBytes(other, QByteArray(32768, '\0')));
            else
                QVERIFY(KilledWriter::run(sharedPath, QStringLiteral("UPDATE \"Tag\" SET \"tagName\" = 'cut off'; "
                                                                     "CREATE TABLE \"Spill\" (x); INSERT INTO \"Spill\" "
                                                                     "SELECT randomblob(3000) FROM \"Tag\", \"Tag\", "
                                                                     "\"Tag\", \"Tag\"")));
            // With 0644 and another owner, the test's user can read the file but not write it once
            // the override is dropped for the job.
            QCOMPARE(::chmod(QFile::encodeName(other).constData(), 0644), 0);
            QCOMPARE(::chown(QFile::encodeName(other).constData(), 65534, 65534), 0);
            // The shared file is theirs too, writable by all: SQLite run by
            // root gives a journal the owner of its database.
            QCOMPARE(::chmod(QFile::encodeName(sharedPath).constData(), 0666), 0);
            QCOMPARE(::chown(QFile::encodeName(sharedPath).constData(), 65534, 65534), 0);
        }
        // Read after the owner and mode are set and before the job, so it shows whether the job
        // changed the journal or the shared-memory file.
        const QByteArray otherBefore = othersFile ? fileBytes(other) : QByteArray();
        const QString folder = QFileInfo(sharedPath).path();
        // A name with a byte that is not UTF-8, as a decoder that keeps such
        // bytes gives it.
        const QString jobPath =
            setUp == QLatin1String("not UTF-8")
                ? QDir(dir.filePath(QStringLiteral("share") + QChar(0xDC80))).filePath(QStringLiteral("kelmNetworkShared.db"))
                : sharedPath;
        // Another host's lock, fresh: its release would still leave no lock
        // that this user could make.
        const QByteArray othersLock("4242\nkelmworks\nother-host\n");
        // Has to be written before the folder loses its write permission on the next lines, after
        // which no file can be made in it.
        if (setUp == QLatin1String("unwritable, locked"))
            QVERIFY(writeBytes(lockPath(), othersLock));
        if (setUp.startsWith(QLatin1String("unwritable")))
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Gives the permission back on every way out, so the temporary folder can be removed at
        // the end. For the rows that did not take it away this changes nothing of note.
        const auto writable = qScopeGuard([&folder] {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        // Taken once the whole setup is done, so the comparison at the end covers only what the
        // job did.
        const QByteArray before = fileBytes(sharedPath);

        Reports reports;
        {
            // Root writes any folder: the job runs without that power.
            const WithoutFileOverride dropped;
            // 20 seconds for the lock and not the default: a row that waited by mistake would then
            // fail soon, with another text than the one expected.
            reports = runJob(jobPath, 20000);
        }
        QVERIFY(!reports.isEmpty());
        message.replace(QLatin1String("$shared"), sharedPath);
        message.replace(QLatin1String("$folder"), folder);
        message.replace(QLatin1String("$path"), jobPath);
        // Compares the beginning only and shows the real text when it differs.
        QVERIFY2(reports.last().msg.startsWith(message), qPrintable(reports.last().msg));
        // Only a file that passed its check is archived.
        if (message.startsWith(QLatin1String("Server database is not valid")))
            QVERIFY(filesIn(appData(QStringLiteral("Archives")), QStringLiteral("networkSync-*")).isEmpty());
        // The text was judged above, so here it is compared with itself: what counts is that there
        // is one final report and that it is the last.
        checkEnd(reports, reports.last().msg);
        QCOMPARE(fileBytes(sharedPath), before);
        if (othersFile)
            QCOMPARE(fileBytes(other), otherBefore);
        if (setUp == QLatin1String("unwritable, locked"))
            QCOMPARE(fileBytes(lockPath()), othersLock);
        else
            QVERIFY(!QFile::exists(lockPath()));
        // The replaced row goes only together with its replacement.
        DatabaseHandle local(localPath);
        QCOMPARE(local.getTag(103).tagName, QStringLiteral("old"));
    }

    // A shared file that would take minutes to read is refused from its
    // schema: kelm.db and the shared file stay as they were, nothing is archived.
    void hostileSharedFileRefused_data()
    {
        HostileDatabase::addRows();
    }
    void hostileSharedFileRefused()
    {
        // Each kind is a schema that would make a plain read very slow. The text of the refusal
        // comes from the fixture that made it, so the two stay in step.
        QFETCH(HostileDatabase::Kind, kind);
        // A small bound keeps the over-long file small; the others run under
        // the program's own bound, which their 100 MB texts stay below.
        if (kind == HostileDatabase::Kind::LongValue)
            SqliteTunables::setDefensiveValueBytes(64 * 1024);
        // The bound is global to the program, so it is set back for the rows and tests that
        // follow, also when a check fails.
        const auto restore = qScopeGuard([] { SqliteTunables::setDefensiveValueBytes(0); });
        {
            DatabaseHandle shared(sharedPath);
            QCOMPARE(shared.saveTag(tag(102, QStringLiteral("shared only"), 1)).errorCode, 0);
        }
        // Added before the bytes are read, so the comparison below is with the hostile file as the
        // job found it.
        QVERIFY(HostileDatabase::add(kind, sharedPath));
        const QByteArray shared = fileBytes(sharedPath);
        const QByteArray local = fileBytes(localPath);

        const Reports reports = runJob(sharedPath);
        checkEnd(reports, QStringLiteral("Server database is not valid (%1): Database refused: it holds the %2")
                              .arg(sharedPath, HostileDatabase::refusal(kind)));
        QCOMPARE(fileBytes(sharedPath), shared);
        QCOMPARE(fileBytes(localPath), local);
        QVERIFY(filesIn(appData(QStringLiteral("Archives")), QStringLiteral("networkSync-*")).isEmpty());
        QVERIFY(!QFile::exists(lockPath()));
        // Nothing bigger than the shared file was written, there or here.
        QCOMPARE(largestFileUnder(QFileInfo(sharedPath).path()), qint64(shared.size()));
        // The data folder holds kelm.db and whatever the job wrote into Temp or Archives, so the
        // bigger of the two files is the limit here.
        QVERIFY(largestFileUnder(appData()) <= qMax(shared.size(), local.size()));
    }

    // Shared rows that the write-back keeps (invalid tags, which the merge
    // leaves), copied over the copy's budget: the sync fails with the
    // reason and the shared file stays as it was.
    void writeBackOverBudgetIsReported()
    {
        {
            // Writes 200 tags with empty names and the keys 9001 to 9200 by plain SQL, since
            // saveTag() would refuse them.
            DatabaseHandle shared(sharedPath);
            const QString sql = QStringLiteral(
                "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 200) "
                "INSERT INTO \"Tag\" (\"recordKey\", \"tagName\", \"insertedBy\", \"insertedDateTime\", \"dirty\") "
                "SELECT 9000 + k, '', 'tech', '2024-01-01 00:00:00.000', 0 FROM n");
            QCOMPARE(shared.querySqlite3(sql, nullptr).errorCode, 0);
        }
        const QByteArray shared = fileBytes(sharedPath);
        // With no steps at all, keeping even one of these rows goes over the budget. The value is
        // global, so the guard puts the default back on every way out.
        SqliteTunables::setCopySteps(0);
        const auto restore = qScopeGuard([] { SqliteTunables::setCopySteps(-1); });

        const Reports reports = runJob(sharedPath);
        QVERIFY(!reports.isEmpty());
        QVERIFY2(reports.last().msg.startsWith(QStringLiteral("Failed to keep the network DB's records: Copying its "
                                                              "rows takes longer than a file of ")),
                 qPrintable(reports.last().msg));
        checkEnd(reports, reports.last().msg);
        QCOMPARE(fileBytes(sharedPath), shared);
        QVERIFY(!QFile::exists(lockPath()));

        // Within its budget the same file is kept whole.
        SqliteTunables::setCopySteps(-1);
        // The guard runs only when the test ends, so the budget was set back by hand for this
        // second run.
        checkEnd(runJob(sharedPath), QString());
        DatabaseHandle after(sharedPath, true);
        KeyValueArray rows;
        QCOMPARE(after.querySqlite3(QStringLiteral("SELECT COUNT(*) AS n FROM \"Tag\" WHERE \"recordKey\" > 9000"), &rows)
                     .errorCode,
                 0);
        // value(0) gives an empty row when the query returned none, so a failure shows as a count
        // of 0 and not as a crash.
        QCOMPARE(rows.value(0).value(QStringLiteral("n")).toInt(), 200);
    }

    void secondInstallationHoldsTheLock()
    {
        // A separate program takes the lock, so it is held by another process as it would be by
        // another installation. It prints its one word once it has the lock, and lets go when its
        // input is closed.
        QProcess holder;
        holder.start(QStringLiteral(KELM_LOCK_HOLDER), {lockPath()});
        // Without this wait the job could be quicker and take the lock itself.
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("locked"));
        {
            DatabaseHandle shared(sharedPath);
            QCOMPARE(shared.saveTag(tag(102, QStringLiteral("shared"), 1)).errorCode, 0);
        }
        const QByteArray before = fileBytes(sharedPath);

        // The limit is 300 ms, but the text still speaks of 16 hours: it is fixed and does not
        // follow the limit. Two reports are expected, the wait and the refusal.
        const Reports refused = runJob(sharedPath, 300);
        QCOMPARE(refused.size(), 2);
        QCOMPARE(refused.first().percent, 0.001);
        checkEnd(refused, QStringLiteral("Could not get access to the database after 16 hours of trying"));
        QCOMPARE(fileBytes(sharedPath), before);

        // The job waits while the other installation works and goes on when
        // it lets go.
        JobOnThread job(sharedPath, localPath);
        // Set before start(), while only this thread uses the handler. 30 seconds are ample for
        // the holder to let go.
        job.handler.setLockTimes(30000, 1800000);
        job.start();
        QTRY_VERIFY_WITH_TIMEOUT(!job.reports().isEmpty(), 10000);
        // A job that did not respect the lock would report more within this time; the list must
        // still hold the one waiting report.
        QTest::qWait(100);
        {
            const Reports waiting = job.reports();
            QCOMPARE(waiting.size(), 1);
            QCOMPARE(waiting.first().msg, QStringLiteral("Waiting for database to be free"));
        }
        // The sign for the holder to release the lock and end. The job must then go on by itself
        // and merge tag 102.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        QCOMPARE(holder.exitCode(), 0);
        QVERIFY(job.wait(30000));
        checkEnd(job.reports(), QString());
        DatabaseHandle local(localPath);
        QCOMPARE(local.getTag(102).tagName, QStringLiteral("shared"));
    }

    void lockStaysFreshDuringLongJob()
    {
        const QString path = dir.filePath(QStringLiteral("fresh.lck"));
        SharedDbLock lock(path, 1800000);
        // With a wait of 0 the lock is had at once or not at all; nobody else knows this path.
        QVERIFY(lock.tryLock(0));
        // 40 minutes is beyond the 30 that the lock was made with, so the file looks like one
        // whose owner has gone quiet.
        const QDateTime longAgo = QDateTime::currentDateTimeUtc().addSecs(-40 * 60);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
        }
        lock.keepFresh(); // the refresh interval has not passed yet
        // Still more than 30 minutes old: the call above did not touch the file, which spares the
        // network folder a write at each call.
        QVERIFY(QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTimeUtc()) > 30 * 60);
        // With an interval of 0 the next call is due at once, so the test need not wait for the
        // real one. The file's time must then be less than a minute old.
        lock.setRefreshIntervalMs(0);
        lock.keepFresh();
        QVERIFY(QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTimeUtc()) < 60);
        lock.unlock();
        QVERIFY(!QFile::exists(path));
    }

    void mergeOutcomes_data()
    {
        // The later day wins when both records are valid. With equal days and different content
        // kelm.db's stays and a warning is logged.
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QString>("local"); // "-": no row; "!": a row without a name
        QTest::addColumn<int>("localDay");
        QTest::addColumn<QString>("shared");
        QTest::addColumn<int>("sharedDay");
        QTest::addColumn<QString>("expected"); // "-": no row
        QTest::addColumn<bool>("warned");
        QTest::newRow("only shared") << qint64(100) << "-" << 0 << "s" << 2 << "s" << false;
        QTest::newRow("equal") << qint64(100) << "same" << 1 << "same" << 1 << "same" << false;
        QTest::newRow("shared newer") << qint64(100) << "old" << 1 << "new" << 2 << "new" << false;
        QTest::newRow("local newer") << qint64(100) << "mine" << 2 << "theirs" << 1 << "mine" << false;
        QTest::newRow("same time, other content") << qint64(100) << "x" << 1 << "y" << 1 << "x" << true;
        // Validity goes before time: kelm.db's row of day 3 has no name, so it loses to the valid
        // shared one of day 1.
        QTest::newRow("local invalid") << qint64(100) << "!" << 3 << "valid" << 1 << "valid" << false;
        QTest::newRow("shared invalid, local lacks it") << qint64(100) << "-" << 0 << "!" << 1 << "-" << false;
        // Some keys are protected: kelm.db keeps its record even when the shared one is newer, but
        // takes it when it has none. Keys 7 and -3 are protected here and key 16 is not, so its
        // newer shared record is taken as usual.
        QTest::newRow("protected key, shared newer") << qint64(7) << "mine" << 1 << "theirs" << 2 << "mine" << false;
        QTest::newRow("protected key absent locally") << qint64(7) << "-" << 0 << "theirs" << 2 << "theirs" << false;
        QTest::newRow("negative key, shared newer") << qint64(-3) << "mine" << 1 << "theirs" << 2 << "mine" << false;
        QTest::newRow("key 16, shared newer") << qint64(16) << "mine" << 1 << "theirs" << 2 << "theirs" << false;
    }

    void mergeOutcomes()
    {
        QFETCH(qint64, key);
        QFETCH(QString, local);
        QFETCH(int, localDay);
        QFETCH(QString, shared);
        QFETCH(int, sharedDay);
        QFETCH(QString, expected);
        QFETCH(bool, warned);
        {
            DatabaseHandle localDb(localPath);
            DatabaseHandle sharedDb(sharedPath);
            // The template may already hold a tag with one of the small keys, which would spoil
            // the rows where a side is meant to lack it.
            localDb.deleteTag(key);
            sharedDb.deleteTag(key);
            // A tag without a name has to go in by plain SQL, and a dash means that nothing is
            // saved, so the row's day 0 is not used.
            if (local == QLatin1String("!"))
                insertRawTag(localDb, key, QString(), localDay);
            else if (local != QLatin1String("-"))
                QCOMPARE(localDb.saveTag(tag(key, local, localDay)).errorCode, 0);
            if (shared == QLatin1String("!"))
                insertRawTag(sharedDb, key, QString(), sharedDay);
            else
                QCOMPARE(sharedDb.saveTag(tag(key, shared, sharedDay)).errorCode, 0);
        }
        // Made before the job, so that it catches a warning logged during the merge.
        LogCapture log;
        checkEnd(runJob(sharedPath), QString());
        DatabaseHandle localDb(localPath);
        const Tag after = localDb.getTag(key);
        // A tag that is not found reads back with the record key 0.
        if (expected == QLatin1String("-"))
            QCOMPARE(after.recordKey, qint64(0));
        else
            QCOMPARE(after.tagName, expected);
        QCOMPARE(log.contains(QStringLiteral("2 records with the same key and same inserted date time do not match! "
                                             "recordKey: ")),
                 warned);
        localDb.close();
        // The one row in which the files must differ: the invalid tag stays in the shared file and
        // kelm.db does not get it. Otherwise the shared file ends as a copy of kelm.db.
        if (local == QLatin1String("-") && shared == QLatin1String("!"))
            QCOMPARE(countRows(sharedPath, QStringLiteral("Tag"), QStringLiteral("recordKey"), key), 1);
        else
            QCOMPARE(pageBytes(sharedPath), pageBytes(localPath));
    }

    // Shared records that the merge does not take, and that kelm.db lacks,
    // stay in the shared file with their parts; kelm.db does not get them.
    void unpickedSharedRecordsStay_data()
    {
        // An empty second column leaves the shared record valid. In the fifth and sixth rows a
        // valid record stays out of kelm.db all the same, because of its table.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("blanked"); // "": a valid shared record
        QTest::addColumn<int>("localDay");    // 0: kelm.db lacks the record
        QTest::newRow("invalid meter") << "Meter" << "meterSerial" << 0;
        QTest::newRow("invalid CT with its ratio") << "Ct" << "ctSerial" << 0;
        QTest::newRow("valid CT merges") << "Ct" << "" << 0;
        QTest::newRow("older shared CT, kelm.db's stays whole") << "Ct" << "" << 2;
        // What the program does not merge stays in the shared file too.
        QTest::newRow("User row only the shared file holds") << "User" << "" << 0;
        QTest::newRow("another program's table") << "ToolNote" << "" << 0;
    }

    void unpickedSharedRecordsStay()
    {
        QFETCH(QString, table);
        QFETCH(QString, blanked);
        QFETCH(int, localDay);
        const qint64 key = 700;
        {
            DatabaseHandle shared(sharedPath);
            DatabaseHandle local(localPath);
            // A tag that only kelm.db has. Finding it in the shared file at the end shows that the
            // write-back took place and that the kept rows were added to it, not left over from a
            // sync that did nothing.
            QCOMPARE(local.saveTag(tag(101, QStringLiteral("local only"), 1)).errorCode, 0);
            if (table == QLatin1String("Meter")) {
                QCOMPARE(shared.saveMeter(meter(key, QStringLiteral("M-700"), 1)).errorCode, 0);
            } else if (table == QLatin1String("User")) {
                // The insert names no columns, so its values have to follow the order of the
                // columns in the User table.
                const SqlStatement insert(QStringLiteral("INSERT INTO \"User\" VALUES (?, 'ana', 'Ana', 'Kos', 's', "
                                                         "'h', 0, 'tech', '2024-01-01 00:00:00.000', 0)"),
                                          {key});
                QCOMPARE(shared.querySqlite3(insert, nullptr).errorCode, 0);
            } else if (table == QLatin1String("ToolNote")) {
                for (const char* sql : {"CREATE TABLE \"ToolNote\" (\"id\" INTEGER PRIMARY KEY, \"note\" TEXT)",
                                        "CREATE INDEX \"ToolNoteByNote\" ON \"ToolNote\" (\"note\")",
                                        "INSERT INTO \"ToolNote\" VALUES (700, 'calibrated')"})
                    QCOMPARE(shared.querySqlite3(QString::fromLatin1(sql), nullptr).errorCode, 0);
            } else {
                // The ratio tells the two versions apart: 200 in the shared file, 100 in kelm.db.
                // With kelm.db's record at day 2 and the shared one at day 1, the 100 has to win.
                QCOMPARE(shared.saveCt(ct(key, QStringLiteral("C-700"), 1, 200.0)).errorCode, 0);
                if (localDay != 0)
                    QCOMPARE(local.saveCt(ct(key, QStringLiteral("C-700"), localDay, 100.0)).errorCode, 0);
            }
        }
        if (!blanked.isEmpty())
            blank(sharedPath, table, blanked, key);

        checkEnd(runJob(sharedPath), QString());

        // Three outcomes for kelm.db follow from these: -1 for the table it does not have, 0 for a
        // record that stays in the shared file, and 1 for a record that is merged.
        const bool unknown = table == QLatin1String("ToolNote");
        const bool kept = !blanked.isEmpty() || unknown || table == QLatin1String("User");
        const QString keyColumn = unknown ? QStringLiteral("id") : QStringLiteral("recordKey");
        // kelm.db has no such table at all.
        QCOMPARE(countRows(localPath, table, keyColumn, key), unknown ? -1 : kept ? 0 : 1);
        if (!kept) {
            DatabaseHandle local(localPath);
            // One ratio and not two: the parts of the losing version are not added to those of the
            // winner.
            QCOMPARE(local.getCt(key, false).ctRatios.size(), 1);
            QCOMPARE(local.getCt(key, false).ctRatios.first().priNoml, localDay != 0 ? 100.0 : 200.0);
            local.close();
            QCOMPARE(pageBytes(sharedPath), pageBytes(localPath));
            return;
        }
        // The record was not taken into kelm.db, so a plain copy of kelm.db would have lost it; it
        // has to be put back into what is written.
        QCOMPARE(countRows(sharedPath, table, keyColumn, key), 1);
        // The index has to stay along with its table, not just the rows.
        if (unknown)
            QCOMPARE(firstRowCount(sharedPath, QStringLiteral("SELECT COUNT(*) AS n FROM sqlite_master WHERE "
                                                              "name = 'ToolNoteByNote'")),
                     1);
        if (table == QLatin1String("Ct")) {
            // The ratio hangs on its CT by ctKey. It is kept where the CT is kept, and kelm.db
            // gets neither.
            QCOMPARE(countRows(sharedPath, QStringLiteral("CtRatio"), QStringLiteral("ctKey"), key), 1);
            QCOMPARE(countRows(localPath, QStringLiteral("CtRatio"), QStringLiteral("ctKey"), key), 0);
        }
        // The rest of the shared file is kelm.db's.
        QCOMPARE(countRows(sharedPath, QStringLiteral("Tag"), QStringLiteral("recordKey"), 101), 1);
        QVERIFY(filesIn(appData(QStringLiteral("Temp")), QStringLiteral("tmpDb-*")).isEmpty());
    }

    // Tables beyond the inventory, libraries and the three result kinds are
    // merged too: CTs, VTs and their results.
    void everyDataTableIsMerged_data()
    {
        // The name of the table is the whole setup: the test's branches pick the records by it,
        // and the last branch, without a test of its own, is LocationCodeLibrary.
        QTest::addColumn<QString>("table");
        for (const char* table : {"Ct", "Vt", "CtSequenceResult", "VtSequenceResult", "Meter", "LocationCodeLibrary"})
            QTest::newRow(table) << QString::fromLatin1(table);
    }

    void everyDataTableIsMerged()
    {
        QFETCH(QString, table);
        DatabaseHandle local(localPath);
        DatabaseHandle shared(sharedPath);
        // Key 500: newer in the shared file; key 501: only there.
        if (table == QLatin1String("Ct")) {
            // The two versions differ in their ratio, so the check after the sync can tell which
            // one kelm.db holds and that the parts were replaced along with the record.
            QCOMPARE(local.saveCt(ct(500, QStringLiteral("C-500"), 1, 100.0)).errorCode, 0);
            QCOMPARE(shared.saveCt(ct(500, QStringLiteral("C-500"), 2, 200.0)).errorCode, 0);
            QCOMPARE(shared.saveCt(ct(501, QStringLiteral("C-501"), 1)).errorCode, 0);
        } else if (table == QLatin1String("Vt")) {
            QCOMPARE(local.saveVt(vt(500, QStringLiteral("V-500"), 1, 7200.0)).errorCode, 0);
            QCOMPARE(shared.saveVt(vt(500, QStringLiteral("V-500"), 2, 14400.0)).errorCode, 0);
            QCOMPARE(shared.saveVt(vt(501, QStringLiteral("V-501"), 1)).errorCode, 0);
        } else if (table == QLatin1String("CtSequenceResult")) {
            // Results of a CT that neither database holds are cleaned away.
            QCOMPARE(local.saveCt(ct(3, QStringLiteral("CT-9"), 1)).errorCode, 0);
            QCOMPARE(shared.saveCt(ct(3, QStringLiteral("CT-9"), 1)).errorCode, 0);
            QCOMPARE(local.saveCtSequenceResult(ctRun(500, QStringLiteral("{old}"), 1)).errorCode, 0);
            QCOMPARE(shared.saveCtSequenceResult(ctRun(500, QStringLiteral("{new}"), 2)).errorCode, 0);
            QCOMPARE(shared.saveCtSequenceResult(ctRun(501, QStringLiteral("{only}"), 1)).errorCode, 0);
        } else if (table == QLatin1String("VtSequenceResult")) {
            QCOMPARE(local.saveVt(vt(4, QStringLiteral("VT-9"), 1)).errorCode, 0);
            QCOMPARE(shared.saveVt(vt(4, QStringLiteral("VT-9"), 1)).errorCode, 0);
            QCOMPARE(local.saveVtSequenceResult(vtRun(500, QStringLiteral("{old}"), 1)).errorCode, 0);
            QCOMPARE(shared.saveVtSequenceResult(vtRun(500, QStringLiteral("{new}"), 2)).errorCode, 0);
            QCOMPARE(shared.saveVtSequenceResult(vtRun(501, QStringLiteral("{only}"), 1)).errorCode, 0);
        } else if (table == QLatin1String("Meter")) {
            // Serial and key are the same on both sides, so a field that only the newer meter sets
            // shows that it was taken.
            Meter newer = meter(500, QStringLiteral("M-500"), 2);
            newer.meterModel = QStringLiteral("newer");
            QCOMPARE(local.saveMeter(meter(500, QStringLiteral("M-500"), 1)).errorCode, 0);
            QCOMPARE(shared.saveMeter(newer).errorCode, 0);
            QCOMPARE(shared.saveMeter(meter(501, QStringLiteral("M-501"), 1)).errorCode, 0);
        } else {
            QCOMPARE(local.saveLocationCodeLibrary(locationCode(500, QStringLiteral("old"), 1)).errorCode, 0);
            QCOMPARE(shared.saveLocationCodeLibrary(locationCode(500, QStringLiteral("new"), 2)).errorCode, 0);
            QCOMPARE(shared.saveLocationCodeLibrary(locationCode(501, QStringLiteral("only"), 1)).errorCode, 0);
        }
        // Both handles are closed so that the job has the files to itself. The local one is used
        // again below, where its first query opens the file anew and sees the merged rows.
        shared.close();
        local.close();

        checkEnd(runJob(sharedPath), QString());

        if (table == QLatin1String("Ct")) {
            QCOMPARE(local.getCt(500, false).ctRatios.size(), 1);
            QCOMPARE(local.getCt(500, false).ctRatios.first().priNoml, 200.0);
            QCOMPARE(local.getCt(501, false).ctSerial, QStringLiteral("C-501"));
        } else if (table == QLatin1String("Vt")) {
            QCOMPARE(local.getVt(500, false).vtRatios.size(), 1);
            QCOMPARE(local.getVt(500, false).vtRatios.first().priNoml, 14400.0);
            QCOMPARE(local.getVt(501, false).vtSerial, QStringLiteral("V-501"));
        } else if (table == QLatin1String("CtSequenceResult")) {
            QCOMPARE(local.getCtSequenceResult(500).sequenceResultId, QStringLiteral("{new}"));
            QCOMPARE(local.getCtSequenceResult(501).sequenceResultId, QStringLiteral("{only}"));
        } else if (table == QLatin1String("VtSequenceResult")) {
            QCOMPARE(local.getVtSequenceResult(500).sequenceResultId, QStringLiteral("{new}"));
            QCOMPARE(local.getVtSequenceResult(501).sequenceResultId, QStringLiteral("{only}"));
        } else if (table == QLatin1String("Meter")) {
            QCOMPARE(local.getMeter(500, false).meterModel, QStringLiteral("newer"));
            QCOMPARE(local.getMeter(501, false).meterSerial, QStringLiteral("M-501"));
        } else {
            QCOMPARE(local.getLocationCodeLibrary(500, false).locationCode, QStringLiteral("new"));
            QCOMPARE(local.getLocationCodeLibrary(501, false).locationCode, QStringLiteral("only"));
        }
        // Closed again before the two files are compared as bytes.
        local.close();
        QCOMPARE(pageBytes(sharedPath), pageBytes(localPath));
    }

    // A newer meter site from the shared file replaces kelm.db's row; a CT
    // that only kelm.db's old version used stays.
    void siteReplacementKeepsLocalParts()
    {
        {
            DatabaseHandle local(localPath);
            DatabaseHandle shared(sharedPath);
            // Both files hold station 600, of day 1 here and of day 2 in the shared file. They
            // differ in the CT of the first phase, 610 against 620; the other parts have the same
            // keys, 601 to 604.
            QCOMPARE(local.saveMeterStation(station(600, ct(610, QStringLiteral("CT-local"), 1), 1)).errorCode, 0);
            QCOMPARE(shared.saveMeterStation(station(600, ct(620, QStringLiteral("CT-shared"), 1), 2)).errorCode, 0);
        }
        checkEnd(runJob(sharedPath), QString());
        DatabaseHandle local(localPath);
        const MeterStation after = local.getMeterStation(600, false);
        QCOMPARE(after.insertedDateTime, day(2));
        QCOMPARE(after.ct[0].ctSerial, QStringLiteral("CT-shared"));
        // CT 610 no longer belongs to a station after the replacement, but it is a record of its
        // own and must not go with the old row.
        QCOMPARE(local.getCt(610, false).ctSerial, QStringLiteral("CT-local"));
        QCOMPARE(local.getMeter(602, false).meterSerial, QStringLiteral("M-1"));
    }

    // Whoever can write the shared folder may put a FIFO or a link in the
    // place of its files: the job refuses it at once, naming it, opens
    // nothing through it, and leaves it (and what a link names) as it is.
    void sharedFolderThingsRefused_data()
    {
        // The name is that of the thing put in place, and the kind also stands in the refusal
        // text, so it has to be spelled as the job spells it.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO as the shared file") << "kelmNetworkShared.db" << "FIFO";
        QTest::newRow("FIFO as the lock file") << "kelmLockFile.lck" << "FIFO";
        QTest::newRow("FIFO as the shared file's journal") << "kelmNetworkShared.db-journal" << "FIFO";
        QTest::newRow("link as the shared file") << "kelmNetworkShared.db" << "link";
        QTest::newRow("link as the lock file") << "kelmLockFile.lck" << "link";
        QTest::newRow("FIFO as the shared file's -wal") << "kelmNetworkShared.db-wal" << "FIFO";
        QTest::newRow("link as the shared file's -shm") << "kelmNetworkShared.db-shm" << "link";
    }

    void sharedFolderThingsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        const QString path = QDir(QFileInfo(sharedPath).path()).filePath(name);
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere-%1.db").arg(QTest::currentDataTag()));
        // The link's target is a sound database, so a job that followed the link would succeed,
        // and the test would see it.
        QVERIFY(QFile::copy(templatePath, elsewhere));
        const QByteArray elsewhereBytes = fileBytes(elsewhere);
        // Removes the shared file in the rows that replace it. In the others there is nothing at
        // the name, so the result is not checked.
        QFile::remove(path);
        if (kind == QLatin1String("FIFO"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(elsewhere, path));
        {
            DatabaseHandle local(localPath);
            QCOMPARE(local.saveTag(tag(101, QStringLiteral("local only"), 1)).errorCode, 0);
        }
        // Never read here where a FIFO stands.
        const bool sharedFile = name == QLatin1String("kelmNetworkShared.db");
        // Reading a FIFO here would block the test itself. In the rows that replace the shared
        // file there is nothing of it left to compare.
        const QByteArray shared = sharedFile ? QByteArray() : fileBytes(sharedPath);

        // SQLite would take either for a log in use: the shared file is refused.
        const bool log = name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm"));
        // Two texts are possible: for a -wal or -shm the shared file is refused and the thing
        // beside it given as the reason, while the shared file, lock file or journal is refused
        // under its own path.
        checkEnd(runJob(sharedPath),
                 log ? QStringLiteral("Server database is not valid (%1): Database refused: %2 beside it: it is a %3")
                           .arg(sharedPath, name, kind)
                     : QStringLiteral("Refused the shared file %1: it is a %2").arg(path, kind));
        // The thing must still be what it was: a job that removed it and made a file of its own
        // there would fail this.
        QVERIFY(kind == QLatin1String("FIFO") ? isFifo(path) : QFileInfo(path).isSymLink());
        QCOMPARE(fileBytes(elsewhere), elsewhereBytes);
        if (!sharedFile)
            QCOMPARE(fileBytes(sharedPath), shared);
        QVERIFY(filesIn(appData(QStringLiteral("Temp")), QStringLiteral("tmpDb-*")).isEmpty());
    }

    // The lock file, or the shared file's journal, turned into a FIFO while
    // the job waits for another installation: the job ends with the refusal
    // instead of blocking (in SQLite's open of the journal, holding the lock
    // file), and the shared file keeps its rows.
    void fifoMadeWhileWaiting_data()
    {
        // Each name is checked at another point of the job: the lock file while it waits, the
        // other two once it has the lock.
        QTest::addColumn<QString>("name");
        QTest::newRow("the lock file") << "kelmLockFile.lck";
        QTest::newRow("the shared file's journal") << "kelmNetworkShared.db-journal";
        QTest::newRow("the shared file itself") << "kelmNetworkShared.db";
    }

    void fifoMadeWhileWaiting()
    {
        QFETCH(QString, name);
        const QString path = QDir(QFileInfo(sharedPath).path()).filePath(name);
        const QByteArray shared = fileBytes(sharedPath);
        // The FIFO takes the shared file's name: its rows stay under another.
        const bool itself = path == sharedPath;
        // A hard link is a second name for the same file. When the FIFO takes the first name, the
        // rows are still there under this one and can be compared.
        const QString kept = sharedPath + QStringLiteral(".kept");
        if (itself)
            QCOMPARE(::link(QFile::encodeName(sharedPath).constData(), QFile::encodeName(kept).constData()), 0);
        const QByteArray local = fileBytes(localPath);
        QProcess holder;
        holder.start(QStringLiteral(KELM_LOCK_HOLDER), {lockPath()});
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("locked"));
        // Lets the holder go on every way out, and kills it if it has not ended after 10 seconds.
        // The job is declared later and so is waited for first.
        const auto cleanUp = qScopeGuard([&holder] {
            holder.closeWriteChannel();
            if (!holder.waitForFinished(10000))
                holder.kill();
        });

        JobOnThread job(sharedPath, localPath);
        job.handler.setLockTimes(30000, 1800000);
        job.start();
        QTRY_VERIFY_WITH_TIMEOUT(!job.reports().isEmpty(), 10000);
        // In one step, so that the name is never free for the job to take.
        const QString fifo = path + QStringLiteral(".fifo");
        // Made under a name that the job does not look at, and then moved to the real one.
        // rename() replaces what is there in a single step.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(::rename(QFile::encodeName(fifo).constData(), QFile::encodeName(path).constData()), 0);
        // When the lock file itself is now the FIFO, the job has to notice while it waits, so the
        // holder keeps running. In the other rows the job gets that far only with the lock, so the
        // holder has to let go first.
        if (path != lockPath()) {
            holder.closeWriteChannel();
            QVERIFY(holder.waitForFinished(10000));
        }
        QVERIFY(job.wait(20000));
        checkEnd(job.reports(), QStringLiteral("Refused the shared file %1: it is a FIFO").arg(path));
        QVERIFY(isFifo(path));
        QCOMPARE(fileBytes(itself ? kept : sharedPath), shared);
        QCOMPARE(fileBytes(localPath), local);
        // Removed before the integrity checks, which open the databases with SQLite and would meet
        // the FIFO as their journal.
        QFile::remove(path);
        QCOMPARE(IntegrityCheck::of(localPath), QStringLiteral("ok"));
        QCOMPARE(IntegrityCheck::of(itself ? kept : sharedPath), QStringLiteral("ok"));
    }

    // Setups of the shared folder that a user or another program makes,
    // which the sync takes as they are: the folder reached through a link,
    // the file left in WAL mode by a tool that closed it (its log gone),
    // another program's table of a name like one of the search tables. The
    // sync merges both ways, keeps what is not its own, and so do the syncs
    // after it. A link at the file's own name is refused, naming it.
    void soundSharedSetupsWork_data()
    {
        // The setup's name steers the test: each that ends in link is given to the job through the
        // linked folder, and only one of them also has a link at the file's own name.
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("message"); // "": success
        QTest::newRow("shared folder through a link") << "folder link" << "";
        QTest::newRow("shared folder through a link, the file's own name a link")
            << "file link" << "Refused the shared file $path: it is a link";
        QTest::newRow("left in WAL mode, no -wal beside") << "wal" << "";
        QTest::newRow("another program's table named like a search table") << "kelm_mi_row" << "";
    }

    void soundSharedSetupsWork()
    {
        QFETCH(QString, setUp);
        QFETCH(QString, message);
        {
            DatabaseHandle local(localPath);
            DatabaseHandle shared(sharedPath);
            QCOMPARE(local.saveTag(tag(101, QStringLiteral("local only"), 1)).errorCode, 0);
            QCOMPARE(shared.saveTag(tag(102, QStringLiteral("shared only"), 1)).errorCode, 0);
        }
        const QString folder = QFileInfo(sharedPath).path();
        QString jobPath = sharedPath;
        // True for both link rows, so the refused row differs from the accepted one only in the
        // link at the file's name.
        if (setUp.endsWith(QLatin1String("link"))) {
            // The setting names the file in a folder that links to the real one.
            const QString linked = folder + QStringLiteral("-linked");
            QVERIFY(QFile::link(folder, linked));
            jobPath = QDir(linked).filePath(QFileInfo(sharedPath).fileName());
        }
        if (setUp == QLatin1String("file link")) {
            // The rows stay under another name beside the link, which is where the test looks for
            // them after the refusal.
            const QString real = sharedPath + QStringLiteral(".real");
            QVERIFY(QFile::rename(sharedPath, real));
            QVERIFY(QFile::link(real, sharedPath));
        }
        if (setUp == QLatin1String("wal")) {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(sharedPath).constData(), &db), SQLITE_OK);
            // The tag is committed to the log, and closing the last connection moves it into the
            // file and removes the log. So tag 561 is in the file itself, which the header still
            // marks as WAL, and the sync has to find it.
            const int rc = sqlite3_exec(db,
                                        "PRAGMA journal_mode = WAL; INSERT INTO \"Tag\" (\"recordKey\", \"tagName\", "
                                        "\"insertedBy\", \"insertedDateTime\", \"dirty\") VALUES (561, 'tool', 'tool', "
                                        "'2024-01-05 00:00:00.000', 0)",
                                        nullptr, nullptr, nullptr);
            sqlite3_close(db);
            QCOMPARE(rc, SQLITE_OK);
            // The header's versions say WAL; no log is left beside it.
            const QByteArray header = fileBytes(sharedPath).left(20);
            QCOMPARE(int(header.at(18)), 2);
            QVERIFY(!QFile::exists(sharedPath + QStringLiteral("-wal")));
            QVERIFY(!QFile::exists(sharedPath + QStringLiteral("-shm")));
        }
        const bool foreign = setUp == QLatin1String("kelm_mi_row");
        if (foreign) {
            DatabaseHandle shared(sharedPath);
            for (const char* sql : {"CREATE TABLE \"kelm_mi_row\" (\"id\" INTEGER PRIMARY KEY, \"note\" TEXT)",
                                    "INSERT INTO \"kelm_mi_row\" VALUES (7, 'calibrated')"})
                QCOMPARE(shared.querySqlite3(QString::fromLatin1(sql), nullptr).errorCode, 0);
        }
        // Where the rows are: behind the link when the file's own name is one, otherwise at the
        // shared path.
        const QString realShared = setUp == QLatin1String("file link") ? sharedPath + QStringLiteral(".real") : sharedPath;
        const QByteArray before = fileBytes(realShared);

        message.replace(QLatin1String("$path"), jobPath);
        checkEnd(runJob(jobPath), message);
        QVERIFY(!QFile::exists(lockPath()));
        QCOMPARE(IntegrityCheck::of(localPath), QStringLiteral("ok"));
        QCOMPARE(IntegrityCheck::of(realShared), QStringLiteral("ok"));
        // After a refusal the real file has the same bytes, the link is still a link, and kelm.db
        // did not get tag 102, whose name therefore reads back empty.
        if (!message.isEmpty()) {
            QCOMPARE(fileBytes(realShared), before);
            QVERIFY(QFileInfo(sharedPath).isSymLink());
            QCOMPARE(DatabaseHandle(localPath).getTag(102).tagName, QString());
            return;
        }
        // Merged both ways, and again at the next sync.
        for (int sync = 1; sync <= 2; ++sync) {
            // The first round checks the sync that ran above and only the second runs another, so
            // what the first one wrote has to be a sound input for the next.
            if (sync == 2)
                checkEnd(runJob(jobPath), QString());
            QCOMPARE(DatabaseHandle(localPath).getTag(102).tagName, QStringLiteral("shared only"));
            QCOMPARE(DatabaseHandle(sharedPath, true).getTag(101).tagName, QStringLiteral("local only"));
            // Also for the file that came in WAL mode: what the job writes back is in the rollback
            // mode, which does not need a shared-memory file in a network folder.
            QCOMPARE(journalMode(sharedPath), QStringLiteral("delete"));
            if (setUp == QLatin1String("wal")) {
                QCOMPARE(DatabaseHandle(sharedPath, true).getTag(561).tagName, QStringLiteral("tool"));
                QCOMPARE(DatabaseHandle(localPath).getTag(561).tagName, QStringLiteral("tool"));
            }
            // The other program's table looks like one of the search tables, which are left out of
            // the shared file. It has to stay there with its row, and kelm.db must not get it.
            if (foreign) {
                QCOMPARE(firstRowCount(sharedPath, QStringLiteral("SELECT COUNT(*) AS n FROM \"kelm_mi_row\" WHERE "
                                                                  "\"id\" = 7 AND \"note\" = 'calibrated'")),
                         1);
                QCOMPARE(firstRowCount(localPath, QStringLiteral("SELECT COUNT(*) AS n FROM sqlite_master WHERE name "
                                                                 "= 'kelm_mi_row'")),
                         0);
            }
            QCOMPARE(IntegrityCheck::of(sharedPath), QStringLiteral("ok"));
            QCOMPARE(IntegrityCheck::of(localPath), QStringLiteral("ok"));
        }
        QVERIFY(filesIn(appData(QStringLiteral("Temp")), QStringLiteral("tmpDb-*")).isEmpty());
    }

    // A file of the job's own in Temp refused while the job reads the
    // shared file (a folder made as its copy's journal while another
    // program holds the shared file): the text names it in Temp, and the
    // shared file keeps the other program's commit.
    void temporaryFileRefusedIsNamedThere()
    {
        const QByteArray local = fileBytes(localPath);
        QProcess other;
        // An exclusive transaction keeps readers out as well, so the job gets stuck in its read of
        // the shared file, at the point that this test needs.
        OtherWriter::start(other, sharedPath, "EXCLUSIVE", QStringLiteral("other process"));
        const auto cleanUp = qScopeGuard([&other] { OtherWriter::finish(other); });
        QVERIFY(OtherWriter::held(other));

        JobOnThread job(sharedPath, localPath);
        // Long enough that the job is still waiting when the other program commits.
        job.handler.setSharedBusyMs(30000);
        // Asked before the start, so the test knows the name of the copy before it exists and can
        // watch for it.
        const QString copy = job.handler.tempDbPath();
        const QString journal = copy + QStringLiteral("-journal");
        job.start();
        // The copy is made just before the read, which waits for the other
        // program's transaction.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy), 20000);
        // The folder is made while the read is still blocked. Only then is the other program told
        // to commit, so the job cannot get past this point without meeting it.
        QVERIFY(QDir().mkdir(journal));
        other.write("commit\n");
        QVERIFY(other.waitForBytesWritten(5000));
        QVERIFY(other.waitForFinished(20000));
        QCOMPARE(other.readAll().trimmed(), QByteArray("committed"));
        QVERIFY(job.wait(40000));

        checkEnd(job.reports(),
                 QStringLiteral("Refused the sync's temporary file %1: it is a folder")
                     .arg(QDir(appData(QStringLiteral("Temp"))).filePath(QFileInfo(journal).fileName())));
        QVERIFY(QFileInfo(journal).isDir());
        // rmdir() removes only an empty folder, so this also shows that the job put nothing into
        // it.
        QVERIFY(QDir().rmdir(journal));
        QCOMPARE(fileBytes(localPath), local);
        QCOMPARE(DatabaseHandle(sharedPath, true).getTag(555).tagName, QStringLiteral("other process"));
        QCOMPARE(IntegrityCheck::of(sharedPath), QStringLiteral("ok"));
        QCOMPARE(IntegrityCheck::of(localPath), QStringLiteral("ok"));
        QVERIFY(!QFile::exists(lockPath()));
    }

    // A process that holds SQLite's write lock on the shared file without
    // the lock file, and commits while the job runs: its commit is never
    // lost. The job reads the file under its read lock, writes back under
    // its write lock, and takes the new content again when the file changed
    // since its read; a lock held past the job's wait fails the write-back
    // and leaves the file to the other process. A non-empty -wal beside the
    // file puts every connection to it in WAL mode, whose commits only
    // SQLite sees: the job refuses the file and leaves it in its mode.
    void anotherProcessHoldsTheSharedFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("commit after the job's read") << "commit";
        QTest::newRow("lock held past the job's wait") << "held";
        QTest::newRow("1-byte -wal beside, commit in WAL mode") << "wal";
    }

    void anotherProcessHoldsTheSharedFile()
    {
        QFETCH(QString, kind);
        // In two of the rows the other program commits while the job runs; in the held row it
        // commits only once the job has given up.
        const bool commitDuringTheJob = kind != QLatin1String("held");
        const bool walBeside = kind == QLatin1String("wal");
        {
            DatabaseHandle local(localPath);
            QCOMPARE(local.saveTag(tag(101, QStringLiteral("local only"), 1)).errorCode, 0);
        }
        if (walBeside)
            QVERIFY(writeBytes(sharedPath + QStringLiteral("-wal"), QByteArray(1, '\0')));
        QProcess other;
        // An immediate transaction holds the write lock but still lets others read, so the job can
        // read the old content and start its merge before the commit comes.
        OtherWriter::start(other, sharedPath, "IMMEDIATE", QStringLiteral("other process"));
        const auto cleanUp = qScopeGuard([&other] { OtherWriter::finish(other); });
        QVERIFY(OtherWriter::held(other));

        JobOnThread job(sharedPath, localPath);
        // 30 seconds let the job outlast the other program's commit. In the held row 300 ms make
        // it give up while the lock is still there.
        job.handler.setSharedBusyMs(commitDuringTheJob ? 30000 : 300);
        // The merge gives this report once each time it starts, so the count is the number of
        // times the job took the shared file's content.
        const auto passes = [&job]() { return job.count(QStringLiteral("Starting Sync...")); };
        const auto ended = [&job]() {
            const Reports reports = job.reports();
            return !reports.isEmpty() && reports.last().percent == 100.0;
        };
        job.start();
        // The -wal row is refused before any merge, so waiting for the first pass alone would run
        // into the time limit; the end of the job counts too.
        if (commitDuringTheJob) {
            // The shared file has been read when the merge starts.
            QTRY_VERIFY_WITH_TIMEOUT(passes() == 1 || ended(), 20000);
            other.write("commit\n");
            QVERIFY(other.waitForBytesWritten(5000));
        }
        QVERIFY(job.wait(40000));
        // The job is over by now and has left the lock to its holder, whose commit must still
        // succeed.
        if (!commitDuringTheJob) {
            other.write("commit\n");
            QVERIFY(other.waitForBytesWritten(5000));
        }
        QVERIFY(other.waitForFinished(20000));
        QCOMPARE(other.readAll().trimmed(), QByteArray("committed"));
        QCOMPARE(other.exitCode(), 0);

        if (walBeside)
            checkEnd(job.reports(), QStringLiteral("Server database is not valid (%1): Database refused: "
                                                   "kelmNetworkShared.db-wal beside it is not empty: another "
                                                   "program may be writing it in WAL mode")
                                        .arg(sharedPath));
        const bool merged = kind == QLatin1String("commit");
        if (!walBeside)
            checkEnd(job.reports(), merged ? QString() : QStringLiteral("Failed attempt in writing to network db file"));
        {
            // The other program's tag is there in each row. Tag 101 arrives only when the job
            // could write; otherwise its name reads back empty.
            DatabaseHandle shared(sharedPath, true);
            QCOMPARE(shared.getTag(555).tagName, QStringLiteral("other process"));
            QCOMPARE(shared.getTag(101).tagName, merged ? QStringLiteral("local only") : QString());
        }
        if (merged) {
            // The first pass merged the content from before the commit. The commit changed the
            // file, so the job took it again, which is how tag 555 reached kelm.db.
            QCOMPARE(passes(), 2);
            DatabaseHandle local(localPath);
            QCOMPARE(local.getTag(555).tagName, QStringLiteral("other process"));
        }
        QVERIFY(!QFile::exists(lockPath()));
        if (!walBeside)
            return;
        // The other program's last close took its log away: the file is in
        // its own mode, and the next sync merges it.
        QCOMPARE(journalMode(sharedPath), QStringLiteral("delete"));
        // kelm.db still has its own tag after the refusal, and the sync that follows brings the
        // two files together.
        QCOMPARE(DatabaseHandle(localPath).getTag(101).tagName, QStringLiteral("local only"));
        checkEnd(runJob(sharedPath), QString());
        QCOMPARE(DatabaseHandle(localPath).getTag(555).tagName, QStringLiteral("other process"));
        QCOMPARE(DatabaseHandle(sharedPath, true).getTag(101).tagName, QStringLiteral("local only"));
        QCOMPARE(journalMode(sharedPath), QStringLiteral("delete"));
    }

    // The private copies go to a folder of the user's own, never through a
    // link in Temp's place.
    void temporaryCopiesNeverThroughALink()
    {
        QTemporaryDir documents;
        QVERIFY(documents.isValid());
        // Temp does not exist yet after init(), so the link can take its name. The folder it leads
        // to is empty, and anything found there later came through the link.
        QVERIFY(QFile::link(documents.path(), appData(QStringLiteral("Temp"))));
        checkEnd(runJob(sharedPath), QString());
        QVERIFY(QDir(documents.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        // The job did not just avoid the link, it no longer stands at that name.
        QVERIFY(!QFileInfo(appData(QStringLiteral("Temp"))).isSymLink());
    }

    void temporaryNamesNeverRepeat()
    {
        const QString folder = dir.filePath(QStringLiteral("names"));
        QSet<QString> names;
        const QRegularExpression form(QStringLiteral("^tmpDb-\\d+\\.db$"));
        // No file is made at the names, so a later name cannot differ merely because an earlier
        // one is taken. The set drops repeats, and 200 entries mean 200 different names.
        for (int i = 0; i < 200; ++i) {
            const QString path = TempDatabaseName::next(folder);
            QCOMPARE(QFileInfo(path).path(), folder);
            QVERIFY(form.match(QFileInfo(path).fileName()).hasMatch());
            names.insert(path);
        }
        QCOMPARE(names.size(), 200);
    }
};

KELM_TEST_GUILESS_MAIN(TestNetworkSync)
#include "tst_networksync.moc"
