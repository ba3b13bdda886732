#pragma once

#include <QtGlobal>

#include <functional>

struct sqlite3;

// Bounds on a connection to a database file that came from outside.
//
// The longest value (SQLITE_LIMIT_LENGTH) is above the longest the program
// stores itself: a meter's picture, kept as Base64 text in Meter.meterImage.
// That text arrives in one instrument frame (at most 64 MiB) or one CSV line
// (at most 16 MiB), so 128 MiB leaves it room twice over.
//
// The integrity check runs within a budget of progress steps (one per 1000
// SQLite instructions) that grows with the file's size: about 60 times what
// the check of a plain kelm.db takes. The copy of a file's missing rows has
// the same budget: copying all of a file of 2,000 meters with their results
// (2.7 MB) takes 2,500 steps of its 61,000, and of 20,000 (24.7 MB) 25,000
// of 406,000.
class DefensiveLimits
{
public:
    static constexpr int kDefaultValueBytes = 128 * 1024 * 1024;

    // SqliteTunables can lower it (to keep tests' files small).
    static int valueBytes();

    // Progress steps allowed to the integrity check of a file of `fileBytes`.
    static qint64 checkSteps(qint64 fileBytes);

    // Progress steps allowed to the copy of rows from a file of `fileBytes`
    // (MissingRowsCopy).
    static qint64 copySteps(qint64 fileBytes);

    // Sets SQLITE_LIMIT_LENGTH of `db` to valueBytes().
    static void apply(sqlite3* db);
};

// Counts progress steps of one connection while it lives, and ends the
// statement that runs (SQLITE_INTERRUPT) once the budget is spent or when
// `alsoStop` answers true. Takes the connection's progress handler and
// removes it at the end.
class StepBudget
{
public:
    StepBudget(sqlite3* db, qint64 steps, std::function<bool()> alsoStop = {});
    ~StepBudget();
    StepBudget(const StepBudget&) = delete;
    StepBudget& operator=(const StepBudget&) = delete;

    bool spent() const { return left_ < 0; }

private:
    static int step(void* self);

    sqlite3* db_;
    qint64 left_;
    std::function<bool()> alsoStop_;
};
