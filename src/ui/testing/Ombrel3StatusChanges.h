#pragma once

#include "instruments/ombrel3/Ombrel3DeviceInfo.h"

// What a new status of the page's test set means for the Ombrel3 page,
// against the information the page kept from the one before.
class Ombrel3StatusChanges
{
public:
    enum class Action {
        // No test set selected.
        Nothing,
        // The status no longer holds the test set.
        Forget,
        // Neither the kept nor the new information is connected.
        KeepQuietly,
        // Connected in one of the two only.
        Refresh,
        // Both connected: redraw what changed.
        Update,
    };

    static Action action(bool deviceSelected, bool inStatus, bool keptConnected, bool newConnected);
    // The areas whose inputs differ between two connected snapshots.
    static Ombrel3StatusChanges between(const Ombrel3DeviceInfo& kept, const Ombrel3DeviceInfo& next);

    bool deviceRibbon = false;
    bool tutRows = false;
    bool liveValues = false;
    bool setupRibbons = false;
    bool results = false;
};
