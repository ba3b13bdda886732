/*
 * Removes selected results by marking them as dirty in the database, and counts how many were
 * skipped or failed. Meter, charger, CT and VT results are marked one by one, while a site result
 * takes its linked results along. For a site, the statements for its parts are first collected in
 * one batch and sent in a single call, so a failed read of a linked result ends the removal before
 * anything is marked.
 */
#include "ui/results/widgets/ResultDeletion.h"

#include "database/DatabaseHandle.h"
#include "ui/results/widgets/ResultKind.h"

#include <QDebug>

namespace {

// The record keys of every revision carrying that sequence result id.
QVector<qint64> revisionKeys(DatabaseHandle& db, const QString& table, const QString& sequenceResultId)
{
    QVector<qint64> keys;
    // Without an id there is nothing linked, so the empty list is a valid answer and not an error.
    if (sequenceResultId.isEmpty())
        return keys;
    KeyValueArray rows;
    // The table name is joined into the text because SQL cannot bind identifiers; the calls in
    // removeSiteResult pass fixed names. The id is bound as a parameter.
    const ErrorCodeString e = db.querySqlite3(
        SqlStatement(QStringLiteral("SELECT \"recordKey\" FROM \"") + table
                         + QStringLiteral("\" WHERE \"sequenceResultId\" = ? ORDER BY \"recordKey\""),
                     {sequenceResultId}),
        &rows);
    // A single -1 stands for a failed read, which the caller has to tell apart from an empty list.
    if (!e.isOk())
        return {-1};
    for (const KeyValues& row : qAsConst(rows)) {
        const qint64 key = row.value(QStringLiteral("recordKey")).toLongLong();
        if (key != 0)
            keys.append(key);
    }
    return keys;
}

} // namespace

ResultDeletion::ResultDeletion(DatabaseHandle& db)
    : db(db)
{
}

QString ResultDeletion::siteInstrumentModel()
{
    return QStringLiteral("CAT. 7281");
}

// One failed key does not stop the others. With keys 3, 5 and 8, where 5 is skipped and 8 fails,
// total is 3, skipped 1 and failed 1.
ResultDeletion::Outcome ResultDeletion::remove(const QString& kind, const QVector<qint64>& keys)
{
    Outcome out;
    out.total = keys.size();
    for (qint64 key : keys) {
        ErrorCodeString e;
        if (kind == ResultKind::meters()) {
            e = db.markAsDirty(db.getMeterSequenceResult(key));
        } else if (kind == ResultKind::evseChargers()) {
            e = db.markAsDirty(db.getEvseSequenceResult(key));
        } else if (kind == ResultKind::cts()) {
            const CtSequenceResult r = db.getCtSequenceResult(key);
            // A CT result taken with the site instrument is not marked on its own;
            // removeSiteResult covers it along with its visit. It counts as skipped, not as
            // failed.
            if (r.recordKey != 0 && r.deviceModel == siteInstrumentModel()) {
                ++out.skipped;
                continue;
            }
            e = db.markAsDirty(r);
        } else if (kind == ResultKind::vts()) {
            const VtSequenceResult r = db.getVtSequenceResult(key);
            if (r.recordKey != 0 && r.deviceModel == siteInstrumentModel()) {
                ++out.skipped;
                continue;
            }
            e = db.markAsDirty(r);
        } else if (kind == ResultKind::meterSites()) {
            e = removeSiteResult(key);
        } else {
            e = ErrorCodeString(1, QStringLiteral("Unsupported sequence result"));
        }
        if (!e.isOk()) {
            ++out.failed;
            qWarning().noquote() << Q_FUNC_INFO << key << e.toString();
        }
    }
    return out;
}

ErrorCodeString ResultDeletion::removeSiteResult(qint64 key)
{
    const MeterStationSequenceResult site = db.getMeterStationSequenceResult(key);
    if (site.recordKey == 0)
        return ErrorCodeString(1115, QStringLiteral("Meter Site Sequence Result not found"));

    SqlBatch batch;
    // Queues the statements for the revisions of one linked result. False means that the list or
    // one of its records could not be read; the batch may be partly filled by then, but it is
    // dropped unsent.
    const auto markRevisions = [&](const QString& table, const QString& id, auto load) -> bool {
        const QVector<qint64> keys = revisionKeys(db, table, id);
        if (keys == QVector<qint64>{-1})
            return false;
        for (qint64 k : keys) {
            const auto record = load(k);
            if (record.recordKey == 0)
                return false;
            batch.append(DatabaseHandle::genMarkDirtyQuery(record, db.stampAfterStored(record)));
        }
        return true;
    };
    bool read = markRevisions(QStringLiteral("MeterSequenceResult"), site.meterSequenceResult.sequenceResultId,
                              [this](qint64 k) { return db.getMeterSequenceResult(k); });
    // Each of the three phases has a CT and a VT result. Once a read fails, the test of read ends
    // the loop.
    for (int p = 0; read && p < 3; ++p) {
        read = markRevisions(QStringLiteral("CtSequenceResult"), site.ctSequenceResult[p].sequenceResultId,
                             [this](qint64 k) { return db.getCtSequenceResult(k); })
               && markRevisions(QStringLiteral("VtSequenceResult"), site.vtSequenceResult[p].sequenceResultId,
                                [this](qint64 k) { return db.getVtSequenceResult(k); });
    }
    if (!read)
        return ErrorCodeString(1113, QStringLiteral("Could not read the linked results"));
    for (const SiteScanTestResult& scan : site.ssResults) {
        batch.append(DatabaseHandle::genMarkDirtyQuery(scan));
        for (const SiteScanChanResult& channel : scan.chanResults)
            batch.append(DatabaseHandle::genMarkDirtyQuery(channel));
    }
    batch.append(DatabaseHandle::genMarkDirtyQuery(site, db.stampAfterStored(site)));
    return db.querySqlite3(batch, nullptr);
}
