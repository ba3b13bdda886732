#include "records/CompanyVehicleLibrary.h"

const RecordFields<CompanyVehicleLibrary>& CompanyVehicleLibrary::fields()
{
    using V = CompanyVehicleLibrary;
    static const RecordFields<V> table = RecordFields<V>()
        .column(QStringLiteral("vehicleVin"), &V::vehicleVin)
        .column(QStringLiteral("vehicleYear"), &V::vehicleYear)
        .column(QStringLiteral("vehicleMake"), &V::vehicleMake)
        .column(QStringLiteral("vehicleModel"), &V::vehicleModel)
        .column(QStringLiteral("vehicleModelTrim"), &V::vehicleModelTrim);
    return table;
}

CompanyVehicleLibrary::CompanyVehicleLibrary(const QJsonValue& value) : I_DbRecord(value)
{
    fields().read(value, *this);
}

CompanyVehicleLibrary::CompanyVehicleLibrary(const KeyValues& row) : I_DbRecord(row)
{
    fields().readRow(row, *this);
}

QJsonObject CompanyVehicleLibrary::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues CompanyVehicleLibrary::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

ErrorCodeString CompanyVehicleLibrary::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    if (vehicleYear < 0)
        return invalid(QStringLiteral("vehicleYear is invalid!"));
    if (vehicleMake.isEmpty())
        return invalid(QStringLiteral("vehicleMake should not be empty!"));
    if (vehicleModel.isEmpty())
        return invalid(QStringLiteral("vehicleModel shoudld not be empty!"));
    return ErrorCodeString();
}

bool CompanyVehicleLibrary::operator==(const CompanyVehicleLibrary& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}
