/*
 * Builds a site from JSON and composes its address as text. Fields are read independently, so an
 * absent key leaves only that field empty or zero.
 */
#include "Site.h"

#include "JsonReaders.h"

#include <QStringList>

namespace tarnwick {

// A latitude or longitude of 0 can mean a missing key as well as a real coordinate.
Site::Site(const QJsonObject& o)
    : siteName(readJsonString(o, QStringLiteral("siteName")))
    , siteAddress(readJsonString(o, QStringLiteral("siteAddress")))
    , siteAddress2(readJsonString(o, QStringLiteral("siteAddress2")))
    , siteCity(readJsonString(o, QStringLiteral("siteCity")))
    , siteState(readJsonString(o, QStringLiteral("siteState")))
    , siteZipCode(readJsonString(o, QStringLiteral("siteZipCode")))
    , siteCountry(readJsonString(o, QStringLiteral("siteCountry")))
    , siteDescription(readJsonString(o, QStringLiteral("siteDescription")))
    , siteLatitude(readJsonDouble(o, QStringLiteral("siteLatitude")))
    , siteLongitude(readJsonDouble(o, QStringLiteral("siteLongitude")))
    , siteLocationCode(readJsonString(o, QStringLiteral("siteLocationCode")))
    , modificationNum(readJsonInt(o, QStringLiteral("modificationNum")))
    , revReason(readJsonString(o, QStringLiteral("revReason")))
    , previousKey(readJsonInt64(o, QStringLiteral("previousKey")))
{
}

// Collects up to four parts in a fixed order (name, street, city line, country) and joins them
// with line breaks or single spaces. The worksheet passes false three times and gets one line
// without name and country.
QString Site::getFullAddress(bool withName, bool withCountry, bool multiLine) const
{
    QStringList parts;
    if (withName)
        parts << siteName + QLatin1Char(':');
    parts << siteAddress + QLatin1Char(' ') + siteAddress2 + QLatin1Char(',');
    parts << siteCity + QStringLiteral(", ") + siteState + QLatin1Char(' ') + siteZipCode;
    // Only the exact spelling "United States" is shortened; other countries appear as stored.
    if (withCountry)
        parts << (siteCountry == QLatin1String("United States") ? QStringLiteral("USA") : siteCountry);
    return parts.join(multiLine ? QStringLiteral("\n") : QStringLiteral(" "));
}

} // namespace tarnwick
