#pragma once

#include "app/KelmCore.h"
#include "instruments/fennick/JsonFennick.h"
#include "instruments/ombrel3/JsonOmbrel3.h"
#include "support/instrument/FakeFennick.h"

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

    // What a scan reads from the comparator.
    static FennickDeviceInfo scanned(const FakeFennick& fake)
    {
        FennickDeviceInfo info;
        info.fixedConfig = FennickFixedConfig(fake.fixedConfig());
        info.config = FennickConfig(fake.configuration());
        info.preferences = FennickPreferences(fake.userPreferences());
        info.id = DeviceId(OrvaneDevice::FENNICK, info.fixedConfig.deviceModel, info.fixedConfig.deviceSerial,
                           fake.address());
        info.softwareRev = info.fixedConfig.softwareRev;
        info.isConnected = true;
        info.updateRequired = false;
        return info;
    }

    // Registers the comparator as the end of a scan would.
    static DeviceId addFennick(KelmCore& c, const FennickDeviceInfo& info)
    {
        auto* unit = new JsonFennick(info.id.deviceIp, &c);
        if (!unit->connectToUnit(2000))
            qWarning() << "no fake at" << info.id.deviceIp;
        c.scanAddMasterAndClient(unit, info);
        return info.id;
    }
};
