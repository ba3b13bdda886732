#include "ui/devices/DevicePageRules.h"

#include "database/DatabaseHandle.h"
#include "instruments/tables/OrvaneDevice.h"
#include "ui/shell/CommonStyleSheet.h"

#include <QObject>

namespace {

template <typename Info>
void appendFamily(QVector<DevicePageRules::Entry>& out, const QMap<DeviceId, Info>& devices)
{
    for (auto it = devices.cbegin(); it != devices.cend(); ++it)
        out.append({&it.value(), it.value().fixedConfig.dbSchemaRev});
}

} // namespace

QVector<DevicePageRules::Entry> DevicePageRules::entries(const KelmStatus& status, const KelmPreferences_1_0_3& prefs)
{
    QVector<Entry> out;
    if (prefs.isDeviceSupported(OrvaneDevice::VOREL))
        appendFamily(out, status.vorelDevices);
    // A comparator's database is never synced: it compares equal to ours.
    if (prefs.isDeviceSupported(OrvaneDevice::FENNICK)) {
        for (auto it = status.fennickDevices.cbegin(); it != status.fennickDevices.cend(); ++it)
            out.append({&it.value(), DatabaseHandle::CURRENT_SCHEMA_VERSION});
    }
    if (prefs.isDeviceSupported(OrvaneDevice::TRENNIC))
        appendFamily(out, status.trennicDevices);
    if (prefs.isDeviceSupported(OrvaneDevice::DALLIX))
        appendFamily(out, status.dallixDevices);
    if (prefs.isDeviceSupported(OrvaneDevice::QUIBEX))
        appendFamily(out, status.quibexDevices);
    if (prefs.isDeviceSupported(OrvaneDevice::OMBREL3))
        appendFamily(out, status.ombrel3Devices);
    return out;
}

QString DevicePageRules::key(const DeviceId& id)
{
    // A separator that no model, serial or address carries.
    const QChar sep(0x1f);
    return QString::number(id.deviceType) + sep + id.deviceModel + sep + id.deviceSerial + sep + id.deviceIp;
}

QStringList DevicePageRules::contextMenuItems(const KelmStatus& status, const I_DeviceInfo& info)
{
    const I_DeviceInfo& held = status.getDeviceInfo(info.id);
    if (held.id != info.id || held.updateRequired)
        return {};
    switch (info.id.deviceType) {
    case OrvaneDevice::VOREL: {
        QStringList items;
        const auto* board = dynamic_cast<const VorelDeviceInfo*>(&held);
        if (board && board->config.accuracyCapable)
            items << QObject::tr("Add to Bulk Meter Testing");
        items << QObject::tr("Manual Test");
        return items;
    }
    case OrvaneDevice::FENNICK:
        return {QObject::tr("Fennick Testing")};
    case OrvaneDevice::OMBREL3:
        return {QObject::tr("Ombrel3 Testing")};
    default:
        return {};
    }
}

DevicePageRules::MenuTarget DevicePageRules::menuTarget(const QString& menuItem)
{
    if (menuItem == QObject::tr("Add to Bulk Meter Testing"))
        return {QStringLiteral("u_BulkMeterTesting"), OrvaneDevice::VOREL, QStringLiteral("addDevice"),
                QStringLiteral(" page!")};
    if (menuItem == QObject::tr("Manual Test"))
        return {QStringLiteral("u_ManualMeterTesting"), OrvaneDevice::VOREL, QStringLiteral("setSelectedDevice"),
                QStringLiteral(" page!")};
    if (menuItem == QObject::tr("Fennick Testing"))
        return {QStringLiteral("u_FennickTesting"), OrvaneDevice::FENNICK, QStringLiteral("setSelectedDevice"),
                QStringLiteral(" page")};
    if (menuItem == QObject::tr("Ombrel3 Testing"))
        return {QStringLiteral("u_Ombrel3Testing"), OrvaneDevice::OMBREL3, QStringLiteral("setSelectedDevice"),
                QStringLiteral(" page")};
    return {};
}

int DevicePageRules::scanBarValue(double scanProgress)
{
    if (!(scanProgress > 0.0 && scanProgress < 100.0))
        return -1;
    return static_cast<int>(scanProgress);
}

QString DevicePageRules::supportedDevicesText(const KelmPreferences_1_0_3& prefs)
{
    static const char* const names[] = {"Meter Test Boards", "Fennick Comparators", "Trennic instruments",
                                        "Dallix testers",    "Orvane Quibex",       "Ombrel3"};
    QStringList shown;
    for (int type = 0; type <= 5; ++type) {
        if (prefs.isDeviceSupported(type))
            shown << QString::fromLatin1(names[type]);
    }
    return shown.join(QStringLiteral(", "));
}

QString DevicePageRules::styleSheet()
{
    return CommonStyleSheet::text()
           + QStringLiteral("\nQMenu {\n\tbackground-color: white;\n\tborder: 1px solid black;\n}\n"
                            "QMenu::item {\n\tbackground-color: white;\n}\n"
                            "QMenu::item:hover, QMenu::item:selected {\n\tbackground-color: #3B82F6;\n"
                            "\tcolor: white;\n}\n");
}

QStringList DevicePageRules::unseenNotices(const QStringList& notices, QSet<QString>& seen)
{
    QStringList out;
    QSet<QString> now;
    for (const QString& text : notices) {
        if (!seen.contains(text) && !now.contains(text))
            out.append(text);
        now.insert(text);
    }
    seen = now;
    return out;
}
