#pragma once

#include "instruments/tables/TimeZoneInfo.h"

#include <QDateTime>

// The clock a scan sets on an instrument: the wall time of the zone whose
// name it is sent with. A PC zone without a table entry is sent as the UTC
// entry, so the time must then be UTC as well, not the local time.
class InstrumentClock
{
public:
    static QDateTime wallTime(const TimeZoneInfo& zone, const QDateTime& now);
};
