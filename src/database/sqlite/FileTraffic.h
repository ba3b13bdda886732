#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QPair>
#include <QSet>
#include <QVector>
#include <QWaitCondition>

#include <functional>

// The connections of this process by the database file they use (as SQLite
// names it), and what they tell each other: readers that give way to
// writers, builders that make a structure one short write transaction (a
// piece) at a time, writers that wait for the write lock, and deferred
// transactions (which could not wait for a builder's lock when they come to
// write). Connections use instance(); each decision is taken under one lock.
class FileTraffic
{
public:
    // A connection as the others of its file see it.
    class Participant
    {
    public:
        // A reader: it runs a statement (or a search that goes on, see
        // SqliteConnection::setInRequest()).
        virtual bool runsStatement() const = 0;
        // A builder: its piece runs (it tries for the write lock or holds it).
        virtual bool runsPiece() const = 0;
        // A reader: stops its running statement; false when it is not open.
        virtual bool giveWay() = 0;
        // A reader: the request its statements serve now (a search, with
        // the statements it starts again), never 0 while it is open.
        virtual quint64 request() const { return quint64(quintptr(this)); }
        // A reader: its running statement may read the companion file
        // (a piece that writes the companion alone waits for no other).
        virtual bool readsCompanion() const { return true; }

    protected:
        ~Participant() = default;
    };

    // A reader that gives way to writers, or a builder.
    enum class Role { Reader, Builder };

    // What a writer or builder that found its file locked does next.
    enum class Wait {
        // Answers busy: the lock is another program's.
        Busy,
        // Waits a step, counted against its time-out.
        Counted,
        // Waits for a builder's piece, not counted.
        ForPiece,
    };

    FileTraffic() = default;
    FileTraffic(const FileTraffic&) = delete;
    FileTraffic& operator=(const FileTraffic&) = delete;

    // The process's own, never destroyed: a connection can close during the
    // exit's destructors.
    static FileTraffic& instance();

    // From its open to its close.
    void add(const QByteArray& file, Participant* connection, Role role);
    void remove(const Participant* connection);

    // A writer (or, with `builder`, a builder) found `file` locked, at each
    // attempt: the file's open readers but `waiter` stop their statements;
    // a builder's piece waits for them (pieceWaitsForReaders()). A writer
    // waits for readers that gave way and for the file's builders, and a
    // builder for any holder; a writer's wait for a running piece is not
    // counted. With nobody to wait for, busy. `companionOnly`: a builder's
    // piece that holds no write lock on the file itself stops only the
    // readers that may read its companion.
    Wait lockBusy(const QByteArray& file, Participant* waiter, bool builder, bool companionOnly = false);

    // A builder other than `except` has `file` open: its writers take the
    // write lock at their start.
    bool builderOpen(const QByteArray& file, const Participant* except) const;
    // A writer's transaction that begins without the write lock, unless a
    // builder other than `writer` has the file open (false: nothing
    // counted, it begins with the write lock). endDeferred() when it ends.
    bool beginDeferred(const QByteArray& file, const Participant* writer);
    void endDeferred(const QByteArray& file);
    // A writer waits for the write lock, until it has it or gave up.
    void beginWaiting(const QByteArray& file);
    void endWaiting(const QByteArray& file);
    // A connection of this process waits for the end of a builder's piece
    // on the file (a writer, or a read that the piece's commit holds up),
    // as it told at its last step (pieceAwaited()).
    void awaitPiece(const QByteArray& file);
    bool pieceAwaited(const QByteArray& file) const;
    // The steady clock, in ms.
    static qint64 steadyMs();
    // A writer's transaction that takes the file's write lock alone, not
    // its companion's (written, the companion's is taken then): false, with
    // nothing counted, while a builder's piece runs (whose lock is the
    // companion's: the writer takes both at its start).
    // endMainOnly() when it ends.
    bool beginMainOnly(const QByteArray& file);
    void endMainOnly(const QByteArray& file);
    // A builder may begin a piece: no deferred or main-only transaction is
    // open on the file and no writer waits for it. Its piece is to run
    // (runsPiece()) when it asks.
    bool mayBeginPiece(const QByteArray& file) const;
    // A builder's piece on the file ended.
    void pieceEnded(const QByteArray& file);
    // Pieces of builders of the file that ended so far.
    int piecesEnded(const QByteArray& file) const;
    // A builder's piece on the file runs.
    bool pieceRuns(const QByteArray& file) const;
    // A builder's piece on the file waits for readers that gave way.
    bool pieceWaitsForReaders(const QByteArray& file) const;
    // The same for one of them.
    bool pieceWaitsFor(const Participant* reader) const;
    // A piece stopped `reader` since it last asked (or cleared it): its
    // statement that failed meanwhile was stopped for a piece, not a save.
    bool takeStoppedByPiece(const Participant* reader);
    void clearStoppedByPiece(const Participant* reader);
    // Waits until no piece waits for `reader` (or `stop`, asked under the
    // traffic's lock, answers true).
    void waitForPieceEnd(const Participant* reader, const std::function<bool()>& stop);
    // The requests whose searches had their grace from the file's builder.
    void setGraced(const QByteArray& file, const QSet<quint64>& requests);
    bool graced(const QByteArray& file, quint64 request) const;
    // A reader of the file other than `except` runs a statement.
    bool readersBusy(const QByteArray& file, const Participant* except) const;
    // The requests of the file's readers other than `except` that run a
    // statement (`busy`; with `companionOnly`, one that may read the
    // companion) and of all of them (`open`).
    void readerRequests(const QByteArray& file, const Participant* except, QSet<quint64>* busy,
                        QSet<quint64>* open, bool companionOnly = false) const;

    // A builder makes its structure: from a piece's start until it is
    // whole, stopped, or the builder closes.
    void setMaking(const Participant* builder, bool making);
    bool makingRuns(const QByteArray& file) const;
    // Waits while a making of the file runs, until `stop` answers true (asked
    // under the traffic's lock: it may not call it) or, with `watchedMade`
    // not negative, structuresMade() is no longer `watchedMade`. Returns at
    // once when no making runs. wakeWaiters() has it look again.
    void waitWhileMaking(const QByteArray& file, int watchedMade, const std::function<bool()>& stop);
    void wakeWaiters();

    // Makings of a structure of the file that ended, whole or stopped.
    void structureMade(const QByteArray& file);
    int structuresMade(const QByteArray& file) const;

    // What wakes a builder's maker (BackgroundBuilder), and what tells it
    // of a save that it has upkeep to do; null for nothing. Once it
    // returns, the wake before it runs no more.
    void setWake(const Participant* builder, std::function<void()> wake, std::function<void()> nudge = nullptr);
    // Wakes the makers of the file's builders.
    void wakeBuilders(const QByteArray& file);
    // Tells them of a save after which the file has upkeep to do (those
    // without a nudge are woken).
    void nudgeBuilders(const QByteArray& file);

private:
    struct Builder
    {
        QByteArray file;
        Participant* connection = nullptr;
        std::function<void()> wake;
        std::function<void()> nudge;
        bool making = false;
    };

    bool hasBuilder(const QByteArray& file, const Participant* except) const;
    void wakeOrNudge(const QByteArray& file, bool nudge);
    bool pieceRunsLocked(const QByteArray& file) const;

    mutable QMutex mutex_;
    QVector<QPair<QByteArray, Participant*>> readers_;
    QVector<Builder> builders_;
    QHash<QByteArray, int> deferred_;
    QHash<QByteArray, int> mainOnly_;
    QHash<QByteArray, int> piecesEnded_;
    // Writers waiting for the write lock of each file: a builder begins no
    // piece while one waits.
    QHash<QByteArray, int> waiting_;
    // When a connection last stepped waiting for a piece, by file (steady
    // clock, ms).
    QHash<QByteArray, qint64> pieceAwaitedAt_;
    // Makings that ended (whole or stopped), by file.
    QHash<QByteArray, int> made_;
    // Files whose builder's piece waits for readers to let go, and those
    // readers.
    QSet<QByteArray> pieceWaits_;
    QSet<const Participant*> waitedFor_;
    QSet<const Participant*> stoppedByPiece_;
    QHash<QByteArray, QSet<quint64>> graced_;
    // Told when a making ends or a builder closes (waitWhileMaking()).
    QWaitCondition settled_;
    // Held while wakes run (outside mutex_: a maker holds its own lock when
    // its connection tells this of a making or closes).
    QMutex wakeMutex_;
};
