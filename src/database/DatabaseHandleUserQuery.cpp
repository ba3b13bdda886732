/*
 * Runs SQL text supplied by the user, with optional bound values, on a read-only handle. Both
 * overloads end in the second, which opens the connection if needed and runs the query under the
 * database mutex.
 */
#include "database/DatabaseHandle.h"

#include "database/sqlite/SqliteConnection.h"

#include <QMutex>
#include <QMutexLocker>

#include <sqlite3.h>

ErrorCodeString DatabaseHandle::queryUserSql(const QString& sql, KeyValueArray* result)
{
    return queryUserSql(sql, {}, result);
}

ErrorCodeString DatabaseHandle::queryUserSql(const QString& sql, const QVector<QVariant>& values,
                                             KeyValueArray* result)
{
    if (sql.isEmpty())
        return ErrorCodeString(1111, QStringLiteral("Empty SQL string"));
    // Refused before any connection is opened. SQLITE_AUTH is 23, so the caller sees code 1023.
    if (!readOnly_) {
        const ErrorCodeString error(1000 + SQLITE_AUTH,
                                    QStringLiteral("Query refused: the database handle is not read-only"));
        logQueryError(error);
        return error;
    }
    if (!connection_) {
        const ErrorCodeString opened = openDatabase();
        if (opened.errorCode != 0)
            return opened;
    }
    QMutexLocker lock(&dbMutex());
    const ErrorCodeString error = connection_->runUserQuery(sql, values, result);
    if (error.errorCode != 0)
        logQueryError(error);
    return error;
}
