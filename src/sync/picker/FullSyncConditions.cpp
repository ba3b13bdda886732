/*
 * Builds SQL fragments to append to a query that already has a WHERE clause and exposes
 * LatestMeterStations, LatestCts or the family's item table. An empty statement means no
 * narrowing, so pieces can go through join() untested. Values bound to ? marks are positional, so
 * text and parameters must stay in the same order.
 */
#include "sync/picker/FullSyncConditions.h"

#include "database/SqlTemplate.h"
#include "instruments/tables/MeterFormPreset.h"
#include "sync/picker/FullSyncFamily.h"
#include "sync/picker/FullSyncQuery.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

QString FullSyncConditions::selfContainedForms()
{
    QVector<int> forms;
    for (quint8 form : meterForms()) {
        if (getMeterFormPreset(form).selfContained)
            forms.append(form);
    }
    // Sorting as numbers keeps the text the same whatever order the forms come in, and puts 9
    // before 10.
    std::sort(forms.begin(), forms.end());
    QStringList texts;
    for (int form : qAsConst(forms))
        texts.append(QString::number(form));
    return texts.join(QLatin1Char(','));
}

SqlStatement FullSyncConditions::selfContained(bool exists)
{
    const QString forms = selfContainedForms();
    // Without forms, both values of `exists` leave the sites unfiltered.
    if (forms.isEmpty()) {
        qWarning() << Q_FUNC_INFO << "No SC forms detected; condition will be empty.";
        return SqlStatement();
    }
    // The forms are digits and commas built from integers, so they can stand in the text without
    // being bound.
    return SqlStatement(QStringLiteral(" AND %1 EXISTS (SELECT 1 FROM \"MeterStation\" ms"
                                       " JOIN \"Meter\" m ON m.\"recordKey\" = ms.\"meterKey\""
                                       " WHERE ms.\"meterStationId\" = LatestMeterStations.\"Station ID\""
                                       " AND m.\"meterForm\" IN (%2))")
                            .arg(exists ? QString() : QStringLiteral("NOT"), forms));
}

SqlStatement FullSyncConditions::familyCondition(const FullSyncFamily& family)
{
    switch (family.selfContained) {
    case FullSyncFamily::SelfContained::Only:
        return selfContained(true);
    case FullSyncFamily::SelfContained::Never:
        return selfContained(false);
    case FullSyncFamily::SelfContained::Any:
        break;
    }
    return SqlStatement();
}

SqlStatement FullSyncConditions::ctRatio()
{
    // For "200:5" instr gives 4, so the first 3 characters, "200", are cast and pass. Without a
    // colon the length is -1, substr yields an empty text that casts to 0, and the CT is left out.
    return SqlStatement(QStringLiteral(
        " AND CAST(substr(LatestCts.\"Ratio\", 1, instr(LatestCts.\"Ratio\", ':') - 1) AS REAL) > 0"));
}

SqlStatement FullSyncConditions::ctDates(const QDate& from, const QDate& to, const QDate& today)
{
    if (from == today && to == today) {
        return SqlStatement(QStringLiteral(" AND EXISTS (SELECT 1 FROM \"Ct\" c"
                                           " WHERE c.\"recordKey\" = LatestCts.\"recordKey\" AND c.\"dirty\" = 0"
                                           " AND julianday(c.\"insertedDateTime\") >= julianday(?)"
                                           " AND julianday(c.\"insertedDateTime\") <= julianday(?))"),
                            {FullSyncQuery::dateText(today, false), FullSyncQuery::dateText(today, true)});
    }
    // No condition at all, so CTs without a test date stay in; the range below would drop them.
    if (from == QDate(1970, 1, 1) && to == today)
        return SqlStatement();
    return SqlStatement(QStringLiteral(" AND (LatestCts.\"Last Test Date\" != '' AND LatestCts.\"Last Test Date\" IS NOT NULL)"
                                       " AND julianday(LatestCts.\"Last Test Date\") >= julianday(?)"
                                       " AND julianday(LatestCts.\"Last Test Date\") <= julianday(?)"),
                        {FullSyncQuery::dateText(from, false), FullSyncQuery::dateText(to, true)});
}

SqlStatement FullSyncConditions::tagged(const FullSyncFamily& family, const QStringList& ids)
{
    // An empty statement here would select every item instead of none.
    if (ids.isEmpty() || family.itemTable.isEmpty())
        return SqlStatement(QStringLiteral(" AND 1 = 0"));
    const QByteArray json = QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact);
    // Ids "a" and "b" are bound as the one text ["a","b"], which json_each turns back into rows.
    return SqlStatement(QStringLiteral(" AND %1.%2 IN (SELECT value FROM json_each(?))")
                            .arg(SqlTemplate::quoteIdentifier(family.itemTable),
                                 SqlTemplate::quoteIdentifier(family.idColumn)),
                        {QString::fromUtf8(json)});
}

SqlStatement FullSyncConditions::join(const QVector<SqlStatement>& pieces)
{
    SqlStatement out;
    for (const SqlStatement& p : pieces) {
        // Text and parameters grow together, so the nth ? still meets its own value.
        out.sql += p.sql;
        out.params += p.params;
    }
    return out;
}
