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

// The records shown by the sequence result popup: the result and the item
// of one kind; the others stay default (recordKey 0).
struct ShownSequenceResult
{
    MeterSequenceResult meterResult;
    CtSequenceResult ctResult;
    VtSequenceResult vtResult;
    MeterStationSequenceResult siteResult;
    EvseSequenceResult evseResult;
    Meter meter;
    Ct ct;
    Vt vt;
    MeterStation station;
    EvseCharger charger;
};
