// Prints what one search of the test results page costs: the count and the
// first page of the kinds "Meters" and "Meter Sites", for the whole list
// and for every keystroke of a typed serial (for meters also "S", "SA",
// "SAVE", a whole "SAVE-S-..." serial and the wildcards "M_00012" and "M-0%Z"), on a
// kelm.db of 200,000 meter results (on 20,000 meters) and 20,000 site
// results (on 2,000 meter sites). The file is the user's (LocalSearch::useSearchFile), on disk: its
// search file is made in one pass (the time and sizes are printed), a
// builder is kept open on it as the program keeps one, and 1 % more meter
// results, of meters "SAVE-S-...", are saved through the program's saves.
// Ours is answered from the search file as the page does, on a search
// connection of its own, with the wait until its first page shows (the
// page alone where it comes before its count). Beside each, on the same file in the same run:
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
// - bare: the bare peer (BarePeer: FTS5 trigram, contentless, rowids the
//   listing's ranks, a rank table back to the keys), texts of 3 characters
//   or more; its build time and size are printed beside the search file's;
// - LIKE: a plain LIKE scan of the listing's rows (LikePeer);
// with the ratios ours / bare and ours / LIKE (the whole search, then the
// count alone), DIFFERENT when a peer's count or first page is not ours,
// and the named ways our count's last run took (a look, then the way it
// chose). Ours and the peers are measured in turn in three rounds of a few
// runs each; each time is the median of its rounds. The limit per search
// is 50 ms.
//
// --order COLUMN (and --ascending) orders every page by that column
// instead of "Date Performed" (descending unless --ascending); only the
// listings that show it are measured, and the floor is not run.
//
// bench_results_search [meter results (200000)] [site results (20000)] [--order COLUMN [--ascending]]

#include "Listing.h"
#include "MixedFill.h"
#include "OurSearch.h"
#include "PeerComparison.h"
#include "ResultsFill.h"
#include "UserFile.h"
#include "database/DatabaseHandle.h"
#include "database/search/LocalSearch.h"
#include "database/search/SearchConnection.h"
#include "records/DbText.h"
#include "ui/database/DatabaseTableQuery.h"

#include <QCoreApplication>
#include <QDir>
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

// The listing as the results page asks it.
Listing listingOf(const QString& label, const QString& templatePath, const QStringList& columns, const Order& order)
{
    Listing l(label, templatePath, columns, Order().column);
    l.orderColumn = order.column;
    l.descending = order.descending;
    l.perPage = kPerPage;
    l.endDate = endOfToday();
    l.markers.insert(QStringLiteral("${CRITERIA_ALL}"), 1);
    l.markers.insert(QStringLiteral("${INCLUDE_DELETED_ITEMS}"), 0);
    return l;
}

// The page's two queries from the template on `bounded`: the count, then
// the first page.
Timing templateSearch(Bounded& bounded, const Listing& listing, const QString& pattern)
{
    DatabaseTableQuery q = listing.query(pattern, false);
    Timing t;
    QElapsedTimer clock;
    clock.start();
    KeyValueArray rows;
    if (!bounded.run(q.countStatement(), &rows) || rows.size() != 1)
        return t;
    t.count = rows.first().value(QStringLiteral("numRecords")).toInt();
    q = q.counted(rows, t.count);
    rows.clear();
    if (!bounded.run(q.pageStatement(), &rows))
        return Timing();
    t.rows = rows.size();
    t.ms = clock.nsecsElapsed() / 1e6;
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

void line(const QString& label, const SearchFigures& page, const Timing& part, const Timing& floor, bool sameRows,
          const QString& peers)
{
    const QByteArray templateText =
        part.count == -2 ? QByteArrayLiteral("template      not run (given up before)")
        : part.count < 0 ? QStringLiteral("template  given up after %1 s").arg(kTemplateLimitMs / 1000).toUtf8()
                         : QStringLiteral("template %1 ms %2 rows%3")
                               .arg(part.ms, 9, 'f', 1)
                               .arg(part.count, 8)
                               .arg(part.count == page.found ? QString() : QStringLiteral(" DIFFERENT"))
                               .toUtf8();
    const QByteArray floorText = floor.count == -2 ? QByteArrayLiteral("floor      not run")
                                                   : QStringLiteral("floor %1 ms %2 rows%3")
                                                         .arg(floor.ms, 7, 'f', 1)
                                                         .arg(floor.rows, 3)
                                                         .arg(sameRows ? QString() : QStringLiteral(" OTHER ROWS"))
                                                         .toUtf8();
    const QString ways = page.countWays.isEmpty() ? QString()
                                                  : QStringLiteral(" | count: ") + page.countWays.join(QStringLiteral(" > "));
    std::printf("%-32s %8.1f %8.2f %8.2f ms %8lld rows %s%s | %s | %s %s%s\n", qPrintable(label), page.countMs,
                page.pageMs, page.firstMs, page.found, page.found >= 0 && page.ms() <= kLimitMs ? "ok  " : "SLOW",
                page.fromTemplate ? " (template)" : "", templateText.constData(), floorText.constData(),
                qPrintable(peers), qPrintable(ways));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Its connections get the search, as the program's do.
    LocalSearch::registerSearch();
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
    QFile::remove(LocalSearch::searchFileOf(path));
    std::printf("building %d meter results and %d site results...\n", meterResults, siteResults);
    if (!fillResults(path, meterResults, siteResults)) {
        std::printf("cannot build the database\n");
        return 1;
    }
    UserFile user(path);
    if (!user.useSearchFile(true) || !MixedFill::saveMeterResults(user.db(), MixedFill::shareOf(meterResults)))
        return 1;
    user.printSizes();
    const QStringList meterColumns{"Meter Serial", "Date Performed", "Performed By", "Service", "Test Device",
                                   "Tolerance", "Average Error", "Pass / Fail", "meterSequenceResultKey"};
    const QStringList siteColumns{"Meter Station ID", "Site Name", "Site Address", "Location Code", "Date Performed",
                                  "Performed By", "Service", "Test Device", "Meter Test Results", "CT Test Results",
                                  "Site Scan Test Results", "meterStationSequenceResultKey"};
    const Listing listings[2] = {
        listingOf(QStringLiteral("Meters"), QStringLiteral(":/Library/DB/helper/dbTable/searchMeterSequenceResult.sql"),
                  meterColumns, order),
        listingOf(QStringLiteral("Meter Sites"),
                  QStringLiteral(":/Library/DB/helper/dbTable/searchMeterStationSequenceResult.sql"), siteColumns,
                  order)};
    // A listing is measured when it shows the order's column.
    const bool measured[2] = {meterColumns.contains(order.column), siteColumns.contains(order.column)};
    QDir(dir.path()).mkpath(QStringLiteral("peers"));
    PeerComparison peers(path, dir.filePath(QStringLiteral("peers")));
    for (int sites = 0; sites < 2; ++sites) {
        if (measured[sites] && !peers.add(listings[sites], user.searchFileBytes(), user.madeSeconds()))
            return 1;
    }
    if (otherOrder)
        std::printf("every page ordered by \"%s\" %s (the listings that show it)\n", qPrintable(order.column),
                    order.descending ? "descending" : "ascending");

    std::printf("count and first page ours (limit %.0f ms; \"first\": the wait until the first page shows), the template on the same file, the floor (a bound "
                "SELECT ... LIMIT %d of the current rows), the bare peer and the LIKE scan:\n",
                kLimitMs, kPerPage);
    std::printf("%-32s %8s %8s %8s    %8s %s\n", "", "count ms", "page", "first", "found",
                qPrintable(PeerComparison::header()));
    bool allOk = true;
    // The slowest search of each way, for the closing note.
    double slowest = 0;
    double slowestFirst = 0;
    double slowestTemplate = 0;
    double slowestFloor = 0;
    Bounded bounded(path);
    OurSearch ours(path);
    // A listing whose template was given up is not run again.
    bool gaveUp[2] = {false, false};
    const auto run = [&](const QString& label, bool sites, const QString& typed) {
        if (!measured[sites])
            return;
        const QString pattern = QLatin1Char('%') + typed + QLatin1Char('%');
        const Listing& listing = listings[sites];
        SearchFigures page;
        const PeerComparison::Peers p = peers.measureInTurn(ours, listing.query(pattern, true), listing, typed, pattern, &page);
        QVector<qint64> shown;
        for (const QStringList& row : page.rows)
            shown << row.last().toLongLong();
        Timing part;
        part.count = -2;
        if (!gaveUp[sites]) {
            part = templateSearch(bounded, listing, pattern);
            gaveUp[sites] = part.count < 0;
        }
        // The floor's order is the default one.
        QVector<qint64> floorKeys;
        Timing floor;
        floor.count = -2;
        if (!otherOrder)
            floor = floorSearch(user.db(), sites, pattern, &floorKeys);
        line(label, page, part, floor, otherOrder || floorKeys == shown, peers.text(page, p, typed));
        allOk = allOk && page.found >= 0 && page.ms() <= kLimitMs && (part.count < 0 || part.count == page.found);
        slowest = qMax(slowest, page.ms());
        slowestFirst = qMax(slowestFirst, page.firstMs);
        slowestTemplate = qMax(slowestTemplate, part.ms);
        slowestFloor = qMax(slowestFloor, floor.ms);
    };
    run(QStringLiteral("Meters, all"), false, QString());
    const QString meterSerial = QStringLiteral("M-0001234");
    for (const QString& typed : MixedFill::keystrokes(meterSerial, true))
        run(QStringLiteral("Meters, typed \"%1\"").arg(typed), false, typed);
    const QString meterSummary = peers.takeSummary();
    run(QStringLiteral("Meter Sites, all"), true, QString());
    const QString siteId = QStringLiteral("ST-00123");
    for (const QString& typed : MixedFill::keystrokes(siteId, false))
        run(QStringLiteral("Meter Sites, typed \"%1\"").arg(typed), true, typed);
    std::printf(allOk ? "every search within the limit, with the template's counts\n"
                      : "some searches over the limit or with other counts than the template\n");
    std::printf("slowest search at %d meter results and %d site results: %.1f ms ours (first page shown after "
                "%.1f ms at most), before it %.1f ms (the template on the same file), floor %.1f ms\n",
                meterResults, siteResults, slowest, slowestFirst, slowestTemplate, slowestFloor);
    std::printf("Meters: %s\nMeter Sites: %s\n", qPrintable(meterSummary), qPrintable(peers.takeSummary()));
    return 0;
}
