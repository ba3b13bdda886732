#include "database/DatabaseHandle.h"
#include "database/search/SearchConnection.h"
#include "database/search/SearchRunner.h"
#include "support/CountGate.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>

#include <cstdio>

namespace {

// Counts the rows of T; while T holds exactly `spinRows` rows it first
// spins for a very long time (minutes), so only an interrupt ends it.
SqlStatement spinningCount(int spinRows)
{
    return SqlStatement(QStringLiteral("SELECT (SELECT count(*) FROM T) AS numRecords, "
                                       "CASE WHEN (SELECT count(*) FROM T) = ? THEN "
                                       "(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                       "WHERE x < 4000000000) SELECT max(x) FROM c) ELSE 0 END AS spin"),
                        {spinRows});
}

SqlStatement plainCount()
{
    return SqlStatement(QStringLiteral("SELECT count(*) AS numRecords FROM T"));
}

// The page of names: as many as the count found, in order.
SearchRunner::Request countAndNames()
{
    SearchRunner::Request request;
    request.count = plainCount();
    request.page = [](const KeyValueArray& counted) {
        const qint64 n = counted.isEmpty() ? 0 : counted.first().value(QStringLiteral("numRecords")).toLongLong();
        return SqlStatement(QStringLiteral("SELECT name FROM T ORDER BY name LIMIT ?"), {n});
    };
    return request;
}

QStringList names(const KeyValueArray& rows)
{
    QStringList out;
    for (const KeyValues& row : rows)
        out << row.value(QStringLiteral("name"));
    return out;
}

// The page of names before its count, which counts the rows of T with
// `count`.
SearchRunner::Request pageThenCount(const SqlStatement& count)
{
    SearchRunner::Request request;
    request.pageFirst = true;
    request.count = count;
    request.page = [](const KeyValueArray& counted) {
        return counted.isEmpty() ? SqlStatement(QStringLiteral("SELECT name FROM T ORDER BY name")) : SqlStatement();
    };
    return request;
}

// Counts the times the search thread takes `request` up, just before its
// statements run.
SearchRunner::Request watched(SearchRunner::Request request, std::shared_ptr<std::atomic<int>> takenUp)
{
    request.prepare = [takenUp](SearchRunner::Request&, bool) { ++*takenUp; };
    return request;
}

// Far longer than load holds up a prompt step, far shorter than the minutes
// of a spinning search that would block it.
constexpr qint64 promptMs = 3000;

// The longest gap between ticks of a 5 ms timer while `wait` runs the loop.
qint64 longestStall(int waitMs)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = qMax(longest, now - last);
        last = now;
    });
    tick.start(5);
    QTest::qWait(waitMs);
    return qMax(longest, clock.elapsed() - last);
}

} // namespace

class TestSearchRunner : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString path;

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        static int n = 0;
        path = dir.filePath(QStringLiteral("s%1.db").arg(++n));
        QFile(path).open(QIODevice::WriteOnly);
        DatabaseHandle db(path);
        QCOMPARE(db.querySqlite3(QStringLiteral("CREATE TABLE T(recordKey INTEGER PRIMARY KEY, name TEXT);"
                                                "INSERT INTO T(name) VALUES('c'), ('a'), ('b');"),
                                 nullptr)
                     .errorCode,
                 0);
    }

    void countThenPageBuiltFromTheCount()
    {
        SearchRunner runner(path);
        QSignalSpy finished(&runner, &SearchRunner::finished);
        QSignalSpy searching(&runner, &SearchRunner::searchingChanged);
        const quint64 generation = runner.submit(countAndNames());
        QVERIFY(runner.isSearching());
        QVERIFY(finished.wait(10000));
        const auto result = finished.first().first().value<SearchRunner::Result>();
        QCOMPARE(result.generation, generation);
        QCOMPARE(result.error.errorCode, 0);
        QVERIFY(result.counted && result.paged);
        QCOMPARE(result.countRows.first().value(QStringLiteral("numRecords")), QStringLiteral("3"));
        QCOMPARE(names(result.rows), (QStringList{"a", "b", "c"}));
        QVERIFY(!runner.isSearching());
        QCOMPARE(searching.count(), 2);

        QCOMPARE(result.statement.sql, QStringLiteral("SELECT name FROM T ORDER BY name LIMIT ?"));
        QCOMPARE(result.statement.params, QVector<QVariant>{qint64(3)});

        // A failing count ends the search: no page. The result names the
        // statement that failed, as it ran.
        SearchRunner::Request broken = countAndNames();
        broken.count = SqlStatement(QStringLiteral("SELECT count(*) FROM NoSuchTable"));
        runner.submit(broken);
        QVERIFY(finished.wait(10000));
        const auto failed = finished.last().first().value<SearchRunner::Result>();
        QVERIFY(failed.error.errorCode != 0);
        QVERIFY(failed.counted && !failed.paged);
        QCOMPARE(failed.statement.sql, broken.count.sql);
    }

    // A page asked first comes back at once, alone; its count, held,
    // follows in a result of its own, and the search is on until then.
    void pageFirstComesBeforeItsCount()
    {
        SearchRunner runner(path);
        CountGate gate;
        runner.setCountGate(gate.hold());
        auto letGo = qScopeGuard([&] { gate.go.release(100); });
        QSignalSpy finished(&runner, &SearchRunner::finished);
        QSignalSpy searching(&runner, &SearchRunner::searchingChanged);
        const quint64 generation = runner.submit(pageThenCount(plainCount()));
        QVERIFY(finished.wait(10000));
        const auto page = finished.first().first().value<SearchRunner::Result>();
        QCOMPARE(page.generation, generation);
        QCOMPARE(page.error.errorCode, 0);
        QVERIFY(page.paged && !page.counted && page.countFollows);
        QCOMPARE(names(page.rows), (QStringList{"a", "b", "c"}));
        QTRY_COMPARE_WITH_TIMEOUT(gate.held.load(), 1, 10000);
        QVERIFY(runner.isSearching());
        QCOMPARE(searching.count(), 1);
        QCOMPARE(finished.count(), 1);

        gate.go.release();
        QVERIFY(finished.wait(10000));
        const auto count = finished.last().first().value<SearchRunner::Result>();
        QCOMPARE(count.generation, generation);
        QCOMPARE(count.error.errorCode, 0);
        QVERIFY(count.counted && !count.paged && !count.countFollows);
        QCOMPARE(count.countRows.first().value(QStringLiteral("numRecords")), QStringLiteral("3"));
        QVERIFY(!runner.isSearching());
        QCOMPARE(searching.count(), 2);
        QCOMPARE(finished.count(), 2);

        // A failing page ends the search: no count.
        SearchRunner::Request broken = pageThenCount(plainCount());
        broken.page = [](const KeyValueArray&) { return SqlStatement(QStringLiteral("SELECT name FROM NoSuchTable")); };
        runner.submit(broken);
        QVERIFY(finished.wait(10000));
        const auto failed = finished.last().first().value<SearchRunner::Result>();
        QVERIFY(failed.error.errorCode != 0);
        QVERIFY(failed.paged && !failed.counted && !failed.countFollows);
        QCOMPARE(failed.statement.sql, QStringLiteral("SELECT name FROM NoSuchTable"));
        QVERIFY(!runner.isSearching());
        QCOMPARE(gate.held.load(), 1);
    }

    // A newer request after an older one's page drops that page's count,
    // held before it starts or running: only the newer results follow.
    void newerRequestDropsTheOlderCount_data()
    {
        QTest::addColumn<bool>("running");
        QTest::newRow("held before it starts") << false;
        QTest::newRow("running") << true;
    }

    void newerRequestDropsTheOlderCount()
    {
        QFETCH(bool, running);
        SearchRunner runner(path);
        CountGate gate;
        if (!running)
            runner.setCountGate(gate.hold());
        auto letGo = qScopeGuard([&] { gate.go.release(100); });
        QSignalSpy finished(&runner, &SearchRunner::finished);
        const quint64 older = runner.submit(pageThenCount(running ? spinningCount(3) : plainCount()));
        QVERIFY(finished.wait(10000));
        QVERIFY(finished.first().first().value<SearchRunner::Result>().countFollows);
        if (!running)
            QTRY_COMPARE_WITH_TIMEOUT(gate.held.load(), 1, 10000);
        QVERIFY(runner.isSearching());

        const quint64 newer = runner.submit(countAndNames());
        gate.go.release();
        // The older count, had it come, would have come first.
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.count(), 2);
        const auto result = finished.last().first().value<SearchRunner::Result>();
        QCOMPARE(result.generation, newer);
        QVERIFY(result.counted && result.paged);
        QCOMPARE(names(result.rows), (QStringList{"a", "b", "c"}));
        QVERIFY(!runner.isSearching());
        QVERIFY(newer > older);
    }

    void searchConnectionOnlyReads()
    {
        SearchConnection connection(path);
        KeyValueArray rows;
        QCOMPARE(connection.run(plainCount(), &rows).errorCode, 0);
        QCOMPARE(rows.first().value(QStringLiteral("numRecords")), QStringLiteral("3"));
        QVERIFY(connection.run(SqlStatement(QStringLiteral("DELETE FROM T")), nullptr).errorCode != 0);
        DatabaseHandle db(path);
        QCOMPARE(db.getNumTableRecords(QStringLiteral("T")), 3);
        SearchConnection missing(dir.filePath(QStringLiteral("none.db")));
        QCOMPARE(missing.run(plainCount(), &rows).errorCode, 101);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.db"))));
    }

    // A database written over the path (as a sync replaces kelm.db) is read
    // anew, not the file that was open before.
    void replacedFileIsOpenedAnew()
    {
        SearchConnection connection(path);
        KeyValueArray rows;
        QCOMPARE(connection.run(plainCount(), &rows).errorCode, 0);
        QCOMPARE(rows.first().value(QStringLiteral("numRecords")), QStringLiteral("3"));

        const QString other = path + QStringLiteral(".new");
        QVERIFY(QFile::copy(path, other));
        QCOMPARE(DatabaseHandle(other).querySqlite3(QStringLiteral("INSERT INTO T(name) VALUES('d'), ('e')"), nullptr)
                     .errorCode,
                 0);
        QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
        rows.clear();
        QCOMPARE(connection.run(plainCount(), &rows).errorCode, 0);
        QCOMPARE(rows.first().value(QStringLiteral("numRecords")), QStringLiteral("5"));
    }

    // A long search replaced by a newer one is interrupted: only the newer
    // one's rows come back, and soon.
    void newerRequestInterruptsTheOlder()
    {
        SearchRunner runner(path);
        QSignalSpy finished(&runner, &SearchRunner::finished);
        SearchRunner::Request slow;
        slow.count = spinningCount(3);
        // Built only from a count that ran to its end.
        auto olderPaged = std::make_shared<std::atomic<int>>(0);
        slow.page = [olderPaged](const KeyValueArray&) {
            ++*olderPaged;
            return SqlStatement(QStringLiteral("SELECT 'old' AS name"));
        };
        auto takenUp = std::make_shared<std::atomic<int>>(0);
        const quint64 older = runner.submit(watched(slow, takenUp));
        QTRY_COMPARE_WITH_TIMEOUT(takenUp->load(), 1, 10000);
        QVERIFY(runner.isSearching());

        QElapsedTimer clock;
        clock.start();
        const quint64 newer = runner.submit(countAndNames());
        QVERIFY(newer > older);
        QVERIFY(finished.wait(10000));
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        // One search thread: the older one ended before the newer began,
        // its page never built, and its result (had it one) came first.
        QCOMPARE(olderPaged->load(), 0);
        QCOMPARE(finished.count(), 1);
        const auto result = finished.first().first().value<SearchRunner::Result>();
        QCOMPARE(result.generation, newer);
        QCOMPARE(names(result.rows), (QStringList{"a", "b", "c"}));

        // Cancelled outright: nothing comes back, and the runner goes down
        // at once though its statement would run for minutes.
        auto spinning = std::make_unique<SearchRunner>(path);
        QSignalSpy none(spinning.get(), &SearchRunner::finished);
        auto spinTakenUp = std::make_shared<std::atomic<int>>(0);
        spinning->submit(watched(slow, spinTakenUp));
        QTRY_COMPARE_WITH_TIMEOUT(spinTakenUp->load(), 1, 10000);
        spinning->cancel();
        QVERIFY(!spinning->isSearching());
        spinning->submit(watched(slow, spinTakenUp));
        QTRY_COMPARE_WITH_TIMEOUT(spinTakenUp->load(), 2, 10000);
        // The cancelled one ended before the next was taken up: its page
        // never built, and no result of it was posted.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(olderPaged->load(), 0);
        QCOMPARE(none.count(), 0);
        clock.restart();
        spinning.reset();
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    // A newer request ends the older one's running statement, whatever it
    // is doing: interrupted (a statement of minutes, its count gives no
    // rows for the older page), and the newer one's statements begin.
    void newerRequestEndsTheRunningStatementAtOnce_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("spinning count") << spinningCount(3).sql;
        QTest::newRow("sorting") << QStringLiteral("SELECT count(*) AS numRecords FROM (WITH RECURSIVE c(x) AS "
                                                   "(SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 4000000000) "
                                                   "SELECT x FROM c ORDER BY -x)");
        QTest::newRow("grouping") << QStringLiteral("SELECT count(*) AS numRecords FROM (WITH RECURSIVE c(x) AS "
                                                    "(SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 4000000000) "
                                                    "SELECT x % 1000003 AS k, count(*) FROM c GROUP BY k)");
    }

    void newerRequestEndsTheRunningStatementAtOnce()
    {
        QFETCH(QString, sql);
        SearchRunner runner(path);
        QSignalSpy finished(&runner, &SearchRunner::finished);
        SearchRunner::Request slow;
        slow.count = SqlStatement(sql, sql.contains(QLatin1Char('?')) ? QVector<QVariant>{3} : QVector<QVariant>{});
        // Built only from a count that ran to its end.
        auto olderPaged = std::make_shared<std::atomic<int>>(0);
        slow.page = [olderPaged](const KeyValueArray&) {
            ++*olderPaged;
            return SqlStatement(QStringLiteral("SELECT 'old' AS name"));
        };
        auto olderTakenUp = std::make_shared<std::atomic<int>>(0);
        runner.submit(watched(slow, olderTakenUp));
        QTRY_COMPARE_WITH_TIMEOUT(olderTakenUp->load(), 1, 10000);
        // Well inside the statement.
        QTest::qWait(300);
        QVERIFY(runner.isSearching());

        auto newerTakenUp = std::make_shared<std::atomic<int>>(0);
        const quint64 newer = runner.submit(watched(countAndNames(), newerTakenUp));
        // One search thread: the newer one begins once the older statement
        // has ended, which only an interrupt ends before minutes.
        QTRY_COMPARE_WITH_TIMEOUT(newerTakenUp->load(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QCOMPARE(olderPaged->load(), 0);
        const auto result = finished.first().first().value<SearchRunner::Result>();
        QCOMPARE(result.generation, newer);
        QCOMPARE(names(result.rows), (QStringList{"a", "b", "c"}));
        QVERIFY(!runner.isSearching());
    }

    // The GUI thread goes on while a search runs: its own reads of the same
    // file take no process-wide lock held by the search, and its event loop
    // keeps turning.
    void searchBlocksNeitherTheCallerNorItsReads()
    {
        SearchRunner runner(path);
        QSignalSpy finished(&runner, &SearchRunner::finished);
        SearchRunner::Request slow;
        slow.count = spinningCount(3);
        auto takenUp = std::make_shared<std::atomic<int>>(0);
        QElapsedTimer clock;
        clock.start();
        runner.submit(watched(slow, takenUp));
        QVERIFY2(clock.elapsed() < promptMs, qPrintable(QString::number(clock.elapsed())));
        QTRY_COMPARE_WITH_TIMEOUT(takenUp->load(), 1, 10000);
        QVERIFY(runner.isSearching());

        DatabaseHandle db(path, true);
        clock.restart();
        KeyValueArray rows;
        QCOMPARE(db.querySqlite3(plainCount(), &rows).errorCode, 0);
        QCOMPARE(rows.first().value(QStringLiteral("numRecords")), QStringLiteral("3"));
        QVERIFY2(clock.elapsed() < promptMs, qPrintable(QString::number(clock.elapsed())));
        const qint64 stall = longestStall(300);
        QVERIFY2(stall < promptMs, qPrintable(QString::number(stall)));
        // Still the same search: it was neither ended nor started again.
        QVERIFY(runner.isSearching());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(takenUp->load(), 1);
    }

    // A save while a search reads the file: the save is neither interrupted
    // nor refused as busy, and the search, interrupted for it, starts again
    // and sees the saved row.
    void saveDuringSearchSucceedsAndSearchStartsAgain()
    {
        SearchRunner runner(path);
        QSignalSpy finished(&runner, &SearchRunner::finished);
        SearchRunner::Request slow;
        slow.count = spinningCount(3);
        slow.page = [](const KeyValueArray&) { return SqlStatement(QStringLiteral("SELECT name FROM T ORDER BY name")); };
        auto takenUp = std::make_shared<std::atomic<int>>(0);
        const quint64 generation = runner.submit(watched(slow, takenUp));
        QTRY_COMPARE_WITH_TIMEOUT(takenUp->load(), 1, 10000);
        QVERIFY(runner.isSearching());

        DatabaseHandle db(path);
        QElapsedTimer clock;
        clock.start();
        const ErrorCodeString saved =
            db.querySqlite3(SqlBatch{SqlStatement(QStringLiteral("INSERT INTO T(name) VALUES(?)"), {QStringLiteral("d")}),
                                     SqlStatement(QStringLiteral("UPDATE T SET name = ? WHERE name = ?"),
                                                  {QStringLiteral("aa"), QStringLiteral("a")})},
                            nullptr);
        QCOMPARE(saved.errorCode, 0);
        QVERIFY2(clock.elapsed() < promptMs, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(db.getNumTableRecords(QStringLiteral("T")), 4);

        QVERIFY(finished.wait(10000));
        const auto result = finished.first().first().value<SearchRunner::Result>();
        QCOMPARE(result.generation, generation);
        QCOMPARE(result.error.errorCode, 0);
        QCOMPARE(result.countRows.first().value(QStringLiteral("numRecords")), QStringLiteral("4"));
        QCOMPARE(names(result.rows), (QStringList{"aa", "b", "c", "d"}));
    }
};

KELM_TEST_GUILESS_MAIN(TestSearchRunner)
#include "tst_searchrunner.moc"
