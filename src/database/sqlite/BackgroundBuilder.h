#pragma once

#include "core/ErrorCodeString.h"
#include "database/sqlite/StepBuild.h"

#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <memory>

class QThread;
class SqliteConnection;

// Makes a structure of a database file (StepBuild) on a thread and a
// connection of its own, without the process-wide database lock: one short
// write transaction a piece, each sized to take about kStepMs with its
// COMMIT, so that saves and searches go on between them. A save that
// waits for the file goes before the next piece, and waits out the running
// one without counting it against its time-out; while searches of what the
// pieces write run (of the search file, for pieces that spare kelm.db),
// each piece is followed by a pause as long as it took. With neither, the
// next piece begins at once. Searches that run when a
// piece is due (or that a piece stopped) may finish first, for a while
// (the grace: each search once, together at most about a fifth of the
// making's time): one that runs on past it holds no later piece, and the
// pieces go on beside it (their commits stop it; one read from the
// templates then waits while the making runs). When the structure is whole it waits; wake() (or
// FileTraffic::wakeBuilders() for its file) has it look again. Progress goes to BuildProgress under the
// structure's name; a making that ends, whole or stopped, is told to the
// file's readers (SqliteConnection::structuresMade()).
class BackgroundBuilder
{
public:
    static constexpr int kStepMs = 40;

    BackgroundBuilder(const QString& dbPath, StepBuild build);
    ~BackgroundBuilder();
    BackgroundBuilder(const BackgroundBuilder&) = delete;
    BackgroundBuilder& operator=(const BackgroundBuilder&) = delete;

    // Called once, on the builder's thread, with the damage of the file
    // that `check` finds when a piece failed (that of the structure's own
    // file alone has it made again); the builder then makes nothing more.
    // Set before start().
    void setOnDamage(std::function<void(const ErrorCodeString&)> told);
    using DamageCheck = std::function<ErrorCodeString(const ErrorCodeString& failure, SqliteConnection& db)>;
    void setDamageCheck(DamageCheck check);
    // Starts the thread, which looks at the structure at once.
    void start();
    void wake();
    // A save after which the file has upkeep to do: a wake, or while the
    // upkeep waits for the saves to pause, the wait begins again.
    void nudge();
    // The last step's progress (percent() -1 before the first).
    int percent() const { return percent_.load(); }
    // The longest piece so far, in milliseconds (its transaction's time).
    qint64 longestStepMs() const { return longest_.load(); }
    // The same over every builder of the process.
    static qint64 longestStepMsOfAll();
    // A builder of the process has pieces of upkeep to make (waiting for
    // its file's writers to keep still, or making them).
    static bool tidyingAny();

    // Pieces made by every builder so far (SqliteTunables holds the
    // builders from one of them on).
    static qint64 stepsMade();
    // Graces begun so far by every builder: pieces that waited for running
    // searches.
    static qint64 searchWaits();
    // Pieces so far, of every builder, followed by a pause for the searches
    // of what they write that ran as they ended, and those pauses' time (ms).
    static qint64 searchPauses();
    static qint64 searchPausedMs();

private:
    struct Run;
    // What a step of a piece leaves the piece to do.
    enum class Next { Piece, Again, Stop };

    void run();
    // The builder's own connection, woken by its file's traffic; null when
    // it cannot open or the builder stops meanwhile.
    SqliteConnection* openConnection();
    // One piece and what follows it; false when the builder stops.
    bool nextPiece(Run& run);
    // The steps of a piece, in their order.
    void waitWhileHeld();
    // The grace for the searches that run when a piece is due.
    void graceForSearches(Run& run);
    // Clears the wake the piece answers; false when stopping.
    bool takeWake();
    // The room on the disk: the piece goes on, waits (Again) or stops.
    Next roomFor(Run& run);
    ErrorCodeString runPiece(Run& run, int amount, StepBuild::Progress* progress, qint64* ms);
    // What follows a piece that did not find the file locked: the making's
    // state, the room given back, the progress told, then the wait for the
    // next piece; false when the builder stops.
    bool afterPiece(Run& run, const ErrorCodeString& result, const StepBuild::Progress& progress, qint64 ms,
                    bool tidyPiece);
    // False when the builder stops (stopping, or damage of the file).
    bool afterFailedPiece(Run& run, const ErrorCodeString& result, bool tidyPiece);
    void afterMadePiece(Run& run, const StepBuild::Progress& progress, qint64 ms);
    // What a making that stopped for room made goes back; false while the
    // file is busy (it is then owed).
    bool giveBack(Run& run, const ErrorCodeString& why);
    // Waits for the file's writers to keep still before a piece of upkeep;
    // false when stopping.
    bool waitForQuiet(Run& run);
    void endTidying();
    void sizeNextPiece(Run& run, const StepBuild::Progress& progress, qint64 ms);
    // Gives back the connection, once the builder stops.
    void finish(Run& run);
    bool held() const;
    // Waits `ms` or until stopped (or woken, with `untilWoken`); false when
    // stopping.
    bool pause(int ms, bool untilWoken = true);
    // Waits until woken or stopped; false when stopping.
    bool untilWoken();

    const QString dbPath_;
    const StepBuild build_;
    std::function<void(const ErrorCodeString&)> onDamage_;
    DamageCheck damageCheck_;
    std::unique_ptr<SqliteConnection> connection_;
    QThread* thread_ = nullptr;
    mutable QMutex mutex_;
    QWaitCondition wake_;
    bool stopping_ = false;
    // stopping_, as the statements of a check of the file ask it.
    std::atomic<bool> stopped_{false};
    bool woken_ = false;
    // Pieces of upkeep wait for the file's saves to pause; one came since
    // the builder last looked (nudge()).
    bool tidying_ = false;
    bool nudged_ = false;
    std::atomic<int> percent_{-1};
    std::atomic<qint64> longest_{0};
};
