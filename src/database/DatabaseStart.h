#pragma once

#include "core/ErrorCodeString.h"
#include "database/sqlite/ForeignJournals.h"
#include "instruments/types/Version.h"

#include <QString>
#include <QVector>

class DatabaseHandle;

// What the start does with kelm.db before anything else uses it, and what
// it found, step by step: the journals beside it that are not its own set
// aside (or kelm.db kept before an untied one is played, checked whole
// after, and put back where the check fails), the
// stale super-journals removed, the file's header and schema
// read (a read that cannot be made stops it, the file as it is), a quick
// check after its own hot journal was played, the archive of another
// schema, the set-aside of one the program cannot use, the initialisation
// and the lookup indexes. Its search file is used only once the file was
// read. What it moved or archived is told (Step::tell) until the caller
// says it was shown (told()): a mark ".<name>.untold" beside the file in
// Archives, written before the move or copy it names, keeps it for the
// next start when this one ends before. A play waits for its copy and the
// mark that records it (size and hash); a start killed in the play or its
// check goes on from that copy where the journal stands beside kelm.db as
// it was kept, and a put-back cut off is made whole only where kelm.db and
// the copy are as its mark recorded them.
class DatabaseStart
{
public:
    DatabaseStart() = delete;

    // A step of an earlier start that ended before it was told comes
    // first, as it was then, with `earlier` set.
    enum class Kind {
        FolderSetAside,      // what stood at `path` (Temp) moved to `to`, for `detail`; a folder made
        NotAJournal,         // stops: `detail` says what stands at `path`
        JournalSetAside,     // `path` moved to `to`, for `why` (`with`: where its -shm went)
        JournalKept,         // `path` copied to `to`, its untied journal (or -wal) to `with`
                             // (its -shm to `also`); then played and checked
        JournalPutBack,      // `path` put back from `to` after the play of `with` failed the
                             // check (`detail` says why); the played file copied to `played`
        JournalsFailed,      // stops: `detail` says why a move or copy failed
        DataFolderMoved,     // stops: a cut-off commit's super-journal was made in the folder `detail`
        SuperJournalRemoved, // `path`
        SchemaFound,         // `version`; `empty`, `sqliteHeader` of the file
        Checked,             // quick check after its own journal was played, integrity check
                             // after an untied one (and of the file put back)
        ReadFailed,          // stops: `error`, the file as it is; `rollbackHeader` of the file
        SearchFile,          // the search file `path` is used from here on
        Archived,            // copied to `to` (its bytes alone: `plainCopy`)
        ArchiveFailed,       // stops: `error`
        SetAside,            // moved to `to`: `error` says why it cannot be used
        SetAsideFailed,      // stops: `error`
        Initialised,         // made or upgraded; `error` when it failed
        NoIndexes,           // the lookup indexes could not be made: `error`
        KeptRenamed,         // `path`, kept by an earlier version under a name SQLite pairs
                             // with a copy, renamed to `to`
    };
    struct Step
    {
        Kind kind = Kind::Initialised;
        QString path;
        QString to;
        QString with;
        QString also;
        QString played;
        QString detail;
        ErrorCodeString error;
        ForeignJournals::Why why = ForeignJournals::Why::NoDatabase;
        Version version;
        bool empty = false;
        bool sqliteHeader = true;
        bool plainCopy = false;
        // The file's header says rollback: what stands at its -wal's and
        // -shm's names is no file of its own.
        bool rollbackHeader = false;
        // Said to the user.
        bool tell = false;
        // Read from the mark of an earlier start.
        bool earlier = false;
        // The mark that keeps it until told; empty when none was written.
        QString mark;
        // Of a kept or put-back file: what a start killed before it was
        // done leaves to the next ("check": the check of the play, or of
        // the file put back; "put back": the put-back, not yet written
        // whole), with kelm.db's device and inode then.
        QByteArray pending;
        QByteArray fileId;
        // Of a kept file: the copy's size and hash once it was whole. Of a
        // put-back: kelm.db's before it was written.
        qint64 keptSize = -1;
        QByteArray keptHash;
        qint64 playedSize = -1;
        QByteArray playedHash;
        // Of a put-back cut off: why it was not made whole (kelm.db is not
        // as it left it, or the copy not as it was kept), kelm.db kept as
        // it stands.
        QString notRedone;
    };

    // Makes the start's folder `archives` as OwnFolder::make() does (a link
    // at its name loses it, anything else is set aside), for what is kept
    // before the start; empty, or why not.
    static QString makeArchives(const QString& archives);
    // The start of `db`'s file (kelm.db) with the folder `archives`. It
    // makes Archives and the Temp beside the file first (what it sets
    // aside for Temp is told); what it writes in them is made through each
    // folder held open, and told only where it stands. Ends at the first
    // step that stops (stops()); the connection is closed then.
    static QVector<Step> run(DatabaseHandle& db, const QString& archives);
    static bool stops(Kind kind);
    // The steps of `steps` that are told, naming only the files that stand.
    static QVector<Step> toTell(const QVector<Step>& steps);
    // Their marks go: the user has been told.
    static void told(const QVector<Step>& steps);

};
