#include "database/sqlite/DefensiveLimits.h"

#include <sqlite3.h>

#include <atomic>

namespace {

std::atomic<int> valueBytesOverride{0};
std::atomic<qint64> stepsOverride{-1};
std::atomic<qint64> copyStepsOverride{-1};

// Steps every budget has, and file bytes per further step.
constexpr qint64 kBaseSteps = 20000;
constexpr qint64 kBytesPerStep = 64;

qint64 stepsFor(const std::atomic<qint64>& forced, qint64 fileBytes)
{
    const qint64 steps = forced.load();
    if (steps >= 0)
        return steps;
    return kBaseSteps + (fileBytes > 0 ? fileBytes / kBytesPerStep : 0);
}

} // namespace

int DefensiveLimits::valueBytes()
{
    const int bytes = valueBytesOverride.load();
    return bytes > 0 ? bytes : kDefaultValueBytes;
}

void DefensiveLimits::setValueBytes(int bytes)
{
    valueBytesOverride.store(bytes > 0 ? bytes : 0);
}

qint64 DefensiveLimits::checkSteps(qint64 fileBytes)
{
    return stepsFor(stepsOverride, fileBytes);
}

void DefensiveLimits::setCheckStepsOverride(qint64 steps)
{
    stepsOverride.store(steps < 0 ? -1 : steps);
}

qint64 DefensiveLimits::copySteps(qint64 fileBytes)
{
    return stepsFor(copyStepsOverride, fileBytes);
}

void DefensiveLimits::setCopyStepsOverride(qint64 steps)
{
    copyStepsOverride.store(steps < 0 ? -1 : steps);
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
    if (--budget.left_ < 0)
        return 1;
    return budget.alsoStop_ && budget.alsoStop_() ? 1 : 0;
}
