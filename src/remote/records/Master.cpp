#include "remote/records/Master.h"

namespace kelmremote {

const QString& Master::staticTableName()
{
    static const QString name = QStringLiteral("Masters");
    return name;
}

const QString& Master::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("masterKey");
    return name;
}

const RecordFields<Master>& Master::fields()
{
    using F = RecordFields<Master>;
    static const F table = F()
        .key(QStringLiteral("systemKey"), &Master::systemKey)
        .text(QStringLiteral("masterModel"), &Master::masterModel)
        .text(QStringLiteral("masterSerialNum"), &Master::masterSerialNum)
        .text(QStringLiteral("masterSocketSerialNum"), &Master::masterSocketSerialNum)
        .integer(QStringLiteral("masterSocketRow"), &Master::masterSocketRow)
        .integer(QStringLiteral("masterSocketCol"), &Master::masterSocketCol)
        .text(QStringLiteral("slaveSocket1SerialNum"), &Master::slaveSocket1SerialNum)
        .integer(QStringLiteral("slaveSocket1Row"), &Master::slaveSocket1Row)
        .integer(QStringLiteral("slaveSocket1Col"), &Master::slaveSocket1Col)
        .text(QStringLiteral("slaveSocket2SerialNum"), &Master::slaveSocket2SerialNum)
        .integer(QStringLiteral("slaveSocket2Row"), &Master::slaveSocket2Row)
        .integer(QStringLiteral("slaveSocket2Col"), &Master::slaveSocket2Col);
    return table;
}

Master::Master()
    : I_DbRecord(staticTableName(), staticPrimaryKeyName())
{
}

Master::Master(const QJsonObject& json)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
}

Master::Master(const KeyValues& row)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

QJsonObject Master::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues Master::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& Master::getTableName() const
{
    return staticTableName();
}

const QString& Master::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

} // namespace kelmremote
