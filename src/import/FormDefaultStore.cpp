/*
 * Saves a meter form's default, directly when none is stored and otherwise as a single batch that
 * marks the old row and inserts the new one.
 */
#include "import/FormDefaultStore.h"

#include "database/DatabaseHandle.h"
#include "database/sqlite/SqlStatement.h"

#include <QDateTime>
#include <QDebug>

#include <algorithm>

ErrorCodeString FormDefaultStore::save(DatabaseHandle& db, const MeterLibrary& stored, MeterLibrary record)
{
    record.recordKey = DatabaseHandle::generateRecordKey();
    if (stored.recordKey == 0)
        return db.saveMeterLibraryForm(record);

    const ErrorCodeString valid = record.validate(true);
    if (!valid.isOk()) {
        qWarning() << "ErrorCodeString FormDefaultStore::save()" << valid.toString();
        return valid;
    }
    qint64 mark = QDateTime::currentMSecsSinceEpoch();
    // A stored stamp ahead of the clock pushes the mark on: clock 1000 ms and row 1500 give mark
    // 1501 and new row 1502.
    if (stored.insertedDateTime.isValid())
        mark = std::max(mark, stored.insertedDateTime.toMSecsSinceEpoch() + 1);
    record.insertedDateTime = QDateTime::fromMSecsSinceEpoch(mark + 1, Qt::UTC);
    const SqlBatch batch{DatabaseHandle::genMarkDirtyQuery(stored, QDateTime::fromMSecsSinceEpoch(mark, Qt::UTC)),
                         DatabaseHandle::genInsertQuery(record)};
    return db.querySqlite3(batch, nullptr);
}
