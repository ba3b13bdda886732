/*
 * Builds the tables that a device sync works through. Each factory fills a layout with database
 * calls and progress texts, then passes it with the worker to a table class that does the
 * comparing and saving. Sequences and results are handled by record key in KeyedSyncTable; meters,
 * chargers and sites are handled by serial or id, with their revisions, in RevisionedSyncTable.
 * The callbacks receive the database as a parameter instead of capturing one, so a layout is not
 * bound to one side of the sync. The caller owns the returned table and can hand it to the
 * worker's addTable.
 */
#include "sync/device/FamilyTables.h"

#include "sync/device/DeviceSyncWorker.h"
#include "sync/device/RevisionedSyncTable.h"

namespace {

// Fills in what the result tables share. The layout is not ready for use yet: the caller still has
// to set read, save and saveAll, whose record types and database calls differ from table to table.
template <class T>
typename KeyedSyncTable<T>::Layout resultSpec(const QString& table, const QString& plural, const char* fetchText,
                                            const char* saveText)
{
    typename KeyedSyncTable<T>::Layout layout;
    layout.table = table;
    layout.plural = plural;
    // No text for writing to the device is set in this function, in keeping with the one-way form;
    // the sequences, by contrast, set toDeviceText.
    layout.form = KeyedSyncTable<T>::DeviceForm::OneWay;
    layout.deviceText = fetchText;
    layout.toLocalText = saveText;
    layout.insertOnly = false;
    // Makes addSaved count the records received from this table in resultsReceived.
    layout.kind = SyncTable::Kind::Result;
    return layout;
}

} // namespace

std::unique_ptr<SyncTable> FamilyTables::sequences(DeviceSyncWorker& worker)
{
    KeyedSyncTable<Sequence>::Layout layout;
    layout.table = QStringLiteral("Sequence");
    layout.plural = QStringLiteral("Sequences");
    // The text is worked out once and captured by value, because the callback is kept in the
    // layout and runs after this function and its locals are gone.
    const QString type = sequenceDeviceTypeToDbText(worker.sequenceDeviceType());
    layout.keys = [type](DatabaseHandle& db) {
        // Limits the keys to the worker's device type, so sequences of other types are not listed
        // for the sync.
        return db.getAllKeys(QStringLiteral("Sequence"), QStringLiteral("deviceType"), type);
    };
    layout.read = [](DatabaseHandle& db, qint64 key) { return db.getSequence(key); };
    layout.save = [](DatabaseHandle& db, const Sequence& s) { return db.saveSequence(s); };
    layout.deviceText = "Fetching Sequences...";
    layout.toLocalText = "Saving Sequences to Local...";
    layout.toDeviceText = "Updating Sequences...";
    return std::make_unique<KeyedSyncTable<Sequence>>(worker, layout);
}

std::unique_ptr<SyncTable> FamilyTables::meters(DeviceSyncWorker& worker)
{
    RevisionedSyncTable<Meter>::Layout layout;
    layout.table = QStringLiteral("Meter");
    layout.operation = QStringLiteral("getMetersToSyncFromTmpDb");
    layout.identities = [](DatabaseHandle& db) { return db.getAllMeterSerials(); };
    // current asks for one record by serial, while revisions asks for the meter's whole history.
    // The two callbacks ending in Many put the same questions for a list of serials in one call.
    layout.current = [](DatabaseHandle& db, const QString& id) { return db.getMeter(id); };
    layout.revisions = [](DatabaseHandle& db, const QString& id) { return db.getAllRevisionsOfMeter(id); };
    layout.currentMany = [](DatabaseHandle& db, const QStringList& ids) { return db.getMeters(ids); };
    layout.revisionsMany = [](DatabaseHandle& db, const QStringList& ids) { return db.getAllRevisionsOfMeters(ids); };
    layout.save = [](DatabaseHandle& db, const Meter& m) { return db.saveMeter(m); };
    layout.progressText = "Fetching Meters...";
    layout.toLocalText = "Saving Meters to Local...";
    layout.toDeviceText = "Updating Meters...";
    return std::make_unique<RevisionedSyncTable<Meter>>(worker, layout);
}

// Built like meters, but without the callbacks for lists of serials, so this layout offers lookups
// for one serial at a time.
std::unique_ptr<SyncTable> FamilyTables::evseChargers(DeviceSyncWorker& worker)
{
    RevisionedSyncTable<EvseCharger>::Layout layout;
    layout.table = QStringLiteral("EvseCharger");
    layout.operation = QStringLiteral("getEvseChargersToSyncFromTmpDb");
    layout.identities = [](DatabaseHandle& db) { return db.getAllEvseChargerSerials(); };
    layout.current = [](DatabaseHandle& db, const QString& id) { return db.getEvseCharger(id); };
    layout.revisions = [](DatabaseHandle& db, const QString& id) { return db.getAllRevisionsOfEvseCharger(id); };
    layout.save = [](DatabaseHandle& db, const EvseCharger& c) { return db.saveEvseCharger(c); };
    layout.progressText = "Fetching EvseChargers...";
    layout.toLocalText = "Saving EvseChargers to Local...";
    layout.toDeviceText = "Updating EvseChargers...";
    return std::make_unique<RevisionedSyncTable<EvseCharger>>(worker, layout);
}

std::unique_ptr<SyncTable> FamilyTables::meterSites(DeviceSyncWorker& worker)
{
    RevisionedSyncTable<MeterStation>::Layout layout;
    // The table and the record type say MeterStation, while the progress texts say Meter Sites.
    // The table name has to match the database, so the two wordings cannot be swapped for each
    // other.
    layout.table = QStringLiteral("MeterStation");
    layout.operation = QStringLiteral("getMeterSitesToSyncFromTmpDb");
    layout.identities = [](DatabaseHandle& db) { return db.getAllMeterStationIds(); };
    layout.current = [](DatabaseHandle& db, const QString& id) { return db.getMeterStation(id, false); };
    layout.revisions = [](DatabaseHandle& db, const QString& id) { return db.getAllRevisionsOfMeterStation(id); };
    layout.save = [](DatabaseHandle& db, const MeterStation& s) { return db.saveMeterStation(s); };
    layout.progressText = "Fetching Meter Sites...";
    layout.toLocalText = "Saving Meter Sites to Local...";
    layout.toDeviceText = "Updating Meter Sites...";
    return std::make_unique<RevisionedSyncTable<MeterStation>>(worker, layout);
}

std::unique_ptr<SyncTable> FamilyTables::meterResults(DeviceSyncWorker& worker)
{
    auto layout = resultSpec<MeterSequenceResult>(QStringLiteral("MeterSequenceResult"),
                                                QStringLiteral("MeterSequenceResults"),
                                                "Fetching MeterSequenceResults...",
                                                "Saving MeterSequenceResults to Local...");
    layout.read = [](DatabaseHandle& db, qint64 key) { return db.getMeterSequenceResult(key); };
    layout.save = [](DatabaseHandle& db, const MeterSequenceResult& r) { return db.saveMeterSequenceResult(r); };
    // saveMeterSequenceResult is overloaded: save passes one record, saveAll a whole vector. The
    // parameter type of the lambda picks the overload.
    layout.saveAll = [](DatabaseHandle& db, const QVector<MeterSequenceResult>& rs) { return db.saveMeterSequenceResult(rs); };
    auto table = std::make_unique<KeyedSyncTable<MeterSequenceResult>>(worker, layout);
    // The bulk read is set on the finished table and not in the layout, so the pointer keeps its
    // concrete type until then. The return converts it to the base type and passes on ownership.
    table->setReadMany([](DatabaseHandle& db, const QVector<qint64>& keys) { return db.getMeterSequenceResults(keys); });
    return table;
}

std::unique_ptr<SyncTable> FamilyTables::evseResults(DeviceSyncWorker& worker)
{
    // Same steps as meterResults: shared layout, then the record's own calls, then the bulk read
    // on the finished table.
    auto layout = resultSpec<EvseSequenceResult>(QStringLiteral("EvseSequenceResult"),
                                               QStringLiteral("EvseSequenceResults"),
                                               "Fetching EvseSequenceResults...",
                                               "Saving EvseSequenceResults to Local...");
    layout.read = [](DatabaseHandle& db, qint64 key) { return db.getEvseSequenceResult(key); };
    layout.save = [](DatabaseHandle& db, const EvseSequenceResult& r) { return db.saveEvseSequenceResult(r); };
    layout.saveAll = [](DatabaseHandle& db, const QVector<EvseSequenceResult>& rs) { return db.saveEvseSequenceResult(rs); };
    auto table = std::make_unique<KeyedSyncTable<EvseSequenceResult>>(worker, layout);
    table->setReadMany([](DatabaseHandle& db, const QVector<qint64>& keys) { return db.getEvseSequenceResults(keys); });
    return table;
}

std::unique_ptr<SyncTable> FamilyTables::meterSiteResults(DeviceSyncWorker& worker)
{
    // The table name and the plural differ here in more than the ending:
    // MeterStationSequenceResult against MeterSiteSequenceResults. Deriving one from the other
    // would give a wrong name.
    auto layout = resultSpec<MeterStationSequenceResult>(QStringLiteral("MeterStationSequenceResult"),
                                                       QStringLiteral("MeterSiteSequenceResults"),
                                                       "Fetching Meter Site Sequence Results...",
                                                       "Saving Meter Site Sequence Results to Local...");
    layout.read = [](DatabaseHandle& db, qint64 key) { return db.getMeterStationSequenceResult(key); };
    layout.save = [](DatabaseHandle& db, const MeterStationSequenceResult& r) {
        return db.saveMeterStationSequenceResult(r);
    };
    layout.saveAll = [](DatabaseHandle& db, const QVector<MeterStationSequenceResult>& rs) { return db.saveMeterStationSequenceResult(rs); };
    // No bulk read is set for this table, so it can be returned directly without a local variable.
    return std::make_unique<KeyedSyncTable<MeterStationSequenceResult>>(worker, layout);
}

// Returns the concrete table type, unlike the other factories here, so a caller can still use
// members that SyncTable does not have, such as setReadMany. The pointer converts to the base type
// when it is moved into addTable.
std::unique_ptr<KeyedSyncTable<CtSequenceResult>> FamilyTables::ctResults(DeviceSyncWorker& worker)
{
    auto layout = resultSpec<CtSequenceResult>(QStringLiteral("CtSequenceResult"), QStringLiteral("CtSequenceResults"),
                                             "Fetching Ct Sequence Results...",
                                             "Saving Ct Sequence Results to Local...");
    layout.read = [](DatabaseHandle& db, qint64 key) { return db.getCtSequenceResult(key); };
    layout.save = [](DatabaseHandle& db, const CtSequenceResult& r) { return db.saveCtSequenceResult(r); };
    layout.saveAll = [](DatabaseHandle& db, const QVector<CtSequenceResult>& rs) { return db.saveCtSequenceResult(rs); };
    auto table = std::make_unique<KeyedSyncTable<CtSequenceResult>>(worker, layout);
    table->setReadMany([](DatabaseHandle& db, const QVector<qint64>& keys) { return db.getCtSequenceResults(keys); });
    return table;
}
