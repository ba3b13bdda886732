#pragma once

#include <QString>
#include <QtGlobal>

struct sqlite3;
struct stat;

// The search file as a file beside kelm.db, before SQLite reads it: looked
// at by its name alone (a link is never followed), the user's own, made
// with kelm.db's mode, its header as the program makes it; and its journal,
// which SQLite opens by its name, looked at the same way. A hot journal of
// it is never played: the file is a cache, set aside with its journal. A file that is not the
// program's is moved out of the way by its name, never emptied: a link or
// a second name of a file loses that name to a new file, any other file
// is renamed beside kelm.db ("kelm-search.db.foreign-<date and time>",
// its journal with it; of those set aside there only the newest stays).
// Files that a connection found in doubt are remembered by their
// device and inode until a writable connection has replaced them.
class SearchFileCheck
{
public:
    static constexpr int kPageSize = 4096;

    struct Id
    {
        quint64 device = 0;
        quint64 inode = 0;
        bool isNull() const { return device == 0 && inode == 0; }
        bool operator==(const Id& o) const { return device == o.device && inode == o.inode; }
        bool operator!=(const Id& o) const { return !(*this == o); }
    };

    // What is at the search file's name, by lstat().
    struct Look
    {
        Id id;
        bool missing = false;
        // Why it is not the program's; empty when it may be.
        QString problem;
        // A link, or a file of more than one name (kelm.db's, say): its name
        // alone goes, whatever it names is left as it is.
        bool nameOnly = false;
        // The problem is its journal's header, not zeroed: SQLite would
        // play it. Known to be no commit under way only under kelm.db's
        // write lock, which the program's writers of the file hold.
        bool hotJournal = false;
    };
    static Look look(const QString& path, const QString& mainPath);
    static Id idOf(const QString& path);
    // Why the file at `path` is not one the program may open as its own: a
    // link, not a regular file, of more than one name, another user's, or
    // one the user cannot write; `hot`, when given, is set when its first
    // byte is not zero (a journal's header not zeroed). Opened without
    // blocking (a FIFO may stand there) and without following a link, and
    // looked at again when it went or changed meanwhile (a commit makes
    // and removes its journal). Empty when it is missing (`missing` set)
    // or may be.
    static QString fileProblem(const QString& path, bool* missing, bool* hot = nullptr);
    // A descriptor (to close) of the regular file at `path`, opened for
    // reading without following a link or blocking, and checked to be the
    // file lstat() found (`looked`, when given); -1 when there is none.
    static int openRegular(const QString& path, const struct stat* looked = nullptr);
    // The journal of a database file, as SQLite names it.
    static QString journalOf(const QString& path) { return path + QStringLiteral("-journal"); }
    // What stands at the journal's name of the search file at `path`: why
    // it is not a journal the program may use, or that it is hot (`hot`).
    static QString journalProblem(const QString& path, bool* hot);

    // Why a file's first 100 bytes are not a header the program makes (page
    // size, rollback journal, no reserved bytes, schema format 4, UTF-8,
    // a file no longer than its pages); empty when they are, or when the
    // file is empty (`size` 0).
    static QString headerProblem(const unsigned char* header, qint64 size);
    // The first 100 bytes of an attached file, through the connection's own
    // descriptor (another one, closed, would drop the process's locks on
    // the file); zeros past its end.
    static bool readHeader(sqlite3* db, const char* schema, unsigned char* header, qint64* size);
    static qint64 changeCounter(const unsigned char* header);
    // A connection holds the write lock of an attached file (`schema`):
    // its journal is that commit's.
    static bool commitUnderWay(sqlite3* db, const char* schema);
    // The errno of the last failed call on an attached file (`schema`) and
    // on its journal, through the connection's own descriptors; 0 where
    // none failed. SQLite keeps them for the file's life on the connection:
    // one passing failure stays, so only a change says a later call failed.
    struct IoErrors
    {
        int file = 0;
        int journal = 0;
        bool any() const { return file != 0 || journal != 0; }
        // A call failed since `before` was taken (with another errno).
        bool failedSince(const IoErrors& before) const
        {
            return (file != 0 && file != before.file) || (journal != 0 && journal != before.journal);
        }
    };
    static IoErrors ioErrors(sqlite3* db, const char* schema);
    // SQLite's own check of the pages of an attached file (`schema`) alone:
    // why they are not whole, empty when they are. `unread` is set when
    // the check could not end (passing(): a lock, an interrupt, memory),
    // which says nothing of the file.
    static QString pagesProblem(sqlite3* db, const char* schema, bool* unread);

    // A new empty file of kelm.db's mode; false when the name is taken.
    static bool create(const QString& path, const QString& mainPath);
    // Gives the file at `path` (not a link) kelm.db's mode.
    static void keepMode(const QString& path, const QString& mainPath);
    // Puts a new empty file in the place of what `look` found: the
    // program's own file (`own`), a link or a second name is replaced,
    // any other file renamed. The log's text of what was done; empty when
    // nothing could be.
    static QString replace(const QString& path, const QString& mainPath, const Look& look, bool own);

    // A file found in doubt (`why`): set aside at the next writable attach,
    // or removed when it is the program's own (`own`).
    static void doubt(const Id& id, bool own, const QString& why);
    static bool doubted(const Id& id, bool* own = nullptr, QString* why = nullptr);
    static void forget(const Id& id);
};
