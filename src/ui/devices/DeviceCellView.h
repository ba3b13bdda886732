#pragma once

#include "app/I_DeviceInfo.h"
#include "instruments/types/Version.h"

#include <QDateTime>
#include <QString>

// What a device tile shows for one snapshot of its instrument: which parts
// are enabled or visible, the page of the sync area and the progress. Equal
// views show the same, so a tile skips a snapshot that changes nothing.
class DeviceCellView
{
public:
    // How long the tile shows the summary of a sync that ended well.
    static constexpr qint64 summaryShownMs = 5000;

    // `now` (UTC) decides whether the last sync's summary still shows.
    static DeviceCellView of(const I_DeviceInfo& info, const Version& dbSchemaRev,
                             const QDateTime& now = QDateTime::currentDateTimeUtc());
    // Milliseconds the summary still shows at `now`; 0 when it does not.
    static qint64 summaryLeftMs(const I_DeviceInfo& info, const QDateTime& now);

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
    // The last sync's summary while it shows, else empty.
    QString syncSummary;
    // While the running sync waits for another program that holds kelm.db,
    // the wait's text (shown where the summary shows), else empty.
    QString syncNotice;
};
