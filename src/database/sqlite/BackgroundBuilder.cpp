#include "database/sqlite/BackgroundBuilder.h"

#include "database/sqlite/BuildProgress.h"
#include "database/sqlite/BuildRoom.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/sqlite/SqliteTunables.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QSet>
#include <QThread>

#include <sqlite3.h>

namespace {

std::atomic<qint64> steps{0};
std::atomic<qint64> longestOfAll{0};

// Units of the first piece, and the most one piece takes.
constexpr int kFirstAmount = 16;
constexpr int kMostAmount = 1 << 20;
// How long a piece waits for running searches before it goes on beside them.
constexpr int kSearchGraceMs = 10000;
// Of the making's time so far, the share its graces may take together
// (each has at least kGraceFloorMs), so that searches typed during a making
// lengthen it by about as much at most.
constexpr qint64 kGraceSharePercent = 20;
constexpr qint64 kGraceFloorMs = 3000;

int searchGraceMs()
{
    const int tuned = SqliteTunables::builderSearchGraceMs();
    return tuned > 0 ? tuned : kSearchGraceMs;
}

// How often a making that stopped for room looks at the free bytes: a
// statvfs, which costs nothing beside a piece.
constexpr int kRoomLookMs = 5000;

int roomLookMs()
{
    const int tuned = SqliteTunables::builderRoomLookMs();
    return tuned > 0 ? tuned : kRoomLookMs;
}

std::atomic<qint64> searchWaitsMade{0};
std::atomic<qint64> searchPausesMade{0};
std::atomic<qint64> searchPausedFor{0};
// The pause after a piece that found the file locked.
constexpr int kBusyPauseMs = 20;
// How long the file's writers keep still before the pieces of its upkeep
// (StepBuild::Progress::tidy) begin, or go on after one came.
constexpr qint64 kQuietMs = 1000;
std::atomic<int> tidying{0};

bool isBusy(const ErrorCodeString& result)
{
    return result.errorCode == 1000 + SQLITE_BUSY || result.errorCode == 1000 + SQLITE_LOCKED;
}

bool isFull(const ErrorCodeString& result)
{
    return result.errorCode == 1000 + SQLITE_FULL;
}

} // namespace

BackgroundBuilder::BackgroundBuilder(const QString& dbPath, StepBuild build)
    : dbPath_(dbPath)
    , build_(std::move(build))
{
}

BackgroundBuilder::~BackgroundBuilder()
{
    {
        QMutexLocker lock(&mutex_);
        stopping_ = true;
        stopped_ = true;
        wake_.wakeAll();
        if (connection_)
            connection_->interrupt();
    }
    if (thread_) {
        thread_->wait();
        delete thread_;
    }
}

void BackgroundBuilder::setOnDamage(std::function<void(const ErrorCodeString&)> told)
{
    onDamage_ = std::move(told);
}

void BackgroundBuilder::setDamageCheck(DamageCheck check)
{
    damageCheck_ = std::move(check);
}

void BackgroundBuilder::start()
{
    if (thread_)
        return;
    thread_ = QThread::create([this] { run(); });
    thread_->setObjectName(QStringLiteral("builder"));
    thread_->start(QThread::LowPriority);
}

void BackgroundBuilder::wake()
{
    QMutexLocker lock(&mutex_);
    woken_ = true;
    wake_.wakeAll();
}

void BackgroundBuilder::nudge()
{
    QMutexLocker lock(&mutex_);
    if (tidying_)
        nudged_ = true;
    else
        woken_ = true;
    wake_.wakeAll();
}

bool BackgroundBuilder::tidyingAny()
{
    return tidying.load() > 0;
}

qint64 BackgroundBuilder::longestStepMsOfAll()
{
    return longestOfAll.load();
}

qint64 BackgroundBuilder::stepsMade()
{
    return steps.load();
}

qint64 BackgroundBuilder::searchWaits()
{
    return searchWaitsMade.load();
}

qint64 BackgroundBuilder::searchPauses()
{
    return searchPausesMade.load();
}

qint64 BackgroundBuilder::searchPausedMs()
{
    return searchPausedFor.load();
}

bool BackgroundBuilder::held() const
{
    const qint64 at = SqliteTunables::buildersHoldFrom();
    return at >= 0 && steps.load() >= at;
}

bool BackgroundBuilder::pause(int ms, bool untilWoken)
{
    QMutexLocker lock(&mutex_);
    if (!stopping_ && !(untilWoken && woken_))
        wake_.wait(&mutex_, static_cast<unsigned long>(qMax(1, ms)));
    return !stopping_;
}

bool BackgroundBuilder::untilWoken()
{
    QMutexLocker lock(&mutex_);
    while (!woken_ && !stopping_)
        wake_.wait(&mutex_);
    return !stopping_;
}

// What run() keeps from one piece to the next.
struct BackgroundBuilder::Run
{
    explicit Run(SqliteConnection* connection)
        : db(connection)
    {
    }

    // The pages written count in the larger of the search file's pages and
    // kelm.db's, which stay as they are: read once.
    qint64 pageBytes()
    {
        if (pageSize == 0)
            pageSize = qMax(qint64(4096), qint64(db->mainPageSize()));
        return pageSize;
    }

    SqliteConnection* const db;
    // The next piece looks at the structure first (the first of a run, or
    // one after a wake).
    bool resume = true;
    int amount = kFirstAmount;
    qint64 lastDone = -1;
    qint64 lastTotal = -1;
    // The searches (requests) that had their grace: the pieces go on
    // beside them, however often they start again. Waiting at every piece,
    // a search of minutes would hold the making as long.
    QSet<quint64> graced;
    // A piece found the structure not whole since it was last whole.
    bool making = false;
    // The making's time so far, and what its graces took of it.
    QElapsedTimer makingTime;
    qint64 graceSpentMs = 0;
    // The stop logged last: each wake of a builder that cannot go on (a
    // file in WAL mode, woken by every search) would log it again.
    QString stopLogged;
    // The time since the builder was last woken while pieces of upkeep are
    // due (tidying_, counted in `tidying` meanwhile).
    QElapsedTimer sinceWoken;
    // The room the making keeps on the disk, for a structure that gives
    // back what it made when it stops for room; what it owes is given back
    // before anything else is made.
    std::unique_ptr<BuildRoom> room;
    qint64 pageSize = 0;
    bool owesRoom = false;
    ErrorCodeString owedFor;
};

void BackgroundBuilder::run()
{
    SqliteConnection* db = openConnection();
    if (!db)
        return;
    const auto tidyEnds = qScopeGuard([this] {
        if (tidying_)
            --tidying;
    });
    Run state(db);
    if (build_.giveBack)
        state.room = std::make_unique<BuildRoom>(dbPath_);
    while (nextPiece(state)) {
    }
    finish(state);
}

SqliteConnection* BackgroundBuilder::openConnection()
{
    auto connection = std::make_unique<SqliteConnection>();
    connection->setBuilds(true);
    const ErrorCodeString opened = connection->open(dbPath_, false, false);
    if (opened.errorCode != 0) {
        qWarning().noquote() << "BackgroundBuilder: cannot make the" << build_.name << ":" << opened.toString();
        return nullptr;
    }
    SqliteConnection* db = connection.get();
    {
        QMutexLocker lock(&mutex_);
        if (stopping_)
            return nullptr;
        connection_ = std::move(connection);
    }
    // Woken as a builder of its connection's file (FileTraffic).
    db->setWake([this] { wake(); }, [this] { nudge(); });
    return db;
}

bool BackgroundBuilder::nextPiece(Run& run)
{
    waitWhileHeld();
    graceForSearches(run);
    if (!takeWake())
        return false;
    const int fixed = SqliteTunables::builderPieceAmount();
    const int pieceAmount = fixed > 0 ? fixed : run.amount;
    // A piece of upkeep on a whole structure: its failure leaves it whole.
    const bool tidyPiece = tidying_ && !run.resume;
    switch (roomFor(run)) {
    case Next::Again:
        return true;
    case Next::Stop:
        return false;
    case Next::Piece:
        break;
    }
    StepBuild::Progress progress;
    qint64 ms = 0;
    const ErrorCodeString result = runPiece(run, pieceAmount, &progress, &ms);
    if (isBusy(result)) {
        pause(kBusyPauseMs);
        return true;
    }
    return afterPiece(run, result, progress, ms, tidyPiece);
}

bool BackgroundBuilder::afterPiece(Run& run, const ErrorCodeString& result, const StepBuild::Progress& progress,
                                   qint64 ms, bool tidyPiece)
{
    bool idle = progress.whole;
    if (result.errorCode != 0) {
        if (!afterFailedPiece(run, result, tidyPiece))
            return false;
        idle = true;
    } else {
        afterMadePiece(run, progress, ms);
    }
    // What it made goes back to the disk (tried again at each wake while
    // the file is busy), outside the builder's lock: the file's writers
    // wake it meanwhile.
    if (run.room && isFull(result))
        run.owesRoom = !giveBack(run, result);
    BuildProgress::instance().report(build_.name, percent_.load());
    if (idle && result.errorCode == 0 && progress.tidy)
        return waitForQuiet(run);
    endTidying();
    if (idle) {
        // Searches that wait for the making's end go on.
        run.db->setMaking(false);
        // Whole (or stuck): until something asks to look again. Stopped
        // for room, it looks at the free bytes meanwhile (roomFor()).
        if (!(run.room && isFull(result)) && !untilWoken())
            return false;
        run.resume = true;
        return true;
    }
    run.resume = false;
    sizeNextPiece(run, progress, ms);
    // Searches that read what the pieces write (the search file, for
    // pieces that spare kelm.db; else any of the file's) share the machine
    // with the pieces, and get as long as the piece took. One that reads
    // kelm.db alone beside pieces that spare it (read from the templates)
    // neither stops for a piece nor holds one up: a pause for it would
    // only lengthen the making by as long as the search runs.
    // Writers that wait for the file go before the next piece, which
    // waits for them (runBuildStep()); with neither, it begins at once.
    QSet<quint64> competing;
    run.db->readerRequests(&competing, nullptr, run.db->piecesSpareFile());
    if (!competing.isEmpty()) {
        ++searchPausesMade;
        QElapsedTimer paused;
        paused.start();
        pause(int(ms));
        searchPausedFor += paused.elapsed();
    }
    return true;
}

void BackgroundBuilder::waitWhileHeld()
{
    while (held()) {
        if (!pause(5, false))
            break;
    }
}

void BackgroundBuilder::graceForSearches(Run& run)
{
    // Searches that run now may finish first, each once: one that runs
    // on past its grace had it (those that come meanwhile have theirs
    // at the next piece).
    QSet<quint64> busy;
    QSet<quint64> open;
    // Pieces that spare kelm.db wait for readers of the search file alone.
    const bool spared = run.db->piecesSpareFile();
    run.db->readerRequests(&busy, &open, spared);
    run.graced.intersect(open);
    const QSet<quint64> waitedFor = busy - run.graced;
    if (!waitedFor.isEmpty()) {
        ++searchWaitsMade;
        const qint64 share = run.making && run.makingTime.isValid()
                                 ? run.makingTime.elapsed() * kGraceSharePercent / 100 - run.graceSpentMs
                                 : 0;
        const qint64 limit = qMin(qint64(searchGraceMs()), qMax(kGraceFloorMs, share));
        QElapsedTimer grace;
        grace.start();
        const auto spent = qScopeGuard([&] { run.graceSpentMs += grace.elapsed(); });
        while (busy.intersects(waitedFor)) {
            if (grace.elapsed() >= limit) {
                run.graced += busy & waitedFor;
                break;
            }
            if (!pause(2, false))
                break;
            busy.clear();
            run.db->readerRequests(&busy, nullptr, spared);
        }
    }
    run.db->setGraced(run.graced);
}

bool BackgroundBuilder::takeWake()
{
    QMutexLocker lock(&mutex_);
    if (stopping_)
        return false;
    woken_ = false;
    return true;
}

BackgroundBuilder::Next BackgroundBuilder::roomFor(Run& run)
{
    // Stopped for room: nothing is made until the disk has room again
    // (and what is owed is given back first).
    if (!run.room || (!run.owesRoom && run.room->mayBegin()))
        return Next::Piece;
    if (run.owesRoom && !giveBack(run, run.owedFor)) {
        pause(kBusyPauseMs);
        return Next::Again;
    }
    if (!run.room->mayBegin()) {
        // Room may come back with no save or search to wake the builder.
        if (!pause(roomLookMs()))
            return Next::Stop;
        run.resume = true;
        return Next::Again;
    }
    return Next::Piece;
}

ErrorCodeString BackgroundBuilder::runPiece(Run& run, int amount, StepBuild::Progress* progress, qint64* ms)
{
    run.db->setMaking(true);
    QElapsedTimer took;
    took.start();
    ErrorCodeString result;
    // A look (the first piece of a run) writes little, and nothing on a
    // whole structure: the pieces that make or tidy are bounded.
    const QString noRoom = run.room && !run.resume ? run.room->beforePiece(amount) : QString();
    if (!noRoom.isEmpty()) {
        result = ErrorCodeString(1000 + SQLITE_FULL, noRoom);
    } else {
        run.db->takeWrittenPages();
        result = run.db->runBuildStep(build_, amount, run.resume, progress);
        if (run.room && result.errorCode == 0)
            run.room->pieceMade(amount, qint64(run.db->takeWrittenPages()) * run.pageBytes());
    }
    *ms = took.elapsed();
    return result;
}

bool BackgroundBuilder::afterFailedPiece(Run& run, const ErrorCodeString& result, bool tidyPiece)
{
    // Stopped (the program quits): nothing runs after the piece. A check of
    // the whole file would hold the quit as long as it takes; one under way
    // as the stop comes ends at its next step, whichever of its statements
    // runs then.
    {
        QMutexLocker lock(&mutex_);
        if (stopping_)
            return false;
    }
    if (onDamage_ && damageCheck_)
        run.db->setCancelCheck([this] { return stopped_.load(); });
    const ErrorCodeString damage = onDamage_ && damageCheck_ ? damageCheck_(result, *run.db) : ErrorCodeString();
    run.db->setCancelCheck(nullptr);
    const bool corrupt = result.errorCode == 1000 + SQLITE_CORRUPT || result.errorCode == 1000 + SQLITE_NOTADB;
    // Damage of the companion (a piece of the making or of its upkeep met
    // it first): looked at as a read's, made again at once when its own
    // check finds it (the builder is woken).
    if (corrupt && damage.isOk())
        run.db->companionFailed(result, QStringLiteral("a piece of the ") + build_.name);
    QMutexLocker lock(&mutex_);
    if (stopping_)
        return false;
    // A stop for room is told with what it gave back.
    if (result.toString() != run.stopLogged && !(run.room && isFull(result)))
        qWarning().noquote() << "BackgroundBuilder:" << (tidyPiece ? "tidying" : "making") << "the" << build_.name
                             << "stopped:" << result.toString();
    run.stopLogged = result.toString();
    if (!tidyPiece || (run.room && isFull(result)))
        percent_ = -1;
    // Searches that wait for the making's end go on.
    if (run.making)
        run.db->structureMade();
    run.making = false;
    // Damage of the file: nothing more is made on it.
    if (!damage.isOk()) {
        BuildProgress::instance().report(build_.name, percent_.load());
        onDamage_(damage);
        return false;
    }
    return true;
}

void BackgroundBuilder::afterMadePiece(Run& run, const StepBuild::Progress& progress, qint64 ms)
{
    run.stopLogged.clear();
    ++steps;
    longest_ = qMax(longest_.load(), ms);
    longestOfAll = qMax(longestOfAll.load(), ms);
    // Upkeep due once whole is counted before the percent shows it:
    // who sees 100 sees the upkeep waiting too (tidyingAny()).
    if (progress.whole && progress.tidy) {
        QMutexLocker lock(&mutex_);
        if (!tidying_) {
            ++tidying;
            tidying_ = true;
            run.sinceWoken.start();
        }
    }
    percent_ = progress.percent();
    // Searches that read around the structure meanwhile may read it now.
    if (progress.whole && run.making)
        run.db->structureMade();
    if (progress.whole && run.room)
        run.room->wholeMade();
    if (!run.making && !progress.whole) {
        run.makingTime.start();
        run.graceSpentMs = 0;
    }
    run.making = !progress.whole;
}

bool BackgroundBuilder::giveBack(Run& run, const ErrorCodeString& why)
{
    qint64 given = 0;
    const ErrorCodeString back = run.db->giveBack(build_, &given);
    run.owedFor = why;
    if (isBusy(back))
        return false;
    run.owesRoom = false;
    run.room->stopped(given, run.lastDone, run.lastTotal);
    const QString stop =
        QStringLiteral("BackgroundBuilder: making the %1 stopped for room (%2)").arg(build_.name, why.toString());
    if (back.errorCode != 0)
        qWarning().noquote() << stop + QStringLiteral(", and what it made could not be given back:") << back.toString();
    else
        qWarning().noquote() << stop + QStringLiteral("; it gave back") << given
                             << "bytes, the searches read the rows without it, and it is made again once the "
                                "disk has room";
    return true;
}

bool BackgroundBuilder::waitForQuiet(Run& run)
{
    run.db->setMaking(false);
    // The upkeep's pieces once the saves paused: from the last save
    // that told of it (nudge()), and from the last wake (a search),
    // which has the builder look at the file first, as one with
    // nothing to do does.
    // (Counted in `tidying` since the piece that told of them.)
    QMutexLocker lock(&mutex_);
    if (woken_ || nudged_)
        run.sinceWoken.restart();
    nudged_ = false;
    while (!stopping_ && !woken_ && run.sinceWoken.elapsed() < kQuietMs) {
        wake_.wait(&mutex_, static_cast<unsigned long>(qMax(qint64(1), kQuietMs - run.sinceWoken.elapsed())));
        if (nudged_) {
            nudged_ = false;
            run.sinceWoken.restart();
        }
    }
    if (stopping_)
        return false;
    run.resume = woken_;
    if (woken_)
        run.sinceWoken.restart();
    return true;
}

void BackgroundBuilder::endTidying()
{
    if (tidying_) {
        QMutexLocker lock(&mutex_);
        --tidying;
        tidying_ = false;
        nudged_ = false;
    }
}

void BackgroundBuilder::sizeNextPiece(Run& run, const StepBuild::Progress& progress, qint64 ms)
{
    // Sized by the whole transaction: its COMMIT writes every page the
    // piece touched, and the indexes spread those over the file. A
    // piece that made nothing (a table made, a kind finished) says
    // nothing of the amount: grown on those, the next kind's first
    // piece would hold the file for seconds.
    const bool made = progress.done != run.lastDone || progress.total != run.lastTotal;
    run.lastDone = progress.done;
    run.lastTotal = progress.total;
    if (ms < kStepMs / 2 && made)
        run.amount = qMin(kMostAmount, run.amount * 2);
    else if (ms > kStepMs)
        run.amount = int(qMax(qint64(1), qint64(run.amount) * kStepMs / ms));
}

void BackgroundBuilder::finish(Run& run)
{
    run.db->setMaking(false);
    run.db->setGraced({});
    run.db->setWake(nullptr);
    QMutexLocker lock(&mutex_);
    connection_.reset();
}
