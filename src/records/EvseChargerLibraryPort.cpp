#include "records/EvseChargerLibraryPort.h"

const RecordFields<EvseChargerLibraryPort>& EvseChargerLibraryPort::fields()
{
    using P = EvseChargerLibraryPort;
    static const RecordFields<P> table = RecordFields<P>()
        .column(QStringLiteral("evseChargerLibraryKey"), &P::evseChargerLibraryKey)
        .column(QStringLiteral("portIndex"), &P::portIndex)
        .column(QStringLiteral("portName"), &P::portName)
        .column(QStringLiteral("portType"), &P::portType);
    return table;
}

EvseChargerLibraryPort::EvseChargerLibraryPort(int portIndex, const QString& portName,
                                               EvsePortType portType)
    : portIndex(portIndex), portName(portName), portType(portType)
{
}

EvseChargerLibraryPort::EvseChargerLibraryPort(const QJsonValue& value)
{
    fields().read(value, *this);
}

EvseChargerLibraryPort::EvseChargerLibraryPort(const KeyValues& row)
{
    fields().readRow(row, *this);
}

QJsonObject EvseChargerLibraryPort::toJson() const
{
    return fields().toJson(*this);
}

KeyValues EvseChargerLibraryPort::toKeyValue() const
{
    KeyValues row;
    fields().writeRow(*this, row);
    return row;
}

ErrorCodeString EvseChargerLibraryPort::validate(bool checkKey) const
{
    Q_UNUSED(checkKey);
    if (evseChargerLibraryKey == 0)
        return ErrorCodeString(4, QStringLiteral("Invalid EvsePort - evseChargerKey cannot be 0"));
    if (portIndex < 0)
        return ErrorCodeString(4, QStringLiteral("Invalid EvsePort - portIndex cannot be negative"));
    if (portName.isEmpty())
        return ErrorCodeString(4, QStringLiteral("Invalid EvsePort - Port name cannot be blank"));
    if (!allEvsePortTypes().contains(portType))
        return ErrorCodeString(4, QStringLiteral("Invalid EvsePort - Port type is invalid"));
    return ErrorCodeString();
}

bool EvseChargerLibraryPort::operator==(const EvseChargerLibraryPort& other) const
{
    return fields().equal(*this, other);
}
