#pragma once

#include "app/KelmCore.h"
#include "instruments/ombrel3/JsonOmbrel3.h"

#include <QDebug>
#include <QString>

// Reaches the core's private state; the core befriends it.
struct KelmCoreTestAccess
{
    // The test set "OM3-000200" at `ip`, as a scan would have added it.
    static DeviceId addOmbrel3(KelmCore& c, const QString& ip)
    {
        auto* unit = new JsonOmbrel3(ip, &c);
        if (!unit->connectToUnit(2000))
            qWarning() << "no fake at" << ip;
        Ombrel3DeviceInfo info;
        info.id = DeviceId(OrvaneDevice::OMBREL3, QStringLiteral("OMBREL3"), QStringLiteral("OM3-000200"), ip);
        info.softwareRev = Version(1, 2, 0, 'r');
        info.isConnected = true;
        info.updateRequired = false;
        c.scanAddMasterAndClient(unit, info);
        return info.id;
    }
};
