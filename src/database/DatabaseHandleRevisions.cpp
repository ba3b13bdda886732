/*
 * Revises stored records by adding rows: no statement built here updates or deletes one. A record
 * is retired by a second row that copies it with a dirty flag, and its successor is written as a
 * new row. The replaceWithNewRevision overloads fetch the results tied to the old item and hand
 * them to replaceItem, which validates, builds the marks, then builds the new item and re-keyed
 * copies of its results. Timestamps carry the meaning, so the marks must be dated before the
 * copies can be. Marks and inserts go to the database as one batch, marks first.
 */
#include "database/DatabaseHandle.h"

#include "database/DatabaseHandleInternal.h"
#include "records/DbText.h"
#include "records/I_DbRecord.h"

#include <QSet>

#include <algorithm>
#include <functional>

using namespace dbhandle_detail;

// --- Revisions -------------------------------------------------------------

namespace {

// Looks the row up by recordKey alone, so a stored row counts whatever its stamp or dirty flag.
// The table name is spliced in as a quoted identifier because SQL parameters can bind values but
// not names.
bool rowStored(DatabaseHandle& db, const I_DbRecord& record)
{
    KeyValueArray rows;
    db.querySqlite3(SqlStatement(QStringLiteral("SELECT 1 FROM \"") + record.getTableName()
                                     + QStringLiteral("\" WHERE \"recordKey\" = ? LIMIT 1"),
                                 {record.recordKey}),
                    &rows);
    return !rows.isEmpty();
}

SqlStatement genRowInsert(const QString& tableName, const KeyValues& row)
{
    QStringList columns;
    QVector<QVariant> values;
    columns.reserve(row.size());
    values.reserve(row.size());
    // Columns and values are filled in the same pass, so the nth value belongs to the nth column.
    // Filling them separately or sorting one of them would put values under the wrong names.
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        columns.append(it.key());
        values.append(it.value());
    }
    return SqlTemplate(SqlScripts::read(DatabaseHandle::helperScriptPath()
                                                     + QStringLiteral("genInsertRecord.sql")))
        .identifier(QStringLiteral("${TABLE_NAME}"), tableName)
        .identifiers(QStringLiteral("${COLUMNS_LIST}"), columns)
        .values(QStringLiteral("${VALUES_LIST}"), values)
        .build();
}

} // namespace

SqlStatement DatabaseHandle::genMarkDirtyQuery(const I_DbRecord& record)
{
    return genMarkDirtyQuery(record, nowStamp());
}

// Builds the mark as a full copy of the record under a key of its own, so the row being retired
// stays as it was. The four fields set below go in after toKeyValue(), so that they replace what
// the record supplied.
SqlStatement DatabaseHandle::genMarkDirtyQuery(const I_DbRecord& record, const QDateTime& stamp)
{
    KeyValues row = record.toKeyValue();
    const qint64 key = generateRecordKey();
    row.insert(QStringLiteral("recordKey"), QString::number(key));
    row.insert(QStringLiteral("insertedBy"), getCurrentUser());
    // The mark must not be dated before the record it retires. With a stamp of 10:00:00 and a
    // record inserted at 10:00:05, the mark takes 10:00:05.
    row.insert(QStringLiteral("insertedDateTime"), toDbText(laterOf(stamp, record.insertedDateTime)));
    row.insert(QStringLiteral("dirty"), QStringLiteral("1"));
    return genRowInsert(record.getTableName(), row);
}

ErrorCodeString DatabaseHandle::markAsDirty(const I_DbRecord& record)
{
    // A record with key 0 is refused before any SQL is built, so the caller gets 1115 and nothing
    // is written.
    if (record.recordKey == 0)
        return ErrorCodeString(1115, QStringLiteral("recordKey must not be 0"));
    return querySqlite3(genMarkDirtyQuery(record, stampAfterStored(record)), nullptr);
}

// --- Replacement by a new revision -------------------------------------------

namespace {

// Holds the user and time shared by all rows of one relinking, read once so that the copies agree
// with each other. Keys are not shared: fresh() draws a new one at each call.
struct Restamp
{
    QString user;
    QDateTime stamp;

    template <class Rec>
    void fresh(Rec& record) const
    {
        record.recordKey = DatabaseHandle::generateRecordKey();
        record.insertedBy = user;
        record.insertedDateTime = stamp;
    }
    // For parts that may be absent, where a key of 0 means there is nothing to copy. Giving such a
    // part a key would make it look like a real record.
    template <class Rec>
    void freshIfKeyed(Rec& record) const
    {
        if (record.recordKey != 0)
            fresh(record);
    }
};

// An invalid stamp falls back to the current time, so callers of the public relink overloads may
// pass a null QDateTime.
Restamp restamp(const QDateTime& stamp)
{
    return Restamp{DatabaseHandle::getCurrentUser(), stamp.isValid() ? stamp : nowStamp()};
}

// Re-keys a result from the top down. The parent has to get its new key first, because the tests
// copy it: if a result goes from key 7 to key 50, its tests must hold 50. Linked before fresh(r),
// they would still point at the old result 7.
void relinkTests(MeterSequenceResult& r, const Restamp& s)
{
    s.fresh(r);
    for (MeterTestResult& test : r.results) {
        s.fresh(test);
        test.meterSequenceResultKey = r.recordKey;
        s.freshIfKeyed(test.wfgTarget);
        s.freshIfKeyed(test.metrologyResult);
    }
}

void relinkTests(CtSequenceResult& r, const Restamp& s)
{
    s.fresh(r);
    for (CtTestResult& test : r.results) {
        s.fresh(test);
        test.ctSequenceResultKey = r.recordKey;
        // A third level hangs below each test here, so the test's own new key must be in place
        // before the measurements copy it.
        for (CtBurdenAndRatioMeasurement& m : test.burdenAndRatioMeasurements) {
            s.fresh(m);
            m.ctTestResultKey = test.recordKey;
        }
    }
}

void relinkTests(VtSequenceResult& r, const Restamp& s)
{
    s.fresh(r);
    for (VtTestResult& test : r.results) {
        s.fresh(test);
        test.vtSequenceResultKey = r.recordKey;
        for (VtBurdenAndRatioMeasurement& m : test.burdenAndRatioMeasurements) {
            s.fresh(m);
            m.vtTestResultKey = test.recordKey;
        }
    }
}

void relinkTests(EvseSequenceResult& r, const Restamp& s)
{
    s.fresh(r);
    for (EvseTestResult& test : r.results) {
        s.fresh(test);
        test.evseSequenceResultKey = r.recordKey;
    }
}

// Results carry the item's serial and modification number beside its key, so all three have to
// change together; a new key with the old serial would describe two different items.
void pointAt(MeterSequenceResult& r, const Meter& m)
{
    r.meterKey = m.recordKey;
    r.meterSerial = m.meterSerial;
    r.meterModificationNum = m.modificationNum;
}

void pointAt(CtSequenceResult& r, const Ct& c)
{
    r.ctKey = c.recordKey;
    r.ctSerial = c.ctSerial;
    r.ctModificationNum = c.modificationNum;
}

void pointAt(VtSequenceResult& r, const Vt& v)
{
    r.vtKey = v.recordKey;
    r.vtSerial = v.vtSerial;
    r.vtModificationNum = v.modificationNum;
}

// Serves the item types whose results need nothing from the old item. One Restamp covers the whole
// batch, so all the copies share a user and a stamp.
template <class Result, class Item>
SqlBatch relinkAll(const QVector<Result>& results, const Item& item, const QDateTime& stamp)
{
    const Restamp s = restamp(stamp);
    SqlBatch batch;
    // Taken by value on purpose: the loop rewrites keys and links, and the originals must keep
    // theirs because they are the records being marked.
    for (Result copy : results) {
        pointAt(copy, item);
        relinkTests(copy, s);
        batch += DatabaseHandle::genResultInsertQueries(copy);
    }
    return batch;
}

// A row the replacement writes new is stamped no earlier than the copies,
// so an identity it keeps (the same id or serial as a marked record) never
// reads as deleted. Rows already stored are left as they are.
void afterMarks(DatabaseHandle& db, I_DbRecord& record, const QDateTime& copyStamp)
{
    if (record.recordKey == 0 || rowStored(db, record))
        return;
    // Only a missing or earlier stamp is raised. With a copyStamp of 10:00:00.001, a record dated
    // 09:59 moves up to it, while one dated 10:05 keeps its own time.
    if (!record.insertedDateTime.isValid() || record.insertedDateTime < copyStamp)
        record.insertedDateTime = copyStamp;
}

template <class Item>
Item writtenAfterMarks(DatabaseHandle& db, const Item& item, const QDateTime& copyStamp)
{
    Item written = item;
    afterMarks(db, written, copyStamp);
    return written;
}

// Common path of the replaceWithNewRevision overloads. The two callbacks exist because their stamp
// is known only after every mark has been dated. `marked` is taken by value, so the results
// appended here do not reach the caller's list; its pointers must stay valid until the marks are
// built.
template <class Item, class Result>
ErrorCodeString replaceItem(DatabaseHandle& db, const Item& oldItem, const Item& newItem,
                            const QVector<Result>& results, QVector<const I_DbRecord*> marked,
                            const std::function<SqlBatch(const QDateTime&)>& relink,
                            const std::function<SqlBatch(const QDateTime&)>& insertItem)
{
    // Both items and all results are validated before any SQL is built, so one invalid result
    // stops the replacement with nothing written.
    ErrorCodeString valid = oldItem.validate(true);
    if (valid.errorCode != 0)
        return valid;
    valid = newItem.validate(true);
    if (valid.errorCode != 0)
        return valid;
    for (const Result& result : results) {
        valid = result.validate(true);
        if (valid.errorCode != 0)
            return valid;
        marked.append(&result);
    }
    // Each mark follows every stored row of its identity and the record it
    // marks; the copies are strictly later than every mark, so a copy never
    // ties with the mark of the result it replaces.
    const QDateTime stamp = nowStamp();
    QDateTime latest = stamp;
    SqlBatch marks;
    for (const I_DbRecord* record : qAsConst(marked)) {
        // genMarkDirtyQuery applies the same laterOf, but it is needed here too so that `latest`
        // sees the time really written. If now is 12:00:00.000 and one record is dated
        // 12:00:05.000, with nothing stored later, its mark and `latest` become 12:00:05.000 and
        // the copies get 12:00:05.001.
        const QDateTime mark = laterOf(db.stampAfterStored(*record, stamp), record->insertedDateTime);
        latest = std::max(latest, mark);
        marks.append(DatabaseHandle::genMarkDirtyQuery(*record, mark));
    }
    if (marks.isEmpty())
        return ErrorCodeString(1111, QStringLiteral("Failed to generate queries to mark old records as dirty"));
    // One millisecond is the smallest step a QDateTime can take.
    const QDateTime copyStamp = latest.addMSecs(1);
    SqlBatch inserts = insertItem(copyStamp);
    inserts += relink(copyStamp);
    if (inserts.isEmpty())
        return ErrorCodeString(1111, QStringLiteral("Failed to generate queries to link results to the new record"));
    return db.querySqlite3(marks + inserts, nullptr);
}

} // namespace

SqlBatch DatabaseHandle::genResultRelinkQueries(const QVector<MeterSequenceResult>& results, const Meter& meter,
                                                const QDateTime& stamp)
{
    return relinkAll(results, meter, stamp);
}

SqlBatch DatabaseHandle::genResultRelinkQueries(const QVector<CtSequenceResult>& results, const Ct& ct,
                                                const QDateTime& stamp)
{
    return relinkAll(results, ct, stamp);
}

SqlBatch DatabaseHandle::genResultRelinkQueries(const QVector<VtSequenceResult>& results, const Vt& vt,
                                                const QDateTime& stamp)
{
    return relinkAll(results, vt, stamp);
}

// Needs both chargers because a result names its port, and the new charger may name the same port
// differently. The old name is turned into a portIndex and that index into the new name: if "Left"
// has index 2 on the old charger and index 2 is "A" on the new one, the copy says "A".
SqlBatch DatabaseHandle::genResultRelinkQueries(const QVector<EvseSequenceResult>& results,
                                                const EvseCharger& oldCharger, const EvseCharger& newCharger,
                                                const QDateTime& stamp)
{
    const Restamp s = restamp(stamp);
    SqlBatch batch;
    for (EvseSequenceResult copy : results) {
        // Stays 0 when no old port has the result's name; a name is then found only if a new port
        // has index 0.
        int index = 0;
        for (const EvsePort& port : oldCharger.ports) {
            if (port.portName == copy.evsePortName) {
                index = port.portIndex;
                break;
            }
        }
        // Cleared before the search, so a new charger without that index leaves the name empty
        // instead of keeping one that belongs to the old charger.
        copy.evsePortName.clear();
        for (const EvsePort& port : newCharger.ports) {
            if (port.portIndex == index) {
                copy.evsePortName = port.portName;
                break;
            }
        }
        copy.evseChargerKey = newCharger.recordKey;
        copy.evseChargerSerial = newCharger.chargerSerial;
        copy.evseChargerModificationNum = newCharger.modificationNum;
        relinkTests(copy, s);
        batch += genResultInsertQueries(copy);
    }
    return batch;
}

SqlBatch DatabaseHandle::genResultRelinkQueries(const QVector<MeterStationSequenceResult>& results,
                                                const MeterStation& station, const QDateTime& stamp)
{
    const Restamp s = restamp(stamp);
    SqlBatch batch;
    for (MeterStationSequenceResult copy : results) {
        copy.meterStationKey = station.recordKey;
        copy.meterStationId = station.meterStationId;
        copy.meterStationModificationNum = station.modificationNum;
        // Must come before the scans below, which copy this new key as their parent link.
        s.fresh(copy);
        pointAt(copy.meterSequenceResult, station.meter);
        relinkTests(copy.meterSequenceResult, s);
        for (int phase = 0; phase < MeterStationSequenceResult::PhaseCount; ++phase) {
            // A key of 0 means the phase has no CT result. Skipping it leaves the key at 0, where
            // relinkTests would turn the empty slot into a record. The VT check below works the
            // same way.
            if (copy.ctSequenceResult[phase].recordKey != 0) {
                pointAt(copy.ctSequenceResult[phase], station.ct[phase]);
                relinkTests(copy.ctSequenceResult[phase], s);
            }
            if (copy.vtSequenceResult[phase].recordKey != 0) {
                pointAt(copy.vtSequenceResult[phase], station.vt[phase]);
                relinkTests(copy.vtSequenceResult[phase], s);
            }
        }
        for (SiteScanTestResult& scan : copy.ssResults) {
            s.fresh(scan);
            scan.meterStationSequenceResultKey = copy.recordKey;
            for (SiteScanChanResult& channel : scan.chanResults) {
                s.fresh(channel);
                channel.siteScanTestResultKey = scan.recordKey;
            }
            s.freshIfKeyed(scan.metrologyResult);
        }
        batch += genResultInsertQueries(copy);
    }
    return batch;
}

ErrorCodeString DatabaseHandle::replaceWithNewRevision(const MeterStation& oldStation, const MeterStation& newStation)
{
    // Read before anything is written, and looked up by the old station's id, since the new
    // station may have another.
    const QVector<MeterStationSequenceResult> results =
        getMeterStationSequenceResultsByMeterStationId(oldStation.meterStationId);
    // Parts that the new station keeps stay current.
    QSet<qint64> kept{newStation.meter.recordKey};
    for (int phase = 0; phase < 3; ++phase) {
        kept.insert(newStation.ct[phase].recordKey);
        kept.insert(newStation.vt[phase].recordKey);
    }
    QVector<const I_DbRecord*> marked{&oldStation};
    // Parts are compared by recordKey, not by serial. If the old CTs have keys 11, 12 and 13 and
    // the new station has 11, 12 and 20, only 13 is marked.
    if (!kept.contains(oldStation.meter.recordKey))
        marked.append(&oldStation.meter);
    for (int phase = 0; phase < 3; ++phase) {
        // Must remain a reference into oldStation: its address is kept in `marked` past the end of
        // the loop, and a local copy would leave it dangling.
        const Ct& ct = oldStation.ct[phase];
        // Phase 0 is considered even with an empty serial, while phases 1 and 2 need one. The VT
        // loop below asks for a serial in all three.
        if ((phase == 0 || !ct.ctSerial.isEmpty()) && !kept.contains(ct.recordKey))
            marked.append(&ct);
    }
    for (int phase = 0; phase < 3; ++phase) {
        const Vt& vt = oldStation.vt[phase];
        if (!vt.vtSerial.isEmpty() && !kept.contains(vt.recordKey))
            marked.append(&vt);
    }
    // The callbacks capture locals by reference, which holds because replaceItem calls them before
    // it returns.
    return replaceItem(
        *this, oldStation, newStation, results, marked,
        [&](const QDateTime& stamp) { return genResultRelinkQueries(results, newStation, stamp); },
        [&](const QDateTime& stamp) {
            // A copy, since newStation is const. Relinking can go on using newStation itself:
            // afterMarks changes only insertedDateTime, and the links are made from keys, ids,
            // serials and modification numbers. Each part is passed to afterMarks separately, so a
            // stored meter keeps its stamp even when the station around it is new.
            MeterStation written = newStation;
            afterMarks(*this, written, stamp);
            afterMarks(*this, written.site, stamp);
            afterMarks(*this, written.meter, stamp);
            for (int phase = 0; phase < 3; ++phase) {
                afterMarks(*this, written.ct[phase], stamp);
                afterMarks(*this, written.vt[phase], stamp);
            }
            return genItemInsertQueries(written);
        });
}

ErrorCodeString DatabaseHandle::replaceWithNewRevision(const Meter& oldMeter, const Meter& newMeter)
{
    // Looked up by the old serial, so results still follow the meter when the new revision changes
    // it.
    const QVector<MeterSequenceResult> results = getMeterSequenceResultsByMeterSerial(oldMeter.meterSerial);
    return replaceItem(
        *this, oldMeter, newMeter, results, {&oldMeter},
        [&](const QDateTime& stamp) { return genResultRelinkQueries(results, newMeter, stamp); },
        [&](const QDateTime& stamp) { return SqlBatch{genInsertQuery(writtenAfterMarks(*this, newMeter, stamp))}; });
}

ErrorCodeString DatabaseHandle::replaceWithNewRevision(const Ct& oldCt, const Ct& newCt)
{
    const QVector<CtSequenceResult> results = getCtSequenceResultsByCtSerial(oldCt.ctSerial);
    return replaceItem(
        *this, oldCt, newCt, results, {&oldCt},
        [&](const QDateTime& stamp) { return genResultRelinkQueries(results, newCt, stamp); },
        [&](const QDateTime& stamp) { return genItemInsertQueries(writtenAfterMarks(*this, newCt, stamp)); });
}

ErrorCodeString DatabaseHandle::replaceWithNewRevision(const Vt& oldVt, const Vt& newVt)
{
    const QVector<VtSequenceResult> results = getVtSequenceResultsByVtSerial(oldVt.vtSerial);
    return replaceItem(
        *this, oldVt, newVt, results, {&oldVt},
        [&](const QDateTime& stamp) { return genResultRelinkQueries(results, newVt, stamp); },
        [&](const QDateTime& stamp) { return genItemInsertQueries(writtenAfterMarks(*this, newVt, stamp)); });
}

ErrorCodeString DatabaseHandle::replaceWithNewRevision(const EvseCharger& oldCharger, const EvseCharger& newCharger)
{
    const QVector<EvseSequenceResult> results = getEvseSequenceResultByChargerSerial(oldCharger.chargerSerial);
    return replaceItem(
        *this, oldCharger, newCharger, results, {&oldCharger},
        [&](const QDateTime& stamp) { return genResultRelinkQueries(results, oldCharger, newCharger, stamp); },
        [&](const QDateTime& stamp) {
            // writtenAfterMarks looks only at the charger's own row, so the site nested in it
            // needs its own call.
            EvseCharger written = writtenAfterMarks(*this, newCharger, stamp);
            afterMarks(*this, written.site, stamp);
            return genItemInsertQueries(written);
        });
}
