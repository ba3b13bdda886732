#include "records/EvseChargerLibrary.h"

#include <QMap>
#include <QSet>

const RecordFields<EvseChargerLibrary>& EvseChargerLibrary::fields()
{
    using L = EvseChargerLibrary;
    static const RecordFields<L> table = RecordFields<L>()
        .column(QStringLiteral("chargerModel"), &L::chargerModel)
        .column(QStringLiteral("chargerManufacturer"), &L::chargerManufacturer)
        .column(QStringLiteral("chargerGfciRating"), &L::chargerGfciRating)
        .column(QStringLiteral("chargerDescription"), &L::chargerDescription)
        .jsonOnly(QStringLiteral("ports"), &L::ports)
        .column(QStringLiteral("defaultSequence"), &L::defaultSequence);
    return table;
}

EvseChargerLibrary::EvseChargerLibrary(const QJsonValue& value) : I_DbRecord(value)
{
    fields().read(value, *this);
}

EvseChargerLibrary::EvseChargerLibrary(const KeyValues& row) : I_DbRecord(row)
{
    fields().readRow(row, *this);
}

QJsonObject EvseChargerLibrary::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues EvseChargerLibrary::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

ErrorCodeString EvseChargerLibrary::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    if (ports.isEmpty())
        return invalid(QStringLiteral("There should be at least 1 port!"));

    QMap<int, const EvseChargerLibraryPort*> byIndex;
    QSet<QString> names;
    for (const EvseChargerLibraryPort& port : ports) {
        const ErrorCodeString portResult = port.validate(checkKey);
        if (portResult.errorCode != 0)
            return portResult;
        if (names.contains(port.portName))
            return invalid(QStringLiteral("portNames should be unique!"));
        names.insert(port.portName);
        byIndex.insert(port.portIndex, &port);
    }
    // Indices 0..n-1 in any order.
    if (byIndex.size() < ports.size() || byIndex.lastKey() != ports.size() - 1)
        return invalid(QStringLiteral("portIndices are in proper order and/or has duplicate values!"));

    if (chargerGfciRating <= 0.001)
        return invalid(QStringLiteral("GFCI rated limit must be greater 1mA!"));
    if (chargerGfciRating > 0.03)
        return invalid(QStringLiteral("GFCI rated limit must not be greater than 30mA!"));
    return ErrorCodeString();
}

bool EvseChargerLibrary::operator==(const EvseChargerLibrary& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}
