#pragma once

#include "database/sqlite/ReplayLog.h"
#include "database/sqlite/SqlStatement.h"

// The statements of a connection's open write transaction, kept while its
// companion is attached, so that a failure of the companion's part of the
// commit never costs the save: the transaction runs again without that
// part (SqliteConnection::saveWithoutCompanion()).
class SaveReplay
{
public:
    // A transaction begins; its statements are kept when `keep`.
    void start(bool keep);
    // A statement of it ran. One the log cannot keep (its file failed) ends
    // the keeping: a failure of the companion then fails the save.
    void keep(const SqlStatement& statement);
    // Nothing is kept any more, until the next start().
    void drop();
    // The statements kept so far, and back to that many when a savepoint's
    // statements were undone.
    int size() const { return log_.size(); }
    void truncate(int size);
    // The transaction's statements are all kept.
    bool whole() const { return keeping_; }
    // The statements kept, handed over; nothing is kept after.
    ReplayLog take();

private:
    ReplayLog log_;
    bool keeping_ = false;
};
