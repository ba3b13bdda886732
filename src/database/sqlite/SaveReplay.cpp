/*
 * Keeps a transaction's statements whole or not at all: one that cannot be logged or undone drops
 * the rest.
 */
#include "database/sqlite/SaveReplay.h"

#include <utility>

void SaveReplay::start(bool keep)
{
    log_.clear();
    keeping_ = keep;
}

void SaveReplay::keep(const SqlStatement& statement)
{
    if (keeping_ && !log_.append(statement))
        drop();
}

void SaveReplay::drop()
{
    keeping_ = false;
    log_.clear();
}

void SaveReplay::truncate(int size)
{
    if (!log_.truncate(size))
        drop();
}

ReplayLog SaveReplay::take()
{
    keeping_ = false;
    ReplayLog statements = std::move(log_);
    // Moving leaves the old count of values behind, so a fresh log replaces it.
    log_ = ReplayLog();
    return statements;
}
