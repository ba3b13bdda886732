#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVector>

// One of the time zones the instruments understand: the name shown to
// users, its tz database identifier and whether it observes daylight saving.
struct TimeZoneInfo
{
    QString displayName;
    QString zoneId;
    bool hasDaylightSaving = false;

    bool operator==(const TimeZoneInfo& o) const
    {
        return displayName == o.displayName && zoneId == o.zoneId
            && hasDaylightSaving == o.hasDaylightSaving;
    }
    bool operator!=(const TimeZoneInfo& o) const { return !(*this == o); }
};

// The 37 zones in their fixed order.
const QVector<TimeZoneInfo>& timeZones();
const QString& defaultTimeZoneId();   // "UTC"
const QString& defaultTimeZoneName(); // "(UTC) Coordinated Universal Time"

// The first zone whose display name contains `text` (case-sensitive) and
// whose daylight-saving flag equals `hasDaylightSaving`; the "UTC" entry
// when none does.
TimeZoneInfo findTimeZone(const QString& text, bool hasDaylightSaving);

// The zone for `zone` as of `at`: its standard offset as "UTC+hh:mm" /
// "UTC-hh:mm", and whether it observes daylight saving at all (in effect at
// `at` or within the following year), not whether daylight saving is in
// effect at `at`.
TimeZoneInfo findTimeZoneFor(const QTimeZone& zone, const QDateTime& at);
// findTimeZoneFor with the PC's zone and the current time.
TimeZoneInfo findSystemTimeZone();

// "UTC+hh:mm" / "UTC-hh:mm" for an offset from UTC in seconds.
QString utcOffsetText(int offsetSeconds);
bool observesDaylightSaving(const QTimeZone& zone, const QDateTime& at);

// The zone id of the exact display name, or "UTC".
QString zoneIdOfDisplayName(const QString& displayName);
// The display name of the exact zone id, or "(UTC) Coordinated Universal Time".
QString displayNameOfZoneId(const QString& zoneId);
bool isKnownZoneId(const QString& zoneId);
bool isKnownTimeZoneName(const QString& displayName);
// The 37 display names in table order.
QStringList getTimeZoneNames();
