#include "database/sqlite/ConnectionLocks.h"

#include "database/sqlite/CompanionFile.h"
#include "database/sqlite/SqliteTunables.h"

#include <QMutexLocker>

#include <sqlite3.h>

#include <utility>

namespace {

// Writer waits that are not counted against the writer's time-out.
std::atomic<qint64> waitsForPieces{0};
// Waits that ran out their time: a writer's, and a builder's piece's while
// a connection of this process waited for it.
std::atomic<qint64> writerWaitsRunOut{0};
std::atomic<qint64> awaitedPiecesRunOut{0};

// About how long (ms) a lock is waited for before SQLITE_BUSY is answered:
// a reader waits out a save (a writer waits SqliteTunables::writerWaitMs()
// for readers that give way); a builder gives up a piece after this long
// and tries it again later.
constexpr int kReaderWaitMs = 10000;
constexpr int kBuilderWaitMs = 1000;
// A piece that waited this long, while a writer of this process waits, gives
// way to it: the holder is then not a reader of this process (they let go
// at once) but another program or the writer itself.
constexpr int kPieceGivesWayMs = 50;
// After another program held the companion's lock past a save's wait, the
// saves of this long go on without its part at once, rather than each
// waiting as long again (the companion is made again after anyway).
constexpr qint64 kCompanionHeldMs = 5000;
// A counted wait this long says that the connection waits for a lock
// (waitsForLock()).
constexpr int kSaysWaitingMs = 100;
// After a capped wait ran out, a lock is tried once for this long.
constexpr qint64 kCappedTriesOnceMs = 500;

} // namespace

void ConnectionLocks::opened(sqlite3* db, const QByteArray& file, bool readOnly)
{
    {
        QMutexLocker lock(&interruptMutex_);
        db_ = db;
    }
    fileName_ = file;
    readOnly_ = readOnly;
    sqlite3_busy_handler(db_, &ConnectionLocks::busyWait, this);
    watchCancel();
    if (yields_ || builds_)
        FileTraffic::instance().add(fileName_, this, yields_ ? FileTraffic::Role::Reader : FileTraffic::Role::Builder);
}

void ConnectionLocks::closing()
{
    if (db_ && (yields_ || builds_))
        FileTraffic::instance().remove(this);
    if (mainOnly_) {
        mainOnly_ = false;
        FileTraffic::instance().endMainOnly(fileName_);
    }
}

void ConnectionLocks::closed()
{
    companion_ = nullptr;
    QMutexLocker lock(&interruptMutex_);
    db_ = nullptr;
}

bool ConnectionLocks::interrupt()
{
    // Counted and asked in one step against a statement's baseline
    // (interruptsSoFar()): one that lands in a statement after the
    // baseline is always counted there.
    QMutexLocker lock(&interruptMutex_);
    if (!db_)
        return false;
    ++interrupts_;
    sqlite3_interrupt(db_);
    return true;
}

int ConnectionLocks::interruptsSoFar() const
{
    QMutexLocker lock(&interruptMutex_);
    return interrupts_;
}

void ConnectionLocks::setCancelCheck(std::function<bool()> cancelled)
{
    cancelled_ = std::move(cancelled);
    if (db_)
        sqlite3_progress_handler(db_, cancelled_ ? 1000 : 0, cancelled_ ? &ConnectionLocks::progress : nullptr, this);
}

void ConnectionLocks::watchCancel()
{
    if (cancelled_ && db_)
        sqlite3_progress_handler(db_, 1000, &ConnectionLocks::progress, this);
}

int ConnectionLocks::progress(void* self)
{
    ConnectionLocks& c = *static_cast<ConnectionLocks*>(self);
    if (!c.cancelled())
        return 0;
    // A stop too: one inside a virtual table's constructor comes back as
    // SQLITE_ERROR.
    QMutexLocker lock(&c.interruptMutex_);
    ++c.interrupts_;
    return 1;
}

int ConnectionLocks::busyWait(void* self, int attempts)
{
    ConnectionLocks& c = *static_cast<ConnectionLocks*>(self);
    const int answer = c.waitStep(attempts);
    if (answer == 0)
        c.waitsLong_ = false;
    else if (c.waited_ >= kSaysWaitingMs)
        c.waitsLong_ = true;
    return answer;
}

int ConnectionLocks::waitStep(int attempts)
{
    ConnectionLocks& c = *this;
    if (c.cancelled())
        return 0;
    if (attempts == 0)
        c.waited_ = 0;
    // A read-only connection (a backup's) waits as a reader: it interrupts
    // nobody.
    const bool reader = c.yields_ || c.readOnly_;
    // A piece that waits for another program, or for the lock of a writer
    // that waits for it, holds up the writer, or a read of the program that
    // its commit holds up (the main connection's look at the search file):
    // it gives way.
    if (c.builds_ && c.waited_ >= kPieceGivesWayMs && FileTraffic::instance().pieceAwaited(c.fileName_))
        return 0;
    int limit = reader ? kReaderWaitMs : c.builds_ ? kBuilderWaitMs : SqliteTunables::writerWaitMs();
    if (c.waitCapMs_ >= 0) {
        const bool ranOutLately =
            c.cappedRanOutAt_ != 0 && FileTraffic::steadyMs() - c.cappedRanOutAt_ < kCappedTriesOnceMs;
        limit = qMin(limit, ranOutLately ? 0 : c.waitCapMs_);
        if (c.waited_ >= limit) {
            c.cappedRanOutAt_ = qMax<qint64>(1, FileTraffic::steadyMs());
            return 0;
        }
    }
    if (c.waited_ >= limit) {
        if (c.builds_ && FileTraffic::instance().pieceAwaited(c.fileName_))
            ++awaitedPiecesRunOut;
        else if (!reader && !c.builds_)
            ++writerWaitsRunOut;
        return 0;
    }
    // A writer's large transaction wants to write pages before its commit:
    // it goes on without.
    if (!reader && !c.builds_ && c.wantsSpillLock())
        return 0;
    if (!reader) {
        // A writer: readers of this process that give way stop their
        // statements, which frees the file for this one. Asked at every
        // attempt, since a reader may start a statement just after. A
        // builder's short transaction is waited for; with neither, the lock
        // is another program's: busy at once, as ever (a builder waits for
        // any holder).
        // A piece that holds no write lock on kelm.db waits only for the
        // readers of the search file (at its commit).
        const bool spared = c.builds_ && c.db_ && sqlite3_txn_state(c.db_, "main") != SQLITE_TXN_WRITE;
        const FileTraffic::Wait wait = FileTraffic::instance().lockBusy(c.fileName_, &c, c.builds_, spared);
        if (wait == FileTraffic::Wait::Busy)
            return 0;
        // A writer waits out a builder's piece, however long the machine
        // takes for it: its time-out counts from the piece's end, and the
        // builder begins no other piece while it waits.
        if (wait == FileTraffic::Wait::ForPiece)
            ++waitsForPieces;
        else
            ++c.waited_;
    } else if (!c.yields_ && FileTraffic::instance().pieceRuns(c.fileName_)) {
        // A read-only connection waits out a builder's piece as a writer
        // does, uncounted, but stops no search for it.
        FileTraffic::instance().awaitPiece(c.fileName_);
        ++waitsForPieces;
    } else {
        ++c.waited_;
    }
    // 1 ms steps, so a freed lock is taken at once.
    sqlite3_sleep(1);
    return 1;
}

bool ConnectionLocks::wantsSpillLock() const
{
    // Every file of the transaction is written, and no COMMIT runs (a
    // COMMIT puts SQLite back in autocommit mode before it takes its
    // locks): the lock wanted is the exclusive one that writing a full
    // cache's pages before the commit takes. Busy, SQLite keeps the pages
    // in memory; waited for, a reader of another program would cost the
    // whole wait at every page the cache cannot take.
    if (!db_ || sqlite3_get_autocommit(db_) || sqlite3_txn_state(db_, "main") != SQLITE_TXN_WRITE)
        return false;
    return !companion_ || !companion_->attached()
           || sqlite3_txn_state(db_, companion_->schemaName().toUtf8().constData()) == SQLITE_TXN_WRITE;
}

const QByteArray* ConnectionLocks::writerFile() const
{
    return !builds_ && !yields_ && !readOnly_ ? &fileName_ : nullptr;
}

void ConnectionLocks::batchBegins(bool readsCompanion)
{
    // Before its lock: a piece that asks after it stops this one.
    if (readsCompanion)
        readsCompanion_ = true;
    if (yields_)
        running_ = true;
}

bool ConnectionLocks::defer()
{
    return FileTraffic::instance().beginDeferred(fileName_, this);
}

void ConnectionLocks::batchEnded(bool deferred)
{
    waitsLong_ = false;
    readsCompanion_ = false;
    if (yields_)
        running_ = false;
    if (deferred)
        FileTraffic::instance().endDeferred(fileName_);
}

void ConnectionLocks::clearStoppedByPiece()
{
    if (yields_)
        FileTraffic::instance().clearStoppedByPiece(this);
}

bool ConnectionLocks::beginMainOnly()
{
    if (!mainOnly_)
        mainOnly_ = FileTraffic::instance().beginMainOnly(fileName_);
    return mainOnly_;
}

void ConnectionLocks::endMainOnly()
{
    if (!mainOnly_ || (db_ && !sqlite3_get_autocommit(db_)))
        return;
    mainOnly_ = false;
    FileTraffic::instance().endMainOnly(fileName_);
}

bool ConnectionLocks::companionLockRecentlyHeld() const
{
    return companionHeldAt_ != 0 && FileTraffic::steadyMs() - companionHeldAt_ < kCompanionHeldMs;
}

void ConnectionLocks::noteCompanionLockHeld()
{
    companionHeldAt_ = qMax<qint64>(1, FileTraffic::steadyMs());
}

bool ConnectionLocks::beginPiece()
{
    if (builds_) {
        // Deferred transactions begun before this builder was there end
        // first (the later ones take the write lock at their start), and
        // writers that wait for the lock go first.
        // Known as running before it asks: a writer that begins after it
        // takes both locks, one that began before holds the piece back.
        for (int waited = 0;; ++waited) {
            inPiece_ = true;
            if (FileTraffic::instance().mayBeginPiece(fileName_))
                break;
            inPiece_ = false;
            if (waited >= kBuilderWaitMs)
                return false;
            sqlite3_sleep(1);
        }
    }
    // From its first try for the lock: a try holds kelm.db's read lock for
    // a moment, which a writer's COMMIT waits for.
    inPiece_ = builds_;
    return true;
}

void ConnectionLocks::pieceEnded()
{
    inPiece_ = false;
    FileTraffic::instance().pieceEnded(fileName_);
}

bool ConnectionLocks::piecesSpareFile() const
{
    return builds_ && companion_ && companion_->attached();
}

bool ConnectionLocks::readersBusy() const
{
    return FileTraffic::instance().readersBusy(fileName_, this);
}

void ConnectionLocks::readerRequests(QSet<quint64>* busy, QSet<quint64>* open, bool companionOnly) const
{
    FileTraffic::instance().readerRequests(fileName_, this, busy, open, companionOnly);
}

quint64 ConnectionLocks::newRequest()
{
    static std::atomic<quint64> requests{0};
    return ++requests;
}

void ConnectionLocks::setMaking(bool making)
{
    FileTraffic::instance().setMaking(this, making);
}

void ConnectionLocks::waitWhileMaking(int watchedMade, const std::function<bool()>& stop) const
{
    waitsForMaking_ = true;
    FileTraffic::instance().waitWhileMaking(fileName_, watchedMade, stop);
    waitsForMaking_ = false;
}

void ConnectionLocks::setGraced(const QSet<quint64>& requests)
{
    FileTraffic::instance().setGraced(fileName_, requests);
}

bool ConnectionLocks::requestGraced() const
{
    return FileTraffic::instance().graced(fileName_, request_);
}

void ConnectionLocks::waitForPieceEnd(const std::function<bool()>& stop) const
{
    FileTraffic::instance().waitForPieceEnd(this, stop);
}

void ConnectionLocks::structureMade()
{
    FileTraffic::instance().structureMade(fileName_);
}

int ConnectionLocks::structuresMade() const
{
    return FileTraffic::instance().structuresMade(fileName_);
}

bool ConnectionLocks::pieceWaitsForReaders() const
{
    return FileTraffic::instance().pieceWaitsFor(this);
}

bool ConnectionLocks::takeStoppedByPiece()
{
    return FileTraffic::instance().takeStoppedByPiece(this);
}

void ConnectionLocks::setWake(std::function<void()> wake, std::function<void()> nudge)
{
    FileTraffic::instance().setWake(this, std::move(wake), std::move(nudge));
}

bool ConnectionLocks::runsStatement() const
{
    return running_ || (inRequest_ && !waitsForMaking_);
}

qint64 ConnectionLocks::waitsForPiecesMade()
{
    return waitsForPieces.load();
}

qint64 ConnectionLocks::writerWaitsRunOutMade()
{
    return writerWaitsRunOut.load();
}

qint64 ConnectionLocks::awaitedPiecesRunOutMade()
{
    return awaitedPiecesRunOut.load();
}
