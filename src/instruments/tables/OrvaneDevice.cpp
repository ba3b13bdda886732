#include "instruments/tables/OrvaneDevice.h"

const QMap<int, QString>& deviceTypeNames()
{
    static const QMap<int, QString> names{
        {OrvaneDevice::VOREL, QStringLiteral("Vorel")},
        {OrvaneDevice::FENNICK, QStringLiteral("Fennick")},
        {OrvaneDevice::TRENNIC, QStringLiteral("CAT7281")},
        {OrvaneDevice::DALLIX, QStringLiteral("Dallix")},
        {OrvaneDevice::QUIBEX, QStringLiteral("Quibex")},
        {OrvaneDevice::OMBREL3, QStringLiteral("Ombrel3")},
        {OrvaneDevice::QRWN, QStringLiteral("QRWN")},
    };
    return names;
}

QJsonValue deviceTypeToJson(const OrvaneDevice::ORVANE_DEVICE_TYPE& type)
{
    return deviceTypeNames().value(static_cast<int>(type), QStringLiteral("Unknown"));
}

void deviceTypeFromJson(const QJsonValue& value, OrvaneDevice::ORVANE_DEVICE_TYPE& type)
{
    if (!value.isString())
        return;
    const QString text = value.toString();
    const QMap<int, QString>& names = deviceTypeNames();
    for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
        if (it.value() == text) {
            type = static_cast<OrvaneDevice::ORVANE_DEVICE_TYPE>(it.key());
            return;
        }
    }
    type = OrvaneDevice::UNKNOWN_DEVICE;
}

bool isKnownDeviceType(int type)
{
    return deviceTypeNames().contains(type);
}

bool isMeterTesterType(int type)
{
    return type == OrvaneDevice::VOREL || type == OrvaneDevice::TRENNIC
        || type == OrvaneDevice::QUIBEX;
}

QJsonValue toJsonValue(OrvaneDevice::ORVANE_DEVICE_TYPE type)
{
    return deviceTypeToJson(type);
}

void fromJsonValue(const QJsonValue& value, OrvaneDevice::ORVANE_DEVICE_TYPE& target)
{
    deviceTypeFromJson(value, target);
}
