#pragma once

#include "records/CtSequenceResult.h"
#include "records/EvseCharger.h"
#include "records/EvseSequenceResult.h"
#include "records/Meter.h"
#include "records/MeterSequenceResult.h"
#include "records/MeterStation.h"
#include "records/MeterStationSequenceResult.h"
#include "sync/device/KeyedSyncTable.h"
#include "sync/device/SyncTable.h"

#include <memory>

class DeviceSyncWorker;

// The tables the families share, with their texts.
class FamilyTables
{
public:
    // The sequences of the worker's sequence device type (two-way).
    static std::unique_ptr<SyncTable> sequences(DeviceSyncWorker& worker);
    // The revisioned items.
    static std::unique_ptr<SyncTable> meters(DeviceSyncWorker& worker);
    static std::unique_ptr<SyncTable> evseChargers(DeviceSyncWorker& worker);
    static std::unique_ptr<SyncTable> meterSites(DeviceSyncWorker& worker);
    // Results travel from the instrument only, replacing a result of the same key.
    static std::unique_ptr<SyncTable> meterResults(DeviceSyncWorker& worker);
    static std::unique_ptr<SyncTable> evseResults(DeviceSyncWorker& worker);
    static std::unique_ptr<SyncTable> meterSiteResults(DeviceSyncWorker& worker);
    static std::unique_ptr<KeyedSyncTable<CtSequenceResult>> ctResults(DeviceSyncWorker& worker);

    template <class T>
    static std::unique_ptr<SyncTable> library(DeviceSyncWorker& worker, typename KeyedSyncTable<T>::Layout layout)
    {
        return std::make_unique<KeyedSyncTable<T>>(worker, std::move(layout));
    }
};
