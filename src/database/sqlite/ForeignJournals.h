#pragma once

#include <QString>
#include <QVector>

// The journals beside kelm.db that are not its own, set aside before any
// connection reads it (a read plays a hot journal into whatever file
// stands at the name). A rollback journal or write-ahead log beside a
// missing or empty file was left by a file that is gone. A hot journal
// beside a file is that file's only when the record of page 1 that SQLite
// would play holds the header the file has (its change counter), or the
// one the journal's commit wrote (the counter one higher; every commit
// journals page 1 when it writes the counter), with the file's page size.
// A journal without such a record had not reached its commit and never
// changed page 1, so the file's header still gives the size the journal
// began from. A file that is no SQLite database has no journal. Journals
// are read without blocking or following a link, and only while no other
// connection holds the file's write lock; a journal that is not hot, or
// that SQLite would not play, is left to SQLite.
class ForeignJournals
{
public:
    ForeignJournals() = delete;

    enum class Why {
        // Beside a missing or empty file.
        NoDatabase,
        // A hot journal written for another file.
        OtherFile,
    };
    struct SetAside
    {
        QString from;
        QString to;
        Why why = Why::NoDatabase;
    };
    struct Result
    {
        QVector<SetAside> setAside;
        // A hot journal of the file's own stays: the first read plays it.
        bool ownHotJournal = false;
        // Why a move failed (what was moved before it stays moved).
        QString error;
    };

    // Moves what is not the database's own into `folder` by a rename
    // (orphanJournal-<ms>.db-journal, orphanWal-<ms>.db-wal,
    // foreignJournal-<ms>.db-journal): nothing is deleted or played. Run
    // before the first connection to the file opens.
    static Result setAside(const QString& databasePath, const QString& folder);
};
