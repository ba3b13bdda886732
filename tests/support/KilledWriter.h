#pragma once

#include <QFile>
#include <QProcess>
#include <QString>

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

    // A commit of `path` cut off halfway, made in this process: the file
    // with the pages it wrote, and the hot journal that undoes them.
    static bool cutOff(const QString& path)
    {
        const QString journal = path + QStringLiteral("-journal");
        const QString half = path + QStringLiteral(".half");
        sqlite3* db = nullptr;
        bool made = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
                    && sqlite3_exec(db, "PRAGMA cache_size = 1; BEGIN; UPDATE Meter SET meterSerial = meterSerial || 'X';",
                                    nullptr, nullptr, nullptr)
                           == SQLITE_OK;
        made = made && QFile::copy(path, half) && QFile::copy(journal, half + QStringLiteral("-journal"));
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return made && QFile::remove(path) && QFile::rename(half, path)
               && QFile::rename(half + QStringLiteral("-journal"), journal);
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
};
