#pragma once

#include "records/DbRow.h"

#include <QHash>
#include <QString>
#include <QVector>

struct sqlite3_stmt;

// The current row of a running query, read in place. Names are resolved once
// per statement run; a lookup by a name seen before costs one hash of the
// text's address.
class SqliteRow : public DbRow
{
public:
    explicit SqliteRow(sqlite3_stmt* stmt);

    DbCell cell(const QString& column) const override;
    DbCell cellAnyCase(const QString& column) const override;
    DbCell cell(int column) const;

private:
    // Where a name is found: exactly, and without regard to case (-1: not).
    // The entry holds the name's text, so that its address cannot come to
    // another text while the entry lives.
    struct Known
    {
        QString name;
        int exact;
        int anyCase;
    };
    const Known& known(const QString& column) const;

    sqlite3_stmt* stmt_;
    QVector<QString> names_;
    // A later column of the same name wins, as in a collected row.
    QHash<QString, int> byName_;
    mutable QHash<const void*, Known> byAddress_;
};
