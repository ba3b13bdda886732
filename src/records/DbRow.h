#pragma once

#include "core/DbCell.h"

#include <QString>

// A row being read, its columns found by name. Records read themselves from
// it whether it is a collected row or a row of a running query.
class DbRow
{
public:
    virtual ~DbRow() = default;

    // The named column; a NULL cell when the row has no column of that name.
    virtual DbCell cell(const QString& column) const = 0;
    // As cell(), but a column whose name differs only in case serves when
    // none has the name exactly.
    virtual DbCell cellAnyCase(const QString& column) const = 0;
};
