#include "app/KelmCore.h"

#include "instruments/dallix/JsonDallix.h"
#include "instruments/fennick/JsonFennick.h"
#include "instruments/ombrel3/JsonOmbrel3.h"
#include "instruments/quibex/JsonQuibex.h"
#include "instruments/trennic/JsonTrennic.h"
#include "instruments/vorel/JsonVorel.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QLoggingCategory>

namespace {

template <typename Map>
DeviceId firstKeyWithIp(const Map& map, const QString& ip)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (it.key().deviceIp == ip)
            return it.key();
    return DeviceId();
}

template <typename Map>
DeviceId firstKeyWithModelSerial(const Map& map, int type, const QString& model, const QString& serial)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (int(it.key().deviceType) == type && it.key().deviceModel == model && it.key().deviceSerial == serial)
            return it.key();
    return DeviceId();
}

QString jsonText(const DeviceId& id)
{
    return QString::fromUtf8(QJsonDocument(id.toJson()).toJson(QJsonDocument::Compact));
}

} // namespace

JsonUnit* KelmCore::getUnit(const DeviceId& devId) const
{
    switch (devId.deviceType) {
    case OrvaneDevice::VOREL: return vorelUnits.value(devId, nullptr);
    case OrvaneDevice::FENNICK: return fennickUnits.value(devId, nullptr);
    case OrvaneDevice::TRENNIC: return trennicUnits.value(devId, nullptr);
    case OrvaneDevice::DALLIX: return dallixUnits.value(devId, nullptr);
    case OrvaneDevice::QUIBEX: return quibexUnits.value(devId, nullptr);
    case OrvaneDevice::OMBREL3: return ombrel3Units.value(devId, nullptr);
    default: return nullptr;
    }
}

DeviceId KelmCore::findDevIdByIp(const QString& ip) const
{
    for (const DeviceId& id : {firstKeyWithIp(vorelUnits, ip), firstKeyWithIp(fennickUnits, ip),
                               firstKeyWithIp(trennicUnits, ip), firstKeyWithIp(dallixUnits, ip),
                               firstKeyWithIp(quibexUnits, ip), firstKeyWithIp(ombrel3Units, ip)})
        if (id.deviceType != OrvaneDevice::UNKNOWN_DEVICE)
            return id;
    return DeviceId();
}

DeviceId KelmCore::findDevIdByModelSerial(int deviceType, const QString& deviceModel,
                                          const QString& deviceSerial) const
{
    switch (deviceType) {
    case OrvaneDevice::VOREL: return firstKeyWithModelSerial(vorelUnits, deviceType, deviceModel, deviceSerial);
    case OrvaneDevice::FENNICK: return firstKeyWithModelSerial(fennickUnits, deviceType, deviceModel, deviceSerial);
    case OrvaneDevice::TRENNIC: return firstKeyWithModelSerial(trennicUnits, deviceType, deviceModel, deviceSerial);
    case OrvaneDevice::DALLIX: return firstKeyWithModelSerial(dallixUnits, deviceType, deviceModel, deviceSerial);
    case OrvaneDevice::QUIBEX: return firstKeyWithModelSerial(quibexUnits, deviceType, deviceModel, deviceSerial);
    case OrvaneDevice::OMBREL3: return firstKeyWithModelSerial(ombrel3Units, deviceType, deviceModel, deviceSerial);
    default: return DeviceId();
    }
}

void KelmCore::forgetDevice(DeviceId devId, eLambda retLambda)
{
    const ErrorCodeString gate = initGate();
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    JsonUnit* unit = getUnit(devId);
    if (!unit)
        return returnResult(ErrorCodeString(4, QCoreApplication::translate("KelmCore", "Unknown devId")), retLambda);
    const I_DeviceInfo& info = status.getDeviceInfo(devId);
    if (info.syncProgress != 0.0)
        return returnResult(ErrorCodeString(7, QCoreApplication::translate("KelmCore", "Sync is currently in progress")),
                            retLambda);
    if (info.updateProgress != 0.0)
        return returnResult(ErrorCodeString(7, QCoreApplication::translate("KelmCore", "Device is currently updating")),
                            retLambda);

    switch (devId.deviceType) {
    case OrvaneDevice::VOREL: vorelUnits.remove(devId); status.vorelDevices.remove(devId); break;
    case OrvaneDevice::FENNICK: fennickUnits.remove(devId); status.fennickDevices.remove(devId); break;
    case OrvaneDevice::TRENNIC: trennicUnits.remove(devId); status.trennicDevices.remove(devId); break;
    case OrvaneDevice::DALLIX: dallixUnits.remove(devId); status.dallixDevices.remove(devId); break;
    case OrvaneDevice::QUIBEX: quibexUnits.remove(devId); status.quibexDevices.remove(devId); break;
    case OrvaneDevice::OMBREL3: ombrel3Units.remove(devId); status.ombrel3Devices.remove(devId); break;
    default: break;
    }
    delete unit;

    if (prefs.hasSavedUnitIp(devId.deviceIp)) {
        KelmPreferences_1_0_3 copy = prefs;
        copy.removeSavedUnit(devId.deviceIp);
        setSavedUnits(copy.savedUnits);
    }
    returnResult(ErrorCodeString(), retLambda);
}

void KelmCore::scanAddMasterAndClient(JsonUnit* unit, const I_DeviceInfo& info)
{
    const QString host = unit->host();
    if (scannedIps.contains(host)) {
        ++scanDone;
        const double done = double(scanDone) / double(scanTotal) * 100.0;
        if (done >= 100.0) {
            status.scanProgress = 0.0;
            scannedIps.clear();
            scanDone = 0;
            scanTotal = 0;
        } else {
            status.scanProgress = done;
        }
    }
    const bool reconnection = reconnectingIps.removeAll(host) > 0;

    const DeviceId sameIp = findDevIdByIp(host);
    if (!sameIp.deviceModel.isEmpty()) {
        if (!reconnection)
            qInfo().noquote() << Q_FUNC_INFO << "Forgeting old devId with same IP" << jsonText(sameIp);
        forgetDevice(sameIp, eLambda());
    }
    const DeviceId sameInstrument =
        findDevIdByModelSerial(info.id.deviceType, info.id.deviceModel, info.id.deviceSerial);
    if (sameInstrument.deviceType != OrvaneDevice::UNKNOWN_DEVICE) {
        if (!reconnection)
            qInfo().noquote() << Q_FUNC_INFO << "Forgeting old devId with same model serial" << jsonText(sameInstrument);
        forgetDevice(sameInstrument, eLambda());
    }

    const DeviceId& key = info.id;
    auto store = [&](auto& statusMap, auto& unitMap, auto* infoPtr, auto* driver) {
        if (statusMap.contains(key) || unitMap.contains(key))
            qWarning().noquote() << Q_FUNC_INFO << "This should never happen. Status or jsonList already has"
                                 << jsonText(key);
        statusMap.insert(key, *infoPtr);
        unitMap.insert(key, driver);
    };
    switch (key.deviceType) {
    case OrvaneDevice::VOREL:
        store(status.vorelDevices, vorelUnits, static_cast<const VorelDeviceInfo*>(&info), static_cast<JsonVorel*>(unit));
        break;
    case OrvaneDevice::FENNICK:
        store(status.fennickDevices, fennickUnits, static_cast<const FennickDeviceInfo*>(&info),
              static_cast<JsonFennick*>(unit));
        break;
    case OrvaneDevice::TRENNIC:
        store(status.trennicDevices, trennicUnits, static_cast<const TrennicDeviceInfo*>(&info),
              static_cast<JsonTrennic*>(unit));
        break;
    case OrvaneDevice::DALLIX:
        store(status.dallixDevices, dallixUnits, static_cast<const DallixDeviceInfo*>(&info),
              static_cast<JsonDallix*>(unit));
        break;
    case OrvaneDevice::QUIBEX:
        store(status.quibexDevices, quibexUnits, static_cast<const QuibexDeviceInfo*>(&info),
              static_cast<JsonQuibex*>(unit));
        break;
    case OrvaneDevice::OMBREL3:
        store(status.ombrel3Devices, ombrel3Units, static_cast<const Ombrel3DeviceInfo*>(&info),
              static_cast<JsonOmbrel3*>(unit));
        break;
    default:
        qWarning().noquote() << Q_FUNC_INFO << "This should never happen";
        return;
    }

    if (!prefs.hasSavedUnitIp(host)) {
        QVector<DeviceId> units = prefs.savedUnits;
        units.append(key);
        setSavedUnits(units);
    }
}
