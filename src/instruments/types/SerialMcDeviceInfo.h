#pragma once

#include "core/I_Jsonable.h"
#include "instruments/types/PartNumber.h"
#include "instruments/types/SerialNumber.h"
#include "instruments/types/Version.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>

// One micro-controller board of an instrument: its address, the boot loader
// and main application it holds, which one runs, and its part and serial
// numbers.
class SerialMcDeviceInfo : public I_Jsonable
{
public:
    SerialMcDeviceInfo() = default;
    explicit SerialMcDeviceInfo(quint8 address);
    // Only an object is read, each key only when present; revisions are read
    // with Version::fromJson, part and serial numbers with their fromJson.
    explicit SerialMcDeviceInfo(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const SerialMcDeviceInfo& other) const;
    bool operator!=(const SerialMcDeviceInfo& other) const { return !(*this == other); }

    quint8 addr = 0;
    Version bootLoaderVersion;
    QString bootLoaderSwName;
    Version mainAppVersion;
    QString mainAppSwName;
    PartNumber partNumber;
    SerialNumber serialNumber;
    Version runningAppVersion;
    QString runningAppSwName;
};

Q_DECLARE_METATYPE(SerialMcDeviceInfo)
