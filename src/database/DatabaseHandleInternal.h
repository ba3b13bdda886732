#pragma once

// Helpers that the implementation files of DatabaseHandle share: statement
// builders, row readers, saves and revision stamps.

#include "database/DatabaseHandle.h"
#include "database/SqlTemplate.h"
#include "records/DbText.h"
#include "records/I_DbMiniRecord.h"
#include "records/KeyValuesRow.h"

#include <QDateTime>
#include <QDebug>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <type_traits>

namespace dbhandle_detail {

inline void warn(const char* signature, const ErrorCodeString& error)
{
    qWarning().noquote() << signature << error.toString();
}

// The latest revision of every item of `table` (a name or a sub-query) that
// satisfies `conditions`.
inline SqlStatement searchFromLatest(const SqlStatement& table, const QString& idColumn, const SqlStatement& conditions,
                                     const QStringList& columns, const QString& orderBy, const QString& ascDesc)
{
    return SqlTemplate(SqlScripts::read(DatabaseHandle::helperScriptPath()
                                                     + QStringLiteral("searchFromLatest.sql")))
        .fragment(QStringLiteral("${TABLE_NAME}"), table)
        .identifier(QStringLiteral("${COL_ID}"), idColumn)
        .fragment(QStringLiteral("${CONDITIONS}"), conditions)
        .identifiers(QStringLiteral("${COLUMNS_LIST}"), columns)
        .identifier(QStringLiteral("${ORDER_BY_COLUMN}"), orderBy)
        .direction(QStringLiteral("${ASC_DESC}"), ascDesc)
        .value(QStringLiteral("${LIMIT_NUM}"), -1)
        .value(QStringLiteral("${OFFSET_NUM}"), 0)
        .build();
}

inline SqlStatement table(const QString& name)
{
    return SqlStatement(SqlTemplate::quoteIdentifier(name));
}

inline SqlStatement noConditions()
{
    return SqlStatement(QStringLiteral("1 = 1"));
}

inline SqlStatement equals(const QString& column, const QVariant& value)
{
    return SqlStatement(SqlTemplate::quoteIdentifier(column) + QStringLiteral(" = ?"), {value});
}

inline QStringList column(const KeyValueArray& rows, const QString& name)
{
    QStringList out;
    out.reserve(rows.size());
    for (const KeyValues& row : rows)
        out.append(row.value(name));
    return out;
}

inline const QString kAll = QStringLiteral("*");
inline const QString kInserted = QStringLiteral("insertedDateTime");

// The aggregate that makes a group's row its latest revision: the newest
// stamp, of equal stamps the smaller recordKey; false for a row without a
// stamp ('#' sorts below every character of a stamp and reads as no number).
inline QString newestRevision(const QString& qualifier = QString())
{
    const QString prefix = qualifier.isEmpty() ? QString() : qualifier + QLatin1Char('.');
    return QStringLiteral("MAX(") + prefix + QStringLiteral("\"insertedDateTime\" || '#' || printf('%019d', ")
           + QStringLiteral("9223372036854775807 - ") + prefix + QStringLiteral("\"recordKey\"))");
}

inline SqlStatement latestSearch(const QString& tableName, const QString& idColumn, const SqlStatement& conditions,
                                 const QStringList& columns, const QString& orderBy, const QString& ascDesc)
{
    if (conditions.sql == noConditions().sql)
        return searchFromLatest(table(tableName), idColumn, conditions, columns, orderBy, ascDesc);
    // Only an item with some row meeting the conditions can have a latest
    // row that meets them. Keeping just those items' rows (all of them, so
    // the latest row is the same) gives the same result, and the grouping
    // then sorts those rows instead of the whole table. The rows without an
    // identity (one group of their own) come in a second branch: in one
    // WHERE with OR, SQLite would read the whole table instead of looking
    // both up in the identity column's index.
    const QString name = SqlTemplate::quoteIdentifier(tableName);
    const QString id = SqlTemplate::quoteIdentifier(idColumn);
    const SqlStatement items(QStringLiteral("(SELECT * FROM %1 WHERE %2 IN (SELECT %2 FROM %1 WHERE %3) "
                                            "UNION ALL SELECT * FROM %1 WHERE %2 IS NULL)")
                                 .arg(name, id, conditions.sql),
                             conditions.params);
    return searchFromLatest(items, idColumn, conditions, columns, orderBy, ascDesc);
}

inline SqlStatement byKey(const QString& tableName, qint64 key)
{
    return SqlStatement(QStringLiteral("SELECT * FROM %1 WHERE \"recordKey\" = ?").arg(SqlTemplate::quoteIdentifier(tableName)),
                        {key});
}

// "%" and "_" of `text` match themselves in a LIKE with ESCAPE '\'.
inline QString likeContaining(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

inline bool query(DatabaseHandle& db, const char* signature, const SqlStatement& statement, KeyValueArray& rows)
{
    const ErrorCodeString r = db.querySqlite3(statement, &rows);
    if (r.errorCode != 0) {
        warn(signature, r);
        return false;
    }
    return true;
}

// The records of the statement's rows, one at a time, each with its row:
// read in place where the record reads itself from a running row, else from
// a collected one. A failure is logged with `signature`.
template <class Rec, class Sink>
bool readEach(DatabaseHandle& db, const char* signature, const SqlStatement& statement, Sink sink)
{
    ErrorCodeString r;
    if constexpr (std::is_constructible<Rec, const DbRow&>::value) {
        r = db.queryCells(statement, [&](const DbRow& row) { sink(Rec(row), row); });
    } else {
        r = db.queryRows(statement, [&](const KeyValues& row) {
            const KeyValuesRow cells(row);
            sink(Rec(row), cells);
        });
    }
    if (r.errorCode != 0) {
        warn(signature, r);
        return false;
    }
    return true;
}

// An integer column as a collected row's text would give it.
inline qint64 integerOf(const DbCell& cell)
{
    return cell.type == DbCell::Integer ? cell.integer : cell.text().toLongLong();
}

template <class Rec>
Rec readFirst(DatabaseHandle& db, const char* signature, const SqlStatement& statement)
{
    KeyValueArray rows;
    if (!query(db, signature, statement, rows) || rows.isEmpty())
        return Rec();
    return Rec(rows.first());
}

inline QStringList readColumn(DatabaseHandle& db, const char* signature, const SqlStatement& statement,
                              const QString& name)
{
    KeyValueArray rows;
    if (!query(db, signature, statement, rows))
        return QStringList();
    return column(rows, name);
}

inline QVector<long long int> readKeys(DatabaseHandle& db, const char* signature, const SqlStatement& statement)
{
    KeyValueArray rows;
    QVector<long long int> keys;
    if (!query(db, signature, statement, rows))
        return keys;
    keys.reserve(rows.size());
    for (const KeyValues& row : qAsConst(rows))
        keys.append(row.value(QStringLiteral("recordKey")).toLongLong());
    return keys;
}

// The child rows linked to `key`, in stored order; false on error or none.
template <class Child>
bool readChildren(DatabaseHandle& db, const char* signature, const QString& childTable, const QString& link,
                  qint64 key, QVector<Child>& out)
{
    KeyValueArray rows;
    const SqlStatement statement(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                                     .arg(SqlTemplate::quoteIdentifier(childTable), SqlTemplate::quoteIdentifier(link)),
                                 {key});
    if (!query(db, signature, statement, rows) || rows.isEmpty())
        return false;
    out.clear();
    out.reserve(rows.size());
    for (const KeyValues& row : qAsConst(rows))
        out.append(Child(row));
    return true;
}

// A child row that is written only when its parent row is not stored yet.
// It goes before the parent's own insert in the batch, so the parent found
// here is one stored before this save.
inline SqlStatement genChildOfNewParentInsert(const I_DbMiniRecord& row, const QString& parentTable, qint64 parentKey)
{
    SqlStatement statement = DatabaseHandle::genPlainInsertQuery(row);
    QString sql = statement.sql.trimmed();
    if (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    statement.sql = sql
                    + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE \"recordKey\" = ?);")
                          .arg(SqlTemplate::quoteIdentifier(parentTable));
    statement.params.append(parentKey);
    return statement;
}

template <class Parent, class Child>
SqlBatch genParentWithChildren(const Parent& parent, const QVector<Child>& children)
{
    SqlBatch batch;
    batch.reserve(children.size() + 1);
    for (const Child& child : children)
        batch.append(genChildOfNewParentInsert(child, parent.getTableName(), parent.recordKey));
    batch.append(DatabaseHandle::genInsertQuery(parent));
    return batch;
}

inline ErrorCodeString runSave(DatabaseHandle& db, const char* signature, const SqlBatch& batch)
{
    const ErrorCodeString r = db.querySqlite3(batch, nullptr);
    if (r.errorCode != 0)
        warn(signature, r);
    return r;
}

template <class Rec>
ErrorCodeString saveOne(DatabaseHandle& db, const char* signature, const Rec& record, const SqlBatch& batch)
{
    const ErrorCodeString valid = record.validate(true);
    if (valid.errorCode != 0) {
        warn(signature, valid);
        return valid;
    }
    return runSave(db, signature, batch);
}

inline QDateTime nowStamp()
{
    return DatabaseHandle::stampNow();
}

inline QDateTime laterOf(const QDateTime& stamp, const QDateTime& stored)
{
    if (stored.isValid() && stored.toMSecsSinceEpoch() >= stamp.toMSecsSinceEpoch())
        return QDateTime::fromMSecsSinceEpoch(stored.toMSecsSinceEpoch() + 1, Qt::UTC);
    return stamp;
}

// A stamp later than the newest insertedDateTime that `newest` reads (one
// row, one column), and not earlier than `stamp`.
inline QDateTime stampAfterNewest(DatabaseHandle& db, const QDateTime& stamp, const SqlStatement& newest)
{
    KeyValueArray rows;
    if (db.querySqlite3(newest, &rows).errorCode != 0 || rows.isEmpty() || rows.first().isEmpty())
        return stamp;
    QDateTime stored;
    fromDbText(rows.first().first(), stored);
    return laterOf(stamp, stored);
}

// `sql` with "%1" replaced by the marks of the keys from `from` on, at most
// kKeysPerStatement of them, bound to those keys.
constexpr int kKeysPerStatement = 500;

template <class Keys>
SqlStatement withKeyList(const QString& sql, const Keys& keys, int from)
{
    const int count = qMin(kKeysPerStatement, keys.size() - from);
    QVector<QVariant> params;
    params.reserve(count);
    for (int i = from; i < from + count; ++i)
        params.append(keys.at(i));
    QString marks = QStringLiteral("?");
    for (int i = 1; i < count; ++i)
        marks += QStringLiteral(",?");
    return SqlStatement(sql.arg(marks), params);
}

} // namespace dbhandle_detail
