#pragma once

#include "remote/records/I_DbRecord.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// One city of the United States with its position.
class USCity : public I_DbRecord
{
public:
    USCity();
    explicit USCity(const QJsonObject& json);
    explicit USCity(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const RecordFields<USCity>& fields();

    QString cityName;
    QString cityCounty;
    QString cityState;
    QString cityZipCode;
    double cityLatitude = 0.0;
    double cityLongitude = 0.0;
};

} // namespace kelmremote
