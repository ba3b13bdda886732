// The commit, and a save run again without the companion's part when that
// part failed it, or when the disk filled while the companion held room.
#include "database/sqlite/SqliteConnection.h"

#include "database/sqlite/WriterWaits.h"

#include <QDebug>

#include <sqlite3.h>

namespace {

// The lock the connection holds on one of its files (SQLITE_LOCK_*), -1
// when the file does not say.
int lockOf(sqlite3* db, const char* schema)
{
    int lock = -1;
    return sqlite3_file_control(db, schema, SQLITE_FCNTL_LOCKSTATE, &lock) == SQLITE_OK ? lock : -1;
}

bool isFull(const ErrorCodeString& result)
{
    return result.errorCode == 1000 + SQLITE_FULL;
}

} // namespace

ErrorCodeString SqliteConnection::commit()
{
    ErrorCodeString result = companion_ ? companion_->beforeCommit(db_, replay_.whole()) : ErrorCodeString();
    if (result.errorCode == 0) {
        // Its wait for the exclusive locks holds back a builder's next piece.
        const WriterWaits waiting(locks_.writerFile());
        result = exec("COMMIT;");
    }
    // A COMMIT that had kelm.db's exclusive lock (SQLite takes it first) and
    // waited in vain for the companion's (another program reads it) is
    // rolled back and runs again without its part; one that waited for
    // kelm.db's fails, as ever.
    const bool held = result.errorCode == 1000 + SQLITE_BUSY && !sqlite3_get_autocommit(db_) && companion_
                      && companion_->attached() && lockOf(db_, "main") == SQLITE_LOCK_EXCLUSIVE
                      && lockOf(db_, companion_->schemaName().toUtf8().constData()) < SQLITE_LOCK_EXCLUSIVE;
    // A disk full while the companion holds room: it gives its room back,
    // and the save runs again without its part.
    const bool full = isFull(result) && companion_ && companion_->attached();
    locks_.endMainOnly();
    if (companion_)
        companion_->ended(result.errorCode == 0);
    const bool replay = replay_.whole() && result.errorCode != 0 && (sqlite3_get_autocommit(db_) || held || full);
    if (held)
        locks_.noteCompanionLockHeld();
    if (!replay) {
        replay_.drop();
        return result;
    }
    return saveWithoutCompanion(result);
}

bool SqliteConnection::ranAgainForRoom(ErrorCodeString* result, int savepointAt)
{
    if (!isFull(*result) || !replay_.whole() || !companion_ || !companion_->attached()
        || companion_->bytesHeld(db_) == 0)
        return false;
    companion_->ended(false);
    bool begun = false;
    *result = beginWithoutCompanion(*result, &begun, savepointAt);
    return true;
}

void SqliteConnection::giveCompanionRoom(const ErrorCodeString& failure)
{
    if (!sqlite3_get_autocommit(db_) || companion_->bytesHeld(db_) == 0)
        return;
    qint64 given = 0;
    ErrorCodeString back;
    {
        // Its wait for the exclusive locks holds back a builder's next piece.
        const WriterWaits waiting(locks_.writerFile());
        back = companion_->giveRoomBack(db_, &given);
    }
    if (back.errorCode != 0)
        qWarning().noquote() << "Search file could not give its room back for a save that found the disk full ("
                                    + failure.toString() + "):"
                             << back.toString();
    else
        qWarning().noquote() << "Search file given back for a save that found the disk full:" << given
                             << "bytes; the save runs again without the search tables, which are made again once "
                                "the disk has room";
}

void SqliteConnection::startReplay(bool write)
{
    replay_.start(write && companion_ && companion_->attached());
}

ErrorCodeString SqliteConnection::beginWithoutCompanion(const ErrorCodeString& failure, bool* begun, int savepointAt)
{
    *begun = false;
    ReplayLog statements = replay_.take();
    // What SQLite left of the transaction goes; it runs again whole,
    // leaving the companion as it was (unpaired by this save, it is made
    // again).
    rollBack();
    if (isFull(failure))
        giveCompanionRoom(failure);
    qWarning().noquote() << "Search tables left out of a save, to be made again: it failed with them:"
                         << failure.toString();
    ErrorCodeString result = beginWrite("BEGIN IMMEDIATE TRANSACTION;", false, true);
    if (result.errorCode != 0)
        return result;
    *begun = true;
    companion_->standAside();
    int kept = 0;
    result = statements.forEach([&](const SqlStatement& statement) {
        ErrorCodeString ran = kept++ == savepointAt ? exec("SAVEPOINT kelm_batch;") : ErrorCodeString();
        return ran.errorCode != 0 ? ran : runStatement(statement, RowOutput());
    });
    return result.errorCode != 0 || kept > savepointAt ? result : exec("SAVEPOINT kelm_batch;");
}

ErrorCodeString SqliteConnection::saveWithoutCompanion(const ErrorCodeString& failure)
{
    bool begun = false;
    ErrorCodeString result = beginWithoutCompanion(failure, &begun);
    if (!begun)
        return result;
    if (result.errorCode == 0) {
        result = companion_->beforeCommit(db_);
        if (result.errorCode == 0)
            result = exec("COMMIT;");
    }
    locks_.endMainOnly();
    companion_->ended(result.errorCode == 0);
    if (result.errorCode != 0)
        rollBack();
    return result;
}
