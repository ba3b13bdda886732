#include "records/Site.h"

#include "instruments/tables/CountryStates.h"

#include <cmath>

const RecordFields<Site>& Site::fields()
{
    static const RecordFields<Site> table = RecordFields<Site>()
        .column(QStringLiteral("siteName"), &Site::siteName)
        .column(QStringLiteral("siteAddress"), &Site::siteAddress)
        .column(QStringLiteral("siteAddress2"), &Site::siteAddress2)
        .column(QStringLiteral("siteCity"), &Site::siteCity)
        .column(QStringLiteral("siteState"), &Site::siteState)
        .column(QStringLiteral("siteZipCode"), &Site::siteZipCode)
        .column(QStringLiteral("siteCountry"), &Site::siteCountry)
        .column(QStringLiteral("siteDescription"), &Site::siteDescription)
        .column(QStringLiteral("siteLatitude"), &Site::siteLatitude)
        .column(QStringLiteral("siteLongitude"), &Site::siteLongitude)
        .column(QStringLiteral("siteLocationCode"), &Site::siteLocationCode)
        .column(QStringLiteral("modificationNum"), &Site::modificationNum)
        .column(QStringLiteral("revReason"), &Site::revReason)
        .column(QStringLiteral("previousKey"), &Site::previousKey);
    return table;
}

Site::Site(const QJsonValue& value) : I_DbRecord(value)
{
    fields().read(value, *this);
}

Site::Site(const KeyValues& row) : I_DbRecord(row)
{
    fields().readRow(row, *this);
}

QJsonObject Site::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues Site::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

ErrorCodeString Site::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    if (checkKey && siteName.isEmpty())
        return invalid(QStringLiteral("Site Name cannot be blank."));
    if (!isStateOfCountry(siteCountry, siteState))
        return invalid(QStringLiteral("Country and/or state is not valid! Make sure 'state' belongs to "
                                      "correct 'country' and vice versa."));
    if (!isValidGps(siteLatitude, siteLongitude))
        return invalid(QStringLiteral("Invalid GPS value! Latitude value should be between -90 and 90, "
                                      "Longitude value should be between -180 and 180"));
    return ErrorCodeString();
}

bool Site::operator==(const Site& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}

QString Site::gpsToString(double latitude, double longitude)
{
    return QString::number(latitude, 'g', 5) + QStringLiteral(", ") + QString::number(longitude, 'g', 5);
}

bool Site::isValidGps(double latitude, double longitude)
{
    return !(std::fabs(latitude) > 90.0) && !(std::fabs(longitude) > 180.0);
}

ErrorCodeString Site::parseGpsString(const QString& text, double& latitude, double& longitude)
{
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return ErrorCodeString(4, QStringLiteral("Failed to parse GPS String"));
    bool ok = false;
    latitude = parts.at(0).trimmed().toDouble(&ok);
    if (!ok)
        return ErrorCodeString(4, QStringLiteral("Latitude is not a double"));
    longitude = parts.at(1).trimmed().toDouble(&ok);
    if (!ok)
        return ErrorCodeString(4, QStringLiteral("Longitude is not a double"));
    return ErrorCodeString();
}

bool Site::isValidGpsString(const QString& text)
{
    double latitude = 0.0;
    double longitude = 0.0;
    return parseGpsString(text, latitude, longitude).errorCode == 0 && isValidGps(latitude, longitude);
}

QString Site::getFullAddress(bool includeName, bool includeCountry, bool multiLine) const
{
    QStringList lines;
    if (includeName)
        lines << siteName + QLatin1Char(':');
    lines << siteAddress + QLatin1Char(' ') + siteAddress2 + QLatin1Char(',');
    lines << siteCity + QStringLiteral(", ") + siteState + QLatin1Char(' ') + siteZipCode;
    if (includeCountry)
        lines << (siteCountry == QLatin1String("United States") ? QStringLiteral("USA") : siteCountry);
    return lines.join(multiLine ? QStringLiteral("\n") : QStringLiteral(" "));
}
