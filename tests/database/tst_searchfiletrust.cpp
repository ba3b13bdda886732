#include "support/LogCapture.h"
#include "support/MeterSearchFiles.h"
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"
#include "support/sync/SyncFixtures.h"
#include "ui/database/DatabaseTableQuery.h"

#include "database/BackgroundBuilder.h"
#include "database/DatabaseHandle.h"
#include "database/LocalSearch.h"
#include "database/SearchRunner.h"
#include "database/SqliteConnection.h"
#include "database/search/SearchFile.h"
#include "records/Meter.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <sqlite3.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>

namespace {

// Another program's connection to a file: SQL run as it stands.
bool outside(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    const bool opened = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    const bool ran = opened && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (opened && !ran)
        qWarning() << "outside:" << sqlite3_errmsg(db);
    sqlite3_close(db);
    return ran;
}

// The first column of the first row `sql` gives on a file, as text.
QString valueOf(const QString& path, const QString& sql)
{
    QString value;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
        if (stmt && sqlite3_step(stmt) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

QStringList objectsOf(const QString& path)
{
    QStringList names;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT type || ' ' || name FROM sqlite_master", -1, &stmt, nullptr);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return names;
}

// The files created in a folder while it exists.
class CreatedFiles
{
public:
    explicit CreatedFiles(const QString& folder)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0)
            inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_CREATE);
    }
    ~CreatedFiles()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool isValid() const { return fd_ >= 0; }
    // The names created since the last call (the kernel queued them as
    // the files were made).
    QStringList take()
    {
        QStringList names;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                    names << QString::fromUtf8(event->name);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    int fd_;
};

} // namespace

class TestSearchFileTrust : public QObject
{
    Q_OBJECT

    TemplateDatabaseCopies copies;

    QString userFile() { return MeterSearchFiles::userFile(copies); }

    static qint64 count(DatabaseHandle& db, const DatabaseTableQuery& q)
    {
        KeyValueArray rows;
        if (db.querySqlite3(q.countStatement(), &rows).errorCode != 0 || rows.size() != 1)
            return -1;
        return rows.first().value(QStringLiteral("numRecords")).toLongLong();
    }

    static KeyValueArray page(DatabaseHandle& db, const DatabaseTableQuery& q)
    {
        KeyValueArray rows;
        db.querySqlite3(q.pageStatement(), &rows);
        return rows;
    }

    // A count and a page through a search runner, prepared as the table
    // prepares them; `meanwhile` runs on the search thread once the
    // statements are made (first for the search tables when they are
    // there), before any of them runs. `asked` gets the way of each
    // preparing.
    // With `pageFirst`, the search tables' page comes before its count (as
    // the table asks it) and `first` gets it; the result returned is the
    // last.
    static SearchRunner::Result search(SearchRunner& runner, const QString& pattern,
                                       const std::function<void()>& meanwhile, QVector<bool>* asked,
                                       bool pageFirst = false, SearchRunner::Result* first = nullptr)
    {
        SearchRunner::Request request;
        request.prepare = [=](SearchRunner::Request& r, bool localSearch) {
            DatabaseTableQuery q = MeterSearchFiles::query(pattern, localSearch);
            r.count = q.countStatement();
            r.page = [q](const KeyValueArray&) { return q.pageStatement(); };
            r.pageFirst = pageFirst && !q.pageNeedsCount();
            asked->append(localSearch);
            if (meanwhile && asked->size() == 1)
                meanwhile();
        };
        QSignalSpy finished(&runner, &SearchRunner::finished);
        runner.submit(request);
        if (!finished.wait(30000))
            return SearchRunner::Result();
        auto result = finished.first().first().value<SearchRunner::Result>();
        if (!result.countFollows)
            return result;
        if (first)
            *first = result;
        if (!finished.wait(30000))
            return SearchRunner::Result();
        return finished.last().first().value<SearchRunner::Result>();
    }

private slots:
    void initTestCase()
    {
        // A system without a boot id keeps the search file synced; the
        // tests take one, to see the unsynced file's pair.
        if (SearchFile::bootId().isEmpty())
            SearchFile::setBootId("test boot");
        QVERIFY(copies.prepare([](DatabaseHandle& db) { return MeterSearchFiles::saveMeters(db, 40); }));
    }

    // A read on the user's file, its search file attached and a builder
    // open on it, takes no write lock: no journal of either file is
    // written, and no super-journal. Neither is one by a batch that could
    // write and changes nothing. A save writes both files' journals, and
    // (but for the first after a clean close, which is synced) no
    // super-journal: the search file is unsynced.
    void readsWriteNoJournal_data()
    {
        QTest::addColumn<QString>("read");
        QTest::newRow("getMeter") << "getMeter";
        QTest::newRow("a search's count") << "count";
        QTest::newRow("a search's page") << "page";
        QTest::newRow("a write that changes nothing") << "nothing";
    }

    void readsWriteNoJournal()
    {
        QFETCH(QString, read);
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        DatabaseHandle db(path);
        BackgroundBuilder builder(path, LocalSearch::build());
        builder.start();
        QTRY_COMPARE_WITH_TIMEOUT(builder.percent(), 100, 30000);
        const DatabaseTableQuery q = MeterSearchFiles::query(QStringLiteral("%M-00%"), db.hasLocalSearch());
        QVERIFY(q.countStatement().sql.contains(QLatin1String("kelm_")));
        CreatedFiles created(QFileInfo(path).absolutePath());
        QVERIFY(created.isValid());
        if (read == QLatin1String("getMeter")) {
            QCOMPARE(db.getMeter(QStringLiteral("M-0007")).meterSerial, QStringLiteral("M-0007"));
        } else if (read == QLatin1String("count")) {
            QCOMPARE(count(db, q), 40);
        } else if (read == QLatin1String("page")) {
            QCOMPARE(page(db, q).size(), 40);
        } else {
            QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("UPDATE \"Meter\" SET \"meterModel\" = ? WHERE 0"),
                                                  {QStringLiteral("none")}),
                                     nullptr)
                         .errorCode,
                     0);
        }
        QCOMPARE(created.take(), QStringList());
        // The watch sees what a save writes: both files change.
        QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-SAVED"), 90)).errorCode, 0);
        const QStringList saved = created.take();
        QVERIFY2(saved.contains(QStringLiteral("kelm.db-journal")), qPrintable(saved.join(' ')));
        QVERIFY2(saved.contains(QStringLiteral("kelm-search.db-journal")), qPrintable(saved.join(' ')));
        QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-SAVED"), 91)).errorCode, 0);
        const QStringList again = created.take();
        QVERIFY2(again.contains(QStringLiteral("kelm-search.db-journal")), qPrintable(again.join(' ')));
        QVERIFY2(again.filter(QStringLiteral("kelm.db-mj")).isEmpty(), qPrintable(again.join(' ')));
        QVERIFY(db.hasLocalSearch());
    }

    // A search file last written in another boot may have lost pages that
    // were never synced: it is trusted only when a clean close marked it.
    // Not trusted, the search runs the template and a builder makes it again.
    void pairOfAnotherBoot_data()
    {
        QTest::addColumn<bool>("clean");
        QTest::newRow("not closed clean") << false;
        QTest::newRow("closed clean") << true;
    }

    void pairOfAnotherBoot()
    {
        QFETCH(bool, clean);
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        QVERIFY(outside(LocalSearch::searchFileOf(path),
                        QStringLiteral("UPDATE \"kelm_search_pair\" SET \"boot\" = 'another boot', \"clean\" = %1")
                            .arg(int(clean))));
        const QString pattern = QStringLiteral("%M-001%");
        SearchRunner runner(path);
        QVector<bool> asked;
        const SearchRunner::Result result = search(runner, pattern, nullptr, &asked);
        QCOMPARE(result.error.errorCode, 0);
        QCOMPARE(asked, QVector<bool>{clean});
        DatabaseHandle db(path);
        const KeyValueArray expected = page(db, MeterSearchFiles::query(pattern, false));
        QCOMPARE(expected.size(), 10);
        QCOMPARE(result.rows, expected);
        QCOMPARE(db.hasLocalSearch(), clean);
        if (!clean) {
            BackgroundBuilder builder(path, LocalSearch::build());
            builder.start();
            QTRY_VERIFY_WITH_TIMEOUT(db.hasLocalSearch(), 30000);
            QCOMPARE(valueOf(LocalSearch::searchFileOf(path), QStringLiteral("SELECT \"boot\" FROM \"kelm_search_pair\"")),
                     SearchFile::bootId());
        }
    }

    // A connection that wrote the search file sets its clean mark as it
    // closes; the next save clears it, and records this boot.
    void cleanCloseMarksTheFile()
    {
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        const QString searchFile = LocalSearch::searchFileOf(path);
        const auto pair = [&] {
            return valueOf(searchFile, QStringLiteral("SELECT \"clean\" || ' ' || \"boot\" FROM \"kelm_search_pair\""));
        };
        const QString marked = QStringLiteral("1 ") + SearchFile::bootId();
        const QString unmarked = QStringLiteral("0 ") + SearchFile::bootId();
        QCOMPARE(pair(), marked);
        {
            DatabaseHandle db(path);
            QVERIFY(db.hasLocalSearch());
            QCOMPARE(pair(), marked);
            QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-CLOSE"), 60)).errorCode, 0);
            QCOMPARE(pair(), unmarked);
            QVERIFY(db.hasLocalSearch());
        }
        QCOMPARE(pair(), marked);
        {
            // Read alone, the file keeps its mark.
            DatabaseHandle db(path);
            QCOMPARE(page(db, MeterSearchFiles::query(QStringLiteral("%M-CLOSE%"), true)).size(), 1);
        }
        QCOMPARE(pair(), marked);
    }

    // Another program writes kelm.db (an UPDATE in place, an INSERT),
    // between two searches or while one runs (after it chose the search
    // tables): the search gives the template's rows, and the search file is
    // not read until it is made again.
    void outsideWritesShowTheTemplatesRows_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("during");
        const QString update = QStringLiteral("UPDATE \"Meter\" SET \"meterModel\" = 'OUTSIDE-EDIT' "
                                              "WHERE \"meterSerial\" IN ('M-0003', 'M-0011', 'M-0020')");
        const QString insert = QStringLiteral(
            "CREATE TEMP TABLE t AS SELECT * FROM \"Meter\" WHERE \"meterSerial\" = 'M-0005';"
            "UPDATE t SET \"recordKey\" = \"recordKey\" + 1000000, \"meterSerial\" = 'M-OUT', "
            "\"meterModel\" = 'OUTSIDE-EDIT';"
            "INSERT INTO \"Meter\" SELECT * FROM t;");
        QTest::newRow("update between two searches") << update << false;
        QTest::newRow("insert between two searches") << insert << false;
        QTest::newRow("update during a search") << update << true;
        QTest::newRow("insert during a search") << insert << true;
    }

    void outsideWritesShowTheTemplatesRows()
    {
        QFETCH(QString, sql);
        QFETCH(bool, during);
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        const QString pattern = QStringLiteral("%OUTSIDE-EDIT%");
        SearchRunner runner(path);
        QVector<bool> asked;
        SearchRunner::Result before = search(runner, pattern, nullptr, &asked);
        QCOMPARE(before.error.errorCode, 0);
        QCOMPARE(asked, QVector<bool>{true});
        QCOMPARE(before.rows.size(), 0);

        asked.clear();
        SearchRunner::Result after;
        if (during) {
            after = search(runner, pattern, [&] { QVERIFY(outside(path, sql)); }, &asked);
            // Made for the search tables, then found them no longer this file's.
            QCOMPARE(asked, (QVector<bool>{true, false}));
        } else {
            QVERIFY(outside(path, sql));
            after = search(runner, pattern, nullptr, &asked);
            QCOMPARE(asked, QVector<bool>{false});
        }
        QCOMPARE(after.error.errorCode, 0);
        DatabaseHandle db(path);
        const DatabaseTableQuery templateQuery = MeterSearchFiles::query(pattern, false);
        const KeyValueArray expected = page(db, templateQuery);
        QVERIFY(expected.size() >= 1);
        QCOMPARE(after.rows, expected);
        QCOMPARE(after.countRows.value(0).value(QStringLiteral("numRecords")).toInt(), expected.size());
        QVERIFY(!db.hasLocalSearch());

        // Made again, from the rows as they are now.
        QCOMPARE(db.createLocalSearch().errorCode, 0);
        QVERIFY(db.hasLocalSearch());
        asked.clear();
        const SearchRunner::Result remade = search(runner, pattern, nullptr, &asked);
        QCOMPARE(asked, QVector<bool>{true});
        QCOMPARE(remade.error.toString(), ErrorCodeString().toString());
        QCOMPARE(remade.rows, expected);
    }

    // An interrupt (a newer search, or a save or a builder's piece waiting
    // for the file) that stops a read of a search makes the search run
    // again. What the stopped read answered never counts: not a look for
    // the making's table that found none while the file was being made
    // again, nor a failure to connect the trigram index again after another
    // connection made the file again.
    void interruptedReadsRunAgain_data()
    {
        QTest::addColumn<QString>("stopped");
        QTest::addColumn<int>("times");
        QTest::addColumn<bool>("making");
        // The confirmations of the count and of the page, while the making
        // begun again after another program's write has its first pieces in.
        QTest::newRow("the look for the making's table") << "'kelm_search_make'" << 2 << true;
        // The count, prepared again on the schema the making left, connects
        // the index again: SQLite reads the schema table's rowid before the
        // index declares its columns.
        QTest::newRow("the index connecting") << "read sqlite_master.ROWID" << 1 << false;
    }

    void interruptedReadsRunAgain()
    {
        QFETCH(QString, stopped);
        QFETCH(int, times);
        QFETCH(bool, making);
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        std::atomic<int> armed{0};
        std::atomic<int> interrupted{0};
        SqliteConnection::setStatementHook([&](SqliteConnection& connection, const QString& sql) {
            if (QThread::currentThread()->objectName() == QLatin1String("search") && sql.contains(stopped)
                && armed.fetch_sub(1) > 0) {
                ++interrupted;
                connection.interrupt();
            }
        });
        const auto unhook = qScopeGuard([] { SqliteConnection::setStatementHook(nullptr); });
        const QString pattern = QStringLiteral("%M-000%");
        const QString edit = QStringLiteral("UPDATE \"Meter\" SET \"meterModel\" = 'OUTSIDE-EDIT' "
                                            "WHERE \"meterSerial\" = 'M-0003'");
        SearchRunner runner(path);
        QVector<bool> asked;
        QCOMPARE(search(runner, pattern, nullptr, &asked).rows.size(), 10);
        asked.clear();
        SearchRunner::Result result;
        if (making) {
            result = search(runner, pattern, [&] {
                QVERIFY(outside(path, edit));
                SqliteConnection maker;
                QCOMPARE(maker.open(path, false, false).errorCode, 0);
                const StepBuild build = LocalSearch::build();
                StepBuild::Progress progress;
                const QString meters = QStringLiteral("SELECT \"done\" FROM \"kelm_search_make\" WHERE \"tag\" = 'mi'");
                for (int pieces = 0; pieces < 200 && valueOf(LocalSearch::searchFileOf(path), meters) != QLatin1String("1");
                     ++pieces)
                    QCOMPARE(maker.runBuildStep(build, 1, pieces == 0, &progress).errorCode, 0);
                QCOMPARE(valueOf(LocalSearch::searchFileOf(path), meters), QStringLiteral("1"));
                maker.close();
                armed = times;
            }, &asked);
        } else {
            QVERIFY(outside(path, edit));
            {
                DatabaseHandle maker(path);
                QCOMPARE(maker.createLocalSearch().errorCode, 0);
            }
            armed = times;
            result = search(runner, pattern, nullptr, &asked);
            QCOMPARE(asked, QVector<bool>{true});
        }
        QCOMPARE(interrupted.load(), times);
        QCOMPARE(result.error.toString(), ErrorCodeString().toString());
        DatabaseHandle db(path);
        const KeyValueArray expected = page(db, MeterSearchFiles::query(pattern, false));
        QCOMPARE(expected.size(), 10);
        QCOMPARE(result.rows, expected);
        // Found not whole once they ran again: the templates.
        if (making)
            QCOMPARE(asked, (QVector<bool>{true, false}));
    }

    // Another program turns kelm.db to WAL mode, where commits leave its
    // change counter: the search file is never read, nor made for it.
    void walFileNeverPaired()
    {
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        QVERIFY(outside(path, QStringLiteral("PRAGMA journal_mode = WAL; UPDATE \"Meter\" SET \"meterModel\" = "
                                             "'OUTSIDE-EDIT' WHERE \"meterSerial\" = 'M-0009'")));
        const QString pattern = QStringLiteral("%OUTSIDE-EDIT%");
        SearchRunner runner(path);
        QVector<bool> asked;
        const SearchRunner::Result result = search(runner, pattern, nullptr, &asked);
        QCOMPARE(asked, QVector<bool>{false});
        QCOMPARE(result.rows.size(), 1);
        DatabaseHandle db(path);
        QVERIFY(!db.hasLocalSearch());
        QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-WAL"), 80)).errorCode, 0);
        QVERIFY(db.createLocalSearch().errorCode != 0);
        QVERIFY(!db.hasLocalSearch());
        QCOMPARE(page(db, MeterSearchFiles::query(QStringLiteral("%M-WAL%"), false)).size(), 1);
    }

    // The search file loses tables while a search that chose them runs:
    // the search gives the template's rows, never "no such table".
    // With the page asked first, the tables go before it or between it and
    // its count: the count (and the page again) come from the template.
    void tablesGoneDuringASearch_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("pageFirst");
        QTest::addColumn<bool>("afterThePage");
        const QString one = QStringLiteral("DROP TABLE \"kelm_mi_row\"");
        const QString every = QStringLiteral("DROP TABLE \"kelm_search_state\"; DROP TABLE \"kelm_mi_row\"; "
                                             "DROP TABLE \"kelm_mi_item\"; DROP TABLE \"kelm_mi_fts\"");
        QTest::newRow("one listing's rows") << one << false << false;
        QTest::newRow("every table") << every << false << false;
        QTest::newRow("one listing's rows, page first") << one << true << false;
        QTest::newRow("one listing's rows, after the page") << one << true << true;
        QTest::newRow("every table, after the page") << every << true << true;
    }

    void tablesGoneDuringASearch()
    {
        QFETCH(QString, sql);
        QFETCH(bool, pageFirst);
        QFETCH(bool, afterThePage);
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        const QString pattern = QStringLiteral("%M-001%");
        SearchRunner runner(path);
        const auto drop = [&] { QVERIFY(outside(LocalSearch::searchFileOf(path), sql)); };
        if (afterThePage)
            runner.setCountGate(drop);
        QVector<bool> asked;
        SearchRunner::Result first;
        const SearchRunner::Result result =
            search(runner, pattern, afterThePage ? std::function<void()>() : drop, &asked, pageFirst, &first);
        QCOMPARE(result.error.toString(), ErrorCodeString().toString());
        QCOMPARE(asked, (QVector<bool>{true, false}));
        DatabaseHandle db(path);
        const KeyValueArray expected = page(db, MeterSearchFiles::query(pattern, false));
        QCOMPARE(expected.size(), 10);
        QVERIFY(result.counted && result.paged);
        QCOMPARE(result.rows, expected);
        QCOMPARE(result.countRows.value(0).value(QStringLiteral("numRecords")).toInt(), 10);
        // The page shown before the tables went was theirs, the same rows.
        QCOMPARE(first.countFollows, afterThePage);
        if (afterThePage)
            QCOMPARE(first.rows, expected);
    }

    // A search file holding a trigger, a view or a table the program does
    // not make there is emptied when it is attached and made again; a
    // planted trigger never runs, not even in the saves after it.
    void foreignObjectsRemoved_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("planted");
        QTest::newRow("trigger") << "CREATE TRIGGER \"kelm_planted\" BEFORE INSERT ON \"kelm_mi_row\" "
                                    "BEGIN SELECT RAISE(ABORT, 'planted trigger ran'); END"
                                 << "trigger kelm_planted";
        QTest::newRow("view") << "CREATE VIEW \"kelm_planted\" AS SELECT 'planted'" << "view kelm_planted";
        QTest::newRow("table") << "CREATE TABLE \"kelm_planted\" (\"x\")" << "table kelm_planted";
        QTest::newRow("index") << "CREATE INDEX \"kelm_planted\" ON \"kelm_mi_row\" (\"Model\")"
                               << "index kelm_planted";
        // The layout before this one kept a dictionary of each listing's
        // texts beside its rows.
        QTest::newRow("table of the earlier layout")
            << "CREATE TABLE \"kelm_mi_val\" (\"vid\" INTEGER PRIMARY KEY, \"col\" INTEGER NOT NULL, \"txt\", "
               "\"n\" INTEGER NOT NULL, UNIQUE (\"col\", \"txt\"))"
            << "table kelm_mi_val";
        // A name of the layout before this one, of another definition: not
        // one of the indexes that layout made.
        QTest::newRow("index of the earlier layout's name, redefined")
            << "CREATE INDEX \"kelm_mi_row_0d\" ON \"kelm_mi_row\" (\"Model\" DESC, \"recordKey\")"
            << "index kelm_mi_row_0d";
        QTest::newRow("table of the program's name, redefined")
            << "DROP TABLE \"kelm_search_state\"; CREATE TABLE \"kelm_search_state\" (\"name\" TEXT PRIMARY KEY, "
               "\"n\" INTEGER NOT NULL CHECK (\"n\" >= 0 OR raise(abort, 'planted trigger ran')))"
            << "table kelm_search_state";
    }

    void foreignObjectsRemoved()
    {
        QFETCH(QString, sql);
        QFETCH(QString, planted);
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        const QString searchFile = LocalSearch::searchFileOf(path);
        QVERIFY(objectsOf(searchFile).contains(QStringLiteral("table kelm_mi_row")));
        QVERIFY(outside(searchFile, sql));
        QVERIFY(objectsOf(searchFile).contains(planted));
        LogCapture log;
        {
            DatabaseHandle db(path);
            QVERIFY(!db.hasLocalSearch());
            QVERIFY(!objectsOf(searchFile).contains(planted));
            QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-AFTER"), 70)).errorCode, 0);
            QCOMPARE(db.createLocalSearch().errorCode, 0);
            QVERIFY(db.hasLocalSearch());
            QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-LATER"), 71)).errorCode, 0);
            QVERIFY(db.hasLocalSearch());
            const DatabaseTableQuery local = MeterSearchFiles::query(QStringLiteral("%M-%"), true);
            QCOMPARE(page(db, local), page(db, MeterSearchFiles::query(QStringLiteral("%M-%"), false)));
            QCOMPARE(count(db, local), 42);
        }
        QCOMPARE(log.count(QStringLiteral("Search file emptied")), 1);
        QVERIFY2(!log.contains(QStringLiteral("planted")), qPrintable(log.messages().join('\n')));
        QVERIFY2(!log.contains(QStringLiteral("Search tables dropped")), qPrintable(log.messages().join('\n')));
        for (const QString& object : objectsOf(searchFile))
            QVERIFY2(!object.contains(QLatin1String("planted")), qPrintable(object));
    }

    // The layout before this one kept a descending sort index beside every
    // ascending one: attached, the file loses those this one does not
    // make, keeps the rest and lists the template's rows in both
    // directions.
    void earlierSortIndexesDropped()
    {
        const QString path = userFile();
        QVERIFY(!path.isEmpty());
        const QString searchFile = LocalSearch::searchFileOf(path);
        const QStringList made = objectsOf(searchFile);
        QStringList earlier;
        const QStringList columns = MeterSearchFiles::columns();
        for (int i = 0; i < columns.size(); ++i)
            earlier << QStringLiteral("CREATE INDEX IF NOT EXISTS \"kelm_mi_row_%1d\" ON \"kelm_mi_row\" (\"%2\" DESC, "
                                      "\"recordKey\")")
                           .arg(i)
                           .arg(columns.at(i));
        QVERIFY(outside(searchFile, earlier.join(QStringLiteral("; ")) + QStringLiteral("; ANALYZE")));
        QVERIFY(objectsOf(searchFile).size() > made.size());
        const qint64 rows = valueOf(searchFile, QStringLiteral("SELECT COUNT(*) FROM \"kelm_mi_row\"")).toLongLong();
        LogCapture log;
        {
            DatabaseHandle db(path);
            QVERIFY(db.hasLocalSearch());
            for (const QString& order : {QStringLiteral("Meter Serial"), QStringLiteral("Meter Form")}) {
                for (const bool descending : {true, false}) {
                    DatabaseTableQuery local = MeterSearchFiles::query(QStringLiteral("%M-%"), true);
                    local.orderColumn = order;
                    local.descending = descending;
                    local.recordsPerPage = 7;
                    DatabaseTableQuery part = local;
                    part.localSearch = false;
                    QCOMPARE(page(db, local), page(db, part));
                    QCOMPARE(page(db, local).size(), 7);
                }
            }
            QCOMPARE(db.saveMeter(SyncFixtures::meter(QStringLiteral("M-AFTER"), 70)).errorCode, 0);
            QVERIFY(db.hasLocalSearch());
        }
        QCOMPARE(log.count(QStringLiteral("Search file emptied")), 0);
        QStringList now = objectsOf(searchFile);
        QStringList expected = made;
        now.sort();
        expected.sort();
        QCOMPARE(now, expected);
        QCOMPARE(valueOf(searchFile, QStringLiteral("SELECT COUNT(*) FROM \"kelm_mi_row\"")).toLongLong(), rows + 1);
        QCOMPARE(valueOf(searchFile, QStringLiteral("SELECT COUNT(*) FROM \"sqlite_stat1\" WHERE \"idx\" NOT IN "
                                                    "(SELECT \"name\" FROM \"sqlite_master\")")),
                 QStringLiteral("0"));
    }
};

KELM_TEST_GUILESS_MAIN(TestSearchFileTrust)
#include "tst_searchfiletrust.moc"
