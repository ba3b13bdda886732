#pragma once

#include "core/JsonConverters.h"

#include <QJsonValue>
#include <QMap>
#include <QMetaType>
#include <QString>

// The instrument families. Their JSON names are kept in preference files and
// device identifiers, so they must never change.
class OrvaneDevice
{
public:
    enum ORVANE_DEVICE_TYPE : int {
        UNKNOWN_DEVICE = -1, // a device identifier without a type
        VOREL = 0,
        FENNICK = 1,
        TRENNIC = 2, // "CAT7281"
        DALLIX = 3,
        QUIBEX = 4,
        OMBREL3 = 5,
        QRWN = 6, // named, but no driver exists
    };

    OrvaneDevice() = delete;
};

Q_DECLARE_METATYPE(OrvaneDevice::ORVANE_DEVICE_TYPE)

// Value -> JSON name, in ascending value order.
const QMap<int, QString>& deviceTypeNames();

// The name of the type; "Unknown" for a value without an entry.
QJsonValue deviceTypeToJson(const OrvaneDevice::ORVANE_DEVICE_TYPE& type);
// A JSON string gives the type of that exact name, or -1; any other JSON
// value leaves `type` unchanged.
void deviceTypeFromJson(const QJsonValue& value, OrvaneDevice::ORVANE_DEVICE_TYPE& type);

bool isKnownDeviceType(int type);
// Vorel, Trennic and Quibex: the families that test meters.
bool isMeterTesterType(int type);

// JSON converters, so lists of device types read and write by name.
QJsonValue toJsonValue(OrvaneDevice::ORVANE_DEVICE_TYPE type);
void fromJsonValue(const QJsonValue& value, OrvaneDevice::ORVANE_DEVICE_TYPE& target);

template <>
struct JsonElementDefault<OrvaneDevice::ORVANE_DEVICE_TYPE>
{
    static OrvaneDevice::ORVANE_DEVICE_TYPE make() { return OrvaneDevice::UNKNOWN_DEVICE; }
};
