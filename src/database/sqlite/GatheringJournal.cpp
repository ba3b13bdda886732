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

void GatheringJournal::wrap(sqlite3_file* file, const char* name)
{
    sqlite3_file* real = WrappedFile::realIn(file);
    // The database file the journal is SQLite's for, when the guard opened
    // it: without it nothing is gathered.
    GuardedDatabaseFile* database = GuardedDatabaseFile::of(sqlite3_database_file_object(name));
    auto* journal = new (file) GatheringJournal(real, database);
    journal->pMethods = methods(versionOf(real));
    if (database)
        database->journalOpened(journal);
}

const sqlite3_io_methods* GatheringJournal::methods(int version)
{
    static const struct Tables
    {
        sqlite3_io_methods byVersion[3];
        Tables()
        {
            for (int v = 1; v <= 3; ++v) {
                sqlite3_io_methods& m = byVersion[v - 1];
                m = forwarding(v);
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
                m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                    auto* journal = static_cast<GatheringJournal*>(f);
                    const int rc = journal->writeGathered();
                    return rc != SQLITE_OK ? rc : journal->real()->pMethods->xFileSize(journal->real(), size);
                };
            }
        }
    } tables;
    return version >= 1 && version <= 3 ? &tables.byVersion[version - 1] : nullptr;
}

bool GatheringJournal::gathers() const
{
    return database_ && database_->gathersJournal();
}

int GatheringJournal::writeGathered()
{
    if (bytes_.isEmpty())
        return SQLITE_OK;
    int rc = SQLITE_OK;
    for (int done = 0; rc == SQLITE_OK && done < bytes_.size(); done += gatheringjournal::kMostWritten)
        rc = real()->pMethods->xWrite(real(), bytes_.constData() + done,
                                      std::min(gatheringjournal::kMostWritten, bytes_.size() - done), at_ + done);
    JournalAppends::countWrite();
    if (rc != SQLITE_OK && (lostFrom_ < 0 || at_ < lostFrom_)) {
        lostFrom_ = at_;
        lostError_ = rc;
    }
    bytes_.resize(0);
    return rc;
}

int GatheringJournal::close()
{
    const int rc = writeGathered();
    if (database_)
        database_->journalClosed(this);
    sqlite3_file* file = real();
    const int closed = file->pMethods ? file->pMethods->xClose(file) : SQLITE_OK;
    this->~GatheringJournal();
    return rc != SQLITE_OK ? rc : closed;
}

int GatheringJournal::read(void* buffer, int amount, sqlite3_int64 at)
{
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
    // Nothing past bytes lost: a rollback would stop short of it.
    if (lostFrom_ >= 0 && at + amount > lostFrom_)
        return lostError_;
    // Only what follows on from the appends joins them.
    const bool joins = gathers() && amount < kMostGathered
                       && (bytes_.isEmpty() || at == at_ + bytes_.size());
    if (!joins) {
        const int rc = writeGathered();
        if (rc != SQLITE_OK)
            return rc;
        if (!gathers() || amount >= kMostGathered)
            return real()->pMethods->xWrite(real(), buffer, amount, at);
    }
    if (bytes_.isEmpty()) {
        at_ = at;
        if (bytes_.capacity() == 0)
            bytes_.reserve(64 << 10);
    }
    bytes_.append(static_cast<const char*>(buffer), amount);
    JournalAppends::countAppend();
    return bytes_.size() >= kMostGathered ? writeGathered() : SQLITE_OK;
}

int GatheringJournal::truncate(sqlite3_int64 size)
{
    const int rc = writeGathered();
    if (rc != SQLITE_OK)
        return rc;
    const int cut = real()->pMethods->xTruncate(real(), size);
    if (cut == SQLITE_OK && lostFrom_ >= 0 && size <= lostFrom_) {
        lostFrom_ = -1;
        lostError_ = SQLITE_OK;
    }
    return cut;
}
