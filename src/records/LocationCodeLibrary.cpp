/*
 * Reads, writes, compares and checks the library entry of one location code, with a single column
 * list serving JSON and database rows alike.
 */
#include "records/LocationCodeLibrary.h"

const RecordFields<LocationCodeLibrary>& LocationCodeLibrary::fields()
{
    static const RecordFields<LocationCodeLibrary> table = RecordFields<LocationCodeLibrary>()
        .column(QStringLiteral("locationCode"), &LocationCodeLibrary::locationCode);
    return table;
}

LocationCodeLibrary::LocationCodeLibrary(const QJsonValue& value) : I_DbRecord(value)
{
    fields().read(value, *this);
}

LocationCodeLibrary::LocationCodeLibrary(const KeyValues& row) : I_DbRecord(row)
{
    // The base constructor has already run, so this only adds the column listed above.
    fields().readRow(row, *this);
}

QJsonObject LocationCodeLibrary::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues LocationCodeLibrary::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

ErrorCodeString LocationCodeLibrary::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    // The code is required whatever checkKey says; the flag is only passed on to the base check.
    if (locationCode.isEmpty())
        return invalid(QStringLiteral("locationCode should not be empty!"));
    return ErrorCodeString();
}

bool LocationCodeLibrary::operator==(const LocationCodeLibrary& other) const
{
    // Two entries with the same code still differ when their base parts do.
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}
