#pragma once

#include "database/sqlite/FileTraffic.h"

#include <QByteArray>
#include <QMutex>
#include <QSet>

#include <atomic>
#include <functional>

struct sqlite3;
class CompanionFile;

// How one SQLite connection waits for its file's locks and stops its
// statements, and what the file's other connections of this process see of
// it (FileTraffic): a reader that gives way to writers, a builder that makes
// a structure one piece at a time, a writer that waits for either. It is
// SQLite's busy handler and progress handler of the connection; the
// connection (SqliteConnection) tells it when it opens and closes, runs a
// batch or a piece, and begins a write transaction on its file alone.
class ConnectionLocks : public FileTraffic::Participant
{
public:
    ConnectionLocks() = default;
    ~ConnectionLocks() = default;
    ConnectionLocks(const ConnectionLocks&) = delete;
    ConnectionLocks& operator=(const ConnectionLocks&) = delete;

    // A reader that gives way to writers: when a connection of this process
    // waits to write the same file, this one's running statement is
    // interrupted. Set before opened().
    void setYieldsToWriters(bool yields) { yields_ = yields; }
    // A builder, which makes a structure one short write transaction (a
    // piece) at a time. Set before opened().
    void setBuilds(bool builds) { builds_ = builds; }
    bool builds() const { return builds_; }
    // A connection of the window's thread: it waits at most `ms` for a lock
    // that another holds (negative: as its kind waits), and for a while
    // after such a wait ran out it tries a lock once and waits no more.
    void setWaitCapMs(int ms) { waitCapMs_ = ms; }
    // The next capped wait waits its cap again (a look elsewhere found the
    // lock free since it ran out).
    void forgetRunOut() { cappedRanOutAt_ = 0; }

    // The connection opened `db` on `file` (as SQLite names it): its busy
    // handler (and the cancel check's progress handler) are this one's, and
    // the file's other connections know it from now.
    void opened(sqlite3* db, const QByteArray& file, bool readOnly);
    // The connection's companion file, for the locks a cache spill wants;
    // null for none.
    void setCompanion(const CompanionFile* companion) { companion_ = companion; }
    // The connection closes: the file's other connections know it no more.
    void closing();
    // Before SQLite closes the connection: interrupt() stops nothing from now.
    void closed();
    // The database file as SQLite names it.
    const QByteArray& fileName() const { return fileName_; }

    // Stops the running statement; safe from any thread. False when the
    // connection is not open.
    bool interrupt();
    // Interrupts asked for so far, and stops of the cancel check: a batch
    // that saw the count move was stopped.
    int interruptsSoFar() const;
    // While `cancelled` answers true, statements stop with SQLITE_INTERRUPT
    // and waits for a lock give up; asked on the running thread every few
    // thousand steps. Null for none.
    void setCancelCheck(std::function<bool()> cancelled);
    const std::function<bool()>& cancelCheck() const { return cancelled_; }
    bool cancelled() const { return cancelled_ && cancelled_(); }
    // The cancel check's progress handler again, after another took its place.
    void watchCancel();

    // A statement of this connection has waited a while for a lock of the
    // file, which another program then holds most likely; until its batch
    // ends or it gives up. Asked from any thread.
    bool waitsForLock() const { return waitsLong_.load(); }
    // What waited is done (the open's first read).
    void lockWaitEnded() { waitsLong_ = false; }

    // A writer's connection (no reader, builder or read-only one): its
    // waits for the write lock are counted (WriterWaits), null otherwise.
    const QByteArray* writerFile() const;
    // A batch runs from batchBegins() to batchEnded(): a reader's statement
    // runs; `readsCompanion`: one that may read the companion.
    void batchBegins(bool readsCompanion);
    // A writer's transaction that is to begin without the write lock
    // (unless a builder has the file open: false, it takes the lock).
    bool defer();
    void batchEnded(bool deferred);
    // A reader's statement may read the companion (outside a batch).
    void setReadsCompanion(bool reads) { readsCompanion_ = reads; }
    // A reader: forgets the stop of a piece before its batch began.
    void clearStoppedByPiece();

    // A writer's transaction that takes the write lock of the file alone,
    // not its companion's (FileTraffic::beginMainOnly()), unless it does
    // already: whether it does.
    bool beginMainOnly();
    // The count of beginMainOnly() ends, once the transaction is over.
    void endMainOnly();
    // Another program held the companion's lock past a save's wait a
    // little while ago: the saves now go on without its part at once.
    bool companionLockRecentlyHeld() const;
    void noteCompanionLockHeld();
    // The companion was attached again: whoever held it is looked at anew.
    void forgetCompanionLockHeld() { companionHeldAt_ = 0; }

    // A builder's piece begins, once the deferred and main-only
    // transactions of the file ended and no writer waits for its lock;
    // false when that took too long. A connection that is no builder's
    // begins at once (runsPiece() stays false).
    bool beginPiece();
    void pieceEnded();
    // A builder's connection: its pieces take the companion's write lock
    // and only a read lock on the file itself.
    bool piecesSpareFile() const;

    // A reader of this file that gives way to writers is running a statement.
    bool readersBusy() const;
    // The requests of the file's readers that give way: of those that run
    // a statement now (`busy`; with `companionOnly`, one that may read the
    // companion) and of all of them (`open`).
    void readerRequests(QSet<quint64>* busy, QSet<quint64>* open, bool companionOnly) const;
    // A reader's statements serve `request` from now, as one search
    // (newRequest()); each connection has one of its own until then.
    void setRequest(quint64 request) { request_ = request; }
    // A new request, never given before.
    static quint64 newRequest();
    // A reader's search goes on between its statements (and while it waits
    // for a piece that stopped it to end): it counts as running one, so
    // that a builder's grace covers the whole search.
    void setInRequest(bool in) { inRequest_ = in; }
    // The file's builder gave this reader's request its grace.
    bool requestGraced() const;
    // Waits until no builder's piece waits for this reader, or `stop`
    // (asked under FileTraffic's lock) answers true.
    void waitForPieceEnd(const std::function<bool()>& stop) const;
    // A builder's connection: the requests of the file's readers that had
    // their grace (see requestGraced()).
    void setGraced(const QSet<quint64>& requests);
    // A builder's connection: it makes its structure, from a piece's start
    // until the structure is whole or the making stopped.
    void setMaking(bool making);
    // Waits while a builder makes a structure of this file, until `stop`
    // answers true (asked under FileTraffic's lock) or, with `watchedMade`
    // not negative, structuresMade() moved from it.
    void waitWhileMaking(int watchedMade, const std::function<bool()>& stop) const;
    // A builder's connection: its making of a structure of the file ended,
    // whole or stopped, which structuresMade() counts.
    void structureMade();
    // Makings of a structure of this file that ended in this process so far.
    int structuresMade() const;
    // A reader that gives way: a builder's piece on this file waits for it
    // (it was interrupted), until the piece ends.
    bool pieceWaitsForReaders() const;
    // A reader: a builder's piece stopped it since its last batch began (a
    // statement of it that failed was stopped for the piece). Asked once.
    bool takeStoppedByPiece();
    // A builder's connection: what wakes its maker, and what tells it of a
    // save that it has upkeep to do (FileTraffic::setWake()); null for none.
    void setWake(std::function<void()> wake, std::function<void()> nudge);

    // The waits (1 ms steps) of writers for a builder's piece so far, which
    // do not count against their time-out.
    static qint64 waitsForPiecesMade();
    // The waits of writers for a lock that ran out their time
    // (SqliteTunables::writerWaitMs()) so far, each answered SQLITE_BUSY.
    static qint64 writerWaitsRunOutMade();
    // The builders' pieces so far that ran out their own wait for a lock
    // while a connection of this process waited for them (a piece gives
    // way to it first, once it waited a little).
    static qint64 awaitedPiecesRunOutMade();

    // As the other connections of the file see this one.
    bool runsStatement() const override;
    bool runsPiece() const override { return inPiece_; }
    bool giveWay() override { return interrupt(); }
    quint64 request() const override { return request_; }
    bool readsCompanion() const override { return readsCompanion_; }

private:
    static int busyWait(void* self, int attempts);
    // One answer of the busy handler: 0 gives up, 1 tries again.
    int waitStep(int attempts);
    static int progress(void* self);
    // A lock wanted inside a write transaction is a cache spill's.
    bool wantsSpillLock() const;

    bool yields_ = false;
    bool builds_ = false;
    int waitCapMs_ = -1;
    // When a capped wait last ran out (the steady clock, ms; 0: never).
    qint64 cappedRanOutAt_ = 0;
    bool readOnly_ = false;
    // The connection while it is open, under interruptMutex_ (interrupt()
    // comes from any thread).
    sqlite3* db_ = nullptr;
    const CompanionFile* companion_ = nullptr;
    QByteArray fileName_;
    std::function<bool()> cancelled_;
    // Interrupts asked for so far (and stops of the cancel check), under
    // interruptMutex_ with the interrupt itself.
    mutable QMutex interruptMutex_;
    int interrupts_ = 0;
    // Waits of the current lock attempt that count against the time-out.
    int waited_ = 0;
    // See waitsForLock().
    std::atomic<bool> waitsLong_{false};
    // The open write transaction holds the file's write lock without the
    // companion's.
    bool mainOnly_ = false;
    // When another program last held the companion's lock past a save's
    // wait (the steady clock, ms; 0: never).
    qint64 companionHeldAt_ = 0;
    // A reader's statement may read the companion (a search batch).
    std::atomic<bool> readsCompanion_{false};
    // A yielding reader's statement runs.
    std::atomic<bool> running_{false};
    // See setRequest() and setInRequest(); a search that waits for the
    // making's end runs nothing.
    std::atomic<quint64> request_{newRequest()};
    std::atomic<bool> inRequest_{false};
    mutable std::atomic<bool> waitsForMaking_{false};
    // A builder's piece runs: it tries for the write lock or holds it.
    std::atomic<bool> inPiece_{false};
};
