#include "support/BuilderHold.h"
#include "database/sqlite/BackgroundBuilder.h"
#include "database/DatabaseHandle.h"
#include "database/sqlite/FileTraffic.h"
#include "database/search/LocalSearch.h"
#include "database/search/SearchRunner.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/sqlite/SqliteTunables.h"
#include "support/LogCapture.h"
#include "support/MeterSearchFiles.h"
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"
#include "support/sync/SyncFixtures.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QVector>
#include <QtTest>

#include <sqlite3.h>

#include <atomic>

namespace {

// Waits, inside a piece, until writers have waited `steps` more steps for
// pieces than `from`; false when none came within the bound (a failed
// test's builder is not kept for ever).
bool holdForWriters(qint64 from, qint64 steps)
{
    const QDeadlineTimer bound(20000);
    while (ConnectionLocks::waitsForPiecesMade() < from + steps) {
        if (bound.hasExpired())
            return false;
        QThread::msleep(1);
    }
    return true;
}

qint64 countOf(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    qint64 n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        n = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return n;
}

// A count of `table`'s rows that, read with them, spins for minutes: only
// an interrupt or a cancel ends it.
SqlStatement spinningCount(const QString& table)
{
    return SqlStatement(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                       "WHERE x < 4000000000) SELECT (SELECT count(*) FROM \"%1\") + max(x) * 0 "
                                       "AS numRecords FROM c")
                            .arg(table));
}

// Asked through prepare, as a table asks: `ways` gets whether each asking
// found the search tables.
SearchRunner::Request prepared(const std::function<SqlStatement(bool local)>& count,
                               std::shared_ptr<QVector<bool>> ways, std::shared_ptr<QMutex> mutex)
{
    SearchRunner::Request request;
    request.prepare = [count, ways, mutex](SearchRunner::Request& r, bool local) {
        {
            QMutexLocker lock(mutex.get());
            ways->append(local);
        }
        r.count = count(local);
    };
    return request;
}

// A user's kelm.db of `meters` meters in a folder of its own, without its
// search file; empty on a failure.
QString userFileWithout(TemplateDatabaseCopies& copies, int meters)
{
    if (!copies.prepare([meters](DatabaseHandle& db) { return MeterSearchFiles::saveMeters(db, meters); }))
        return QString();
    const QString copy = copies.nextCopy();
    const QString folder = copies.filePath(QStringLiteral("user"));
    const QString path = QDir(folder).filePath(QStringLiteral("kelm.db"));
    if (copy.isEmpty() || !QDir().mkpath(folder) || !QFile::rename(copy, path))
        return QString();
    LocalSearch::useSearchFile(path);
    return path;
}

// A file in a temporary folder with its tables made by a writer's
// connection, which stays open on it (its readersBusy() tells when a
// search reads the file); with `writerWaitMs`, about how long a writer
// waits for a lock outside the pieces, until the fixture goes.
class WriterFile
{
public:
    explicit WriterFile(const SqlBatch& tables = threeNames(), int writerWaitMs = 0)
    {
        path = dir.filePath(QStringLiteral("file.db"));
        made = dir.isValid() && writer.open(path, false, false).errorCode == 0
               && writer.runBatch(tables, nullptr).errorCode == 0;
        if (writerWaitMs > 0)
            SqliteTunables::setWriterWaitMs(writerWaitMs);
        waitSet = writerWaitMs > 0;
    }
    ~WriterFile()
    {
        if (waitSet)
            SqliteTunables::setWriterWaitMs(0);
    }
    WriterFile(const WriterFile&) = delete;
    WriterFile& operator=(const WriterFile&) = delete;

    // Table T of the names 'a', 'b' and 'c'.
    static SqlBatch threeNames()
    {
        return {SqlStatement(QStringLiteral("CREATE TABLE T (name)")),
                SqlStatement(QStringLiteral("INSERT INTO T VALUES ('a'), ('b'), ('c')"))};
    }

    QTemporaryDir dir;
    QString path;
    SqliteConnection writer;
    bool made = false;

private:
    bool waitSet = false;
};

} // namespace

class TestBackgroundBuilder : public QObject
{
    Q_OBJECT

private slots:
    // Pieces that make nothing (a kind's tables made, a kind finished) do
    // not grow the amount: the piece after them is sized by the last one
    // that made something, so it cannot hold the file for seconds.
    void idlePiecesKeepTheAmount()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QMutex mutex;
        QVector<int> amounts;
        qint64 done = 0;
        constexpr int kWorking = 4;
        constexpr int kIdle = 12;
        StepBuild build;
        build.name = QStringLiteral("test structure");
        build.step = [&](sqlite3*, int amount, bool, StepBuild::Progress* progress) {
            QMutexLocker lock(&mutex);
            const int piece = amounts.size();
            amounts.append(amount);
            // Working pieces, idle ones, one more working piece, then whole.
            if (piece < kWorking || piece == kWorking + kIdle)
                done += amount;
            progress->done = done;
            progress->total = 1 << 30;
            progress->whole = piece > kWorking + kIdle;
            return ErrorCodeString();
        };
        BackgroundBuilder builder(dir.filePath(QStringLiteral("file.db")), build);
        builder.start();
        QTRY_COMPARE_WITH_TIMEOUT(builder.percent(), 100, 20000);
        QMutexLocker lock(&mutex);
        QCOMPARE(amounts.size(), kWorking + kIdle + 2);
        // From the first idle piece up to the next that makes something,
        // the amount never grows (a slow piece may shrink it). Quick idle
        // pieces would double it each time.
        for (int i = kWorking + 1; i <= kWorking + kIdle; ++i)
            QVERIFY2(amounts.at(i) <= amounts.at(i - 1), qPrintable(QStringLiteral("piece %1: %2 after %3")
                                                                      .arg(i)
                                                                      .arg(amounts.at(i))
                                                                      .arg(amounts.at(i - 1))));
        QVERIFY(amounts.at(kWorking + kIdle) <= amounts.at(kWorking));
    }

    // An interrupt that stops a write of a piece rolls SQLite's whole
    // transaction back. The piece fails, and nothing it runs after that
    // (its step takes the stopped write for nothing done) commits on its own.
    void anInterruptedPieceCommitsNothing()
    {
        WriterFile file;
        QVERIFY(file.made);
        SqliteConnection& db = file.writer;
        StepBuild build;
        build.name = QStringLiteral("test structure");
        int stopped = SQLITE_OK;
        build.step = [&](sqlite3* raw, int, bool, StepBuild::Progress* progress) {
            sqlite3_create_function(
                raw, "stop_here", 0, SQLITE_UTF8, &db,
                [](sqlite3_context* context, int, sqlite3_value**) {
                    static_cast<SqliteConnection*>(sqlite3_user_data(context))->interrupt();
                    sqlite3_result_int(context, 1);
                },
                nullptr, nullptr);
            sqlite3_exec(raw, "INSERT INTO T VALUES ('before')", nullptr, nullptr, nullptr);
            stopped = sqlite3_exec(raw,
                                   "INSERT INTO T WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                   "WHERE x < 1000) SELECT stop_here() FROM c",
                                   nullptr, nullptr, nullptr);
            sqlite3_exec(raw, "INSERT INTO T VALUES ('after')", nullptr, nullptr, nullptr);
            progress->whole = true;
            return ErrorCodeString();
        };
        StepBuild::Progress progress;
        const ErrorCodeString result = db.runBuildStep(build, 1, true, &progress);
        QCOMPARE(stopped, SQLITE_INTERRUPT);
        QVERIFY(result.errorCode != 0);
        QVERIFY(!db.inTransaction());
        KeyValueArray rows;
        QCOMPARE(db.runBatch({SqlStatement(QStringLiteral("SELECT group_concat(name, ' ') AS names FROM T"))}, &rows)
                     .errorCode,
                 0);
        QCOMPARE(rows.value(0).value(QStringLiteral("names")), QStringLiteral("a b c"));
    }

    // A builder stopped (as the program's quit stops it) ends with its
    // piece: a piece that its stop interrupted, failing as a making's piece
    // that met damage would (its look stopped, a statement after it breaks
    // a constraint of the search tables), has no check of the file after
    // it. A check under way as the stop comes ends at once, whichever of
    // its statements runs then.
    void aStopEndsWithThePiece_data()
    {
        QTest::addColumn<bool>("duringTheCheck");
        QTest::newRow("stopped in the piece") << false;
        QTest::newRow("stopped in the check of the file") << true;
    }

    void aStopEndsWithThePiece()
    {
        QFETCH(bool, duringTheCheck);
        WriterFile file;
        QVERIFY(file.made);
        // A statement of some seconds, which an interrupt stops.
        const char* const kLong = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 30000000) "
                                  "SELECT COUNT(*) FROM c";
        std::atomic<bool> running{false};
        std::atomic<int> checks{0};
        QMutex mutex;
        QVector<int> checkResults;
        StepBuild build;
        build.name = QStringLiteral("test structure");
        build.step = [&](sqlite3* raw, int, bool, StepBuild::Progress*) {
            if (!duringTheCheck) {
                running = true;
                sqlite3_exec(raw, kLong, nullptr, nullptr, nullptr);
            }
            return ErrorCodeString(1000 + SQLITE_CONSTRAINT, QStringLiteral("NOT NULL constraint failed: kelm_ls_pend.item"));
        };
        BackgroundBuilder::DamageCheck check = [&](const ErrorCodeString&, SqliteConnection& db) {
            ++checks;
            // Two long statements, as a check of the pages and of the rows.
            for (int i = 0; i < 2; ++i) {
                running = true;
                const int code = db.runBatch({SqlStatement(QString::fromLatin1(kLong))}, nullptr).errorCode;
                QMutexLocker lock(&mutex);
                checkResults << code;
            }
            return ErrorCodeString();
        };
        auto builder = std::make_unique<BackgroundBuilder>(file.path, build);
        builder->setDamageCheck(check);
        builder->setOnDamage([](const ErrorCodeString&) {});
        builder->start();
        QTRY_VERIFY(running.load());
        builder.reset();
        QCOMPARE(checks.load(), duringTheCheck ? 1 : 0);
        // Each of the check's statements stopped.
        QCOMPARE(checkResults, duringTheCheck ? (QVector<int>{1000 + SQLITE_INTERRUPT, 1000 + SQLITE_INTERRUPT}) : QVector<int>());
    }

    // A save that comes while a piece holds the file waits the piece out,
    // however long it runs (here many times the save's own time-out), and
    // is in before the builder's next piece.
    void aWaitingSaveGoesBeforeTheNextPiece()
    {
        WriterFile file({SqlStatement(QStringLiteral("CREATE TABLE made (n)")),
                         SqlStatement(QStringLiteral("CREATE TABLE saved (n)"))},
                        2);
        QVERIFY(file.made);
        const QString& path = file.path;
        SqliteConnection& writer = file.writer;
        std::atomic<bool> holding{false};
        std::atomic<bool> heldLongEnough{false};
        std::atomic<qint64> savedAtNextPiece{-1};
        std::atomic<int> pieces{0};
        const qint64 waitsBefore = ConnectionLocks::waitsForPiecesMade();
        StepBuild build;
        build.name = QStringLiteral("test structure");
        build.step = [&](sqlite3* db, int, bool, StepBuild::Progress* progress) {
            const int piece = pieces++;
            progress->total = 3;
            progress->done = piece;
            progress->whole = piece == 2;
            if (sqlite3_exec(db, "INSERT INTO made VALUES (1)", nullptr, nullptr, nullptr) != SQLITE_OK)
                return ErrorCodeString(1000 + sqlite3_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
            if (piece == 1) {
                holding = true;
                // Ten times the writer's time-out in waits for this piece.
                heldLongEnough = holdForWriters(waitsBefore, 20);
            } else if (piece == 2) {
                savedAtNextPiece = countOf(db, "SELECT COUNT(*) FROM saved");
            }
            return ErrorCodeString();
        };
        BackgroundBuilder builder(path, build);
        builder.start();
        QTRY_VERIFY_WITH_TIMEOUT(holding.load(), 20000);
        const ErrorCodeString saved =
            writer.runBatch({SqlStatement(QStringLiteral("INSERT INTO saved VALUES (?)"), {1})}, nullptr);
        QCOMPARE(saved.toString(), ErrorCodeString().toString());
        QVERIFY(heldLongEnough.load());
        QTRY_COMPARE_WITH_TIMEOUT(builder.percent(), 100, 20000);
        QCOMPARE(savedAtNextPiece.load(), 1);
        QCOMPARE(pieces.load(), 3);
    }

    // Saves one after the other while the search tables of a user's file
    // are made in small pieces, some of them held until a save has waited
    // several times its time-out: none fails, and the tables come out whole
    // with every saved meter.
    void noSaveFailsDuringAMaking()
    {
        TemplateDatabaseCopies copies;
        QVERIFY(copies.prepare([](DatabaseHandle& db) {
            QVector<Meter> meters;
            for (int i = 0; i < 40; ++i)
                meters << SyncFixtures::meter(QStringLiteral("M-%1").arg(i, 4, 10, QLatin1Char('0')), i);
            return db.saveMeters(meters).errorCode == 0;
        }));
        const QString copy = copies.nextCopy();
        QVERIFY(!copy.isEmpty());
        QVERIFY(QDir().mkpath(copies.filePath(QStringLiteral("user"))));
        const QString path = QDir(copies.filePath(QStringLiteral("user"))).filePath(QStringLiteral("kelm.db"));
        QVERIFY(QFile::rename(copy, path));
        LocalSearch::useSearchFile(path);
        SqliteTunables::setWriterWaitMs(1);
        SqliteTunables::setBuilderPieceAmount(64);
        const auto restore = qScopeGuard([] {
            SqliteTunables::setWriterWaitMs(0);
            SqliteTunables::setBuilderPieceAmount(0);
        });
        const StepBuild real = LocalSearch::build();
        std::atomic<int> pieces{0};
        std::atomic<int> heldForSaves{0};
        std::atomic<bool> holding{false};
        StepBuild build = real;
        build.step = [&](sqlite3* db, int amount, bool resume, StepBuild::Progress* progress) {
            const ErrorCodeString result = real.step(db, amount, resume, progress);
            if (result.errorCode == 0 && !progress->whole && pieces++ % 3 == 1) {
                holding = true;
                if (holdForWriters(ConnectionLocks::waitsForPiecesMade(), 5))
                    ++heldForSaves;
                holding = false;
            }
            return result;
        };
        DatabaseHandle db(path);
        const qint64 stepsBefore = BackgroundBuilder::stepsMade();
        BackgroundBuilder builder(path, build);
        builder.start();
        // Past the builder's opening, which checks the search file in a
        // transaction of its own.
        QTRY_VERIFY_WITH_TIMEOUT(BackgroundBuilder::stepsMade() > stepsBefore, 20000);
        int saves = 0;
        QStringList failed;
        while (builder.percent() != 100) {
            const ErrorCodeString saved =
                db.saveMeter(SyncFixtures::meter(QStringLiteral("SAVED-%1").arg(saves, 4, 10, QLatin1Char('0')), saves));
            ++saves;
            if (saved.errorCode != 0)
                failed << saved.toString();
            // Saves one after the other would leave the builder no room:
            // the next after a few pieces, or while one is held.
            const qint64 made = BackgroundBuilder::stepsMade();
            while (BackgroundBuilder::stepsMade() < made + 3 && !holding && builder.percent() != 100)
                QThread::msleep(1);
        }
        QCOMPARE(failed, QStringList());
        QVERIFY2(heldForSaves.load() >= 2, qPrintable(QString::number(heldForSaves.load())));
        QVERIFY(db.hasLocalSearch());
        KeyValueArray rows;
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("SELECT COUNT(*) AS n FROM \"Meter\"")), &rows).errorCode, 0);
        QCOMPARE(rows.value(0).value(QStringLiteral("n")).toInt(), 40 + saves);
    }

    // A search that runs on past its grace holds the making once, not at
    // every piece: the making is whole while the search still runs. Every
    // piece's commit interrupts it: it starts again after each, or, read
    // from the templates, waits for the making's end and is asked again. A
    // newer request then ends it, and only the newer one's rows come back.
    void aLongSearchHoldsTheMakingOnce_data()
    {
        QTest::addColumn<bool>("templated");
        QTest::newRow("a search") << false;
        QTest::newRow("a template's search") << true;
    }

    void aLongSearchHoldsTheMakingOnce()
    {
        QFETCH(bool, templated);
        WriterFile file;
        QVERIFY(file.made);
        const QString& path = file.path;
        SqliteConnection& probe = file.writer;
        SqliteTunables::setBuilderSearchGraceMs(100);
        const auto restore = qScopeGuard([] { SqliteTunables::setBuilderSearchGraceMs(0); });
        std::atomic<int> spins{0};
        // Set before the runner: its connection, opened as its thread
        // starts, sees statements only with the hook already set.
        SqliteTunables::setStatementHook([&spins](SqliteConnection&, const QString& sql) {
            if (sql.contains(QLatin1String("4000000000")))
                ++spins;
        });
        const auto unhook = qScopeGuard([] { SqliteTunables::setStatementHook(nullptr); });
        SearchRunner runner(path);
        QSignalSpy finished(&runner, &SearchRunner::finished);
        auto ways = std::make_shared<QVector<bool>>();
        auto mutex = std::make_shared<QMutex>();
        if (templated) {
            runner.submit(prepared([](bool) { return spinningCount(QStringLiteral("T")); }, ways, mutex));
        } else {
            SearchRunner::Request plain;
            plain.count = spinningCount(QStringLiteral("T"));
            runner.submit(plain);
        }
        QTRY_VERIFY_WITH_TIMEOUT(spins.load() > 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(probe.readersBusy(), 10000);

        constexpr int kPieces = 20;
        std::atomic<int> pieces{0};
        StepBuild build;
        build.name = QStringLiteral("test structure");
        build.step = [&](sqlite3*, int, bool, StepBuild::Progress* progress) {
            const int piece = pieces++;
            progress->total = kPieces;
            progress->done = piece;
            progress->whole = piece == kPieces;
            return ErrorCodeString();
        };
        const qint64 waitsBefore = BackgroundBuilder::searchWaits();
        const qint64 pausesBefore = BackgroundBuilder::searchPauses();
        BackgroundBuilder builder(path, build);
        builder.start();
        QTRY_COMPARE_WITH_TIMEOUT(builder.percent(), 100, 30000);
        QCOMPARE(BackgroundBuilder::searchWaits() - waitsBefore, 1);
        QVERIFY(runner.isSearching());
        // Started again after each piece that interrupted it; read from the
        // templates, it waited for the making's end and was asked again.
        QVERIFY2(spins.load() <= (templated ? 2 : kPieces + 2), qPrintable(QString::number(spins.load())));
        // The pieces write the file it reads: they left it room, running.
        if (!templated)
            QVERIFY(BackgroundBuilder::searchPauses() > pausesBefore);
        QTRY_VERIFY_WITH_TIMEOUT(probe.readersBusy(), 10000);
        QCOMPARE(finished.count(), 0);

        const quint64 newer = runner.submit(prepared([](bool) { return SqlStatement(QStringLiteral("SELECT count(*) AS numRecords FROM T")); }, ways, mutex));
        QVERIFY(finished.wait(10000));
        // The newer one's result alone, and the last: nothing more follows.
        QCOMPARE(finished.count(), 1);
        QVERIFY(!runner.isSearching());
        const auto result = finished.first().first().value<SearchRunner::Result>();
        QCOMPARE(result.generation, newer);
        QCOMPARE(result.error.toString(), ErrorCodeString().toString());
        QCOMPARE(result.countRows.value(0).value(QStringLiteral("numRecords")), QStringLiteral("3"));
    }

    // A search read from the templates that a piece stopped waits for the
    // making's end only while the making runs: a making that stops at that
    // same piece (failed, or whole at once) or whose builder closes has the
    // search asked again at once.
    void aSearchWaitsOnlyWhileTheMakingRuns_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("fails at its first piece") << "fails";
        QTest::newRow("whole at its first piece") << "whole";
        QTest::newRow("its builder closes") << "closes";
    }

    void aSearchWaitsOnlyWhileTheMakingRuns()
    {
        QFETCH(QString, end);
        WriterFile file;
        QVERIFY(file.made);
        const QString& path = file.path;
        SqliteConnection& probe = file.writer;
        SqliteTunables::setBuilderSearchGraceMs(1);
        const auto restore = qScopeGuard([] { SqliteTunables::setBuilderSearchGraceMs(0); });
        std::atomic<int> spins{0};
        SqliteTunables::setStatementHook([&spins](SqliteConnection&, const QString& sql) {
            if (sql.contains(QLatin1String("4000000000")))
                ++spins;
        });
        const auto unhook = qScopeGuard([] { SqliteTunables::setStatementHook(nullptr); });
        SearchRunner runner(path);
        auto ways = std::make_shared<QVector<bool>>();
        auto mutex = std::make_shared<QMutex>();
        runner.submit(prepared([](bool) { return spinningCount(QStringLiteral("T")); }, ways, mutex));
        QTRY_VERIFY_WITH_TIMEOUT(spins.load() > 0 && probe.readersBusy(), 10000);

        std::atomic<int> pieces{0};
        std::atomic<int> spinsWaiting{-1};
        std::atomic<bool> closing{false};
        StepBuild build;
        build.name = QStringLiteral("test structure");
        build.step = [&](sqlite3* db, int, bool, StepBuild::Progress* progress) {
            const int piece = pieces++;
            progress->total = 10;
            progress->done = piece;
            if (piece == 0) {
                // As a piece that found the file locked by the search: it
                // stops the search and waits for it to let go.
                const QByteArray file(sqlite3_db_filename(db, "main"));
                FileTraffic::instance().lockBusy(file, nullptr, true);
                const QDeadlineTimer bound(10000);
                while (FileTraffic::instance().readersBusy(file, nullptr) && !bound.hasExpired())
                    QThread::msleep(1);
                // Room for the search to see the piece wait (one that does
                // not wait only starts again).
                QThread::msleep(50);
                spinsWaiting = spins.load();
                if (end == QLatin1String("fails"))
                    return ErrorCodeString(1000 + SQLITE_ERROR, QStringLiteral("a piece failed"));
                progress->whole = end == QLatin1String("whole");
                return ErrorCodeString();
            }
            // Closing: the builder is destroyed while the making runs.
            while (!closing.load())
                QThread::msleep(1);
            return ErrorCodeString();
        };
        auto builder = std::make_unique<BackgroundBuilder>(path, build);
        builder->start();
        QTRY_VERIFY_WITH_TIMEOUT(spinsWaiting.load() >= 0, 20000);
        if (end == QLatin1String("closes")) {
            QTRY_VERIFY_WITH_TIMEOUT(pieces.load() >= 2, 10000);
            closing = true;
            builder.reset();
        }
        // Asked again: its statement runs once more, of its own request.
        QTRY_VERIFY_WITH_TIMEOUT(spins.load() > spinsWaiting.load(), 10000);
        QVERIFY(runner.isSearching());
        closing = true;
    }

    // A search read from the templates that a piece stops before it had its
    // grace starts again once that piece is done, and the next piece waits
    // for it: its rows come while the making runs, not after it.
    void aSearchStoppedBeforeItsGraceHasItThen()
    {
        WriterFile file;
        QVERIFY(file.made);
        const QString& path = file.path;
        const auto bounded = [](const std::function<bool()>& done) {
            const QDeadlineTimer bound(20000);
            while (!done() && !bound.hasExpired())
                QThread::msleep(1);
            return done();
        };
        std::atomic<bool> begun{false};
        std::atomic<bool> stopped{false};
        // The search's first statement holds at its start until the first
        // piece stopped it.
        SqliteTunables::setStatementHook([&](SqliteConnection&, const QString& sql) {
            if (QThread::currentThread()->objectName() == QLatin1String("search")
                && sql.startsWith(QLatin1String("SELECT count(*)")) && !begun.exchange(true))
                bounded([&] { return stopped.load(); });
        });
        const auto unhook = qScopeGuard([] { SqliteTunables::setStatementHook(nullptr); });
        constexpr int kPieces = 3;
        std::atomic<int> pieces{0};
        std::atomic<int> piecesAtRows{-1};
        SearchRunner runner(path);
        QSignalSpy finished(&runner, &SearchRunner::finished);
        connect(&runner, &SearchRunner::finished, this, [&] { piecesAtRows = pieces.load(); });
        StepBuild build;
        build.name = QStringLiteral("test structure");
        build.step = [&](sqlite3* db, int, bool, StepBuild::Progress* progress) {
            const int piece = pieces++;
            progress->total = kPieces;
            progress->done = piece;
            progress->whole = piece == kPieces;
            if (piece == 0 && bounded([&] { return begun.load(); })) {
                // As a piece that found the file locked by the search.
                FileTraffic::instance().lockBusy(QByteArray(sqlite3_db_filename(db, "main")), nullptr, true);
                stopped = true;
                // Room for the search to see the piece wait.
                QThread::msleep(50);
            } else if (piece == 1) {
                // The next piece goes on once the search's rows came.
                bounded([&] { return piecesAtRows.load() >= 0; });
            }
            return ErrorCodeString();
        };
        BackgroundBuilder builder(path, build);
        builder.start();
        QTRY_VERIFY_WITH_TIMEOUT(pieces.load() > 0, 10000);
        runner.submit(prepared([](bool) { return SqlStatement(QStringLiteral("SELECT count(*) AS numRecords FROM T")); },
                               std::make_shared<QVector<bool>>(), std::make_shared<QMutex>()));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        // Before the second piece (its grace), or during it at the latest.
        QVERIFY2(piecesAtRows.load() <= 2, qPrintable(QString::number(piecesAtRows.load())));
        QCOMPARE(finished.first().first().value<SearchRunner::Result>().countRows.value(0).value(
                     QStringLiteral("numRecords")),
                 QStringLiteral("3"));
        QTRY_COMPARE_WITH_TIMEOUT(builder.percent(), 100, 30000);
    }

    // A search's grace is its request's: granted once, not again when the
    // same search runs its next statement after a moment without one
    // (here between its page and its count), while the making goes on.
    void aSearchHasItsGraceOnce()
    {
        WriterFile file;
        QVERIFY(file.made);
        const QString& path = file.path;
        SqliteConnection& probe = file.writer;
        SqliteTunables::setBuilderSearchGraceMs(100);
        const auto restore = qScopeGuard([] {
            BuilderHold::release();
            SqliteTunables::setBuilderSearchGraceMs(0);
        });
        constexpr int kPieces = 8;
        std::atomic<int> pieces{0};
        const qint64 waitsBefore = BackgroundBuilder::searchWaits();
        const qint64 stepsBefore = BackgroundBuilder::stepsMade();
        const auto bounded = [](const std::function<bool()>& done) {
            const QDeadlineTimer bound(20000);
            while (!done() && !bound.hasExpired())
                QThread::msleep(1);
        };
        // On the search thread, as each statement begins (it runs then): the
        // page waits until its grace began, the count until a piece after
        // the builder's hold ran.
        SqliteTunables::setStatementHook([&](SqliteConnection&, const QString& sql) {
            if (QThread::currentThread()->objectName() != QLatin1String("search"))
                return;
            if (sql.startsWith(QLatin1String("SELECT name FROM T"))) {
                bounded([&] { return BackgroundBuilder::searchWaits() > waitsBefore; });
            } else if (sql.startsWith(QLatin1String("SELECT count(*)"))) {
                const int held = pieces.load();
                BuilderHold::release();
                bounded([&] { return pieces.load() > held; });
            }
        });
        const auto unhook = qScopeGuard([] { SqliteTunables::setStatementHook(nullptr); });
        SearchRunner runner(path);
        QSignalSpy finished(&runner, &SearchRunner::finished);
        // Between the page and the count: until the builder holds.
        runner.setCountGate([&] { bounded([&] { return BackgroundBuilder::stepsMade() >= stepsBefore + 3; }); });
        SearchRunner::Request request;
        request.pageFirst = true;
        request.count = SqlStatement(QStringLiteral("SELECT count(*) AS numRecords FROM T"));
        request.page = [](const KeyValueArray&) { return SqlStatement(QStringLiteral("SELECT name FROM T ORDER BY name")); };
        runner.submit(request);
        QTRY_VERIFY_WITH_TIMEOUT(probe.readersBusy(), 10000);

        StepBuild build;
        build.name = QStringLiteral("test structure");
        build.step = [&](sqlite3*, int, bool, StepBuild::Progress* progress) {
            const int piece = pieces++;
            progress->total = kPieces;
            progress->done = piece;
            progress->whole = piece == kPieces;
            return ErrorCodeString();
        };
        BuilderHold::hold(3);
        BackgroundBuilder builder(path, build);
        builder.start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(builder.percent(), 100, 30000);
        QCOMPARE(BackgroundBuilder::searchWaits() - waitsBefore, 1);
        QCOMPARE(finished.at(1).first().value<SearchRunner::Result>().countRows.value(0).value(
                     QStringLiteral("numRecords")),
                 QStringLiteral("3"));
    }

    // A read-only connection (a backup's) that finds the file locked waits
    // as a reader does: the searches of the file go on.
    void aReadOnlyConnectionInterruptsNobody()
    {
        WriterFile file(WriterFile::threeNames(), 5);
        QVERIFY(file.made);
        const QString& path = file.path;
        SqliteConnection& probe = file.writer;
        // A search that reads no table, so that it holds no lock: only an
        // interrupt ends it.
        SqliteConnection search;
        search.setYieldsToWriters(true);
        QCOMPARE(search.open(path, true, false).errorCode, 0);
        std::atomic<bool> searchEnded{false};
        std::unique_ptr<QThread> searching(QThread::create([&] {
            search.runBatch({SqlStatement(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                                         "FROM c WHERE x < 4000000000) SELECT max(x) FROM c"))},
                            nullptr);
            searchEnded = true;
        }));
        searching->start();
        const auto stopSearch = qScopeGuard([&] {
            search.interrupt();
            searching->wait();
        });
        QTRY_VERIFY_WITH_TIMEOUT(probe.readersBusy(), 10000);
        // Another program holds the file's lock a while after the read began.
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
        const auto closeOther = qScopeGuard([other] { sqlite3_close(other); });
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        std::atomic<bool> readBegun{false};
        SqliteTunables::setStatementHook([&readBegun](SqliteConnection&, const QString& sql) {
            if (sql.startsWith(QLatin1String("SELECT count(*)")))
                readBegun = true;
        });
        const auto unhook = qScopeGuard([] { SqliteTunables::setStatementHook(nullptr); });
        std::unique_ptr<QThread> releasing(QThread::create([&] {
            const QDeadlineTimer bound(10000);
            while (!readBegun && !bound.hasExpired())
                QThread::msleep(1);
            // Some of the reader's waits first.
            QThread::msleep(50);
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        }));
        releasing->start();
        SqliteConnection backup;
        backup.setNoCompanion(true);
        QCOMPARE(backup.open(path, true, false).errorCode, 0);
        KeyValueArray rows;
        const ErrorCodeString read = backup.runBatch({SqlStatement(QStringLiteral("SELECT count(*) AS n FROM T"))}, &rows);
        QVERIFY(releasing->wait(20000));
        QCOMPARE(read.toString(), ErrorCodeString().toString());
        QCOMPARE(rows.value(0).value(QStringLiteral("n")), QStringLiteral("3"));
        QVERIFY(!searchEnded.load());
    }

    // A search read from the templates during the making (one of minutes
    // here) stops once the making is whole and is asked of the search
    // tables: its rows come after the making, from them.
    void aSearchDuringTheMakingIsAskedAgainAfterIt()
    {
        TemplateDatabaseCopies copies;
        const QString path = userFileWithout(copies, 40);
        QVERIFY(!path.isEmpty());
        SqliteTunables::setBuilderPieceAmount(8);
        SqliteTunables::setBuilderSearchGraceMs(100);
        const auto restore = qScopeGuard([] {
            BuilderHold::release();
            SqliteTunables::setBuilderPieceAmount(0);
            SqliteTunables::setBuilderSearchGraceMs(0);
        });
        const qint64 stepsBefore = BackgroundBuilder::stepsMade();
        BuilderHold::hold(3);
        BackgroundBuilder builder(path, LocalSearch::build());
        builder.start();
        QTRY_VERIFY_WITH_TIMEOUT(BackgroundBuilder::stepsMade() >= stepsBefore + 3, 20000);
        QVERIFY(builder.percent() < 100);

        const QString pattern = QStringLiteral("%M-001%");
        SearchRunner runner(path);
        QSignalSpy finished(&runner, &SearchRunner::finished);
        auto ways = std::make_shared<QVector<bool>>();
        auto mutex = std::make_shared<QMutex>();
        runner.submit(prepared(
            [pattern](bool local) {
                return local ? MeterSearchFiles::query(pattern, true).countStatement() : spinningCount(QStringLiteral("Meter"));
            },
            ways, mutex));
        const auto asked = [&] {
            QMutexLocker lock(mutex.get());
            return *ways;
        };
        // The search tables are tried first, found not whole before any
        // read of them: the template.
        QTRY_COMPARE_WITH_TIMEOUT(asked(), (QVector<bool>{true, false}), 10000);
        BuilderHold::release();
        QVERIFY(finished.wait(30000));
        QCOMPARE(builder.percent(), 100);
        QCOMPARE(asked(), (QVector<bool>{true, false, true}));
        const auto result = finished.first().first().value<SearchRunner::Result>();
        QCOMPARE(result.error.toString(), ErrorCodeString().toString());
        DatabaseHandle db(path);
        KeyValueArray expected;
        QCOMPARE(db.querySqlite3(MeterSearchFiles::query(pattern, false).countStatement(), &expected).errorCode, 0);
        QCOMPARE(expected.value(0).value(QStringLiteral("numRecords")), QStringLiteral("10"));
        QCOMPARE(result.countRows.value(0).value(QStringLiteral("numRecords")), QStringLiteral("10"));
    }

    // A making run in one pass on a writer's connection holds no piece back
    // once it ends: the file's builder finds it whole while that
    // connection stays open.
    void aMakingInOnePassHoldsNoPieceBack()
    {
        TemplateDatabaseCopies copies;
        const QString path = userFileWithout(copies, 40);
        QVERIFY(!path.isEmpty());
        DatabaseHandle db(path);
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        BackgroundBuilder builder(path, LocalSearch::build());
        builder.start();
        QTRY_COMPARE_WITH_TIMEOUT(builder.percent(), 100, 20000);
        QVERIFY(db.hasLocalSearch());
    }

    // A making that cannot begin (kelm.db turned to WAL mode by another
    // program, which keeps it open so) is logged once, however often the
    // searches wake the builder, and says that the searches use their
    // templates.
    void aStoppedMakingIsLoggedOnce()
    {
        TemplateDatabaseCopies copies;
        const QString path = userFileWithout(copies, 3);
        QVERIFY(!path.isEmpty());
        sqlite3* other = nullptr;
        const auto closeOther = qScopeGuard([&other] { sqlite3_close(other); });
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "PRAGMA journal_mode = WAL; SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr,
                              nullptr),
                 SQLITE_OK);
        std::atomic<int> ended{0};
        SqliteTunables::setStatementHook([&ended](SqliteConnection&, const QString& sql) {
            if (QThread::currentThread()->objectName() == QLatin1String("builder") && sql.startsWith(QLatin1String("ROLLBACK")))
                ++ended;
        });
        const auto unhook = qScopeGuard([] { SqliteTunables::setStatementHook(nullptr); });
        LogCapture log;
        BackgroundBuilder builder(path, LocalSearch::build());
        builder.start();
        for (int i = 1; i <= 5; ++i) {
            builder.wake();
            QTRY_VERIFY_WITH_TIMEOUT(ended.load() >= i, 10000);
        }
        QCOMPARE(builder.percent(), -1);
        QCOMPARE(log.count(QStringLiteral("change counter cannot be read")), 1);
        QVERIFY(log.contains(QStringLiteral("the searches use their templates")));
    }
};

KELM_TEST_GUILESS_MAIN(TestBackgroundBuilder)
#include "tst_backgroundbuilder.moc"
