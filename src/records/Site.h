#pragma once

#include "records/I_DbRecord.h"
#include "records/RecordFields.h"

#include <QMetaType>

// One place where metering equipment is installed: name, postal address,
// country and state, GPS position and location code. Revisioned.
class Site : public I_DbRecord
{
public:
    Site() = default;
    explicit Site(const QJsonValue& value);
    // A missing column gives an empty text or 0, not the field's default.
    explicit Site(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("Site"); }

    bool operator==(const Site& other) const;
    bool operator!=(const Site& other) const { return !(*this == other); }

    // "<lat>, <lon>", five significant digits each.
    static QString gpsToString(double latitude, double longitude);
    // |latitude| <= 90 and |longitude| <= 180.
    static bool isValidGps(double latitude, double longitude);
    // Reads "<lat>,<lon>" (blanks around the numbers allowed); no range check.
    static ErrorCodeString parseGpsString(const QString& text, double& latitude, double& longitude);
    static bool isValidGpsString(const QString& text);

    // The address as lines joined by "\n" (multiLine) or a blank; the United
    // States print as "USA".
    QString getFullAddress(bool includeName, bool includeCountry, bool multiLine) const;

    static const RecordFields<Site>& fields();

    QString siteName;
    QString siteAddress;
    QString siteAddress2;
    QString siteCity;
    QString siteState = QStringLiteral("AL");
    QString siteZipCode;
    QString siteCountry = QStringLiteral("United States");
    QString siteDescription;
    double siteLatitude = 0.0;
    double siteLongitude = 0.0;
    QString siteLocationCode;
    int modificationNum = 0;
    QString revReason;
    qint64 previousKey = 0;
};

Q_DECLARE_METATYPE(Site)
