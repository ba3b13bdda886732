/*
 * Picks the stored revision of an item that goes with a saved result: one flag, fixed at
 * construction, switches the lookups between the item's serial or id and the record key kept in
 * the result. Each call reads the database anew.
 */
#include "ui/results/widgets/ResultInventory.h"

#include "database/DatabaseHandle.h"

ResultInventory::ResultInventory(DatabaseHandle& db, bool latest)
    : db(db)
    , latest(latest)
{
}

Meter ResultInventory::meterOf(const MeterSequenceResult& result)
{
    return latest ? db.getMeter(result.meterSerial) : db.getMeter(result.meterKey, false);
}

Ct ResultInventory::ctOf(const CtSequenceResult& result)
{
    return latest ? db.getCt(result.ctSerial) : db.getCt(result.ctKey, false);
}

Vt ResultInventory::vtOf(const VtSequenceResult& result)
{
    return latest ? db.getVt(result.vtSerial) : db.getVt(result.vtKey, false);
}

EvseCharger ResultInventory::chargerOf(const EvseSequenceResult& result)
{
    return latest ? db.getEvseCharger(result.evseChargerSerial) : db.getEvseCharger(result.evseChargerKey, false);
}

// Both lookups pass the second argument here; the other items pass it only with the record key.
MeterStation ResultInventory::stationOf(const MeterStationSequenceResult& result)
{
    return latest ? db.getMeterStation(result.meterStationId, false) : db.getMeterStation(result.meterStationKey, false);
}
