/*
 * Chooses UTC or local time by the zone's id.
 */
#include "app/InstrumentClock.h"

QDateTime InstrumentClock::wallTime(const TimeZoneInfo& zone, const QDateTime& now)
{
    if (zone.zoneId == defaultTimeZoneId())
        return now.toUTC();
    return now.toLocalTime();
}
