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

FennickMeasurementCollector::Stored FennickMeasurementCollector::storedFor(const QString& serial, int ombType,
                                                                         qint64 recordKey, QString* error)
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
    if (recordKey == 0 || testKey == 0)
        return Stored::No;
    KeyValueArray rows;
    const ErrorCodeString result = db.querySqlite3(SqlStatement(sql, {QVariant(testKey)}), &rows);
    if (result.errorCode != 0 || rows.isEmpty()) {
        if (error)
            *error = result.errorCode != 0 ? result.toString() : QStringLiteral("no sequence result for test ")
                                                                     + QString::number(testKey);
        return Stored::LookupFailed;
    }
    return rows.first().value(QStringLiteral("serial")) == serial ? Stored::Here : Stored::Elsewhere;
}

FennickMeasurementCollector::Outcome FennickMeasurementCollector::admit(const QString& serial,
                                                                       const FennickOmbrel& summary)
{
    if (!isUsable(summary))
        return Outcome::Ignored;
    QSet<qint64>& ids = seen[serial];
    if (ids.contains(summary.measurementId))
        return Outcome::Seen;
    ids.insert(summary.measurementId);
    return Outcome::Collected;
}

FennickMeasurementCollector::Outcome
FennickMeasurementCollector::collect(const QString& serial, int ombType, const FennickOmbrel& summary,
                                     FNK_OPERATING_MODE mode, const QString& user, const QDateTime& at,
                                     CtSequenceResult& ctSession, VtSequenceResult& vtSession)
{
    const Outcome admitted = admit(serial, summary);
    if (admitted != Outcome::Collected)
        return admitted;
    QString error;
    const Stored stored = storedFor(serial, ombType, summary.measurementId, &error);
    return place(stored, error, serial, ombType, summary, mode, user, at, ctSession, vtSession);
}

FennickMeasurementCollector::Outcome
FennickMeasurementCollector::place(Stored stored, const QString& error, const QString& serial, int ombType,
                                   const FennickOmbrel& summary, FNK_OPERATING_MODE mode, const QString& user,
                                   const QDateTime& at, CtSequenceResult& ctSession, VtSequenceResult& vtSession)
{
    if (stored == Stored::Here)
        return Outcome::AlreadyStored;

    const qint64 id = summary.measurementId;
    qint64 key = id;
    if (stored == Stored::Elsewhere) {
        key = DatabaseHandle::generateRecordKey();
        qWarning().noquote() << QStringLiteral("Comparator %1: measurement %2 is stored for another comparator; "
                                               "collected under key %3")
                                    .arg(serial)
                                    .arg(id)
                                    .arg(key);
    } else if (stored == Stored::LookupFailed) {
        key = DatabaseHandle::generateRecordKey();
        qWarning().noquote() << QStringLiteral("Comparator %1: measurement %2 is stored, but the lookup of its "
                                               "sequence result failed (%3); collected under key %4")
                                    .arg(serial)
                                    .arg(id)
                                    .arg(error)
                                    .arg(key);
    }

    if (ombType == 0) {
        FennickSessionBuilder::appendCt(ctSession, FennickSessionBuilder::ctMeasurement(summary, mode, key, user, at),
                                        DatabaseHandle::generateRecordKey());
    } else {
        FennickSessionBuilder::appendVt(vtSession, FennickSessionBuilder::vtMeasurement(summary, mode, key, user, at),
                                        DatabaseHandle::generateRecordKey());
    }
    return stored == Stored::No ? Outcome::Collected : Outcome::CollectedUnderOwnKey;
}
