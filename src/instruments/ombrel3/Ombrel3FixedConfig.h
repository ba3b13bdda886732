#pragma once

#include "core/I_Jsonable.h"
#include "instruments/types/SerialMcDeviceInfo.h"
#include "instruments/types/Version.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

// Factory description of an Ombrel3 test set: revisions, identity,
// calibration, its micro-controller boards and thermal thresholds.
class Ombrel3FixedConfig : public I_Jsonable
{
public:
    Ombrel3FixedConfig() = default;
    explicit Ombrel3FixedConfig(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const Ombrel3FixedConfig& other) const;
    bool operator!=(const Ombrel3FixedConfig& other) const { return !(*this == other); }

    Version softwareRev;
    QString linuxRev;
    Version mbFpgaRev;
    Version dbSchemaRev;
    QString deviceModel;
    QString deviceSerial;
    QDateTime deviceCalDate;
    QString technician;
    SerialMcDeviceInfo activeCompDevInfo;
    SerialMcDeviceInfo activeBurdenDevInfo;
    SerialMcDeviceInfo tvb47DevInfo;
    SerialMcDeviceInfo loadCtrlDevInfo;
    double thermalCutoff = 70.0;
    double thermalRestore = 50.0;
};

Q_DECLARE_METATYPE(Ombrel3FixedConfig)
