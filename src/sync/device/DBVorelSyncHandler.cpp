/*
 * Sets up the shared device sync for meters. The constructor registers the tables that a full sync
 * walks in updatePass, and fills the selection that selectionPass hands to a SelectionPass when
 * keys or the path of a kept copy were given. The base class runs one of the two passes, then
 * calls readItemKeysOnDevice while the copy is still open.
 */
#include "sync/device/DBVorelSyncHandler.h"

#include "sync/device/FamilyTables.h"
#include "sync/device/KeyedSyncTable.h"
#include "sync/device/RevisionedSelection.h"
#include "sync/device/RevisionedSyncTable.h"
#include "sync/device/SelectionPass.h"

DBVorelSyncHandler::DBVorelSyncHandler(const QString& localDbPath, const QString& deviceHost, bool deleteTmpDbAfter,
                                       int sequenceDeviceType, const QVector<int64_t>& sequenceKeys,
                                       const QVector<int64_t>& itemKeys, const QString& tmpDbPath)
    : DeviceSyncWorker("DBVorelSyncHandler-", localDbPath, deviceHost, deleteTmpDbAfter, sequenceDeviceType,
                       sequenceKeys, itemKeys, tmpDbPath)
{
    using Form = KeyedSyncTable<MeterLibrary>::DeviceForm;
    using Local = KeyedSyncTable<MeterLibrary>::LocalSide;
    // updatePass goes through the tables in the order they are added here, so sequences and meters
    // are written before the results, and the libraries last.
    addTable(FamilyTables::sequences(*this));
    addTable(FamilyTables::meters(*this));
    addTable(FamilyTables::meterResults(*this));
    addTable(FamilyTables::library<MeterLibrary>(
        *this, {QStringLiteral("MeterLibrary"), QStringLiteral("MeterLibs"), nullptr,
                [](DatabaseHandle& db, qint64 key) { return db.getMeterLibrary(key, false); },
                [](DatabaseHandle& db, const MeterLibrary& r) { return db.saveMeterLibrary(r); }, Form::TwoWay,
                Local::KeyAndText, "Fetching MeterLibraries...", "Fetching MeterLibraries...",
                "Saving MeterLibraries to Local...", "Updating MeterLibraries...", false, true, false, nullptr}));

    // The callbacks take the database as a parameter, so none of them is tied to kelm.db or to the
    // copy.
    selection = RevisionedSelection<Meter, MeterSequenceResult>{
        QStringLiteral("Meter"),
        &Meter::meterSerial,
        [](DatabaseHandle& db, qint64 key) { return db.getMeter(key, false); },
        [](DatabaseHandle& db, const QString& serial) { return db.getAllRevisionsOfMeter(serial); },
        [](DatabaseHandle& db, const Meter& m) { return db.saveMeter(m); },
        [](DatabaseHandle& db, qint64 key) { db.deleteMeter(key); },
        QStringLiteral("MeterSequenceResult"),
        QStringLiteral("meterKey"),
        [](DatabaseHandle& db, qint64 key) { return db.getMeterSequenceResult(key); },
        [](DatabaseHandle& db, const MeterSequenceResult& r) { return db.saveMeterSequenceResult(r); },
        [](DatabaseHandle& db, qint64 key) { db.deleteMeterSequenceResult(key); }}
                    .build(false);
    // The assignment above replaces the whole selection, so texts set before it would be lost.
    selection.getItemsText = "Getting Meters to Remove...";
    selection.removeResultsText = "Removing Meter Sequence Results from device DB...";
    selection.removeItemsText = "Removing Meters from device DB...";
    selection.uploadItemsText = "Uploading Meters to device DB...";
    selection.uploadResultsText = "Uploading MeterSequenceResults to device DB...";
}

bool DBVorelSyncHandler::selectionPass()
{
    // On false, executeSyncProcess returns without a report of its own, so the pass must already
    // have sent the one at 100.
    return SelectionPass(*this, selection).run();
}

QVector<qint64> DBVorelSyncHandler::readItemKeysOnDevice()
{
    return copy().getRecordKeysOfLatestMeters();
}
