#pragma once

#include "core/I_Jsonable.h"
#include "instruments/tables/OrvaneDevice.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>

// The identity of one instrument: family, model, serial and address. The key
// of every per-family map: ordered by the numeric IPv4 value of the address
// alone, so a map holds one entry per address (a text that is no address
// counts as 0.0.0.0).
class DeviceId : public I_Jsonable
{
public:
    DeviceId() = default;
    DeviceId(OrvaneDevice::ORVANE_DEVICE_TYPE type, const QString& model, const QString& serial,
             const QString& ip);
    // The blank identity, then each key that is present as a string; an
    // unknown family name gives -1.
    explicit DeviceId(const QJsonValue& value);

    // {"deviceType": family name ("Unknown" outside the table),
    //  "deviceModel", "deviceSerial", "deviceIp"}
    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool isBlank() const { return *this == DeviceId(); }

    // All four fields, texts case-sensitively.
    bool operator==(const DeviceId& other) const;
    bool operator!=(const DeviceId& other) const { return !(*this == other); }
    // By ipv4Value(deviceIp) only.
    bool operator<(const DeviceId& other) const;

    // A dotted IPv4 text (1 to 3 ASCII digits per part, each at most 255;
    // the whole text, a final line break aside) as a number, first part
    // highest; 0 for any other text.
    static quint32 ipv4Value(const QString& text);

    // Registers the type for queued signals under the name "DeviceId".
    static void registerMetaType();

    OrvaneDevice::ORVANE_DEVICE_TYPE deviceType = OrvaneDevice::UNKNOWN_DEVICE;
    QString deviceModel;
    QString deviceSerial;
    QString deviceIp;
};

Q_DECLARE_METATYPE(DeviceId)
