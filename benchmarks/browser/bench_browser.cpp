// Prints what the items page's searches cost: the count and the first page
// (20 rows, newest serial first, as the page opens) of each item search, on
// kelm.db files of 10,000 and 100,000 items of every kind (meters, CTs, VTs,
// meter sites, EVSE chargers), each with three revisions and a result of two
// revisions. Beside each, a hand-written bound SELECT ... LIMIT of the same
// rows (the current revisions, newest serial first) as the floor. Each
// figure is the median of five runs, in milliseconds.
//
// Then, on the first file, what a meters page of 20, 1,000 and 10,000 rows
// costs in the table (offscreen): the whole page (count, page query and
// fill) and the fill alone, without and with a leading widget column such
// as the page's TAGS column.
//
// bench_browser [items ...] (10000 100000)

#include "app/KelmPreferences_1_0_3.h"
#include "database/DatabaseHandle.h"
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
constexpr int kPage = 20;

bool fill(const QString& path, int n)
{
    {
        DatabaseHandle db(path);
        if (db.initDatabase().errorCode != 0 || db.createLocalIndexes().errorCode != 0)
            return false;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    // Revision r of item i has key r * 10,000,000 + i and the time 202r.
    const QByteArray sql = QStringLiteral(R"(
BEGIN;
CREATE TEMP TABLE n(i INTEGER PRIMARY KEY);
WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i + 1 < %1) INSERT INTO n SELECT i FROM c;
CREATE TEMP TABLE r(v INTEGER PRIMARY KEY);
INSERT INTO r VALUES (1), (2), (3);
INSERT INTO "Meter" ("recordKey", "meterSerial", "meterForm", "meterBase", "meterKh", "meterKt", "meterClass",
    "meterTA", "meterAccuracyClass", "meterModel", "meterManufacturer", "meterUtilitySerial", "meterComSerial",
    "hasDemand", "insertedBy", "insertedDateTime", "dirty")
SELECT v * 10000000 + i, printf('M-%07d', i), 9, 'S', 1.8, 1.8, 20, 2.5, 0.2, 'Model', 'Acme',
    printf('U-%07d', i), printf('C-%07d', i), i % 2, 'Ann', printf('202%d-01-01 00:00:00.000', v), 0 FROM n, r;
INSERT INTO "MeterSequenceResult" ("recordKey", "sequenceResultId", "meterKey", "meterSerial", "service",
    "sequenceName", "socketSerial", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName",
    "startTime", "endTime", "tolerance", "insertedBy", "insertedDateTime", "dirty")
SELECT v * 10000000 + i, printf('MR-%07d', i), 30000000 + i, printf('M-%07d', i), 'Universal', 'Std', 'S', 'D',
    'X', '1', '2024-01-01', 'Ann', '2024-02-01 00:00:00.000', printf('2024-02-0%d 00:00:00.000', v), 0.5, 'Ann',
    printf('2024-02-0%d 00:00:00.000', v), 0 FROM n, r WHERE v < 3;
INSERT INTO "Ct" ("recordKey", "ctSerial", "ctModel", "ctManufacturer", "ctDefaultRatioIndex", "insertedBy",
    "insertedDateTime", "dirty")
SELECT v * 10000000 + i, printf('CT-%07d', i), 'CM', 'Acme', 0, 'Ann', printf('202%d-01-01 00:00:00.000', v), 0
FROM n, r;
INSERT INTO "CtRatio" ("ctKey", "ctRatioIndex", "priNoml", "secNoml", "accClass", "burdenClass", "minBurdenClass",
    "maxBurdenClass", "ratingFactor", "maxTestBurden")
SELECT v * 10000000 + i, 0, 200, 5, '0.3', 'B-0.1', 'B-0.1', 'B-0.1', 2, 'B-0.1' FROM n, r;
INSERT INTO "CtSequenceResult" ("recordKey", "sequenceResultId", "ctKey", "ctSerial", "sequenceName",
    "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName", "startTime", "endTime",
    "insertedBy", "insertedDateTime", "dirty")
SELECT v * 10000000 + i, printf('CR-%07d', i), 30000000 + i, printf('CT-%07d', i), 'Std', 'D', 'X', '1',
    '2024-01-01', 'Ann', '2024-02-01 00:00:00.000', printf('2024-02-0%d 00:00:00.000', v), 'Ann',
    printf('2024-02-0%d 00:00:00.000', v), 0 FROM n, r WHERE v < 3;
INSERT INTO "Vt" ("recordKey", "vtSerial", "vtModel", "vtManufacturer", "vtDefaultRatioIndex", "insertedBy",
    "insertedDateTime", "dirty")
SELECT v * 10000000 + i, printf('VT-%07d', i), 'VM', 'Acme', 0, 'Ann', printf('202%d-01-01 00:00:00.000', v), 0
FROM n, r;
INSERT INTO "VtRatio" ("vtKey", "vtRatioIndex", "priNoml", "secNoml", "accClass", "burdenClass")
SELECT v * 10000000 + i, 0, 480, 120, '0.3', 'W' FROM n, r;
INSERT INTO "VtSequenceResult" ("recordKey", "sequenceResultId", "vtKey", "vtSerial", "sequenceName",
    "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName", "startTime", "endTime",
    "insertedBy", "insertedDateTime", "dirty")
SELECT v * 10000000 + i, printf('VR-%07d', i), 30000000 + i, printf('VT-%07d', i), 'Std', 'D', 'X', '1',
    '2024-01-01', 'Ann', '2024-02-01 00:00:00.000', printf('2024-02-0%d 00:00:00.000', v), 'Ann',
    printf('2024-02-0%d 00:00:00.000', v), 0 FROM n, r WHERE v < 3;
INSERT INTO "Site" ("recordKey", "siteName", "siteAddress", "siteCity", "siteLocationCode", "insertedBy",
    "insertedDateTime", "dirty")
SELECT v * 10000000 + i, printf('Site %07d', i), '1 Road', 'Town', 'LC', 'Ann', printf('202%d-01-01 00:00:00.000', v),
    0 FROM n, r;
INSERT INTO "MeterStation" ("recordKey", "meterStationId", "siteKey", "siteName", "meterKey", "meterSerial",
    "ctKeyA", "ctSerialA", "stationService", "customerName", "insertedBy", "insertedDateTime", "dirty")
SELECT v * 10000000 + i, printf('ST-%07d', i), 30000000 + i, printf('Site %07d', i), 30000000 + i,
    printf('M-%07d', i), 30000000 + i, printf('CT-%07d', i), '4-Wire, Wye', 'Cust', 'Ann',
    printf('202%d-01-01 00:00:00.000', v), 0 FROM n, r;
INSERT INTO "MeterStationSequenceResult" ("recordKey", "sequenceResultId", "meterStationKey", "meterStationId",
    "service", "sequenceName", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName",
    "startTime", "endTime", "insertedBy", "insertedDateTime", "dirty")
SELECT v * 10000000 + i, printf('SR-%07d', i), 30000000 + i, printf('ST-%07d', i), '4-Wire, Wye', 'Std', 'D', 'X',
    '1', '2024-01-01', 'Ann', '2024-02-01 00:00:00.000', printf('2024-02-0%d 00:00:00.000', v), 'Ann',
    printf('2024-02-0%d 00:00:00.000', v), 0 FROM n, r WHERE v < 3;
INSERT INTO "EvseCharger" ("recordKey", "chargerSerial", "chargerModel", "chargerManufacturer",
    "chargerGfciRating", "siteKey", "siteName", "customerName", "insertedBy", "insertedDateTime", "dirty")
SELECT v * 10000000 + i, printf('EV-%07d', i), 'EVM', 'Acme', 20, 30000000 + i, printf('Site %07d', i), 'Cust',
    'Ann', printf('202%d-01-01 00:00:00.000', v), 0 FROM n, r;
INSERT INTO "EvsePort" ("evseChargerKey", "portIndex", "portName", "portType")
SELECT v * 10000000 + i, 0, 'A', 'CCS' FROM n, r;
INSERT INTO "EvseSequenceResult" ("recordKey", "sequenceResultId", "evseChargerKey", "evseChargerSerial",
    "evsePortName", "sequenceName", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName",
    "startTime", "endTime", "insertedBy", "insertedDateTime", "dirty")
SELECT v * 10000000 + i, printf('ER-%07d', i), 30000000 + i, printf('EV-%07d', i), 'A', 'Std', 'D', 'X', '1',
    '2024-01-01', 'Ann', '2024-02-01 00:00:00.000', printf('2024-02-0%d 00:00:00.000', v), 'Ann',
    printf('2024-02-0%d 00:00:00.000', v), 0 FROM n, r WHERE v < 3;
COMMIT;
ANALYZE;
)")
                               .arg(n)
                               .toUtf8();
    char* error = nullptr;
    const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "fill: %s\n", error);
    sqlite3_free(error);
    sqlite3_close(db);
    return ok;
}

double medianMs(const std::function<bool()>& run)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        if (!run())
            return -1;
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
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

bool run(DatabaseHandle& db, const SqlStatement& s)
{
    KeyValueArray rows;
    return db.querySqlite3(s, &rows).errorCode == 0 && !rows.isEmpty();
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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLatin1(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {10000, 100000};
    QTemporaryDir dir;
    const KelmPreferences prefs;
    QString firstPath;
    std::printf("%-8s %-14s %10s %10s %10s\n", "items", "kind", "count ms", "page ms", "floor ms");
    for (int n : sizes) {
        const QString path = dir.filePath(QStringLiteral("kelm-%1.db").arg(n));
        if (!fill(path, n)) {
            std::fprintf(stderr, "could not fill %d items\n", n);
            return 1;
        }
        if (firstPath.isEmpty())
            firstPath = path;
        DatabaseHandle db(path);
        for (const QString& text : ItemKind::kindsFor(prefs)) {
            const ItemKind kind = ItemKind::of(text, prefs);
            if (!kind.isValid())
                continue;
            DatabaseTableQuery q;
            q.sqlTemplate = DatabaseHandle::readSqlScript(kind.templatePath);
            q.queryColumns = kind.queryColumns;
            q.searchString = ItemKind::searchPattern(QString(), false);
            q.startDate = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
            q.endDate = QDateTime(QDate::currentDate(), QTime(23, 59, 59));
            q.orderColumn = kind.idColumn();
            q.descending = true;
            q.recordsPerPage = kPage;
            const SqlStatement count = q.countStatement();
            const SqlStatement page = q.pageStatement();
            const Floor f = floorOf(text);
            const SqlStatement floor(
                QStringLiteral("SELECT * FROM \"%1\" GROUP BY \"%2\" HAVING MAX(\"insertedDateTime\") AND \"dirty\" = 0 "
                               "ORDER BY \"%2\" DESC LIMIT ?")
                    .arg(QLatin1String(f.table), QLatin1String(f.id)),
                {kPage});
            std::printf("%-8d %-14s %10.1f %10.1f %10.1f\n", n, qPrintable(text),
                        medianMs([&] { return run(db, count); }), medianMs([&] { return run(db, page); }),
                        medianMs([&] { return run(db, floor); }));
            std::fflush(stdout);
        }
    }
    if (!firstPath.isEmpty())
        printFills(firstPath);
    return 0;
}
