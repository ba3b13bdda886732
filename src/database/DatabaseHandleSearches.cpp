#include "database/DatabaseHandle.h"

#include "database/DatabaseHandleInternal.h"
#include "records/DbText.h"

#include <QSet>

using namespace dbhandle_detail;

// --- Distinct-value lists and text searches ----------------------------------

namespace {

QStringList distinctValues(DatabaseHandle& db, const char* signature, const QString& tableName,
                           const QString& columnName)
{
    const QString c = SqlTemplate::quoteIdentifier(columnName);
    return readColumn(db, signature,
                      SqlStatement(QStringLiteral("SELECT DISTINCT(%1) AS %1 FROM %2 ORDER BY %1 ASC;")
                                       .arg(c, SqlTemplate::quoteIdentifier(tableName))),
                      columnName);
}

SqlStatement containing(const QString& columnName, const QString& text)
{
    return SqlStatement(SqlTemplate::quoteIdentifier(columnName) + QStringLiteral(" LIKE ? ESCAPE '\\'"),
                        {likeContaining(text)});
}

// Adds the values not seen yet, in order.
void addUnique(QStringList& out, QSet<QString>& seen, const QStringList& values)
{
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
    KeyValueArray rows;
    if (!query(*this, "QStringList DatabaseHandle::searchMeterManufacturers(const QString&)",
               latestSearch(QStringLiteral("Meter"), QStringLiteral("meterSerial"), containing(c, text), {c},
                            kInserted, QStringLiteral("ASC")),
               rows))
        return QStringList();
    QStringList out;
    QSet<QString> seen;
    addUnique(out, seen, column(rows, c));
    return out;
}

QStringList DatabaseHandle::searchTestReason(const QString& text)
{
    const QString c = QStringLiteral("testReason");
    QStringList out;
    QSet<QString> seen;
    for (const QString& tableName : {QStringLiteral("Sequence"), QStringLiteral("MeterSequenceResult"),
                                     QStringLiteral("MeterStationSequenceResult")}) {
        KeyValueArray rows;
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
