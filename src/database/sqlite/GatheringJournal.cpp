/*
 * Stands between SQLite and the real journal file, holding back runs of adjoining writes in one
 * buffer. Every write lands in the buffer or goes straight through; reads that overlap it, syncs,
 * size queries, cuts and closing flush it first, as does the database file through the callbacks
 * registered when the journal is wrapped. The buffer is a single stretch, so its start offset and
 * length are all that is needed to place it in the file.
 */
#include "database/sqlite/GatheringJournal.h"

#include "database/sqlite/GuardedDatabaseFile.h"
#include "database/sqlite/JournalAppends.h"

#include <algorithm>
#include <new>

static_assert(sizeof(GatheringJournal) <= size_t(WrappedFile::kShellBytes), "a journal fits before its real file");

namespace {
namespace gatheringjournal {

// Past this the appends are written at once.
constexpr int kMostGathered = 1 << 20;
// The most one write of the default VFS's takes (its unix file writes no
// more than 128 KiB a call).
constexpr int kMostWritten = 120 << 10;

} // namespace gatheringjournal
} // namespace

GatheringJournal::GatheringJournal(sqlite3_file* real, GuardedDatabaseFile* database)
    : WrappedFile(real)
    , database_(database)
{
}

// The object is built by placement new in memory SQLite owns, so it is never deleted, only
// destroyed in close(). `name` must be the pointer SQLite gave to xOpen, since
// sqlite3_database_file_object() accepts no copy of it.
void GatheringJournal::wrap(sqlite3_file* file, const char* name)
{
    sqlite3_file* real = WrappedFile::realIn(file);
    // The database file the journal is SQLite's for, when the guard opened
    // it: without it nothing is gathered.
    GuardedDatabaseFile* database = GuardedDatabaseFile::of(sqlite3_database_file_object(name));
    auto* journal = new (file) GatheringJournal(real, database);
    journal->pMethods = methods(versionOf(real));
    if (database) {
        GuardedDatabaseFile::Journal told;
        told.journal = journal;
        told.writeGathered = [](void* j) { return static_cast<GatheringJournal*>(j)->writeGathered(); };
        told.databaseClosed = [](void* j) { static_cast<GatheringJournal*>(j)->databaseClosed(); };
        database->journalOpened(told);
    }
}

const sqlite3_io_methods* GatheringJournal::methods(int version)
{
    return methodsOf<&GatheringJournal::answer>(version);
}

void GatheringJournal::answer(sqlite3_io_methods& m)
{
    m.xClose = [](sqlite3_file* f) { return static_cast<GatheringJournal*>(f)->close(); };
    m.xRead = [](sqlite3_file* f, void* buffer, int amount, sqlite3_int64 at) {
        return static_cast<GatheringJournal*>(f)->read(buffer, amount, at);
    };
    m.xWrite = [](sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 at) {
        return static_cast<GatheringJournal*>(f)->write(buffer, amount, at);
    };
    m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
        return static_cast<GatheringJournal*>(f)->truncate(size);
    };
    m.xSync = [](sqlite3_file* f, int flags) {
        auto* journal = static_cast<GatheringJournal*>(f);
        const int rc = journal->writeGathered();
        return rc != SQLITE_OK ? rc : journal->real()->pMethods->xSync(journal->real(), flags);
    };
    // The real file is shorter than what SQLite has written while appends are held, so they go out
    // before it is measured.
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
        auto* journal = static_cast<GatheringJournal*>(f);
        const int rc = journal->writeGathered();
        return rc != SQLITE_OK ? rc : journal->real()->pMethods->xFileSize(journal->real(), size);
    };
}

bool GatheringJournal::gathers() const
{
    return database_ && database_->gathersJournal();
}

int GatheringJournal::writeGathered()
{
    using gatheringjournal::kMostWritten;
    if (bytes_.isEmpty())
        return SQLITE_OK;
    int rc = SQLITE_OK;
    int done = 0;
    // 300 KiB goes out as 120, 120 and 60 KiB. After a failure part way nothing is dropped, and a
    // retry starts again from `at_`, putting the same bytes at the same offsets.
    for (; rc == SQLITE_OK && done < bytes_.size(); done += kMostWritten)
        rc = real()->pMethods->xWrite(real(), bytes_.constData() + done, std::min(kMostWritten, bytes_.size() - done),
                                      at_ + done);
    JournalAppends::countWrite();
    if (rc == SQLITE_OK)
        bytes_.resize(0);
    return rc;
}

int GatheringJournal::close()
{
    // What cannot be written now goes with the file.
    const int rc = writeGathered();
    bytes_.clear();
    // The database file must forget this journal before the destructor runs, or its callbacks
    // would reach a dead object.
    if (database_)
        database_->journalClosed(this);
    sqlite3_file* file = real();
    const int closed = file->pMethods ? file->pMethods->xClose(file) : SQLITE_OK;
    this->~GatheringJournal();
    return rc != SQLITE_OK ? rc : closed;
}

int GatheringJournal::read(void* buffer, int amount, sqlite3_int64 at)
{
    // With 500 bytes held from offset 1000, a read of 100 at 900 ends where they begin and needs
    // no flush; one of 101 does.
    if (!bytes_.isEmpty() && at < at_ + bytes_.size() && at + amount > at_) {
        const int rc = writeGathered();
        if (rc != SQLITE_OK)
            return rc;
    }
    return real()->pMethods->xRead(real(), buffer, amount, at);
}

int GatheringJournal::write(const void* buffer, int amount, sqlite3_int64 at)
{
    using gatheringjournal::kMostGathered;
    const bool gathering = gathers() && amount < kMostGathered;
    // Only what follows on from the appends joins them, up to the most
    // gathered.
    if (!bytes_.isEmpty()
        && (!gathering || at != at_ + bytes_.size() || bytes_.size() + amount > kMostGathered)) {
        const int rc = writeGathered();
        if (rc != SQLITE_OK)
            return rc;
    }
    // Reached with the buffer empty, so a direct write can't overtake earlier appends.
    if (!gathering)
        return real()->pMethods->xWrite(real(), buffer, amount, at);
    if (bytes_.isEmpty()) {
        at_ = at;
        if (bytes_.capacity() == 0)
            bytes_.reserve(64 << 10);
    }
    bytes_.append(static_cast<const char*>(buffer), amount);
    JournalAppends::countAppend();
    return SQLITE_OK;
}

int GatheringJournal::truncate(sqlite3_int64 size)
{
    // What cannot be written first, and the cut takes off, goes.
    const int rc = writeGathered();
    // With appends held from 1000, a cut to 1000 or less discards them all, so the failed write
    // doesn't matter; a cut to 1200 would keep some, so it fails and they stay held.
    if (rc != SQLITE_OK && size > at_)
        return rc;
    bytes_.resize(0);
    return real()->pMethods->xTruncate(real(), size);
}
