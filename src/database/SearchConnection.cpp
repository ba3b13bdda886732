/*
 * Runs searches on a read-only connection that is opened at first use and opened again when the
 * database or its search file is another one than before. run() goes through ensureOpen(), then
 * repeats a search that gave way to a save until it ends or is cancelled. The mutex guards
 * replacing the connection against interrupt().
 */
#include "database/SearchConnection.h"

#include "database/LocalSearch.h"
#include "database/SqliteConnection.h"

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
        connection_->setCancelCheck(cancelled_);
}

void SearchConnection::interrupt()
{
    // Held during the call, so that close() cannot destroy the connection while it is being
    // interrupted.
    QMutexLocker lock(&mutex_);
    if (connection_)
        connection_->interrupt();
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
    // A missing file counts as 0, so a search file that appears or vanishes changes
    // fileIdentity().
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

bool SearchConnection::hasLocalSearch()
{
    return ensureOpen().errorCode == 0 && connection_->companionConfirmed();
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
        connection->setCancelCheck(cancelled_);
        const ErrorCodeString opened = connection->open(dbPath_, true, false);
        if (opened.errorCode != 0)
            return opened;
        // Locked only to publish the opened connection: interrupt() does not wait for open(), and
        // finds no connection until this point. A failed open leaves none behind, so the next call
        // tries again.
        QMutexLocker lock(&mutex_);
        connection_ = std::move(connection);
        openedFile_ = fileIdentity();
    }
    return ErrorCodeString();
}

ErrorCodeString SearchConnection::run(const SqlStatement& statement, KeyValueArray* rows, bool searchTables)
{
    if (statement.sql.isEmpty())
        return ErrorCodeString(1111, QStringLiteral("Empty SQL string"));
    const ErrorCodeString opened = ensureOpen();
    if (opened.errorCode != 0)
        return opened;
    const int before = rows ? rows->size() : 0;
    for (;;) {
        if (isCancelled())
            return ErrorCodeString(1000 + SQLITE_INTERRUPT, QStringLiteral("interrupted"));
        const ErrorCodeString result = searchTables ? connection_->runSearchBatch({statement}, rows)
                                                    : connection_->runBatch({statement}, rows);
        // Interrupted for a save, not cancelled: the same search again, once
        // the save has let go of the file.
        if (result.errorCode == 1000 + SQLITE_INTERRUPT && !isCancelled()) {
            // Drops what the broken-off attempt appended and keeps the caller's earlier rows: with
            // 10 on entry and 3 added, it goes back to 10. Without this the repeated search would
            // return rows twice.
            if (rows)
                rows->resize(before);
            continue;
        }
        return result;
    }
}
