#include "database/search/SearchConnection.h"

#include "database/search/SearchTableNames.h"
#include "database/search/LocalSearch.h"
#include "database/sqlite/SqliteConnection.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <sqlite3.h>

#include <sys/stat.h>

SearchConnection::SearchConnection(const QString& dbPath)
    : dbPath_(dbPath)
{
}

SearchConnection::~SearchConnection()
{
    close();
}

void SearchConnection::setCancelCheck(std::function<bool()> cancelled)
{
    cancelled_ = std::move(cancelled);
    if (connection_)
        connection_->setCancelCheck(stopCheck());
}

bool SearchConnection::tablesMade() const
{
    return watchedMade_ >= 0 && connection_ && connection_->structuresMade() != watchedMade_;
}

bool SearchConnection::pieceWaits() const
{
    return watchedMade_ >= 0 && connection_ && connection_->pieceWaitsForReaders();
}

std::function<bool()> SearchConnection::stopCheck()
{
    // Asked every few thousand steps, so a piece that waits for this read
    // stops it though an interrupt came between two of its statements.
    return [this] { return isCancelled() || tablesMade() || pieceWaits(); };
}

void SearchConnection::interrupt()
{
    QMutexLocker lock(&mutex_);
    if (connection_)
        connection_->interrupt();
    // A read that waits for the making's end asks its cancel again.
    FileTraffic::instance().wakeWaiters();
}

bool SearchConnection::waitsForLock()
{
    QMutexLocker lock(&mutex_);
    return (connection_ && connection_->waitsForLock()) || (opening_ && opening_->waitsForLock());
}

void SearchConnection::beginRequest()
{
    request_ = SqliteConnection::newRequest();
    inRequest_ = true;
    if (connection_) {
        connection_->setRequest(request_);
        connection_->setInRequest(true);
    }
}

void SearchConnection::endRequest()
{
    inRequest_ = false;
    if (connection_)
        connection_->setInRequest(false);
}

void SearchConnection::close()
{
    QMutexLocker lock(&mutex_);
    connection_.reset();
}

namespace {

quint64 identityOf(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return (quint64(info.st_dev) << 40) ^ quint64(info.st_ino);
}

} // namespace

quint64 SearchConnection::fileIdentity() const
{
    // The search file beside it too: one made, replaced or removed since
    // is attached anew.
    return identityOf(dbPath_) * 1000003u ^ identityOf(LocalSearch::searchFileOf(dbPath_));
}

ErrorCodeString SearchConnection::open()
{
    return ensureOpen();
}

bool SearchConnection::hasLocalSearch()
{
    return ensureOpen().errorCode == 0 && connection_->companionConfirmed();
}

bool SearchConnection::mayHaveLocalSearch()
{
    return ensureOpen().errorCode == 0 && connection_->companionAttached();
}

int SearchConnection::structuresMade()
{
    return ensureOpen().errorCode == 0 ? connection_->structuresMade() : 0;
}

bool SearchConnection::makingRuns()
{
    return ensureOpen().errorCode == 0 && FileTraffic::instance().makingRuns(connection_->fileName());
}

QStringList SearchConnection::mainIndexes()
{
    KeyValueArray rows;
    const SqlStatement names(QStringLiteral("SELECT \"name\" FROM main.\"sqlite_master\" WHERE \"type\" = 'index' "
                                            "AND substr(\"name\", 1, length(?1)) = ?1 "
                                            "AND EXISTS (SELECT 1 FROM pragma_function_list WHERE \"name\" = 'kelm_has')"),
                             {SearchTableNames::localIndexPrefix()});
    QStringList out;
    if (run(names, &rows).errorCode != 0)
        return out;
    for (const KeyValues& row : qAsConst(rows))
        out << row.value(QStringLiteral("name"));
    return out;
}

ErrorCodeString SearchConnection::ensureOpen()
{
    if (connection_ && fileIdentity() != openedFile_)
        close();
    if (!connection_) {
        if (!QFileInfo::exists(dbPath_))
            return ErrorCodeString(101, QStringLiteral("Database does not exist: ") + dbPath_);
        auto connection = std::make_unique<SqliteConnection>();
        connection->setYieldsToWriters(true);
        connection->setCancelCheck(stopCheck());
        if (request_ != 0)
            connection->setRequest(request_);
        connection->setInRequest(inRequest_);
        {
            QMutexLocker lock(&mutex_);
            opening_ = connection.get();
        }
        const ErrorCodeString opened = connection->open(dbPath_, true, false);
        QMutexLocker lock(&mutex_);
        opening_ = nullptr;
        if (opened.errorCode != 0)
            return opened;
        connection_ = std::move(connection);
        openedFile_ = fileIdentity();
    }
    return ErrorCodeString();
}

ErrorCodeString SearchConnection::prepareAhead(const SqlStatement& statement, bool searchTables)
{
    if (statement.sql.isEmpty())
        return ErrorCodeString();
    const ErrorCodeString opened = ensureOpen();
    if (opened.errorCode != 0)
        return opened;
    if (isCancelled() || tablesMade())
        return ErrorCodeString(1000 + SQLITE_INTERRUPT, QStringLiteral("interrupted"));
    return connection_->prepareAhead(statement, searchTables);
}

ErrorCodeString SearchConnection::run(const SqlStatement& statement, KeyValueArray* rows, bool searchTables,
                                     const SqlWayRan& ran)
{
    if (statement.sql.isEmpty())
        return ErrorCodeString(1111, QStringLiteral("Empty SQL string"));
    const ErrorCodeString opened = ensureOpen();
    if (opened.errorCode != 0)
        return opened;
    const int before = rows ? rows->size() : 0;
    const ErrorCodeString made(kTablesMade, QStringLiteral("The search tables were made meanwhile"));
    // The ways of the run that gives the result, told once it is known (a
    // run started again tells its own).
    QVector<std::function<void()>> told;
    const SqlWayRan kept = [&](const SqlStatement& way, qint64 nanoseconds, int n, const ErrorCodeString& error) {
        told << [&ran, way, nanoseconds, n, error] { ran(way, nanoseconds, n, error); };
    };
    const auto telling = [&](const ErrorCodeString& error) {
        for (const auto& tell : qAsConst(told))
            tell();
        return error;
    };
    for (;;) {
        told.clear();
        if (isCancelled())
            return ErrorCodeString(1000 + SQLITE_INTERRUPT, QStringLiteral("interrupted"));
        if (tablesMade())
            return made;
        const SqlWayRan& tell = ran ? kept : ran;
        const ErrorCodeString result = searchTables ? connection_->runSearchBatch({statement}, rows, tell)
                                                    : connection_->runBatch({statement}, rows, tell);
        // Stopped by the watch: interrupted, or a wait for a lock given up.
        if (result.errorCode != 0 && !isCancelled() && tablesMade())
            return telling(made);
        // Every piece of the making commits with a lock this read holds, so
        // it would start again after each, for as long as the making runs.
        // Once the search had its grace it waits for the making's end
        // instead (whole, stopped at any piece, or its builder closed), and
        // is asked again then; before, it starts again once the piece is
        // done, and the next piece gives it its grace. (Told by the piece:
        // one that stopped it may have ended already.)
        const bool byPiece = connection_->takeStoppedByPiece() || pieceWaits();
        if (result.errorCode != 0 && !isCancelled() && watchedMade_ >= 0 && byPiece) {
            if (connection_->requestGraced())
                connection_->waitWhileMaking(watchedMade_, [this] { return isCancelled(); });
            else
                connection_->waitForPieceEnd([this] { return isCancelled(); });
            if (rows)
                rows->resize(before);
            continue;
        }
        // Interrupted for a save, not cancelled: the same search again, once
        // the save has let go of the file.
        if (result.errorCode == 1000 + SQLITE_INTERRUPT && !isCancelled()) {
            if (rows)
                rows->resize(before);
            continue;
        }
        return telling(result);
    }
}
