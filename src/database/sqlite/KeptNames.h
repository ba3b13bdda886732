#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class HeldFolder;

// The names of what the start keeps in Archives, so that an ordinary
// SQLite open of any of them reads it as kept and changes nothing. SQLite
// takes "<name>-journal", "<name>-wal" and "<name>-shm" for the journal,
// log and shared-memory file of the database "<name>": a first read plays
// a hot journal into the copy (or deletes it beside a missing or empty
// one), and a close checkpoints a log into it. What is kept beside a copy
// "<base>.db" is "<base>.journal", "<base>.wal" and "<base>.shm", which
// SQLite pairs with nothing. A copy has its own name only once it is whole
// (HeldFolder's passing name until then), and the copy of kelm.db made
// before a play is made whole only after what is kept beside it.
class KeptNames
{
public:
    KeptNames() = delete;

    // The name of what SQLite names "<database>`sqliteSuffix`" ("-journal",
    // "-wal", "-shm"), kept beside the copy "<base>.db".
    static QString beside(const QString& base, const QString& sqliteSuffix);

    // A pair kept by an earlier version ("beforeJournal-<ms>.db-journal"
    // beside "beforeJournal-<ms>.db", "orphanJournal-<ms>.db-journal", ...)
    // renamed to the names above. Names in the folder.
    struct Renamed
    {
        QString from;
        QString to;
    };
    // Renames them all in `folder` (never over a name that stands) and
    // syncs it; `failed` gets the names that could not be renamed.
    static QVector<Renamed> renameOldPairs(const HeldFolder& folder, QStringList* failed = nullptr);

    // What a write cut off left in `folder`: files under a passing name,
    // and what was kept beside a copy of kelm.db that was never made whole
    // (the play waits for the copy: nothing of it was played). The names
    // removed.
    static QStringList removePartial(const HeldFolder& folder);
};
