/*
 * Keeps one process-wide record, by file name, of the connections that read, build or write a
 * database file, and settles who gives way. Writers that wait or hold a transaction raise counts
 * that hold a builder's next piece back; a busy lock makes readers stop through lockBusy(). Ends
 * of pieces and makings wake the waiters on settled_. The state is guarded by mutex_, and
 * participants are asked while it is held; wakeMutex_, where needed, is taken before it.
 */
#include "database/sqlite/FileTraffic.h"

#include <QMutexLocker>

#include <chrono>

namespace {

// A wait for a piece told this long ago still stands.
constexpr qint64 kPieceAwaitedMs = 50;

} // namespace

qint64 FileTraffic::steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

FileTraffic& FileTraffic::instance()
{
    static FileTraffic* traffic = new FileTraffic;
    // Never deleted, so connections that close during static destruction still find it.
    return *traffic;
}

void FileTraffic::add(const QByteArray& file, Participant* connection, Role role)
{
    QMutexLocker lock(&mutex_);
    if (role == Role::Reader)
        readers_.append(qMakePair(file, connection));
    else {
        Builder builder;
        builder.file = file;
        builder.connection = connection;
        builders_.append(builder);
    }
}

void FileTraffic::remove(const Participant* connection)
{
    // Participants are called under this mutex, so once remove() returns no other thread is inside
    // a call on this connection through the lists. It has to come before the connection is
    // destroyed.
    QMutexLocker lock(&mutex_);
    for (int i = 0; i < readers_.size(); ++i) {
        if (readers_.at(i).second == connection)
            readers_.remove(i--);
    }
    waitedFor_.remove(connection);
    stoppedByPiece_.remove(connection);
    for (int i = 0; i < builders_.size(); ++i) {
        if (builders_.at(i).connection == connection)
            builders_.remove(i--);
    }
    // A builder that leaves ends its making and its piece for the waiters, who look again.
    settled_.wakeAll();
}

// The caller holds mutex_. `except` keeps a builder from counting itself.
bool FileTraffic::hasBuilder(const QByteArray& file, const Participant* except) const
{
    for (const Builder& builder : builders_) {
        if (builder.file == file && builder.connection != except)
            return true;
    }
    return false;
}

// Answers Busy when no reader gave way and no builder is involved, ForPiece when a waiter that is
// no builder meets a running piece, and Counted otherwise. A writer that has just interrupted one
// reader, with no builder open, gets Counted.
FileTraffic::Wait FileTraffic::lockBusy(const QByteArray& file, Participant* waiter, bool builder, bool companionOnly)
{
    QMutexLocker lock(&mutex_);
    bool any = builder || hasBuilder(file, waiter);
    for (const auto& reader : qAsConst(readers_)) {
        // giveWay() stands last because it interrupts: a reader of another file, the waiter itself
        // or one that leaves the companion alone is ruled out first.
        if (reader.first == file && reader.second != waiter && (!companionOnly || reader.second->readsCompanion())
            && reader.second->giveWay()) {
            any = true;
            if (builder) {
                // The first two marks last until pieceEnded(); the third outlives the piece, until
                // the reader takes or clears it, so that it can still learn why its statement
                // failed.
                pieceWaits_.insert(file);
                waitedFor_.insert(reader.second);
                stoppedByPiece_.insert(reader.second);
            }
        }
    }
    if (!any)
        return Wait::Busy;
    if (!builder) {
        for (const Builder& other : qAsConst(builders_)) {
            if (other.file == file && other.connection->runsPiece()) {
                pieceAwaitedAt_.insert(file, steadyMs());
                return Wait::ForPiece;
            }
        }
    }
    return Wait::Counted;
}

bool FileTraffic::builderOpen(const QByteArray& file, const Participant* except) const
{
    QMutexLocker lock(&mutex_);
    return hasBuilder(file, except);
}

bool FileTraffic::beginDeferred(const QByteArray& file, const Participant* writer)
{
    QMutexLocker lock(&mutex_);
    // Looked up and counted under one lock: a builder added later finds the count in
    // mayBeginPiece().
    if (hasBuilder(file, writer))
        return false;
    ++deferred_[file];
    return true;
}

void FileTraffic::endDeferred(const QByteArray& file)
{
    QMutexLocker lock(&mutex_);
    --deferred_[file];
}

void FileTraffic::beginWaiting(const QByteArray& file)
{
    QMutexLocker lock(&mutex_);
    ++waiting_[file];
}

void FileTraffic::endWaiting(const QByteArray& file)
{
    QMutexLocker lock(&mutex_);
    // An absent key reads as 0, so dropping the entry changes no answer.
    if (--waiting_[file] <= 0)
        waiting_.remove(file);
}

void FileTraffic::awaitPiece(const QByteArray& file)
{
    QMutexLocker lock(&mutex_);
    pieceAwaitedAt_.insert(file, steadyMs());
}

bool FileTraffic::pieceAwaited(const QByteArray& file) const
{
    QMutexLocker lock(&mutex_);
    // A counted waiter stands however long it takes; the time stamp below is for those that only
    // report now and then. Told at 1,000 ms, it holds up to 1,050.
    if (waiting_.value(file) > 0)
        return true;
    // Its steps are 1 ms apart, more on a busy machine.
    const auto at = pieceAwaitedAt_.constFind(file);
    return at != pieceAwaitedAt_.constEnd() && steadyMs() - *at <= kPieceAwaitedMs;
}

bool FileTraffic::beginMainOnly(const QByteArray& file)
{
    QMutexLocker lock(&mutex_);
    // The reverse of mayBeginPiece(): a running piece refuses the main-only transaction, and a
    // counted one holds back the next piece.
    if (pieceRunsLocked(file))
        return false;
    ++mainOnly_[file];
    return true;
}

void FileTraffic::endMainOnly(const QByteArray& file)
{
    QMutexLocker lock(&mutex_);
    if (--mainOnly_[file] <= 0)
        mainOnly_.remove(file);
}

bool FileTraffic::mayBeginPiece(const QByteArray& file) const
{
    QMutexLocker lock(&mutex_);
    return deferred_.value(file) <= 0 && waiting_.value(file) <= 0 && mainOnly_.value(file) <= 0;
}

void FileTraffic::pieceEnded(const QByteArray& file)
{
    QMutexLocker lock(&mutex_);
    ++piecesEnded_[file];
    pieceWaits_.remove(file);
    // waitedFor_ holds connections without their file, so the file's own are found through
    // readers_. Those of other files go on waiting.
    for (const auto& reader : qAsConst(readers_)) {
        if (reader.first == file)
            waitedFor_.remove(reader.second);
    }
    settled_.wakeAll();
}

int FileTraffic::piecesEnded(const QByteArray& file) const
{
    QMutexLocker lock(&mutex_);
    return piecesEnded_.value(file);
}

// For callers that already hold mutex_; pieceRuns() is the locking form.
bool FileTraffic::pieceRunsLocked(const QByteArray& file) const
{
    for (const Builder& builder : builders_) {
        if (builder.file == file && builder.connection->runsPiece())
            return true;
    }
    return false;
}

bool FileTraffic::pieceRuns(const QByteArray& file) const
{
    QMutexLocker lock(&mutex_);
    return pieceRunsLocked(file);
}

bool FileTraffic::pieceWaitsFor(const Participant* reader) const
{
    QMutexLocker lock(&mutex_);
    return waitedFor_.contains(reader);
}

bool FileTraffic::takeStoppedByPiece(const Participant* reader)
{
    QMutexLocker lock(&mutex_);
    // Removing is also the answer: a second call gives false until another piece stops the reader.
    return stoppedByPiece_.remove(reader);
}

void FileTraffic::clearStoppedByPiece(const Participant* reader)
{
    QMutexLocker lock(&mutex_);
    stoppedByPiece_.remove(reader);
}

void FileTraffic::waitForPieceEnd(const Participant* reader, const std::function<bool()>& stop)
{
    QMutexLocker lock(&mutex_);
    QByteArray file;
    for (const auto& entry : qAsConst(readers_)) {
        // `stop` is asked again at each wake and at least about once a second. It runs with mutex_
        // held, so it must not call a method here that locks it.
        if (entry.second == reader)
            file = entry.first;
    }
    // Stopped outside a piece (a builder's opening), it waits for none.
    while (waitedFor_.contains(reader) && pieceRunsLocked(file) && !(stop && stop()))
        settled_.wait(&mutex_, 1000);
}

void FileTraffic::setGraced(const QByteArray& file, const QSet<quint64>& requests)
{
    QMutexLocker lock(&mutex_);
    // The new set replaces the old one rather than adding to it.
    if (requests.isEmpty())
        graced_.remove(file);
    else
        graced_.insert(file, requests);
}

bool FileTraffic::graced(const QByteArray& file, quint64 request) const
{
    QMutexLocker lock(&mutex_);
    return graced_.value(file).contains(request);
}

bool FileTraffic::pieceWaitsForReaders(const QByteArray& file) const
{
    QMutexLocker lock(&mutex_);
    return pieceWaits_.contains(file);
}

bool FileTraffic::readersBusy(const QByteArray& file, const Participant* except) const
{
    QMutexLocker lock(&mutex_);
    for (const auto& reader : readers_) {
        if (reader.first == file && reader.second != except && reader.second->runsStatement())
            return true;
    }
    return false;
}

void FileTraffic::readerRequests(const QByteArray& file, const Participant* except, QSet<quint64>* busy,
                                 QSet<quint64>* open, bool companionOnly) const
{
    QMutexLocker lock(&mutex_);
    for (const auto& reader : readers_) {
        if (reader.first != file || reader.second == except)
            continue;
        const quint64 request = reader.second->request();
        // `open` takes idle readers too, whatever companionOnly says. Connections that share a
        // request leave one entry.
        if (open)
            open->insert(request);
        if (busy && reader.second->runsStatement() && (!companionOnly || reader.second->readsCompanion()))
            busy->insert(request);
    }
}

void FileTraffic::setMaking(const Participant* builder, bool making)
{
    QMutexLocker lock(&mutex_);
    for (Builder& entry : builders_) {
        if (entry.connection == builder)
            entry.making = making;
    }
    // Only an end can release a waiter, so a start wakes nobody.
    if (!making)
        settled_.wakeAll();
}

bool FileTraffic::makingRuns(const QByteArray& file) const
{
    QMutexLocker lock(&mutex_);
    for (const Builder& builder : builders_) {
        if (builder.file == file && builder.making)
            return true;
    }
    return false;
}

void FileTraffic::waitWhileMaking(const QByteArray& file, int watchedMade, const std::function<bool()>& stop)
{
    QMutexLocker lock(&mutex_);
    const auto runs = [&] {
        for (const Builder& builder : qAsConst(builders_)) {
            if (builder.file == file && builder.making)
                return true;
        }
        return false;
    };
    // The count catches an end that a new making hides: a waiter watching 3 leaves once made_ is
    // 4, even if `making` is set again before it wakes.
    while (runs() && (watchedMade < 0 || made_.value(file) == watchedMade) && !(stop && stop())) {
        // Told of every end; the bound only spares a waiter a lost one.
        settled_.wait(&mutex_, 1000);
    }
}

void FileTraffic::wakeWaiters()
{
    QMutexLocker lock(&mutex_);
    // For a change that only a waiter's `stop` can see.
    settled_.wakeAll();
}

void FileTraffic::structureMade(const QByteArray& file)
{
    QMutexLocker lock(&mutex_);
    ++made_[file];
    settled_.wakeAll();
}

int FileTraffic::structuresMade(const QByteArray& file) const
{
    QMutexLocker lock(&mutex_);
    return made_.value(file);
}

void FileTraffic::setWake(const Participant* builder, std::function<void()> wake, std::function<void()> nudge)
{
    // Waits for calls under way in wakeOrNudge(), so a replaced callback no longer runs once this
    // returns. A callback must therefore not call setWake() itself.
    QMutexLocker waking(&wakeMutex_);
    QMutexLocker lock(&mutex_);
    for (Builder& entry : builders_) {
        if (entry.connection == builder) {
            entry.wake = wake;
            entry.nudge = nudge;
        }
    }
}

void FileTraffic::wakeBuilders(const QByteArray& file)
{
    wakeOrNudge(file, false);
}

void FileTraffic::nudgeBuilders(const QByteArray& file)
{
    wakeOrNudge(file, true);
}

void FileTraffic::wakeOrNudge(const QByteArray& file, bool nudge)
{
    QMutexLocker waking(&wakeMutex_);
    QVector<std::function<void()>> wakes;
    {
        QMutexLocker lock(&mutex_);
        for (const Builder& builder : qAsConst(builders_)) {
            // A builder without a nudge is woken instead.
            const std::function<void()>& call = nudge && builder.nudge ? builder.nudge : builder.wake;
            if (builder.file == file && call)
                wakes.append(call);
        }
    }
    // Called on copies after mutex_ is released, so a callback may use the methods that lock only
    // that one.
    for (const auto& wake : qAsConst(wakes))
        wake();
}
