#include "remote/records/MeterDemandTestSetup.h"

namespace kelmremote {

const QString& MeterDemandTestSetup::staticTableName()
{
    static const QString name = QStringLiteral("MeterDemandTestSetups");
    return name;
}

const QString& MeterDemandTestSetup::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("meterDemandTestSetupKey");
    return name;
}

const QString& MeterDemandTestSetup::staticJsonName()
{
    static const QString name = QStringLiteral("meterDemandTestSetup");
    return name;
}

const RecordFields<MeterDemandTestSetup>& MeterDemandTestSetup::fields()
{
    using F = RecordFields<MeterDemandTestSetup>;
    static const F table = F()
        .real(QStringLiteral("intervalSeconds"), &MeterDemandTestSetup::intervalSeconds)
        .real(QStringLiteral("subIntervalSeconds"), &MeterDemandTestSetup::subIntervalSeconds)
        .flag(QStringLiteral("synToClock"), &MeterDemandTestSetup::synToClock);
    return table;
}

MeterDemandTestSetup::MeterDemandTestSetup()
    : I_MeterTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName())
{
}

MeterDemandTestSetup::MeterDemandTestSetup(const QJsonObject& json)
    : I_MeterTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
}

MeterDemandTestSetup::MeterDemandTestSetup(const KeyValues& row)
    : I_MeterTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

QJsonObject MeterDemandTestSetup::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues MeterDemandTestSetup::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& MeterDemandTestSetup::getTableName() const
{
    return staticTableName();
}

const QString& MeterDemandTestSetup::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

const QString& MeterDemandTestSetup::getJsonName() const
{
    return staticJsonName();
}

} // namespace kelmremote
