#pragma once

#include "database/DatabaseHandle.h"

#include <QString>

#include <functional>

// How the picker's reads reach kelm.db: each job runs on a handle of the
// file, then its `done` on the picker's thread. Unless a runner is set, on
// the picker's own read-only handle, at once; the dialog sets one that runs
// them off the window's thread.
class FullSyncReads
{
public:
    using Job = std::function<void(DatabaseHandle&)>;
    using Done = std::function<void()>;
    // Runs the job (or, where the file cannot be read, not), then `done`.
    using Runner = std::function<void(const Job&, const Done&)>;

    explicit FullSyncReads(const QString& dbPath);

    void setRunner(const Runner& runner) { runner_ = runner; }
    void run(const Job& job, const Done& done);
    // The picker's own handle.
    DatabaseHandle& handle() { return db_; }

private:
    DatabaseHandle db_;
    Runner runner_;
};
