#include "sync/device/FamilyTables.h"

#include "sync/device/DeviceSyncWorker.h"
#include "sync/device/RevisionedSyncTable.h"

namespace {

template <class T>
typename KeyedSyncTable<T>::Spec resultSpec(const QString& table, const QString& plural, const char* fetchText,
                                            const char* saveText)
{
    typename KeyedSyncTable<T>::Spec spec;
    spec.table = table;
    spec.plural = plural;
    spec.form = KeyedSyncTable<T>::DeviceForm::OneWay;
    spec.deviceText = fetchText;
    spec.toLocalText = saveText;
    spec.insertOnly = false;
    return spec;
}

} // namespace

std::unique_ptr<SyncTable> FamilyTables::sequences(DeviceSyncWorker& worker)
{
    KeyedSyncTable<Sequence>::Spec spec;
    spec.table = QStringLiteral("Sequence");
    spec.plural = QStringLiteral("Sequences");
    const QString type = sequenceDeviceTypeToDbText(worker.sequenceDeviceType());
    spec.keys = [type](DatabaseHandle& db) {
        return db.getAllKeys(QStringLiteral("Sequence"), QStringLiteral("deviceType"), type);
    };
    spec.read = [](DatabaseHandle& db, qint64 key) { return db.getSequence(key); };
    spec.save = [](DatabaseHandle& db, const Sequence& s) { return db.saveSequence(s); };
    spec.deviceText = "Fetching Sequences...";
    spec.toLocalText = "Saving Sequences to Local...";
    spec.toDeviceText = "Updating Sequences...";
    return std::make_unique<KeyedSyncTable<Sequence>>(worker, spec);
}

std::unique_ptr<SyncTable> FamilyTables::meters(DeviceSyncWorker& worker)
{
    RevisionedSyncTable<Meter>::Spec spec;
    spec.table = QStringLiteral("Meter");
    spec.operation = QStringLiteral("getMetersToSyncFromTmpDb");
    spec.identities = [](DatabaseHandle& db) { return db.getAllMeterSerials(); };
    spec.current = [](DatabaseHandle& db, const QString& id) { return db.getMeter(id); };
    spec.revisions = [](DatabaseHandle& db, const QString& id) { return db.getAllRevisionsOfMeter(id); };
    spec.save = [](DatabaseHandle& db, const Meter& m) { return db.saveMeter(m); };
    spec.progressText = "Fetching Meters...";
    spec.toLocalText = "Saving Meters to Local...";
    spec.toDeviceText = "Updating Meters...";
    return std::make_unique<RevisionedSyncTable<Meter>>(worker, spec);
}

std::unique_ptr<SyncTable> FamilyTables::evseChargers(DeviceSyncWorker& worker)
{
    RevisionedSyncTable<EvseCharger>::Spec spec;
    spec.table = QStringLiteral("EvseCharger");
    spec.operation = QStringLiteral("getEvseChargersToSyncFromTmpDb");
    spec.identities = [](DatabaseHandle& db) { return db.getAllEvseChargerSerials(); };
    spec.current = [](DatabaseHandle& db, const QString& id) { return db.getEvseCharger(id); };
    spec.revisions = [](DatabaseHandle& db, const QString& id) { return db.getAllRevisionsOfEvseCharger(id); };
    spec.save = [](DatabaseHandle& db, const EvseCharger& c) { return db.saveEvseCharger(c); };
    spec.progressText = "Fetching EvseChargers...";
    spec.toLocalText = "Saving EvseChargers to Local...";
    spec.toDeviceText = "Updating EvseChargers...";
    return std::make_unique<RevisionedSyncTable<EvseCharger>>(worker, spec);
}

std::unique_ptr<SyncTable> FamilyTables::meterSites(DeviceSyncWorker& worker)
{
    RevisionedSyncTable<MeterStation>::Spec spec;
    spec.table = QStringLiteral("MeterStation");
    spec.operation = QStringLiteral("getMeterSitesToSyncFromTmpDb");
    spec.identities = [](DatabaseHandle& db) { return db.getAllMeterStationIds(); };
    spec.current = [](DatabaseHandle& db, const QString& id) { return db.getMeterStation(id, false); };
    spec.revisions = [](DatabaseHandle& db, const QString& id) { return db.getAllRevisionsOfMeterStation(id); };
    spec.save = [](DatabaseHandle& db, const MeterStation& s) { return db.saveMeterStation(s); };
    spec.progressText = "Fetching Meter Sites...";
    spec.toLocalText = "Saving Meter Sites to Local...";
    spec.toDeviceText = "Updating Meter Sites...";
    return std::make_unique<RevisionedSyncTable<MeterStation>>(worker, spec);
}

std::unique_ptr<SyncTable> FamilyTables::meterResults(DeviceSyncWorker& worker)
{
    auto spec = resultSpec<MeterSequenceResult>(QStringLiteral("MeterSequenceResult"),
                                                QStringLiteral("MeterSequenceResults"),
                                                "Fetching MeterSequenceResults...",
                                                "Saving MeterSequenceResults to Local...");
    spec.read = [](DatabaseHandle& db, qint64 key) { return db.getMeterSequenceResult(key); };
    spec.save = [](DatabaseHandle& db, const MeterSequenceResult& r) { return db.saveMeterSequenceResult(r); };
    spec.saveAll = [](DatabaseHandle& db, const QVector<MeterSequenceResult>& rs) { return db.saveMeterSequenceResult(rs); };
    auto table = std::make_unique<KeyedSyncTable<MeterSequenceResult>>(worker, spec);
    table->setReadMany([](DatabaseHandle& db, const QVector<qint64>& keys) { return db.getMeterSequenceResults(keys); });
    return table;
}

std::unique_ptr<SyncTable> FamilyTables::evseResults(DeviceSyncWorker& worker)
{
    auto spec = resultSpec<EvseSequenceResult>(QStringLiteral("EvseSequenceResult"),
                                               QStringLiteral("EvseSequenceResults"),
                                               "Fetching EvseSequenceResults...",
                                               "Saving EvseSequenceResults to Local...");
    spec.read = [](DatabaseHandle& db, qint64 key) { return db.getEvseSequenceResult(key); };
    spec.save = [](DatabaseHandle& db, const EvseSequenceResult& r) { return db.saveEvseSequenceResult(r); };
    spec.saveAll = [](DatabaseHandle& db, const QVector<EvseSequenceResult>& rs) { return db.saveEvseSequenceResult(rs); };
    auto table = std::make_unique<KeyedSyncTable<EvseSequenceResult>>(worker, spec);
    table->setReadMany([](DatabaseHandle& db, const QVector<qint64>& keys) { return db.getEvseSequenceResults(keys); });
    return table;
}

std::unique_ptr<SyncTable> FamilyTables::meterSiteResults(DeviceSyncWorker& worker)
{
    auto spec = resultSpec<MeterStationSequenceResult>(QStringLiteral("MeterStationSequenceResult"),
                                                       QStringLiteral("MeterSiteSequenceResults"),
                                                       "Fetching Meter Site Sequence Results...",
                                                       "Saving Meter Site Sequence Results to Local...");
    spec.read = [](DatabaseHandle& db, qint64 key) { return db.getMeterStationSequenceResult(key); };
    spec.save = [](DatabaseHandle& db, const MeterStationSequenceResult& r) {
        return db.saveMeterStationSequenceResult(r);
    };
    spec.saveAll = [](DatabaseHandle& db, const QVector<MeterStationSequenceResult>& rs) { return db.saveMeterStationSequenceResult(rs); };
    return std::make_unique<KeyedSyncTable<MeterStationSequenceResult>>(worker, spec);
}

std::unique_ptr<KeyedSyncTable<CtSequenceResult>> FamilyTables::ctResults(DeviceSyncWorker& worker)
{
    auto spec = resultSpec<CtSequenceResult>(QStringLiteral("CtSequenceResult"), QStringLiteral("CtSequenceResults"),
                                             "Fetching Ct Sequence Results...",
                                             "Saving Ct Sequence Results to Local...");
    spec.read = [](DatabaseHandle& db, qint64 key) { return db.getCtSequenceResult(key); };
    spec.save = [](DatabaseHandle& db, const CtSequenceResult& r) { return db.saveCtSequenceResult(r); };
    spec.saveAll = [](DatabaseHandle& db, const QVector<CtSequenceResult>& rs) { return db.saveCtSequenceResult(rs); };
    auto table = std::make_unique<KeyedSyncTable<CtSequenceResult>>(worker, spec);
    table->setReadMany([](DatabaseHandle& db, const QVector<qint64>& keys) { return db.getCtSequenceResults(keys); });
    return table;
}
