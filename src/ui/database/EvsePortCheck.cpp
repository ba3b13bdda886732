/*
 * Proposes a free port name and checks an edited port, comparing names exactly, so "port1" does
 * not block PORT1.
 */
#include "ui/database/EvsePortCheck.h"

#include "records/EvsePort.h"

QString EvsePortCheck::proposedName(const QStringList& existingPortNames)
{
    for (int n = 1; n <= maxPorts; ++n) {
        const QString name = QStringLiteral("PORT%1").arg(n);
        if (!existingPortNames.contains(name))
            return name;
    }
    return QString();
}

ErrorCodeString EvsePortCheck::validate(const EvsePort& port, const QStringList& existingPortNames)
{
    if (port.portName.isEmpty())
        return ErrorCodeString(2, tr("Port ID cannot be blank!"));
    // The list must leave out the edited port's own name, or an unchanged port would clash with
    // itself.
    if (existingPortNames.contains(port.portName))
        return ErrorCodeString(2, tr("Port Name should be unique within the charger!"));
    return port.validate(false);
}
