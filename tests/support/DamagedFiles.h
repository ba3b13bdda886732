#pragma once

#include "database/DatabaseHandle.h"
#include "database/FileDamage.h"
#include "database/search/LocalSearch.h"
#include "database/sqlite/BackgroundBuilder.h"
#include "support/DatabaseContent.h"
#include "support/sync/SyncFixtures.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <sqlite3.h>

// kelm.db files with damage of the kinds a disk or another program leaves,
// made from a sound file saved through the program. Each damage is written
// into the closed file's bytes.
class DamagedFiles
{
public:
    DamagedFiles() = delete;

    enum class Kind {
        // A leaf of the Meter table holding a copy of the next one: reads
        // raise nothing, the rows of the leaf are gone.
        NeighbourLeaf,
        // The cells of a leaf of kelm_idx_Meter_meterSerial zeroed, its page
        // header and cell pointers left: the index gives NULL serials.
        ZeroedIndexLeaf,
        // The free list's first trunk page counting more leaves than a page
        // holds: the next page a save takes from it fails.
        FreeListCount,
        // Every leaf of the free list's first trunk page naming a page of
        // the results table: the pages a write takes from it hold rows.
        FreeListHoldsResults,
        // Lost writes: the last leaf of the Meter table, or of
        // kelm_idx_Meter_meterSerial, put back to its bytes from before ten
        // meters ("LOST-n") with a result each were saved. The pages stay
        // well formed; only the table's rows and its indexes disagree.
        LostMeterLeaf,
        LostSerialIndexLeaf,
    };

    // `meters` meters ("KEPT-n") with a sequence result each, saved as the
    // program saves them, and kelm.db's own indexes; with `freePages`,
    // pages on the free list too.
    static bool makeSound(const QString& path, int meters, bool freePages)
    {
        DatabaseHandle db(path);
        if (db.initDatabase().errorCode != 0 || db.createLocalIndexes().errorCode != 0)
            return false;
        QVector<Meter> saved;
        QVector<MeterSequenceResult> results;
        for (int i = 0; i < meters; ++i) {
            saved << SyncFixtures::meter(QStringLiteral("KEPT-%1").arg(i, 5, 10, QLatin1Char('0')), i);
            results << SyncFixtures::result(saved.last(), i);
        }
        if (db.saveMeters(saved).errorCode != 0 || db.saveMeterSequenceResult(results).errorCode != 0)
            return false;
        return !freePages
               || db.querySqlite3(QStringLiteral("CREATE TABLE scratch (b BLOB); "
                                                 "INSERT INTO scratch SELECT zeroblob(200000); DROP TABLE scratch;"),
                                  nullptr)
                          .errorCode
                      == 0;
    }

    // Writes the damage into the file (closed meanwhile); false when the
    // file has nothing of the kind to damage.
    static bool damage(const QString& path, Kind kind)
    {
        if (kind == Kind::LostMeterLeaf || kind == Kind::LostSerialIndexLeaf)
            return loseLastLeaf(path, kind == Kind::LostMeterLeaf ? "Meter" : "kelm_idx_Meter_meterSerial");
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            return false;
        QByteArray bytes = file.readAll();
        const int pageSize = (uchar(bytes.at(16)) << 8) | uchar(bytes.at(17));
        const auto at = [pageSize](int page) { return (page - 1) * pageSize; };
        switch (kind) {
        case Kind::NeighbourLeaf: {
            const QStringList leaves = leavesOf(path, "Meter");
            if (leaves.size() < 3)
                return false;
            const int mid = leaves.size() / 2;
            const int page = leaves.at(mid).toInt();
            bytes.replace(at(page), pageSize, bytes.mid(at(leaves.at(mid + 1).toInt()), pageSize));
            break;
        }
        case Kind::ZeroedIndexLeaf: {
            const QStringList leaves = leavesOf(path, "kelm_idx_Meter_meterSerial");
            if (leaves.isEmpty())
                return false;
            const int start = at(leaves.at(leaves.size() / 2).toInt());
            const int cells = (uchar(bytes.at(start + 3)) << 8) | uchar(bytes.at(start + 4));
            const int content = 8 + 2 * cells;
            bytes.replace(start + content, pageSize - content, QByteArray(pageSize - content, '\0'));
            break;
        }
        case Kind::FreeListCount: {
            const int trunk = be32(bytes, 32);
            if (trunk == 0)
                return false;
            // At most (page size / 4 - 2) leaves fit.
            const int count = pageSize / 4;
            for (int i = 0; i < 4; ++i)
                bytes[at(trunk) + 4 + i] = char((count >> (8 * (3 - i))) & 0xff);
            break;
        }
        case Kind::LostMeterLeaf:
        case Kind::LostSerialIndexLeaf:
            return false;
        case Kind::FreeListHoldsResults: {
            const int trunk = be32(bytes, 32);
            const QStringList leaves = leavesOf(path, "MeterSequenceResult");
            if (trunk == 0 || leaves.isEmpty())
                return false;
            const int count = qMin(be32(bytes, at(trunk) + 4), leaves.size());
            const auto put = [&bytes](int offset, int value) {
                for (int i = 0; i < 4; ++i)
                    bytes[offset + i] = char((value >> (8 * (3 - i))) & 0xff);
            };
            put(at(trunk) + 4, count);
            for (int leaf = 0; leaf < count; ++leaf)
                put(at(trunk) + 8 + 4 * leaf, leaves.at(leaf).toInt());
            break;
        }
        }
        return file.seek(0) && file.write(bytes) == bytes.size();
    }

    // Meters too large for the pages a file has free room in: their save
    // takes new pages.
    static QVector<Meter> largeMeters(const QString& prefix, int count)
    {
        QVector<Meter> meters;
        for (int i = 0; i < count; ++i) {
            Meter m = SyncFixtures::meter(QStringLiteral("%1-%2").arg(prefix).arg(i), 9000 + i);
            m.meterNotes = QString(3000, QLatin1Char('n'));
            meters << m;
        }
        return meters;
    }

    // What the making of the search tables of `path` (its search file in
    // use) was told of damage, with the damage check the program gives it;
    // `times` says how often (0: the making met none within 20 s).
    static ErrorCodeString metByMaking(const QString& path, int* times)
    {
        QMutex mutex;
        QAtomicInt told;
        ErrorCodeString last;
        {
            BackgroundBuilder builder(path, LocalSearch::build());
            builder.setDamageCheck(&FileDamage::of);
            builder.setOnDamage([&](const ErrorCodeString& damage) {
                QMutexLocker lock(&mutex);
                last = damage;
                told.ref();
            });
            builder.start();
            const QDeadlineTimer deadline(20000);
            while (told.loadAcquire() == 0 && !deadline.hasExpired()) {
                QCoreApplication::processEvents();
                QThread::msleep(10);
            }
        }
        *times = told.loadAcquire();
        QMutexLocker lock(&mutex);
        return last;
    }

    // The leaf pages of a table or index, in key order.
    static QStringList leavesOf(const QString& path, const char* name)
    {
        return DatabaseContent::rows(path,
                                     QByteArray("SELECT pageno FROM dbstat WHERE name = '") + name
                                         + "' AND pagetype = 'leaf' ORDER BY path",
                                     nullptr);
    }

    // Every row of the user's tables (the program's own kelm_... ones
    // aside), read from the tables themselves.
    static QStringList userRows(const QString& path)
    {
        QStringList rows;
        const QStringList tables = DatabaseContent::rows(
            path,
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!' "
            "AND name NOT LIKE 'kelm!_%' ESCAPE '!' ORDER BY name",
            nullptr);
        for (const QString& table : tables)
            rows += DatabaseContent::rows(path, QStringLiteral("SELECT * FROM \"%1\"").arg(table).toUtf8(), nullptr);
        return rows;
    }

private:
    // Saves ten meters with a result each, then writes the last leaf of
    // `tree` back as it was before; false where the saves took a new leaf.
    static bool loseLastLeaf(const QString& path, const char* tree)
    {
        const QStringList leaves = leavesOf(path, tree);
        if (leaves.isEmpty())
            return false;
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            return false;
        const QByteArray header = file.read(100);
        const int pageSize = (uchar(header.at(16)) << 8) | uchar(header.at(17));
        const qint64 at = qint64(leaves.last().toInt() - 1) * pageSize;
        file.seek(at);
        const QByteArray was = file.read(pageSize);
        file.close();
        {
            DatabaseHandle db(path);
            QVector<Meter> meters;
            QVector<MeterSequenceResult> results;
            for (int i = 0; i < 10; ++i) {
                meters << SyncFixtures::meter(QStringLiteral("LOST-%1").arg(i), 5000 + i);
                results << SyncFixtures::result(meters.last(), 5000 + i);
            }
            if (db.saveMeters(meters).errorCode != 0 || db.saveMeterSequenceResult(results).errorCode != 0)
                return false;
        }
        if (leavesOf(path, tree) != leaves || !file.open(QIODevice::ReadWrite) || !file.seek(at))
            return false;
        return file.write(was) == was.size();
    }

    static int be32(const QByteArray& bytes, int offset)
    {
        int v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | uchar(bytes.at(offset + i));
        return v;
    }
};
