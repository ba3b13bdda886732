#pragma once

#include "remote/records/I_DbRecord.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// One electricity meter.
class Meter : public I_DbRecord
{
public:
    Meter();
    explicit Meter(const QJsonObject& json);
    explicit Meter(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const RecordFields<Meter>& fields();

    bool operator==(const Meter& other) const;
    bool operator!=(const Meter& other) const { return !(*this == other); }

    QString meterSerialNum;
    QString meterManufacturer;
    QString meterModel;
    QString meterCatalogNum;
    QString meterUtilitySerialNum;
    QString meterComSerialNum;
    int meterForm = 9;
    double meterKh = 1.8;
    double meterKt = 1.8;
    int meterPulsesPerRev = 1;
    int meterClass = 20;
    double meterTA = 2.5;
    double meterAccuracyClass = 0.1;
    QString meterBase = QStringLiteral("S");
    bool hasDemand = false;
    bool hasKYZ = false;
    bool isBidirectional = false;
    bool vectorialArithmatic = false;
};

} // namespace kelmremote
