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

ErrorCodeString removedDeviceError()
{
    return ErrorCodeString(502, QStringLiteral("Device was removed"));
}

// The state of a running database sync or firmware update, and the last
// sync's summary, kept when a reconnection replaces the device's driver.
void carryOverBusyState(const I_DeviceInfo& from, I_DeviceInfo& to)
{
    to.syncProgress = from.syncProgress;
    to.syncMsg = from.syncMsg;
    to.fullSyncPopup = from.fullSyncPopup;
    to.tempDbPath = from.tempDbPath;
    to.itemKeysOnDevice = from.itemKeysOnDevice;
    to.sequenceKeysOnDevice = from.sequenceKeysOnDevice;
    to.lastSync = from.lastSync;
    to.updateProgress = from.updateProgress;
    to.updateMsg = from.updateMsg;
}

template <typename StatusMap, typename UnitMap>
JsonUnit* takeEntry(StatusMap& statusMap, UnitMap& unitMap, const DeviceId& key)
{
    statusMap.remove(key);
    return unitMap.take(key);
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
    // Requests still pending on the driver are answered, not dropped.
    unit->failPendingRequests(removedDeviceError());
    delete unit;
    cancelReconnection(devId.deviceIp);

    if (prefs.hasSavedUnitIp(devId.deviceIp)) {
        KelmPreferences_1_0_3 copy = prefs;
        copy.removeSavedUnit(devId.deviceIp);
        setSavedUnits(copy.savedUnits);
    }
    returnResult(ErrorCodeString(), retLambda);
}

bool KelmCore::isRegisteredUnit(const DeviceId& devId, const JsonUnit* unit) const
{
    return unit && getUnit(devId) == unit;
}

void KelmCore::scanAddMasterAndClient(JsonUnit* unit, const I_DeviceInfo& info)
{
    const QString host = unit->host();
    scanCountProbeEnd(host);
    const bool reconnection = reconnectingIps.removeAll(host) > 0;
    if (reconnectUnits.value(host) == unit)
        reconnectUnits.remove(host);

    // A device that syncs or updates cannot be forgotten: its new driver
    // replaces the old one and keeps the job's state and saved entry.
    bool keepBusyState = false;
    I_DeviceInfo busyState;
    const DeviceId sameIp = findDevIdByIp(host);
    if (!sameIp.deviceModel.isEmpty()) {
        const I_DeviceInfo& old = status.getDeviceInfo(sameIp);
        if (old.syncProgress != 0.0 || old.updateProgress != 0.0) {
            keepBusyState = true;
            busyState = old;
            JsonUnit* oldUnit = nullptr;
            switch (sameIp.deviceType) {
            case OrvaneDevice::VOREL: oldUnit = takeEntry(status.vorelDevices, vorelUnits, sameIp); break;
            case OrvaneDevice::FENNICK: oldUnit = takeEntry(status.fennickDevices, fennickUnits, sameIp); break;
            case OrvaneDevice::TRENNIC: oldUnit = takeEntry(status.trennicDevices, trennicUnits, sameIp); break;
            case OrvaneDevice::DALLIX: oldUnit = takeEntry(status.dallixDevices, dallixUnits, sameIp); break;
            case OrvaneDevice::QUIBEX: oldUnit = takeEntry(status.quibexDevices, quibexUnits, sameIp); break;
            case OrvaneDevice::OMBREL3: oldUnit = takeEntry(status.ombrel3Devices, ombrel3Units, sameIp); break;
            default: break;
            }
            if (oldUnit && oldUnit != unit) {
                oldUnit->failPendingRequests(removedDeviceError());
                delete oldUnit;
            }
        } else {
            if (!reconnection)
                qInfo().noquote() << Q_FUNC_INFO << "Forgeting old devId with same IP" << jsonText(sameIp);
            forgetDevice(sameIp, eLambda());
        }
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
    if (keepBusyState)
        if (I_DeviceInfo* stored = status.findDeviceInfo(key))
            carryOverBusyState(busyState, *stored);

    if (!keepBusyState && !prefs.hasSavedUnitIp(host)) {
        QVector<DeviceId> units = prefs.savedUnits;
        units.append(key);
        setSavedUnits(units);
    }
}
