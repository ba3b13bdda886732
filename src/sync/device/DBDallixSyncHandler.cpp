/*
 * Sets up the sync of a Dallix database and leaves the work to the shared sync classes. The
 * constructor registers the tables with the base worker and fills the selection, a set of
 * callbacks and progress texts for chargers and their results. selectionPass later runs a
 * SelectionPass over that selection, and readItemKeysOnDevice supplies the charger keys.
 */
#include "sync/device/DBDallixSyncHandler.h"

#include "records/CompanyVehicleLibrary.h"
#include "records/EvseChargerLibrary.h"
#include "records/LocationCodeLibrary.h"
#include "sync/device/FamilyTables.h"
#include "sync/device/RevisionedSelection.h"
#include "sync/device/SelectionPass.h"

DBDallixSyncHandler::DBDallixSyncHandler(const QString& localDbPath, const QString& deviceHost,
                                         bool deleteTmpDbAfter, const QVector<int64_t>& sequenceKeys,
                                         const QVector<int64_t>& itemKeys, const QString& tmpDbPath)
    : DeviceSyncWorker("DBDallixSyncHandler-", localDbPath, deviceHost, deleteTmpDbAfter, Sequence::W7180,
                       sequenceKeys, itemKeys, tmpDbPath)
{
    using Loc = KeyedSyncTable<LocationCodeLibrary>;
    using Evl = KeyedSyncTable<EvseChargerLibrary>;
    using Veh = KeyedSyncTable<CompanyVehicleLibrary>;
    // The base worker is fully constructed by now, so the tables can be given *this; the addTable
    // calls must stay in the body and cannot move ahead of the base initializer.
    addTable(FamilyTables::sequences(*this));
    addTable(FamilyTables::evseChargers(*this));
    addTable(FamilyTables::evseResults(*this));
    // The layout is filled by position. The neighbouring progress texts share one type, as do the
    // flags after them, so two swapped values would still compile and show up only as a wrong text
    // or behaviour.
    addTable(FamilyTables::library<LocationCodeLibrary>(
        *this, {QStringLiteral("LocationCodeLibrary"), QStringLiteral("LocationCodeLibs"), nullptr,
                [](DatabaseHandle& db, qint64 key) { return db.getLocationCodeLibrary(key, false); },
                [](DatabaseHandle& db, const LocationCodeLibrary& r) { return db.saveLocationCodeLibrary(r); },
                Loc::DeviceForm::TwoWay, Loc::LocalSide::KeyAndText, "Fetching Location Code Libraries...",
                "Fetching LocationCodeLibraries...", "Saving LocationCodeLibraries to Local...",
                "Updating LocationCodeLibraries...", false, true, false, nullptr}));
    // Takes the same form and local side as the location codes; note that the save call is
    // saveEvseLibrary, while the read call and the table carry the longer name.
    addTable(FamilyTables::library<EvseChargerLibrary>(
        *this, {QStringLiteral("EvseChargerLibrary"), QStringLiteral("EvseChargerLibs"), nullptr,
                [](DatabaseHandle& db, qint64 key) { return db.getEvseChargerLibrary(key, false); },
                [](DatabaseHandle& db, const EvseChargerLibrary& r) { return db.saveEvseLibrary(r); },
                Evl::DeviceForm::TwoWay, Evl::LocalSide::KeyAndText, "Fetching EvseChargerLibraries...",
                "Fetching EvseChargerLibraries...", "Saving EvseChargerLibraries to Local...",
                "Updating EvseChargerLibraries...", false, true, false, nullptr}));
    // Vehicles differ from the two libraries above in their local side, which is KeyOnly instead
    // of KeyAndText.
    addTable(FamilyTables::library<CompanyVehicleLibrary>(
        *this, {QStringLiteral("CompanyVehicleLibrary"), QStringLiteral("CompanyVehicleLibs"), nullptr,
                [](DatabaseHandle& db, qint64 key) { return db.getCompanyVehicleLibrary(key, false); },
                [](DatabaseHandle& db, const CompanyVehicleLibrary& r) { return db.saveCompanyVehicleLibrary(r); },
                Veh::DeviceForm::TwoWay, Veh::LocalSide::KeyOnly, "Fetching CompanyVehicleLibraries...",
                "Fetching CompanyVehicleLibraries...", "Saving CompanyVehicleLibraries to Local...",
                "Updating CompanyVehicleLibraries...", false, true, false, nullptr}));

    // Also positional: the first six entries serve the chargers, the other five their sequence
    // results, which point to a charger through the evseChargerKey column. The serial number ties
    // the revisions of one charger together, as the revision lookup takes it as its argument. The
    // lambdas capture nothing and receive the database as a parameter, so the same set can be run
    // on either database.
    selection = RevisionedSelection<EvseCharger, EvseSequenceResult>{
        QStringLiteral("EvseCharger"),
        &EvseCharger::chargerSerial,
        [](DatabaseHandle& db, qint64 key) { return db.getEvseCharger(key, false); },
        [](DatabaseHandle& db, const QString& serial) { return db.getAllRevisionsOfEvseCharger(serial); },
        [](DatabaseHandle& db, const EvseCharger& c) { return db.saveEvseCharger(c); },
        [](DatabaseHandle& db, qint64 key) { db.deleteEvseCharger(key); },
        QStringLiteral("EvseSequenceResult"),
        QStringLiteral("evseChargerKey"),
        [](DatabaseHandle& db, qint64 key) { return db.getEvseSequenceResult(key); },
        [](DatabaseHandle& db, const EvseSequenceResult& r) { return db.saveEvseSequenceResult(r); },
        [](DatabaseHandle& db, qint64 key) { db.deleteEvseSequenceResult(key); }}
                    .build(false);
    // The texts are set after the assignment above because that replaces the whole selection and
    // would overwrite them.
    selection.getItemsText = "Getting EvseChargers to Remove...";
    selection.removeResultsText = "Removing EVSE Sequence Results from device DB...";
    selection.removeItemsText = "Removing EvseChargers from device DB...";
    selection.uploadItemsText = "Uploading EvseChargers to device DB...";
    selection.uploadResultsText = "Uploading EvseSequenceResults to device DB...";
}

bool DBDallixSyncHandler::selectionPass()
{
    // The pass object lives for this one call, while the selection from the constructor is used
    // again by a later call.
    return SelectionPass(*this, selection).run();
}

QVector<qint64> DBDallixSyncHandler::readItemKeysOnDevice()
{
    // Chargers exist in revisions, so the latest ones are asked for instead of every key in the
    // table.
    return copy().getRecordKeysOfLatestEvseChargers();
}
