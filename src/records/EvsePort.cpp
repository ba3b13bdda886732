#include "records/EvsePort.h"

const RecordFields<EvsePort>& EvsePort::fields()
{
    static const RecordFields<EvsePort> table = RecordFields<EvsePort>()
        .column(QStringLiteral("evseChargerKey"), &EvsePort::evseChargerKey)
        .column(QStringLiteral("portIndex"), &EvsePort::portIndex)
        .column(QStringLiteral("portName"), &EvsePort::portName)
        .column(QStringLiteral("portType"), &EvsePort::portType);
    return table;
}

EvsePort::EvsePort(int portIndex, const QString& portName, EvsePortType portType)
    : portIndex(portIndex), portName(portName), portType(portType)
{
}

EvsePort::EvsePort(const QJsonValue& value)
{
    fields().read(value, *this);
}

EvsePort::EvsePort(const KeyValues& row)
{
    fields().readRow(row, *this);
}

QJsonObject EvsePort::toJson() const
{
    return fields().toJson(*this);
}

KeyValues EvsePort::toKeyValue() const
{
    KeyValues row;
    fields().writeRow(*this, row);
    return row;
}

ErrorCodeString EvsePort::validate(bool checkKey) const
{
    if (checkKey && evseChargerKey == 0)
        return ErrorCodeString(4, QStringLiteral("Invalid EvsePort - evseChargerKey cannot be 0"));
    if (portIndex < 0)
        return ErrorCodeString(4, QStringLiteral("Invalid EvsePort - portIndex cannot be negative"));
    if (portName.isEmpty())
        return ErrorCodeString(4, QStringLiteral("Invalid EvsePort - Port name cannot be blank"));
    if (!allEvsePortTypes().contains(portType))
        return ErrorCodeString(4, QStringLiteral("Invalid EvsePort - Port type is invalid"));
    return ErrorCodeString();
}

bool EvsePort::operator==(const EvsePort& other) const
{
    return fields().equal(*this, other);
}
