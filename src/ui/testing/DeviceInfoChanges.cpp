#include "ui/testing/DeviceInfoChanges.h"

DeviceInfoChanges DeviceInfoChanges::between(const VorelDeviceInfo& stored, const VorelDeviceInfo* previousEntry,
                                             const VorelDeviceInfo* next)
{
    DeviceInfoChanges changes;
    if (stored.id.deviceSerial.isEmpty())
        return changes;
    if (!next) {
        changes.outcome = Outcome::ClearAndRefresh;
        return changes;
    }
    if (!next->isConnected) {
        changes.outcome = stored.isConnected ? Outcome::StoreAndRefresh : Outcome::StoreOnly;
        return changes;
    }
    if (!stored.isConnected) {
        changes.outcome = Outcome::StoreAndRefresh;
        return changes;
    }
    const VorelDeviceInfo previous = previousEntry ? *previousEntry : VorelDeviceInfo();
    if (!(previous.fixedConfig == next->fixedConfig) || !(previous.config == next->config)) {
        changes.outcome = Outcome::StoreAndRefresh;
        return changes;
    }
    changes = ofStatus(stored.status, next->status);
    changes.outcome = Outcome::Redraw;
    return changes;
}

DeviceInfoChanges DeviceInfoChanges::ofStatus(const VorelStatus& old, const VorelStatus& next)
{
    DeviceInfoChanges c;
    c.outcome = Outcome::Redraw;
    const bool mode = old.operatingMode != next.operatingMode;
    const bool meters = old.meterInfos != next.meterInfos;
    const bool sockets = old.socketMeterStatus != next.socketMeterStatus;
    const bool service = old.activeService != next.activeService;

    c.deviceRibbon = mode || old.pulseAlignModePulses != next.pulseAlignModePulses
                     || old.userInputState != next.userInputState || old.userInputStateMsg != next.userInputStateMsg;
    c.socketsView = meters || sockets || mode;
    c.focusMeterSerial = c.socketsView && !next.socketMeterStatus.isEmpty()
                         && next.socketMeterStatus.first() == MeterInserted;
    c.sequenceRibbon = mode || meters || sockets || !(old.activeSequence == next.activeSequence)
                       || old.isOutputOn() != next.isOutputOn();
    c.activeTestRibbon = mode || old.activeTestResults != next.activeTestResults;
    c.sequenceTable = old.sequenceResults != next.sequenceResults;
    c.driveRibbon = mode || service || !(old.activeWfgSetup == next.activeWfgSetup) || meters || sockets;
    c.driveReload = meters || service;
    c.manualTestControls = c.driveRibbon && (mode || sockets);
    return c;
}
