/*
 * Converts a customer between memory, JSON and table rows, with I_DbRecord handling the key and
 * one table handling the three texts; the same table drives the comparison, so a text added to it
 * is loaded, saved and compared alike.
 */
#include "remote/records/Customer.h"

namespace kelmremote {

const QString& Customer::staticTableName()
{
    static const QString name = QStringLiteral("Customers");
    return name;
}

const QString& Customer::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("customerKey");
    return name;
}

const RecordFields<Customer>& Customer::fields()
{
    using F = RecordFields<Customer>;
    static const F table = F()
        .text(QStringLiteral("customerName"), &Customer::customerName)
        .text(QStringLiteral("customerID"), &Customer::customerID)
        .text(QStringLiteral("customerAccountNum"), &Customer::customerAccountNum);
    return table;
}

Customer::Customer()
    : I_DbRecord(staticTableName(), staticPrimaryKeyName())
{
}

Customer::Customer(const QJsonObject& json)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
}

Customer::Customer(const KeyValues& row)
    : I_DbRecord(staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

QJsonObject Customer::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues Customer::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& Customer::getTableName() const
{
    return staticTableName();
}

const QString& Customer::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

bool Customer::operator==(const Customer& other) const
{
    // The key and dirty flag are not in the table and are compared by hand. As dirty is not
    // written, a customer with dirty set differs from the copy read back from its own JSON, where
    // dirty is false.
    return primaryKey == other.primaryKey && dirty == other.dirty
           && fields().equal(*this, other);
}

} // namespace kelmremote
