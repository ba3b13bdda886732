#include "remote/records/USCity.h"

namespace kelmremote {

const QString& USCity::staticTableName()
{
    static const QString name = QStringLiteral("USCites");
    return name;
}

const QString& USCity::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("CityKey");
    return name;
}

const RecordFields<USCity>& USCity::fields()
{
    using F = RecordFields<USCity>;
    static const F table = F()
        .text(QStringLiteral("cityName"), &USCity::cityName)
        .text(QStringLiteral("cityCounty"), &USCity::cityCounty)
        .text(QStringLiteral("cityState"), &USCity::cityState)
        .text(QStringLiteral("cityZipCode"), &USCity::cityZipCode)
        .real(QStringLiteral("cityLatitude"), &USCity::cityLatitude)
        .real(QStringLiteral("cityLongitude"), &USCity::cityLongitude);
    return table;
}

USCity::USCity()
    : I_DbRecord(staticTableName(), staticPrimaryKeyName())
{
}

USCity::USCity(const QJsonObject& json)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
}

USCity::USCity(const KeyValues& row)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

QJsonObject USCity::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues USCity::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& USCity::getTableName() const
{
    return staticTableName();
}

const QString& USCity::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

} // namespace kelmremote
