/*
 * Checks that work on a database file takes effect whole or leaves no trace, also while another
 * program, another thread or a background build holds that file. init() gives a test a fresh copy
 * and an open handle; the test acts through it and mostly reads the outcome through a second
 * handle on the same path, where only committed rows show. Locks from outside come from a QProcess
 * driven by OtherReader or OtherWriter: it must be seen to hold before the tested call and be
 * finished before the follow-up checks. The writer wait and the statement hook of SqliteTunables
 * apply beyond a single handle, so tests that change them put them back through scope guards.
 */
#include "database/sqlite/BackgroundBuilder.h"
#include "database/DatabaseHandle.h"
#include "database/search/LocalSearch.h"
#include "database/search/SearchConnection.h"
#include "database/sqlite/SqliteTunables.h"
#include "support/OtherReader.h"
#include "support/OtherWriter.h"
#include "support/IntegrityCheck.h"
#include "support/SpillingBuild.h"
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// The author and the UTC time are fixed, so the row is the same on each run and in each time zone.
// Fields not set here keep the defaults of Tag.
Tag tag(qint64 key, const QString& name)
{
    Tag t;
    t.recordKey = key;
    t.tagName = name;
    t.insertedBy = QStringLiteral("tech");
    t.insertedDateTime = QDateTime(QDate(2021, 3, 1), QTime(8, 0), Qt::UTC);
    return t;
}

// The position in `primaries` becomes ctRatioIndex, and each ratio carries the key of its Ct:
// {100, 200, 400} gives the indexes 0, 1 and 2, all with ctKey = key.
Ct ct(qint64 key, const QString& serial, QVector<double> primaries)
{
    Ct c;
    c.recordKey = key;
    c.ctSerial = serial;
    c.insertedBy = QStringLiteral("tech");
    c.insertedDateTime = QDateTime(QDate(2021, 3, 1), QTime(8, 0), Qt::UTC);
    // Drops whatever ratios a new Ct may start with, so that the number of ratios equals
    // primaries.size(), which the tests compare with stored rows.
    c.ctRatios.clear();
    for (int i = 0; i < primaries.size(); ++i) {
        CtRatio r;
        r.ctKey = key;
        r.ctRatioIndex = i;
        r.priNoml = primaries.at(i);
        c.ctRatios.append(r);
    }
    return c;
}

// Primaries are multiples of 7200, so the ratios of one library differ: ratios = 3 gives 7200,
// 14400 and 21600 under the indexes 0, 1 and 2.
VtLibrary vtLibrary(qint64 key, const QString& model, int ratios)
{
    VtLibrary v;
    v.recordKey = key;
    v.vtModel = model;
    v.insertedBy = QStringLiteral("tech");
    v.insertedDateTime = QDateTime(QDate(2021, 3, 1), QTime(8, 0), Qt::UTC);
    v.vtRatios.clear();
    for (int i = 0; i < ratios; ++i) {
        VtLibraryRatio r;
        r.vtLibraryKey = key;
        r.vtRatioIndex = i;
        r.priNoml = 7200.0 * (i + 1);
        v.vtRatios.append(r);
    }
    return v;
}

// `other` holds the file at `path` (`begin`) beside `reader`, a reader of
// this process that gives way, open: a writer would wait its whole wait,
// set to minutes here.
bool holdBesideAReader(const QString& path, SearchConnection& reader, QProcess& other, const char* begin)
{
    // This wait outlives the function, also when it returns false. A caller has to set it back,
    // which the callers here do with a guard made before the call.
    SqliteTunables::setWriterWaitMs(300000);
    KeyValueArray rows;
    // The query runs before the other program starts, since beside an EXCLUSIVE lock the reader
    // could no longer read the file.
    if (reader.run(SqlStatement(QStringLiteral("SELECT COUNT(*) AS n FROM Tag")), &rows).errorCode != 0)
        return false;
    OtherWriter::start(other, path, begin, QStringLiteral("tool"));
    return OtherWriter::held(other);
}

} // namespace

// Each test function, and each data row of one, runs between its own init() and cleanup(). Keys
// such as 100 or 600 can therefore be used again in other tests, and no test may count on rows of
// an earlier one.
class TestTransactions : public QObject
{
    Q_OBJECT

    TemplateDatabaseCopies databases;
    // Set by init() for the running test; second handles, the other program and the raw file
    // copies all use it.
    QString path;
    // Held by pointer so that a test can close the handle midway and open a new one once a hook, a
    // lock or a foreign file is in place.
    std::unique_ptr<DatabaseHandle> db;

private slots:
    void initTestCase()
    {
        // A failed check here makes QtTest skip the test functions, so none of them runs without a
        // template to copy.
        QVERIFY(databases.prepare());
    }

    void init()
    {
        path = databases.nextCopy();
        QVERIFY(!path.isEmpty());
        db.reset(new DatabaseHandle(path));
    }

    // Runs after a failed check too, since that only returns from the test function. Where a test
    // has already reset the handle, this does nothing.
    void cleanup() { db.reset(); }

    void transactionCommitsOrUndoesEverything_data()
    {
        QTest::addColumn<bool>("succeed");
        QTest::newRow("work succeeds") << true;
        QTest::newRow("work fails after writing") << false;
    }

    // Tag 100 is committed first; the transaction then deletes it and adds 101. In the failing
    // case both statements are issued, yet the work returns code 4, and that return value alone
    // has to bring 100 back and remove 101.
    void transactionCommitsOrUndoesEverything()
    {
        QFETCH(bool, succeed);
        QCOMPARE(db->saveTag(tag(100, QStringLiteral("before"))).errorCode, 0);
        const ErrorCodeString result = db->runInTransaction([&]() {
            db->deleteTag(100);
            const ErrorCodeString saved = db->saveTag(tag(101, QStringLiteral("new")));
            return succeed ? saved : ErrorCodeString(4, QStringLiteral("stop"));
        });
        // The work's own code has to come back to the caller: 4 stays 4 and does not become a code
        // of the rollback.
        QCOMPARE(result.errorCode, succeed ? 0 : 4);
        // Another connection sees the outcome only.
        DatabaseHandle other(path, true);
        // A key of 0 stands for "no such row" here: reading a tag that is not in the table gives a
        // record with recordKey 0.
        QCOMPARE(other.getTag(100).recordKey, succeed ? qint64(0) : qint64(100));
        QCOMPARE(other.getTag(101).recordKey, succeed ? qint64(101) : qint64(0));
    }

    // A failed batch inside undoes only itself; the work decides the rest.
    void failedBatchInsideUndoesOnlyItself()
    {
        // Both INSERTs go in one call, so the failure of the second has to take the first, 7777,
        // with it. The work then answers success, which lets the outer transaction commit "kept".
        // Should the batch succeed against expectation, the work returns 1 and the check after it
        // fails.
        const ErrorCodeString result = db->runInTransaction([&]() {
            db->saveTag(tag(100, QStringLiteral("kept")));
            const ErrorCodeString bad = db->querySqlite3(QStringLiteral("INSERT INTO \"Tag\" (\"recordKey\") VALUES (7777);"
                                                                        "INSERT INTO \"NoSuchTable\" VALUES (1);"),
                                                         nullptr);
            return bad.errorCode != 0 ? ErrorCodeString() : ErrorCodeString(1, QStringLiteral("expected a failure"));
        });
        QCOMPARE(result.errorCode, 0);
        QCOMPARE(db->getTag(100).tagName, QStringLiteral("kept"));
        KeyValueArray rows;
        QCOMPARE(db->querySqlite3(QStringLiteral("SELECT * FROM \"Tag\" WHERE \"recordKey\" = 7777"), &rows).errorCode, 0);
        QVERIFY(rows.isEmpty());
        // Plain batches after it run in transactions of their own again.
        QCOMPARE(db->saveTag(tag(102, QStringLiteral("later"))).errorCode, 0);
        // Reading through a second handle shows that "later" was really committed; the first
        // handle would also see a row still inside its own open transaction.
        DatabaseHandle other(path, true);
        QCOMPARE(other.getTag(102).tagName, QStringLiteral("later"));
    }

    // The search tables keep the row count of each table they follow; a
    // count off by the failed batch's rows makes the next start rebuild them.
    void failedBatchInsideLeavesNoRowsCounted()
    {
        QCOMPARE(db->createLocalSearch().errorCode, 0);
        QVERIFY(db->hasLocalSearch());
        // QString::arg fills both places of %1 with the same key: 8001 gives recordKey 8001 and
        // the serial 'M-8001'.
        const auto meter = [](int key) {
            return QStringLiteral("INSERT INTO \"Meter\" (\"recordKey\", \"meterSerial\", \"meterForm\", \"meterBase\", "
                                  "\"meterKh\", \"meterKt\", \"meterClass\", \"meterTA\", \"meterAccuracyClass\", "
                                  "\"insertedBy\", \"insertedDateTime\") VALUES (%1, 'M-%1', 2, 'S', 7.2, 7.2, 200, 30, "
                                  "0.5, 'tech', '2021-03-01 08:00:00.000');")
                .arg(key);
        };
        // Returns the count the search state keeps for Meter and puts the real number of rows into
        // `rows`. Unless there is exactly one state row the answer is -1, which no COUNT(*) can
        // equal, so the comparison fails.
        const auto counted = [&](qint64* rows) {
            KeyValueArray state;
            KeyValueArray actual;
            db->querySqlite3(QStringLiteral("SELECT \"n\" FROM \"kelm_search_state\" WHERE \"name\" = 'Meter'"), &state);
            db->querySqlite3(QStringLiteral("SELECT COUNT(*) AS \"n\" FROM \"Meter\""), &actual);
            *rows = actual.value(0).value(QStringLiteral("n")).toLongLong();
            return state.size() == 1 ? state.first().value(QStringLiteral("n")).toLongLong() : qint64(-1);
        };
        qint64 rows = 0;
        // QCOMPARE takes its arguments by reference, so `rows` is read after counted() has filled
        // it. The check also makes sure that both counts agree before the transaction; otherwise a
        // later difference would say nothing.
        QCOMPARE(counted(&rows), rows);
        const qint64 start = rows;

        // Meter 8001 stays, while 8002 and 8003 go with the batch that fails on its third
        // statement. With 5 meters at the start, both counts must end at 6; a kept count of 8
        // would still include the two undone rows.
        const ErrorCodeString result = db->runInTransaction([&]() {
            const ErrorCodeString kept = db->querySqlite3(meter(8001), nullptr);
            if (kept.errorCode != 0)
                return kept;
            const ErrorCodeString bad = db->querySqlite3(
                meter(8002) + meter(8003) + QStringLiteral("INSERT INTO \"NoSuchTable\" VALUES (1);"), nullptr);
            return bad.errorCode != 0 ? ErrorCodeString() : ErrorCodeString(1, QStringLiteral("expected a failure"));
        });
        QCOMPARE(result.errorCode, 0);
        QCOMPARE(counted(&rows), rows);
        // Equal counts alone would also be found if 8001 had been lost, so the number itself is
        // checked as well.
        QCOMPARE(rows, start + 1);
    }

    void replaceUnderSameKey_data()
    {
        QTest::addColumn<bool>("validReplacement");
        QTest::newRow("valid") << true;
        QTest::newRow("invalid replacement keeps the old rows") << false;
    }

    // The Ct goes from three ratios to one, the library from three to one and to a new model name.
    // With an invalid replacement both calls must fail and the old three ratios, and the old name,
    // must still be there.
    void replaceUnderSameKey()
    {
        QFETCH(bool, validReplacement);
        QCOMPARE(db->saveCt(ct(300, QStringLiteral("CT-1"), {100, 200, 400})).errorCode, 0);
        QCOMPARE(db->saveVtLibrary(vtLibrary(400, QStringLiteral("VT model"), 3)).errorCode, 0);

        Ct newCt = ct(300, QStringLiteral("CT-1"), {600});
        VtLibrary newLibrary = vtLibrary(400, QStringLiteral("VT model 2"), 1);
        if (!validReplacement) {
            // Having no ratios is what makes the replacement invalid; key and serial stay as they
            // were.
            newCt.ctRatios.clear();
            newLibrary.vtRatios.clear();
        }
        QCOMPARE(db->replaceCt(newCt).errorCode == 0, validReplacement);
        QCOMPARE(db->replaceVtLibrary(newLibrary).errorCode == 0, validReplacement);

        const Ct storedCt = db->getCt(300, false);
        const VtLibrary storedLibrary = db->getVtLibrary(400, false);
        QCOMPARE(storedCt.ctRatios.size(), validReplacement ? 1 : 3);
        QCOMPARE(storedLibrary.vtRatios.size(), validReplacement ? 1 : 3);
        QCOMPARE(storedLibrary.vtModel, validReplacement ? QStringLiteral("VT model 2") : QStringLiteral("VT model"));
        // Counts the whole table and not just the ratios read with the Ct. Old rows left behind by
        // a valid replacement would show up here as 4, the three old ones and the new one.
        QCOMPARE(db->getNumTableRecords(QStringLiteral("CtRatio")), validReplacement ? 1 : 3);
    }

    void backupMakesAConsistentCopy()
    {
        QCOMPARE(db->saveTag(tag(100, QStringLiteral("copied"))).errorCode, 0);
        const QString folder = databases.filePath(QStringLiteral("backup"));
        // The backup gets a folder of its own, so that the listings further down show exactly
        // which files it left there.
        QVERIFY(QDir().mkpath(folder));
        const QString target = QDir(folder).filePath(QStringLiteral("copy.db"));
        QCOMPARE(db->backupDatabase(target).errorCode, 0);
        DatabaseHandle copy(target, true);
        copy.setDefensive(true);
        QCOMPARE(copy.getTag(100).tagName, QStringLiteral("copied"));
        QCOMPARE(copy.getSchemaVersion(), DatabaseHandle::CURRENT_SCHEMA_VERSION);
        // Closed before the folder is listed, since an open connection may keep files of its own
        // beside the database.
        copy.close();
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("copy.db")});

        // An existing file is never overwritten.
        const QByteArray before = [&] {
            QFile f(target);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        // The new row makes the source differ from the copy, so a backup that wrote to the target
        // after all would change its bytes.
        QCOMPARE(db->saveTag(tag(101, QStringLiteral("later"))).errorCode, 0);
        QVERIFY(db->backupDatabase(target).errorCode != 0);
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        // The refused backup must not leave a partial or temporary file in the folder either.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
    }

    // A builder's piece has written part of its transaction into the file
    // when the copy starts: the copy waits for the piece, and holds all of
    // it, whole.
    void backupWaitsForABuildersPiece()
    {
        QCOMPARE(db->querySqlite3(SpillingBuild::addTags(400), nullptr).errorCode, 0);
        db->close();
        SpillingBuild::State state;
        state.holdMs = 20000;
        // The build is given the address of `state`. Being declared first, `state` is destroyed
        // after the builder and outlives it.
        BackgroundBuilder builder(path, SpillingBuild::build(&state));
        builder.start();
        // The raw copy and the backup may start only once the piece reports that it is holding;
        // before that they could meet a whole file, and the test would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(state.holding.load(), 20000);
        state.stop = true;
        // What the file holds now is no database.
        const QString raw = databases.filePath(QStringLiteral("raw.db"));
        QVERIFY(QFile::copy(path, raw));
        // Shows that the piece is really half written. If the raw copy were whole, a backup that
        // did not wait could pass as well.
        QVERIFY(IntegrityCheck::of(raw) != QLatin1String("ok"));

        const QString target = databases.filePath(QStringLiteral("during-a-piece.db"));
        QCOMPARE(db->backupDatabase(target).toString(), ErrorCodeString().toString());
        QCOMPARE(state.waitedFor.load(), 1);
        QCOMPARE(IntegrityCheck::of(target), QStringLiteral("ok"));
        DatabaseHandle copy(target, true);
        KeyValueArray rows;
        QCOMPARE(copy.querySqlite3(SpillingBuild::countTags(1200), &rows).errorCode, 0);
        QCOMPARE(rows.value(0).value(QStringLiteral("n")).toInt(), 400);
    }

    // A save's COMMIT meets another program's read lock on the file (a
    // reader of this process that gives way is open, so the writer waits for
    // it): committed when it lets go within the wait; otherwise the save
    // fails and is rolled back, leaving the handle without a transaction, so
    // that the next one begins and commits, and the file without its rows.
    void commitMeetsAnotherProgramsReader_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("letsGo");
        QTest::addColumn<bool>("search");
        // Three ways, two reader behaviours, and with or without search tables make 12 rows, for
        // example "batch, reader holds past the wait, search tables".
        for (const bool search : {false, true}) {
            const char* const beside = search ? ", search tables" : "";
            for (const char* way : {"transaction", "batch", "empty"}) {
                QTest::newRow(qPrintable(QStringLiteral("%1, reader lets go in time%2").arg(way, beside)))
                    << QString::fromLatin1(way) << true << search;
                QTest::newRow(qPrintable(QStringLiteral("%1, reader holds past the wait%2").arg(way, beside)))
                    << QString::fromLatin1(way) << false << search;
            }
        }
    }

    void commitMeetsAnotherProgramsReader()
    {
        QFETCH(QString, way);
        QFETCH(bool, letsGo);
        QFETCH(bool, search);
        // A failed check returns from the function at once, so the wait and the hook are put back
        // by a guard; otherwise they would still be set in the tests that follow.
        const auto defaults = qScopeGuard([] {
            SqliteTunables::setWriterWaitMs(0);
            SqliteTunables::setStatementHook(nullptr);
        });
        QProcess other;
        auto finish = qScopeGuard([&other] { OtherReader::finish(other); });
        bool armed = false;
        int commitsMet = 0;
        // Counts COMMITs only while `armed` is set, because the setup below commits too. In the
        // cases where the reader lets go, it is told to do so from here, so the lock is still held
        // when the tested save reaches its COMMIT.
        SqliteTunables::setStatementHook([&](SqliteConnection&, const QString& sql) {
            if (!armed || !sql.startsWith(QLatin1String("COMMIT")))
                return;
            ++commitsMet;
            if (letsGo) {
                OtherReader::letGo(other);
                // No event loop runs while the save is under way, so the request could stay in the
                // buffer of QProcess, and the COMMIT would wait for a reader that was never told.
                other.waitForBytesWritten(5000);
            }
        });
        db.reset(new DatabaseHandle(path));
        if (search)
            QCOMPARE(db->createLocalSearch().errorCode, 0);
        QCOMPARE(db->saveTag(tag(100, QStringLiteral("before"))).errorCode, 0);
        SearchConnection reader(path);
        KeyValueArray rows;
        QCOMPARE(reader.run(SqlStatement(QStringLiteral("SELECT COUNT(*) AS n FROM Tag")), &rows).errorCode, 0);
        OtherReader::start(other, path);
        QVERIFY2(OtherReader::held(other), "python3 with sqlite3 cannot hold the database here");
        // Five minutes leave the reader ample time to let go, so that case does not hang on the
        // speed of the machine; 200 ms keep the case where it holds on short.
        SqliteTunables::setWriterWaitMs(letsGo ? 300000 : 200);

        armed = true;
        ErrorCodeString result;
        if (way == QLatin1String("transaction")) {
            result = db->runInTransaction([&]() {
                const ErrorCodeString first = db->saveTag(tag(600, QStringLiteral("first")));
                return first.errorCode != 0 ? first : db->saveTag(tag(601, QStringLiteral("second")));
            });
        } else if (way == QLatin1String("batch")) {
            result = db->saveTag(tag(600, QStringLiteral("first")));
        } else {
            result = db->runInTransaction([] { return ErrorCodeString(); });
        }
        armed = false;
        // With 0 the tested call would not have reached a COMMIT at all, and more than 1 would
        // mean that the work was split or tried again.
        QCOMPARE(commitsMet, 1);
        // An empty transaction's COMMIT too waits for the file's exclusive lock.
        const bool written = way != QLatin1String("empty");
        const bool commits = letsGo;
        if (commits) {
            QCOMPARE(result.toString(), ErrorCodeString().toString());
        } else {
            QCOMPARE(result.errorCode, 1005);
            QCOMPARE(DatabaseHandle::failedRead(result), DatabaseHandle::FailedRead::Held);
        }

        // The reader has to be gone before the next transaction, so it is finished here and not at
        // the end of the function; dismissing the guard keeps it from being finished twice.
        finish.dismiss();
        OtherReader::finish(other);
        // The next transaction of the handle begins and commits.
        QCOMPARE(db->runInTransaction([&]() { return db->saveTag(tag(602, QStringLiteral("after"))); }).toString(),
                 ErrorCodeString().toString());
        db.reset();
        QCOMPARE(IntegrityCheck::of(path), QStringLiteral("ok"));
        DatabaseHandle after(path, true);
        QCOMPARE(after.getTag(602).tagName, QStringLiteral("after"));
        // If the reader let go, "transaction" leaves 600 and 601, "batch" only 600 and "empty"
        // neither. If it held on, neither is there in any of the three ways. Tag 100, committed
        // earlier, stays throughout.
        QCOMPARE(after.getTag(600).recordKey, written && commits ? qint64(600) : qint64(0));
        QCOMPARE(after.getTag(601).recordKey, way == QLatin1String("transaction") && commits ? qint64(601) : qint64(0));
        QCOMPARE(after.getTag(100).tagName, QStringLiteral("before"));
    }

    // The handle's first transaction finds a search file that is not the
    // program's and replaces it while another program reads kelm.db: the
    // replacement's own transaction ends though its COMMIT meets the read
    // lock, and the handle's transaction is its own.
    void searchFileReplacedBesideAnotherProgramsReader_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::newRow("empty transaction") << true;
        QTest::newRow("transaction that saves") << false;
    }

    void searchFileReplacedBesideAnotherProgramsReader()
    {
        QFETCH(bool, empty);
        QCOMPARE(db->createLocalSearch().errorCode, 0);
        QCOMPARE(db->saveTag(tag(100, QStringLiteral("before"))).errorCode, 0);
        // The handle is closed first, so that it does not have the search file open while the
        // content is replaced.
        db.reset();
        QFile foreign(LocalSearch::searchFileOf(path));
        QVERIFY(foreign.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(foreign.write(QByteArray(8192, 'x')) == 8192);
        foreign.close();
        QProcess other;
        auto finish = qScopeGuard([&other] { OtherReader::finish(other); });
        OtherReader::start(other, path);
        QVERIFY2(OtherReader::held(other), "python3 with sqlite3 cannot hold the database here");

        // Opened only when both the foreign search file and the read lock are in place, so the
        // first transaction of this handle meets the two together.
        db.reset(new DatabaseHandle(path));
        const ErrorCodeString result = db->runInTransaction([&]() {
            return empty ? ErrorCodeString() : db->saveTag(tag(600, QStringLiteral("first")));
        });
        // The empty transaction is expected to end as held too, although it has nothing to write.
        QCOMPARE(DatabaseHandle::failedRead(result), DatabaseHandle::FailedRead::Held);

        finish.dismiss();
        OtherReader::finish(other);
        // SQLite refuses a BEGIN inside an open transaction, so this save also shows that neither
        // the replacement nor the failed transaction left one open.
        QCOMPARE(db->runInTransaction([&]() { return db->saveTag(tag(602, QStringLiteral("after"))); }).toString(),
                 ErrorCodeString().toString());
        db.reset();
        QCOMPARE(IntegrityCheck::of(path), QStringLiteral("ok"));
        DatabaseHandle after(path, true);
        QCOMPARE(after.getTag(602).tagName, QStringLiteral("after"));
        QCOMPARE(after.getTag(600).recordKey, qint64(0));
    }

    // Another program holds the file while a reader of this process that
    // gives way is open (a writer then waits out its whole wait): a handle
    // of the window's thread answers held soon, and works once it lets go.
    void windowHandleAnswersHeldSoon_data()
    {
        QTest::addColumn<QByteArray>("begin");
        QTest::addColumn<bool>("write");
        QTest::newRow("read beside an exclusive lock") << QByteArray("EXCLUSIVE") << false;
        QTest::newRow("write beside an exclusive lock") << QByteArray("EXCLUSIVE") << true;
        QTest::newRow("write beside the write lock") << QByteArray("IMMEDIATE") << true;
    }

    // One lambda runs either the read or the write, so both go through the same steps: two held
    // answers, the release, then success on the same handle without opening it again.
    void windowHandleAnswersHeldSoon()
    {
        QFETCH(QByteArray, begin);
        QFETCH(bool, write);
        const auto defaults = qScopeGuard([] { SqliteTunables::setWriterWaitMs(0); });
        SearchConnection reader(path);
        QProcess other;
        auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        db.reset();
        QVERIFY(holdBesideAReader(path, reader, other, begin.constData()));
        KeyValueArray rows;
        DatabaseHandle window(path);
        // holdBesideAReader() has set the writer wait to five minutes. This switch is what lets
        // the handle answer soon all the same.
        window.setWindowWaits(true);
        const auto run = [&] {
            return write ? window.saveTag(tag(300, QStringLiteral("mine")))
                         : window.querySqlite3(QStringLiteral("SELECT COUNT(*) AS n FROM Tag"), &rows);
        };
        // The second round shows that a held answer leaves the handle usable and gives the same
        // answer again. The counter must grow by exactly one per call, for example from 0 to 1 to
        // 2.
        for (int i = 0; i < 2; ++i) {
            const int held = window.heldAnswers();
            QCOMPARE(DatabaseHandle::failedRead(run()), DatabaseHandle::FailedRead::Held);
            QCOMPARE(window.heldAnswers(), held + 1);
        }

        finish.dismiss();
        OtherWriter::finish(other);
        const int held = window.heldAnswers();
        QCOMPARE(run().toString(), ErrorCodeString().toString());
        QCOMPARE(window.heldAnswers(), held);
        DatabaseHandle after(path, true);
        // The other program's row carries the text given to OtherWriter::start(). It must be there
        // beside tag 300, so neither writer has displaced the other.
        QCOMPARE(after.getTag(555).tagName, QStringLiteral("tool"));
        QCOMPARE(after.getTag(300).recordKey, write ? qint64(300) : qint64(0));
    }

    // A writer of this process on another thread waits for another
    // program's lock: a handle of the window's thread does not wait behind
    // it for the process's handle lock.
    void windowHandleAnswersHeldBesideAWaitingWriter()
    {
        const auto defaults = qScopeGuard([] { SqliteTunables::setWriterWaitMs(0); });
        SearchConnection reader(path);
        QProcess other;
        auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        // The write lock alone: the file answers reads.
        db.reset();
        QVERIFY(holdBesideAReader(path, reader, other, "IMMEDIATE"));
        KeyValueArray rows;

        // The flag is read while the thread runs and so has to be atomic. `written` is a plain
        // variable because it is read only after join().
        std::atomic<bool> writing{false};
        ErrorCodeString written;
        std::thread writer([&] {
            DatabaseHandle handle(path);
            writing = true;
            written = handle.saveTag(tag(301, QStringLiteral("theirs")));
        });
        // Destroying a std::thread that was not joined ends the program, and a failed check below
        // would return before the join at the end.
        auto join = qScopeGuard([&writer] { writer.join(); });
        QTRY_VERIFY(writing.load());
        // The flag is raised just before saveTag(), so the pause gives the thread time to get into
        // the save and wait there for the lock.
        QTest::qWait(100);
        DatabaseHandle window(path);
        window.setWindowWaits(true);
        // The statement reads no table, and the file would answer reads beside an IMMEDIATE lock.
        // The held answer therefore comes from the waiting writer of this process.
        QCOMPARE(DatabaseHandle::failedRead(window.querySqlite3(QStringLiteral("SELECT 1 AS n"), &rows)),
                 DatabaseHandle::FailedRead::Held);

        // The other program has to finish before the join: the thread waits for its lock, so
        // joining first would wait for the same lock.
        finish.dismiss();
        OtherWriter::finish(other);
        join.dismiss();
        writer.join();
        QCOMPARE(written.toString(), ErrorCodeString().toString());
        QTRY_COMPARE(window.querySqlite3(QStringLiteral("SELECT 1 AS n"), &rows).toString(),
                     ErrorCodeString().toString());
    }
};

KELM_TEST_GUILESS_MAIN(TestTransactions)
#include "tst_transactions.moc"
