#include "support/BuilderHold.h"
#include "support/CountGate.h"
#include "support/LogCapture.h"
#include "support/MeterSearchFiles.h"
#include "support/OtherWriter.h"
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"
#include "support/ui/HeldSearchStatement.h"
#include "support/ui/SearchWait.h"
#include "ui/database/DatabaseTableQuery.h"
#include "ui/database/u_DatabaseTable.h"

#include "database/sqlite/BackgroundBuilder.h"
#include "database/sqlite/BuildProgress.h"
#include "database/DatabaseHandle.h"
#include "database/search/LocalSearch.h"
#include "database/search/SearchRunner.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/sqlite/SqliteTunables.h"
#include "records/DbText.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QMutex>

#include <functional>
#include <thread>

namespace {
// Rows of a small table: name, stamp (UTC database text), result.
const char* kTemplate = "\n"
"SELECT ${COLUMNS_LIST} FROM\n"
"    (SELECT \"name\" AS \"Name\", \"grp\" AS \"Group\", \"stamp\" AS \"Last Test Date\", \"result\" AS \"Pass / Fail\"\n"
"     FROM \"Item\")\n"
"WHERE \"Name\" LIKE '${SEARCH_STR}'\n"
"  AND julianday(\"Last Test Date\") >= julianday('${START_DATE}')\n"
"  AND julianday(\"Last Test Date\") <= julianday('${END_DATE}')\n"
"  ${EXT_CONDITION}\n"
"ORDER BY '${ORDER_BY_COLUMN}' ${ASC_DESC}, \"Name\" ASC\n"
"LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};\n"
"";

const QStringList kColumns{"Name", "Group", "Last Test Date", "Pass / Fail"};

// kTemplate, where the search "slow" first spins for minutes while "Item"
// holds no row named "stop".
const char* kSlowTemplate = "\n"
"SELECT ${COLUMNS_LIST} FROM\n"
"    (SELECT \"name\" AS \"Name\", \"grp\" AS \"Group\", \"stamp\" AS \"Last Test Date\", \"result\" AS \"Pass / Fail\"\n"
"     FROM \"Item\")\n"
"WHERE (CASE WHEN '${SEARCH_STR}' = 'slow' AND NOT EXISTS (SELECT 1 FROM \"Item\" WHERE \"name\" = 'stop') THEN\n"
"       (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 4000000000) SELECT max(x) FROM c)\n"
"       ELSE 1 END) > 0\n"
"  AND \"Name\" LIKE '${SEARCH_STR}'\n"
"  ${EXT_CONDITION}\n"
"ORDER BY '${ORDER_BY_COLUMN}' ${ASC_DESC}, \"Name\" ASC\n"
"LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM};\n"
"";

struct Row {
    QString name;
    QString group;
    QString result;
};

// Rows stamped one minute apart from 2020-03-01 00:00 UTC, in list order.
bool fillItems(const QString& path, const QVector<Row>& rows)
{
    DatabaseHandle db(path, false);
    SqlBatch batch;
    const QDateTime first(QDate(2020, 3, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < rows.size(); ++i) {
        batch.append(SqlStatement("INSERT INTO \"Item\" VALUES(?, ?, ?, ?)",
                                  {rows[i].name, rows[i].group, toDbText(first.addSecs(60 * i)), rows[i].result}));
    }
    if (batch.isEmpty())
        return true;
    const ErrorCodeString result = db.querySqlite3(batch, nullptr);
    if (result.errorCode != 0)
        qWarning() << result.toString();
    return result.errorCode == 0;
}

QVector<Row> numberedRows(int n)
{
    QVector<Row> rows;
    for (int i = 0; i < n; ++i)
        rows.append({QString("n%1").arg(i, 3, 10, QChar('0')), QString::number(i % 2), "Passed"});
    return rows;
}

// Sets the table up and, with `wait`, waits for its first search.
bool configure(u_DatabaseTable& table, int perPage, const QString& search = "%%", bool wait = true)
{
    table.setUpdatesPaused(true);
    table.setSqlTemplate(kTemplate);
    table.setQueryColumns(kColumns);
    table.setDisplayColumns(kColumns);
    table.setSearchString(search);
    table.setOrderByColumn("Name");
    table.setSortOrder(0);
    table.setRecordsPerPage(perPage);
    table.setUpdatesPaused(false);
    return !wait || waitForSearches();
}

// Sets the table up for `q` and starts its search.
void configureFor(u_DatabaseTable& table, const DatabaseTableQuery& q)
{
    table.setUpdatesPaused(true);
    table.setSqlTemplate(q.sqlTemplate);
    table.setQueryColumns(q.queryColumns);
    table.setDisplayColumns(q.queryColumns);
    table.setSearchString(q.searchString);
    table.setStartDate(q.startDate);
    table.setEndDate(q.endDate);
    table.setOrderByColumn(q.orderColumn);
    table.setSortOrder(q.descending ? 1 : 0);
    table.setRecordsPerPage(q.recordsPerPage);
    table.setUpdatesPaused(false);
}

// The counts of `table` that follow a page shown first, held until the
// test lets them go, and its searches and pages watched.
struct HeldCounts
{
    explicit HeldCounts(u_DatabaseTable& table)
        : finished(&table, &u_DatabaseTable::dbSearchFinished), pages(&table, &u_DatabaseTable::dbPageChanged)
    {
        table.setCountGate(gate.hold());
    }
    ~HeldCounts() { gate.go.release(100); }

    CountGate gate;
    QSignalSpy finished;
    QSignalSpy pages;
};

// The count and the page of `q` run one after the other on the template,
// the page placed by the count.
struct CountFirst
{
    int found = -1;
    KeyValueArray rows;
};

CountFirst countFirst(const QString& path, DatabaseTableQuery q)
{
    CountFirst out;
    DatabaseHandle db(path);
    KeyValueArray counted;
    if (db.querySqlite3(q.countStatement(), &counted).errorCode != 0 || counted.size() != 1)
        return out;
    out.found = counted.first().value(QStringLiteral("numRecords")).toInt();
    q.foundCount = out.found;
    q.currentPage = qBound(1, q.currentPage, DatabaseTablePaging::maxPage(out.found, q.recordsPerPage));
    db.querySqlite3(q.pageStatement(), &out.rows);
    return out;
}

KeyValueArray shownRecords(u_DatabaseTable& table)
{
    table.selectAll();
    const KeyValueArray records = table.getSelectedRecords();
    table.clearSelection();
    return records;
}

// How the count and the rows the table shows (without an error) differ
// from `expected`; empty when they do not.
QString differenceFrom(u_DatabaseTable& table, const CountFirst& expected)
{
    if (table.getLastError().errorCode != 0)
        return QStringLiteral("failed: ") + table.getLastError().toString();
    if (table.getNumRecords() != expected.found)
        return QStringLiteral("counted %1, not %2").arg(table.getNumRecords()).arg(expected.found);
    if (shownRecords(table) != expected.rows)
        return QStringLiteral("other rows");
    return QString();
}

QStringList shownNames(const u_DatabaseTable& table)
{
    QStringList names;
    for (int r = 0; r < table.rowCount(); ++r)
        names << table.getRowData(r).value(0);
    return names;
}

} // namespace

class TestDatabaseTable : public QObject
{
    Q_OBJECT

    TemplateDatabaseCopies copies;

    TemplateDatabaseCopies meterCopies;

    // A user's kelm.db of 40 meters M-0000 ... M-0039 with its search file.
    QString meterFile() { return MeterSearchFiles::userFile(meterCopies); }

    QString newDb(const QVector<Row>& rows)
    {
        const QString path = copies.nextCopy();
        if (path.isEmpty() || !fillItems(path, rows))
            return QString();
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(copies.prepare([](DatabaseHandle& db) {
            return db.querySqlite3(QString("CREATE TABLE \"Item\"(\"name\" TEXT, \"grp\" TEXT, \"stamp\" TEXT, "
                                           "\"result\" TEXT)"),
                                   nullptr)
                       .errorCode == 0;
        }));
        QVERIFY(meterCopies.prepare([](DatabaseHandle& db) { return MeterSearchFiles::saveMeters(db, 40); }));
    }

    // From the search file, a new search whose page does not depend on its
    // count shows its rows while the count is held, and says it is
    // searching until the count is in; a page in another order waits for
    // its count. Either way the rows and the count are the template's,
    // counted first. The text after the pager says the pages are being
    // counted until the count is in.
    void pageShowsBeforeItsCount_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("pageFirst");
        QTest::newRow("one character") << "%3%" << "Meter Serial" << true;
        QTest::newRow("two characters") << "%M-%" << "Meter Serial" << true;
        QTest::newRow("the whole list") << "%%" << "Meter Serial" << true;
        QTest::newRow("3 characters or more") << "%M-001%" << "Meter Serial" << true;
        QTest::newRow("3 characters or more, another order") << "%M-001%" << "Last Test Date" << false;
        QTest::newRow("one character, another order") << "%3%" << "Last Test Date" << true;
        QTest::newRow("none found") << "%XYZ%" << "Meter Serial" << true;
    }
    void pageShowsBeforeItsCount()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, order);
        QFETCH(bool, pageFirst);
        const QString path = meterFile();
        QVERIFY(!path.isEmpty());
        const DatabaseTableQuery q = MeterSearchFiles::query(pattern, false, 10, order);
        const CountFirst expected = countFirst(path, q);
        QVERIFY(expected.found >= 0);
        QCOMPARE(expected.rows.size(), qMin(expected.found, 10));

        u_DatabaseTable table(QRect(0, 0, 600, 400), path, nullptr);
        HeldCounts held(table);
        QLabel pageCount;
        table.showPageCountIn(&pageCount);
        configureFor(table, q);
        QVERIFY(table.isCounting());
        QCOMPARE(pageCount.text(), QString::fromUtf8("of \u2026"));
        if (pageFirst) {
            QTRY_VERIFY_WITH_TIMEOUT(held.pages.count() == 1 && held.gate.held.load() == 1, 20000);
            QCOMPARE(shownRecords(table), expected.rows);
            QVERIFY(table.isSearching());
            QVERIFY(table.isCounting());
            QCOMPARE(pageCount.text(), QString::fromUtf8("of \u2026"));
            QCOMPARE(held.finished.count(), 0);
            QCOMPARE(table.getNumRecords(), 0);
            held.gate.go.release();
        }
        QVERIFY(waitForSearches());
        QCOMPARE(held.gate.held.load(), pageFirst ? 1 : 0);
        QCOMPARE(held.finished.count(), 1);
        QCOMPARE(table.getLastError().errorCode, 0);
        QCOMPARE(table.getNumRecords(), expected.found);
        QCOMPARE(table.getCurrentPage(), 1);
        QCOMPARE(shownRecords(table), expected.rows);
        QCOMPARE(table.currentQuery().foundCount, qint64(expected.found));
        const int maxPage = DatabaseTablePaging::maxPage(expected.found, 10);
        QCOMPARE(table.getMaxPage(), maxPage);
        QCOMPARE(held.pages.last().at(0).toInt(), 1);
        QCOMPARE(held.pages.last().at(1).toInt(), maxPage);
        QVERIFY(!table.isCounting());
        QCOMPARE(pageCount.text(), QStringLiteral("of %1").arg(maxPage));
    }

    // While the search file is being made the template answers, and a new
    // search shows its first page before its count (held here) in any
    // order (from the file this order's page waits for its count); the
    // count follows. In the listing's first order, on a file with its
    // local indexes, the page is read straight off the serials' index.

    void templatePageComesFirstWhileTheFileIsMade_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("indexes");
        QTest::addColumn<bool>("streamed");
        QTest::newRow("another order") << "Last Test Date" << true << false;
        QTest::newRow("first order") << "Meter Serial" << true << true;
        QTest::newRow("first order, no local indexes") << "Meter Serial" << false << false;
    }

    void templatePageComesFirstWhileTheFileIsMade()
    {
        QFETCH(QString, order);
        QFETCH(bool, indexes);
        QFETCH(bool, streamed);
        const QString path = meterCopies.nextUserCopy();
        QVERIFY(!path.isEmpty());
        if (indexes) {
            DatabaseHandle db(path);
            QCOMPARE(db.createLocalIndexes().errorCode, 0);
        }
        LocalSearch::useSearchFile(path);
        const DatabaseTableQuery q = MeterSearchFiles::query(QStringLiteral("%M-001%"), false, 10, order);
        const CountFirst expected = countFirst(path, q);
        QCOMPARE(expected.found, 10);
        // The search thread's statements that read the serials' index.
        QMutex seenMutex;
        int walks = 0;
        SqliteTunables::setStatementHook([&](SqliteConnection&, const QString& sql) {
            if (QThread::currentThread()->objectName() != QLatin1String("search")
                || !sql.contains(QLatin1String("INDEXED BY \"kelm_idx_Meter_meterSerial\"")))
                return;
            QMutexLocker lock(&seenMutex);
            ++walks;
        });
        const auto unhook = qScopeGuard([] { SqliteTunables::setStatementHook(nullptr); });
        SqliteTunables::setBuilderPieceAmount(1);
        BuilderHold::hold();
        // (After the builder: the progress it left shows no more.)
        const auto restore = qScopeGuard([] {
            BuilderHold::release();
            SqliteTunables::setBuilderPieceAmount(0);
            BuildProgress::instance().report(LocalSearch::build().name, 100);
        });
        BackgroundBuilder builder(path, LocalSearch::build());
        builder.start();
        const qint64 from = BackgroundBuilder::stepsMade();
        BuilderHold::hold(2);
        QTRY_COMPARE_WITH_TIMEOUT(BackgroundBuilder::stepsMade(), from + 2, 20000);
        QVERIFY(builder.percent() >= 0 && builder.percent() < 100);

        u_DatabaseTable table(QRect(0, 0, 600, 400), path, nullptr);
        HeldCounts held(table);
        configureFor(table, q);
        QTRY_VERIFY_WITH_TIMEOUT(held.pages.count() == 1 && held.gate.held.load() == 1, 20000);
        QCOMPARE(shownRecords(table), expected.rows);
        {
            QMutexLocker lock(&seenMutex);
            QCOMPARE(walks > 0, streamed);
        }
        QVERIFY(table.isCounting());
        QCOMPARE(held.finished.count(), 0);
        held.gate.go.release();
        QVERIFY(waitForSearches());
        QCOMPARE(held.finished.count(), 1);
        const QString differs = differenceFrom(table, expected);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        QVERIFY(builder.percent() < 100);
    }

    // A page asked for while a page shown first waits for its count is
    // placed by a new count, the held count dropped: a page beyond the rows
    // found ends on the last one. Asked again, the page shown counts first.

    void pageAskedBeforeTheCountIsPlacedByANewCount()
    {
        const QString path = meterFile();
        QVERIFY(!path.isEmpty());
        const DatabaseTableQuery all = MeterSearchFiles::query(QStringLiteral("%%"), false, 10);
        u_DatabaseTable table(QRect(0, 0, 600, 400), path, nullptr);
        configureFor(table, all);
        QVERIFY(waitForSearches());
        QCOMPARE(table.getNumRecords(), 40);
        table.setPage(4);
        QVERIFY(waitForSearches());
        QCOMPARE(table.getCurrentPage(), 4);

        HeldCounts held(table);
        table.setSearchString(QStringLiteral("%M-001%"));
        QTRY_VERIFY_WITH_TIMEOUT(held.pages.count() == 1 && held.gate.held.load() == 1, 20000);
        QCOMPARE(table.getCurrentPage(), 1);
        table.setPage(3);
        QVERIFY(table.isSearching());
        held.gate.go.release();
        QVERIFY(waitForSearches());
        QCOMPARE(held.gate.held.load(), 1);
        QCOMPARE(held.finished.count(), 1);
        QCOMPARE(table.getNumRecords(), 10);
        QCOMPARE(table.getCurrentPage(), 1);
        QCOMPARE(held.pages.last().at(1).toInt(), 1);
        DatabaseTableQuery found = all;
        found.searchString = QStringLiteral("%M-001%");
        QCOMPARE(shownRecords(table), countFirst(path, found).rows);

        // The last page of the whole list, refreshed, is counted first.
        table.setSearchString(QStringLiteral("%%"));
        QTRY_COMPARE_WITH_TIMEOUT(held.gate.held.load(), 2, 20000);
        held.gate.go.release();
        QVERIFY(waitForSearches());
        table.setPage(4);
        QVERIFY(waitForSearches());
        table.setPage(4);
        QVERIFY(waitForSearches());
        QCOMPARE(held.gate.held.load(), 2);
        QCOMPARE(table.getCurrentPage(), 4);
        DatabaseTableQuery last = all;
        last.currentPage = 4;
        QCOMPARE(shownRecords(table), countFirst(path, last).rows);
    }

    void countsAndPages_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("maxPage");
        QTest::addColumn<int>("firstPageRows");
        QTest::newRow("empty") << 0 << 1 << 0;
        QTest::newRow("one full page") << 100 << 1 << 100;
        QTest::newRow("one over") << 101 << 2 << 100;
    }
    void countsAndPages()
    {
        QFETCH(int, rows);
        QFETCH(int, maxPage);
        QFETCH(int, firstPageRows);
        const QString path = newDb(numberedRows(rows));
        QVERIFY(!path.isEmpty());
        u_DatabaseTable table(QRect(0, 0, 600, 400), path, nullptr);
        QSignalSpy pages(&table, &u_DatabaseTable::dbPageChanged);
        QVERIFY(configure(table, 100));
        QCOMPARE(table.getLastError().errorCode, 0);
        QCOMPARE(table.getNumRecords(), rows);
        QCOMPARE(table.getMaxPage(), maxPage);
        QCOMPARE(table.rowCount(), firstPageRows);
        QCOMPARE(pages.count(), 1);
        QCOMPARE(pages.last().at(0).toInt(), 1);
        QCOMPARE(pages.last().at(1).toInt(), maxPage);

        table.setPage(maxPage);
        QVERIFY(waitForSearches());
        QCOMPARE(table.getCurrentPage(), maxPage);
        QCOMPARE(table.rowCount(), rows - (maxPage - 1) * 100);
        if (rows == 101) {
            QCOMPARE(shownNames(table), QStringList{"n100"});
            // LIMIT and OFFSET are the last two bound values: the last page
            // asks only for the row that remains.
            const SqlStatement page = table.currentQuery().pageStatement();
            QCOMPARE(page.params.mid(page.params.size() - 2), (QVector<QVariant>{qint64(1), qint64(100)}));
        }
    }

    // A stored page size far beyond the rows (the preferences allow up to
    // 2147483647) asks the database for the rows found only, fills them in
    // one step and keeps the size as set.
    void hugePageSizeAsksOnlyForTheRowsFound_data()
    {
        QTest::addColumn<int>("perPage");
        QTest::addColumn<int>("rows");
        QTest::newRow("999999999") << 999999999 << 25;
        QTest::newRow("int max") << 2147483647 << 25;
        QTest::newRow("none found") << 2147483647 << 0;
    }
    void hugePageSizeAsksOnlyForTheRowsFound()
    {
        QFETCH(int, perPage);
        QFETCH(int, rows);
        const QString dbPath = newDb(numberedRows(rows));
        QVERIFY(!dbPath.isEmpty());
        u_DatabaseTable table(QRect(0, 0, 600, 400), dbPath, nullptr);
        QSignalSpy inserted(table.model(), &QAbstractItemModel::rowsInserted);
        QVERIFY(configure(table, perPage));
        QCOMPARE(table.getLastError().errorCode, 0);
        QCOMPARE(table.getRecordsPerPage(), perPage);
        QCOMPARE(table.getNumRecords(), rows);
        QCOMPARE(table.getMaxPage(), 1);
        QCOMPARE(table.rowCount(), rows);
        if (rows > 0)
            QCOMPARE(table.getRowData(rows - 1).value(0), QString("n%1").arg(rows - 1, 3, 10, QChar('0')));
        // The page's rows, with the column-name row that sizes the columns,
        // go in as one insertion.
        QCOMPARE(inserted.count(), 1);
        const SqlStatement page = table.currentQuery().pageStatement();
        QCOMPARE(page.params.mid(page.params.size() - 2), (QVector<QVariant>{qint64(rows), qint64(0)}));
        // Until a count is known, the page size bounds the page.
        DatabaseTableQuery uncounted = table.currentQuery();
        uncounted.foundCount = -1;
        QCOMPARE(uncounted.pageStatement().params.value(page.params.size() - 2), QVariant(qint64(perPage)));

        // Asking again for the page shown refreshes it, counting again, so a
        // row added since shows.
        QVERIFY(fillItems(dbPath, {{"zz", "0", ""}}));
        table.setPage(1);
        QVERIFY(waitForSearches());
        QCOMPARE(table.getNumRecords(), rows + 1);
        QCOMPARE(table.rowCount(), rows + 1);
        QCOMPARE(table.getRowData(rows).value(0), QString("zz"));
    }

    void pageChoiceIsClamped_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("page");
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("negative") << -5 << 1;
        QTest::newRow("beyond") << 99 << 3;
        QTest::newRow("middle") << 2 << 2;
    }
    void pageChoiceIsClamped()
    {
        QFETCH(int, asked);
        QFETCH(int, page);
        u_DatabaseTable table(QRect(0, 0, 600, 400), newDb(numberedRows(25)), nullptr);
        QVERIFY(configure(table, 10));
        table.setPage(asked);
        QVERIFY(waitForSearches());
        QCOMPARE(table.getCurrentPage(), page);
        QCOMPARE(table.getRowData(0).value(0), QString("n%1").arg((page - 1) * 10, 3, 10, QChar('0')));
        table.setRecordsPerPage(0);
        QVERIFY(waitForSearches());
        QCOMPARE(table.getRecordsPerPage(), 1);
        QCOMPARE(table.getMaxPage(), 25);
    }

    void headerClicksSortWithoutRecounting()
    {
        const QString path = newDb({{"b", "2", "Passed"}, {"a", "3", "Passed"}, {"c", "1", "Passed"}});
        u_DatabaseTable table(QRect(0, 0, 600, 400), path, nullptr);
        QVERIFY(configure(table, 2));
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        table.setPage(2);
        QVERIFY(waitForSearches());
        QCOMPARE(table.getCurrentPage(), 2);
        // A row added now shows in pages but is not counted until a recount.
        DatabaseHandle writer(path, false);
        QCOMPARE(writer.querySqlite3(QString("INSERT INTO \"Item\" VALUES('d', '0', '2020-03-01 00:10:00.000', '')"),
                                     nullptr)
                     .errorCode,
                 0);

        QHeaderView* header = table.horizontalHeader();
        const QPoint groupHeader(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, groupHeader);
        QVERIFY(waitForSearches());
        QCOMPARE(table.currentQuery().orderColumn, QString("Group"));
        QVERIFY(!table.currentQuery().descending);
        QCOMPARE(table.getCurrentPage(), 1);
        QCOMPARE(shownNames(table), (QStringList{"d", "c"}));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, groupHeader);
        QVERIFY(waitForSearches());
        QVERIFY(table.currentQuery().descending);
        QCOMPARE(shownNames(table), (QStringList{"a", "b"}));
        QCOMPARE(table.getNumRecords(), 3);
        table.refresh();
        QVERIFY(waitForSearches());
        QCOMPARE(table.getNumRecords(), 4);
    }

    void searchTextIsBoundAndKeepsWildcards_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("single quote") << "%O'Brien%" << QStringList{"O'Brien"};
        QTest::newRow("double quote") << "%\"x%" << QStringList{"say \"x\""};
        QTest::newRow("percent typed") << "%a%b%" << QStringList{"aXb", "a_b"};
        QTest::newRow("underscore typed") << "%a_b%" << QStringList{"aXb", "a_b"};
        QTest::newRow("everything") << "%%" << QStringList{"O'Brien", "aXb", "a_b", "say \"x\""};
        QTest::newRow("closing the literal") << "%' OR 1=1 --%" << QStringList();
    }
    void searchTextIsBoundAndKeepsWildcards()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        u_DatabaseTable table(
            QRect(0, 0, 600, 400),
            newDb({{"O'Brien", "", ""}, {"a_b", "", ""}, {"aXb", "", ""}, {"say \"x\"", "", ""}}), nullptr);
        QVERIFY(configure(table, 10, typed));
        QCOMPARE(table.getLastError().errorCode, 0);
        QCOMPARE(shownNames(table), found);
        QCOMPARE(table.getNumRecords(), found.size());
    }

    void ownerConditionAndOrderColumnStaySql()
    {
        u_DatabaseTable table(QRect(0, 0, 600, 400), newDb(numberedRows(6)), nullptr);
        QVERIFY(configure(table, 10));
        table.setExtraCondition(SqlStatement(" AND \"Group\" = ?", {"1"}));
        QVERIFY(waitForSearches());
        QCOMPARE(shownNames(table), (QStringList{"n001", "n003", "n005"}));
        // An order column that is no query column falls back to the first.
        table.setOrderByColumn("Name\" DESC; DROP TABLE \"Item\"; --");
        QVERIFY(waitForSearches());
        table.setSortOrder(1);
        QVERIFY(waitForSearches());
        QCOMPARE(table.getLastError().errorCode, 0);
        QCOMPARE(shownNames(table), (QStringList{"n005", "n003", "n001"}));
        table.setExtraCondition(SqlStatement());
        QVERIFY(waitForSearches());
        QCOMPARE(table.getNumRecords(), 6);
    }

    void startDateBound_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QString>("text");
        QTest::newRow("2000-01-01") << QDateTime(QDate(2000, 1, 1), QTime(23, 0), Qt::UTC) << "0";
        QTest::newRow("1999") << QDateTime(QDate(1999, 5, 1), QTime(0, 0), Qt::UTC) << "0";
        QTest::newRow("2000-01-02") << QDateTime(QDate(2000, 1, 2), QTime(0, 0), Qt::UTC)
                                    << "2000-01-02 00:00:00.000";
    }
    void startDateBound()
    {
        QFETCH(QDateTime, start);
        QFETCH(QString, text);
        DatabaseTableQuery query;
        query.startDate = start;
        QCOMPARE(query.startDateText(), text);
    }

    void datesShowLocalTimeAndRecordsStayRaw()
    {
        qputenv("TZ", "America/Toronto");
        tzset();
        u_DatabaseTable table(QRect(0, 0, 600, 400), newDb({{"a", "", "Passed"}, {"b", "", "passed"}}), nullptr);
        table.setPassFailColouring(true);
        QVERIFY(configure(table, 10));
        QCOMPARE(table.getRowData(0).value(2), QString("2020-02-29 19:00:00.000"));
        QCOMPARE(table.item(0, 0)->foreground().color(), QColor(Qt::black));
        QCOMPARE(table.item(1, 0)->foreground().color(), QColor(Qt::red));

        QSignalSpy clicked(&table, &u_DatabaseTable::dbRecordDoubleClicked);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        const QRect cell = table.visualItemRect(table.item(1, 1));
        QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QVERIFY(clicked.count() >= 1);
        const KeyValues record = clicked.last().at(0).value<KeyValues>();
        QCOMPARE(record.value("Name"), QString("b"));
        QCOMPARE(record.value("Last Test Date"), QString("2020-03-01 00:01:00.000"));
        qunsetenv("TZ");
        tzset();
    }

    // A 300-character name takes the capped width with its whole text in
    // the tooltip; the columns beside it keep their widths and stay in view.
    void longCellTakesACappedWidth()
    {
        const QString longName = QString(300, QLatin1Char('W'));
        u_DatabaseTable table(QRect(0, 0, 1000, 400), newDb({{longName, "g", "Passed"}, {"b", "g", "Passed"}}),
                              nullptr);
        QVERIFY(configure(table, 10));
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QCOMPARE(table.columnWidth(0), u_DatabaseTable::maxColumnWidth);
        QCOMPARE(table.item(0, 0)->toolTip(), longName);
        QCOMPARE(table.item(1, 0)->toolTip(), QString());
        QCOMPARE(table.item(0, 1)->toolTip(), QString());
        int total = 0;
        for (int c = 0; c < table.columnCount(); ++c) {
            QVERIFY(table.columnWidth(c) <= u_DatabaseTable::maxColumnWidth);
            total += table.columnWidth(c);
        }
        QVERIFY2(total <= table.viewport()->width(), qPrintable(QString::number(total)));
    }

    // Once a search from the search file is shown, its thread prepares the
    // statements of the text typed on: the next keystroke (a letter, a
    // digit, another character) runs its count and its page without
    // preparing either on the user's wait, and gives the template's rows.
    void nextKeystrokeIsPreparedAhead_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("a letter") << "%S%";
        QTest::newRow("a digit") << "%3%";
        QTest::newRow("a dash") << "%-%";
    }
    void nextKeystrokeIsPreparedAhead()
    {
        QFETCH(QString, typed);
        const QString path = meterFile();
        QVERIFY(!path.isEmpty());
        QMutex seenMutex;
        QStringList seen;
        SqliteTunables::setStatementHook([&](SqliteConnection&, const QString& sql) {
            if (QThread::currentThread()->objectName() != QLatin1String("search"))
                return;
            QMutexLocker lock(&seenMutex);
            seen << sql;
        });
        const auto unhook = qScopeGuard([] { SqliteTunables::setStatementHook(nullptr); });
        u_DatabaseTable table(QRect(0, 0, 600, 400), path, nullptr);
        const qint64 ahead = SearchRunner::preparedAhead();
        configureFor(table, MeterSearchFiles::query(QStringLiteral("%%"), false, 10, QStringLiteral("Meter Serial")));
        QVERIFY(waitForSearches());
        // Every statement the thread prepares ahead, as the table knows the
        // listing now (a newer search would stop it).
        DatabaseTableQuery shown = table.currentQuery();
        shown.localSearch = true;
        const int statements = shown.statementsAhead().size();
        QVERIFY(statements > 0);
        QTRY_COMPARE_WITH_TIMEOUT(SearchRunner::preparedAhead() - ahead, qint64(statements), 20000);
        {
            QMutexLocker lock(&seenMutex);
            seen.clear();
        }
        const DatabaseTableQuery q = MeterSearchFiles::query(typed, false, 10, QStringLiteral("Meter Serial"));
        const CountFirst expected = countFirst(path, q);
        table.setSearchString(typed);
        QVERIFY(waitForSearches());
        const QString differs = differenceFrom(table, expected);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        QMutexLocker lock(&seenMutex);
        QVERIFY2(!seen.filter(QRegularExpression(QStringLiteral("numRecords"))).isEmpty(), qPrintable(seen.join(QLatin1Char('\n'))));
        // SQLite reads the columns of a statement as it prepares it: none.
        const QStringList prepared = seen.filter(QRegularExpression(QStringLiteral("^read ")));
        QVERIFY2(prepared.isEmpty(), qPrintable(prepared.join(QLatin1Char('\n'))));
    }

    // The listing's facts are read once, by their own way, before the first
    // search chosen from them, and kept: the next text's search reads none;
    // a count of the whole list sets them aside, and the next search reads
    // them again. Each search gives the template's rows.
    void listingFactsAreReadOnceAndAgainAfterTheWholeList()
    {
        const QString path = meterFile();
        QVERIFY(!path.isEmpty());
        const QString order = QStringLiteral("Last Test Date");
        u_DatabaseTable table(QRect(0, 0, 600, 400), path, nullptr);
        configureFor(table, MeterSearchFiles::query(QStringLiteral("%%"), false, 10, order));
        QVERIFY(waitForSearches());
        QVERIFY(!table.currentQuery().facts.sampled);
        LogCapture log;
        const QString factsLine = QStringLiteral("Search way \"facts of the listing\"");
        const auto searched = [&](const QString& typed) {
            log.clear();
            table.setSearchString(typed);
            if (!waitForSearches())
                return QStringLiteral("no answer");
            return differenceFrom(table, countFirst(path, MeterSearchFiles::query(typed, false, 10, order)));
        };
        QString differs = searched(QStringLiteral("%3%"));
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        QCOMPARE(log.count(factsLine), 1);
        QVERIFY(table.currentQuery().facts.sampled && table.currentQuery().facts.sample.size() > 0);
        QVERIFY(table.currentQuery().facts.valuedColumns >= 0);
        differs = searched(QStringLiteral("%4%"));
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        QCOMPARE(log.count(factsLine), 0);
        differs = searched(QStringLiteral("%%"));
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        QVERIFY(!table.currentQuery().facts.sampled);
        QCOMPARE(table.currentQuery().facts.valuedColumns, qint64(-1));
        differs = searched(QStringLiteral("%5%"));
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        QCOMPARE(log.count(factsLine), 1);
    }

    // A keystroke that comes while the thread prepares the statements ahead
    // stops them: its search is the next to run, and gives the template's
    // rows.
    void keystrokeStopsTheStatementsAhead()
    {
        const QString path = meterFile();
        QVERIFY(!path.isEmpty());
        // The first statement ahead is held as it begins (the first BEGIN
        // after the whole list's count).
        HeldSearchStatement hold([](const QStringList& seen, const QString& sql) {
            return sql.startsWith(QLatin1String("BEGIN"))
                   && !seen.filter(QRegularExpression(QStringLiteral("\"numRecords\""))).isEmpty();
        });
        u_DatabaseTable table(QRect(0, 0, 600, 400), path, nullptr);
        configureFor(table, MeterSearchFiles::query(QStringLiteral("%%"), false, 10, QStringLiteral("Meter Serial")));
        QVERIFY(waitForSearches());
        DatabaseTableQuery shown = table.currentQuery();
        shown.localSearch = true;
        QVERIFY(shown.statementsAhead().size() > 1);
        QVERIFY(hold.waitUntilHeld());
        const DatabaseTableQuery q = MeterSearchFiles::query(QStringLiteral("%S%"), false, 10, QStringLiteral("Meter Serial"));
        const CountFirst expected = countFirst(path, q);
        const int released = hold.seen().size();
        table.setSearchString(q.searchString);
        hold.go();
        QVERIFY(waitForSearches());
        const QString differs = differenceFrom(table, expected);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        // Between the held statement and the keystroke's first read, one
        // transaction begins: the keystroke's own.
        const QStringList seen = hold.seen();
        int first = released;
        while (first < seen.size() && !seen.at(first).contains(QLatin1String("'%S%'")))
            ++first;
        QVERIFY2(first < seen.size(), qPrintable(seen.mid(released).join(QLatin1Char('\n'))));
        const QStringList begun = seen.mid(released, first - released).filter(QRegularExpression(QStringLiteral("^BEGIN")));
        QVERIFY2(begun.size() == 1, qPrintable(seen.mid(released, first - released).join(QLatin1Char('\n'))));
    }

    // The table's search thread opens the file as it starts, before the
    // table asks anything. A search asked meanwhile waits for the opening
    // and does not stop it (the search file is attached once), and gives
    // the template's rows.
    void fileIsOpenedBeforeTheFirstSearch()
    {
        const QString path = meterFile();
        QVERIFY(!path.isEmpty());
        HeldSearchStatement hold([](const QStringList&, const QString&) { return true; });
        u_DatabaseTable table(QRect(0, 0, 600, 400), path, nullptr);
        QVERIFY(hold.waitUntilHeld());
        const DatabaseTableQuery q = MeterSearchFiles::query(QStringLiteral("%%"), false, 10, QStringLiteral("Meter Serial"));
        const CountFirst expected = countFirst(path, q);
        configureFor(table, q);
        hold.go();
        QVERIFY(waitForSearches());
        const QString differs = differenceFrom(table, expected);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        const QStringList seen = hold.seen();
        const QStringList attached = seen.filter(QRegularExpression(QStringLiteral("^ATTACH")));
        QVERIFY2(attached.size() == 1, qPrintable(seen.join(QLatin1Char('\n'))));
    }

    // A newer keystroke replaces a search that runs long: only the newer
    // rows show, the table says it is searching meanwhile, and a save to the
    // file goes through while it runs.
    void newerSearchReplacesARunningOne()
    {
        const QString path = newDb(numberedRows(30));
        u_DatabaseTable table(QRect(0, 0, 600, 400), path, nullptr);
        QVERIFY(configure(table, 10));
        table.setSqlTemplate(kSlowTemplate);
        QVERIFY(waitForSearches());
        QCOMPARE(table.getNumRecords(), 30);

        QSignalSpy shown(&table, &u_DatabaseTable::dbSearchFinished);
        QSignalSpy pages(&table, &u_DatabaseTable::dbPageChanged);
        QSignalSpy searching(&table, &u_DatabaseTable::searchingChanged);
        table.setSearchString("slow");
        QVERIFY(table.isSearching());
        QCOMPARE(searching.count(), 1);
        QTest::qWait(150);
        QVERIFY(table.isSearching());
        // The rows of the last search stay until a newer one is shown.
        QCOMPARE(table.rowCount(), 10);

        DatabaseHandle writer(path, false);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(writer.querySqlite3(SqlStatement("INSERT INTO \"Item\" VALUES(?, '1', '2020-03-01 01:00:00.000', '')",
                                                  {"n0099"}),
                                     nullptr)
                     .errorCode,
                 0);
        // The search gives way at once; the bound is for a loaded machine.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(table.isSearching());

        table.setSearchString("n00%");
        QVERIFY(waitForSearches(10000));
        QCOMPARE(shown.count(), 1);
        QCOMPARE(pages.count(), 1);
        QCOMPARE(searching.count(), 2);
        QCOMPARE(table.getLastError().errorCode, 0);
        QCOMPARE(table.getNumRecords(), 11);
        QCOMPARE(table.getMaxPage(), 2);
        QCOMPARE(shownNames(table), (QStringList{"n000", "n001", "n002", "n003", "n004", "n005", "n006", "n007",
                                                 "n008", "n009"}));
        table.setPage(2);
        QVERIFY(waitForSearches());
        QCOMPARE(shownNames(table), QStringList{"n0099"});

        // Pausing drops a search on its way: its rows never come.
        table.setSearchString("slow");
        QVERIFY(table.isSearching());
        table.setUpdatesPaused(true);
        QVERIFY(!table.isSearching());
        table.clearRows();
        QTest::qWait(100);
        QCOMPARE(shown.count(), 2);
        QCOMPARE(table.rowCount(), 0);
        // Once the spin ends, the search shows what it found.
        QCOMPARE(writer.querySqlite3(QString("INSERT INTO \"Item\" VALUES('stop', '', '2020-03-01 02:00:00.000', '')"),
                                     nullptr)
                     .errorCode,
                 0);
        table.setUpdatesPaused(false);
        QVERIFY(waitForSearches());
        QCOMPARE(table.getNumRecords(), 0);
    }

    // The rows of the text shown before stand under a newly typed one only
    // marked: greyed while its search is held, unmarked when the text goes
    // back to theirs, and replaced by unmarked rows of the text when its
    // answer comes, the pass/fail colours with them.
    void rowsOfAnotherTextAreMarkedUntilTheAnswer()
    {
        QVector<Row> rows = numberedRows(30);
        rows[0].result = QStringLiteral("Failed");
        rows[10].result = QStringLiteral("Failed");
        // The first statement of the typed text's search is held as it begins.
        std::unique_ptr<HeldSearchStatement> hold = std::make_unique<HeldSearchStatement>(
            [](const QStringList&, const QString& sql) { return sql.contains(QLatin1String("'n01%'")); });
        u_DatabaseTable table(QRect(0, 0, 600, 400), newDb(rows), nullptr);
        table.setPassFailColouring(true);
        QVERIFY(configure(table, 10));
        const auto colours = [&table]() {
            QStringList out;
            for (int r = 0; r < table.rowCount(); ++r)
                out << table.item(r, 0)->foreground().color().name();
            return out;
        };
        const QString grey = u_DatabaseTable::staleRowColour().name();
        const auto tens = [](const QString& colour) { return QVector<QString>(10, colour).toList(); };
        QStringList own = tens(QColor(Qt::black).name());
        own[0] = QColor(Qt::red).name();
        QVERIFY(!table.rowsStale());
        QCOMPARE(colours(), own);
        table.setSearchString("n01%");
        QVERIFY(hold->waitUntilHeld());
        QTRY_VERIFY(table.rowsStale());
        QCOMPARE(shownNames(table).first(), QStringLiteral("n000"));
        QCOMPARE(colours(), tens(grey));
        for (int c = 1; c < table.columnCount(); ++c)
            QCOMPARE(table.item(9, c)->foreground().color().name(), grey);
        table.setSearchString("%%");
        QVERIFY(!table.rowsStale());
        QCOMPARE(colours(), own);
        table.setSearchString("n01%");
        QTRY_VERIFY(table.rowsStale());
        hold->go();
        QVERIFY(waitForSearches());
        hold.reset();
        QVERIFY(!table.rowsStale());
        QCOMPARE(shownNames(table), (QStringList{"n010", "n011", "n012", "n013", "n014", "n015", "n016", "n017",
                                                 "n018", "n019"}));
        QCOMPARE(colours(), own);
        // A page of the same text marks nothing.
        table.setPage(2);
        QVERIFY(!table.rowsStale());
        QVERIFY(waitForSearches());
        QVERIFY(!table.rowsStale());
    }

    // A page asked for while a count is on its way is placed within the new
    // count, not the old one.
    void pageAskedDuringACountIsPlacedByTheNewCount()
    {
        const QString path = newDb(numberedRows(25));
        u_DatabaseTable table(QRect(0, 0, 600, 400), path, nullptr);
        QVERIFY(configure(table, 10, "n00%"));
        QCOMPARE(table.getMaxPage(), 1);
        table.setSearchString("%%");
        table.setPage(3);
        QVERIFY(waitForSearches());
        QCOMPARE(table.getNumRecords(), 25);
        QCOMPARE(table.getCurrentPage(), 3);
        QCOMPARE(shownNames(table), (QStringList{"n020", "n021", "n022", "n023", "n024"}));
        table.setSearchString("n01%");
        table.setPage(3);
        QVERIFY(waitForSearches());
        QCOMPARE(table.getCurrentPage(), 1);
        QCOMPARE(table.getNumRecords(), 10);
        QCOMPARE(shownNames(table).size(), 10);
    }

    // The label beside the pager tells a running search and the preparing
    // of the fast search, reported from the builder's thread.
    void statusLabelShowsThePreparing()
    {
        u_DatabaseTable table(QRect(0, 0, 600, 400), newDb(numberedRows(3)), nullptr);
        QVERIFY(configure(table, 10));
        QWidget page;
        QLabel label(&page);
        page.show();
        table.showSearchStatusIn(&label);
        const QString name = LocalSearch::build().name;
        const auto report = [&name](int percent) {
            std::thread([&name, percent] { BuildProgress::instance().report(name, percent); }).join();
        };
        report(42);
        QTRY_VERIFY(label.isVisible());
        QCOMPARE(label.text(), QString::fromUtf8("Preparing fast search \u2026 42 %"));
        table.setSearchString("%1%");
        QTRY_COMPARE(label.text(), QString::fromUtf8("Searching... Preparing fast search \u2026 42 %"));
        QVERIFY(waitForSearches());
        QTRY_COMPARE(label.text(), QString::fromUtf8("Preparing fast search \u2026 42 %"));
        report(100);
        QTRY_VERIFY(!label.isVisible());
        // Another structure's progress says nothing here.
        std::thread([] { BuildProgress::instance().report(QStringLiteral("other"), 10); }).join();
        QTest::qWait(20);
        QVERIFY(!label.isVisible());
    }

    // Another program holds the file: the table says that it waits (in the
    // text beside the pager too) while its search waits for the lock; the
    // rows come once the other program lets go, and the text goes.
    void searchBesideAHeldLockSaysItWaits()
    {
        const QString path = newDb(numberedRows(3));
        QVERIFY(!path.isEmpty());
        QProcess other;
        OtherWriter::start(other, path, "EXCLUSIVE", QStringLiteral("held"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        QLabel label;
        u_DatabaseTable table(QRect(0, 0, 600, 400), path, nullptr);
        table.showSearchStatusIn(&label);
        QVERIFY(configure(table, 10, "%%", false));
        const QString waiting = u_DatabaseTable::lockWaitText();
        QVERIFY(QTest::qWaitFor([&] { return table.isSearching() && table.searchNotice() == waiting; }, 20000));
        QCOMPARE(label.text(), waiting);
        QCOMPARE(table.rowCount(), 0);
        OtherWriter::finish(other);
        QVERIFY(QTest::qWaitFor([&] { return table.rowCount() == 3 && !table.isSearching(); }, 30000));
        QCOMPARE(table.getLastError().errorCode, 0);
        QVERIFY(table.searchNotice().isEmpty());
        QCOMPARE(label.text(), QStringLiteral("Searching..."));
    }

    void failedQueryKeepsRowsAndSignalsNothing()
    {
        u_DatabaseTable table(QRect(0, 0, 600, 400), newDb(numberedRows(3)), nullptr);
        QVERIFY(configure(table, 10));
        QSignalSpy pages(&table, &u_DatabaseTable::dbPageChanged);
        LogCapture log;
        table.setSqlTemplate("SELECT ${COLUMNS_LIST} FROM \"NoSuchTable\"");
        QVERIFY(waitForSearches());
        QVERIFY(table.getLastError().errorCode != 0);
        // The log names the statement that failed, as it ran.
        QCOMPARE(log.count("--queryError"), 1);
        QVERIFY(log.contains(table.currentQuery().countStatement().sql));
        QCOMPARE(table.getNumRecords(), 0);
        QCOMPARE(table.getMaxPage(), 1);
        QCOMPARE(table.rowCount(), 3);
        QCOMPARE(pages.count(), 0);
        table.selectRow(0);
        QVERIFY(table.getSelectedRecords().size() == 1);
        // A count that is not one row.
        table.setSqlTemplate("SELECT ${COLUMNS_LIST} FROM \"Item\" GROUP BY \"name\"");
        QVERIFY(waitForSearches());
        QCOMPARE(table.getLastError().errorCode, 1113);
        QCOMPARE(table.getLastError().errorString, QString("Unknown err"));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestDatabaseTable)
#include "tst_databasetable.moc"
