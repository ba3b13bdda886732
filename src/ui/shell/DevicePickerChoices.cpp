/*
 * Walks the device map of one family in a status snapshot and turns the entries into picker rows
 * or device IDs. forEachDevice() hides the three map types behind one callback. items() builds on
 * listed(), while picked() maps ticked serials back to devices.
 */
#include "ui/shell/DevicePickerChoices.h"

#include "app/KelmStatus.h"

#include <QJsonObject>

namespace {
// Calls f(id, info, accuracyCapable) for each device of the family, in map order.
template <typename F>
void forEachDevice(int family, const KelmStatus& status, F f)
{
    switch (family) {
    case OrvaneDevice::VOREL:
        for (auto it = status.vorelDevices.cbegin(); it != status.vorelDevices.cend(); ++it)
            f(it.key(), static_cast<const I_DeviceInfo&>(*it), it->config.accuracyCapable);
        break;
    case OrvaneDevice::FENNICK:
        // This family's config is not consulted: its devices count as accuracy-capable.
        for (auto it = status.fennickDevices.cbegin(); it != status.fennickDevices.cend(); ++it)
            f(it.key(), static_cast<const I_DeviceInfo&>(*it), true);
        break;
    case OrvaneDevice::OMBREL3:
        for (auto it = status.ombrel3Devices.cbegin(); it != status.ombrel3Devices.cend(); ++it)
            f(it.key(), static_cast<const I_DeviceInfo&>(*it), true);
        break;
    default:
        break;
    }
}
} // namespace

QStringList DevicePickerChoices::displayFields()
{
    return {QStringLiteral("Device Serial"), QStringLiteral("IP Adress"), QStringLiteral("Device")};
}

QVector<DeviceId> DevicePickerChoices::listed(int family, const KelmStatus& status, bool accuracyOnly)
{
    QVector<DeviceId> devices;
    forEachDevice(family, status, [&](const DeviceId& id, const I_DeviceInfo& info, bool accuracyCapable) {
        if (!info.isConnected)
            return;
        // Both flags must be set to hide a device; an outdated one that does not require the
        // update stays listed.
        if (info.softwareOutdated && info.updateRequired)
            return;
        if (family == OrvaneDevice::VOREL && accuracyOnly && !accuracyCapable)
            return;
        devices.append(id);
    });
    return devices;
}

QJsonArray DevicePickerChoices::items(int family, const KelmStatus& status, bool accuracyOnly)
{
    const QStringList fields = displayFields();
    QJsonArray array;
    for (const DeviceId& id : listed(family, status, accuracyOnly)) {
        QJsonObject item;
        item.insert(fields.at(0), id.deviceSerial);
        item.insert(fields.at(1), id.deviceIp);
        item.insert(fields.at(2), id.deviceModel);
        // Each element is an object with one key, so serial A1 gives {"A1": {three fields}}.
        array.append(QJsonObject{{id.deviceSerial, item}});
    }
    return array;
}

// Does not repeat the filters of listed(): a ticked device that has since disconnected is still
// returned, and two devices sharing a serial both are.
QVector<DeviceId> DevicePickerChoices::picked(int family, const KelmStatus& status, const QStringList& tickedSerials)
{
    QVector<DeviceId> devices;
    forEachDevice(family, status, [&](const DeviceId& id, const I_DeviceInfo&, bool) {
        if (tickedSerials.contains(id.deviceSerial))
            devices.append(id);
    });
    return devices;
}
