#include "remote/records/Site.h"

namespace kelmremote {

const QString& Site::staticTableName()
{
    static const QString name = QStringLiteral("Sites");
    return name;
}

const QString& Site::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("siteKey");
    return name;
}

const RecordFields<Site>& Site::fields()
{
    using F = RecordFields<Site>;
    static const F table = F()
        .text(QStringLiteral("siteID"), &Site::siteID)
        .text(QStringLiteral("siteName"), &Site::siteName)
        .text(QStringLiteral("siteDescription"), &Site::siteDescription)
        .text(QStringLiteral("siteNotes"), &Site::siteNotes)
        .integer(QStringLiteral("siteRevision"), &Site::siteRevision)
        .dateTime(QStringLiteral("siteUpdatedDateTime"), &Site::siteUpdatedDateTime)
        .text(QStringLiteral("siteAddress"), &Site::siteAddress)
        .text(QStringLiteral("siteCity"), &Site::siteCity)
        .text(QStringLiteral("siteState"), &Site::siteState)
        .text(QStringLiteral("siteZipCode"), &Site::siteZipCode)
        .text(QStringLiteral("siteCountry"), &Site::siteCountry)
        .real(QStringLiteral("siteLatitude"), &Site::siteLatitude)
        .real(QStringLiteral("siteLongitude"), &Site::siteLongitude)
        .text(QStringLiteral("siteService"), &Site::siteService)
        .key(QStringLiteral("customerKey"), &Site::customerKey)
        .key(QStringLiteral("meterKey"), &Site::meterKey)
        .key(QStringLiteral("sequenceKey"), &Site::sequenceKey)
        .key(QStringLiteral("ctKey1"), &Site::ctKey1)
        .key(QStringLiteral("ctKey2"), &Site::ctKey2)
        .key(QStringLiteral("ctKey3"), &Site::ctKey3)
        .key(QStringLiteral("ptKey1"), &Site::ptKey1)
        .key(QStringLiteral("ptKey2"), &Site::ptKey2)
        .key(QStringLiteral("ptKey3"), &Site::ptKey3)
        .nested(QStringLiteral("customer"), &Site::customer)
        .nested(QStringLiteral("meter"), &Site::meter)
        .nested(QStringLiteral("ct1"), &Site::ct1)
        .nested(QStringLiteral("ct2"), &Site::ct2)
        .nested(QStringLiteral("ct3"), &Site::ct3)
        .nested(QStringLiteral("pt1"), &Site::pt1)
        .nested(QStringLiteral("pt2"), &Site::pt2)
        .nested(QStringLiteral("pt3"), &Site::pt3);
    return table;
}

Site::Site()
    : I_DbRecord(staticTableName(), staticPrimaryKeyName())
{
}

Site::Site(const QJsonObject& json)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
}

Site::Site(const KeyValues& row)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

QJsonObject Site::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues Site::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& Site::getTableName() const
{
    return staticTableName();
}

const QString& Site::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

bool Site::operator==(const Site& other) const
{
    return primaryKey == other.primaryKey && dirty == other.dirty
           && fields().equal(*this, other);
}

} // namespace kelmremote
