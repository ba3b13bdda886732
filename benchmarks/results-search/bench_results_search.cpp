// Prints what one search of the test results page costs: the count and the
// first page of the kinds "Meters" and "Meter Sites", for the whole list
// and for every keystroke of a typed serial, on a kelm.db of 200,000 meter
// results (on 20,000 meters) and 20,000 site results (on 2,000 meter
// sites), answered from the file's local search tables as the page does.
// Beside each, on the same file in the same run: the listing template run
// as it stands (today's design), and a hand-written bound SELECT ... LIMIT
// of the same rows. First it prints how long making the search tables of
// the filled file takes (what a kelm.db without them costs once at open).
// The limit per search is 50 ms.
//
// bench_results_search [meter results (200000)] [site results (20000)]

#include "database/DatabaseHandle.h"
#include "ui/database/DatabaseTableQuery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr double kLimitMs = 50.0;
constexpr int kPerPage = 20;

bool exec(sqlite3* db, const QByteArray& sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK)
        std::printf("fill failed: %s\n", error ? error : "");
    sqlite3_free(error);
    return rc == SQLITE_OK;
}

// Rows straight into the schema: meters and their results, sites, meter
// sites and their results; every tenth result also has an earlier revision.
bool fill(const QString& path, int meterResults, int siteResults)
{
    {
        DatabaseHandle db(path);
        if (db.initDatabase().errorCode != 0 || db.createLocalIndexes().errorCode != 0)
            return false;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    const int meters = qMax(1, meterResults / 10);
    const int stations = qMax(1, siteResults / 10);
    const QByteArray sql = QStringLiteral(R"(
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1)
INSERT INTO "Meter" ("recordKey", "meterSerial", "meterForm", "meterBase", "meterKh", "meterKt", "meterClass",
    "meterTA", "meterAccuracyClass", "insertedBy", "insertedDateTime", "dirty")
SELECT 1000000 + i, printf('M-%07d', i), 9, 'S', 1.8, 1.8, 20, 2.5, 0.2, 'Ann', '2020-01-01 00:00:00.000', 0 FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %2)
INSERT INTO "MeterSequenceResult" ("recordKey", "sequenceResultId", "meterKey", "meterSerial", "service",
    "sequenceName", "socketSerial", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName",
    "startTime", "endTime", "tolerance", "averageError", "passed", "insertedBy", "insertedDateTime", "dirty")
SELECT 10000000 + i, printf('{r-%d}', i), 1000000 + i % %1, printf('M-%07d', i % %1), '4-Wire, Wye', 'Standard',
    'SK-1', printf('V-%d', i % 50), 'Vorel 3', '1.0.0r', '2020-06-01 00:00:00.000', 'Ann', strftime('%Y-%m-%d %H:%M:%f', '2021-01-01', printf('+%d minutes', i * 7)),
    strftime('%Y-%m-%d %H:%M:%f', '2021-01-01', printf('+%d minutes', i * 7 + 5)), 0.5, (i % 100) / 100.0,
    i % 3 <> 0, 'Ann', strftime('%Y-%m-%d %H:%M:%f', '2021-01-01', printf('+%d minutes', i * 7 + 6)), 0 FROM n;
INSERT INTO "MeterSequenceResult" ("recordKey", "sequenceResultId", "meterKey", "meterSerial", "service",
    "sequenceName", "socketSerial", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName",
    "startTime", "endTime", "tolerance", "averageError", "passed", "insertedBy", "insertedDateTime", "dirty")
SELECT "recordKey" + 50000000, "sequenceResultId", "meterKey", "meterSerial", "service", "sequenceName",
    "socketSerial", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName", "startTime", "endTime", "tolerance", "averageError", "passed", "insertedBy",
    strftime('%Y-%m-%d %H:%M:%f', "insertedDateTime", '-1 minutes'), 0
FROM "MeterSequenceResult" WHERE "recordKey" % 10 = 0;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %3)
INSERT INTO "Site" ("recordKey", "siteName", "siteAddress", "siteCity", "siteLocationCode", "insertedBy",
    "insertedDateTime", "dirty")
SELECT 3000000 + i, printf('Site %05d', i), printf('%d Elm Road', i), 'Springfield', printf('LC-%d', i), 'Ann',
    '2020-01-01 00:00:00.000', 0 FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %3)
INSERT INTO "MeterStation" ("recordKey", "meterStationId", "siteKey", "siteName", "meterKey", "meterSerial",
    "ctKeyA", "ctSerialA", "stationService", "insertedBy", "insertedDateTime", "dirty")
SELECT 4000000 + i, printf('ST-%05d', i), 3000000 + i, printf('Site %05d', i), 1000000 + i % %1,
    printf('M-%07d', i % %1), 0, '', '4-Wire, Wye', 'Ann',
    '2020-01-01 00:00:00.000', 0 FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %4)
INSERT INTO "MeterStationSequenceResult" ("recordKey", "sequenceResultId", "meterStationKey", "meterStationId",
    "meterSequenceResultKey", "service", "sequenceName", "deviceSerial", "deviceModel", "deviceSoftwareRev",
    "deviceCalDate", "userName", "startTime", "endTime", "insertedBy", "insertedDateTime", "dirty")
SELECT 20000000 + i, printf('{s-%d}', i), 4000000 + i % %3, printf('ST-%05d', i % %3), 10000000 + i, '4-Wire, Wye',
    'Site visit', 'T-1', 'CAT. 7281', '1.0.0r', '2020-06-01 00:00:00.000', 'Ann', strftime('%Y-%m-%d %H:%M:%f', '2021-01-01', printf('+%d minutes', i * 60)),
    strftime('%Y-%m-%d %H:%M:%f', '2021-01-01', printf('+%d minutes', i * 60 + 30)), 'Ann',
    strftime('%Y-%m-%d %H:%M:%f', '2021-01-01', printf('+%d minutes', i * 60 + 31)), 0 FROM n;
COMMIT;
ANALYZE;
)")
                                .arg(meters)
                                .arg(meterResults)
                                .arg(stations)
                                .arg(siteResults)
                                .toUtf8();
    const bool ok = exec(db, sql);
    sqlite3_close(db);
    return ok;
}

struct Timing
{
    double ms = 0;
    int count = -1;
    int rows = 0;
};

// The page's two queries: the count, then the first page.
Timing templateSearch(DatabaseHandle& db, const QString& templatePath, const QStringList& columns,
                      const QString& pattern, bool local)
{
    DatabaseTableQuery q;
    q.localSearch = local;
    q.sqlTemplate = DatabaseHandle::readSqlScript(templatePath);
    q.queryColumns = columns;
    q.searchString = pattern;
    q.startDate = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    q.endDate = QDateTime(QDate::currentDate(), QTime(23, 59, 59, 999));
    q.orderColumn = QStringLiteral("Date Performed");
    q.recordsPerPage = kPerPage;
    q.markerValues.insert(QStringLiteral("${CRITERIA_ALL}"), 1);
    q.markerValues.insert(QStringLiteral("${INCLUDE_DELETED_ITEMS}"), 0);
    Timing t;
    QElapsedTimer clock;
    clock.start();
    KeyValueArray rows;
    if (db.querySqlite3(q.countStatement(), &rows).errorCode != 0 || rows.size() != 1)
        return t;
    t.count = rows.first().value(QStringLiteral("numRecords")).toInt();
    q.foundCount = t.count;
    rows.clear();
    if (db.querySqlite3(q.pageStatement(), &rows).errorCode != 0)
        return Timing();
    t.rows = rows.size();
    t.ms = clock.nsecsElapsed() / 1e6;
    return t;
}

// The same rows by hand: the newest revision of each result unless it is
// deleted, the serial column alone searched, with the same LIMIT.
Timing plainSearch(DatabaseHandle& db, bool sites, const QString& pattern)
{
    const QString table = sites ? QStringLiteral("MeterStationSequenceResult") : QStringLiteral("MeterSequenceResult");
    const QString serial = sites ? QStringLiteral("meterStationId") : QStringLiteral("meterSerial");
    const QString latest = QStringLiteral("FROM (SELECT *, MAX(\"insertedDateTime\") FROM \"%1\" "
                                          "GROUP BY \"sequenceResultId\") r WHERE r.\"dirty\" = 0 AND r.\"%2\" LIKE ?")
                               .arg(table, serial);
    Timing t;
    QElapsedTimer clock;
    clock.start();
    KeyValueArray rows;
    if (db.querySqlite3(SqlStatement(QStringLiteral("SELECT COUNT(1) AS n ") + latest, {pattern}), &rows).errorCode != 0
        || rows.size() != 1)
        return t;
    t.count = rows.first().value(QStringLiteral("n")).toInt();
    rows.clear();
    if (db.querySqlite3(SqlStatement(QStringLiteral("SELECT r.\"%1\", r.\"endTime\", r.\"insertedBy\", r.\"recordKey\" ")
                                         .arg(serial)
                                         + latest + QStringLiteral(" ORDER BY r.\"endTime\" DESC LIMIT ?"),
                                     {pattern, kPerPage}),
                        &rows)
            .errorCode
        != 0)
        return Timing();
    t.rows = rows.size();
    t.ms = clock.nsecsElapsed() / 1e6;
    return t;
}

void line(const QString& label, const Timing& page, const Timing& part, const Timing& plain)
{
    std::printf("%-28s %8.1f ms %8d rows %s | template %9.1f ms %8d rows%s | by hand %8.1f ms %8d rows\n",
                qPrintable(label), page.ms, page.count, page.count >= 0 && page.ms <= kLimitMs ? "ok  " : "SLOW",
                part.ms, part.count, part.count == page.count ? "" : " DIFFERENT", plain.ms, plain.count);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Figures appear as they come, also when written to a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int meterResults = argc > 1 ? qMax(10, QString::fromLocal8Bit(argv[1]).toInt()) : 200000;
    const int siteResults = argc > 2 ? qMax(10, QString::fromLocal8Bit(argv[2]).toInt()) : 20000;
    QTemporaryDir dir;
    // KELM_BENCH_DB keeps the file at that path for a look afterwards.
    const QString kept = qEnvironmentVariable("KELM_BENCH_DB");
    const QString path = kept.isEmpty() ? dir.filePath(QStringLiteral("kelm.db")) : kept;
    QFile::remove(path);
    std::printf("building %d meter results and %d site results...\n", meterResults, siteResults);
    if (!fill(path, meterResults, siteResults)) {
        std::printf("cannot build the database\n");
        return 1;
    }
    DatabaseHandle db(path);
    {
        QElapsedTimer clock;
        clock.start();
        if (db.createLocalSearch().errorCode != 0) {
            std::printf("cannot make the search tables\n");
            return 1;
        }
        std::printf("search tables made in %.0f ms (%d meter results, %d site results)\n", clock.nsecsElapsed() / 1e6,
                    meterResults, siteResults);
    }
    const QStringList meterColumns{"Meter Serial", "Date Performed", "Performed By", "Service", "Test Device",
                                   "Tolerance", "Average Error", "Pass / Fail", "meterSequenceResultKey"};
    const QStringList siteColumns{"Meter Station ID", "Site Name", "Site Address", "Location Code", "Date Performed",
                                  "Performed By", "Service", "Test Device", "Meter Test Results", "CT Test Results",
                                  "Site Scan Test Results", "meterStationSequenceResultKey"};
    const QString meterTemplate = QStringLiteral(":/Library/DB/helper/dbTable/searchMeterSequenceResult.sql");
    const QString siteTemplate = QStringLiteral(":/Library/DB/helper/dbTable/searchMeterStationSequenceResult.sql");

    std::printf("count and first page from the search tables (limit %.0f ms), the template on the same file, "
                "and a bound SELECT ... LIMIT by hand:\n",
                kLimitMs);
    bool allOk = true;
    // The slowest search of each way, for the closing note.
    double slowest = 0;
    double slowestTemplate = 0;
    double slowestByHand = 0;
    const auto run = [&](const QString& label, bool sites, const QString& pattern) {
        const Timing page = templateSearch(db, sites ? siteTemplate : meterTemplate, sites ? siteColumns : meterColumns,
                                           pattern, true);
        const Timing part = templateSearch(db, sites ? siteTemplate : meterTemplate, sites ? siteColumns : meterColumns,
                                           pattern, false);
        const Timing plain = plainSearch(db, sites, pattern);
        line(label, page, part, plain);
        allOk = allOk && page.count >= 0 && page.ms <= kLimitMs && part.count == page.count;
        slowest = qMax(slowest, page.ms);
        slowestTemplate = qMax(slowestTemplate, part.ms);
        slowestByHand = qMax(slowestByHand, plain.ms);
    };
    run(QStringLiteral("Meters, all"), false, QStringLiteral("%%"));
    run(QStringLiteral("Meter Sites, all"), true, QStringLiteral("%%"));
    const QString meterSerial = QStringLiteral("M-0001234");
    for (int i = 1; i <= meterSerial.size(); ++i)
        run(QStringLiteral("Meters, typed \"%1\"").arg(meterSerial.left(i)), false,
            QLatin1Char('%') + meterSerial.left(i) + QLatin1Char('%'));
    const QString siteId = QStringLiteral("ST-00123");
    for (int i = 1; i <= siteId.size(); ++i)
        run(QStringLiteral("Meter Sites, typed \"%1\"").arg(siteId.left(i)), true,
            QLatin1Char('%') + siteId.left(i) + QLatin1Char('%'));
    std::printf(allOk ? "every search within the limit, with the template's counts\n"
                      : "some searches over the limit or with other counts than the template\n");
    std::printf("slowest search at %d meter results and %d site results: %.1f ms from the search tables, "
                "before them %.1f ms (the template on the same file), by hand %.1f ms\n",
                meterResults, siteResults, slowest, slowestTemplate, slowestByHand);
    return 0;
}
