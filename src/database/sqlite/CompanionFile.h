#pragma once

#include "core/ErrorCodeString.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>

struct sqlite3;

// A file that the program keeps beside a database file, attached to the
// connections of that file, whose upkeep rides on their transactions.
// SqliteConnection calls it at these points and knows nothing else of it.
class CompanionFile
{
public:
    // Makes the companion of each connection that may attach one; the
    // search registers its own (SearchCompanion). With none registered,
    // connections have no companion.
    using Maker = std::function<std::unique_ptr<CompanionFile>()>;
    static void setMaker(Maker maker);
    // A new companion; null with no maker.
    static std::unique_ptr<CompanionFile> make();
    static bool hasMaker();

    // A read of the companion that found it not confirmed (not whole, not
    // this file's, or gone meanwhile): nothing of it ran.
    static constexpr int kNotConfirmed = 1120;

    virtual ~CompanionFile() = default;

    // The connection opened `fileName` (as SQLite names it).
    virtual void opened(sqlite3* db, const QByteArray& fileName, bool readOnly) = 0;
    // Between transactions: attaches the companion when it is due. True
    // when it was attached now to a writable connection, so that guard()
    // is to run at once in a write transaction of its own.
    virtual bool attach(sqlite3* db) = 0;
    virtual bool attached() const = 0;
    // The schema name it is attached under.
    virtual QString schemaName() const = 0;
    // A write transaction took its lock; nothing is written yet. `aside`:
    // it leaves the companion as it is (standAside()) and does not look at
    // it, whose lock it does not hold (a piece may be committing it).
    virtual void begun(sqlite3* db, bool aside = false) = 0;
    // A row of the main file was inserted, updated or deleted.
    virtual void rowChanged(int op, const char* table, qint64 rowid) = 0;
    // A savepoint begins, or its changes are rolled back.
    virtual void savepoint() = 0;
    virtual void rolledBackToSavepoint() = 0;
    // In a write transaction, before anything writes to the companion: one
    // holding what the program does not make there is emptied (and made
    // again after the commit unless `remakeLater` is false).
    virtual ErrorCodeString guard(sqlite3* db, bool remakeLater) = 0;
    // Before the COMMIT of a write transaction: the companion follows
    // what the transaction wrote. `runsAgain`: the transaction can run
    // again without the companion's part, so a part that finds the disk
    // full fails it (the room is then given back, giveRoomBack()); else
    // the companion leaves its part out itself.
    virtual ErrorCodeString beforeCommit(sqlite3* db, bool runsAgain = false) = 0;
    // The bytes the companion's file and its journal hold on the disk.
    virtual qint64 bytesHeld(sqlite3* db) = 0;
    // Outside a transaction: the companion's room on the disk given back
    // (its file and journal cut to nothing under both files' locks), to be
    // made again; `given` gets the bytes.
    virtual ErrorCodeString giveRoomBack(sqlite3* db, qint64* given) = 0;
    // The open write transaction leaves the companion as it is, and it is
    // made again after (the transaction runs again without its part).
    virtual void standAside() = 0;
    // Before the COMMIT of a transaction that kept the companion itself
    // (a piece of its making).
    virtual ErrorCodeString beforeOwnCommit(sqlite3* db) = 0;
    // The transaction ended, committed or not.
    virtual void ended(bool committed) = 0;
    // In the open transaction: the companion may be read by `reads` (the
    // statements a read runs; none: any of it). While it is being made the
    // parts made already serve the reads of them alone.
    virtual bool confirmed(sqlite3* db, const QStringList& reads = QStringList()) = 0;
    // A read found it not confirmed.
    virtual void notConfirmed() = 0;
    // A read of it failed (other than by an interrupt) in `statement`: it
    // is made again when the failure says it is damaged.
    virtual void failed(sqlite3* db, const ErrorCodeString& error, const QString& statement) = 0;
    // The connection closes, outside a transaction; nothing of this fails.
    virtual void closing(sqlite3* db) = 0;
};
