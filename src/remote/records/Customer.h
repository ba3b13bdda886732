/*
 * Declares a record of three texts that, besides loading and saving, can be compared by value.
 */
#pragma once

#include "remote/records/I_DbRecord.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// A customer by name, identifier and account number.
class Customer : public I_DbRecord
{
public:
    Customer();
    explicit Customer(const QJsonObject& json);
    explicit Customer(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const RecordFields<Customer>& fields();

    bool operator==(const Customer& other) const;
    // Defined through operator== so the two cannot disagree; it is true as soon as the key, the
    // dirty flag or one text differs.
    bool operator!=(const Customer& other) const { return !(*this == other); }

    QString customerName;
    QString customerID;
    QString customerAccountNum;
};

} // namespace kelmremote
