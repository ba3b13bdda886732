#pragma once

#include "app/DeviceId.h"

#include <QJsonArray>
#include <QStringList>
#include <QVector>

class KelmStatus;

// What the device picker lists and returns for one family of a status
// snapshot. Only the Vorel, Fennick and Ombrel3 families are served; any
// other family lists nothing. Devices come in the map's order, ascending IPv4
// address.
class DevicePickerChoices
{
public:
    // The picker's column names, in order.
    static QStringList displayFields();

    // The devices to list: connected, not both below the sync version and
    // needing an update, and (Vorel with accuracyOnly) accuracy-capable.
    static QVector<DeviceId> listed(int family, const KelmStatus& status, bool accuracyOnly);
    // One picker item per listed device, keyed by its serial number.
    static QJsonArray items(int family, const KelmStatus& status, bool accuracyOnly);
    // Every device of the family whose serial is among the ticked keys, in
    // the map's order (not the order of ticking).
    static QVector<DeviceId> picked(int family, const KelmStatus& status, const QStringList& tickedSerials);
};
