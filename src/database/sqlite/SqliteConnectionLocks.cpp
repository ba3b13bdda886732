// The waits for a lock, and the write locks a transaction begins with.
#include "database/sqlite/SqliteConnection.h"

#include "database/sqlite/SqliteConnectionInternal.h"
#include "database/sqlite/WriterWaits.h"

#include <sqlite3.h>

#include <atomic>

namespace {

// Writer waits that are not counted against the writer's time-out.
std::atomic<qint64> waitsForPieces{0};
// Waits that ran out their time: a writer's, and a builder's piece's while
// a connection of this process waited for it.
std::atomic<qint64> writerWaitsRunOut{0};
std::atomic<qint64> awaitedPiecesRunOut{0};

// About how long (ms) a lock is waited for before SQLITE_BUSY is answered:
// a reader waits out a save; a writer waits for readers that give way.
constexpr int kReaderWaitMs = 10000;
constexpr int kWriterWaitMs = 2000;
std::atomic<int> writerWaitMs{kWriterWaitMs};
// A piece that waited this long, while a writer of this process waits, gives
// way to it: the holder is then not a reader of this process (they let go
// at once) but another program or the writer itself.
constexpr int kPieceGivesWayMs = 50;

} // namespace

int SqliteConnection::busyWait(void* self, int attempts)
{
    SqliteConnection& c = *static_cast<SqliteConnection*>(self);
    if (c.cancelled_ && c.cancelled_())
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
    if (c.waited_ >= (reader ? kReaderWaitMs : c.builds_ ? sqlite_connection::kBuilderWaitMs : writerWaitMs.load())) {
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

bool SqliteConnection::wantsSpillLock() const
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

void SqliteConnection::pickLock(const char* schema, QString* text)
{
    // Picked outside the transaction: a read in it would take a lock that
    // cannot wait for the write lock.
    text->clear();
    const QString quoted = QString::fromUtf8(schema).replace(QLatin1Char('"'), QLatin1String("\"\""));
    const QByteArray sql = QStringLiteral("SELECT name FROM \"%1\".sqlite_master WHERE type = 'table' AND rootpage > 0 "
                                          "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rootpage LIMIT 1")
                               .arg(quoted)
                               .toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, sql.constData(), sql.size(), &raw, nullptr) == SQLITE_OK
        && sqlite3_step(raw) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
        *text = QStringLiteral("DELETE FROM \"%1\".\"%2\" WHERE 0")
                    .arg(quoted, QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")));
    }
    sqlite3_finalize(raw);
}

int SqliteConnection::takeLock(const QString& text, ErrorCodeString* error)
{
    sqlite3_stmt* stmt = statements_.statement(db_, text, *error);
    if (!stmt)
        return SQLITE_ERROR;
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE)
        *error = lastError();
    sqlite3_reset(stmt);
    return rc;
}

void SqliteConnection::endMainOnly()
{
    if (!mainOnly_ || (db_ && !sqlite3_get_autocommit(db_)))
        return;
    mainOnly_ = false;
    FileTraffic::instance().endMainOnly(fileName_);
}

const QByteArray* SqliteConnection::writerFile() const
{
    return !builds_ && !yields_ && !readOnly_ ? &fileName_ : nullptr;
}

ErrorCodeString SqliteConnection::beginWrite(const char* otherwise, bool piece, bool companionAside)
{
    const bool attached = companion_ && companion_->attached();
    const WriterWaits waiting(writerFile());
    const bool heldOfLate = !companionAside && companionHeldOfLate();
    // A builder's piece takes the companion's write lock, and kelm.db's
    // read lock (it reads kelm.db, and its commit writes the companion
    // alone): readers of kelm.db alone go on beside it. A writer takes
    // kelm.db's lock, and the companion's too while a piece may run: a
    // companion it had read first could not wait for a piece's lock when
    // it comes to write it.
    const bool writer = attached && writerFile();
    piece = piece && attached;
    const QByteArray companionSchema = attached ? companion_->schemaName().toUtf8() : QByteArray();
    // A write transaction on both files would make every commit one of two
    // files, with a super-journal and its syncs, also when the search file
    // is left as it was: both are locked only beside a piece.
    for (int attempt = 0; attached && attempt < 2; ++attempt) {
        if (companionLock_.isEmpty() && (piece || writer))
            pickLock(companionSchema.constData(), &companionLock_);
        if (mainLock_.isEmpty())
            pickLock("main", &mainLock_);
        // A search file without a table yet: its first write makes page 1
        // (its journal then looks hot), so kelm.db's lock stands for it.
        const bool onCompanion = piece && !companionLock_.isEmpty();
        bool both = false;
        if (writer && !companionLock_.isEmpty() && !mainOnly_) {
            mainOnly_ = FileTraffic::instance().beginMainOnly(fileName_);
            both = !mainOnly_ && !companionAside && !heldOfLate;
        }
        const QString& first = onCompanion ? companionLock_ : mainLock_;
        if (first.isEmpty())
            break;
        ErrorCodeString result = exec("BEGIN TRANSACTION;");
        if (result.errorCode != 0) {
            endMainOnly();
            return result;
        }
        int rc = takeLock(first, &result);
        if (rc == SQLITE_DONE && both) {
            rc = takeLock(companionLock_, &result);
            // Its lock held past the wait (by another program: a piece's
            // waits do not count): the save goes on without its part, and
            // it is made again after, rather than the save failing.
            if ((rc & 0xFF) == SQLITE_BUSY && !piece && !sqlite3_get_autocommit(db_)) {
                noteCompanionHeld();
                companion_->begun(db_, true);
                return ErrorCodeString();
            }
        }
        if (rc == SQLITE_DONE && onCompanion)
            rc = takeLock(QStringLiteral("SELECT 1 FROM main.sqlite_master LIMIT 1"), &result);
        if (rc == SQLITE_DONE) {
            // Without the companion's lock beside a piece: its part left out.
            companion_->begun(db_, writer && (companionAside || heldOfLate));
            return ErrorCodeString();
        }
        rollBack();
        // Busy or interrupted: as a write lock taken at BEGIN fails. A table
        // gone meanwhile: another.
        if ((rc & 0xFF) != SQLITE_ERROR && (rc & 0xFF) != SQLITE_SCHEMA)
            return result;
        mainLock_.clear();
        companionLock_.clear();
    }
    if (writer && !mainOnly_)
        mainOnly_ = FileTraffic::instance().beginMainOnly(fileName_);
    const ErrorCodeString result = exec(otherwise);
    if (result.errorCode == 0 && companion_ && !sqlite3_get_autocommit(db_))
        companion_->begun(db_);
    endMainOnly();
    return result;
}

qint64 SqliteConnection::waitsForPiecesMade()
{
    return waitsForPieces.load();
}

qint64 SqliteConnection::writerWaitsRunOutMade()
{
    return writerWaitsRunOut.load();
}

qint64 SqliteConnection::awaitedPiecesRunOutMade()
{
    return awaitedPiecesRunOut.load();
}

void SqliteConnection::setWriterWaitMs(int ms)
{
    writerWaitMs = ms > 0 ? ms : kWriterWaitMs;
}
