#include "app/KelmStatus.h"

#include <QCoreApplication>

#include <tuple>

namespace {

// Function-local statics: built once, thread-safely, on first use.
const I_DeviceInfo& blankInfo(OrvaneDevice::ORVANE_DEVICE_TYPE type)
{
    static const VorelDeviceInfo vorel;
    static const FennickDeviceInfo fennick;
    static const TrennicDeviceInfo trennic;
    static const DallixDeviceInfo dallix;
    static const QuibexDeviceInfo quibex;
    static const Ombrel3DeviceInfo ombrel3;
    switch (type) {
    case OrvaneDevice::FENNICK: return fennick;
    case OrvaneDevice::TRENNIC: return trennic;
    case OrvaneDevice::DALLIX: return dallix;
    case OrvaneDevice::QUIBEX: return quibex;
    case OrvaneDevice::OMBREL3: return ombrel3;
    default: return vorel;
    }
}

template <typename Info>
const I_DeviceInfo* constFind(const QMap<DeviceId, Info>& map, const DeviceId& id)
{
    const auto it = map.constFind(id);
    return it == map.constEnd() ? nullptr : &it.value();
}

template <typename Info>
I_DeviceInfo* writableFind(QMap<DeviceId, Info>& map, const DeviceId& id)
{
    // Look up on the shared data first, so a miss does not detach the map.
    if (!map.contains(id))
        return nullptr;
    return &map.find(id).value();
}

template <typename Info>
bool syncRunsIn(const QMap<DeviceId, Info>& map)
{
    for (const Info& info : map) {
        if (info.syncProgress > 0)
            return true;
    }
    return false;
}

template <typename Info>
bool sameMap(const QMap<DeviceId, Info>& a, const QMap<DeviceId, Info>& b)
{
    return a.isSharedWith(b) || (a.isEmpty() && b.isEmpty());
}

} // namespace

const I_DeviceInfo& KelmStatus::getDeviceInfo(const DeviceId& devId) const
{
    const I_DeviceInfo* found = nullptr;
    switch (devId.deviceType) {
    case OrvaneDevice::VOREL: found = constFind(vorelDevices, devId); break;
    case OrvaneDevice::FENNICK: found = constFind(fennickDevices, devId); break;
    case OrvaneDevice::TRENNIC: found = constFind(trennicDevices, devId); break;
    case OrvaneDevice::DALLIX: found = constFind(dallixDevices, devId); break;
    case OrvaneDevice::QUIBEX: found = constFind(quibexDevices, devId); break;
    case OrvaneDevice::OMBREL3: found = constFind(ombrel3Devices, devId); break;
    default: break;
    }
    return found ? *found : blankInfo(devId.deviceType);
}

I_DeviceInfo* KelmStatus::findDeviceInfo(const DeviceId& devId)
{
    switch (devId.deviceType) {
    case OrvaneDevice::VOREL: return writableFind(vorelDevices, devId);
    case OrvaneDevice::FENNICK: return writableFind(fennickDevices, devId);
    case OrvaneDevice::TRENNIC: return writableFind(trennicDevices, devId);
    case OrvaneDevice::DALLIX: return writableFind(dallixDevices, devId);
    case OrvaneDevice::QUIBEX: return writableFind(quibexDevices, devId);
    case OrvaneDevice::OMBREL3: return writableFind(ombrel3Devices, devId);
    default: return nullptr;
    }
}

bool KelmStatus::isAnySyncRunning() const
{
    return syncRunsIn(vorelDevices) || syncRunsIn(fennickDevices) || syncRunsIn(trennicDevices)
        || syncRunsIn(dallixDevices) || syncRunsIn(quibexDevices) || syncRunsIn(ombrel3Devices)
        || networkSyncProgress > 0;
}

namespace {

template <typename Map>
const I_DeviceInfo* firstBusy(const Map& map)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (it.value().updateProgress != 0.0 || it.value().syncProgress != 0.0)
            return &it.value();
    return nullptr;
}

QString syncQuestion()
{
    return QCoreApplication::translate("u_MainWindow",
                                       "A device database sync is in progress.  Closing the application will not "
                                       "complete the database sync.  Are you sure you want to close Kelmworks?");
}

} // namespace

QString KelmStatus::closeQuestion() const
{
    for (const I_DeviceInfo* busy : {firstBusy(vorelDevices), firstBusy(ombrel3Devices), firstBusy(fennickDevices),
                                     firstBusy(trennicDevices), firstBusy(quibexDevices), firstBusy(dallixDevices)}) {
        if (!busy)
            continue;
        if (busy->updateProgress != 0.0)
            return QCoreApplication::translate(
                "u_MainWindow", "A device update is in progress.  Closing the application during an update may harm "
                                "the device and make it unbootable.  Are you sure you want to close Kelmworks?");
        return syncQuestion();
    }
    if (networkSyncProgress != 0.0)
        return syncQuestion();
    if (standardValidationPercent != 0.0 || vrToRdCalPercent != 0.0 || trFlukeCalPercent != 0.0
        || evseRolvCalPercent != 0.0 || evseRolvValPercent != 0.0 || evseSarnCalPercent != 0.0)
        return QCoreApplication::translate("u_MainWindow",
                                           "A calibration or validation is in progress.  Closing the application will "
                                           "stop it.  Are you sure you want to close Kelmworks?");
    return QString();
}

bool KelmStatus::operator==(const KelmStatus& o) const
{
    if (!sameMap(vorelDevices, o.vorelDevices) || !sameMap(ombrel3Devices, o.ombrel3Devices)
        || !sameMap(fennickDevices, o.fennickDevices) || !sameMap(trennicDevices, o.trennicDevices)
        || !sameMap(quibexDevices, o.quibexDevices) || !sameMap(dallixDevices, o.dallixDevices))
        return false;
    const auto fields = [](const KelmStatus& s) {
        return std::tie(s.promptKind, s.promptText, s.promptYesText, s.promptNoText,
                        s.scanProgress, s.networkSyncProgress, s.networkSyncMsg, s.serialClaims,
                        s.standardValidationPercent, s.standardValidationIndex,
                        s.standardValidationMsg, s.standardValidationTryAgainPrompt,
                        s.vrToRdCalPercent, s.vrToRdCalStep, s.vrToRdCalMsg, s.vrToRdCalLog,
                        s.vrToRdCalPrompt, s.vrToRdCalNoText, s.vrToRdCalYesText,
                        s.trFlukeCalPercent, s.trFlukeCalStep, s.trFlukeCalMsg, s.trFlukeCalPrompt,
                        s.trFlukeCalNoText, s.trFlukeCalYesText);
    };
    const auto evseFields = [](const KelmStatus& s) {
        return std::tie(s.evseRolvCalPercent, s.evseRolvCalStep, s.evseRolvCalMsg,
                        s.evseRolvCalLog, s.evseRolvCalPrompt, s.evseRolvCalNoText,
                        s.evseRolvCalYesText, s.evseRolvValPercent, s.evseRolvValStep,
                        s.evseRolvValMsg, s.evseRolvValLog, s.evseRolvValPrompt,
                        s.evseRolvValNoText, s.evseRolvValYesText, s.evseRolvValResults,
                        s.evseRolvValResultIndex, s.evseRolvValNewResult,
                        s.evseSarnCalPercent, s.evseSarnCalStep, s.evseSarnCalMsg,
                        s.evseSarnCalLog, s.evseSarnCalPrompt, s.evseSarnCalProgressPrompt,
                        s.evseSarnCalProgressValue, s.evseSarnCalNoText, s.evseSarnCalYesText,
                        s.yesNoAnswer);
    };
    return fields(*this) == fields(o) && evseFields(*this) == evseFields(o);
}

void KelmStatus::registerMetaTypes()
{
    DeviceId::registerMetaType();
    qRegisterMetaType<I_DeviceInfo>("I_DeviceInfo");
    qRegisterMetaType<KelmStatus>("KelmStatus");
}
