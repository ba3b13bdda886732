/*
 * Sets up a KelmCore with two instruments without running a scan. Each one gets a driver that
 * tries to connect to the given address and a device info filled in by hand, and the pair goes to
 * scanAddMasterAndClient. The tester is added first, then the standard.
 */
#pragma once

#include "app/KelmCore.h"
#include "instruments/dallix/JsonDallix.h"
#include "instruments/vorel/JsonVorel.h"

#include <QDebug>
#include <QString>
#include <QVector>

// Reaches the core's private state; the core befriends it.
struct KelmCoreTestAccess
{
    // A Dallix tester in external calibration and a Vorel standard of the
    // given model, as a scan would have added them.
    static void addBench(KelmCore& c, const QString& dutIp, const QString& standardIp,
                         const QVector<EvsePortType>& chargerTypes, const QString& standardModel,
                         const QString& standardSerial)
    {
        auto* dut = new JsonDallix(dutIp, &c);
        // A failed connection only logs a warning and the tester is added all the same, so look
        // for this message first when a test on the bench misbehaves.
        if (!dut->connectToUnit(2000))
            qWarning() << "no fake at" << dutIp;
        DallixDeviceInfo tester;
        tester.id = DeviceId(OrvaneDevice::DALLIX, QStringLiteral("W7180"), QStringLiteral("W7-1"), dutIp);
        tester.softwareRev = Version(1, 4, 11, 'r');
        tester.isConnected = true;
        tester.updateRequired = false;
        tester.fixedConfig.softwareRev = Version(1, 4, 11, 'r');
        tester.fixedConfig.deviceSerial = QStringLiteral("W7-1");
        tester.config.availableChargerTypes = chargerTypes;
        tester.status.operatingMode = DallixStatus::extCalibration;
        c.scanAddMasterAndClient(dut, tester);

        auto* standard = new JsonVorel(standardIp, &c);
        if (!standard->connectToUnit(2000))
            qWarning() << "no fake at" << standardIp;
        VorelDeviceInfo info;
        // Model and serial go into the id and again into fixedConfig, so both places describe the
        // same unit.
        info.id = DeviceId(OrvaneDevice::VOREL, standardModel, standardSerial, standardIp);
        info.softwareRev = Version(3, 1, 9, 'r');
        info.isConnected = true;
        info.updateRequired = false;
        info.fixedConfig.deviceModel = standardModel;
        info.fixedConfig.deviceSerial = standardSerial;
        c.scanAddMasterAndClient(standard, info);
    }
};
