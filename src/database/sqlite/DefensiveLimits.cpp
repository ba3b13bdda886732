/*
 * Derives step budgets from a file's size and holds a connection to them. A tunable of zero or
 * more replaces the derived budget outright. StepBudget registers itself as SQLite's progress
 * handler, where a non-zero answer aborts the running statement.
 */
#include "database/sqlite/DefensiveLimits.h"

#include "database/sqlite/SqliteTunables.h"

#include <sqlite3.h>

#include <atomic>

namespace {

// Steps every budget has, and file bytes per further step.
constexpr qint64 kBaseSteps = 20000;
constexpr qint64 kBytesPerStep = 64;

// A file of 6,400,000 bytes gets 20,000 + 100,000 = 120,000 steps; an empty one keeps the base.
qint64 stepsFor(qint64 steps, qint64 fileBytes)
{
    if (steps >= 0)
        return steps;
    return kBaseSteps + (fileBytes > 0 ? fileBytes / kBytesPerStep : 0);
}

} // namespace

int DefensiveLimits::valueBytes()
{
    const int bytes = SqliteTunables::defensiveValueBytes();
    return bytes > 0 ? bytes : kDefaultValueBytes;
}

qint64 DefensiveLimits::checkSteps(qint64 fileBytes)
{
    return stepsFor(SqliteTunables::checkSteps(), fileBytes);
}

qint64 DefensiveLimits::copySteps(qint64 fileBytes)
{
    return stepsFor(SqliteTunables::copySteps(), fileBytes);
}

void DefensiveLimits::apply(sqlite3* db)
{
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, valueBytes());
}

StepBudget::StepBudget(sqlite3* db, qint64 steps, std::function<bool()> alsoStop)
    : db_(db)
    , left_(steps)
    , alsoStop_(std::move(alsoStop))
{
    sqlite3_progress_handler(db_, 1000, &StepBudget::step, this);
}

StepBudget::~StepBudget()
{
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
}

int StepBudget::step(void* self)
{
    StepBudget& budget = *static_cast<StepBudget*>(self);
    // Counted down before the test: a budget of 2 passes two calls and stops at the third.
    if (--budget.left_ < 0)
        return 1;
    return budget.alsoStop_ && budget.alsoStop_() ? 1 : 0;
}
