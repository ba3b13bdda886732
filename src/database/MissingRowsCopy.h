#pragma once

#include "core/ErrorCodeString.h"

#include <QString>

// Copies into the database file `target` the rows of `source` that `target`
// lacks, table by table: a row with a "recordKey" goes when `target` has no
// row of that key; a row that belongs to a record of another table (ratios,
// ports, test setups, test results) goes only when `target` lacks that
// owning record, so no record of `target` gains parts of another version.
// Only tables and columns that both files have are copied; the "Version" and
// "User" tables are left alone. `source` is attached read-only and only its
// data is read; `target` runs with triggers off and the bounds of
// DefensiveLimits, the copy within DefensiveLimits::copySteps of `source`'s
// size. All in one transaction.
class MissingRowsCopy
{
public:
    // Code 0 on success; 1000 + SQLite's code with its message otherwise
    // (1009 when the copy ran out of its steps), in which case `target` is
    // unchanged.
    static ErrorCodeString copy(const QString& target, const QString& source);
};
