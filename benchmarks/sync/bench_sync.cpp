// Prints the time of the update pass of an instrument sync: an instrument
// database of 50,000 meter sequence results (on 5,000 meters) merged into a
// local kelm.db of 200,000 results (on 20,000 meters) that has its local
// indexes. Beside it, in the same run, the time of plain SQL doing the same
// inserts: ATTACH the instrument file and INSERT OR IGNORE every row of the
// meter and result tables in one transaction. The goal is within 3x.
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

qint64 plainMerge(const QString& local, const QString& device)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(local.toUtf8().constData(), &db) != SQLITE_OK)
        return -1;
    QElapsedTimer t;
    t.start();
    const QByteArray attach = "ATTACH DATABASE '" + QString(device).replace('\'', "''").toUtf8() + "' AS d;";
    const char* tables[] = {"Meter", "MeterSequenceResult", "MeterTestResult", "WfgTarget", "MetrologyResult"};
    QByteArray sql = attach + "BEGIN;";
    for (const char* table : tables)
        sql += QByteArray("INSERT OR IGNORE INTO main.\"") + table + "\" SELECT * FROM d.\"" + table + "\";";
    sql += "COMMIT;";
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    const qint64 ns = t.nsecsElapsed();
    if (rc != SQLITE_OK)
        std::printf("plain merge failed: %s\n", error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    return rc == SQLITE_OK ? ns : -1;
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
    const QString copy = dir.filePath(QStringLiteral("copy.db"));
    if (!copyFile(local, plainLocal) || !copyFile(device, copy))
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

    DatabaseHandle check(local);
    const int stored = check.getAllKeys(QStringLiteral("MeterSequenceResult")).size();
    std::printf("results in kelm.db after the merge: %d (expected %d)\n", stored, localCount + deviceCount);
    std::printf("update pass (merge):       %10lld ms\n", layerNs / 1000000);
    std::printf("ATTACH + INSERT OR IGNORE: %10lld ms\n", plainNs / 1000000);
    std::printf("merge / plain SQL:         %10.2f x (goal: 3 x or less)\n",
                plainNs > 0 ? double(layerNs) / double(plainNs) : 0.0);
    return stored == localCount + deviceCount ? 0 : 1;
}
