/*
 * Declares the record for one vehicle model in the company's library, readable from and writable
 * to both JSON and a database row, with one shared fields() table for its members.
 */
#pragma once

#include "records/I_DbRecord.h"
#include "records/RecordFields.h"

#include <QMetaType>

// Library entry of one company vehicle, as the Dallix testers keep them.
class CompanyVehicleLibrary : public I_DbRecord
{
public:
    CompanyVehicleLibrary() = default;
    explicit CompanyVehicleLibrary(const QJsonValue& value);
    explicit CompanyVehicleLibrary(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("CompanyVehicleLibrary"); }

    bool operator==(const CompanyVehicleLibrary& other) const;
    bool operator!=(const CompanyVehicleLibrary& other) const { return !(*this == other); }

    static const RecordFields<CompanyVehicleLibrary>& fields();

    QString vehicleVin;
    int vehicleYear = 0;
    QString vehicleMake;
    QString vehicleModel;
    QString vehicleModelTrim;
};

// Lets a QVariant hold the record, which relies on the public default constructor above; the macro
// has to stay at file scope, after the complete class.
Q_DECLARE_METATYPE(CompanyVehicleLibrary)
