/*
 * Converts a current transformer record between its members, JSON and a database row. One static
 * table ties key names to members, and the reading constructors, the writers and the comparison
 * all go through it. The base class comes first in each direction: it is constructed from the same
 * JSON or row before the table is read, and its output is the start of what the writers return.
 */
#include "remote/records/Ct.h"

namespace kelmremote {

const QString& Ct::staticTableName()
{
    static const QString name = QStringLiteral("Cts");
    return name;
}

const QString& Ct::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("ctKey");
    return name;
}

const RecordFields<Ct>& Ct::fields()
{
    using F = RecordFields<Ct>;
    static const F table = F()
        .text(QStringLiteral("ctManufacturer"), &Ct::ctManufacturer)
        .text(QStringLiteral("ctModel"), &Ct::ctModel)
        .text(QStringLiteral("ctSerialNum"), &Ct::ctSerialNum)
        .text(QStringLiteral("ctMode"), &Ct::ctMode)
        .real(QStringLiteral("ctPriNoml"), &Ct::ctPriNoml)
        .real(QStringLiteral("ctSecNoml"), &Ct::ctSecNoml)
        .text(QStringLiteral("ctAccClass"), &Ct::ctAccClass)
        .real(QStringLiteral("ctBurdenClass"), &Ct::ctBurdenClass)
        .real(QStringLiteral("ctRatingFactor"), &Ct::ctRatingFactor)
        .real(QStringLiteral("ctMaxTestBurden"), &Ct::ctMaxTestBurden);
    return table;
}

// The names come from static functions, since a virtual getter called while the base is under
// construction would not reach this class.
Ct::Ct()
    : I_DbRecord(staticTableName(), staticPrimaryKeyName())
{
}

Ct::Ct(const QJsonObject& json)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), json)
{
    // Stands in the body because the members of this class do not exist yet while the base
    // constructor runs.
    fields().readJson(json, *this);
}

Ct::Ct(const KeyValues& row)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

QJsonObject Ct::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues Ct::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& Ct::getTableName() const
{
    return staticTableName();
}

const QString& Ct::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

bool Ct::operator==(const Ct& other) const
{
    // The dirty flag counts too: two records with equal keys and values are unequal if only one of
    // them is dirty.
    return primaryKey == other.primaryKey && dirty == other.dirty
           && fields().equal(*this, other);
}

} // namespace kelmremote
