#pragma once

#include "database/DatabaseHandle.h"

#include <QStringList>

// The detail lines of EXPLAIN QUERY PLAN for a statement, in order; then
// those of the statement that answers in its place when it gives up
// (SqlStatement::unfilled).
class QueryPlan
{
public:
    QueryPlan() = delete;

    static QStringList of(DatabaseHandle& db, const SqlStatement& statement, ErrorCodeString* error)
    {
        KeyValueArray plan;
        *error = db.querySqlite3(SqlStatement(QStringLiteral("EXPLAIN QUERY PLAN ") + statement.sql, statement.params),
                                 &plan);
        QStringList details;
        for (const KeyValues& row : plan)
            details << row.value(QStringLiteral("detail"));
        if (statement.unfilled && error->errorCode == 0)
            details << of(db, *statement.unfilled, error);
        return details;
    }
};
