#pragma once

#include "database/sqlite/SqlStatement.h"

#include <QString>
#include <QStringList>

// The billing export's query with its serial list bound: every "${serials}"
// becomes a list of parameters (one JSON array for long lists), so a serial
// can never change the query.
class BillingQuery
{
public:
    BillingQuery() = delete;

    static constexpr int kMaxListedValues = 500;

    static SqlStatement withSerials(const QString& query, const QStringList& serials);
    // The same for any list marker, e.g. "${resultKeys}".
    static SqlStatement withList(const QString& query, const QString& placeholder, const QStringList& values);
    // The default query of the billing export.
    static QString defaultQuery();
};
