#pragma once

#include "core/ErrorCodeString.h"

#include <QString>

// Copies into the database file `target` the rows of `source` that `target`
// lacks, table by table: a row with a "recordKey" goes when `target` has no
// row of that key; a row that belongs to a record of another table (ratios,
// ports, test setups, test results) goes only when `target` lacks that
// owning record, so no record of `target` gains parts of another version.
// Of the tables that both files have, only their common columns are copied,
// and the "Version" table is left alone. A table that only `source` has
// (another program's) is made in `target` from its definition in `source`,
// with its indexes, and takes all its rows; only a plain CREATE TABLE or
// CREATE INDEX is run. `source` is attached read-only and only its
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
