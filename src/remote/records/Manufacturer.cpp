/*
 * Loads and saves a manufacturer by name with flags for the kinds of device it makes, using
 * I_DbRecord for the key and one table for the rest.
 */
#include "remote/records/Manufacturer.h"

namespace kelmremote {

const QString& Manufacturer::staticTableName()
{
    static const QString name = QStringLiteral("Manufacturers");
    return name;
}

const QString& Manufacturer::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("manufacturerKey");
    return name;
}

const RecordFields<Manufacturer>& Manufacturer::fields()
{
    using F = RecordFields<Manufacturer>;
    // The three flags are independent, so one manufacturer can be marked for meters and CTs at
    // once. A name changed here no longer matches data saved under the old one.
    static const F table = F()
        .text(QStringLiteral("mfgName"), &Manufacturer::mfgName)
        .flag(QStringLiteral("mfgMakesMeters"), &Manufacturer::mfgMakesMeters)
        .flag(QStringLiteral("mfgMakesCTs"), &Manufacturer::mfgMakesCTs)
        .flag(QStringLiteral("mfgMakesPTs"), &Manufacturer::mfgMakesPTs);
    return table;
}

Manufacturer::Manufacturer()
    : I_DbRecord(staticTableName(), staticPrimaryKeyName())
{
}

Manufacturer::Manufacturer(const QJsonObject& json)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
}

Manufacturer::Manufacturer(const KeyValues& row)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

QJsonObject Manufacturer::toJson() const
{
    // Starts from the base object because the table holds no key; without it a reader would leave
    // primaryKey at 0.
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues Manufacturer::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& Manufacturer::getTableName() const
{
    return staticTableName();
}

const QString& Manufacturer::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

} // namespace kelmremote
