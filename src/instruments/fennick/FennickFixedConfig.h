#pragma once

#include "core/I_Jsonable.h"
#include "instruments/tables/ComparatorDevInfo.h"
#include "instruments/types/SerialMcDeviceInfo.h"
#include "instruments/types/Version.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

// What a Fennick comparator reports about itself: revisions, model, serial,
// calibration date, build stamp, its two controller boards and its
// comparator model record. The model record has no key of its own: its keys
// stand at the top level of the same object.
class FennickFixedConfig : public I_Jsonable
{
public:
    FennickFixedConfig() = default;
    explicit FennickFixedConfig(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const FennickFixedConfig& other) const;
    bool operator!=(const FennickFixedConfig& other) const { return !(*this == other); }

    Version softwareRev;
    QString linuxRev;
    Version mbFpgaRev;
    QString deviceModel;
    QString deviceSerial;
    QDateTime deviceCalDate;
    SerialMcDeviceInfo activeCompDevInfo;
    SerialMcDeviceInfo activeBurdenDevInfo;
    ComparatorDevInfo comparatorDevInfo;
    QString buildDate;
    QString buildTime;
};

Q_DECLARE_METATYPE(FennickFixedConfig)
