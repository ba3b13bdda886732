#pragma once

#include "remote/records/I_DbRecord.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// A maker of equipment, with what it makes.
class Manufacturer : public I_DbRecord
{
public:
    Manufacturer();
    explicit Manufacturer(const QJsonObject& json);
    explicit Manufacturer(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const RecordFields<Manufacturer>& fields();

    QString mfgName;
    bool mfgMakesMeters = false;
    bool mfgMakesCTs = false;
    bool mfgMakesPTs = false;
};

} // namespace kelmremote
