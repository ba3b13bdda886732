/*
 * Plain site data that the worksheet header draws on for its address line.
 */
#pragma once

#include <QJsonObject>
#include <QString>
#include <cstdint>

namespace tarnwick {

// The charger's site, read from the host's JSON.
struct Site
{
    Site() = default;
    explicit Site(const QJsonObject& object);

    // The three flags are independent. multiLine changes only what stands between the parts, not
    // the parts themselves.
    QString getFullAddress(bool withName, bool withCountry, bool multiLine) const;

    QString siteName;
    QString siteAddress;
    QString siteAddress2;
    QString siteCity;
    QString siteState;
    QString siteZipCode;
    QString siteCountry;
    QString siteDescription;
    double siteLatitude = 0.0;
    double siteLongitude = 0.0;
    QString siteLocationCode;
    int32_t modificationNum = 0;
    QString revReason;
    int64_t previousKey = 0;
};

} // namespace tarnwick
