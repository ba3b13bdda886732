#include "remote/records/MeterEnergyDeliveryTestSetup.h"

namespace kelmremote {

const QString& MeterEnergyDeliveryTestSetup::staticTableName()
{
    static const QString name = QStringLiteral("MeterEnergyDeliveryTestSetup");
    return name;
}

const QString& MeterEnergyDeliveryTestSetup::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("meterEnergyDeliveryTestSetupKey");
    return name;
}

const QString& MeterEnergyDeliveryTestSetup::staticJsonName()
{
    static const QString name = QStringLiteral("meterEnergyDeliveryTestSetup");
    return name;
}

const RecordFields<MeterEnergyDeliveryTestSetup>& MeterEnergyDeliveryTestSetup::fields()
{
    using F = RecordFields<MeterEnergyDeliveryTestSetup>;
    static const F table = F()
        .real(QStringLiteral("deliver"), &MeterEnergyDeliveryTestSetup::deliver);
    return table;
}

MeterEnergyDeliveryTestSetup::MeterEnergyDeliveryTestSetup()
    : I_MeterTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName())
{
}

MeterEnergyDeliveryTestSetup::MeterEnergyDeliveryTestSetup(const QJsonObject& json)
    : I_MeterTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
}

MeterEnergyDeliveryTestSetup::MeterEnergyDeliveryTestSetup(const KeyValues& row)
    : I_MeterTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

QJsonObject MeterEnergyDeliveryTestSetup::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues MeterEnergyDeliveryTestSetup::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& MeterEnergyDeliveryTestSetup::getTableName() const
{
    return staticTableName();
}

const QString& MeterEnergyDeliveryTestSetup::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

const QString& MeterEnergyDeliveryTestSetup::getJsonName() const
{
    return staticJsonName();
}

} // namespace kelmremote
