// Prints what one search of the test results page costs: the count and the
// first page of the kinds "Meters" and "Meter Sites", for the whole list
// and for every keystroke of a typed serial, on a kelm.db of 200,000 meter
// results (on 20,000 meters) and 20,000 site results (on 2,000 meter
// sites), answered from the file's local search tables as the page does.
// Beside each, on the same file in the same run:
// - template: the listing template run as it stands (count, then page);
// - floor: one bound SELECT ... LIMIT 20 of the rows the page shows, read
//   straight from the raw result table ("MeterSequenceResult" or
//   "MeterStationSequenceResult"): the rows that are current (no revision
//   of the same "sequenceResultId" inserted later) and clean ("dirty" = 0),
//   whose serial ("meterSerial" or "meterStationId") is LIKE the pattern
//   and whose "endTime" (Date Performed) is not after the page's end date,
//   ordered by "endTime" descending. No count, no computed columns, no
//   joins; the file's own indexes only (none on "endTime", so it reads the
//   whole table and keeps the 20 newest). It prints the rows it read and
//   OTHER ROWS when they are not the page's rows.
// First it prints how long making the search tables of the filled file
// takes (what a kelm.db without them costs once at open). The limit per
// search is 50 ms.
//
// bench_results_search [meter results (200000)] [site results (20000)]

#include "ResultsFill.h"
#include "database/DatabaseHandle.h"
#include "records/DbText.h"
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


// The end of the page's date range: the end of today.
QDateTime endOfToday()
{
    return QDateTime(QDate::currentDate(), QTime(23, 59, 59, 999));
}

struct Timing
{
    double ms = 0;
    int count = -1;
    int rows = 0;
};

// The page's two queries: the count, then the first page.
// `keys` gets the page's keys (the last column) when given.
Timing templateSearch(DatabaseHandle& db, const QString& templatePath, const QStringList& columns,
                      const QString& pattern, bool local, QVector<qint64>* keys = nullptr)
{
    DatabaseTableQuery q;
    q.localSearch = local;
    q.sqlTemplate = DatabaseHandle::readSqlScript(templatePath);
    q.queryColumns = columns;
    q.searchString = pattern;
    q.startDate = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    q.endDate = endOfToday();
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
    if (keys)
        for (const auto& row : qAsConst(rows))
            keys->append(row.value(columns.last()).toLongLong());
    return t;
}

// The floor: the first page's keys straight from the raw result table.
Timing floorSearch(DatabaseHandle& db, bool sites, const QString& pattern, QVector<qint64>* keys)
{
    const QString table = sites ? QStringLiteral("MeterStationSequenceResult") : QStringLiteral("MeterSequenceResult");
    const QString serial = sites ? QStringLiteral("meterStationId") : QStringLiteral("meterSerial");
    const SqlStatement page(
        QStringLiteral("SELECT r.\"recordKey\" FROM \"%1\" r WHERE r.\"dirty\" = 0 AND r.\"%2\" LIKE ? AND r.\"endTime\" <= ? "
                       "AND NOT EXISTS (SELECT 1 FROM \"%1\" n WHERE n.\"sequenceResultId\" = r.\"sequenceResultId\" "
                       "AND n.\"insertedDateTime\" > r.\"insertedDateTime\") "
                       "ORDER BY r.\"endTime\" DESC LIMIT ?")
            .arg(table, serial),
        {pattern, toDbText(endOfToday()), kPerPage});
    Timing t;
    QElapsedTimer clock;
    clock.start();
    KeyValueArray rows;
    if (db.querySqlite3(page, &rows).errorCode != 0)
        return t;
    t.ms = clock.nsecsElapsed() / 1e6;
    t.count = t.rows = rows.size();
    for (const auto& row : qAsConst(rows))
        keys->append(row.value(QStringLiteral("recordKey")).toLongLong());
    return t;
}

void line(const QString& label, const Timing& page, const Timing& part, const Timing& floor, bool sameRows)
{
    std::printf("%-28s %8.1f ms %8d rows %s | template %9.1f ms %8d rows%s | floor %7.1f ms %3d rows%s\n",
                qPrintable(label), page.ms, page.count, page.count >= 0 && page.ms <= kLimitMs ? "ok  " : "SLOW",
                part.ms, part.count, part.count == page.count ? "" : " DIFFERENT", floor.ms, floor.rows,
                sameRows ? "" : " OTHER ROWS");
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
    if (!fillResults(path, meterResults, siteResults)) {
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
                "and the floor (a bound SELECT ... LIMIT %d of the current rows):\n",
                kLimitMs, kPerPage);
    bool allOk = true;
    // The slowest search of each way, for the closing note.
    double slowest = 0;
    double slowestTemplate = 0;
    double slowestFloor = 0;
    const auto run = [&](const QString& label, bool sites, const QString& pattern) {
        QVector<qint64> shown;
        QVector<qint64> floorKeys;
        const Timing page = templateSearch(db, sites ? siteTemplate : meterTemplate, sites ? siteColumns : meterColumns,
                                           pattern, true, &shown);
        const Timing part = templateSearch(db, sites ? siteTemplate : meterTemplate, sites ? siteColumns : meterColumns,
                                           pattern, false);
        const Timing floor = floorSearch(db, sites, pattern, &floorKeys);
        line(label, page, part, floor, floorKeys == shown);
        allOk = allOk && page.count >= 0 && page.ms <= kLimitMs && part.count == page.count;
        slowest = qMax(slowest, page.ms);
        slowestTemplate = qMax(slowestTemplate, part.ms);
        slowestFloor = qMax(slowestFloor, floor.ms);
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
                "before them %.1f ms (the template on the same file), floor %.1f ms\n",
                meterResults, siteResults, slowest, slowestTemplate, slowestFloor);
    return 0;
}
