// A builder's pieces, and what the file's other connections see of them and
// of this connection (FileTraffic).
#include "database/sqlite/SqliteConnection.h"

#include "database/sqlite/FileLooks.h"
#include "database/sqlite/SqliteConnectionInternal.h"

#include <QScopeGuard>

#include <sqlite3.h>

#include <atomic>

bool SqliteConnection::piecesSpareFile() const
{
    return builds_ && companion_ && companion_->attached();
}

bool SqliteConnection::readersBusy() const
{
    return FileTraffic::instance().readersBusy(fileName_, this);
}

void SqliteConnection::readerRequests(QSet<quint64>* busy, QSet<quint64>* open, bool companionOnly) const
{
    FileTraffic::instance().readerRequests(fileName_, this, busy, open, companionOnly);
}

quint64 SqliteConnection::newRequest()
{
    static std::atomic<quint64> requests{0};
    return ++requests;
}

void SqliteConnection::setMaking(bool making)
{
    FileTraffic::instance().setMaking(this, making);
}

void SqliteConnection::waitWhileMaking(int watchedMade, const std::function<bool()>& stop) const
{
    waitsForMaking_ = true;
    FileTraffic::instance().waitWhileMaking(fileName_, watchedMade, stop);
    waitsForMaking_ = false;
}

void SqliteConnection::setGraced(const QSet<quint64>& requests)
{
    FileTraffic::instance().setGraced(fileName_, requests);
}

bool SqliteConnection::requestGraced() const
{
    return FileTraffic::instance().graced(fileName_, request_);
}

void SqliteConnection::waitForPieceEnd(const std::function<bool()>& stop) const
{
    FileTraffic::instance().waitForPieceEnd(this, stop);
}

void SqliteConnection::structureMade()
{
    FileTraffic::instance().structureMade(fileName_);
}

int SqliteConnection::structuresMade() const
{
    return FileTraffic::instance().structuresMade(fileName_);
}

bool SqliteConnection::builderOpen() const
{
    return FileTraffic::instance().builderOpen(fileName_, this);
}

bool SqliteConnection::pieceWaitsForReaders() const
{
    return FileTraffic::instance().pieceWaitsFor(this);
}

bool SqliteConnection::takeStoppedByPiece()
{
    return FileTraffic::instance().takeStoppedByPiece(this);
}

bool SqliteConnection::runsStatement() const
{
    return running_ || (inRequest_ && !waitsForMaking_);
}

bool SqliteConnection::runsPiece() const
{
    return inPiece_;
}

bool SqliteConnection::giveWay()
{
    if (!db_)
        return false;
    interrupt();
    return true;
}

ErrorCodeString SqliteConnection::runBuildStep(const StepBuild& build, int amount, bool resume,
                                               StepBuild::Progress* progress)
{
    if (!db_)
        return ErrorCodeString(1000 + SQLITE_MISUSE, QStringLiteral("The connection is not open"));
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
            if (waited >= sqlite_connection::kBuilderWaitMs)
                return ErrorCodeString(1000 + SQLITE_BUSY, QStringLiteral("database is locked"));
            sqlite3_sleep(1);
        }
    }
    // From its first try for the lock: a try holds kelm.db's read lock for
    // a moment, which a writer's COMMIT waits for.
    inPiece_ = builds_;
    const auto pieceEnded = qScopeGuard([this] {
        inPiece_ = false;
        FileTraffic::instance().pieceEnded(fileName_);
    });
    ErrorCodeString result = beginTransaction();
    if (result.errorCode != 0)
        return result;
    if (companion_)
        result = companion_->guard(db_, false);
    if (result.errorCode == 0)
        result = build.step(db_, amount, resume, progress);
    if (result.errorCode == 0 && companion_)
        result = companion_->beforeOwnCommit(db_);
    if (result.errorCode == 0)
        result = exec("COMMIT;");
    if (result.errorCode != 0)
        rollBack();
    // A piece run by a writer (a making in one pass) holds no other piece
    // back once it ends.
    endMainOnly();
    if (companion_)
        companion_->ended(result.errorCode == 0);
    return result;
}

ErrorCodeString SqliteConnection::giveBack(const StepBuild& build, qint64* given)
{
    *given = 0;
    if (!db_)
        return ErrorCodeString(1000 + SQLITE_MISUSE, QStringLiteral("The connection is not open"));
    if (!build.giveBack)
        return ErrorCodeString();
    if (!sqlite3_get_autocommit(db_))
        return ErrorCodeString(1000 + SQLITE_MISUSE, QStringLiteral("A transaction is open"));
    return build.giveBack(db_, given);
}

int SqliteConnection::takeWrittenPages()
{
    if (!db_)
        return 0;
    int pages = 0;
    int highest = 0;
    sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_WRITE, &pages, &highest, 1);
    return pages;
}

int SqliteConnection::mainPageSize()
{
    unsigned char header[100];
    qint64 size = 0;
    if (!db_ || !FileLooks::readHeader(db_, "main", header, &size) || size < 100)
        return 0;
    const int pageSize = header[16] << 8 | header[17];
    return pageSize == 1 ? 65536 : pageSize;
}

ErrorCodeString SqliteConnection::quickCheck()
{
    KeyValueArray rows;
    const ErrorCodeString read = runBatch({SqlStatement(QStringLiteral("PRAGMA main.quick_check"))}, &rows);
    if (read.errorCode != 0)
        return read;
    const QString answer = rows.isEmpty() ? QString() : rows.first().value(QStringLiteral("quick_check"));
    if (answer == QLatin1String("ok"))
        return ErrorCodeString();
    return ErrorCodeString(1000 + SQLITE_CORRUPT, QStringLiteral("the check of its pages found: ") + answer);
}
