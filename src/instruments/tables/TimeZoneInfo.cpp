#include "instruments/tables/TimeZoneInfo.h"

#include <cstdlib>

namespace {

// The "UTC" entry.
constexpr int utcIndex = 17;

} // namespace

const QVector<TimeZoneInfo>& timeZones()
{
    // The display name of the Athens entry ends in a blank.
    static const QVector<TimeZoneInfo> zones{
        {"(UTC-12:00) International Date Line West", "Etc/GMT+12", false}, // 0
        {"(UTC-11:00) Coordinated Universal Time-11", "Etc/GMT+11", false}, // 1
        {"(UTC-10:00) Hawaii", "Etc/GMT+10", false}, // 2
        {"(UTC-09:00) Alaska", "America/Anchorage", true}, // 3
        {"(UTC-09:00) Coordinated Universal Time-09", "Etc/GMT+9", false}, // 4
        {"(UTC-08:00) Coordinated Universal Time-08", "Etc/GMT+8", false}, // 5
        {"(UTC-08:00) Pacific Time (US & Canada)", "PST8PDT", true}, // 6
        {"(UTC-07:00) Arizona", "Etc/GMT+7", false}, // 7
        {"(UTC-07:00) Mountain Time (US & Canada)", "MST7MDT", true}, // 8
        {"(UTC-06:00) Central America", "Etc/GMT+6", false}, // 9
        {"(UTC-06:00) Central Time (US & Canada)", "CST6CDT", true}, // 10
        {"(UTC-05:00) Bogota, Lima, Quito, Rio Branco", "Etc/GMT+5", false}, // 11
        {"(UTC-05:00) Eastern Time (US & Canada)", "EST5EDT", true}, // 12
        {"(UTC-04:00) Georgetown, La Paz, Manaus, San Juan", "Etc/GMT+4", false}, // 13
        {"(UTC-03:00) City of Buenos Aires", "Etc/GMT+3", false}, // 14
        {"(UTC-02:00) Coordinated Universal Time-02", "Etc/GMT+2", false}, // 15
        {"(UTC-01:00) Cabo Verde Is.", "Etc/GMT+1", false}, // 16
        {"(UTC) Coordinated Universal Time", "UTC", false}, // 17
        {"(UTC+00:00) Dublin, Edinburgh, Lisbon, London", "Europe/London", true}, // 18
        {"(UTC+01:00) Brussels, Copenhagen, Madrid, Paris", "Europe/Paris", true}, // 19
        {"(UTC+01:00) West Central Africa", "Etc/GMT-1", false}, // 20
        {"(UTC+02:00) Athens, Bucharest ", "EET", true}, // 21
        {"(UTC+02:00) Tripoli", "Etc/GMT-2", false}, // 22
        {"(UTC+03:00) Moscow, St. Petersburg", "Etc/GMT-3", false}, // 23
        {"(UTC+04:00) Abu Dhabi, Muscat", "Etc/GMT-4", false}, // 24
        {"(UTC+05:00) Islamabad, Karachi", "Etc/GMT-5", false}, // 25
        {"(UTC+06:00) Astana", "Etc/GMT-6", false}, // 26
        {"(UTC+07:00) Bangkok, Hanoi, Jakarta", "Etc/GMT-7", false}, // 27
        {"(UTC+08:00) Beijing, Chongqing, Hong Kong, Urumqi", "Etc/GMT-8", false}, // 28
        {"(UTC+09:00) Osaka, Sapporo, Tokyo", "Etc/GMT-9", false}, // 29
        {"(UTC+10:00) Canberra, Melbourne, Sydney", "Australia/Sydney", true}, // 30
        {"(UTC+10:00) Guam, Port Moresby", "Etc/GMT-10", false}, // 31
        {"(UTC+11:00) Solomon Is., New Caledonia", "Etc/GMT-11", false}, // 32
        {"(UTC+12:00) Auckland, Wellington", "NZ", true}, // 33
        {"(UTC+12:00) Coordinated Universal Time+12", "Etc/GMT-12", false}, // 34
        {"(UTC+13:00) Coordinated Universal Time+13", "Etc/GMT-13", false}, // 35
        {"(UTC+14:00) Kiritimati Island", "Etc/GMT-14", false}, // 36
    };
    return zones;
}

const QString& defaultTimeZoneId()
{
    static const QString id = QStringLiteral("UTC");
    return id;
}

const QString& defaultTimeZoneName()
{
    static const QString name = QStringLiteral("(UTC) Coordinated Universal Time");
    return name;
}

TimeZoneInfo findTimeZone(const QString& text, bool hasDaylightSaving)
{
    for (const TimeZoneInfo& zone : timeZones()) {
        if (zone.displayName.contains(text) && zone.hasDaylightSaving == hasDaylightSaving)
            return zone;
    }
    return timeZones().at(utcIndex);
}

QString utcOffsetText(int offsetSeconds)
{
    const int minutes = std::abs(offsetSeconds) / 60;
    return QStringLiteral("UTC%1%2:%3")
        .arg(offsetSeconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

bool observesDaylightSaving(const QTimeZone& zone, const QDateTime& at)
{
    if (!zone.isValid())
        return false;
    if (!zone.hasTransitions())
        return zone.hasDaylightTime();
    if (zone.isDaylightTime(at))
        return true;
    const QTimeZone::OffsetData next = zone.nextTransition(at);
    return next.atUtc.isValid() && next.atUtc <= at.addYears(1) && next.daylightTimeOffset != 0;
}

TimeZoneInfo findTimeZoneFor(const QTimeZone& zone, const QDateTime& at)
{
    return findTimeZone(utcOffsetText(zone.standardTimeOffset(at)),
                        observesDaylightSaving(zone, at));
}

TimeZoneInfo findSystemTimeZone()
{
    return findTimeZoneFor(QTimeZone::systemTimeZone(), QDateTime::currentDateTime());
}

QString zoneIdOfDisplayName(const QString& displayName)
{
    for (const TimeZoneInfo& zone : timeZones()) {
        if (zone.displayName == displayName)
            return zone.zoneId;
    }
    return defaultTimeZoneId();
}

QString displayNameOfZoneId(const QString& zoneId)
{
    for (const TimeZoneInfo& zone : timeZones()) {
        if (zone.zoneId == zoneId)
            return zone.displayName;
    }
    return defaultTimeZoneName();
}

bool isKnownZoneId(const QString& zoneId)
{
    for (const TimeZoneInfo& zone : timeZones()) {
        if (zone.zoneId == zoneId)
            return true;
    }
    return false;
}

bool isKnownTimeZoneName(const QString& displayName)
{
    for (const TimeZoneInfo& zone : timeZones()) {
        if (zone.displayName == displayName)
            return true;
    }
    return false;
}

QStringList getTimeZoneNames()
{
    QStringList names;
    names.reserve(timeZones().size());
    for (const TimeZoneInfo& zone : timeZones())
        names.append(zone.displayName);
    return names;
}
