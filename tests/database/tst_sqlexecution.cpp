/*
 * Runs SQL through DatabaseHandle, and in some tests through SqliteConnection, against real files
 * in a temporary directory, and checks error codes, rows, log messages and what is left on disk.
 * Qt Test calls init() before each test and each data row, so a test starts with its own new file
 * holding an empty table T. Where a handle's own answer would not prove enough, a second handle or
 * the plain sqlite3 API looks at the same file. Error codes above 1000 that come from SQLite are
 * 1000 plus its result code, so 1019 is SQLITE_CONSTRAINT (19).
 */
#include "database/DatabaseHandle.h"
#include "database/sqlite/CheckReport.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/sqlite/SqliteTunables.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/ThreadRunner.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <limits>

#include <malloc.h>

namespace {

// Makes the file before the handle is used, since a handle answers a missing file with error 101
// and does not create it. An empty schema leaves a database without tables.
QString makeDb(const QTemporaryDir& dir, const QString& name, const QString& schema)
{
    const QString path = dir.filePath(name);
    // The temporary QFile closes at the end of the statement and leaves a file of zero bytes,
    // which SQLite takes as an empty database.
    QFile(path).open(QIODevice::WriteOnly);
    DatabaseHandle db(path);
    if (!schema.isEmpty())
        db.querySqlite3(schema, nullptr);
    return path;
}

// A missing table also counts as 0 (see introspection), so a 0 from here does not prove that the
// table exists.
qint64 count(DatabaseHandle& db, const QString& table)
{
    return db.getNumTableRecords(table);
}

// The rows of one statement as SQLite gives them (first column), up to the
// first error.
QStringList firstColumn(const QString& path, const char* sql)
{
    // Uses a read-only connection of its own, so that what a test expects does not come from the
    // code under test. If the open or the prepare fails the list is empty, so callers that need
    // rows must check its size.
    QStringList rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    // The statement must go first: sqlite3_close() refuses with SQLITE_BUSY while one is left.
    // Both calls accept null, so a failed open or prepare needs no branch of its own.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

} // namespace

// A slot whose name ends in _data gives the rows for the slot of the same name, which reads its
// columns with QFETCH. A failed QVERIFY or QCOMPARE returns from the slot at once, which is why
// state of the whole process is restored by scope guards.
class TestSqlExecution : public QObject
{
    Q_OBJECT
private slots:
    // Set up at the process's start (the tests' main, as the program's): a
    // new page cache takes its pages as they are used, not 20 at once, which
    // a statement's temporary tables paid for in page faults. SQLite keeps
    // no statistics of its memory (each allocation of every connection would
    // take one lock of the process): the process's heap is looked at instead.
    void pageCachesTakePagesAsUsed()
    {
        // Must give true here too, although init() has already used a database in this process.
        QVERIFY(SqliteConnection::prepareLibrary());
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
        const auto closing = qScopeGuard([&] { sqlite3_close(db); });
        QCOMPARE(sqlite3_exec(db, "CREATE TABLE t (x); INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr), SQLITE_OK);
        // Small blocks are counted in uordblks and those given by mmap in hblkhd; the sum sees a
        // cache taken in one large block as well as one taken page by page.
        const auto heap = [] {
            const struct mallinfo2 info = mallinfo2();
            return qint64(info.uordblks + info.hblkhd);
        };
        // A temporary table of one row, its cache looked at as its row is read.
        struct Looked
        {
            // The members are initialised from left to right, so the baseline in `before` is read
            // after this copy is made and anything the copy takes is not counted as growth.
            std::function<qint64()> heap;
            qint64 before = 0;
            qint64 most = 0;
            int rows = 0;
        } looked{heap, heap(), 0, 0};
        // sqlite3_exec() wants a plain function pointer, so the lambda captures nothing and gets
        // its state through the void pointer. It measures during the row because the temporary
        // table is gone once the statement ends. Returning anything but 0 would abort the query.
        const auto atRow = [](void* self, int, char**, char**) {
            Looked& l = *static_cast<Looked*>(self);
            l.most = qMax(l.most, l.heap() - l.before);
            ++l.rows;
            return 0;
        };
        // MATERIALIZED makes SQLite build the temporary table; without it the subquery could be
        // folded into the outer one, and there would be no new cache to measure.
        QCOMPARE(sqlite3_exec(db, "WITH a AS MATERIALIZED (SELECT x FROM t) SELECT * FROM a", atRow, &looked, nullptr),
                 SQLITE_OK);
        // With no row the callback would never measure, and `most` would pass the limit below as
        // 0.
        QCOMPARE(looked.rows, 1);
        // 20 pages of 4 KiB at once are over 80 KiB.
        QVERIFY2(looked.most < 40 * 1024, qPrintable(QString::number(looked.most)));
        // Starting from -1 tells a real reading of 0 from variables the call left untouched.
        // Memory is certainly in use here, so 0 means that nothing is being counted.
        sqlite3_int64 used = -1;
        sqlite3_int64 highest = -1;
        QCOMPARE(sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &used, &highest, 0), SQLITE_OK);
        QCOMPARE(used, sqlite3_int64(0));
        QCOMPARE(highest, sqlite3_int64(0));
    }

    // The static counter gives t1.db, t2.db and so on in the one shared directory, so no test sees
    // rows or locks of an earlier one. Tests that need a missing file use fixed names there, which
    // no other test may create.
    void init()
    {
        QVERIFY(dir.isValid());
        static int n = 0;
        path = makeDb(dir, QStringLiteral("t%1.db").arg(++n),
                      QStringLiteral("CREATE TABLE T(recordKey INTEGER NOT NULL PRIMARY KEY, name TEXT NOT NULL, "
                                     "value REAL, note TEXT);"));
    }

    void emptyAndBlankTexts()
    {
        const QString missing = dir.filePath(QStringLiteral("none.db"));
        DatabaseHandle db(missing);
        // The file is missing too, yet the answer is 1111 and not 101: an empty text is refused
        // before the file is looked for.
        QCOMPARE(db.querySqlite3(QString(), nullptr), ErrorCodeString(1111, QStringLiteral("Empty SQL string")));
        QCOMPARE(db.querySqlite3(SqlBatch(), nullptr).errorCode, 1111);
        QVERIFY(!QFile::exists(missing));

        DatabaseHandle ok(path);
        KeyValueArray rows;
        // SQLite compiles blanks or a lone comment to no statement at all. That has to count as
        // success without rows, unlike the empty text above.
        QCOMPARE(ok.querySqlite3(QStringLiteral("   "), &rows).errorCode, 0);
        QCOMPARE(ok.querySqlite3(QStringLiteral("-- only a comment"), &rows).errorCode, 0);
        QVERIFY(rows.isEmpty());
    }

    // A relative name that looks like a URI is still a file name.
    void uriLikeNameIsAFile()
    {
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        // The current directory belongs to the whole process, so it is put back even when a check
        // below returns early.
        const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
        const QString name = QStringLiteral("file:odd.db?mode=memory");
        {
            SqliteConnection c;
            QCOMPARE(c.open(name, false, false).errorCode, 0);
            QCOMPARE(c.runBatch({SqlStatement(QStringLiteral("CREATE TABLE t(x)"))}, nullptr).errorCode, 0);
        }
        // Read as a URI, mode=memory would give a database in memory: the open and the CREATE
        // would succeed just the same, and only the file on disk shows the difference.
        QVERIFY(QFile::exists(dir.filePath(name)));
    }

    void missingFileIsNeverCreated_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-write") << false;
        QTest::newRow("read-only") << true;
    }
    void missingFileIsNeverCreated()
    {
        QFETCH(bool, readOnly);
        const QString missing = dir.filePath(QStringLiteral("missing.db"));
        DatabaseHandle db(missing, readOnly);
        // The second round shows that the first failure left neither a file nor a half-open state
        // that would change the answer.
        for (int i = 0; i < 2; ++i) {
            const ErrorCodeString r = db.querySqlite3(QStringLiteral("SELECT 1"), nullptr);
            QCOMPARE(r, ErrorCodeString(101, QStringLiteral("Database does not exist: ") + missing));
        }
        QVERIFY(!QFile::exists(missing));
    }

    void readOnlyHandleRefusesWrites()
    {
        DatabaseHandle ro(path, true);
        const ErrorCodeString r = ro.querySqlite3(
            SqlStatement(QStringLiteral("INSERT INTO T VALUES(1, 'a', 1, '')")), nullptr);
        // 1000 + SQLITE_READONLY (8). The count through a writable handle below then shows that
        // nothing was stored.
        QCOMPARE(r.errorCode, 1008);
        DatabaseHandle rw(path);
        QCOMPARE(count(rw, QStringLiteral("T")), 0);
    }

    void oneCallIsOneTransaction_data()
    {
        QTest::addColumn<bool>("asBatch");
        QTest::newRow("one text of three statements") << false;
        QTest::newRow("batch of three statements") << true;
    }
    // Both forms fail at their third statement, after two inserts that worked: the batch repeats
    // key 1, the text puts NULL in a NOT NULL column. The count of 0 therefore shows that the
    // first two were taken back as well.
    void oneCallIsOneTransaction()
    {
        QFETCH(bool, asBatch);
        DatabaseHandle db(path);
        ErrorCodeString r;
        if (asBatch) {
            const QString insert = QStringLiteral("INSERT INTO T(recordKey, name) VALUES(?, ?)");
            r = db.querySqlite3(SqlBatch{SqlStatement(insert, {1, QStringLiteral("a")}),
                                         SqlStatement(insert, {2, QStringLiteral("b")}),
                                         SqlStatement(insert, {1, QStringLiteral("again")})},
                                nullptr);
        } else {
            r = db.querySqlite3(QStringLiteral("INSERT INTO T(recordKey, name) VALUES(1, 'a');"
                                               "INSERT INTO T(recordKey, name) VALUES(2, 'b');"
                                               "INSERT INTO T(recordKey, name) VALUES(3, NULL);"),
                                nullptr);
        }
        QCOMPARE(r.errorCode, 1019);
        QVERIFY(r.errorString.contains(QStringLiteral("constraint failed")));
        QCOMPARE(count(db, QStringLiteral("T")), 0);
    }

    void failedCommitRollsBack()
    {
        // Another connection of another "process" holds a read lock, so the
        // commit cannot take the write lock.
        sqlite3* reader = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &reader), SQLITE_OK);
        // BEGIN keeps the read lock after the SELECT has ended; without it the lock would go with
        // the statement and the commit below would succeed.
        QCOMPARE(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM T;", nullptr, nullptr, nullptr), SQLITE_OK);

        DatabaseHandle db(path);
        const ErrorCodeString r = db.querySqlite3(
            SqlStatement(QStringLiteral("INSERT INTO T(recordKey, name) VALUES(1, 'a')")), nullptr);
        // 1000 + SQLITE_BUSY (5).
        QCOMPARE(r.errorCode, 1005);

        // The reader has to let go before the next insert, which would otherwise fail to commit in
        // the same way.
        sqlite3_exec(reader, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(reader);
        // Nothing stored, and no transaction left open for the next call.
        QCOMPARE(count(db, QStringLiteral("T")), 0);
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("INSERT INTO T(recordKey, name) VALUES(2, 'b')")),
                                 nullptr)
                     .errorCode,
                 0);
        // A second handle sees committed rows only, so 1 means that the second insert was really
        // committed and the first one never was.
        DatabaseHandle other(path);
        QCOMPARE(count(other, QStringLiteral("T")), 1);
    }

    void rowsAndTexts()
    {
        DatabaseHandle db(path);
        KeyValueArray rows;
        // Rows are appended to what the array already holds: this one stays at index 0 and the two
        // SELECTs add one each, which makes 3. A caller that reuses an array must clear it first.
        rows.append(KeyValues{{QStringLiteral("old"), QStringLiteral("row")}});
        QCOMPARE(db.querySqlite3(QStringLiteral("SELECT 1 AS x; SELECT 2 AS x;"), &rows).errorCode, 0);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(1).value(QStringLiteral("x")), QStringLiteral("1"));
        QCOMPARE(rows.at(2).value(QStringLiteral("x")), QStringLiteral("2"));

        rows.clear();
        // A NULL is a key with a null text, not a missing key. Of two columns with the same name
        // the later one wins, so d is "b".
        QCOMPARE(db.querySqlite3(QStringLiteral("SELECT NULL AS n, 'a' AS d, 'b' AS d, 1.5 AS r"), &rows).errorCode, 0);
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows.first().contains(QStringLiteral("n")));
        QVERIFY(rows.first().value(QStringLiteral("n")).isNull());
        QCOMPARE(rows.first().value(QStringLiteral("d")), QStringLiteral("b"));
        QCOMPARE(rows.first().value(QStringLiteral("r")), QStringLiteral("1.5"));

        rows.clear();
        QCOMPARE(db.querySqlite3(QStringLiteral("SELECT * FROM T"), &rows).errorCode, 0);
        QVERIFY(rows.isEmpty());
    }

    // Each text would be altered, or would alter the statement, if it were pasted into the SQL,
    // passed through QString::arg or searched for parameter marks instead of being bound.
    void valuesAreStoredVerbatim_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("quotes") << QStringLiteral("O'Brien \"quoted\" '' end'");
        QTest::newRow("percent and underscore") << QStringLiteral("100% _x_ %1 %%");
        QTest::newRow("marker text") << QStringLiteral("${LIMIT_NUM} ${TABLE_NAME}'); DROP TABLE T; --");
        QTest::newRow("unicode and line breaks") << QStringLiteral("Ω é\r\nline two\ttab");
        QTest::newRow("question mark") << QStringLiteral("? ?1 :name @x");
    }
    void valuesAreStoredVerbatim()
    {
        QFETCH(QString, text);
        DatabaseHandle db(path);
        // A null QString is still a text when bound. To store NULL the value has to be an invalid
        // QVariant, as in streamedRowsEqualCollectedRows.
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("INSERT INTO T(recordKey, name, note) VALUES(?, ?, ?)"),
                                              {7, text, QString()}),
                                 nullptr)
                     .errorCode,
                 0);
        KeyValueArray rows;
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("SELECT name, note FROM T WHERE name = ?"), {text}), &rows)
                     .errorCode,
                 0);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("name")), text);
        // An empty text is stored as "", not NULL.
        QVERIFY(!rows.first().value(QStringLiteral("note")).isNull());
        // The lookup by column value has to take the same texts, quotes included, as literally as
        // the bound SELECT does.
        QCOMPARE(db.getAllKeys(QStringLiteral("T"), QStringLiteral("name"), text), QVector<qint64>{7});
        QCOMPARE(db.getNumTableRecords(QStringLiteral("T")), 1);
    }

    // The text read back is the shortest that gives the same number. With 15 digits
    // 0.30000000000000004 would come back as 0.3; with a fixed 17 the third would come back as
    // 0.33333333333333331. 120 is held as a floating-point number but must not return as 120.0,
    // and abc is no number, so the column keeps it as text.
    void realColumnsKeepEveryDigit_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("read");
        QTest::newRow("needs 17 digits") << QStringLiteral("0.30000000000000004") << QStringLiteral("0.30000000000000004");
        QTest::newRow("third") << QStringLiteral("0.3333333333333333") << QStringLiteral("0.3333333333333333");
        QTest::newRow("integral") << QStringLiteral("120") << QStringLiteral("120");
        QTest::newRow("not a number stays text") << QStringLiteral("abc") << QStringLiteral("abc");
    }
    void realColumnsKeepEveryDigit()
    {
        // A REAL column turns a bound text into a number; reading it back
        // must give the text the record wrote, not SQLite's 15 digits.
        QFETCH(QString, stored);
        QFETCH(QString, read);
        DatabaseHandle db(path);
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("INSERT INTO T(recordKey, name, value) VALUES(?, ?, ?)"),
                                              {1, QStringLiteral("r"), stored}),
                                 nullptr)
                     .errorCode,
                 0);
        KeyValueArray rows;
        QCOMPARE(db.querySqlite3(QStringLiteral("SELECT value FROM T"), &rows).errorCode, 0);
        QCOMPARE(rows.value(0).value(QStringLiteral("value")), read);
    }

    void streamedRowsEqualCollectedRows()
    {
        DatabaseHandle db(path);
        const QString insert = QStringLiteral("INSERT INTO T(recordKey, name, value, note) VALUES(?, ?, ?, ?)");
        // NULLs, empty texts and long and short texts alternate between rows, so anything left
        // over from the row before would show. The first key is the smallest qint64 but one, which
        // ORDER BY puts first.
        const SqlBatch rows{
            SqlStatement(insert, {-9223372036854775807LL, QStringLiteral("Ω é ü"), QVariant(), QVariant()}),
            SqlStatement(insert, {2, QString(), QStringLiteral("0.30000000000000004"), QStringLiteral("plain text")}),
            SqlStatement(insert, {3, QStringLiteral("x"), std::numeric_limits<double>::infinity(), QString()}),
            SqlStatement(insert, {4, QStringLiteral("a much longer text than any before it"), 120, QStringLiteral("€")}),
            SqlStatement(insert, {5, QStringLiteral("y"), -1.5e-300, QStringLiteral("short")})};
        QCOMPARE(db.querySqlite3(rows, nullptr).errorCode, 0);
        // The value column comes twice under one name, so both ways of reading must settle the
        // clash alike.
        const SqlStatement select(QStringLiteral("SELECT *, value AS value, 7 AS seven FROM T ORDER BY recordKey"));
        KeyValueArray collected;
        QCOMPARE(db.querySqlite3(select, &collected).errorCode, 0);
        QCOMPARE(collected.size(), 5);

        // Copies kept from the one reused row must not change with later rows.
        KeyValueArray streamed;
        QCOMPARE(db.queryRows(select, [&](const KeyValues& row) { streamed.append(row); }).errorCode, 0);
        QCOMPARE(streamed, collected);
        // QString treats null and empty as equal, so the comparison above would not notice a NULL
        // that became an empty text; isNull() does.
        for (int i = 0; i < collected.size(); ++i) {
            for (auto it = collected.at(i).constBegin(); it != collected.at(i).constEnd(); ++it)
                QCOMPARE(streamed.at(i).value(it.key()).isNull(), it.value().isNull());
        }
        QVERIFY(streamed.first().value(QStringLiteral("value")).isNull());
        QCOMPARE(streamed.first().value(QStringLiteral("name")), QStringLiteral("Ω é ü"));
        QCOMPARE(streamed.at(2).value(QStringLiteral("value")), QStringLiteral("inf"));
        QCOMPARE(streamed.at(3).value(QStringLiteral("note")), QStringLiteral("€"));

        int calls = 0;
        const ErrorCodeString failed = db.queryRows(SqlStatement(QStringLiteral("SELECT * FROM Missing")),
                                                    [&](const KeyValues&) { ++calls; });
        // Streaming has to report the same code and text as collecting, and must not call back for
        // a statement that cannot be compiled.
        QCOMPARE(failed, db.querySqlite3(QStringLiteral("SELECT * FROM Missing"), nullptr));
        QVERIFY(failed.errorCode != 0);
        QCOMPARE(calls, 0);
        QCOMPARE(db.queryRows(SqlStatement(), [&](const KeyValues&) { ++calls; }).errorCode, 1111);
    }

    void wrongValueCountsFail()
    {
        DatabaseHandle db(path);
        // 1000 + SQLITE_RANGE (25). SQLite itself reads a parameter that was never bound as NULL,
        // so without a check of the count one value too few would pass unnoticed.
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("SELECT ?, ?"), {1}), nullptr).errorCode, 1025);
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("SELECT ?"), {1, 2}), nullptr).errorCode, 1025);
    }

    void twoThreadsOnOneFile()
    {
        std::atomic<int> failures{0};
        QVector<qint64> keysA, keysB;
        // Each thread makes its own handle; what the two share is the path, which is only read,
        // and the atomic counter. Failures are counted here and compared on the test's thread.
        auto work = [this, &failures](QVector<qint64>* keys) {
            DatabaseHandle db(path);
            for (int i = 0; i < 150; ++i) {
                // Both threads draw keys at the same time. A key given twice would break the
                // primary key and count as a failure, and would also leave fewer than 300 in the
                // set below.
                const qint64 key = DatabaseHandle::generateRecordKey();
                keys->append(key);
                const ErrorCodeString r = db.querySqlite3(
                    SqlBatch{SqlStatement(QStringLiteral("INSERT INTO T(recordKey, name) VALUES(?, ?)"),
                                          {key, QStringLiteral("row")})},
                    nullptr);
                KeyValueArray rows;
                const ErrorCodeString q = db.querySqlite3(QStringLiteral("SELECT count(*) AS n FROM T"), &rows);
                if (r.errorCode != 0 || q.errorCode != 0)
                    ++failures;
            }
        };
        // wait() also returns true for a thread that never started, so the flags prove that the
        // work ran to its end. They can be plain bools because they are read only after wait().
        bool doneA = false, doneB = false;
        std::unique_ptr<QThread> ta(QThread::create([&] { work(&keysA); doneA = true; }));
        std::unique_ptr<QThread> tb(QThread::create([&] { work(&keysB); doneB = true; }));
        ta->start();
        tb->start();
        QVERIFY(ta->wait(60000));
        QVERIFY(tb->wait(60000));
        QVERIFY(doneA && doneB);
        QCOMPARE(failures.load(), 0);
        QSet<qint64> all;
        for (qint64 k : keysA + keysB)
            all.insert(k);
        QCOMPARE(all.size(), 300);
        DatabaseHandle db(path);
        QCOMPARE(db.getNumTableRecords(QStringLiteral("T")), 300);
    }

    void queryFields()
    {
        DatabaseHandle db(path);
        // Only the first statement of a text is described, in column order and under its aliases.
        QCOMPARE(db.getQueryFields(QStringLiteral("SELECT name AS n, recordKey FROM T; SELECT 1")),
                 (QStringList{QStringLiteral("n"), QStringLiteral("recordKey")}));
        // An expected message has to be announced before the call that logs it, and the test fails
        // if it never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Failed to get no. of columns")));
        QVERIFY(db.getQueryFields(QStringLiteral("INSERT INTO T(recordKey, name) VALUES(1, 'x')")).isEmpty());
        QVERIFY(db.getQueryFields(QStringLiteral("  ")).isEmpty());
        // Asking for the fields of the INSERT must not have run it.
        QCOMPARE(db.getNumTableRecords(QStringLiteral("T")), 0);
    }

    void introspection()
    {
        DatabaseHandle db(path);
        db.querySqlite3(QStringLiteral("INSERT INTO T(recordKey, name) VALUES(1, 'a'), (2, 'b'), (3, 'c')"), nullptr);
        QCOMPARE(db.getTableNames(), QStringList{QStringLiteral("T")});
        QCOMPARE(db.getColumnNames(QStringLiteral("T")),
                 (QStringList{QStringLiteral("recordKey"), QStringLiteral("name"), QStringLiteral("value"),
                              QStringLiteral("note")}));
        QCOMPARE(db.getTableSchema(QStringLiteral("T")).first().value(QStringLiteral("pk")), QStringLiteral("1"));
        // A limit of -1 means no limit. Below, a limit of 1 from offset 2 gives the third row, c;
        // with the two arguments swapped the first row would be b.
        QCOMPARE(db.getTableRecords(QStringLiteral("T"), -1, 0).size(), 3);
        QCOMPARE(db.getTableRecords(QStringLiteral("T"), 1, 2).first().value(QStringLiteral("name")),
                 QStringLiteral("c"));
        QCOMPARE(db.getAllKeys(QStringLiteral("T")), (QVector<qint64>{1, 2, 3}));

        // The one call below logs two warnings, so two are announced.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("1001: no such table")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("getNumTableRecords.*1001: no such table")));
        // The whole text has to arrive as one quoted table name, with its own quote escaped. It
        // then names a table that does not exist, and the 3 rows counted next show that T was not
        // dropped.
        QCOMPARE(db.getNumTableRecords(QStringLiteral("T\"; DROP TABLE T; --")), 0);
        QCOMPARE(db.getNumTableRecords(QStringLiteral("T")), 3);
    }

    // The cache of prepared statements keeps the statements run while many
    // prepared ahead come and go (texts never typed): those leave first,
    // the oldest of them first, and of the statements run the least
    // recently used leaves, one at a time. A statement is compiled when the
    // hook sees it read a column.
    void cacheKeepsTheStatementsRun()
    {
        QStringList compiled;
        SqliteTunables::setStatementHook([&compiled](SqliteConnection&, const QString& sql) {
            if (sql.startsWith(QLatin1String("read ")))
                compiled << sql;
        });
        // The hook is global and its lambda refers to the local list, so it must be gone before
        // the list is.
        const auto unhook = qScopeGuard([] { SqliteTunables::setStatementHook(nullptr); });
        SqliteConnection c;
        QCOMPARE(c.open(path, false, false).errorCode, 0);
        // (A LIKE of a bound pattern can be compiled again at a bind.)
        const SqlStatement count(QStringLiteral("SELECT COUNT(*) FROM T WHERE name > ?"), {QStringLiteral("a")});
        const SqlStatement page(QStringLiteral("SELECT name FROM T WHERE name > ? ORDER BY name LIMIT 20"),
                                {QStringLiteral("a")});
        const auto other = [](const char* column, int n) {
            // The number is written into the text and not bound, so each n is a different
            // statement with its own place in the cache.
            return SqlStatement(QStringLiteral("SELECT %1 FROM T WHERE %1 = %2").arg(QLatin1String(column)).arg(n));
        };
        // Whether running `s` compiled it.
        const auto compiles = [&](const SqlStatement& s) {
            // Compilations by prepareAhead() land in the same list, so it is emptied before the
            // run that is being judged.
            compiled.clear();
            KeyValueArray rows;
            return c.runBatch({s}, &rows).errorCode == 0 && !compiled.isEmpty();
        };
        // These two runs fill the cache and mark both statements as run, which is what has to
        // protect them from the 1000 prepared ahead below.
        QVERIFY(compiles(count));
        QVERIFY(compiles(page));
        QVERIFY(!compiles(count));
        for (int i = 0; i < 1000; ++i)
            QCOMPARE(c.prepareAhead(other("note", i), false).errorCode, 0);
        QVERIFY(!compiles(count));
        QVERIFY(!compiles(page));
        // The latest prepared ahead are there, the first went.
        QVERIFY(!compiles(other("note", 999)));
        // Compiling the first one again shows that 1000 is more than the cache holds, without the
        // test knowing its size.
        QVERIFY(compiles(other("note", 0)));
        // Statements run once each, the count run between them.
        for (int i = 0; i < 1000; ++i) {
            // The count is used again after each new statement, so it is never the least recently
            // used. The page query is not run in this loop, so it has to be gone by the end.
            QVERIFY(compiles(other("value", i)));
            QVERIFY(!compiles(count));
        }
        QVERIFY(compiles(page));
    }

    // A statement too long for the cache is not prepared ahead, and the log
    // says so once.
    void longStatementNotPreparedAhead()
    {
        SqliteConnection c;
        QCOMPARE(c.open(path, false, false).errorCode, 0);
        // The text is a little over 70000 characters and has no parameter, so its length lies in
        // the statement itself.
        const SqlStatement longOne(QStringLiteral("SELECT name FROM T WHERE name = '%1'").arg(QString(70000, QLatin1Char('x'))));
        // A message handler is a plain function pointer, so its lambda cannot capture and the
        // counter has to be static. Each matching message adds 1 and any other adds 0.
        static int said = 0;
        const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            said += m.contains(QRegularExpression(QStringLiteral("^A statement of \\d+ characters is not prepared ahead")));
        });
        const auto restore = qScopeGuard([before] { qInstallMessageHandler(before); });
        // Leaving a statement out of the cache is no error, so both calls give 0; the second must
        // stay silent.
        QCOMPARE(c.prepareAhead(longOne, false).errorCode, 0);
        QCOMPARE(c.prepareAhead(longOne, false).errorCode, 0);
        QCOMPARE(said, 1);
        KeyValueArray rows;
        // The length only rules out preparing ahead; the statement still runs.
        QCOMPARE(c.runBatch({longOne}, &rows).errorCode, 0);
        QVERIFY(rows.isEmpty());
    }

    void defensiveOpen()
    {
        DatabaseHandle plain(path);
        QCOMPARE(plain.querySqlite3(QStringLiteral("INSERT INTO T(recordKey, name) VALUES(1, 'a')"), nullptr).errorCode, 0);
        plain.close();

        DatabaseHandle outside(path);
        // Has to be set before the first query, since that is when the file is opened and checked.
        outside.setDefensive(true);
        KeyValueArray rows;
        QCOMPARE(outside.querySqlite3(QStringLiteral("SELECT name FROM T"), &rows).errorCode, 0);
        QCOMPARE(rows.size(), 1);
        // The schema of a defensive connection cannot be written directly.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("DB_ERR")));
        QVERIFY(outside.querySqlite3(QStringLiteral("PRAGMA writable_schema=ON; "
                                                    "UPDATE sqlite_master SET sql = 'x' WHERE name = 'T';"),
                                     nullptr)
                    .errorCode
                != 0);

        // A damaged file is refused.
        const QString damaged = dir.filePath(QStringLiteral("damaged.db"));
        QVERIFY(QFile::copy(path, damaged));
        {
            QFile f(damaged);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The second page is overwritten and the first, with the file header and the schema,
            // is kept. The file therefore still looks like a database, and only a check of its
            // pages finds the damage.
            f.seek(4096);
            f.write(QByteArray(4096, '\x5a'));
        }
        DatabaseHandle bad(damaged);
        bad.setDefensive(true);
        // SELECT 1 reads no table, so the error can only come from opening the file.
        const ErrorCodeString r = bad.querySqlite3(QStringLiteral("SELECT 1"), nullptr);
        QVERIFY(r.errorCode > 1000);
        QVERIFY(r.errorString.startsWith(QStringLiteral("Cannot open database: ")));

        const QString junk = dir.filePath(QStringLiteral("junk.db"));
        {
            QFile f(junk);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // These bytes do not start with SQLite's header, so the file is refused as not being a
            // database at all.
            f.write(QByteArray(3000, 'j'));
        }
        DatabaseHandle notDb(junk);
        notDb.setDefensive(true);
        QVERIFY(notDb.querySqlite3(QStringLiteral("SELECT 1"), nullptr).errorCode > 1000);
    }

    // A check's report in a message: its first lines, then how many more.
    void checkReportShown_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one line") << QStringList{"Page 7: btreeInitPage() returns error code 11"}
                                  << "Page 7: btreeInitPage() returns error code 11";
        QTest::newRow("lines of rows, all shown")
            << QStringList{"*** in database main ***\nOn tree page 7 cell 1: x\n", "row 3 missing from index i"}
            << "*** in database main ***\nOn tree page 7 cell 1: x\nrow 3 missing from index i";
        // Exactly five lines are shown whole, without the closing line about more.
        QTest::newRow("as many as shown") << QStringList{"1\n2\n3", "4", "5"} << "1\n2\n3\n4\n5";
        // Lines are counted, not rows: 4 + 2 + 1 make 7, of which 5 are shown and 2 are left.
        QTest::newRow("more than shown") << QStringList{"1\n2\n3\n4", "5\n6", "7"}
                                         << QString("1\n2\n3\n4\n5\n\u2026 and 2 more; the log has them all");
    }

    void checkReportShown()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, shown);
        QCOMPARE(CheckReport::shown(rows), shown);
    }

    // A leaf of a table with its cells zeroed (its header kept): the check
    // finds a line per cell and a row per index entry. The error carries the
    // first lines and the count of the others; the log has every line.
    void damagedPagesReportCapped_data()
    {
        QTest::addColumn<bool>("defensive");
        QTest::newRow("quick check") << false;
        QTest::newRow("integrity check of a file from outside") << true;
    }

    void damagedPagesReportCapped()
    {
        QFETCH(bool, defensive);
        {
            // The block closes the handle before the file is changed by hand, so no open
            // connection goes on with pages it read earlier.
            DatabaseHandle db(path);
            QCOMPARE(db.querySqlite3(QStringLiteral("CREATE INDEX byName ON T(name)"), nullptr).errorCode, 0);
            // Each row takes over 50 bytes, so 300 of them need at least four leaf pages of 4096
            // bytes, enough for the check on the number of leaves below.
            for (int i = 0; i < 300; ++i)
                QCOMPARE(db.querySqlite3(QStringLiteral("INSERT INTO T(recordKey, name, note) VALUES(%1, 'meter %1', "
                                                        "'%2')")
                                             .arg(i + 1)
                                             .arg(QString(40, QLatin1Char('n'))),
                                         nullptr)
                             .errorCode,
                         0);
        }
        // dbstat exists only where SQLite was built with it. Otherwise the prepare fails, the list
        // is empty and the check below stops the test before anything is overwritten.
        const QStringList leaves =
            firstColumn(path, "SELECT pageno FROM dbstat WHERE name = 'T' AND pagetype = 'leaf' ORDER BY pageno");
        QVERIFY(leaves.size() > 2);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Pages are numbered from 1: page 5 starts at 4 * 4096 = 16384, and its cell pointers
            // at 16392, after the 8 bytes of a leaf's header. The header still states how many
            // cells there are, so the check goes through them and complains about each.
            QVERIFY(f.seek((leaves.at(1).toLongLong() - 1) * 4096 + 8));
            QCOMPARE(f.write(QByteArray(4096 - 8, '\0')), qint64(4096 - 8));
        }
        QStringList lines;
        // The expected lines come from SQLite itself, with the same check that each branch below
        // should run. One row can hold several lines, so rows are split before they are counted.
        for (const QString& row : firstColumn(path, defensive ? "PRAGMA integrity_check" : "PRAGMA quick_check"))
            lines += row.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() > 20, qPrintable(lines.join(QLatin1Char('\n'))));

        // Has to exist before the check runs, or the lines logged by it would be missed.
        LogCapture log;
        ErrorCodeString found;
        if (defensive) {
            DatabaseHandle outside(path);
            outside.setDefensive(true);
            found = outside.querySqlite3(QStringLiteral("SELECT 1"), nullptr);
        } else {
            found = DatabaseHandle(path).quickCheck();
        }
        QCOMPARE(found.errorCode, 1000 + SQLITE_CORRUPT);
        // Built by the rule that checkReportShown tests: with 25 lines and 5 shown the message
        // ends in 20 more.
        const QString shown = QStringList(lines.mid(0, CheckReport::shownLines)).join(QLatin1Char('\n')) + QLatin1Char('\n')
                              + QStringLiteral("\u2026 and %1 more; the log has them all")
                                    .arg(lines.size() - CheckReport::shownLines);
        QVERIFY2(found.errorString.endsWith(QLatin1String(": ") + shown), qPrintable(found.errorString));
        for (const QString& line : lines)
            QVERIFY2(log.contains(line), qPrintable(line));
    }

private:
    // Lives as long as the test object and removes the files of all tests with it.
    QTemporaryDir dir;
    // Set anew by init(), so it must not be kept from one test to the next.
    QString path;
};

// The class is declared in a source file and not in a header, so moc's output has to be included
// after it; without that the program would not link.
KELM_TEST_GUILESS_MAIN(TestSqlExecution)
#include "tst_sqlexecution.moc"
