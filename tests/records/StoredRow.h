#pragma once

// The row of a record after a trip through an SQLite table whose columns
// are those the record writes.

#include "records/KeyValues.h"
#include "support/SqliteRoundTrip.h"

template <typename Rec>
KeyValues storedRow(const Rec& record)
{
    const KeyValues row = record.toKeyValue();
    return sqliteRoundTrip(row, row.keys());
}
