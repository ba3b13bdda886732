/*
 * Syncs an Ombrel3 database whose CTs are matched by key and have no revisions. The constructor
 * registers five tables, and runExaminations picks them by their position to examine them in an
 * order of its own. selectionPass first brings the instrument's CT results into the local database
 * and then lets a SelectionPass exchange the chosen CTs through the callbacks stored in the
 * selection.
 */
#include "sync/device/DBOmbrel3SyncHandler.h"

#include "records/Ct.h"
#include "records/CtLibrary.h"
#include "records/VtLibrary.h"
#include "sync/device/FamilyTables.h"
#include "sync/device/SelectionPass.h"

namespace {

// The values are positions in the order of the constructor's addTable calls: sequences 0, CT
// results 4. Moving or inserting a registration without changing this list makes runExaminations
// work on the wrong table.
enum TableIndex { SequenceTable, CtTable, CtLibraryTable, VtLibraryTable, ResultTable };

template <class T>
typename KeyedSyncTable<T>::Layout keyed(const QString& table, const QString& plural,
                                       std::function<T(DatabaseHandle&, qint64)> read,
                                       std::function<ErrorCodeString(DatabaseHandle&, const T&)> save,
                                       typename KeyedSyncTable<T>::DeviceForm form, const char* fetchText,
                                       const char* toLocal, const char* toDevice, bool insertOnly)
{
    // Fields not assigned below keep the layout's defaults. Callers have to name T, since the
    // compiler cannot deduce it from a lambda passed as a std::function.
    typename KeyedSyncTable<T>::Layout layout;
    layout.table = table;
    layout.plural = plural;
    layout.read = std::move(read);
    layout.save = std::move(save);
    layout.form = form;
    layout.localSide = KeyedSyncTable<T>::LocalSide::KeyOnly;
    layout.deviceText = fetchText;
    // One text serves the reading of both sides.
    layout.localText = fetchText;
    layout.toLocalText = toLocal;
    layout.toDeviceText = toDevice;
    layout.insertOnly = insertOnly;
    return layout;
}

} // namespace

DBOmbrel3SyncHandler::DBOmbrel3SyncHandler(const QString& localDbPath, const QString& deviceHost,
                                           bool deleteTmpDbAfter, const QVector<int64_t>& sequenceKeys,
                                           const QVector<int64_t>& itemKeys, const QString& tmpDbPath)
    : DeviceSyncWorker("DBOmbrel3SyncHandler-", localDbPath, deviceHost, deleteTmpDbAfter, Sequence::Ombrel3,
                       sequenceKeys, itemKeys, tmpDbPath)
{
    addTable(FamilyTables::sequences(*this));
    // CTs and VT libraries are replaced under their key, in one transaction each.
    auto cts = keyed<Ct>(
        QStringLiteral("Ct"), QStringLiteral("Cts"), [](DatabaseHandle& db, qint64 key) { return db.getCt(key, false); },
        [](DatabaseHandle& db, const Ct& ct) { return db.replaceCt(ct); }, KeyedSyncTable<Ct>::DeviceForm::TwoWay,
        "Fetching Cts...", "Saving Cts to Local...", "Updating Cts...", false);
    // These two fields are set for the CTs and left at their defaults for the libraries, which is
    // why this layout gets a variable of its own.
    cts.rereadEmptyKeys = true;
    cts.kind = SyncTable::Kind::Item;
    addTable(FamilyTables::library<Ct>(*this, cts));
    // The CT library is the one table here passed as insertOnly, and it is stored with a save; the
    // VT library below is replaced and passes false.
    addTable(FamilyTables::library<CtLibrary>(
        *this, keyed<CtLibrary>(QStringLiteral("CtLibrary"), QStringLiteral("CtLibraries"),
                                [](DatabaseHandle& db, qint64 key) { return db.getCtLibrary(key, false); },
                                [](DatabaseHandle& db, const CtLibrary& r) { return db.saveCtLibrary(r); },
                                KeyedSyncTable<CtLibrary>::DeviceForm::OneWay, "Fetching CtLibraries...",
                                "Saving Ct Libraries to Local...", "Updating CtLibraries...", true)));
    addTable(FamilyTables::library<VtLibrary>(
        *this, keyed<VtLibrary>(QStringLiteral("VtLibrary"), QStringLiteral("VtLibraries"),
                                [](DatabaseHandle& db, qint64 key) { return db.getVtLibrary(key, false); },
                                [](DatabaseHandle& db, const VtLibrary& r) { return db.replaceVtLibrary(r); },
                                KeyedSyncTable<VtLibrary>::DeviceForm::OneWay, "Fetching VtLibraries...",
                                "Saving Vt Libraries to Local...", "Updating VtLibraries...", false)));
    addTable(FamilyTables::ctResults(*this));

    // Filled by hand, without RevisionedSelection, because a CT is a single record under its key:
    // a delete and a replace are all the callbacks it is given.
    selection.itemTable = QStringLiteral("Ct");
    selection.deleteItem = [](DatabaseHandle& db, qint64 key) { db.deleteCt(key); };
    // The direction is fixed by the parameter order: the CT is read from the local database and
    // written over the record with that key in the device's copy.
    selection.replaceItem = [](DatabaseHandle& kelm, DatabaseHandle& copy, qint64 key) {
        return copy.replaceCt(kelm.getCt(key, false));
    };
    selection.getItemsText = "Getting Cts to Remove...";
    selection.removeItemsText = "Removing Cts from device DB...";
    selection.uploadItemsText = "Uploading Cts to device DB...";
}

QString DBOmbrel3SyncHandler::conflictWarning() const
{
    return QStringLiteral("2 records with the same key and same inserted date time do not match! recordKey:");
}

QString DBOmbrel3SyncHandler::preparingText() const
{
    return text("Preparing to update records...");
}

void DBOmbrel3SyncHandler::runExaminations()
{
    // The order differs from that of registration: the local side of the CTs waits until both
    // libraries have been examined on both sides. Sequences and CT results are examined on the
    // device side alone.
    table(SequenceTable).examineDevice();
    table(CtTable).examineDevice();
    table(CtLibraryTable).examineDevice();
    table(CtLibraryTable).examineLocal();
    table(VtLibraryTable).examineDevice();
    table(VtLibraryTable).examineLocal();
    table(CtTable).examineLocal();
    table(ResultTable).examineDevice();
}

bool DBOmbrel3SyncHandler::selectionPass()
{
    // The instrument's CT results that kelm.db lacks or holds older come in first.
    setBands(20, 40, 0, 20);
    // A new table object, separate from the one registered in the constructor, so this pass works
    // with its own keys and its own list of records to save.
    auto results = FamilyTables::ctResults(*this);
    // Must come first, because the fetch total below is the number of keys read here.
    results->readKeys();
    fetchCount = 0;
    fetchTotal = results->deviceKeyCount();
    results->examineDevice();
    // The write total can be set only now, as the examination decides which results go to the
    // local database. With 12 results on the device and 3 of them to be saved, the fetch total is
    // 12 and the write total 3.
    writeCount = 0;
    writeTotal = results->toLocal.size();
    // A failed save ends the pass before the selection starts, so no CT is removed from the copy
    // in this pass while its results may still be missing locally.
    if (!results->writeToLocal())
        return false;
    addSaved(*results);

    SelectionPass pass(*this, selection);
    // Adds the library records of the copy to the fetch total: 5 CT and 2 VT libraries make 7
    // more.
    pass.setExtraFetchTotal(copy().getAllKeys(QStringLiteral("CtLibrary")).size()
                            + copy().getAllKeys(QStringLiteral("VtLibrary")).size());
    return pass.run();
}

QVector<qint64> DBOmbrel3SyncHandler::readItemKeysOnDevice()
{
    // Without revisions each key stands for a CT of its own, so the whole table is listed.
    return copy().getAllKeys(QStringLiteral("Ct"));
}
