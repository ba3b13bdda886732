// Prints what the items page's searches cost: the count and the first page
// (20 rows, newest serial first, as the page opens; the page asked with the
// count found) of each kind (meters, CTs, VTs, meter sites, EVSE chargers),
// for the empty search and for every keystroke of one typed serial, on
// kelm.db files of 10,000 and 100,000 items of every kind, each item with
// three revisions and a result of two revisions. Each file gets its search
// tables once filled (the time is printed). Per search, on the same file in
// the same run:
// - tables: count (the matching texts kept first, as the page does) and
//   page with the search tables (a kind they do not cover
//   yet falls back to its template, as the page does);
// - template: count and page from the listing template as it stands;
// - floor: one bound SELECT ... LIMIT 20 of the current revisions, newest
//   serial first, the serial alone matched with LIKE;
// - fts5: count and page from SQLite's FTS5 trigram index over the texts
//   the search tables list, a file of its own made on the same file (time
//   and size printed beside the search tables' size): its rowids the rows'
//   places in the default order, its candidates checked with LIKE; texts
//   of 1-2 characters and the whole list scan the rows ("scan");
// and DIFFERENT when the counts (or the fts5 first page) are not the same
// as the search tables'. The limit per search (count + page) is 50 ms.
// Each figure is the median of five runs (of fewer when they take over a
// second), in milliseconds. A closing line per file gives the slowest
// search of each way.
//
// --meters N adds a file of N meters (with their results) and no other
// items, on which the meters kind is measured alike.
//
// --order COLUMN (and --ascending) orders every measured page by that
// column instead (descending unless --ascending); only the kinds that show
// it are measured, and the floor is not run.
//
// Then, on the first file, what a meters page of 20, 1,000 and 10,000 rows
// costs in the table (offscreen): the whole page (count, page query and
// fill) and the fill alone, without and with a leading widget column such
// as the page's TAGS column.
//
// bench_browser [items per kind ...] [--meters N] [--order COLUMN [--ascending]] (10000 100000)

#include "TrigramPeer.h"
#include "app/KelmPreferences_1_0_3.h"
#include "database/DatabaseHandle.h"
#include "records/DbText.h"
#include "ui/database/DatabaseTablePaging.h"
#include "ui/database/DatabaseTableQuery.h"
#include "ui/database/browser/ItemKind.h"
#include "ui/database/u_DatabaseTable.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 5;
constexpr double kRunsWithinMs = 1000;
constexpr int kPage = 20;
constexpr double kLimitMs = 50;

bool exec(sqlite3* db, const QByteArray& sql)
{
    char* error = nullptr;
    const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "fill: %s\n", error ? error : "");
    sqlite3_free(error);
    return ok;
}

// `items` of every kind but meters, and `meters` meters.
bool fill(const QString& path, int items, int meters)
{
    {
        DatabaseHandle db(path);
        if (db.initDatabase().errorCode != 0)
            return false;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    // A throw-away file: no journal, no syncs; the indexes come after the rows.
    // Revision r of item i has key r * 10,000,000 + i and the time 202r.
    const QByteArray sql = QStringLiteral(R"(
PRAGMA journal_mode = OFF;
PRAGMA synchronous = OFF;
PRAGMA cache_size = -262144;
BEGIN;
CREATE TEMP TABLE n(i INTEGER PRIMARY KEY);
WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i + 1 < MAX(%1, %2)) INSERT INTO n SELECT i FROM c;
CREATE TEMP TABLE r(v INTEGER PRIMARY KEY);
INSERT INTO r VALUES (1), (2), (3);
INSERT INTO "Meter" ("recordKey", "meterSerial", "meterForm", "meterBase", "meterKh", "meterKt", "meterClass",
    "meterTA", "meterAccuracyClass", "meterModel", "meterManufacturer", "meterUtilitySerial", "meterComSerial",
    "hasDemand", "insertedBy", "insertedDateTime", "dirty")
SELECT v * 10000000 + i, printf('M-%07d', i), 9, 'S', 1.8, 1.8, 20, 2.5, 0.2, 'Model', 'Acme',
    printf('U-%07d', i), printf('C-%07d', i), i % 2, 'Ann', printf('202%d-01-01 00:00:00.000', v), 0 FROM n, r WHERE i < %2;
INSERT INTO "MeterSequenceResult" ("recordKey", "sequenceResultId", "meterKey", "meterSerial", "service",
    "sequenceName", "socketSerial", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName",
    "startTime", "endTime", "tolerance", "insertedBy", "insertedDateTime", "dirty")
SELECT v * 10000000 + i, printf('MR-%07d', i), 30000000 + i, printf('M-%07d', i), 'Universal', 'Std', 'S', 'D',
    'X', '1', '2024-01-01', 'Ann', '2024-02-01 00:00:00.000', printf('2024-02-0%d 00:00:00.000', v), 0.5, 'Ann',
    printf('2024-02-0%d 00:00:00.000', v), 0 FROM n, r WHERE v < 3 AND i < %2;
INSERT INTO "Ct" ("recordKey", "ctSerial", "ctModel", "ctManufacturer", "ctDefaultRatioIndex", "insertedBy",
    "insertedDateTime", "dirty")
SELECT v * 10000000 + i, printf('CT-%07d', i), 'CM', 'Acme', 0, 'Ann', printf('202%d-01-01 00:00:00.000', v), 0
FROM n, r WHERE i < %1;
INSERT INTO "CtRatio" ("ctKey", "ctRatioIndex", "priNoml", "secNoml", "accClass", "burdenClass", "minBurdenClass",
    "maxBurdenClass", "ratingFactor", "maxTestBurden")
SELECT v * 10000000 + i, 0, 200, 5, '0.3', 'B-0.1', 'B-0.1', 'B-0.1', 2, 'B-0.1' FROM n, r WHERE i < %1;
INSERT INTO "CtSequenceResult" ("recordKey", "sequenceResultId", "ctKey", "ctSerial", "sequenceName",
    "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName", "startTime", "endTime",
    "insertedBy", "insertedDateTime", "dirty")
SELECT v * 10000000 + i, printf('CR-%07d', i), 30000000 + i, printf('CT-%07d', i), 'Std', 'D', 'X', '1',
    '2024-01-01', 'Ann', '2024-02-01 00:00:00.000', printf('2024-02-0%d 00:00:00.000', v), 'Ann',
    printf('2024-02-0%d 00:00:00.000', v), 0 FROM n, r WHERE v < 3 AND i < %1;
INSERT INTO "Vt" ("recordKey", "vtSerial", "vtModel", "vtManufacturer", "vtDefaultRatioIndex", "insertedBy",
    "insertedDateTime", "dirty")
SELECT v * 10000000 + i, printf('VT-%07d', i), 'VM', 'Acme', 0, 'Ann', printf('202%d-01-01 00:00:00.000', v), 0
FROM n, r WHERE i < %1;
INSERT INTO "VtRatio" ("vtKey", "vtRatioIndex", "priNoml", "secNoml", "accClass", "burdenClass")
SELECT v * 10000000 + i, 0, 480, 120, '0.3', 'W' FROM n, r WHERE i < %1;
INSERT INTO "VtSequenceResult" ("recordKey", "sequenceResultId", "vtKey", "vtSerial", "sequenceName",
    "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName", "startTime", "endTime",
    "insertedBy", "insertedDateTime", "dirty")
SELECT v * 10000000 + i, printf('VR-%07d', i), 30000000 + i, printf('VT-%07d', i), 'Std', 'D', 'X', '1',
    '2024-01-01', 'Ann', '2024-02-01 00:00:00.000', printf('2024-02-0%d 00:00:00.000', v), 'Ann',
    printf('2024-02-0%d 00:00:00.000', v), 0 FROM n, r WHERE v < 3 AND i < %1;
INSERT INTO "Site" ("recordKey", "siteName", "siteAddress", "siteCity", "siteLocationCode", "insertedBy",
    "insertedDateTime", "dirty")
SELECT v * 10000000 + i, printf('Site %07d', i), '1 Road', 'Town', 'LC', 'Ann', printf('202%d-01-01 00:00:00.000', v),
    0 FROM n, r WHERE i < %1;
INSERT INTO "MeterStation" ("recordKey", "meterStationId", "siteKey", "siteName", "meterKey", "meterSerial",
    "ctKeyA", "ctSerialA", "stationService", "customerName", "insertedBy", "insertedDateTime", "dirty")
SELECT v * 10000000 + i, printf('ST-%07d', i), 30000000 + i, printf('Site %07d', i), 30000000 + i,
    printf('M-%07d', i), 30000000 + i, printf('CT-%07d', i), '4-Wire, Wye', 'Cust', 'Ann',
    printf('202%d-01-01 00:00:00.000', v), 0 FROM n, r WHERE i < %1;
INSERT INTO "MeterStationSequenceResult" ("recordKey", "sequenceResultId", "meterStationKey", "meterStationId",
    "service", "sequenceName", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName",
    "startTime", "endTime", "insertedBy", "insertedDateTime", "dirty")
SELECT v * 10000000 + i, printf('SR-%07d', i), 30000000 + i, printf('ST-%07d', i), '4-Wire, Wye', 'Std', 'D', 'X',
    '1', '2024-01-01', 'Ann', '2024-02-01 00:00:00.000', printf('2024-02-0%d 00:00:00.000', v), 'Ann',
    printf('2024-02-0%d 00:00:00.000', v), 0 FROM n, r WHERE v < 3 AND i < %1;
INSERT INTO "EvseCharger" ("recordKey", "chargerSerial", "chargerModel", "chargerManufacturer",
    "chargerGfciRating", "siteKey", "siteName", "customerName", "insertedBy", "insertedDateTime", "dirty")
SELECT v * 10000000 + i, printf('EV-%07d', i), 'EVM', 'Acme', 20, 30000000 + i, printf('Site %07d', i), 'Cust',
    'Ann', printf('202%d-01-01 00:00:00.000', v), 0 FROM n, r WHERE i < %1;
INSERT INTO "EvsePort" ("evseChargerKey", "portIndex", "portName", "portType")
SELECT v * 10000000 + i, 0, 'A', 'CCS' FROM n, r WHERE i < %1;
INSERT INTO "EvseSequenceResult" ("recordKey", "sequenceResultId", "evseChargerKey", "evseChargerSerial",
    "evsePortName", "sequenceName", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName",
    "startTime", "endTime", "insertedBy", "insertedDateTime", "dirty")
SELECT v * 10000000 + i, printf('ER-%07d', i), 30000000 + i, printf('EV-%07d', i), 'A', 'Std', 'D', 'X', '1',
    '2024-01-01', 'Ann', '2024-02-01 00:00:00.000', printf('2024-02-0%d 00:00:00.000', v), 'Ann',
    printf('2024-02-0%d 00:00:00.000', v), 0 FROM n, r WHERE v < 3 AND i < %1;
COMMIT;
)")
                               .arg(items)
                               .arg(meters)
                               .toUtf8();
    bool ok = exec(db, sql);
    sqlite3_close(db);
    {
        DatabaseHandle handle(path);
        ok = ok && handle.createLocalIndexes().errorCode == 0;
    }
    if (!ok || sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    ok = exec(db, "ANALYZE;");
    sqlite3_close(db);
    return ok;
}

// The median of kRuns runs, or of those made within kRunsWithinMs.
double medianMs(const std::function<bool()>& run)
{
    std::vector<double> times;
    double total = 0;
    for (int i = 0; i < kRuns && (i == 0 || total <= kRunsWithinMs); ++i) {
        QElapsedTimer t;
        t.start();
        if (!run())
            return -1;
        times.push_back(t.nsecsElapsed() / 1e6);
        total += times.back();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Floor
{
    const char* table;
    const char* id;
    // A serial of the fill, typed one character at a time.
    const char* typed;
};

Floor floorOf(const QString& kind)
{
    if (kind == ItemKind::meters())
        return {"Meter", "meterSerial", "M-0001234"};
    if (kind == ItemKind::cts())
        return {"Ct", "ctSerial", "CT-0001234"};
    if (kind == ItemKind::vts())
        return {"Vt", "vtSerial", "VT-0001234"};
    if (kind == ItemKind::meterSites())
        return {"MeterStation", "meterStationId", "ST-0001234"};
    return {"EvseCharger", "chargerSerial", "EV-0001234"};
}

void printHeader()
{
    std::printf("%-15s %-14s %-12s %9s %9s %-4s %8s | %9s %9s %8s | %8s | %9s %9s %8s\n", "file", "kind", "typed",
                "count ms", "page ms", "", "tables", "count ms", "page ms", "template", "floor ms", "count ms",
                "page ms", "fts5");
}

bool run(DatabaseHandle& db, const SqlStatement& s)
{
    KeyValueArray rows;
    return db.querySqlite3(s, &rows).errorCode == 0 && !rows.isEmpty();
}

// The rows a count statement found; -1 on an error.
qint64 counted(DatabaseHandle& db, const SqlStatement& s)
{
    KeyValueArray rows;
    qint64 found = -1;
    if (db.querySqlite3(s, &rows).errorCode != 0 || DatabaseTablePaging::readCount(rows, &found).errorCode != 0)
        return -1;
    return found;
}

struct Way
{
    double countMs = -1;
    double pageMs = -1;
    qint64 found = -1;
    QVector<QStringList> rows;
    double ms() const { return countMs < 0 || pageMs < 0 ? -1 : countMs + pageMs; }
};

// The page's two queries as it runs them: the count, then the first page
// with the count found.
Way measure(DatabaseHandle& db, DatabaseTableQuery q)
{
    Way w;
    const SqlStatement count = q.countStatement();
    const auto keepAndCount = [&]() -> qint64 { return counted(db, count); };
    w.found = keepAndCount();
    if (w.found < 0)
        return w;
    w.countMs = medianMs([&] { return keepAndCount() == w.found; });
    KeyValueArray countRows;
    db.querySqlite3(count, &countRows);
    q = q.counted(countRows, w.found);
    const SqlStatement page = q.pageStatement();
    w.pageMs = medianMs([&] {
        KeyValueArray rows;
        const bool ok = db.querySqlite3(page, &rows).errorCode == 0 && rows.size() == qMin<qint64>(kPage, w.found);
        w.rows = TrigramPeer::rowsOf(rows, q.queryColumns);
        return ok;
    });
    return w;
}

// The same search from the fts5 peer.
Way measurePeer(TrigramPeer& peer, const LocalSearch::Kind& kind, const TrigramPeer::Search& s)
{
    Way w;
    w.found = peer.count(kind, s);
    if (w.found < 0) {
        std::fprintf(stderr, "fts5 peer: %s\n", qPrintable(peer.error()));
        return w;
    }
    w.countMs = medianMs([&] { return peer.count(kind, s) == w.found; });
    w.pageMs = medianMs([&] { return peer.page(kind, s, &w.rows) && w.rows.size() == qMin<qint64>(kPage, w.found); });
    return w;
}

// The page's order: the kind's default, or the one asked for.
struct Order
{
    QString column;
    bool ascending = false;
};

// Slowest search (count + page) of each way on one file.
struct Slowest
{
    double tables = 0;
    double templ = 0;
    double floor = 0;
    double peer = 0;
    double peerScan = 0;
    int slow = 0;
    int different = 0;
    int peerDifferent = 0;
};

// Makes the fts5 peer of `kind` in its default order and prints the time
// and sizes; nullptr when the kind has no search tables.
const LocalSearch::Kind* makePeer(TrigramPeer& peer, const ItemKind& kind)
{
    const LocalSearch::Kind* local = LocalSearch::kindForTemplate(DatabaseHandle::readSqlScript(kind.templatePath));
    if (!local)
        return nullptr;
    return peer.makeAndPrint(*local, kind.idColumn(), true, kind.text) ? local : nullptr;
}

// Measures the kind `text` on `db` for the empty search and each keystroke
// of its typed serial.
void measureKind(DatabaseHandle& db, TrigramPeer& peer, const QString& label, const QString& text,
                 const KelmPreferences& prefs, const Order& order, Slowest* slowest)
{
    const ItemKind kind = ItemKind::of(text, prefs);
    if (!kind.isValid())
        return;
    if (!order.column.isEmpty() && !kind.queryColumns.contains(order.column))
        return;
    const LocalSearch::Kind* local = makePeer(peer, kind);
    printHeader();
    const Floor f = floorOf(text);
    const QString serial = QLatin1String(f.typed);
    for (int typed = 0; typed <= serial.size(); ++typed) {
        const QString pattern = ItemKind::searchPattern(serial.left(typed), false);
        DatabaseTableQuery q;
        q.sqlTemplate = DatabaseHandle::readSqlScript(kind.templatePath);
        q.queryColumns = kind.queryColumns;
        q.searchString = pattern;
        q.startDate = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        q.endDate = QDateTime(QDate::currentDate(), QTime(23, 59, 59));
        q.orderColumn = order.column.isEmpty() ? kind.idColumn() : order.column;
        q.descending = !order.ascending;
        q.recordsPerPage = kPage;
        q.localSearch = true;
        const Way tables = measure(db, q);
        q.localSearch = false;
        const Way templ = measure(db, q);
        TrigramPeer::Search s;
        s.typed = serial.left(typed);
        s.pattern = pattern;
        s.startDate = q.startDateText();
        s.endDate = toDbText(q.endDate);
        s.columns = q.queryColumns;
        s.order = q.orderColumn;
        s.descending = q.descending;
        s.perPage = kPage;
        const Way fts = local ? measurePeer(peer, *local, s) : Way();
        const SqlStatement floor(
            QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\" LIKE ? ESCAPE '\\' GROUP BY \"%2\" "
                           "HAVING MAX(\"insertedDateTime\") AND \"dirty\" = 0 ORDER BY \"%2\" DESC LIMIT ?")
                .arg(QLatin1String(f.table), QLatin1String(f.id)),
            {pattern, kPage});
        // The floor's order is the default one.
        const double floorMs = order.column.isEmpty() ? medianMs([&] { return run(db, floor); }) : -1;
        const bool ok = tables.ms() >= 0 && tables.ms() <= kLimitMs;
        const bool same = tables.found == templ.found && tables.found >= 0;
        const bool peerSame = fts.found == tables.found && fts.rows == tables.rows && fts.found >= 0;
        const bool scan = !TrigramPeer::indexed(s.typed);
        std::printf("%-15s %-14s %-12s %9.1f %9.1f %-4s %8lld | %9.1f %9.1f %8lld%s | %8.1f | %9.1f %9.1f %8lld%s%s\n",
                    qPrintable(label), qPrintable(text),
                    qPrintable(typed ? serial.left(typed) : QStringLiteral("(all)")), tables.countMs, tables.pageMs,
                    ok ? "ok" : "SLOW", tables.found, templ.countMs, templ.pageMs, templ.found,
                    same ? "" : " DIFFERENT", floorMs, fts.countMs, fts.pageMs, fts.found, scan ? " scan" : "",
                    peerSame ? "" : " DIFFERENT");
        slowest->tables = qMax(slowest->tables, tables.ms());
        slowest->templ = qMax(slowest->templ, templ.ms());
        slowest->floor = qMax(slowest->floor, floorMs);
        (scan ? slowest->peerScan : slowest->peer) = qMax(scan ? slowest->peerScan : slowest->peer, fts.ms());
        slowest->slow += ok ? 0 : 1;
        slowest->different += same ? 0 : 1;
        slowest->peerDifferent += peerSame ? 0 : 1;
    }
}

// The meters page's table on `path`, paused, `rows` to a page.
void configureMeters(u_DatabaseTable& table, int rows)
{
    const ItemKind kind = ItemKind::of(ItemKind::meters(), KelmPreferences());
    table.setUpdatesPaused(true);
    table.setQueryColumns(kind.queryColumns);
    table.setStartDate(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    table.setEndDate(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    table.setDisplayColumns(kind.headers);
    table.setSearchString(ItemKind::searchPattern(QString(), false));
    table.setSqlTemplate(DatabaseHandle::readSqlScript(kind.templatePath));
    table.setOrderByColumn(kind.idColumn());
    table.setRecordsPerPage(rows);
}

void printFills(const QString& path)
{
    std::printf("\n%-8s %10s %10s %14s\n", "rows", "page ms", "fill ms", "widgets ms");
    for (int rows : {20, 1000, 10000}) {
        u_DatabaseTable table(QRect(0, 0, 1200, 700), path, nullptr);
        configureMeters(table, rows);
        table.show();
        const double page = medianMs([&] {
            table.setUpdatesPaused(true);
            table.setUpdatesPaused(false);
            // The search runs on its own thread: until its rows are shown.
            while (table.isSearching())
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
            return table.rowCount() == qMin(rows, table.getNumRecords());
        });
        QVector<QStringList> texts;
        for (int r = 0; r < table.rowCount(); ++r)
            texts.append(table.getRowData(r));
        const double fill = medianMs([&] {
            table.setRows(texts);
            return table.rowCount() == texts.size();
        });

        u_CustomTableWidget tagged(QRect(0, 0, 1200, 700), nullptr);
        tagged.customWidgetColumns = QStringList{QStringLiteral("TAGS")};
        QStringList headers;
        for (int c = 0; c < table.columnCount(); ++c)
            headers << table.horizontalHeaderItem(c)->text();
        tagged.setColumnHeaders(headers);
        QObject::connect(&tagged, &u_CustomTableWidget::getCustomColumnWidget, &tagged,
                         [](QString, int, QStringList, QWidget* cell) {
                             auto* layout = new QHBoxLayout(cell);
                             layout->addWidget(new QPushButton(QStringLiteral("+"), cell));
                         });
        tagged.show();
        QVector<QStringList> taggedTexts;
        for (const QStringList& row : qAsConst(texts))
            taggedTexts.append(QStringList{QStringLiteral(" ")} + row);
        const double widgets = medianMs([&] {
            tagged.setRows(taggedTexts);
            return tagged.rowCount() == taggedTexts.size();
        });
        std::printf("%-8d %10.1f %10.1f %14.1f\n", rows, page, fill, widgets);
        std::fflush(stdout);
    }
}

// Fills `path` (printing how long it took) and makes its search tables.
bool prepare(const QString& path, int items, int meters)
{
    std::printf("filling %d items of every kind and %d meters...\n", items, meters);
    QElapsedTimer clock;
    clock.start();
    if (!fill(path, items, meters)) {
        std::fprintf(stderr, "could not fill %d items and %d meters\n", items, meters);
        return false;
    }
    std::printf("filled in %.1f s\n", clock.nsecsElapsed() / 1e9);
    clock.restart();
    DatabaseHandle db(path);
    if (db.createLocalSearch().errorCode != 0) {
        std::fprintf(stderr, "could not make the search tables\n");
        return false;
    }
    std::printf("search tables made in %.1f s\n", clock.nsecsElapsed() / 1e9);
    return true;
}

void printSlowest(const QString& label, const Slowest& s)
{
    std::printf("slowest search (count + page) at %s: %.1f ms from the search tables, %.1f ms from the template, "
                "floor %.1f ms, fts5 %.1f ms (3 characters or more) and %.1f ms (scans); %d searches over the limit, "
                "%d with other counts than the template, %d with another fts5 count or first page\n",
                qPrintable(label), s.tables, s.templ, s.floor, s.peer, s.peerScan, s.slow, s.different,
                s.peerDifferent);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QList<int> sizes;
    int meters = 0;
    Order order;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLatin1(argv[i]);
        if (arg == QLatin1String("--meters") && i + 1 < argc)
            meters = QString::fromLatin1(argv[++i]).toInt();
        else if (arg == QLatin1String("--order") && i + 1 < argc)
            order.column = QString::fromUtf8(argv[++i]);
        else if (arg == QLatin1String("--ascending"))
            order.ascending = true;
        else if (arg.toInt() > 0)
            sizes << arg.toInt();
    }
    if (sizes.isEmpty())
        sizes = {10000, 100000};
    QTemporaryDir dir;
    const KelmPreferences prefs;
    QString firstPath;
    std::printf("count and first page of %d rows from the search tables (limit %.0f ms a search), from the "
                "template, and the floor (a bound SELECT ... LIMIT %d of the current revisions), median ms\n",
                kPage, kLimitMs, kPage);
    if (!order.column.isEmpty())
        std::printf("every page ordered by \"%s\" %s (the kinds that show it)\n", qPrintable(order.column),
                    order.ascending ? "ascending" : "descending");
    QVector<QPair<QString, Slowest>> summary;
    for (int n : sizes) {
        const QString path = dir.filePath(QStringLiteral("kelm-%1.db").arg(n));
        if (!prepare(path, n, n))
            return 1;
        if (firstPath.isEmpty())
            firstPath = path;
        DatabaseHandle db(path);
        TrigramPeer peer(path, dir.path());
        Slowest slowest;
        const QString label = QString::number(n);
        for (const QString& text : ItemKind::kindsFor(prefs))
            measureKind(db, peer, label, text, prefs, order, &slowest);
        summary.append({QStringLiteral("%1 items of every kind").arg(n), slowest});
    }
    if (meters > 0) {
        const QString path = dir.filePath(QStringLiteral("kelm-meters-%1.db").arg(meters));
        if (!prepare(path, 0, meters))
            return 1;
        DatabaseHandle db(path);
        TrigramPeer peer(path, dir.path());
        Slowest slowest;
        measureKind(db, peer, QStringLiteral("%1 meters").arg(meters), ItemKind::meters(), prefs, order, &slowest);
        summary.append({QStringLiteral("%1 meters").arg(meters), slowest});
    }
    for (const auto& s : qAsConst(summary))
        printSlowest(s.first, s.second);
    if (!firstPath.isEmpty())
        printFills(firstPath);
    return 0;
}
