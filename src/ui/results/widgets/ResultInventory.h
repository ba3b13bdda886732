#pragma once

#include "records/Ct.h"
#include "records/CtSequenceResult.h"
#include "records/EvseCharger.h"
#include "records/EvseSequenceResult.h"
#include "records/Meter.h"
#include "records/MeterSequenceResult.h"
#include "records/MeterStation.h"
#include "records/MeterStationSequenceResult.h"
#include "records/Vt.h"
#include "records/VtSequenceResult.h"

class DatabaseHandle;

// The inventory record a saved result is shown or reported with: its
// latest revision by serial or id when `latest` (the preference
// useLatestRevisionsForReports), else the revision the result names.
class ResultInventory
{
public:
    ResultInventory(DatabaseHandle& db, bool latest);

    Meter meterOf(const MeterSequenceResult& result);
    Ct ctOf(const CtSequenceResult& result);
    Vt vtOf(const VtSequenceResult& result);
    EvseCharger chargerOf(const EvseSequenceResult& result);
    MeterStation stationOf(const MeterStationSequenceResult& result);

private:
    DatabaseHandle& db;
    bool latest;
};
