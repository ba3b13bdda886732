#pragma once

#include <QString>
#include <QStringList>

// The super-journals that SQLite leaves beside kelm.db when a commit spanning
// it and the files it attaches is killed. SQLite removes one only while it
// rolls back a hot journal that names it, so one that no hot journal names
// stays for good. Run before the first connection to the files opens (the
// program runs once per user).
class StaleSuperJournals
{
public:
    // Removes, from the folder of the first of `databases` (kelm.db and the
    // files it attaches), every super-journal of these files that no hot
    // journal names: neither a journal of these files nor one that the
    // super-journal's own list gives, nor one whose file name a hot journal
    // gives at a path where none stands (the folder was moved). Only files
    // named as SQLite names them are looked at. Returns the paths removed.
    static QStringList remove(const QStringList& databases);

    // Whether `fileName` is a super-journal name SQLite gives the database
    // named `databaseName`: that name, "-mj", six upper-case hexadecimal
    // digits, "9" and two more.
    static bool isSuperJournalName(const QString& fileName, const QString& databaseName);

    // The super-journal that the journal at `journalPath` names in the record
    // at its end; empty when it names none (no record, or a damaged one).
    static QString namedBy(const QString& journalPath);

    // SQLite's rule for a hot journal, with no other connection open: the
    // database has pages, and its journal exists with a header not zeroed.
    // The journal is opened without blocking, and only when it is a regular
    // file.
    static bool hasHotJournal(const QString& databasePath);
    // Why what stands at the journal's name of `databasePath` is no journal
    // SQLite could use (a link, a FIFO, a folder), naming it; empty when
    // nothing or a regular file stands there.
    static QString notAJournal(const QString& databasePath);
};
