#pragma once

#include "core/ErrorCodeString.h"

#include <QByteArray>
#include <QString>

struct sqlite3;

// The search file of the user's kelm.db: "kelm-search.db" beside it,
// attached as SearchSql::schema() on the connections to that file only, so
// that nothing of it leaves with a copy of kelm.db. Both files carry one
// id, and the search file kelm.db's own change counter (its header's,
// raised by every commit that writes it, whoever writes) as the last
// commit that kept the tables left it: the pair. A search file whose pair
// differs (a kelm.db restored, replaced or written by another program) is
// made again, never read. The search file is unsynced: its pair holds only
// in the boot of its last write, or once a clean close synced it.
class SearchFile
{
public:
    static QString searchFileOf(const QString& dbPath);
    // Marks `dbPath` as the user's database: connections to it attach its
    // search file from their next transaction on.
    static void useSearchFile(const QString& dbPath);
    // The file (as SQLite names a connection's main file) is the user's.
    static bool usesSearchFile(const QByteArray& fileName);
    // Moves with every useSearchFile().
    static int searchFileGeneration();
    // Attaches the search file of `fileName`, outside a transaction; a
    // read-only connection only finds one that is there.
    static ErrorCodeString attach(sqlite3* db, const QByteArray& fileName, bool readOnly);
    static bool attached(sqlite3* db);
    // The search tables and the mark of a file of an earlier layout, kept
    // in the file itself; a copy drops them.
    static bool inMainFile(sqlite3* db);
    static ErrorCodeString dropFromMainFile(sqlite3* db);

    static QString stateTable() { return QStringLiteral("kelm_search_state"); }
    // What is made and what is left while the tables are being made; the
    // tables are whole once it is gone.
    static QString makeTable() { return QStringLiteral("kelm_search_make"); }
    static QString pairTable() { return QStringLiteral("kelm_search_pair"); }
    // The pair table's statement in the search file.
    static QString pairTableSql();
    // The tables are whole and paired with kelm.db at `counter`
    // (fileCounter()): searches may read them.
    static bool present(sqlite3* db, qint64 counter);
    // kelm.db's change counter as its file holds it, read under the lock
    // of the caller's transaction (a read of kelm.db takes one when it has
    // none yet); -1 when the file has none to read or is not in rollback-
    // journal mode. In a write transaction, read before anything is written.
    static qint64 fileCounter(sqlite3* db);
    // kelm.db and its search file carry the same id, and the search file the
    // change counter kelm.db has now (`counter`, from fileCounter()).
    static bool paired(sqlite3* db, qint64 counter);
    // Before a commit: when it writes kelm.db, a search file paired at the
    // transaction's start (`counter`) takes the counter the commit leaves,
    // this boot, and loses its clean mark.
    static ErrorCodeString keepPair(sqlite3* db, qint64 counter);
    // A new id in both files, for tables made from the start; the search
    // file takes kelm.db's counter at the transaction's start (`counter`),
    // which keepPair() moves on with the commit (this one writes kelm.db).
    static ErrorCodeString newPair(sqlite3* db, qint64 counter);
    // After a commit that could not keep the tables, kelm.db takes an id of
    // its own: the marks never match again.
    static ErrorCodeString unpair(sqlite3* db);
    // The machine's boot id (settable for tests); empty where the system
    // has none, and then the search file is synced as kelm.db.
    static QString bootId();
    static void setBootId(const QByteArray& id);
    static bool unsynced();
    // Before a commit that wrote the search file and not kelm.db: a file
    // paired at `counter` takes this boot and loses its clean mark.
    static ErrorCodeString keepBoot(sqlite3* db, qint64 counter);
    // The open transaction wrote a page of `schema`'s file.
    static bool written(sqlite3* db, const QString& schema);
    // The pair row's clean mark is set.
    static bool closedClean(sqlite3* db);
    // Sets the clean mark, in a write transaction.
    static ErrorCodeString markClean(sqlite3* db);
    // Drops every table of the search file.
    static ErrorCodeString drop(sqlite3* db);
};
