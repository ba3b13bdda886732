#pragma once

#include "database/sqlite/FileLooks.h"

#include <QString>
#include <QtGlobal>

struct sqlite3;

// The search file as a file beside kelm.db, before SQLite reads it: looked
// at by its name alone (a link is never followed), the user's own, made
// with kelm.db's mode, its header as the program makes it; and its journal,
// which SQLite opens by its name, looked at the same way. A hot journal of
// it is never played: the file is a cache, removed with its journal. A file that is not the
// program's is moved out of the way by its name, never emptied: a link or
// a second name of a file loses that name to a new file, any other file
// is renamed beside kelm.db ("kelm-search.db.foreign-<date and time>",
// its journal with it; of those set aside there only the newest stays).
// Files that a connection found in doubt are remembered by their
// device and inode until a writable connection has replaced them. The
// plain looks at a file it takes from FileLooks.
class SearchFileCheck
{
public:
    static constexpr int kPageSize = 4096;

    // What is at the search file's name, by lstat().
    struct Look
    {
        FileLooks::Id id;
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
    // Why the file at `path` is not one the program may open as its own: a
    // link, not a regular file, of more than one name, another user's, or
    // one the user cannot write; `hot`, when given, is set when its first
    // byte is not zero (a journal's header not zeroed). Opened without
    // blocking (a FIFO may stand there) and without following a link, and
    // looked at again when it went or changed meanwhile (a commit makes
    // and removes its journal). Empty when it is missing (`missing` set)
    // or may be.
    static QString fileProblem(const QString& path, bool* missing, bool* hot = nullptr);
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
    // A file beside a hot journal is the program's cache when its header is
    // one the program makes (its length may be the unfinished commit's):
    // it goes with its journal, never kept. False when it cannot be read.
    static bool cacheBesideHotJournal(const QString& path);
    // SQLite's own check of the pages of an attached file (`schema`) alone:
    // why they are not whole, empty when they are. `unread` is set when
    // the check could not end (SearchSql::passing(): a lock, an interrupt, memory),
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
    static void doubt(const FileLooks::Id& id, bool own, const QString& why);
    static bool doubted(const FileLooks::Id& id, bool* own = nullptr, QString* why = nullptr);
    static void forget(const FileLooks::Id& id);
};
