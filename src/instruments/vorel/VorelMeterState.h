#pragma once

#include <QtGlobal>

// The meter state of one socket of a test board, one signed byte on the
// wire and in memory. The board may send values outside this list; they are
// kept as they come.
enum VorelMeterState : qint8 {
    MeterSocketDisconnected = -1,
    NoMeter = 0,
    MeterInserted = 1,
    MeterBypassed = 2,
};
