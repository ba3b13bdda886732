/*
 * Sets up the sync of a Trennic database, and of families that share its tables. Each constructor
 * ends in the protected one, which registers the tables and then fills the selection with the
 * callbacks and texts for meter stations and their results. selectionPass hands that selection to
 * a SelectionPass, and readItemKeysOnDevice supplies the station keys. The library tables differ
 * in record type, names and texts, so one helper builds all their layouts.
 */
#include "sync/device/DBTrennicSyncHandler.h"

#include "records/CtLibrary.h"
#include "records/LocationCodeLibrary.h"
#include "records/MeterLibrary.h"
#include "records/SynthWaveform.h"
#include "records/VtLibrary.h"
#include "sync/device/FamilyTables.h"
#include "sync/device/RevisionedSelection.h"
#include "sync/device/SelectionPass.h"

namespace {

// The one-way library tables of these instruments, with a kelm.db side.
template <class T>
typename KeyedSyncTable<T>::Layout oneWay(const QString& table, const QString& plural,
                                        std::function<T(DatabaseHandle&, qint64)> read,
                                        std::function<ErrorCodeString(DatabaseHandle&, const T&)> save,
                                        const char* fetchText, const char* toLocal, const char* toDevice)
{
    // Fields not named here, such as insertOnly, keep the layout's defaults. A change in this
    // function reaches all five library tables of this family and those of Quibex as well.
    typename KeyedSyncTable<T>::Layout layout;
    layout.table = table;
    layout.plural = plural;
    layout.read = std::move(read);
    layout.save = std::move(save);
    // Form and local side are fixed here and not passed in, so a table that needs another form
    // cannot use this helper.
    layout.form = KeyedSyncTable<T>::DeviceForm::OneWay;
    layout.localSide = KeyedSyncTable<T>::LocalSide::KeyOnly;
    layout.deviceText = fetchText;
    layout.localText = fetchText;
    layout.toLocalText = toLocal;
    layout.toDeviceText = toDevice;
    // Switched off for these tables, whereas the similar helper of the Ombrel3 handler leaves this
    // field at its default.
    layout.localCounted = false;
    return layout;
}

} // namespace

// Delegates to the protected constructor with this family's own prefix and device type, so the
// setup exists once.
DBTrennicSyncHandler::DBTrennicSyncHandler(const QString& localDbPath, const QString& deviceHost,
                                           bool deleteTmpDbAfter, const QVector<int64_t>& sequenceKeys,
                                           const QVector<int64_t>& itemKeys, const QString& tmpDbPath)
    : DBTrennicSyncHandler("DBTrennicSyncHandler-", Sequence::Cat7281, localDbPath, deviceHost, deleteTmpDbAfter,
                           sequenceKeys, itemKeys, tmpDbPath)
{
}

// A derived family chooses the prefix and the device type, and the rest is common. The prefix is a
// plain pointer; the callers pass string literals, which stay valid for the whole run of the
// program.
DBTrennicSyncHandler::DBTrennicSyncHandler(const char* objectNamePrefix, Sequence::SEQUENCE_DEVICE_TYPE type,
                                           const QString& localDbPath, const QString& deviceHost,
                                           bool deleteTmpDbAfter, const QVector<int64_t>& sequenceKeys,
                                           const QVector<int64_t>& itemKeys, const QString& tmpDbPath)
    : DeviceSyncWorker(objectNamePrefix, localDbPath, deviceHost, deleteTmpDbAfter, type, sequenceKeys, itemKeys,
                       tmpDbPath)
{
    // addTables is private and not virtual, so a derived family gets exactly these tables and
    // cannot change the set from its own class.
    addTables();
    // Filled by position: six entries for the stations, then five for their sequence results,
    // which refer to a station through the meterStationKey column. The station id is the value by
    // which all revisions of a station are looked up. The final build call passes true where the
    // Dallix handler passes false, so the two blocks are not interchangeable.
    selection = RevisionedSelection<MeterStation, MeterStationSequenceResult>{
        QStringLiteral("MeterStation"),
        &MeterStation::meterStationId,
        [](DatabaseHandle& db, qint64 key) { return db.getMeterStation(key, false); },
        [](DatabaseHandle& db, const QString& id) { return db.getAllRevisionsOfMeterStation(id); },
        [](DatabaseHandle& db, const MeterStation& s) { return db.saveMeterStation(s); },
        [](DatabaseHandle& db, qint64 key) { db.deleteMeterStation(key); },
        QStringLiteral("MeterStationSequenceResult"),
        QStringLiteral("meterStationKey"),
        [](DatabaseHandle& db, qint64 key) { return db.getMeterStationSequenceResult(key); },
        [](DatabaseHandle& db, const MeterStationSequenceResult& r) { return db.saveMeterStationSequenceResult(r); },
        [](DatabaseHandle& db, qint64 key) { db.deleteMeterStationSequenceResult(key); }}
                    .build(true);
    // These follow the assignment, which replaces the whole selection and would wipe texts set
    // earlier.
    selection.getItemsText = "Getting Meter Site to Remove...";
    selection.removeResultsText = "Removing Meter Site Sequence Results from device DB...";
    selection.removeItemsText = "Removing Meter Site from device DB...";
    selection.uploadItemsText = "Uploading Meter Site to device DB...";
    selection.uploadResultsText = "Uploading Meter Site Sequence Results to device DB...";
}

void DBTrennicSyncHandler::addTables()
{
    // The sequences, the stations and their results use the ready-made family tables; the
    // libraries after them need their own read and save calls.
    addTable(FamilyTables::sequences(*this));
    addTable(FamilyTables::meterSites(*this));
    addTable(FamilyTables::meterSiteResults(*this));
    // The compiler checks the record type against the read and save calls but not against the
    // table name, so a copied block with the old name would still compile and address the wrong
    // table.
    addTable(FamilyTables::library<LocationCodeLibrary>(
        *this, oneWay<LocationCodeLibrary>(
                   QStringLiteral("LocationCodeLibrary"), QStringLiteral("LocationCodeLibraries"),
                   [](DatabaseHandle& db, qint64 key) { return db.getLocationCodeLibrary(key, false); },
                   [](DatabaseHandle& db, const LocationCodeLibrary& r) { return db.saveLocationCodeLibrary(r); },
                   "Fetching LocationCodeLibraries...", "Saving Location Code Libraries to Local...",
                   "Updating LocationCodeLibraries...")));
    addTable(FamilyTables::library<MeterLibrary>(
        *this, oneWay<MeterLibrary>(
                   QStringLiteral("MeterLibrary"), QStringLiteral("MeterLibraries"),
                   [](DatabaseHandle& db, qint64 key) { return db.getMeterLibrary(key, false); },
                   [](DatabaseHandle& db, const MeterLibrary& r) { return db.saveMeterLibrary(r); },
                   "Fetching MeterLibraries...", "Saving Meter Libraries to Local...", "Updating MeterLibraries...")));
    addTable(FamilyTables::library<CtLibrary>(
        *this, oneWay<CtLibrary>(
                   QStringLiteral("CtLibrary"), QStringLiteral("CtLibraries"),
                   [](DatabaseHandle& db, qint64 key) { return db.getCtLibrary(key, false); },
                   [](DatabaseHandle& db, const CtLibrary& r) { return db.saveCtLibrary(r); },
                   "Fetching CtLibraries...", "Saving Ct Libraries to Local...", "Updating CtLibraries...")));
    // VT libraries go through saveVtLibrary here, while the Ombrel3 handler stores the same record
    // type with replaceVtLibrary.
    addTable(FamilyTables::library<VtLibrary>(
        *this, oneWay<VtLibrary>(
                   QStringLiteral("VtLibrary"), QStringLiteral("VtLibraries"),
                   [](DatabaseHandle& db, qint64 key) { return db.getVtLibrary(key, false); },
                   [](DatabaseHandle& db, const VtLibrary& r) { return db.saveVtLibrary(r); },
                   "Fetching VtLibraries...", "Saving Vt Libraries to Local...", "Updating VtLibraries...")));
    // Waveforms are handled as one more one-way library, although they are not called one.
    addTable(FamilyTables::library<SynthWaveform>(
        *this, oneWay<SynthWaveform>(
                   QStringLiteral("SynthWaveform"), QStringLiteral("SynthWaveforms"),
                   [](DatabaseHandle& db, qint64 key) { return db.getSynthWaveform(key, false); },
                   [](DatabaseHandle& db, const SynthWaveform& r) { return db.saveSynthWaveform(r); },
                   "Fetching SynthWaveforms...", "Saving SynthWaveforms to Local...", "Updating SynthWaveforms...")));
}

bool DBTrennicSyncHandler::selectionPass()
{
    // The result of the run is passed on unchanged, so a failed pass is reported to the caller as
    // false.
    return SelectionPass(*this, selection).run();
}

QVector<qint64> DBTrennicSyncHandler::readItemKeysOnDevice()
{
    // Stations are kept in revisions, so the keys of the latest ones are read from the copy, not
    // those of the whole table.
    return copy().getRecordKeysOfLatestMeterStations();
}
