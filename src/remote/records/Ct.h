/*
 * Declares the current transformer record, which adds its own members to I_DbRecord and can be
 * built empty, from JSON or from a database row.
 */
#pragma once

#include "remote/records/I_DbRecord.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// One current transformer as installed or under test.
class Ct : public I_DbRecord
{
public:
    Ct();
    // Being explicit, this keeps a JSON object from turning into a Ct unasked, for instance as an
    // operand of ==.
    explicit Ct(const QJsonObject& json);
    explicit Ct(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    // A member left out of this table is neither read, written nor compared.
    static const RecordFields<Ct>& fields();

    bool operator==(const Ct& other) const;
    bool operator!=(const Ct& other) const { return !(*this == other); }

    QString ctManufacturer;
    QString ctModel;
    QString ctSerialNum;
    QString ctMode;
    double ctPriNoml = 0.0;
    double ctSecNoml = 0.0;
    QString ctAccClass;
    double ctBurdenClass = 0.0;
    double ctRatingFactor = 0.0;
    double ctMaxTestBurden = 0.0;
};

} // namespace kelmremote
