#pragma once

#include "core/ErrorCodeString.h"
#include "database/sqlite/SqlStatement.h"
#include "records/KeyValues.h"

#include <QMutex>
#include <QtGlobal>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class SqliteConnection;

// A read-only connection of its own to a database file, for searches that
// run off the GUI thread. It takes no process-wide lock: saves through
// DatabaseHandle go on meanwhile, and one waiting to commit interrupts this
// connection's statement, which then starts again once the save is done.
// Statements run on one thread at a time; interrupt() may come from any.
class SearchConnection
{
public:
    // A read stopped because the file's search tables were made whole
    // since the watch began (setTablesWatch()).
    static constexpr int kTablesMade = 1121;

    explicit SearchConnection(const QString& dbPath);
    ~SearchConnection();
    SearchConnection(const SearchConnection&) = delete;
    SearchConnection& operator=(const SearchConnection&) = delete;

    QString dbPath() const { return dbPath_; }

    // Runs one statement, its rows appended to `rows`; opens the file on
    // first use. A cancelled statement gives code 1000 + SQLITE_INTERRUPT,
    // one stopped by the watch (setTablesWatch()) kTablesMade.
    // `searchTables`: it reads the local search tables, and runs only once
    // its transaction found them whole and this file's (else code
    // LocalSearch::kNotConfirmed). `ran`: told of each named way the run
    // that gave the result took (a look and the way it chose in one read).
    ErrorCodeString run(const SqlStatement& statement, KeyValueArray* rows, bool searchTables = false,
                        const SqlWayRan& ran = SqlWayRan());
    // Prepares `statement` as run() would read it, without running it, so
    // that a run of the same text later finds it prepared; once, nothing
    // when cancelled or stopped.
    ErrorCodeString prepareAhead(const SqlStatement& statement, bool searchTables);
    // Opens the file now, as its first use would; nothing when it is open.
    ErrorCodeString open();
    // The file carries the local search tables (opens it on first use).
    bool hasLocalSearch();
    // The search file is attached, so a search may read its tables: a read
    // that finds them not confirmed gives LocalSearch::kNotConfirmed, before
    // anything of it ran. (Asked without a transaction.)
    bool mayHaveLocalSearch();
    // Makings of the file's search tables that ended whole so far (opens
    // it on first use): a count that moved tells a search read from the
    // templates that the tables may serve it now.
    int structuresMade();
    // A builder of this process makes a structure of the file now (opens
    // it on first use).
    bool makingRuns();
    // The names of kelm.db's own indexes (SearchTableNames::localIndexPrefix());
    // none when they cannot be read or the search's functions are not
    // there (a connection without the search).
    QStringList mainIndexes();
    // While `made` is not negative, run() stops, with code kTablesMade, once
    // structuresMade() is no longer `made`; -1 for no watch. A watched read
    // that a builder's piece waits for stops and waits for the making's end.
    void setTablesWatch(int made) { watchedMade_ = made; }
    // While `cancelled` answers true, run() stops and gives up; asked on the
    // running thread.
    void setCancelCheck(std::function<bool()> cancelled);
    // Stops the statement running now, from any thread.
    void interrupt();
    // A statement has waited a while for a lock of the file (another
    // program's, most likely) and waits still; asked from any thread.
    bool waitsForLock();
    // The statements from now on serve a new search, until endRequest() (a
    // builder grants each search its grace once, however often it starts
    // again, and counts it running between its statements).
    void beginRequest();
    void endRequest();
    void close();

private:
    ErrorCodeString ensureOpen();
    bool isCancelled() const { return cancelled_ && cancelled_(); }
    bool tablesMade() const;
    // Watched, and a builder's piece waits for the file's readers.
    bool pieceWaits() const;
    // What stops the connection's statements: a cancel, or the watch.
    std::function<bool()> stopCheck();
    // The file now at the path and its search file, as devices and inodes.
    quint64 fileIdentity() const;

    const QString dbPath_;
    std::function<bool()> cancelled_;
    // Guards opening and closing against interrupt() from another thread.
    QMutex mutex_;
    std::unique_ptr<SqliteConnection> connection_;
    // The connection being opened, under mutex_ (its first read may wait).
    SqliteConnection* opening_ = nullptr;
    // The file the connection opened: a file written over the path since
    // (a database replaced by a sync) is opened anew.
    quint64 openedFile_ = 0;
    // See setTablesWatch() (search thread only).
    int watchedMade_ = -1;
    // See beginRequest(); 0 before the first.
    quint64 request_ = 0;
    bool inRequest_ = false;
};
