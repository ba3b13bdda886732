/*
 * Keeps the registry of known instruments: one driver map per family, matched by a status map
 * under the same DeviceId. A scanned or reconnected driver enters through
 * scanAddMasterAndClient(), which first settles whether another address already holds its serial,
 * by asking that address over a separate connection. registerScannedUnit() then clears out older
 * entries for the same address or instrument and stores the new pair. Driver and status entry must
 * be added and removed together, since lookups go through either map.
 */
#include "app/KelmCore.h"

#include "app/FamilyRevisionRules.h"

#include "instruments/dallix/JsonDallix.h"
#include "instruments/fennick/JsonFennick.h"
#include "instruments/ombrel3/JsonOmbrel3.h"
#include "instruments/quibex/JsonQuibex.h"
#include "instruments/trennic/JsonTrennic.h"
#include "instruments/vorel/JsonVorel.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>

#include <memory>

namespace {

// A linear search, as the maps are keyed by the whole DeviceId and not by address. A default
// DeviceId means that none was found.
template <typename Map>
DeviceId firstKeyWithIp(const Map& map, const QString& ip)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (it.key().deviceIp == ip)
            return it.key();
    return DeviceId();
}

template <typename Map>
DeviceId firstKeyWithModelSerial(const Map& map, int type, const QString& model, const QString& serial,
                                 const QString& exceptIp)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (int(it.key().deviceType) == type && it.key().deviceModel == model && it.key().deviceSerial == serial
            && (exceptIp.isEmpty() || it.key().deviceIp != exceptIp))
            return it.key();
    return DeviceId();
}

// Refused claims kept in the status; a flood of them drops the oldest.
constexpr int maxSerialClaims = 16;

// The placeholder serial of old software names no instrument.
bool isIdentity(const QString& serial)
{
    return serial != FamilyRevisionRules::placeholderSerial();
}

// A copy of the family's whole information, kept while a claim is checked.
std::shared_ptr<const I_DeviceInfo> copyOfInfo(const I_DeviceInfo& info)
{
    // The copy must be of the family's own type: copying through the base would cut off the
    // family's fields, which registerScannedUnit() later casts back to. The casts rely on
    // deviceType matching the object's real type.
    switch (info.id.deviceType) {
    case OrvaneDevice::VOREL: return std::make_shared<VorelDeviceInfo>(static_cast<const VorelDeviceInfo&>(info));
    case OrvaneDevice::FENNICK:
        return std::make_shared<FennickDeviceInfo>(static_cast<const FennickDeviceInfo&>(info));
    case OrvaneDevice::TRENNIC:
        return std::make_shared<TrennicDeviceInfo>(static_cast<const TrennicDeviceInfo&>(info));
    case OrvaneDevice::DALLIX: return std::make_shared<DallixDeviceInfo>(static_cast<const DallixDeviceInfo&>(info));
    case OrvaneDevice::QUIBEX: return std::make_shared<QuibexDeviceInfo>(static_cast<const QuibexDeviceInfo&>(info));
    case OrvaneDevice::OMBREL3:
        return std::make_shared<Ombrel3DeviceInfo>(static_cast<const Ombrel3DeviceInfo&>(info));
    default: return std::make_shared<I_DeviceInfo>(info);
    }
}

ErrorCodeString removedDeviceError()
{
    return ErrorCodeString(502, QStringLiteral("Device was removed"));
}

// The state of a running database sync or firmware update, and the last
// sync's summary, kept when a reconnection replaces the device's driver.
void carryOverBusyState(const I_DeviceInfo& from, I_DeviceInfo& to)
{
    // Just these fields are taken over; the identity and everything else in the new entry stay as
    // the new connection reported them.
    to.syncProgress = from.syncProgress;
    to.syncMsg = from.syncMsg;
    to.syncWaitsForDatabase = from.syncWaitsForDatabase;
    to.fullSyncPopup = from.fullSyncPopup;
    to.tempDbPath = from.tempDbPath;
    to.itemKeysOnDevice = from.itemKeysOnDevice;
    to.sequenceKeysOnDevice = from.sequenceKeysOnDevice;
    to.lastSync = from.lastSync;
    to.updateProgress = from.updateProgress;
    to.updateMsg = from.updateMsg;
}

// Removes both halves of an entry without deleting the driver, which then belongs to the caller.
// The result is null if the key had no driver.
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

// The type selects the map and the whole id is the key, so an id that differs in any compared
// field finds nothing. Null also stands for an unknown family.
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

// Searches the map of the given family alone, so equal serials in two families do not collide.
DeviceId KelmCore::findDevIdByModelSerial(int deviceType, const QString& deviceModel, const QString& deviceSerial,
                                          const QString& exceptIp) const
{
    const auto find = [&](const auto& map) {
        return firstKeyWithModelSerial(map, deviceType, deviceModel, deviceSerial, exceptIp);
    };
    switch (deviceType) {
    case OrvaneDevice::VOREL: return find(vorelUnits);
    case OrvaneDevice::FENNICK: return find(fennickUnits);
    case OrvaneDevice::TRENNIC: return find(trennicUnits);
    case OrvaneDevice::DALLIX: return find(dallixUnits);
    case OrvaneDevice::QUIBEX: return find(quibexUnits);
    case OrvaneDevice::OMBREL3: return find(ombrel3Units);
    default: return DeviceId();
    }
}

// Refuses with code 7 while the device syncs or updates, since the job's state lives in the entry
// that would go. On success the driver is deleted, so callers must not use a pointer to it
// afterwards.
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

    // The entries go before the pending requests are failed below, so a callback that looks the
    // device up no longer finds the driver about to be deleted.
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

    // The saved entry is matched by address alone, so it goes even if its serial differs from the
    // forgotten device's.
    if (prefs.hasSavedUnitIp(devId.deviceIp)) {
        KelmPreferences_1_0_3 copy = prefs;
        copy.removeSavedUnit(devId.deviceIp);
        setSavedUnits(copy.savedUnits);
    }
    returnResult(ErrorCodeString(), retLambda);
}

// Comparing pointers, and not just ids, tells a driver from its replacement: after a reconnection
// the same id may lead to another object.
bool KelmCore::isRegisteredUnit(const DeviceId& devId, const JsonUnit* unit) const
{
    return unit && getUnit(devId) == unit;
}

void KelmCore::scanAddMasterAndClient(JsonUnit* unit, const I_DeviceInfo& info)
{
    // Only a host that answered makes a claim; the saved instruments that
    // start unconnected are the program's own list.
    if (unit->isConnected() && isIdentity(info.id.deviceSerial)) {
        // The newcomer's own address is excepted, so finding an instrument again where it is
        // already registered is no claim and goes straight to registration.
        const DeviceId claimed = findDevIdByModelSerial(info.id.deviceType, info.id.deviceModel,
                                                        info.id.deviceSerial, unit->host());
        if (!claimed.isBlank())
            return checkSerialClaim(unit, info, claimed);
    }
    registerScannedUnit(unit, info);
}

// Decides between two addresses with one serial by asking the older one. The answer comes later,
// so the information is held as a copy and the newcomer through a QPointer; if the newcomer is
// gone by then, nothing is registered.
void KelmCore::checkSerialClaim(JsonUnit* unit, const I_DeviceInfo& info, const DeviceId& claimed)
{
    const std::shared_ptr<const I_DeviceInfo> held = copyOfInfo(info);
    QPointer<JsonUnit> newcomer(unit);
    askStillAnswers(claimed.deviceIp, [this, newcomer, held, claimed](bool answers) {
        if (!newcomer)
            return;
        const DeviceId& id = held->id;
        // The registry may have changed while the old address was asked.
        const DeviceId now = findDevIdByModelSerial(id.deviceType, id.deviceModel, id.deviceSerial, newcomer->host());
        if (!now.isBlank() && now != claimed)
            return checkSerialClaim(newcomer, *held, now);
        // A holder that still answers keeps the serial and the newcomer is refused. A silent one
        // loses it: registration below removes its entry as the same instrument. With no holder
        // left, the newcomer is simply registered.
        if (!now.isBlank()) {
            if (answers)
                return refuseSerialClaim(newcomer, claimed, id.deviceSerial);
            qInfo().noquote() << Q_FUNC_INFO << "Serial" << id.deviceSerial.left(64) << "no longer answers at"
                              << claimed.deviceIp << "and moves to" << newcomer->host();
        }
        registerScannedUnit(newcomer, *held);
    });
}

void KelmCore::refuseSerialClaim(JsonUnit* unit, const DeviceId& claimed, const QString& serial)
{
    const QString text = QCoreApplication::translate("KelmCore",
                                                     "Two instruments claim serial %1: %2 and %3; the second is ignored")
                             .arg(serial.left(64), claimed.deviceIp, unit->host());
    qWarning().noquote() << Q_FUNC_INFO << text;
    // The same serial at the same two addresses gives the same text and is listed once, however
    // often the scan meets it. With 16 claims kept, a new one pushes out the first.
    if (!status.serialClaims.contains(text)) {
        status.serialClaims.append(text);
        while (status.serialClaims.size() > maxSerialClaims)
            status.serialClaims.removeFirst();
    }
    scanUnitFinished(unit);
}

// Reports true when the address accepts a connection and a handshake. The probe never enters the
// registry, and each callback checks that it still exists; if it was destroyed, done is not
// called.
void KelmCore::askStillAnswers(const QString& ip, std::function<void(bool)> done)
{
    // A connection of its own: the registered driver's may be down or busy.
    auto* probe = new JsonUnit(ip, this);
    probe->setReportRefusalAtOnce(true);
    QPointer<JsonUnit> guard(probe);
    // This runs inside one of the probe's own callbacks, so the probe is released with
    // deleteLater(): deleting it at once would destroy an object still in use further up the call.
    const auto finish = [guard, done](bool answers) {
        guard->disconnectFromUnit();
        guard->deleteLater();
        done(answers);
    };
    // Each step gets the full timeout, so a slow address can take longer than one timeout to be
    // judged.
    const int timeoutMs = statusTimeoutMs;
    probe->asyncConnectToUnit(timeoutMs, [guard, finish, timeoutMs](ErrorCodeString err) {
        if (!guard)
            return;
        if (!err.isOk())
            return finish(false);
        guard->asyncHandshake(false, timeoutMs, [guard, finish, timeoutMs](ErrorCodeString err) {
            if (!guard)
                return;
            // Code 402 alone earns a second handshake, with the first argument true. Any other
            // error counts as no answer.
            if (err.errorCode != 402)
                return finish(err.isOk());
            guard->asyncHandshake(true, timeoutMs, [guard, finish](ErrorCodeString err) {
                if (guard)
                    finish(err.isOk());
            });
        });
    });
}

// Expects info to be of the family its deviceType names and unit to be that family's driver,
// because both are cast without a check. Older entries must go before the new one is stored, or
// one instrument would appear twice.
void KelmCore::registerScannedUnit(JsonUnit* unit, const I_DeviceInfo& info)
{
    const QString host = unit->host();
    scanCountProbeEnd(host);
    const bool reconnection = reconnectingIps.removeAll(host) > 0;
    // Done before forgetDevice() below cancels the reconnection to this address, so by then this
    // driver is no longer listed as a pending one. An entry for another driver is left alone.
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
            // A copy by value, because the entry is removed just below. It keeps the common fields
            // alone, which is all that carryOverBusyState() reads.
            busyState = old;
            // forgetDevice() would refuse a busy device and, if it did not, drop its saved entry,
            // so the entry is taken out by hand here.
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
            // When the same driver is registered again it must survive, as it is stored once more
            // below.
            if (oldUnit && oldUnit != unit) {
                oldUnit->failPendingRequests(removedDeviceError());
                delete oldUnit;
            }
        } else {
            if (!reconnection)
                qInfo().noquote() << Q_FUNC_INFO << "Forgeting old devId with same IP" << jsonText(sameIp);
            // The empty eLambda means that no requester waits for this answer. The saved entry
            // goes too and is added again at the end under the new id.
            forgetDevice(sameIp, eLambda());
        }
    }
    // Looked up again now that the entry for this address is dealt with, and without an excepted
    // address, so it finds the instrument at its former one. The placeholder serial is left out,
    // or two old instruments of one model would push each other out.
    const DeviceId sameInstrument = isIdentity(info.id.deviceSerial)
                                        ? findDevIdByModelSerial(info.id.deviceType, info.id.deviceModel,
                                                                 info.id.deviceSerial)
                                        : DeviceId();
    if (sameInstrument.deviceType != OrvaneDevice::UNKNOWN_DEVICE) {
        if (!reconnection)
            qInfo().noquote() << Q_FUNC_INFO << "Forgeting old devId with same model serial" << jsonText(sameInstrument);
        forgetDevice(sameInstrument, eLambda());
    }

    const DeviceId& key = info.id;
    // Puts status and driver under one key. The pointers arrive already cast to the family's type,
    // so the whole family information is copied, not just its base. An entry already there is
    // logged and then replaced.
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
    // The new entry starts with the state of a fresh connection, so the job's progress must be put
    // back: forgetDevice() and the next reconnection judge by it whether the device is busy.
    if (keepBusyState)
        if (I_DeviceInfo* stored = status.findDeviceInfo(key))
            carryOverBusyState(busyState, *stored);

    // A busy device kept its saved entry, so nothing is added for it. Otherwise forgetDevice() may
    // have removed the entry for this address, and the new id takes its place at the end of the
    // list.
    if (!keepBusyState && !prefs.hasSavedUnitIp(host)) {
        QVector<DeviceId> units = prefs.savedUnits;
        units.append(key);
        setSavedUnits(units);
    }
}
