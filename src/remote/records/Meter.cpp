#include "remote/records/Meter.h"

namespace kelmremote {

const QString& Meter::staticTableName()
{
    static const QString name = QStringLiteral("Meters");
    return name;
}

const QString& Meter::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("meterKey");
    return name;
}

const RecordFields<Meter>& Meter::fields()
{
    using F = RecordFields<Meter>;
    static const F table = F()
        .text(QStringLiteral("meterSerialNum"), &Meter::meterSerialNum)
        .text(QStringLiteral("meterManufacturer"), &Meter::meterManufacturer)
        .text(QStringLiteral("meterModel"), &Meter::meterModel)
        .text(QStringLiteral("meterCatalogNum"), &Meter::meterCatalogNum)
        .text(QStringLiteral("meterUtilitySerialNum"), &Meter::meterUtilitySerialNum)
        .text(QStringLiteral("meterComSerialNum"), &Meter::meterComSerialNum)
        .integer(QStringLiteral("meterForm"), &Meter::meterForm)
        .real(QStringLiteral("meterKh"), &Meter::meterKh)
        .real(QStringLiteral("meterKt"), &Meter::meterKt)
        .integer(QStringLiteral("meterPulsesPerRev"), &Meter::meterPulsesPerRev)
        .integer(QStringLiteral("meterClass"), &Meter::meterClass)
        .real(QStringLiteral("meterTA"), &Meter::meterTA)
        .real(QStringLiteral("meterAccuracyClass"), &Meter::meterAccuracyClass)
        .text(QStringLiteral("meterBase"), &Meter::meterBase)
        .flag(QStringLiteral("hasDemand"), &Meter::hasDemand)
        .flag(QStringLiteral("hasKYZ"), &Meter::hasKYZ)
        .flag(QStringLiteral("isBidirectional"), &Meter::isBidirectional)
        .flag(QStringLiteral("vectorialArithmatic"), &Meter::vectorialArithmatic);
    return table;
}

Meter::Meter()
    : I_DbRecord(staticTableName(), staticPrimaryKeyName())
{
}

Meter::Meter(const QJsonObject& json)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
}

Meter::Meter(const KeyValues& row)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

QJsonObject Meter::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues Meter::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& Meter::getTableName() const
{
    return staticTableName();
}

const QString& Meter::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

bool Meter::operator==(const Meter& other) const
{
    return primaryKey == other.primaryKey && dirty == other.dirty
           && fields().equal(*this, other);
}

} // namespace kelmremote
