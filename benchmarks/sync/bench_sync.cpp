// Prints the time of the update pass of an instrument sync: an instrument
// database of 50,000 meter sequence results (on 5,000 meters) merged into a
// local kelm.db of 200,000 results (on 20,000 meters) that has its local
// indexes. Beside it, in the same run, the time of plain SQL doing the same
// inserts: ATTACH the instrument file and INSERT OR IGNORE every row of the
// meter and result tables in one transaction. The goal is within 3x.
// Last, the floor of any merge that takes the rows out of the instrument
// file and writes them one at a time: each row stepped out of a SELECT and
// its values bound, as they are, to a prepared INSERT OR IGNORE, with no
// records, texts or checks in between.
//
// bench_sync [local results (200000)] [instrument results (50000)] [tests per result (1)]

#include "database/DatabaseHandle.h"
#include "support/sync/SyncFixtures.h"
#include "sync/device/DBVorelSyncHandler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <functional>

namespace {

constexpr int kResultsPerMeter = 10;

// The update pass alone, on a copy that is already at the local schema.
class MergeOnly : public DBVorelSyncHandler
{
public:
    MergeOnly(const QString& local, const QString& copy)
        : DBVorelSyncHandler(local, QStringLiteral("127.78.250.1"), false, 0, {}, {}, copy)
    {
    }
    bool run() { return updatePass(); }
};

bool fill(const QString& path, const QString& prefix, int results, int tests)
{
    if (!SyncFixtures::make(SyncFixtures::Kind::Current, path))
        return false;
    DatabaseHandle db(path);
    const int meters = (results + kResultsPerMeter - 1) / kResultsPerMeter;
    QVector<Meter> ms;
    QVector<MeterSequenceResult> rs;
    for (int m = 0; m < meters; ++m) {
        ms.append(SyncFixtures::meter(QStringLiteral("%1-%2").arg(prefix).arg(m, 7, 10, QLatin1Char('0')), m % 1000));
        for (int r = 0; r < kResultsPerMeter && m * kResultsPerMeter + r < results; ++r)
            rs.append(SyncFixtures::result(ms.last(), m % 1000 + r + 1, tests));
        if (rs.size() >= 20000 || m == meters - 1) {
            if (db.saveMeters(ms).errorCode != 0 || db.saveMeterSequenceResult(rs).errorCode != 0)
                return false;
            ms.clear();
            rs.clear();
        }
    }
    return true;
}

bool copyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

const char* const kTables[] = {"Meter", "MeterSequenceResult", "MeterTestResult", "WfgTarget", "MetrologyResult"};

// Opens `local`, attaches `device` as "d" and times `body` with the attach
// in one transaction; -1 on failure.
qint64 timedMerge(const QString& local, const QString& device, const std::function<bool(sqlite3*)>& body)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(local.toUtf8().constData(), &db) != SQLITE_OK)
        return -1;
    QElapsedTimer t;
    t.start();
    const QByteArray begin =
        "ATTACH DATABASE '" + QString(device).replace('\'', "''").toUtf8() + "' AS d; BEGIN;";
    char* error = nullptr;
    bool ok = sqlite3_exec(db, begin.constData(), nullptr, nullptr, &error) == SQLITE_OK && body(db)
              && sqlite3_exec(db, "COMMIT;", nullptr, nullptr, &error) == SQLITE_OK;
    const qint64 ns = t.nsecsElapsed();
    if (!ok)
        std::printf("merge failed: %s\n", error ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    sqlite3_close(db);
    return ok ? ns : -1;
}

qint64 plainMerge(const QString& local, const QString& device)
{
    return timedMerge(local, device, [](sqlite3* db) {
        QByteArray sql;
        for (const char* table : kTables)
            sql += QByteArray("INSERT OR IGNORE INTO main.\"") + table + "\" SELECT * FROM d.\"" + table + "\";";
        return sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    });
}

// The row-at-a-time floor (see the top).
qint64 rowByRowMerge(const QString& local, const QString& device)
{
    return timedMerge(local, device, [](sqlite3* db) {
        bool ok = true;
        for (const char* table : kTables) {
            sqlite3_stmt* select = nullptr;
            sqlite3_stmt* insert = nullptr;
            ok = ok && sqlite3_prepare_v2(db, (QByteArray("SELECT * FROM d.\"") + table + "\"").constData(), -1,
                                          &select, nullptr) == SQLITE_OK;
            const int columns = ok ? sqlite3_column_count(select) : 0;
            QByteArray marks;
            for (int c = 0; c < columns; ++c)
                marks += c == 0 ? "?" : ",?";
            ok = ok
                 && sqlite3_prepare_v2(db,
                                       (QByteArray("INSERT OR IGNORE INTO main.\"") + table + "\" VALUES (" + marks + ")")
                                           .constData(),
                                       -1, &insert, nullptr) == SQLITE_OK;
            while (ok && sqlite3_step(select) == SQLITE_ROW) {
                for (int c = 0; c < columns; ++c)
                    sqlite3_bind_value(insert, c + 1, sqlite3_column_value(select, c));
                ok = sqlite3_step(insert) == SQLITE_DONE;
                sqlite3_reset(insert);
            }
            sqlite3_finalize(select);
            sqlite3_finalize(insert);
        }
        return ok;
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int localCount = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200000;
    const int deviceCount = argc > 2 ? qMax(1, QString::fromLocal8Bit(argv[2]).toInt()) : 50000;
    const int tests = argc > 3 ? qMax(1, QString::fromLocal8Bit(argv[3]).toInt()) : 1;
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("kelm.db"));
    const QString device = dir.filePath(QStringLiteral("device.db"));
    std::printf("building %d local and %d instrument results of %d tests each...\n", localCount, deviceCount, tests);
    if (!fill(local, QStringLiteral("L"), localCount, tests) || !fill(device, QStringLiteral("D"), deviceCount, tests)) {
        std::printf("cannot build the databases\n");
        return 1;
    }
    {
        DatabaseHandle db(local);
        if (db.createLocalIndexes().errorCode != 0)
            return 1;
    }
    const QString plainLocal = dir.filePath(QStringLiteral("plain-kelm.db"));
    const QString floorLocal = dir.filePath(QStringLiteral("floor-kelm.db"));
    const QString copy = dir.filePath(QStringLiteral("copy.db"));
    if (!copyFile(local, plainLocal) || !copyFile(local, floorLocal) || !copyFile(device, copy))
        return 1;

    QElapsedTimer t;
    t.start();
    bool merged = false;
    {
        MergeOnly merge(local, copy);
        merged = merge.run();
    }
    const qint64 layerNs = t.nsecsElapsed();
    if (!merged) {
        std::printf("the update pass failed\n");
        return 1;
    }
    const qint64 plainNs = plainMerge(plainLocal, device);
    if (plainNs < 0)
        return 1;
    const qint64 floorNs = rowByRowMerge(floorLocal, device);
    if (floorNs < 0)
        return 1;

    DatabaseHandle check(local);
    const int stored = check.getAllKeys(QStringLiteral("MeterSequenceResult")).size();
    std::printf("results in kelm.db after the merge: %d (expected %d)\n", stored, localCount + deviceCount);
    std::printf("update pass (merge):       %10lld ms\n", layerNs / 1000000);
    std::printf("ATTACH + INSERT OR IGNORE: %10lld ms\n", plainNs / 1000000);
    std::printf("merge / plain SQL:         %10.2f x (goal: 3 x or less)\n",
                plainNs > 0 ? double(layerNs) / double(plainNs) : 0.0);
    std::printf("row-at-a-time floor:       %10lld ms (%.2f x plain SQL)\n", floorNs / 1000000,
                plainNs > 0 ? double(floorNs) / double(plainNs) : 0.0);
    return stored == localCount + deviceCount ? 0 : 1;
}
