#include "remote/records/System.h"

namespace kelmremote {

const QString& System::staticTableName()
{
    static const QString name = QStringLiteral("Systems");
    return name;
}

const QString& System::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("systemKey");
    return name;
}

const RecordFields<System>& System::fields()
{
    using F = RecordFields<System>;
    static const F table = F()
        .text(QStringLiteral("sysProduct"), &System::sysProduct)
        .text(QStringLiteral("sysSerialNum"), &System::sysSerialNum)
        .text(QStringLiteral("sysHardwareRev"), &System::sysHardwareRev)
        .text(QStringLiteral("sysName"), &System::sysName)
        .list(QStringLiteral("masters"), &System::masters);
    return table;
}

System::System()
    : I_DbRecord(staticTableName(), staticPrimaryKeyName())
{
}

System::System(const QJsonObject& json)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
}

System::System(const KeyValues& row)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

QJsonObject System::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues System::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& System::getTableName() const
{
    return staticTableName();
}

const QString& System::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

} // namespace kelmremote
