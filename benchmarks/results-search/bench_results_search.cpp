// Prints what one search of the test results page costs: the count and the
// first page of the kinds "Meters" and "Meter Sites", for the whole list
// and for every keystroke of a typed serial, on a kelm.db of 200,000 meter
// results (on 20,000 meters) and 20,000 site results (on 2,000 meter
// sites), answered from the file's local search tables as the page does.
// Beside each, on the same file in the same run:
// - template: the listing template run as it stands (count, then page),
//   given up after 60 s, and then not run again for that listing;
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
// - fts5: count and page from SQLite's FTS5 trigram index over the texts
//   the search tables list, a file of its own made on the same file: its
//   rowids the rows' places in the default order, its candidates checked
//   with LIKE; texts of 1-2 characters and the whole list scan the rows
//   ("scan"). DIFFERENT when its count or first page is not the search
//   tables'.
// First it prints how long making the search tables of the filled file
// takes (what a kelm.db without them costs once at open), then how long
// making each listing's fts5 index takes and its size beside the search
// tables'. The limit per search is 50 ms.
//
// --order COLUMN (and --ascending) orders every page by that column
// instead of "Date Performed" (descending unless --ascending); only the
// listings that show it are measured, and the floor is not run.
//
// bench_results_search [meter results (200000)] [site results (20000)] [--order COLUMN [--ascending]]

#include "ResultsFill.h"
#include "TrigramPeer.h"
#include "database/DatabaseHandle.h"
#include "database/SearchConnection.h"
#include "records/DbText.h"
#include "ui/database/DatabaseTableQuery.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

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

// A template search given up after this long (the site listing's template
// grows much faster than its rows).
constexpr qint64 kTemplateLimitMs = 60000;

// Runs statements on a search connection of its own, given up once a
// statement has run for kTemplateLimitMs.
class Bounded
{
public:
    explicit Bounded(const QString& path) : connection(path)
    {
        connection.setCancelCheck([this] { return over(); });
        watchdog = std::thread([this] {
            while (!done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                if (over())
                    connection.interrupt();
            }
        });
    }
    ~Bounded()
    {
        done = true;
        watchdog.join();
    }
    bool run(const SqlStatement& statement, KeyValueArray* rows)
    {
        started = clock();
        const bool ok = connection.run(statement, rows).errorCode == 0;
        started = -1;
        return ok;
    }

private:
    static qint64 clock() { return QDateTime::currentMSecsSinceEpoch(); }
    bool over() const
    {
        const qint64 s = started;
        return s >= 0 && clock() - s > kTemplateLimitMs;
    }

    SearchConnection connection;
    std::atomic<qint64> started{-1};
    std::atomic<bool> done{false};
    std::thread watchdog;
};

// The page's order.
struct Order
{
    QString column = QStringLiteral("Date Performed");
    bool descending = true;
};

// The page's two queries: the count, then the first page; from the search
// tables as the page runs them (the matching texts kept first), else from
// the template on `bounded`. `keys` gets the page's keys (the last column)
// and `shown` its rows when given.
Timing templateSearch(DatabaseHandle& db, Bounded& bounded, const QString& templatePath, const QStringList& columns,
                      const QString& pattern, bool local, const Order& order, QVector<qint64>* keys = nullptr,
                      QVector<QStringList>* shown = nullptr)
{
    DatabaseTableQuery q;
    q.localSearch = local;
    q.sqlTemplate = DatabaseHandle::readSqlScript(templatePath);
    q.queryColumns = columns;
    q.searchString = pattern;
    q.startDate = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    q.endDate = endOfToday();
    q.orderColumn = order.column;
    q.descending = order.descending;
    q.recordsPerPage = kPerPage;
    q.markerValues.insert(QStringLiteral("${CRITERIA_ALL}"), 1);
    q.markerValues.insert(QStringLiteral("${INCLUDE_DELETED_ITEMS}"), 0);
    Timing t;
    QElapsedTimer clock;
    clock.start();
    const auto runOne = [&](const SqlStatement& s, KeyValueArray* rows) {
        return local ? db.querySqlite3(s, rows).errorCode == 0 : bounded.run(s, rows);
    };
    KeyValueArray rows;
    if (!runOne(q.countStatement(), &rows) || rows.size() != 1)
        return t;
    t.count = rows.first().value(QStringLiteral("numRecords")).toInt();
    q = q.counted(rows, t.count);
    rows.clear();
    if (!runOne(q.pageStatement(), &rows))
        return Timing();
    t.rows = rows.size();
    t.ms = clock.nsecsElapsed() / 1e6;
    if (keys)
        for (const auto& row : qAsConst(rows))
            keys->append(row.value(columns.last()).toLongLong());
    if (shown)
        *shown = TrigramPeer::rowsOf(rows, columns);
    return t;
}

// The same search from the fts5 peer; `shown` gets its page.
Timing peerSearch(TrigramPeer& peer, const LocalSearch::Kind& kind, const QStringList& columns, const QString& typed,
                  const QString& pattern, const Order& order, QVector<QStringList>* shown)
{
    TrigramPeer::Search s;
    s.typed = typed;
    s.pattern = pattern;
    DatabaseTableQuery range;
    range.startDate = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    range.endDate = endOfToday();
    s.startDate = range.startDateText();
    s.endDate = toDbText(range.endDate);
    s.columns = columns;
    s.order = order.column;
    s.descending = order.descending;
    s.perPage = kPerPage;
    Timing t;
    QElapsedTimer clock;
    clock.start();
    const qint64 found = peer.count(kind, s);
    if (found < 0 || !peer.page(kind, s, shown)) {
        std::printf("fts5 peer: %s\n", qPrintable(peer.error()));
        return Timing();
    }
    t.ms = clock.nsecsElapsed() / 1e6;
    t.count = int(found);
    t.rows = shown->size();
    return t;
}

// Makes the fts5 peer of the listing in its default order and prints the
// time and sizes; nullptr on a failure.
const LocalSearch::Kind* makePeer(TrigramPeer& peer, const QString& templatePath, const QString& label)
{
    const LocalSearch::Kind* kind = LocalSearch::kindForTemplate(DatabaseHandle::readSqlScript(templatePath));
    if (!kind)
        return nullptr;
    return peer.makeAndPrint(*kind, Order().column, Order().descending, label) ? kind : nullptr;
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

void line(const QString& label, const Timing& page, const Timing& part, const Timing& floor, bool sameRows,
          const Timing& peer, bool scan, bool peerSame)
{
    const QByteArray templateText =
        part.count == -2 ? QByteArrayLiteral("template      not run (given up before)")
        : part.count < 0 ? QStringLiteral("template  given up after %1 s").arg(kTemplateLimitMs / 1000).toUtf8()
                         : QStringLiteral("template %1 ms %2 rows%3")
                               .arg(part.ms, 9, 'f', 1)
                               .arg(part.count, 8)
                               .arg(part.count == page.count ? QString() : QStringLiteral(" DIFFERENT"))
                               .toUtf8();
    const QByteArray floorText = floor.count == -2 ? QByteArrayLiteral("floor      not run")
                                                   : QStringLiteral("floor %1 ms %2 rows%3")
                                                         .arg(floor.ms, 7, 'f', 1)
                                                         .arg(floor.rows, 3)
                                                         .arg(sameRows ? QString() : QStringLiteral(" OTHER ROWS"))
                                                         .toUtf8();
    std::printf("%-28s %8.1f ms %8d rows %s | %s | %s | fts5 %7.1f ms %8d rows%s%s\n", qPrintable(label), page.ms,
                page.count, page.count >= 0 && page.ms <= kLimitMs ? "ok  " : "SLOW", templateText.constData(),
                floorText.constData(), peer.ms, peer.count, scan ? " scan" : "", peerSame ? "" : " DIFFERENT");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Figures appear as they come, also when written to a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QList<int> counts;
    Order order;
    bool otherOrder = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--order") && i + 1 < argc) {
            order.column = QString::fromLocal8Bit(argv[++i]);
            otherOrder = true;
        } else if (arg == QLatin1String("--ascending")) {
            order.descending = false;
        } else {
            counts << arg.toInt();
        }
    }
    const int meterResults = counts.size() > 0 ? qMax(10, counts.at(0)) : 200000;
    const int siteResults = counts.size() > 1 ? qMax(10, counts.at(1)) : 20000;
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
    // A listing is measured when it shows the order's column.
    const bool measured[2] = {meterColumns.contains(order.column), siteColumns.contains(order.column)};
    TrigramPeer peer(path, dir.path());
    const LocalSearch::Kind* peerKinds[2] = {
        measured[0] ? makePeer(peer, meterTemplate, QStringLiteral("Meters")) : nullptr,
        measured[1] ? makePeer(peer, siteTemplate, QStringLiteral("Meter Sites")) : nullptr};
    if (otherOrder)
        std::printf("every page ordered by \"%s\" %s (the listings that show it)\n", qPrintable(order.column),
                    order.descending ? "descending" : "ascending");

    std::printf("count and first page from the search tables (limit %.0f ms), the template on the same file, "
                "and the floor (a bound SELECT ... LIMIT %d of the current rows):\n",
                kLimitMs, kPerPage);
    bool allOk = true;
    // The slowest search of each way, for the closing note.
    double slowest = 0;
    double slowestTemplate = 0;
    double slowestFloor = 0;
    double slowestPeer = 0;
    double slowestPeerScan = 0;
    int peerDifferent = 0;
    Bounded bounded(path);
    // A listing whose template was given up is not run again.
    bool gaveUp[2] = {false, false};
    const auto run = [&](const QString& label, bool sites, const QString& typed, const QString& pattern) {
        if (!measured[sites])
            return;
        QVector<qint64> shown;
        QVector<qint64> floorKeys;
        QVector<QStringList> shownRows;
        const QStringList& columns = sites ? siteColumns : meterColumns;
        const Timing page = templateSearch(db, bounded, sites ? siteTemplate : meterTemplate, columns, pattern, true,
                                           order, &shown, &shownRows);
        Timing part;
        part.count = -2;
        if (!gaveUp[sites]) {
            part = templateSearch(db, bounded, sites ? siteTemplate : meterTemplate, columns, pattern, false, order);
            gaveUp[sites] = part.count < 0;
        }
        // The floor's order is the default one.
        Timing floor;
        floor.count = -2;
        if (!otherOrder)
            floor = floorSearch(db, sites, pattern, &floorKeys);
        QVector<QStringList> peerRows;
        const Timing fts = peerKinds[sites] ? peerSearch(peer, *peerKinds[sites], columns, typed, pattern, order, &peerRows)
                                            : Timing();
        const bool scan = !TrigramPeer::indexed(typed);
        const bool peerSame = fts.count >= 0 && fts.count == page.count && peerRows == shownRows;
        line(label, page, part, floor, otherOrder || floorKeys == shown, fts, scan, peerSame);
        (scan ? slowestPeerScan : slowestPeer) = qMax(scan ? slowestPeerScan : slowestPeer, fts.ms);
        peerDifferent += peerSame ? 0 : 1;
        allOk = allOk && page.count >= 0 && page.ms <= kLimitMs && (part.count < 0 || part.count == page.count);
        slowest = qMax(slowest, page.ms);
        slowestTemplate = qMax(slowestTemplate, part.ms);
        slowestFloor = qMax(slowestFloor, floor.ms);
    };
    run(QStringLiteral("Meters, all"), false, QString(), QStringLiteral("%%"));
    run(QStringLiteral("Meter Sites, all"), true, QString(), QStringLiteral("%%"));
    const QString meterSerial = QStringLiteral("M-0001234");
    for (int i = 1; i <= meterSerial.size(); ++i)
        run(QStringLiteral("Meters, typed \"%1\"").arg(meterSerial.left(i)), false, meterSerial.left(i),
            QLatin1Char('%') + meterSerial.left(i) + QLatin1Char('%'));
    const QString siteId = QStringLiteral("ST-00123");
    for (int i = 1; i <= siteId.size(); ++i)
        run(QStringLiteral("Meter Sites, typed \"%1\"").arg(siteId.left(i)), true, siteId.left(i),
            QLatin1Char('%') + siteId.left(i) + QLatin1Char('%'));
    std::printf(allOk ? "every search within the limit, with the template's counts\n"
                      : "some searches over the limit or with other counts than the template\n");
    std::printf("slowest search at %d meter results and %d site results: %.1f ms from the search tables, "
                "before them %.1f ms (the template on the same file), floor %.1f ms, fts5 %.1f ms (3 characters or "
                "more) and %.1f ms (scans); %d with another fts5 count or first page\n",
                meterResults, siteResults, slowest, slowestTemplate, slowestFloor, slowestPeer, slowestPeerScan,
                peerDifferent);
    return 0;
}
