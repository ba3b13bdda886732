#pragma once

#include "core/ErrorCodeString.h"
#include "database/sqlite/SqlStatement.h"

#include <functional>
#include <memory>

// The statements of an open write transaction, kept so that it can run
// again without the search tables' part. Up to a bound of values they are
// kept in memory (sharing their values with the caller's); past it they
// go on into an unnamed temporary file, so that a save of any size can run
// again. A file that cannot be written leaves the log unusable.
class ReplayLog
{
public:
    ReplayLog();
    ~ReplayLog();
    ReplayLog(ReplayLog&& other) noexcept;
    ReplayLog& operator=(ReplayLog&& other) noexcept;

    void clear();
    // False when the statement could not be kept (the file failed).
    bool append(const SqlStatement& statement);
    int size() const;
    // Back to an earlier size: a savepoint's statements were undone.
    bool truncate(int size);
    // Hands each statement to `run` in order until one fails (the file is
    // written out and read back).
    ErrorCodeString forEach(const std::function<ErrorCodeString(const SqlStatement&)>& run);
    // Statements kept in memory; the rest are in the file.
    int inMemory() const;

private:
    struct Spill;
    bool spill(const SqlStatement& statement);

    SqlBatch memory_;
    qint64 values_ = 0;
    std::unique_ptr<Spill> spill_;
};
