/*
 * Collects the texts stored in single columns, either the distinct values of a whole table or
 * those containing a search text, and fetches the admittance results of a station. The whole-table
 * lists share one helper that builds its statement from quoted names. The searches bind the text
 * in a LIKE condition, run it against the latest rows and merge the answers through a set, so a
 * value appears once, at its first position. A failed search gives an empty list, which a caller
 * cannot tell from a search without matches.
 */
#include "database/DatabaseHandle.h"

#include "database/DatabaseHandleInternal.h"
#include "records/DbText.h"

#include <QSet>

using namespace dbhandle_detail;

// --- Distinct-value lists and text searches ----------------------------------

namespace {

// Reads the table without a filter, so values held only by superseded rows are listed too. For
// column c of table t the statement reads SELECT DISTINCT(c) AS c FROM t ORDER BY c ASC.
QStringList distinctValues(DatabaseHandle& db, const char* signature, const QString& tableName,
                           const QString& columnName)
{
    const QString c = SqlTemplate::quoteIdentifier(columnName);
    // Names cannot be bound as parameters, so they are quoted into the text. The two-argument
    // arg() fills both markers in one pass, so a percent sequence inside a name is not taken for a
    // marker. The alias keeps the result column under the name handed to readColumn.
    return readColumn(db, signature,
                      SqlStatement(QStringLiteral("SELECT DISTINCT(%1) AS %1 FROM %2 ORDER BY %1 ASC;")
                                       .arg(c, SqlTemplate::quoteIdentifier(tableName))),
                      columnName);
}

SqlStatement containing(const QString& columnName, const QString& text)
{
    // With this ESCAPE clause a backslash makes the % or _ after it literal, so the clause has to
    // agree with how likeContaining builds its pattern.
    return SqlStatement(SqlTemplate::quoteIdentifier(columnName) + QStringLiteral(" LIKE ? ESCAPE '\\'"),
                        {likeContaining(text)});
}

// The values of `column` the latest rows of the items of `tableName` hold,
// each once, walked in the column's lookup index `index`.
SqlStatement valuesOfLatest(const QString& tableName, const QString& idColumn, const QString& column,
                            const QString& index, const SqlStatement& conditions)
{
    return SqlTemplate(SqlScripts::read(DatabaseHandle::helperScriptPath() + QStringLiteral("valuesOfLatest.sql")))
        .identifier(QStringLiteral("${TABLE_NAME}"), tableName)
        .identifier(QStringLiteral("${COL_ID}"), idColumn)
        .identifier(QStringLiteral("${COLUMN}"), column)
        .identifier(QStringLiteral("${COLUMN_INDEX}"), index)
        .fragment(QStringLiteral("${CONDITIONS}"), conditions)
        .build();
}

// Looks in the main schema alone, so an index of an attached database does not count. A failed
// lookup also gives false, which sends searchMeterManufacturers to its fallback.
bool hasIndex(DatabaseHandle& db, const QString& name)
{
    KeyValueArray rows;
    return db.querySqlite3(SqlStatement(QStringLiteral("SELECT 1 AS found FROM main.sqlite_master WHERE type = "
                                                       "'index' AND name = ?"),
                                        {name}),
                           &rows)
               .errorCode
           == 0
           && !rows.isEmpty();
}

// Adds the values not seen yet, in order.
void addUnique(QStringList& out, QSet<QString>& seen, const QStringList& values)
{
    // The set belongs to the caller and outlives the call, so repeats are dropped across several
    // lists as well. With A and B already taken, the values B, C, C add a single C.
    for (const QString& v : values) {
        if (!seen.contains(v)) {
            seen.insert(v);
            out.append(v);
        }
    }
}

} // namespace

QStringList DatabaseHandle::getAllSequencPreTestNotes()
{
    return distinctValues(*this, "QStringList DatabaseHandle::getAllSequencPreTestNotes()",
                          QStringLiteral("MeterSequenceResult"), QStringLiteral("preTestNotes"));
}

QStringList DatabaseHandle::getAllSequencTestReason()
{
    return distinctValues(*this, "QStringList DatabaseHandle::getAllSequencTestReason()",
                          QStringLiteral("MeterSequenceResult"), QStringLiteral("testReason"));
}

QStringList DatabaseHandle::getAllUniqueMeterFunctionalityCodes()
{
    return distinctValues(*this, "QStringList DatabaseHandle::getAllUniqueMeterFunctionalityCodes()",
                          QStringLiteral("Meter"), QStringLiteral("meterFunctionalityCode"));
}

QStringList DatabaseHandle::searchMeterManufacturers(const QString& text)
{
    const QString c = QStringLiteral("meterManufacturer");
    const QString meter = QStringLiteral("Meter");
    const QString serial = QStringLiteral("meterSerial");
    // Ends in Meter_meterManufacturer. It has to equal the name the index was created under,
    // otherwise the fallback is used.
    const QString index = localIndexPrefix() + meter + QLatin1Char('_') + c;
    // The names walked in their lookup index; where a start could not make
    // it, read from the latest rows of every meter.
    const SqlStatement statement =
        hasIndex(*this, index)
            ? valuesOfLatest(meter, serial, c, index, containing(c, text))
            : latestSearch(meter, serial, containing(c, text), {c}, kInserted, QStringLiteral("ASC"));
    KeyValueArray rows;
    if (!query(*this, "QStringList DatabaseHandle::searchMeterManufacturers(const QString&)", statement, rows))
        return QStringList();
    QStringList out;
    QSet<QString> seen;
    // The fallback reads a row per meter, so a manufacturer with several meters arrives repeatedly
    // and is reduced to one entry here.
    addUnique(out, seen, column(rows, c));
    return out;
}

// The result follows the table order below and is not sorted as a whole: if Sequence gives Audit
// and Return and MeterSequenceResult gives Return and Complaint, the list is Audit, Return,
// Complaint. The reason column also serves as the item id of the search.
QStringList DatabaseHandle::searchTestReason(const QString& text)
{
    const QString c = QStringLiteral("testReason");
    QStringList out;
    QSet<QString> seen;
    for (const QString& tableName : {QStringLiteral("Sequence"), QStringLiteral("MeterSequenceResult"),
                                     QStringLiteral("MeterStationSequenceResult")}) {
        KeyValueArray rows;
        // A failure in a later table discards what earlier tables gave, so a partial list is not
        // mistaken for a full one.
        if (!query(*this, "QStringList DatabaseHandle::searchTestReason(const QString&)",
                   latestSearch(tableName, c, containing(c, text), {c}, kInserted, QStringLiteral("ASC")), rows))
            return QStringList();
        addUnique(out, seen, column(rows, c));
    }
    return out;
}

KeyValueArray DatabaseHandle::getAdmittanceResultsByStationId(const QString& meterStationId,
                                                              const QDateTime& startDate, int32_t limit,
                                                              Qt::SortOrder order)
{
    KeyValueArray rows;
    // The sort direction is an SQL keyword and cannot be a bound value, so it is passed apart from
    // the values. An invalid start date goes in as an empty text instead of through toDbText.
    const SqlStatement statement =
        SqlTemplate(SqlScripts::read(helperScriptPath() + QStringLiteral("getCtAdmittanceTestResults.sql")))
            .value(QStringLiteral("${SEARCH_STR}"), meterStationId)
            .value(QStringLiteral("${START_DATE}"), startDate.isValid() ? toDbText(startDate) : QString())
            .direction(QStringLiteral("${ASC_DESC}"),
                       order == Qt::AscendingOrder ? QStringLiteral("ASC") : QStringLiteral("DESC"))
            .value(QStringLiteral("${LIMIT_NUM}"), limit)
            .build();
    const ErrorCodeString r = querySqlite3(statement, &rows);
    if (r.errorCode != 0)
        warn("KeyValueArray DatabaseHandle::getAdmittanceResultsByStationId(const QString&, const QDateTime&, int32_t, "
             "Qt::SortOrder)",
             r);
    return rows;
}
