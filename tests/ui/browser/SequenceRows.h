/*
 * Collects INSERT statements and sends them together. add only queues a sequence row with its test
 * rows and returns the key at once; nothing reaches the database until write runs. The
 * DatabaseHandle is held by reference, so it must outlive the object.
 */
#pragma once

#include "database/DatabaseHandle.h"
#include "database/sqlite/SqlStatement.h"
#include "records/DbText.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

// Writes sequence revisions and test rows straight into the tables, so a
// test controls stamps, dirty flags and test columns exactly.
class SequenceRows
{
public:
    explicit SequenceRows(DatabaseHandle& db) : db(db) {}

    struct Test
    {
        QString testType = QStringLiteral("MeterAccuracy");
        QVariant xfrmTargetSec;
        QVariant xfrmTargetBurden;
        QVariant evseTolerance;
    };

    // One revision stamped `minutes` after 2024-03-01 08:00 UTC; its key.
    qint64 add(const QString& name, const QString& deviceType, const QString& service, double tolerance,
               int minutes, bool dirty, const QVector<Test>& tests = {})
    {
        const qint64 key = ++lastKey;
        const QString stamp = toDbText(QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC).addSecs(60 * minutes));
        batch.append(SqlStatement(
            QStringLiteral("INSERT INTO \"Sequence\" (\"recordKey\", \"sequenceName\", \"deviceType\", \"service\", "
                           "\"tolerance\", \"iterations\", \"insertedBy\", \"insertedDateTime\", \"dirty\") "
                           "VALUES (?, ?, ?, ?, ?, 1, 'u', ?, ?)"),
            {key, name, deviceType, service, tolerance, stamp, dirty ? 1 : 0}));
        int index = 0;
        for (const Test& t : tests) {
            // Sequences and tests draw on one counter, and tests add 1000000 to it. A first
            // sequence with two tests gets key 1001 and test keys 1001002 and 1001003; the next
            // sequence gets 1004.
            batch.append(SqlStatement(
                QStringLiteral("INSERT INTO \"TestSetup\" (\"recordKey\", \"sequenceKey\", \"testIndex\", "
                               "\"testType\", \"xfrmTargetSec\", \"xfrmTargetBurden\", \"evseTolerance\", "
                               "\"insertedBy\", \"insertedDateTime\") VALUES (?, ?, ?, ?, ?, ?, ?, 'u', ?)"),
                {++lastKey + 1000000, key, index++, t.testType, t.xfrmTargetSec, t.xfrmTargetBurden,
                 t.evseTolerance, stamp}));
        }
        return key;
    }

    bool write()
    {
        const ErrorCodeString r = db.querySqlite3(batch, nullptr);
        // The batch is emptied whether or not the insert worked, so a failed batch is not sent
        // again by the next write.
        batch.clear();
        return r.errorCode == 0;
    }

private:
    DatabaseHandle& db;
    SqlBatch batch;
    qint64 lastKey = 1000;
};
