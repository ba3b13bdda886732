#pragma once

#include "records/DbRow.h"
#include "records/KeyValues.h"

// A collected row read as a DbRow: every present column is a text cell.
class KeyValuesRow : public DbRow
{
public:
    explicit KeyValuesRow(const KeyValues& row)
        : row_(row)
    {
    }

    DbCell cell(const QString& column) const override;
    DbCell cellAnyCase(const QString& column) const override;

private:
    const KeyValues& row_;
};
