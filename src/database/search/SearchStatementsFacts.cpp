#include "database/search/SearchStatements.h"

#include "database/search/SearchCosts.h"
#include "database/search/SearchRanks.h"
#include "database/search/SearchSql.h"
#include "database/search/SearchStatementParts.h"

#include <QStringList>

// The facts of a listing its searches are planned from.

using SearchSql::q;
using namespace SearchCosts;
using namespace SearchStatementParts;

QString SearchStatements::listingFacts(const Kind& k, bool firstMisses)
{
    // The sampled rows' searched texts: one array a row.
    QStringList texts;
    for (const QString& c : k.searchable)
        texts << QStringLiteral("CASE WHEN typeof(%1) IN ('integer', 'real', 'text') THEN CAST(%1 AS TEXT) END").arg(q(c));
    QStringList facts;
    facts << QStringLiteral("(SELECT json_group_array(json_array(%1)) FROM \"kelm_sample\") AS \"sample\"")
                 .arg(texts.join(QStringLiteral(", ")));
    // A column of few values, all texts: its values walked on its sort
    // index, a seek each, up to one more than are few. (Only texts compare
    // byte for byte there: 2 and 2.0 are one value of the index, two texts
    // to LIKE.)
    QStringList valued;
    for (int i = 1; i < k.searchable.size() && i < 62; ++i) {
        if (k.sortIndex(k.searchable.at(i)).isEmpty())
            continue;
        valued << QStringLiteral("(SELECT (COUNT(*) <= %1 AND COALESCE(MAX(typeof(\"kelm_v\") <> 'text'), 0) = 0) * %2 "
                                 "FROM (%3))")
                      .arg(QString::number(kFewValues), QString::number(qint64(1) << i),
                           valuesWalk(k, k.searchable.at(i), kFewValues + 2));
    }
    facts << QStringLiteral("%1 AS \"valuedColumns\"").arg(valued.isEmpty() ? QStringLiteral("0") : valued.join(QStringLiteral(" + ")));
    // The rows without a first text, up to one more than are few.
    const QString index = k.sortIndex(k.searchable.first());
    if (firstMisses && !index.isEmpty())
        facts << QStringLiteral("(SELECT COUNT(*) FROM (%1 LIMIT %2 / %3 + 1)) AS \"firstMisses\"")
                     .arg(firstMissesOf(k, index), SearchRanks::listedRows(k), QString::number(kOddShare));
    return finish(k, QStringLiteral("WITH \"kelm_sample\" AS MATERIALIZED (%1) SELECT %2")
                         .arg(sampledRows(k), facts.join(QStringLiteral(", "))));
}
