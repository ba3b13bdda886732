#include "database/BackgroundBuilder.h"
#include "database/DatabaseHandle.h"
#include "database/LocalSearch.h"
#include "database/SqliteConnection.h"
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"
#include "support/sync/SyncFixtures.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QScopeGuard>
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
    while (SqliteConnection::waitsForPiecesMade() < from + steps) {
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

    // A save that comes while a piece holds the file waits the piece out,
    // however long it runs (here many times the save's own time-out), and
    // is in before the builder's next piece.
    void aWaitingSaveGoesBeforeTheNextPiece()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("file.db"));
        SqliteConnection writer;
        QCOMPARE(writer.open(path, false, false).errorCode, 0);
        QCOMPARE(writer.runBatch({SqlStatement(QStringLiteral("CREATE TABLE made (n)")),
                                  SqlStatement(QStringLiteral("CREATE TABLE saved (n)"))},
                                 nullptr)
                     .errorCode,
                 0);
        SqliteConnection::setWriterWaitMs(2);
        const auto restore = qScopeGuard([] { SqliteConnection::setWriterWaitMs(0); });
        std::atomic<bool> holding{false};
        std::atomic<bool> heldLongEnough{false};
        std::atomic<qint64> savedAtNextPiece{-1};
        std::atomic<int> pieces{0};
        const qint64 waitsBefore = SqliteConnection::waitsForPiecesMade();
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
        SqliteConnection::setWriterWaitMs(1);
        BackgroundBuilder::setStepAmount(64);
        const auto restore = qScopeGuard([] {
            SqliteConnection::setWriterWaitMs(0);
            BackgroundBuilder::setStepAmount(0);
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
                if (holdForWriters(SqliteConnection::waitsForPiecesMade(), 5))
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
};

KELM_TEST_GUILESS_MAIN(TestBackgroundBuilder)
#include "tst_backgroundbuilder.moc"
