#pragma once

#include "core/FileId.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>

class HeldFolder;

// The journals beside kelm.db that are not its own, set aside before any
// connection reads it (a read plays a hot journal into whatever file
// stands at the name). A rollback journal or write-ahead log beside a
// missing or empty file was left by a file that is gone; a write-ahead log
// beside a file whose header says rollback (SQLite writes the WAL mark
// before the log's first frame, and takes it back only once the log is
// checkpointed and gone) is another file's. A hot journal beside a file is
// that file's only when the record of page 1 that SQLite would play is the
// file's page 1, byte for byte, with the file's page size. One whose record
// is of the counter one below the file's (its own commit cut off after it
// wrote page 1, or a copy one commit behind, or another program's file) and
// one without such a record (its size is all that ties it) are untied: the
// file and the journal are copied to Archives before it is played, and so
// are the file, its log and its shared-memory file before a write-ahead log
// beside a header that says WAL is read (this program never leaves the file
// in WAL mode). A file that is no SQLite database has no journal.
// Journals are read without blocking or following a link, and only while
// no other connection holds the file's write lock; a journal that is not
// hot, or that SQLite would not play, is left to SQLite.
class ForeignJournals
{
public:
    ForeignJournals() = delete;

    enum class Why {
        // Beside a missing or empty file.
        NoDatabase,
        // A hot journal written for another file.
        OtherFile,
        // A write-ahead log beside a file whose header says rollback
        // (`with`: where its shared-memory file went, if there was one).
        OtherWal,
        // Not moved: `from` (the file) was copied to `to`, its untied
        // journal to `with`, and the journal is played: it holds no
        // record of page 1,
        KeptBeforePlay,
        // or one of a change counter one below the file's,
        KeptCounterAhead,
        // or the file's header says WAL and `with` is its write-ahead log
        // (`also`: its shared-memory file).
        KeptBeforeCheckpoint,
    };
    struct SetAside
    {
        QString from;
        QString to;
        Why why = Why::NoDatabase;
        QString with;
        QString also;
    };
    struct Result
    {
        QVector<SetAside> setAside;
        // A hot journal of the file's own stays: the first read plays it.
        bool ownHotJournal = false;
        // What the first read plays (or reads through) is not tied to the
        // file: the file was kept first, and is checked whole once read.
        bool untied = false;
        // Why a move or copy failed (what was moved before it stays moved).
        QString error;
        // The hot journal names a super-journal in this folder, where none
        // stands, and one of that name stands beside the file: the data
        // folder was moved in the middle of a commit. Nothing was changed,
        // and the start must not go on (a read would drop the journal).
        QString superJournalFolder;
    };

    // Moves what is not the database's own into the folder held by a
    // rename (orphanJournal-<ms>.journal, orphanWal-<ms>.wal,
    // foreignJournal-<ms>.journal, foreignWal-<ms>.wal with
    // foreignWal-<ms>.shm), and copies what an untied journal or log
    // overwrites (beforeJournal-<ms>.db with beforeJournal-<ms>.journal;
    // beforeWal-<ms>.db with beforeWal-<ms>.wal and .shm), where the
    // folder's disk has room for the copies: nothing is deleted or played,
    // and nothing is kept under a name SQLite pairs with another (see
    // KeptNames). Each is told only where it stands at the folder's path.
    // Run before the first connection to the file opens. `before` is told
    // of each move or copy (`with`: the -shm to go with a -wal) before it
    // is made.
    static Result setAside(const QString& databasePath, const HeldFolder& folder,
                           const std::function<void(const SetAside&)>& before = {});

    // What a put-back is to find, as the mark of the step recorded it.
    struct Recorded
    {
        // kelm.db's device and inode when it was kept (null: not compared).
        FileId file;
        // The copy's size and hash (record()) when it was kept.
        qint64 keptSize = -1;
        QByteArray keptHash;
        // A put-back cut off, to be made whole: kelm.db's size and hash
        // before it wrote it (-1: none cut off), and the copy of it then.
        qint64 playedSize = -1;
        QByteArray playedHash;
        QString played;
    };
    // Puts `kept` (a copy in the folder held, made before an
    // untied play) back in place of the database, byte for byte, through
    // SQLite's descriptor of the file under its exclusive lock, synced; a
    // -wal and -shm beside the file go (kept beside the copy). Nothing is
    // written where the copy is not as `recorded` (its size and hash), or
    // the file locked is not `recorded.file`; nor, to make a put-back cut
    // off whole, where the file is not what that one left (the copy's
    // bytes or those of the file before it, each stretch). With
    // `keepPlayed` the file as it stands is first copied to a new
    // playedJournal-<ms>.db beside `kept`. `before` is told (with `played`
    // and the file's size and hash as it stands) before anything is made or
    // written.
    struct PutBack
    {
        QString played;
        qint64 playedSize = -1;
        QByteArray playedHash;
        QString error;
        // Nothing was written: the files are not as recorded (`error`
        // says how).
        bool notAsRecorded = false;
    };
    static PutBack putBack(const QString& databasePath, const HeldFolder& folder, const QString& kept, bool keepPlayed,
                           const Recorded& recorded, const std::function<void(const PutBack&)>& before = {});

    // The size and hash (SHA-256, hex) of the regular file at `path`, read
    // without following a link or blocking; false where it cannot be read.
    static bool record(const QString& path, qint64* size, QByteArray* hash);
    // The database file's device and inode as SQLite's descriptor of it
    // says, under its shared lock; null where it cannot be opened or
    // locked.
    static FileId lockedId(const QString& databasePath);

    // The file's header says rollback journal (write and read versions
    // 1/1): a write-ahead log beside it is not its own.
    static bool headerSaysRollback(const QString& databasePath);
};
