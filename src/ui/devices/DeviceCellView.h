#pragma once

#include "app/I_DeviceInfo.h"
#include "instruments/types/Version.h"

// What a device tile shows for one snapshot of its instrument: which parts
// are enabled or visible, the page of the sync area and the progress. Equal
// views show the same, so a tile skips a snapshot that changes nothing.
class DeviceCellView
{
public:
    static DeviceCellView of(const I_DeviceInfo& info, const Version& dbSchemaRev);

    bool operator==(const DeviceCellView& o) const;
    bool operator!=(const DeviceCellView& o) const { return !(*this == o); }

    bool connected = false;
    // A sync or an update runs.
    bool busy = false;
    bool syncEnabled = false;
    bool updateVisible = false;
    bool updateEnabled = false;
    bool forgetEnabled = true;
    // 0 the sync buttons, 1 the progress bar.
    int syncPage = 0;
    int progress = 0;
};
