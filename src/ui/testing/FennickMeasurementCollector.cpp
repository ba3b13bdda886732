#include "ui/testing/FennickMeasurementCollector.h"

#include "database/DatabaseHandle.h"
#include "ui/testing/FennickSessionBuilder.h"

#include <QDebug>

#include <cmath>

FennickMeasurementCollector::FennickMeasurementCollector(DatabaseHandle& db, QHash<QString, QSet<qint64>>& seen)
    : db(db)
    , seen(seen)
{
}

bool FennickMeasurementCollector::isUsable(const FennickOmbrel& m)
{
    if (m.measurementId <= 0)
        return false;
    for (double v : {m.rcfMeasured, m.rcfComputed, m.phaseTutMeasured, m.phaseTutComputed, m.accClassMeasured,
                     m.accClassComputed}) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

bool FennickMeasurementCollector::hasSeen(const QString& serial, qint64 measurementId) const
{
    return seen.value(serial).contains(measurementId);
}

bool FennickMeasurementCollector::storedFor(const QString& serial, int ombType, qint64 recordKey,
                                            bool* storedAtAll)
{
    qint64 testKey = 0;
    QString sql;
    if (ombType == 0) {
        const CtBurdenAndRatioMeasurement row = db.getCtBurdenAndRatioMeasurement(recordKey);
        if (row.recordKey == recordKey)
            testKey = row.ctTestResultKey;
        sql = QStringLiteral("SELECT s.\"fnkTestSystemSerial\" AS serial FROM \"CtTestResult\" t "
                             "JOIN \"CtSequenceResult\" s ON s.\"recordKey\" = t.\"ctSequenceResultKey\" "
                             "WHERE t.\"recordKey\" = ?");
    } else {
        const VtBurdenAndRatioMeasurement row = db.getVtBurdenAndRatioMeasurement(recordKey);
        if (row.recordKey == recordKey)
            testKey = row.vtTestResultKey;
        sql = QStringLiteral("SELECT s.\"fnkTestSystemSerial\" AS serial FROM \"VtTestResult\" t "
                             "JOIN \"VtSequenceResult\" s ON s.\"recordKey\" = t.\"vtSequenceResultKey\" "
                             "WHERE t.\"recordKey\" = ?");
    }
    const bool stored = recordKey != 0 && testKey != 0;
    if (storedAtAll)
        *storedAtAll = stored;
    if (!stored)
        return false;
    KeyValueArray rows;
    if (db.querySqlite3(SqlStatement(sql, {QVariant(testKey)}), &rows).errorCode != 0 || rows.isEmpty())
        return false;
    return rows.first().value(QStringLiteral("serial")) == serial;
}

FennickMeasurementCollector::Outcome
FennickMeasurementCollector::collect(const QString& serial, int ombType, const FennickOmbrel& summary,
                                     FNK_OPERATING_MODE mode, const QString& user, const QDateTime& at,
                                     CtSequenceResult& ctSession, VtSequenceResult& vtSession)
{
    if (!isUsable(summary))
        return Outcome::Ignored;
    const qint64 id = summary.measurementId;
    QSet<qint64>& ids = seen[serial];
    if (ids.contains(id))
        return Outcome::Seen;
    ids.insert(id);

    bool storedAtAll = false;
    if (storedFor(serial, ombType, id, &storedAtAll))
        return Outcome::AlreadyStored;

    qint64 key = id;
    if (storedAtAll) {
        key = DatabaseHandle::generateRecordKey();
        qWarning().noquote() << QStringLiteral("Comparator %1: measurement %2 is stored for another comparator; "
                                               "collected under key %3")
                                    .arg(serial)
                                    .arg(id)
                                    .arg(key);
    }

    if (ombType == 0) {
        FennickSessionBuilder::appendCt(ctSession, FennickSessionBuilder::ctMeasurement(summary, mode, key, user, at),
                                        DatabaseHandle::generateRecordKey());
    } else {
        FennickSessionBuilder::appendVt(vtSession, FennickSessionBuilder::vtMeasurement(summary, mode, key, user, at),
                                        DatabaseHandle::generateRecordKey());
    }
    return storedAtAll ? Outcome::CollectedUnderOwnKey : Outcome::Collected;
}
