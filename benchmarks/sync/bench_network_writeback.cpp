// Prints the peak memory of a network sync whose kelm.db is large: kelm.db
// of about N MB (default 200: 2,000 meters with a result each, and tags of
// about 1 KB each for the rest), on disk with its search file and a builder
// open as the program keeps it, against a shared file with one tag of its
// own. The peak is given for the merge and for the write-back that follows
// it (from the merge's last report to the job's end), as growth over the
// resident size at the job's start, and for the write-back also over its
// own start. Beside it, in the same process: the growth of reading kelm.db
// whole, as the write-back did before it copied through SQLite.
//
// bench_network_writeback [MB (200)]

#include "database/search/LocalSearch.h"
#include "database/DatabaseHandle.h"
#include "records/Tag.h"
#include "support/PeakMemory.h"
#include "support/sync/SyncFixtures.h"
#include "UserFile.h"
#include "sync/network/NetworkSharedSyncHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

bool exec(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok)
        std::printf("%s\n", error);
    sqlite3_free(error);
    return ok;
}

bool fill(UserFile& file, qint64 megabytes)
{
    const QString path = file.path();
    if (!file.create())
        return false;
    {
        DatabaseHandle& db = file.db();
        QVector<Meter> meters;
        QVector<MeterSequenceResult> results;
        for (int m = 0; m < 2000; ++m) {
            meters.append(SyncFixtures::meter(QStringLiteral("WB-%1").arg(m, 6, 10, QLatin1Char('0')), m % 1000));
            results.append(SyncFixtures::result(meters.last(), m % 1000 + 1, 2));
        }
        if (db.saveMeters(meters).errorCode != 0 || db.saveMeterSequenceResult(results).errorCode != 0)
            return false;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    // With the file's own indexes a row takes more than its text: the rows
    // after a first batch are counted by what that batch took.
    const qint64 target = megabytes * 1024 * 1024;
    const auto insert = [&](qint64 from, qint64 count) {
        return exec(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                                       "INSERT INTO \"Tag\" (\"recordKey\", \"tagName\", \"insertedBy\", "
                                       "\"insertedDateTime\", \"dirty\") SELECT 5000000 + i, 'pad-' || i || '-' "
                                       "|| hex(randomblob(500)), 'tech', '2024-01-01 00:00:00.000', 0 FROM n")
                                .arg(from)
                                .arg(from + count - 1));
    };
    constexpr qint64 kFirstRows = 10000;
    const qint64 before = QFileInfo(path).size();
    bool ok = insert(1, kFirstRows);
    const qint64 perRow = std::max<qint64>(1, (QFileInfo(path).size() - before) / kFirstRows);
    const qint64 rest = (target - QFileInfo(path).size()) / perRow;
    if (ok && rest > 0)
        ok = insert(kFirstRows + 1, rest);
    sqlite3_close(db);
    return ok && file.useSearchFile(false);
}

double mb(qint64 kib)
{
    return kib / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    QCoreApplication app(argc, argv);
    // Its connections get the search, as the program's do.
    LocalSearch::registerSearch();
    QCoreApplication::setApplicationName(QStringLiteral("Kelmworks"));
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const qint64 megabytes = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;

    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(appData);
    const QString local = QDir(appData).filePath(QStringLiteral("kelm.db"));
    const QString shared = dir.filePath(QStringLiteral("share/kelmNetworkShared.db"));
    QDir().mkpath(QFileInfo(shared).path());
    std::printf("building kelm.db of about %lld MB...\n", megabytes);
    UserFile user(local);
    if (!fill(user, megabytes) || !SyncFixtures::make(SyncFixtures::Kind::Current, shared)) {
        std::printf("cannot build the databases\n");
        return 1;
    }
    {
        DatabaseHandle db(shared);
        Tag tag;
        tag.recordKey = 42;
        tag.tagName = QStringLiteral("shared only");
        tag.insertedBy = QStringLiteral("tech");
        tag.insertedDateTime = SyncFixtures::at(1);
        if (db.saveTag(tag).errorCode != 0) {
            std::printf("cannot save the shared tag\n");
            return 1;
        }
    }
    std::printf("kelm.db: %.1f MB; shared file: %.1f MB\n", QFileInfo(local).size() / 1048576.0,
                QFileInfo(shared).size() / 1048576.0);

    const qint64 startKiB = PeakMemory::residentKiB();
    if (!PeakMemory::resetPeak()) {
        std::printf("the peak cannot be set back here (/proc/self/clear_refs)\n");
        return 1;
    }
    // Each report ends a stretch: its peak is kept and the peak set back.
    qint64 mergePeak = startKiB;
    qint64 stretchStartKiB = startKiB;
    QString failure;
    auto* handler = new NetworkSharedSyncHandler(shared, local);
    QObject::connect(
        handler, &NetworkSharedSyncHandler::syncProgressUpdate, handler,
        [&](const QString& msg, double percent) {
            if (percent >= 100.0) {
                failure = msg;
                return;
            }
            mergePeak = std::max(mergePeak, PeakMemory::peakKiB());
            stretchStartKiB = PeakMemory::residentKiB();
            PeakMemory::resetPeak();
        },
        Qt::DirectConnection);
    QElapsedTimer clock;
    clock.start();
    handler->startWorkerBlocking();
    const qint64 ms = clock.elapsed();
    const qint64 writeBackPeak = PeakMemory::peakKiB();
    if (!failure.isEmpty()) {
        std::printf("the sync failed: %s\n", qPrintable(failure));
        return 1;
    }
    std::printf("sync: %.2f s\n", ms / 1000.0);
    std::printf("resident at the start: %.1f MB\n", mb(startKiB));
    std::printf("peak growth during the merge: %.1f MB\n", mb(mergePeak - startKiB));
    std::printf("peak growth during the write-back: %.1f MB (peak %.1f MB; %.1f MB over its own start)\n",
                mb(writeBackPeak - startKiB), mb(writeBackPeak), mb(writeBackPeak - stretchStartKiB));
    std::printf("shared file after: %.1f MB\n", QFileInfo(shared).size() / 1048576.0);

    // The former way: kelm.db read whole.
    delete handler;
    const qint64 beforeReadKiB = PeakMemory::residentKiB();
    PeakMemory::resetPeak();
    qint64 readBytes = 0;
    {
        QFile file(local);
        if (file.open(QIODevice::ReadOnly))
            readBytes = file.readAll().size();
    }
    std::printf("reading kelm.db whole (%.1f MB), beside it: peak growth %.1f MB\n", readBytes / 1048576.0,
                mb(PeakMemory::peakKiB() - beforeReadKiB));
    return 0;
}
