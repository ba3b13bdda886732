#pragma once

#include "instruments/vorel/VorelDeviceInfo.h"

// What a new status of the selected board asks the manual testing page to
// redraw: a full refresh, only storing the new entry, or the views whose
// inputs differ between the stored status and the new one.
class DeviceInfoChanges
{
public:
    enum class Outcome {
        Nothing,        // no board selected
        ClearAndRefresh, // the status no longer holds the board
        StoreOnly,      // a disconnected board that was not connected before
        StoreAndRefresh,
        Redraw,         // both connected: redraw what the flags name
    };

    // previousEntry: the board in the status the page held before (null
    // when that status has none); next: the board in the new status (null
    // when it has none).
    static DeviceInfoChanges between(const VorelDeviceInfo& stored, const VorelDeviceInfo* previousEntry,
                                     const VorelDeviceInfo* next);
    // The views of a connected board whose status went from old to next.
    static DeviceInfoChanges ofStatus(const VorelStatus& old, const VorelStatus& next);

    Outcome outcome = Outcome::Nothing;
    bool deviceRibbon = false;
    bool socketsView = false;
    // After the socket view: a meter is inserted in the first socket.
    bool focusMeterSerial = false;
    bool sequenceRibbon = false;
    bool activeTestRibbon = false;
    bool sequenceTable = false;
    bool driveRibbon = false;
    // The drive ribbon reloads its set-up views.
    bool driveReload = false;
    bool manualTestControls = false;
};
