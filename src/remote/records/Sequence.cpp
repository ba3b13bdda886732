#include "remote/records/Sequence.h"

namespace kelmremote {

const QString& Sequence::staticTableName()
{
    static const QString name = QStringLiteral("Sequences");
    return name;
}

const QString& Sequence::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("sequenceKey");
    return name;
}

const RecordFields<Sequence>& Sequence::fields()
{
    using F = RecordFields<Sequence>;
    static const F table = F()
        .text(QStringLiteral("sequenceName"), &Sequence::sequenceName)
        .text(QStringLiteral("service"), &Sequence::service)
        .real(QStringLiteral("tolerance"), &Sequence::tolerance)
        .list(QStringLiteral("setups"), &Sequence::setups);
    return table;
}

Sequence::Sequence()
    : I_DbRecord(staticTableName(), staticPrimaryKeyName())
{
}

Sequence::Sequence(const QJsonObject& json)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
}

Sequence::Sequence(const KeyValues& row)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

QJsonObject Sequence::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues Sequence::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& Sequence::getTableName() const
{
    return staticTableName();
}

const QString& Sequence::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

} // namespace kelmremote
