// Prints what the items page's searches cost: the count and the first page
// (20 rows, newest serial first, as the page opens; the page asked with the
// count found) of each kind (meters, CTs, VTs, meter sites, EVSE chargers),
// for the empty search and for every keystroke of one typed serial (for
// meters also "S", "SA", "SAVE", a whole "SAVE-S-..." serial and the
// wildcards "M_00012" and "M-0%Z"), on
// kelm.db files of 10,000 and 100,000 items of every kind, each item with
// three revisions and a result of two revisions. Each file is the user's
// (LocalSearch::useSearchFile), on disk: once filled, its search file is
// made in one pass (the time and the sizes are printed) and a builder is
// kept open on it as the program keeps one; then 1 % more meters, serials
// "SAVE-S-...", are saved through the program's saves. Per search, on the
// same file in the same run:
// - ours: the count (the matching texts kept first) and the page as the
//   page runs them, on a search connection of its own (a kind the search
//   file does not cover falls back to its template, as the page does),
//   and the first page's wait: the page alone where it comes before its
//   count (marked "p"), else count + page;
// - template: count and page from the listing template as it stands;
// - floor: one bound SELECT ... LIMIT 20 of the current revisions, newest
//   serial first, the serial alone matched with LIKE;
// - bare: the bare peer (BarePeer: FTS5 trigram, contentless, rowids the
//   listing's ranks, a rank table back to the keys), texts of 3 characters
//   or more; its build time and size are printed beside the search file's;
// - LIKE: a plain LIKE scan of the listing's rows (LikePeer);
// with the ratios ours / bare and ours / LIKE (the whole search, then the
// count alone), and DIFFERENT when a peer's count or first page is not
// ours. The limit per search (count + page) is 50 ms. Ours and its peers
// are taken in turn in three rounds of five runs each (fewer when they take
// over a second); each figure is the median of its rounds' medians, in
// milliseconds. A closing line per file gives the slowest search of each
// way and the slowest ratios.
//
// --meters N adds a file of N meters (with their results) and no other
// items, on which the meters kind is measured alike.
//
// --keep FOLDER copies that file of meters, as filled (without its search
// file and the saved meters), into FOLDER as kelm.db; --filled FILE takes a
// copy of such a file (of the N meters given) in place of the fill. An items
// count of 0 alone measures no file of items.
//
// --no-template leaves the template's figures out (-1), for large files.
// --sizes prints, after each file's searches, its search file's tables and
// indexes by size with the ways that read them (SearchFileReport).
// --ways adds our page (the count not in it) each way whatever the planner
// chooses: the walk of the order's index and the sort of the rows found.
//
// --order COLUMN (and --ascending) orders every measured page by that
// column instead (descending unless --ascending); only the kinds that show
// it are measured, and the floor is not run. The bare peer then joins and
// sorts its matches; the LIKE scan sorts its. --every-order measures each
// column the kind shows, descending then ascending, on the same file.
// --no-peers leaves the peers out; --indexed types only the texts the
// trigram index finds (3 characters or more, no wildcard) and the whole
// list.
//
// Then, on the first file, what a meters page of 20, 1,000 and 10,000 rows
// costs in the table (offscreen): the whole page (count, page query and
// fill) and the fill alone, without and with a leading widget column such
// as the page's TAGS column.
//
// bench_browser [items per kind ... | 0] [--meters N [--keep FOLDER | --filled FILE]]
//               [--order COLUMN [--ascending] | --every-order] [--no-template] [--ways] [--sizes]
//               [--no-peers] [--indexed]
//               (10000 100000)

#include "BenchTimes.h"
#include "ItemListing.h"
#include "Listing.h"
#include "MixedFill.h"
#include "OurSearch.h"
#include "PeerComparison.h"
#include "SearchFileReport.h"
#include "UserFile.h"
#include "MetersTable.h"
#include "app/KelmPreferences_1_0_3.h"
#include "database/search/LocalSearch.h"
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
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kPage = 20;
constexpr double kLimitMs = 50;
// --no-template: the template's figures are not measured.
bool withTemplate = true;
// --ways: our page is measured both ways too.
bool bothWays = false;
// --sizes: the search file's objects by size.
bool objectSizes = false;
// --no-peers: neither peer is made nor measured.
bool withPeers = true;
// --indexed: the whole list and the texts the trigram index finds alone.
bool indexedOnly = false;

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

struct Floor
{
    const char* table;
    const char* id;
};

Floor floorOf(const QString& kind)
{
    if (kind == ItemKind::meters())
        return {"Meter", "meterSerial"};
    if (kind == ItemKind::cts())
        return {"Ct", "ctSerial"};
    if (kind == ItemKind::vts())
        return {"Vt", "vtSerial"};
    if (kind == ItemKind::meterSites())
        return {"MeterStation", "meterStationId"};
    return {"EvseCharger", "chargerSerial"};
}

void printHeader()
{
    std::printf("%-15s %-14s %-14s %9s %9s %9s %-4s %8s | %9s %9s %8s | %8s %s\n", "file", "kind", "typed",
                "count ms", "page ms", "first ms", "", "ours", "count ms", "page ms", "template", "floor ms",
                qPrintable(PeerComparison::header()));
}

bool run(DatabaseHandle& db, const SqlStatement& s)
{
    KeyValueArray rows;
    return db.querySqlite3(s, &rows).errorCode == 0;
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
    double first = 0;
    double templ = 0;
    double floor = 0;
    int slow = 0;
    int different = 0;
    QStringList peers;
};

// Measures the kind `text` on `db` for the empty search and each keystroke
// of its typed serial, beside its peers.
void measureKind(DatabaseHandle& db, OurSearch& ours, PeerComparison& peers, const QString& label,
                 const QString& text, const KelmPreferences& prefs, const Order& order, Slowest* slowest)
{
    const ItemKind kind = ItemKind::of(text, prefs);
    if (!kind.isValid())
        return;
    if (!order.column.isEmpty() && !kind.queryColumns.contains(order.column))
        return;
    Listing listing = ItemListing::of(text);
    listing.perPage = kPage;
    if (!order.column.isEmpty()) {
        listing.orderColumn = order.column;
        listing.descending = !order.ascending;
    }
    printHeader();
    if (!order.column.isEmpty())
        std::printf("ordered by \"%s\" %s\n", qPrintable(order.column), order.ascending ? "ascending" : "descending");
    const Floor f = floorOf(text);
    for (const QString& typed : ItemListing::typedOf(text)) {
        if (indexedOnly && !typed.isEmpty()
            && (typed.size() < 3 || typed.contains(QLatin1Char('_')) || typed.contains(QLatin1Char('%'))))
            continue;
        const QString pattern = ItemListing::patternOf(typed);
        const DatabaseTableQuery q = listing.query(pattern, true);
        SearchFigures tables;
        const PeerComparison::Peers p = peers.measureInTurn(ours, q, listing, typed, pattern, &tables, withPeers);
        const SearchFigures templ = withTemplate ? ours.measure(q, false) : SearchFigures();
        const SqlStatement floor(
            QStringLiteral("SELECT * FROM \"%1\" WHERE \"%2\" LIKE ? ESCAPE '\\' GROUP BY \"%2\" "
                           "HAVING MAX(\"insertedDateTime\") AND \"dirty\" = 0 ORDER BY \"%2\" DESC LIMIT ?")
                .arg(QLatin1String(f.table), QLatin1String(f.id)),
            {pattern, kPage});
        // The floor's order is the default one.
        const double floorMs = order.column.isEmpty() ? BenchTimes::medianMs([&] { return run(db, floor); }) : -1;
        const bool ok = tables.ms() >= 0 && tables.ms() <= kLimitMs;
        QString ways;
        if (bothWays)
            ways = QStringLiteral(" | walk page %1 sort page %2")
                       .arg(ours.pageMs(q, OurSearch::Way::Walk), 8, 'f', 1)
                       .arg(ours.pageMs(q, OurSearch::Way::Sorted), 8, 'f', 1);
        const bool same = tables.found >= 0 && (!withTemplate || tables.found == templ.found);
        std::printf("%-15s %-14s %-14s %9.1f %9.2f %8.2f%s %-4s %8lld%s | %9.1f %9.1f %8lld%s | %8.1f %s%s\n",
                    qPrintable(label), qPrintable(text), qPrintable(typed.isEmpty() ? QStringLiteral("(all)") : typed),
                    tables.countMs, tables.pageMs, tables.firstMs, tables.pageFirst ? "p" : " ", ok ? "ok" : "SLOW",
                    tables.found,
                    tables.fromTemplate ? " (template)" : "", templ.countMs, templ.pageMs, templ.found,
                    same ? "" : " DIFFERENT", floorMs,
                    qPrintable(withPeers ? peers.text(tables, p, typed) : QStringLiteral("| no peers")), qPrintable(ways));
        slowest->tables = qMax(slowest->tables, tables.ms());
        slowest->first = qMax(slowest->first, tables.firstMs);
        slowest->templ = qMax(slowest->templ, templ.ms());
        slowest->floor = qMax(slowest->floor, floorMs);
        slowest->slow += ok ? 0 : 1;
        slowest->different += same ? 0 : 1;
    }
    slowest->peers << text + QStringLiteral(": ") + peers.takeSummary();
}

void printFills(const QString& path)
{
    std::printf("\n%-8s %10s %10s %14s\n", "rows", "page ms", "fill ms", "widgets ms");
    for (int rows : {20, 1000, 10000}) {
        u_DatabaseTable table(QRect(0, 0, 1200, 700), path, nullptr);
        configureMetersTable(table, rows);
        table.show();
        const double page = BenchTimes::medianMs([&] {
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
        const double fill = BenchTimes::medianMs([&] {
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
        const double widgets = BenchTimes::medianMs([&] {
            tagged.setRows(taggedTexts);
            return tagged.rowCount() == taggedTexts.size();
        });
        std::printf("%-8d %10.1f %10.1f %14.1f\n", rows, page, fill, widgets);
        std::fflush(stdout);
    }
}

// Fills `path` (printing how long it took) as the user's file: its search
// file made, a builder open on it, then the mixed serials saved
// (MixedFill) through the program's saves.
// With `filled`, a copy of that file stands for the fill; with `keep`, the
// fill is copied into that folder.
std::unique_ptr<UserFile> prepare(const QString& path, int items, int meters, const QString& filled = QString(),
                                  const QString& keep = QString())
{
    QElapsedTimer clock;
    clock.start();
    if (!filled.isEmpty()) {
        if (!QFile::copy(filled, path)) {
            std::fprintf(stderr, "could not copy %s\n", qPrintable(filled));
            return nullptr;
        }
        std::printf("copied the filled %s in %.1f s\n", qPrintable(filled), clock.nsecsElapsed() / 1e9);
    } else {
        std::printf("filling %d items of every kind and %d meters...\n", items, meters);
        if (!fill(path, items, meters)) {
            std::fprintf(stderr, "could not fill %d items and %d meters\n", items, meters);
            return nullptr;
        }
        std::printf("filled in %.1f s\n", clock.nsecsElapsed() / 1e9);
    }
    if (!keep.isEmpty()) {
        const QString kept = QDir(keep).filePath(QStringLiteral("kelm.db"));
        QFile::remove(kept);
        if (!QDir().mkpath(keep) || !QFile::copy(path, kept)) {
            std::fprintf(stderr, "could not keep the fill in %s\n", qPrintable(keep));
            return nullptr;
        }
        std::printf("kept the fill as %s\n", qPrintable(kept));
    }
    auto user = std::make_unique<UserFile>(path);
    if (!user->useSearchFile(true) || (meters > 0 && !MixedFill::saveMeters(user->db(), MixedFill::shareOf(meters))))
        return nullptr;
    user->printSizes();
    return user;
}

// Makes the peers of every kind measured on the file.
bool addPeers(PeerComparison& peers, UserFile& user, const QStringList& kinds, const KelmPreferences& prefs,
              const Order& order)
{
    for (const QString& text : kinds) {
        const ItemKind kind = ItemKind::of(text, prefs);
        if (!kind.isValid() || (!order.column.isEmpty() && !kind.queryColumns.contains(order.column)))
            continue;
        if (!peers.add(ItemListing::of(text), user.searchFileBytes(), user.madeSeconds()))
            return false;
    }
    return true;
}

void printSlowest(const QString& label, const Slowest& s)
{
    std::printf("slowest search (count + page) at %s: %.1f ms ours (first page shown after %.1f ms at most), %.1f "
                "ms from the template, floor %.1f ms; %d searches over the limit, %d with other counts than the "
                "template\n",
                qPrintable(label), s.tables, s.first, s.templ, s.floor, s.slow, s.different);
    for (const QString& p : s.peers)
        std::printf("  %s\n", qPrintable(p));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Its connections get the search, as the program's do.
    LocalSearch::registerSearch();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QList<int> sizes;
    int meters = 0;
    bool noItems = false;
    QString keep;
    QString filled;
    Order order;
    bool everyOrder = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLatin1(argv[i]);
        if (arg == QLatin1String("--meters") && i + 1 < argc)
            meters = QString::fromLatin1(argv[++i]).toInt();
        else if (arg == QLatin1String("--order") && i + 1 < argc)
            order.column = QString::fromUtf8(argv[++i]);
        else if (arg == QLatin1String("--ascending"))
            order.ascending = true;
        else if (arg == QLatin1String("--keep") && i + 1 < argc)
            keep = QString::fromLocal8Bit(argv[++i]);
        else if (arg == QLatin1String("--filled") && i + 1 < argc)
            filled = QString::fromLocal8Bit(argv[++i]);
        else if (arg == QLatin1String("--ways"))
            bothWays = true;
        else if (arg == QLatin1String("--sizes"))
            objectSizes = true;
        else if (arg == QLatin1String("--no-template"))
            withTemplate = false;
        else if (arg == QLatin1String("--every-order"))
            everyOrder = true;
        else if (arg == QLatin1String("--no-peers"))
            withPeers = false;
        else if (arg == QLatin1String("--indexed"))
            indexedOnly = true;
        else if (arg == QLatin1String("0"))
            noItems = true;
        else if (arg.toInt() > 0)
            sizes << arg.toInt();
    }
    if (sizes.isEmpty() && !noItems)
        sizes = {10000, 100000};
    if (!filled.isEmpty() && meters <= 0) {
        std::fprintf(stderr, "--filled needs --meters, the count of its meters\n");
        return 1;
    }
    QTemporaryDir dir;
    const KelmPreferences prefs;
    std::printf("count and first page of %d rows ours (limit %.0f ms a search) with the wait for the first page "
                "(\"p\": the page before its count), from the template, and the floor (a bound SELECT ... LIMIT %d "
                "of the current revisions), beside the bare peer and the LIKE scan, median ms\n",
                kPage, kLimitMs, kPage);
    if (!order.column.isEmpty())
        std::printf("every page ordered by \"%s\" %s (the kinds that show it)\n", qPrintable(order.column),
                    order.ascending ? "ascending" : "descending");
    QVector<QPair<QString, Slowest>> summary;
    // The files stay the user's, each with its builder, to the end.
    std::vector<std::unique_ptr<UserFile>> files;
    const auto measureFile = [&](const QString& name, const QString& label, int items, int fileMeters,
                                 const QStringList& kinds, const QString& fromFile, const QString& keepIn) {
        QDir(dir.path()).mkpath(name);
        const QString path = QDir(dir.filePath(name)).filePath(QStringLiteral("kelm.db"));
        std::unique_ptr<UserFile> user = prepare(path, items, fileMeters, fromFile, keepIn);
        if (!user)
            return false;
        QDir(dir.path()).mkpath(name + QStringLiteral("-peers"));
        PeerComparison peers(path, dir.filePath(name + QStringLiteral("-peers")));
        if (withPeers && !addPeers(peers, *user, kinds, prefs, order))
            return false;
        OurSearch ours(path);
        Slowest slowest;
        for (const QString& text : kinds) {
            if (!everyOrder) {
                measureKind(user->db(), ours, peers, label, text, prefs, order, &slowest);
                continue;
            }
            for (const QString& column : ItemKind::of(text, prefs).queryColumns) {
                for (bool ascending : {false, true}) {
                    Slowest ordered;
                    measureKind(user->db(), ours, peers, label, text, prefs, Order{column, ascending}, &ordered);
                    std::printf("slowest by \"%s\" %s: %.1f ms ours (first page after %.1f ms at most), %d over the "
                                "limit\n",
                                qPrintable(column), ascending ? "ascending" : "descending", ordered.tables,
                                ordered.first, ordered.slow);
                    slowest.tables = qMax(slowest.tables, ordered.tables);
                    slowest.first = qMax(slowest.first, ordered.first);
                    slowest.slow += ordered.slow;
                    slowest.different += ordered.different;
                }
            }
        }
        if (objectSizes) {
            SearchFileReport report(path);
            for (const QString& text : kinds)
                report.addSearches(ItemListing::of(text), ItemListing::typedOf(text), &ItemListing::patternOf);
            report.print();
        }
        summary.append({label, slowest});
        files.push_back(std::move(user));
        return true;
    };
    for (int n : sizes) {
        if (!measureFile(QStringLiteral("items-%1").arg(n), QString::number(n), n, n, ItemKind::kindsFor(prefs),
                         QString(), QString()))
            return 1;
        summary.last().first = QStringLiteral("%1 items of every kind").arg(n);
    }
    if (meters > 0) {
        if (!measureFile(QStringLiteral("meters-%1").arg(meters), QStringLiteral("%1 meters").arg(meters), 0, meters,
                         {ItemKind::meters()}, filled, keep))
            return 1;
    }
    for (const auto& s : qAsConst(summary))
        printSlowest(s.first, s.second);
    if (!files.empty())
        printFills(files.front()->path());
    return 0;
}
