#pragma once

#include "core/I_Jsonable.h"
#include "instruments/dallix/DallixCableRecord.h"
#include "instruments/dallix/Zq7kTempCalData.h"
#include "instruments/types/SerialMcDeviceInfo.h"
#include "instruments/types/Version.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

// Factory description of a Dallix tester: revisions, the micro-controller
// boards of its modules, the zq7k calibration data, the emulator's cable,
// identity, calibration date, thermal thresholds and build stamp.
class DallixFixedConfig : public I_Jsonable
{
public:
    DallixFixedConfig() = default;
    explicit DallixFixedConfig(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const DallixFixedConfig& other) const;
    bool operator!=(const DallixFixedConfig& other) const { return !(*this == other); }

    // A module is present when its board reports a boot-loader or main
    // application version other than 0.0.0A.
    bool hasGfciModule() const;
    bool hasZq7kModule() const;
    bool hasZq7260Module() const;
    bool hasMitmModule() const;

    Version softwareRev;
    QString linuxRev;
    Version fpgaRev;
    SerialMcDeviceInfo gfciDevInfo;
    SerialMcDeviceInfo zq7kDevInfo;
    Zq7kTempCalData zq7kCalData;
    SerialMcDeviceInfo zq7260DevInfo;
    SerialMcDeviceInfo mitmDevInfo;
    DallixCableRecord mitmProductInfo;
    QString deviceModel;
    QString deviceSerial;
    QDateTime deviceCalDate;
    double thermalCutoff = 100.0;
    double thermalRestore = 80.0;
    Version dbSchemaRev;
    QString buildDate;
    QString buildTime;
};

Q_DECLARE_METATYPE(DallixFixedConfig)
