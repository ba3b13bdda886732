#pragma once

#include "core/ErrorCodeString.h"
#include "database/sqlite/FileLooks.h"
#include "database/search/SearchTableNames.h"
#include "database/search/SearchFileCheck.h"

#include <QByteArray>
#include <QString>

struct sqlite3;

// The search file of the user's kelm.db: "kelm-search.db" beside it,
// attached as SearchSql::schema() on the connections to that file only, so
// that nothing of it leaves with a copy of kelm.db. Both files carry one
// id, and the search file kelm.db's own change counter (its header's,
// raised by every commit that writes it, whoever writes) as the last
// commit that kept the tables left it, and its own change counter as the
// program's last commit to it left it: the pair. A search file whose pair
// differs (a kelm.db restored, replaced or written by another program, a
// search file written by another program) is made again, never read. The
// search file is unsynced: its pair holds only in the boot of its last
// write, or once a clean close synced it.
//
// Before anything of it is read, the file is checked (SearchFileCheck): at
// its name, not a link; a header as the program makes it; a schema of the
// program's own names only, with its pair table. A file that fails is
// replaced (see SearchFileCheck::replace) by a writable connection, and
// refused by a read-only one.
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
    // Attaches the search file of `fileName`, outside a transaction, once it
    // passed the checks; `id` gets the file attached. A writable connection
    // makes a missing file and replaces one that fails (`log`, when given,
    // gets what it did); a read-only one only finds one that is there, and
    // one that fails is left as it is, doubted (SearchFileCheck::doubt()).
    // `replaced` is set when a file was replaced.
    static ErrorCodeString attach(sqlite3* db, const QByteArray& fileName, bool readOnly, FileLooks::Id* id,
                                  bool* replaced);
    static ErrorCodeString detach(sqlite3* db);
    // kelm.db found in WAL mode (another program switched it) is set back to
    // a rollback journal, outside a transaction (logged), and unpaired: its
    // commits in WAL mode left its change counter as it was. False when it
    // stays in WAL mode: `why` gets why (another connection holds it so,
    // the shared-memory file cannot be written, ...).
    static bool leaveWal(sqlite3* db, QString* why);
    // Replaces the file at `path` (kelm.db's search file) when it is still
    // the one of `id`, under kelm.db's write lock, which the program's
    // writers of both files hold meanwhile; outside a transaction, with the
    // file detached. With `looked`, the problem is what was at its name (see
    // SearchFileCheck::look()), and the file is replaced only when the look
    // under the lock still finds one: a journal found hot outside it may
    // have been another connection's commit. A journal of a builder's
    // piece is left to the piece: it waits for the piece's end, as a writer
    // that waits for the file (`awaits` set; the caller ends that wait), so
    // that the builder begins no other piece before it looks again.
    static ErrorCodeString replace(sqlite3* db, const QByteArray& fileName, const FileLooks::Id& id,
                                   const QString& problem, bool own, bool looked = false, bool* awaits = nullptr);
    // Gives back the disk room of the search file attached to `db`: its
    // pages and its journal's are cut to nothing, under both files'
    // exclusive locks (no connection reads either meanwhile), outside a
    // transaction. The empty file is made again as a new one (its pair
    // gone, the searches run their templates). `given` gets the bytes.
    static ErrorCodeString giveBack(sqlite3* db, qint64* given);
    // The bytes the attached search file and its journal hold, as SQLite's
    // handles of them tell; 0 when it is not attached.
    static qint64 bytesHeld(sqlite3* db);
    static bool attached(sqlite3* db);
    // The search tables and the mark of a file of an earlier layout, kept
    // in the file itself; a copy drops them.
    static bool inMainFile(sqlite3* db);
    static ErrorCodeString dropFromMainFile(sqlite3* db);

    static QString stateTable() { return SearchTableNames::stateTable(); }
    // What is made and what is left while the tables are being made; the
    // tables are whole once it is gone.
    static QString makeTable() { return SearchTableNames::makeTable(); }
    static QString pairTable() { return SearchTableNames::pairTable(); }
    // The tables are whole and paired with kelm.db at `counter`
    // (fileCounter()), and the file's own change counter is `own`
    // (ownCounter()): searches may read them.
    static bool present(sqlite3* db, qint64 counter, qint64 own);
    // Being made, paired as present() is, with the kinds of `tags` made
    // (none: one kind at least).
    static bool madeInPart(sqlite3* db, qint64 counter, qint64 own, const QStringList& tags);
    // kelm.db's change counter as its file holds it, read under the lock
    // of the caller's transaction (a read of kelm.db takes one when it has
    // none yet); -1 when the file has none to read or is not in rollback-
    // journal mode. In a write transaction, read before anything is written.
    static qint64 fileCounter(sqlite3* db);
    // The search file's own change counter, as its header holds it; -1
    // when the header is not one the program makes (`problem`, when
    // given, gets why). Read while no other of the program's writers can
    // be committing to it: in a transaction holding kelm.db's write lock,
    // or with the search file's own lock.
    static qint64 ownCounter(sqlite3* db, QString* problem = nullptr);
    // kelm.db and its search file carry the same id, and the search file the
    // change counter kelm.db has now (`counter`, from fileCounter()).
    static bool paired(sqlite3* db, qint64 counter);
    // The table `name` of `schema`, looked up in the schemas SQLite holds
    // once the pair was read in this transaction: that read brought both
    // files' schemas up to date, and the transaction's locks keep them so.
    // Outside one, sqlite_master is read. Without `schema`, the search
    // file's.
    static bool standing(sqlite3* db, const QString& name, const QString& schema);
    static bool standing(sqlite3* db, const QString& name);
    // The pair holds the search file's own change counter `own`: no other
    // program wrote it since the program's last commit to it.
    static bool ownKept(sqlite3* db, qint64 own);
    // Before a commit: when it writes kelm.db, a search file paired at the
    // transaction's start (`counter`, and its own counter `own`) takes the
    // counters the commit leaves, this boot, and loses its clean mark.
    static ErrorCodeString keepPair(sqlite3* db, qint64 counter, qint64 own);
    // A new id in both files, for tables made from the start; the search
    // file takes kelm.db's counter and its own at the transaction's start,
    // which keepPair() moves on with the commit (this one writes kelm.db).
    static ErrorCodeString newPair(sqlite3* db, qint64 counter, qint64 own);
    // After a commit that could not keep the tables, kelm.db takes an id of
    // its own: the marks never match again.
    static ErrorCodeString unpair(sqlite3* db);
    // The machine's boot id (or the table's, SearchCosts::Table::bootId);
    // empty where the system has none, and then the search file is synced
    // as kelm.db.
    static QString bootId();
    static bool unsynced();
    // Before a commit that wrote the search file and not kelm.db: a file
    // paired at `counter` and `own` takes the own counter the commit
    // leaves and this boot, and loses its clean mark.
    static ErrorCodeString keepBoot(sqlite3* db, qint64 counter, qint64 own);
    // The open transaction wrote a page of `schema`'s file.
    static bool written(sqlite3* db, const QString& schema);
    // The pair row's clean mark is set.
    static bool closedClean(sqlite3* db);
    // Sets the clean mark, in a write transaction begun with the search
    // file's own counter at `own`.
    static ErrorCodeString markClean(sqlite3* db, qint64 own);
    // The statistics of the search tables are those the making wrote (kept
    // in the pair by keepStats()).
    static bool statsKept(sqlite3* db);
    // Keeps the statistics' mark in the pair, once they are those the
    // making writes (made again when they are not).
    static ErrorCodeString keepStats(sqlite3* db);
    // Drops every table of the search file.
    static ErrorCodeString drop(sqlite3* db);
};
