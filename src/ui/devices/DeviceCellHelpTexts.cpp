#include "ui/devices/DeviceCellHelpTexts.h"

#include "instruments/tables/OrvaneDevice.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("u_DeviceCellHelp", text);
}
} // namespace

QString DeviceCellHelpTexts::defaultText()
{
    return tr("Hover Over UI to see More Details");
}

QString DeviceCellHelpTexts::hoverText(const QString& name)
{
    if (name == QLatin1String("btnDevice"))
        return tr("Right click opens Device Action Menu\nRight click on the real device card opens a device action "
                  "Menu, if available, that shows actions the device can take, and details.");
    if (name == QLatin1String("btnSync"))
        return tr("Quick Database Synchronization\nTransfers only the database changes since the last "
                  "synchronization.\nFast option used for normal day-to-day updates.");
    if (name == QLatin1String("btnLoad"))
        return tr("Full Database Synchronization\nOpens the full synchronization screen where you can choose exactly "
                  "what to transfer.\nUse this when you need to send a large set of items, sequences, or a specific "
                  "selection.");
    if (name == QLatin1String("btnUpdateSoftware"))
        return tr("Update Device Software\nInstalls the latest approved software version on this device.\nUse this "
                  "when the device software is outdated or a new release is required.");
    if (name == QLatin1String("btnForgetUnit"))
        return tr("Forget Device\nRemoves this device from the current device list.\nIt can appear again later if "
                  "the system discovers it on the network.");
    return QString();
}

QString DeviceCellHelpTexts::menuItemDescription(const QString& item, int deviceType)
{
    const QString text = item.trimmed();
    if (deviceType == OrvaneDevice::VOREL && text.compare(QLatin1String("Manual Test"), Qt::CaseInsensitive) == 0)
        return tr("Manual Test Page\nOpens the Manual Test page for this device.");
    // The entries the devices page offers get the descriptions of the pages
    // they open.
    if (deviceType == OrvaneDevice::OMBREL3
        && text.compare(QLatin1String("Ombrel3 Testing"), Qt::CaseInsensitive) == 0)
        return tr("OMBREL3 Testing Page\nOpens the OMBREL3 Testing page for this device.");
    if (deviceType == OrvaneDevice::VOREL
        && text.compare(QLatin1String("Add to Bulk Meter Testing"), Qt::CaseInsensitive) == 0)
        return tr("Bulk Meter Testing Page\nTakes you to the Bulk Meter Testing page and adds this unit to the bulk "
                  "test list.");
    return tr("%1\n\nThis option appears in the device card menu.\nIn this help window it is read-only.").arg(text);
}

DeviceCellHelpTexts::Fit DeviceCellHelpTexts::fitLabel(int contentsHeight, int pictureHeight, int startPointSize,
                                                       const std::function<int(int)>& neededHeight)
{
    const int share = static_cast<int>(0.7 * contentsHeight);
    const int maxHeight = share <= 32 ? 32 : std::min(share, std::max(32, static_cast<int>(1.1 * pictureHeight)));
    int chosen = startPointSize;
    if (neededHeight(startPointSize) + 2 > maxHeight && startPointSize > 7) {
        for (int size = startPointSize; size >= 8; --size) {
            if (neededHeight(size) + 2 <= maxHeight) {
                chosen = size;
                break;
            }
        }
    }
    return {chosen, std::min(neededHeight(chosen) + 2, maxHeight)};
}
