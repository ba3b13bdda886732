/*
 * Brings the records of the checked copy in tmpDb into kelm.db, one table after another.
 * mergeIntoLocal drives it: it lists the keys of both databases, lets the getter of each table
 * choose records through pick, and only then hands the chosen lists to saveAll. The getters are
 * generated by the macro at the end and differ in record type, read call, progress text and rule.
 * The steps share the progress counters and localKeySets, which the key listing must fill before
 * saveAll runs. Picking moves the progress from 5 to 45 percent and saving from 45 to 95.
 */
#include "sync/network/NetworkSharedSyncHandler.h"

#include "sync/network/SharedDbLock.h"

#include <QDebug>

#include <type_traits>

namespace {

// Every table that holds records of its own; child rows travel with them.
const QStringList& mergedTables()
{
    // These names tie the steps together: the same strings select the key lists for the getters
    // and the key set in saveAll. A table that is missing here gets an empty shared list, so
    // nothing of it is picked. A new table needs an entry here, a getter, a saveAll call and its
    // place in saveTotal.
    static const QStringList tables = {
        QStringLiteral("Sequence"),
        QStringLiteral("MeterStation"),
        QStringLiteral("Meter"),
        QStringLiteral("Ct"),
        QStringLiteral("Vt"),
        QStringLiteral("EvseCharger"),
        QStringLiteral("MeterStationSequenceResult"),
        QStringLiteral("MeterSequenceResult"),
        QStringLiteral("CtSequenceResult"),
        QStringLiteral("VtSequenceResult"),
        QStringLiteral("EvseSequenceResult"),
        QStringLiteral("LocationCodeLibrary"),
        QStringLiteral("MeterLibrary"),
        QStringLiteral("CtLibrary"),
        QStringLiteral("VtLibrary"),
        QStringLiteral("SynthWaveform"),
        QStringLiteral("EvseChargerLibrary"),
        QStringLiteral("CompanyVehicleLibrary"),
        QStringLiteral("Tag"),
        QStringLiteral("ItemTag"),
    };
    return tables;
}

// Keys up to this value belong to built-in entries that each installation
// keeps as its own.
constexpr qint64 kHighestProtectedKey = 15;

} // namespace

// Decides key by key, and the order of the tests is the rule. An invalid shared record is never
// taken; one that kelm.db lacks always is; an invalid kelm.db record gives way whatever its date.
// Only when both are valid do the protected keys, equality and the insert dates count, and then
// the later date wins. Nothing is written here, and the result keeps the order of serverKeys.
template <typename Record>
QVector<Record> NetworkSharedSyncHandler::pick(const QVector<qint64>& serverKeys, const QVector<qint64>& localKeys,
                                               const std::function<Record(DatabaseHandle&, qint64)>& read,
                                               const QString& fetchText, const char* signature, PickRule rule)
{
    QVector<Record> taken;
    // A set, because the membership test runs once for each shared key and would otherwise search
    // the whole vector each time.
    const QSet<qint64> local(localKeys.cbegin(), localKeys.cend());
    for (const qint64 key : serverKeys) {
        const Record shared = read(tmpDb, key);
        const ErrorCodeString sharedCheck = shared.validate(true);
        if (!sharedCheck.isOk()) {
            // A bad record is logged and passed over without failing the job, and its key still
            // counts as examined below.
            qInfo().noquote() << signature << "Found invalid record in tmpDb" << key << sharedCheck.errorString;
        } else if (!local.contains(shared.recordKey)) {
            // Neither the date, the name check nor the protected range applies to a key that
            // kelm.db lacks: key 7 is taken even under ProtectedLowKeys when there is no local
            // entry 7.
            taken.append(shared);
        } else {
            // kelm.db is read only for keys that both sides hold, with the same read function, so
            // that the two records can be compared.
            const Record mine = read(localDb, key);
            if (!mine.validate(true).isOk()) {
                // This comes before the protected range on purpose of the order: an invalid local
                // entry with key 3 is replaced even under ProtectedLowKeys, while a valid one
                // stays however new the shared entry is. From key 16 on, the dates decide.
                taken.append(shared);
            } else if (rule == PickRule::ProtectedLowKeys && key <= kHighestProtectedKey) {
                // the installation's own entry stays
            } else if (mine == shared) {
                // nothing to do
            } else if (mine.insertedDateTime < shared.insertedDateTime) {
                bool take = true;
                // The compile-time test is needed because takeNewerSequence accepts sequences
                // only; for another record type the call would not compile. It also means that
                // NameCheck has no effect on other types, whose newer record is simply taken.
                if constexpr (std::is_same<Record, Sequence>::value)
                    take = rule != PickRule::NameCheck || takeNewerSequence(mine, shared);
                if (take)
                    taken.append(shared);
            } else if (mine.insertedDateTime == shared.insertedDateTime) {
                // With equal dates neither side can be called newer, so the kelm.db record stays
                // and the mismatch is only logged. A shared record with an earlier date matches no
                // branch and is left out without a message.
                qWarning().noquote() << signature
                                     << "2 records with the same key and same inserted date time do not match! "
                                        "recordKey: "
                                     << mine.recordKey;
            }
        }
        // Counted after the branches, so that skipped and unchanged keys move the progress as much
        // as taken ones.
        fetchedCount += 1.0;
        // With 200 shared keys in all tables together, the 100th gives 5 + 40 * 100 / 200 = 25
        // percent; the cap keeps this step at or below 45. The call for each key matters beyond
        // the display: emitProgress refreshes the lock file before it applies its throttle, so a
        // long table does not let the lock go stale.
        emitProgress(fetchText, serverKeyTotal > 0 ? qMin(5.0 + 40.0 * fetchedCount / serverKeyTotal, 45.0) : 45.0);
    }
    return taken;
}

// A sequence renamed in the shared database must not shadow a newer live
// sequence that kelm.db holds under the new name.
bool NetworkSharedSyncHandler::takeNewerSequence(const Sequence& local, const Sequence& shared)
{
    // With the name unchanged there is no other sequence to consider, and the later date that pick
    // has already established is enough.
    if (local.sequenceName == shared.sequenceName)
        return true;
    const Sequence sameName = localDb.getSequence(shared.sequenceName, shared.deviceType);
    // A record key of 0 means that the lookup found no sequence of that name and device type in
    // kelm.db, so the new name is free.
    if (sameName.recordKey == 0)
        return true;
    return shared.insertedDateTime < sameName.insertedDateTime;
}

// Saves one table's picks in list order, one transaction for each record. An empty list writes
// nothing and returns true, so the chain of calls in mergeIntoLocal goes on to the next table.
template <typename Record>
bool NetworkSharedSyncHandler::saveAll(const QVector<Record>& records, const QString& table, const QString& text,
                                       const std::function<ErrorCodeString(DatabaseHandle&, qint64)>& remove,
                                       const std::function<ErrorCodeString(DatabaseHandle&, const Record&)>& save)
{
    // The keys as kelm.db held them before the picks; they tell a replacement, which deletes
    // first, from a new record, which is only saved. A table name without an entry yields an empty
    // set, and then no old row would be deleted.
    const QSet<qint64> localKeys = localKeySets.value(table);
    for (const Record& record : records) {
        // The old row goes only together with the save of its replacement.
        const ErrorCodeString saved = localDb.runInTransaction([&]() {
            if (localKeys.contains(record.recordKey))
                remove(localDb, record.recordKey);
            return save(localDb, record);
        });
        if (!saved.isOk()) {
            // The cause goes to the log only, since the caller learns no more than false. Records
            // saved before this one have had their own transactions and stay in kelm.db.
            qWarning().noquote() << Q_FUNC_INFO << table << record.recordKey << saved.toString();
            return false;
        }
        savedCount += 1.0;
        // saveTotal cannot be 0 here, because the records of this list are part of it. With 50
        // picked records, the 10th gives 45 + 50 * 10 / 50 = 55 percent.
        emitProgress(text, qMin(45.0 + 50.0 * savedCount / saveTotal, 95.0));
    }
    return true;
}

// Every pick is finished before the first save, so each comparison, and each lookup of a sequence
// by name, sees kelm.db as it was before the merge and does not depend on the order of the saves.
// Returns nothing on success, else the text for the user; the caller writes back to the shared
// file only after success.
std::optional<QString> NetworkSharedSyncHandler::mergeIntoLocal()
{
    QHash<QString, QVector<qint64>> server;
    QHash<QString, QVector<qint64>> local;
    serverKeyTotal = 0.0;
    for (const QString& table : mergedTables()) {
        server.insert(table, tmpDb.getAllKeys(table));
        local.insert(table, localDb.getAllKeys(table));
        const QVector<qint64>& keys = local[table];
        // Kept in a member as well as in `local`, because saveAll receives only the table's name
        // and looks the keys up itself.
        localKeySets.insert(table, QSet<qint64>(keys.cbegin(), keys.cend()));
        serverKeyTotal += server[table].size();
    }
    // Sent directly, so that the throttle cannot swallow the start of the step. The key total is
    // complete by now, which the percentages of the picks rely on.
    emitDirect(tr("Starting Sync..."), 5.0);

    // A key taken out of a list counts as examined: it travels inside the
    // picked record that holds it.
    const auto removeHeld = [this](QVector<qint64>& keys, qint64 key) {
        // Parts with key 0 are passed over. removeAll returns how many entries it took out, so a
        // key that is already gone adds 0 and is not counted twice.
        if (key != 0)
            fetchedCount += keys.removeAll(key);
    };
    // Returns a copy of the list as it stands at the moment of the call. A getter therefore cannot
    // alter the lists here, but it does see the keys that were removed before it was called.
    const auto pass = [](auto& list, const QString& table) -> QVector<qint64> { return list.value(table); };

    const auto sequences = getSequencesToSyncFromTmpDb(pass(server, "Sequence"), pass(local, "Sequence"));
    const auto sites = getMeterSitesToSyncFromTmpDb(pass(server, "MeterStation"), pass(local, "MeterStation"));
    const auto meters = getMeterToSyncFromTmpDb(pass(server, "Meter"), pass(local, "Meter"));
    const auto cts = getCtsToSyncFromTmpDb(pass(server, "Ct"), pass(local, "Ct"));
    const auto vts = getVtsToSyncFromTmpDb(pass(server, "Vt"), pass(local, "Vt"));
    const auto chargers = getEvseChargersToSyncFromTmpDb(pass(server, "EvseCharger"), pass(local, "EvseCharger"));
    // Has to be picked before the meter, CT and VT results, whose shared key lists are shortened
    // by what is chosen here.
    const auto siteResults = getMeterSiteSequenceResultsToSyncFromTmpDb(pass(server, "MeterStationSequenceResult"),
                                                                        pass(local, "MeterStationSequenceResult"));
    // Only site results that were picked take their parts off the lists. If a picked one holds
    // meter result 40, key 40 leaves the shared meter results and is not picked a second time on
    // its own. The parts of a site result that was not picked stay listed and are examined by
    // themselves.
    for (const MeterStationSequenceResult& result : siteResults) {
        removeHeld(server["MeterSequenceResult"], result.meterSequenceResult.recordKey);
        for (int phase = 0; phase < MeterStationSequenceResult::PhaseCount; ++phase) {
            removeHeld(server["CtSequenceResult"], result.ctSequenceResult[phase].recordKey);
            removeHeld(server["VtSequenceResult"], result.vtSequenceResult[phase].recordKey);
        }
    }
    // This pick and the two after it must stay below the loop; above it, they would still receive
    // the full lists and could choose results that a picked site result already carries.
    const auto meterResults =
        getMeterSequenceResultsToSyncFromTmpDb(pass(server, "MeterSequenceResult"), pass(local, "MeterSequenceResult"));
    const auto ctResults =
        getCtSequenceResultsToSyncFromTmpDb(pass(server, "CtSequenceResult"), pass(local, "CtSequenceResult"));
    const auto vtResults =
        getVtSequenceResultsToSyncFromTmpDb(pass(server, "VtSequenceResult"), pass(local, "VtSequenceResult"));
    const auto evseResults =
        getEvseSequenceResultsToSyncFromTmpDb(pass(server, "EvseSequenceResult"), pass(local, "EvseSequenceResult"));
    const auto locationCodes = getLocationCodeLibrarysToSyncFromTmpDb(pass(server, "LocationCodeLibrary"),
                                                                      pass(local, "LocationCodeLibrary"));
    const auto meterLibraries = getMeterLibrarysToSyncFromTmpDb(pass(server, "MeterLibrary"), pass(local, "MeterLibrary"));
    const auto ctLibraries = getCtLibrarysToSyncFromTmpDb(pass(server, "CtLibrary"), pass(local, "CtLibrary"));
    const auto vtLibraries = getVtLibrarysToSyncFromTmpDb(pass(server, "VtLibrary"), pass(local, "VtLibrary"));
    const auto waveforms = getSynthWaveformsToSyncFromTmpDb(pass(server, "SynthWaveform"), pass(local, "SynthWaveform"));
    const auto evseLibraries = getEvseChargerLibrariesToSyncFromTmpDb(pass(server, "EvseChargerLibrary"),
                                                                      pass(local, "EvseChargerLibrary"));
    const auto vehicles = getCompanyVehicleLibrariesToSyncFromTmpDb(pass(server, "CompanyVehicleLibrary"),
                                                                    pass(local, "CompanyVehicleLibrary"));
    const auto tags = getTagsToSyncFromTmpDb(pass(server, "Tag"), pass(local, "Tag"));
    const auto itemTags = getItemTagsToSyncFromTmpDb(pass(server, "ItemTag"), pass(local, "ItemTag"));

    // Has to include every list that is saved below, since it is the divisor of the save progress.
    // With a list left out, the percentage would reach its cap of 95 before the saves are done.
    saveTotal = sequences.size() + meters.size() + cts.size() + vts.size() + sites.size() + chargers.size()
                + meterResults.size() + ctResults.size() + vtResults.size() + siteResults.size() + evseResults.size()
                + locationCodes.size() + meterLibraries.size() + ctLibraries.size() + vtLibraries.size()
                + waveforms.size() + evseLibraries.size() + vehicles.size() + tags.size() + itemTags.size();
    // The whole merge runs again when the shared file changed during the job, so each run counts
    // its saves from 0.
    savedCount = 0.0;

    using Db = DatabaseHandle;
    // Adapts a delete to the signature that saveAll asks for: the wrapper calls it and returns a
    // default ErrorCodeString of its own.
    const auto none = [](auto&& remove) {
        return [remove](Db& db, qint64 key) {
            remove(db, key);
            return ErrorCodeString();
        };
    };
    // The parts of a meter site are rows of their own tables, merged above:
    // replacing a site replaces its own row only, so no part that kelm.db
    // alone holds is lost with it.
    const auto removeSiteRow = [](Db& db, qint64 key) {
        return db.querySqlite3(Db::genDeleteQuery(QStringLiteral("MeterStation"), QStringLiteral("recordKey"), key),
                               nullptr);
    };

    // The && chain stops at the first table with a failed save, and the tables after it are not
    // touched. The order differs from that of the picks: meters, CTs and VTs are saved before the
    // sites, and their results before the site results. The record type is spelled out in each
    // call because it cannot be deduced from lambdas passed as std::function.
    const bool saved =
        saveAll<Sequence>(sequences, "Sequence", tr("Saving Sequences..."),
                          [](Db& db, qint64 k) { return db.deleteSequence(k); },
                          [](Db& db, const Sequence& r) { return db.saveSequence(r); })
        && saveAll<Meter>(meters, "Meter", tr("Saving Meters..."), [](Db& db, qint64 k) { return db.deleteMeter(k); },
                          [](Db& db, const Meter& r) { return db.saveMeter(r); })
        && saveAll<Ct>(cts, "Ct", tr("Saving CTs..."), [](Db& db, qint64 k) { return db.deleteCt(k); },
                       [](Db& db, const Ct& r) { return db.saveCt(r); })
        && saveAll<Vt>(vts, "Vt", tr("Saving VTs..."), [](Db& db, qint64 k) { return db.deleteVt(k); },
                       [](Db& db, const Vt& r) { return db.saveVt(r); })
        && saveAll<MeterStation>(sites, "MeterStation", tr("Saving Meter Sites..."), removeSiteRow,
                                 [](Db& db, const MeterStation& r) { return db.saveMeterStation(r); })
        && saveAll<EvseCharger>(chargers, "EvseCharger", tr("Saving EVSE Chargers..."),
                                [](Db& db, qint64 k) { return db.deleteEvseCharger(k); },
                                [](Db& db, const EvseCharger& r) { return db.saveEvseCharger(r); })
        && saveAll<MeterSequenceResult>(meterResults, "MeterSequenceResult", tr("Saving Meter Sequence Results..."),
                                        none([](Db& db, qint64 k) { db.deleteMeterSequenceResult(k); }),
                                        [](Db& db, const MeterSequenceResult& r) { return db.saveMeterSequenceResult(r); })
        && saveAll<CtSequenceResult>(ctResults, "CtSequenceResult", tr("Saving CT Sequence Results..."),
                                     none([](Db& db, qint64 k) { db.deleteCtSequenceResult(k); }),
                                     [](Db& db, const CtSequenceResult& r) { return db.saveCtSequenceResult(r); })
        && saveAll<VtSequenceResult>(vtResults, "VtSequenceResult", tr("Saving VT Sequence Results..."),
                                     none([](Db& db, qint64 k) { db.deleteVtSequenceResult(k); }),
                                     [](Db& db, const VtSequenceResult& r) { return db.saveVtSequenceResult(r); })
        && saveAll<MeterStationSequenceResult>(
            siteResults, "MeterStationSequenceResult", tr("Saving Meter Site Sequence Results..."),
            none([](Db& db, qint64 k) { db.deleteMeterStationSequenceResult(k); }),
            [](Db& db, const MeterStationSequenceResult& r) { return db.saveMeterStationSequenceResult(r); })
        && saveAll<EvseSequenceResult>(evseResults, "EvseSequenceResult", tr("Saving EVSE Sequence Results..."),
                                       none([](Db& db, qint64 k) { db.deleteEvseSequenceResult(k); }),
                                       [](Db& db, const EvseSequenceResult& r) { return db.saveEvseSequenceResult(r); })
        && saveAll<LocationCodeLibrary>(locationCodes, "LocationCodeLibrary", tr("Saving Location Code Libraries..."),
                                        [](Db& db, qint64 k) { return db.deleteLocationCodeLibrary(k); },
                                        [](Db& db, const LocationCodeLibrary& r) { return db.saveLocationCodeLibrary(r); })
        && saveAll<MeterLibrary>(meterLibraries, "MeterLibrary", tr("Saving Meter Libraries..."),
                                 [](Db& db, qint64 k) { return db.deleteMeterLibrary(k); },
                                 [](Db& db, const MeterLibrary& r) { return db.saveMeterLibrary(r); })
        && saveAll<CtLibrary>(ctLibraries, "CtLibrary", tr("Saving CT Libraries..."),
                              [](Db& db, qint64 k) { return db.deleteCtLibrary(k); },
                              [](Db& db, const CtLibrary& r) { return db.saveCtLibrary(r); })
        && saveAll<VtLibrary>(vtLibraries, "VtLibrary", tr("Saving VT Libraries..."),
                              [](Db& db, qint64 k) { return db.deleteVtLibrary(k); },
                              [](Db& db, const VtLibrary& r) { return db.saveVtLibrary(r); })
        && saveAll<SynthWaveform>(waveforms, "SynthWaveform", tr("Saving Custom Waveform Libraries..."),
                                  [](Db& db, qint64 k) { return db.deleteSynthWaveform(k); },
                                  [](Db& db, const SynthWaveform& r) { return db.saveSynthWaveform(r); })
        && saveAll<EvseChargerLibrary>(evseLibraries, "EvseChargerLibrary", tr("Saving EVSE Libraries..."),
                                       [](Db& db, qint64 k) { return db.deleteEvseLibrary(k); },
                                       [](Db& db, const EvseChargerLibrary& r) { return db.saveEvseLibrary(r); })
        && saveAll<CompanyVehicleLibrary>(vehicles, "CompanyVehicleLibrary", tr("Saving Company Vehicle Libraries..."),
                                          [](Db& db, qint64 k) { return db.deleteCompanyVehicleLibrary(k); },
                                          [](Db& db, const CompanyVehicleLibrary& r) {
                                              return db.saveCompanyVehicleLibrary(r);
                                          })
        && saveAll<Tag>(tags, "Tag", tr("Saving Tags..."), [](Db& db, qint64 k) { return db.deleteTag(k); },
                        [](Db& db, const Tag& r) { return db.saveTag(r); })
        && saveAll<ItemTag>(itemTags, "ItemTag", tr("Saving ItemTags..."),
                            [](Db& db, qint64 k) { return db.deleteItemTag(k); },
                            [](Db& db, const ItemTag& r) { return db.saveItemTag(r); });
    // One text serves all tables; which table and key failed stands in the log entry of saveAll.
    if (!saved)
        return tr("Failed to save a record to local DB!");
    return std::nullopt;
}

// --- The picks of each table -------------------------------------------------

#define KELM_PICK(Record, name, readExpr, text, rule)                                                               \
    QVector<Record> NetworkSharedSyncHandler::name(QVector<qint64> serverKeys, QVector<qint64> localKeys)           \
    {                                                                                                                \
        return pick<Record>(                                                                                         \
            serverKeys, localKeys, [](DatabaseHandle& db, qint64 key) { return readExpr; }, tr(text),                \
            "QVector<" #Record "> NetworkSharedSyncHandler::" #name                                                  \
            "(QVector<long long int>, QVector<long long int>)",                                                      \
            PickRule::rule);                                                                                         \
    }

// Each use defines one getter declared in the class. The read expression becomes the body of a
// lambda with the parameters `db` and `key`, so it must use exactly these names, and pick runs it
// on both the copy and kelm.db. The last argument is the rule: NameCheck for sequences,
// ProtectedLowKeys for company vehicles, tags and item tags, and Plain for the rest.
KELM_PICK(Sequence, getSequencesToSyncFromTmpDb, db.getSequence(int64_t(key)), "Fetching Sequences...", NameCheck)
KELM_PICK(MeterStation, getMeterSitesToSyncFromTmpDb, db.getMeterStation(key, false), "Fetching Meter Sites...", Plain)
KELM_PICK(Meter, getMeterToSyncFromTmpDb, db.getMeter(key, false), "Fetching Meters...", Plain)
KELM_PICK(Ct, getCtsToSyncFromTmpDb, db.getCt(key, false), "Fetching CTs...", Plain)
KELM_PICK(Vt, getVtsToSyncFromTmpDb, db.getVt(key, false), "Fetching VTs...", Plain)
KELM_PICK(EvseCharger, getEvseChargersToSyncFromTmpDb, db.getEvseCharger(key, false), "Fetching EVSE Chargers...",
          Plain)
KELM_PICK(MeterStationSequenceResult, getMeterSiteSequenceResultsToSyncFromTmpDb,
          db.getMeterStationSequenceResult(int64_t(key)), "Fetching Meter Site Sequence Results...", Plain)
KELM_PICK(MeterSequenceResult, getMeterSequenceResultsToSyncFromTmpDb, db.getMeterSequenceResult(key),
          "Fetching Meter Sequence Results...", Plain)
KELM_PICK(CtSequenceResult, getCtSequenceResultsToSyncFromTmpDb, db.getCtSequenceResult(key),
          "Fetching CT Sequence Results...", Plain)
KELM_PICK(VtSequenceResult, getVtSequenceResultsToSyncFromTmpDb, db.getVtSequenceResult(key),
          "Fetching VT Sequence Results...", Plain)
KELM_PICK(EvseSequenceResult, getEvseSequenceResultsToSyncFromTmpDb, db.getEvseSequenceResult(key),
          "Fetching EVSE Sequence Results...", Plain)
KELM_PICK(LocationCodeLibrary, getLocationCodeLibrarysToSyncFromTmpDb, db.getLocationCodeLibrary(key, false),
          "Fetching Location Code Libraries...", Plain)
KELM_PICK(MeterLibrary, getMeterLibrarysToSyncFromTmpDb, db.getMeterLibrary(key, false),
          "Fetching Meter Libraries...", Plain)
KELM_PICK(CtLibrary, getCtLibrarysToSyncFromTmpDb, db.getCtLibrary(key, false), "Fetching CT Libraries...", Plain)
KELM_PICK(VtLibrary, getVtLibrarysToSyncFromTmpDb, db.getVtLibrary(key, false), "Fetching VT Libraries...", Plain)
KELM_PICK(SynthWaveform, getSynthWaveformsToSyncFromTmpDb, db.getSynthWaveform(key, false),
          "Fetching Custom Waveform Libraries...", Plain)
KELM_PICK(EvseChargerLibrary, getEvseChargerLibrariesToSyncFromTmpDb, db.getEvseChargerLibrary(key, false),
          "Fetching EVSE Libraries...", Plain)
KELM_PICK(CompanyVehicleLibrary, getCompanyVehicleLibrariesToSyncFromTmpDb, db.getCompanyVehicleLibrary(key, false),
          "Fetching Company Vehicle Libraries...", ProtectedLowKeys)
KELM_PICK(Tag, getTagsToSyncFromTmpDb, db.getTag(key), "Fetching Tags...", ProtectedLowKeys)
KELM_PICK(ItemTag, getItemTagsToSyncFromTmpDb, db.getItemTag(key), "Fetching ItemTags...", ProtectedLowKeys)

#undef KELM_PICK
