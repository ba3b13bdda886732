#pragma once

#include "core/JArray.h"
#include "instruments/dallix/DallixCableType.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Vehicle-emulator part of a Dallix status; temperatures -300.0: no reading.
class DallixMitmStatus
{
public:
    DallixMitmStatus();
    explicit DallixMitmStatus(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    bool operator==(const DallixMitmStatus& other) const;
    bool operator!=(const DallixMitmStatus& other) const { return !(*this == other); }

    QString cableTypeName() const { return dallixCableTypeName(cableType); }
    // The first reading, replaced only by a greater one (a NaN first stays).
    float maxTemperature() const;

    bool btnSimEnabled = false;
    DallixCableType cableType = unknownCable;
    JArray<float, 3> tempSensors;
    float compAvdd = 0.0f;
};
