#include "ui/devices/DeviceCellView.h"

#include "database/HeldFileWait.h"
#include "instruments/tables/OrvaneDevice.h"
#include "ui/devices/DeviceCellRules.h"

namespace {
bool running(double percent)
{
    return percent > 0.0 && percent < 100.0;
}

// Whole percent, toward zero; out-of-range and NaN values are clamped so the
// conversion stays defined.
int wholePercent(double percent)
{
    if (!(percent > 0.0))
        return 0;
    return percent >= 100.0 ? 100 : static_cast<int>(percent);
}
} // namespace

qint64 DeviceCellView::summaryLeftMs(const I_DeviceInfo& info, const QDateTime& now)
{
    if (info.lastSync.summary.isEmpty() || !info.lastSync.at.isValid())
        return 0;
    const qint64 elapsed = info.lastSync.at.msecsTo(now);
    return elapsed < 0 || elapsed >= summaryShownMs ? 0 : summaryShownMs - elapsed;
}

DeviceCellView DeviceCellView::of(const I_DeviceInfo& info, const Version& dbSchemaRev, const QDateTime& now)
{
    DeviceCellView v;
    const bool fennick = info.id.deviceType == OrvaneDevice::FENNICK;
    const bool outdated = info.softwareRev < DeviceCellRules::requiredVersion(info.id.deviceType);
    v.connected = info.isConnected;
    v.busy = running(info.updateProgress) || running(info.syncProgress);
    v.syncEnabled = !fennick && !v.busy && v.connected && dbSchemaRev == DeviceCellRules::localSchemaVersion();
    v.updateVisible = !fennick && v.connected && info.updateProgress == 0.0 && outdated;
    v.updateEnabled = !fennick && v.connected && !v.busy && outdated;
    v.syncPage = v.busy ? 1 : 0;
    v.forgetEnabled = !v.busy;
    v.progress = wholePercent(running(info.syncProgress) ? info.syncProgress : info.updateProgress);
    if (!v.busy && summaryLeftMs(info, now) > 0)
        v.syncSummary = info.lastSync.summary;
    if (running(info.syncProgress) && info.syncWaitsForDatabase)
        v.syncNotice = HeldFileWait::waitText();
    return v;
}

bool DeviceCellView::operator==(const DeviceCellView& o) const
{
    return connected == o.connected && busy == o.busy && syncEnabled == o.syncEnabled
           && updateVisible == o.updateVisible && updateEnabled == o.updateEnabled
           && forgetEnabled == o.forgetEnabled && syncPage == o.syncPage && progress == o.progress
           && syncSummary == o.syncSummary && syncNotice == o.syncNotice;
}
