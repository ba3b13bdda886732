#pragma once

#include <QtGlobal>

// One table of an update pass: its key lists, its examinations (which only
// append records to its lists) and the writes of those lists. The pass
// calls, in this order, readKeys for every table, the examinations in the
// family's order, then writeToLocal of every table and writeToDevice of
// every table.
class SyncTable
{
public:
    // What the table's rows are, for the counts of the end report.
    enum class Kind { Item, Result, Other };

    virtual ~SyncTable() = default;

    virtual Kind kind() const = 0;
    // Records the writes saved into kelm.db and into the copy.
    int savedToLocal() const { return localSaves; }
    int savedToDevice() const { return deviceSaves; }

    virtual void readKeys() = 0;
    // Keys (or identities) of the temporary copy, counted in the examination band.
    virtual int deviceKeyCount() const = 0;
    virtual void examineDevice() = 0;
    // The kelm.db-side examination; nothing for tables without one.
    virtual void examineLocal() {}
    // Planned writes that count for the upload decision.
    virtual int countedWrites() const = 0;
    // False after a failed write, which has then been reported.
    virtual bool writeToLocal() = 0;
    virtual bool writeToDevice() = 0;

protected:
    int localSaves = 0;
    int deviceSaves = 0;
};
