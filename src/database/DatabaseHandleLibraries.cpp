/*
 * Reads and saves library entries, in which one identity, such as a meter model or a vehicle VIN,
 * can have several rows of different age. A read first builds a statement, either from a record
 * key or from an identity value, and then runs it through readFirst, or through readLibrary where
 * the entry has child rows. A save goes the other way: the entry becomes a batch of inserts, the
 * parent before its children, and the batch goes to saveOne or, for a list, through saveList. A
 * recordKey of 0 in the returned entry means that nothing was read.
 */
#include "database/DatabaseHandle.h"

#include "database/DatabaseHandleInternal.h"

using namespace dbhandle_detail;

// --- Libraries -------------------------------------------------------------

namespace {

// The current entry of the identity that the keyed row belongs to, or
// exactly the keyed row.
SqlStatement libraryByKey(const QString& tableName, const QString& idColumn, qint64 key, bool latest)
{
    // Without `latest` the caller gets this very row, even when a newer row of the same identity
    // exists.
    if (!latest)
        return byKey(tableName, key);
    // Table and column names cannot be bound as parameters, so they are quoted and put into the
    // text; the key itself stays a bound value.
    const QString t = SqlTemplate::quoteIdentifier(tableName);
    const QString id = SqlTemplate::quoteIdentifier(idColumn);
    // The subquery turns the key into its identity value, and the outer condition then takes in
    // the other rows of that identity. If rows 7 and 9 both hold locationCode "A1", asking for key
    // 7 chooses between the two and can return row 9. A key without a row makes the subquery
    // empty, so nothing is found.
    return searchFromLatest(
        SqlStatement(QStringLiteral("%1 WHERE %2 IN (SELECT %2 FROM %1 WHERE \"recordKey\" = ?)").arg(t, id), {key}),
        idColumn, noConditions(), {kAll}, kInserted, QStringLiteral("DESC"));
}

// The same column serves as filter and as identity, so the choice of the newest row is made among
// the rows holding `value`.
SqlStatement libraryByIdentity(const QString& tableName, const QString& idColumn, const QString& value)
{
    return latestSearch(tableName, idColumn, equals(idColumn, value), {kAll}, kInserted, QStringLiteral("DESC"));
}

// Asks for the identity column alone, sorted by it in ascending order, so a list of names does not
// load whole entries.
QStringList libraryIdentities(DatabaseHandle& db, const char* signature, const QString& tableName,
                              const QString& idColumn)
{
    // The id column is passed three times: as the identity, as the one column to return and as the
    // sort column.
    return readColumn(db, signature,
                      latestSearch(tableName, idColumn, noConditions(), {idColumn}, idColumn, QStringLiteral("ASC")),
                      idColumn);
}

// An entry with its child rows in stored order; empty without them.
template <class Entry, class Child>
Entry readLibrary(DatabaseHandle& db, const char* signature, const SqlStatement& parent, const QString& childTable,
                  const QString& link, QVector<Child> Entry::*children)
{
    // The children are looked up with the key of the row that was found, not the key the caller
    // asked for; after a `latest` search the two can differ. If the child read fails, the parent
    // is dropped as well, so a caller does not take an entry with lost children for a complete
    // one.
    Entry entry = readFirst<Entry>(db, signature, parent);
    if (entry.recordKey == 0 || !readChildren(db, signature, childTable, link, entry.recordKey, entry.*children))
        return Entry();
    return entry;
}

// Wraps the single insert in a batch, so that entries without children fit the same save calls as
// those with them.
template <class Entry>
SqlBatch genEntryInsert(const Entry& entry)
{
    return SqlBatch{DatabaseHandle::genInsertQuery(entry)};
}

// The member pointer tells which list of the entry holds the children, which lets one template
// serve ratios and ports alike.
template <class Entry, class Child>
SqlBatch genEntryInsert(const Entry& entry, QVector<Child> Entry::*children)
{
    return genParentWithChildren(entry, entry.*children);
}

// Checks and builds the whole list before anything is run. With three entries of which the second
// is invalid, the third is not looked at, the error of the second is returned and none of the
// three is written.
template <class Entry, class Build>
ErrorCodeString saveList(DatabaseHandle& db, const char* signature, const QVector<Entry>& entries, Build build)
{
    SqlBatch batch;
    for (const Entry& entry : entries) {
        const ErrorCodeString valid = entry.validate(true);
        if (valid.errorCode != 0) {
            warn(signature, valid);
            return valid;
        }
        // Statements are added in list order, so each parent stays directly in front of its own
        // children.
        batch += build(entry);
    }
    return runSave(db, signature, batch);
}

} // namespace

// With `latest` the returned recordKey may differ from the one passed in, so use the key in the
// result for further work.
LocationCodeLibrary DatabaseHandle::getLocationCodeLibrary(int64_t recordKey, bool latest)
{
    return readFirst<LocationCodeLibrary>(
        *this, "LocationCodeLibrary DatabaseHandle::getLocationCodeLibrary(int64_t, bool)",
        libraryByKey(QStringLiteral("LocationCodeLibrary"), QStringLiteral("locationCode"), recordKey, latest));
}

LocationCodeLibrary DatabaseHandle::getLocationCodeLibrary(const QString& locationCode)
{
    return readFirst<LocationCodeLibrary>(
        *this, "LocationCodeLibrary DatabaseHandle::getLocationCodeLibrary(const QString&)",
        libraryByIdentity(QStringLiteral("LocationCodeLibrary"), QStringLiteral("locationCode"), locationCode));
}

QStringList DatabaseHandle::getAllLocationCodeLibraries()
{
    return libraryIdentities(*this, "QStringList DatabaseHandle::getAllLocationCodeLibraries()",
                             QStringLiteral("LocationCodeLibrary"), QStringLiteral("locationCode"));
}

MeterLibrary DatabaseHandle::getMeterLibrary(int64_t recordKey, bool latest)
{
    return readFirst<MeterLibrary>(*this, "MeterLibrary DatabaseHandle::getMeterLibrary(int64_t, bool)",
                                   libraryByKey(QStringLiteral("MeterLibrary"), QStringLiteral("meterModel"),
                                                recordKey, latest));
}

// Versions are grouped by meterModel here, while getMeterLibraryForm groups the same table by
// meterForm.
MeterLibrary DatabaseHandle::getMeterLibraryModel(const QString& meterModel)
{
    return readFirst<MeterLibrary>(
        *this, "MeterLibrary DatabaseHandle::getMeterLibraryModel(const QString&)",
        libraryByIdentity(QStringLiteral("MeterLibrary"), QStringLiteral("meterModel"), meterModel));
}

// The newest row of the form wins whatever its model is, so two models sharing a form compete for
// one result. The form is compared as text: findMeterByScan looks up form 9 as "9".
MeterLibrary DatabaseHandle::getMeterLibraryForm(const QString& meterForm)
{
    return readFirst<MeterLibrary>(*this, "MeterLibrary DatabaseHandle::getMeterLibraryForm(const QString&)",
                                   libraryByIdentity(QStringLiteral("MeterLibrary"), QStringLiteral("meterForm"),
                                                     meterForm));
}

// The values come from the column that getMeterLibraryForm searches, so each one can be passed to
// it as it is.
QStringList DatabaseHandle::getAllMeterLibraryByForm()
{
    return libraryIdentities(*this, "QStringList DatabaseHandle::getAllMeterLibraryByForm()",
                             QStringLiteral("MeterLibrary"), QStringLiteral("meterForm"));
}

// The ratios are the CtLibraryRatio rows whose ctLibraryKey is the recordKey of the CtLibrary row
// found; ratios of older rows of the model are not mixed in.
CtLibrary DatabaseHandle::getCtLibrary(int64_t recordKey, bool latest)
{
    return readLibrary(*this, "CtLibrary DatabaseHandle::getCtLibrary(int64_t, bool)",
                       libraryByKey(QStringLiteral("CtLibrary"), QStringLiteral("ctModel"), recordKey, latest),
                       QStringLiteral("CtLibraryRatio"), QStringLiteral("ctLibraryKey"), &CtLibrary::ctRatios);
}

CtLibrary DatabaseHandle::getCtLibrary(const QString& ctModel)
{
    return readLibrary(*this, "CtLibrary DatabaseHandle::getCtLibrary(const QString&)",
                       libraryByIdentity(QStringLiteral("CtLibrary"), QStringLiteral("ctModel"), ctModel),
                       QStringLiteral("CtLibraryRatio"), QStringLiteral("ctLibraryKey"), &CtLibrary::ctRatios);
}

VtLibrary DatabaseHandle::getVtLibrary(int64_t recordKey, bool latest)
{
    return readLibrary(*this, "VtLibrary DatabaseHandle::getVtLibrary(int64_t, bool)",
                       libraryByKey(QStringLiteral("VtLibrary"), QStringLiteral("vtModel"), recordKey, latest),
                       QStringLiteral("VtLibraryRatio"), QStringLiteral("vtLibraryKey"), &VtLibrary::vtRatios);
}

// The ratios belong to one row of the model, not to the model name, so the newest row brings only
// its own.
VtLibrary DatabaseHandle::getVtLibrary(const QString& vtModel)
{
    return readLibrary(*this, "VtLibrary DatabaseHandle::getVtLibrary(const QString&)",
                       libraryByIdentity(QStringLiteral("VtLibrary"), QStringLiteral("vtModel"), vtModel),
                       QStringLiteral("VtLibraryRatio"), QStringLiteral("vtLibraryKey"), &VtLibrary::vtRatios);
}

EvseChargerLibrary DatabaseHandle::getEvseChargerLibrary(int64_t recordKey, bool latest)
{
    return readLibrary(*this, "EvseChargerLibrary DatabaseHandle::getEvseChargerLibrary(int64_t, bool)",
                       libraryByKey(QStringLiteral("EvseChargerLibrary"), QStringLiteral("chargerModel"), recordKey,
                                    latest),
                       QStringLiteral("EvseChargerLibraryPort"), QStringLiteral("evseChargerLibraryKey"),
                       &EvseChargerLibrary::ports);
}

// Ports hang on the recordKey of the charger row, so they follow whichever row of the model is
// picked.
EvseChargerLibrary DatabaseHandle::getEvseChargerLibrary(const QString& chargerModel)
{
    return readLibrary(*this, "EvseChargerLibrary DatabaseHandle::getEvseChargerLibrary(const QString&)",
                       libraryByIdentity(QStringLiteral("EvseChargerLibrary"), QStringLiteral("chargerModel"),
                                         chargerModel),
                       QStringLiteral("EvseChargerLibraryPort"), QStringLiteral("evseChargerLibraryKey"),
                       &EvseChargerLibrary::ports);
}

QStringList DatabaseHandle::getAllEvseChargerLibraryModels()
{
    return libraryIdentities(*this, "QStringList DatabaseHandle::getAllEvseChargerLibraryModels()",
                             QStringLiteral("EvseChargerLibrary"), QStringLiteral("chargerModel"));
}

CompanyVehicleLibrary DatabaseHandle::getCompanyVehicleLibrary(int64_t recordKey, bool latest)
{
    return readFirst<CompanyVehicleLibrary>(
        *this, "CompanyVehicleLibrary DatabaseHandle::getCompanyVehicleLibrary(int64_t, bool)",
        libraryByKey(QStringLiteral("CompanyVehicleLibrary"), QStringLiteral("vehicleVin"), recordKey, latest));
}

CompanyVehicleLibrary DatabaseHandle::getCompanyVehicleLibrary(const QString& vehicleVin)
{
    return readFirst<CompanyVehicleLibrary>(
        *this, "CompanyVehicleLibrary DatabaseHandle::getCompanyVehicleLibrary(const QString&)",
        libraryByIdentity(QStringLiteral("CompanyVehicleLibrary"), QStringLiteral("vehicleVin"), vehicleVin));
}

QStringList DatabaseHandle::getAllCompanyVehicleLibraryVins()
{
    return libraryIdentities(*this, "QStringList DatabaseHandle::getAllCompanyVehicleLibraryVins()",
                             QStringLiteral("CompanyVehicleLibrary"), QStringLiteral("vehicleVin"));
}

// The batch is an argument and so is built before saveOne starts; genEntryInsert therefore has to
// cope with an entry that has not been checked yet.
ErrorCodeString DatabaseHandle::saveLocationCodeLibrary(const LocationCodeLibrary& entry)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveLocationCodeLibrary(const LocationCodeLibrary&)",
                   entry, genEntryInsert(entry));
}

// A lambda is needed because genEntryInsert is an overloaded template, whose bare name would not
// tell saveList which function to take.
ErrorCodeString DatabaseHandle::saveLocationCodeLibrary(const QVector<LocationCodeLibrary>& entries)
{
    return saveList(*this,
                    "ErrorCodeString DatabaseHandle::saveLocationCodeLibrary(const QVector<LocationCodeLibrary>&)",
                    entries, [](const LocationCodeLibrary& e) { return genEntryInsert(e); });
}

ErrorCodeString DatabaseHandle::saveMeterLibrary(const MeterLibrary& entry)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveMeterLibrary(const MeterLibrary&)", entry,
                   genEntryInsert(entry));
}

ErrorCodeString DatabaseHandle::saveMeterLibrary(const QVector<MeterLibrary>& entries)
{
    return saveList(*this, "ErrorCodeString DatabaseHandle::saveMeterLibrary(const QVector<MeterLibrary>&)",
                    entries, [](const MeterLibrary& e) { return genEntryInsert(e); });
}

// Builds the same insert as saveMeterLibrary; what differs is the signature text handed to
// saveOne.
ErrorCodeString DatabaseHandle::saveMeterLibraryForm(const MeterLibrary& entry)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveMeterLibraryForm(const MeterLibrary&)", entry,
                   genEntryInsert(entry));
}

ErrorCodeString DatabaseHandle::saveCtLibrary(const CtLibrary& entry)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveCtLibrary(const CtLibrary&)", entry,
                   genEntryInsert(entry, &CtLibrary::ctRatios));
}

// The lambda fixes the ratio list as the child member, so saveList need not know that the entries
// have children.
ErrorCodeString DatabaseHandle::saveCtLibrary(const QVector<CtLibrary>& entries)
{
    return saveList(*this, "ErrorCodeString DatabaseHandle::saveCtLibrary(const QVector<CtLibrary>&)", entries,
                    [](const CtLibrary& e) { return genEntryInsert(e, &CtLibrary::ctRatios); });
}

ErrorCodeString DatabaseHandle::saveVtLibrary(const VtLibrary& entry)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveVtLibrary(const VtLibrary&)", entry,
                   genEntryInsert(entry, &VtLibrary::vtRatios));
}

ErrorCodeString DatabaseHandle::saveVtLibrary(const QVector<VtLibrary>& entries)
{
    return saveList(*this, "ErrorCodeString DatabaseHandle::saveVtLibrary(const QVector<VtLibrary>&)", entries,
                    [](const VtLibrary& e) { return genEntryInsert(e, &VtLibrary::vtRatios); });
}

// Swaps the stored row with this recordKey for the given entry. Rows of the same vtModel under
// other keys stay as they are.
ErrorCodeString DatabaseHandle::replaceVtLibrary(const VtLibrary& entry)
{
    // The order matters: ratios become orphans only once their parent row is gone, so the parent
    // is deleted first. The second statement names no key, so it also covers ratio rows left
    // behind by other VtLibrary entries.
    SqlBatch batch{genDeleteQuery(QStringLiteral("VtLibrary"), QStringLiteral("recordKey"), qint64(entry.recordKey)),
                   genDeleteOrphansQuery(QStringLiteral("VtLibraryRatio"), QStringLiteral("vtLibraryKey"),
                                         {QStringLiteral("recordKey")}, {QStringLiteral("VtLibrary")})};
    // The inserts follow the deletes, so the old row is out of the way before the new one and its
    // ratios go in.
    batch += genEntryInsert(entry, &VtLibrary::vtRatios);
    return saveOne(*this, "ErrorCodeString DatabaseHandle::replaceVtLibrary(const VtLibrary&)", entry, batch);
}

// Ports are written in the same batch as their charger, which is where their link to the parent
// comes from.
ErrorCodeString DatabaseHandle::saveEvseLibrary(const EvseChargerLibrary& entry)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveEvseLibrary(const EvseChargerLibrary&)", entry,
                   genEntryInsert(entry, &EvseChargerLibrary::ports));
}

ErrorCodeString DatabaseHandle::saveCompanyVehicleLibrary(const CompanyVehicleLibrary& entry)
{
    return saveOne(*this, "ErrorCodeString DatabaseHandle::saveCompanyVehicleLibrary(const CompanyVehicleLibrary&)",
                   entry, genEntryInsert(entry));
}
