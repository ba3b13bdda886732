#pragma once

#include "app/DeviceId.h"
#include "app/I_DeviceInfo.h"
#include "instruments/dallix/DallixDeviceInfo.h"
#include "instruments/fennick/FennickDeviceInfo.h"
#include "instruments/ombrel3/Ombrel3DeviceInfo.h"
#include "instruments/quibex/QuibexDeviceInfo.h"
#include "instruments/trennic/TrennicDeviceInfo.h"
#include "instruments/vorel/VorelDeviceInfo.h"

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <array>

// The live picture of the whole system: the device information of every
// instrument per family, the core's prompt request, the scan and network-sync
// progress and the status of the calibration and validation jobs. The core
// owns one instance and writes its fields in its own thread; the GUI gets
// copies. Maps and texts are implicitly shared, so a copy costs a few
// reference counts and a map is copied only when one side changes it.
class KelmStatus
{
public:
    KelmStatus() = default;

    // The stored information of the device with devId's family and address,
    // or that family's blank (blank id, not connected, update required) when
    // none is held; the blank Vorel information for a family outside the
    // six. Never detaches a map. The blanks are immutable and shared.
    const I_DeviceInfo& getDeviceInfo(const DeviceId& devId) const;
    // The stored information for writing, or nullptr when the device is not
    // held. Detaches the family map when a copy still shares it.
    I_DeviceInfo* findDeviceInfo(const DeviceId& devId);

    // Some device's database sync or the network sync runs.
    bool isAnySyncRunning() const;

    // The question to ask before the program closes, or an empty text when
    // nothing runs that closing would break: the first device of any family
    // (in map order) with an update or a database sync running, then the
    // network sync, then a calibration or validation job.
    QString closeQuestion() const;

    // Fields equal, and each family map either shared with the other's or
    // both empty: device information has no equality of its own, so maps
    // filled independently compare unequal even with the same content.
    bool operator==(const KelmStatus& other) const;
    bool operator!=(const KelmStatus& other) const { return !(*this == other); }

    // Registers "KelmStatus", "I_DeviceInfo" and "DeviceId" for queued
    // signals.
    static void registerMetaTypes();

    // 0 none, 1 and 2 continue, 3 info, 4 error, 5 yes/no
    qint32 promptKind = 0;
    QString promptText;
    QString promptYesText;
    QString promptNoText;

    QMap<DeviceId, VorelDeviceInfo> vorelDevices;
    QMap<DeviceId, Ombrel3DeviceInfo> ombrel3Devices;
    QMap<DeviceId, FennickDeviceInfo> fennickDevices;
    QMap<DeviceId, TrennicDeviceInfo> trennicDevices;
    QMap<DeviceId, QuibexDeviceInfo> quibexDevices;
    QMap<DeviceId, DallixDeviceInfo> dallixDevices;

    // Percent; a scan runs while it is not 0.
    double scanProgress = 0.0;
    double networkSyncProgress = 0.0;
    QString networkSyncMsg;
    // One text per refused claim of a registered instrument's serial, the
    // latest last; the devices page shows each once.
    QStringList serialClaims;

    double standardValidationPercent = 0.0;
    qint32 standardValidationIndex = 0;
    QString standardValidationMsg;
    bool standardValidationTryAgainPrompt = false;

    double vrToRdCalPercent = 0.0;
    double vrToRdCalStep = 0.0;
    QString vrToRdCalMsg;
    QString vrToRdCalLog;
    bool vrToRdCalPrompt = false;
    QString vrToRdCalNoText;
    QString vrToRdCalYesText;

    double trFlukeCalPercent = 0.0;
    double trFlukeCalStep = 0.0; // index of the running test point
    QString trFlukeCalMsg;
    bool trFlukeCalPrompt = false;
    QString trFlukeCalNoText;
    QString trFlukeCalYesText;

    double evseRolvCalPercent = 0.0;
    double evseRolvCalStep = 0.0;
    QString evseRolvCalMsg;
    QString evseRolvCalLog;
    bool evseRolvCalPrompt = false;
    QString evseRolvCalNoText;
    QString evseRolvCalYesText;

    double evseRolvValPercent = 0.0;
    double evseRolvValStep = 0.0;
    QString evseRolvValMsg;
    QString evseRolvValLog;
    bool evseRolvValPrompt = false;
    QString evseRolvValNoText;
    QString evseRolvValYesText;
    std::array<double, 5> evseRolvValResults{};
    qint32 evseRolvValResultIndex = 0;
    bool evseRolvValNewResult = false;

    double evseSarnCalPercent = 0.0;
    double evseSarnCalStep = 0.0;
    QString evseSarnCalMsg;
    QString evseSarnCalLog;
    bool evseSarnCalPrompt = false;
    bool evseSarnCalProgressPrompt = false;
    qint32 evseSarnCalProgressValue = 0;
    QString evseSarnCalNoText;
    QString evseSarnCalYesText;

    // The answer to the core's last yes/no prompt (true = yes).
    bool yesNoAnswer = false;
};

Q_DECLARE_METATYPE(KelmStatus)
