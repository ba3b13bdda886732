#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QtEndian>

#include <sqlite3.h>

// Writers of a database file that end in the middle of a transaction, as a
// killed program leaves the file and its journal.
class KilledWriter
{
public:
    KilledWriter() = delete;

    // Another program's write transaction on `path`, killed (SIGKILL) with
    // some of its pages written into the file: the hot journal it leaves.
    // The statements of `sql` (";" between them) run in the transaction.
    // With `wal` the file is in WAL mode and the transaction commits before
    // the kill: the -wal holds it, not yet copied into the file.
    static bool run(const QString& path, const QString& sql, bool wal = false)
    {
        const QString script = QStringLiteral(R"py(
import os, signal, sqlite3, sys
c = sqlite3.connect(sys.argv[1], isolation_level=None)
c.execute("PRAGMA cache_size = 2")
if sys.argv[3] == "wal":
    c.execute("PRAGMA journal_mode = WAL")
c.execute("BEGIN")
for s in sys.argv[2].split(";"):
    if s.strip():
        c.execute(s)
if sys.argv[3] == "wal":
    c.execute("COMMIT")
os.kill(os.getpid(), signal.SIGKILL)
)py");
        QProcess writer;
        writer.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"), script, path, sql, wal ? QStringLiteral("wal") : QStringLiteral("journal")});
        return writer.waitForFinished(30000) && writer.exitStatus() == QProcess::CrashExit;
    }

    // A commit of `path` (the statements of `sql`) cut off halfway, made in
    // this process: the file with the pages it wrote, and the hot journal
    // that undoes them.
    static bool cutOff(const QString& path,
                       const QString& sql = QStringLiteral("UPDATE Meter SET meterSerial = meterSerial || 'X'"))
    {
        const QString journal = path + QStringLiteral("-journal");
        const QString half = path + QStringLiteral(".half");
        QFile original(path);
        const QByteArray before = original.open(QIODevice::ReadOnly) ? original.readAll() : QByteArray();
        original.close();
        sqlite3* db = nullptr;
        bool made = !before.isEmpty() && sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
                    && sqlite3_exec(db, ("BEGIN; " + sql + ";").toUtf8().constData(), nullptr, nullptr, nullptr)
                           == SQLITE_OK;
        // Whether a spill writes pages depends on the rows' layout (their
        // keys carry the host's adapter address): the flush writes them all,
        // after the sync that makes the journal hot.
        made = made && sqlite3_db_cacheflush(db) == SQLITE_OK && hotLooking(journal);
        QFile written(path);
        made = made && written.open(QIODevice::ReadOnly) && written.readAll() != before;
        written.close();
        made = made && QFile::copy(path, half) && QFile::copy(journal, half + QStringLiteral("-journal"));
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return made && QFile::remove(path) && QFile::rename(half, path)
               && QFile::rename(half + QStringLiteral("-journal"), journal);
    }

    // The hot journal of `path` as a commit of it and its search file
    // leaves it when the data folder is moved from `oldFolder` after the
    // commit was cut off: the journal names its super-journal `superName`
    // in `oldFolder`, and that super-journal, listing the journal there,
    // stands beside `path`.
    static bool movedWithSuperJournal(const QString& path, const QString& oldFolder, const QString& superName)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray header = file.read(100);
        file.close();
        if (header.size() < 100)
            return false;
        // SQLite's record at a journal's end that names its list: the lock
        // page's number, the name, its length and checksum, the magic.
        const quint32 pageSize = (quint32(uchar(header.at(16))) << 8) | uchar(header.at(17));
        const QByteArray superPath = QFile::encodeName(QDir(oldFolder).filePath(superName));
        quint32 sum = 0;
        for (const char c : superPath)
            sum += quint32(qint32(static_cast<signed char>(c)));
        QByteArray record(4, '\0');
        qToBigEndian<quint32>(0x40000000u / pageSize + 1, record.data());
        record += superPath;
        QByteArray numbers(8, '\0');
        qToBigEndian<quint32>(quint32(superPath.size()), numbers.data());
        qToBigEndian<quint32>(sum, numbers.data() + 4);
        record += numbers + QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
        QFile journal(path + QStringLiteral("-journal"));
        if (!journal.open(QIODevice::Append) || journal.write(record) != record.size())
            return false;
        journal.close();
        QFile super(QFileInfo(path).absoluteDir().filePath(superName));
        const QByteArray list = QFile::encodeName(QDir(oldFolder).filePath(QStringLiteral("kelm.db-journal"))) + '\0';
        return super.open(QIODevice::WriteOnly | QIODevice::NewOnly) && super.write(list) == list.size();
    }

    // What a writer of `from` left (its -journal, or its -wal with its
    // -shm) put beside `to` under `to`'s names.
    static bool moveJournal(const QString& from, const QString& to, bool wal)
    {
        if (!wal)
            return QFile::rename(from + QStringLiteral("-journal"), to + QStringLiteral("-journal"));
        return QFile::rename(from + QStringLiteral("-wal"), to + QStringLiteral("-wal"))
               && QFile::rename(from + QStringLiteral("-shm"), to + QStringLiteral("-shm"));
    }

    // A copy of `path` at `twin`, each of them one commit further since
    // they parted (one change counter, another page 1), and the hot journal
    // of a writer of the copy killed in `sql` put beside `path`. Both hold
    // a Marker table (x).
    static bool twinJournal(const QString& path, const QString& twin, const QString& sql)
    {
        return QFile::copy(path, twin) && commit(path, "CREATE TABLE Extra (y);")
               && commit(twin, "CREATE TABLE Other AS SELECT x AS z FROM Marker;")
               && headerBytes(path, 24) == headerBytes(twin, 24) && run(twin, sql) && moveJournal(twin, path, false);
    }

    // The hot journal of a writer of `path` killed in `sql`, after `path`
    // made the commit `later` since `older` was copied from it, then
    // `older` in `path`'s place: as many pages, nothing that ties the
    // journal to it.
    static bool untiedNewer(const QString& path, const QString& older, const char* later, const QString& sql)
    {
        return QFile::copy(path, older) && commit(path, later) && headerBytes(path, 28) == headerBytes(older, 28)
               && run(path, sql) && QFile::remove(path) && QFile::rename(older, path);
    }

    // A copy of `path` at `copy`, then the commit `later` of `path` (its
    // change counter one above the copy's), and the hot journal of a commit
    // of the copy cut off in `sql` (cutOff()) put beside `path`: its record of page 1 is
    // of the counter one below the file's.
    static bool behindByOne(const QString& path, const QString& copy, const char* later, const QString& sql)
    {
        return QFile::copy(path, copy) && commit(path, later) && counter(path) == counter(copy) + 1
               && cutOff(copy, sql) && moveJournal(copy, path, false);
    }

    // Another program's database at `other` (one table t, SQLite's default
    // page size), its change counter one below `path`'s, and the hot journal
    // of a writer of it killed in a commit that grows it, beside `path`.
    static bool otherDatabaseBehind(const QString& path, const QString& other)
    {
        const quint32 wanted = counter(path) - 1;
        if (!commit(other, "CREATE TABLE t (v)"))
            return false;
        while (counter(other) < wanted)
            if (!commit(other, "INSERT INTO t VALUES (randomblob(100))"))
                return false;
        return counter(other) == wanted
               && run(other, QStringLiteral("INSERT INTO t SELECT randomblob(3000) FROM t; INSERT INTO t SELECT v FROM t"))
               && moveJournal(other, path, false);
    }

    // `path` set in WAL mode and closed (its header says WAL, its log
    // checkpointed and gone), as another tool leaves it.
    static bool leftInWal(const QString& path)
    {
        return commit(path, "PRAGMA journal_mode = WAL") && !QFileInfo::exists(path + QStringLiteral("-wal"));
    }

    // The statements of `sql` committed in one transaction.
    static bool commitAll(const QString& path, const QString& sql)
    {
        return commit(path, ("BEGIN; " + sql + "; COMMIT;").toUtf8().constData());
    }

    // A journal SQLite takes for hot: a file whose header is not zeroed.
    static bool hotLooking(const QString& journal)
    {
        QFile file(journal);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray first = file.read(1);
        return !first.isEmpty() && first.at(0) != 0;
    }

private:
    static bool commit(const QString& path, const char* sql)
    {
        sqlite3* db = nullptr;
        const bool made = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
                          && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return made;
    }

    static quint32 counter(const QString& path)
    {
        const QByteArray bytes = headerBytes(path, 24);
        return bytes.size() == 4 ? qFromBigEndian<quint32>(bytes.constData()) : 0;
    }

    // The four header bytes at `offset` (24: the change counter, 28: the
    // pages).
    static QByteArray headerBytes(const QString& path, int offset)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.read(100).mid(offset, 4) : QByteArray();
    }
};
