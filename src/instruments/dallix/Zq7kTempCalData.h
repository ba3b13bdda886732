#pragma once

#include "instruments/types/Version.h"

#include <QJsonObject>
#include <QJsonValue>

#include <limits>

// Temperature calibration data of the zq7k load box of a Dallix tester: a
// calibration voltage, three currents, one value per load-bank element
// (bank 4 has one element), the calibration date and an 8-bit setting.
// A bank value holds +infinity until calibrated; JSON text writes it as null.
class Zq7kTempCalData
{
public:
    Zq7kTempCalData() = default;
    // Starts from the defaults with rev 0.0.0A: data without "rev" reports 0.0.0A.
    explicit Zq7kTempCalData(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    bool operator==(const Zq7kTempCalData& other) const;
    bool operator!=(const Zq7kTempCalData& other) const { return !(*this == other); }

    Version rev{1, 0, 0, 'r'};
    float calVoltage = 0.0f;
    float psAmps = 0.0f;
    float bigfansAmps = 0.0f;
    float smallfanAmps = 0.0f;
    float B1R1 = std::numeric_limits<float>::infinity();
    float B1R2 = std::numeric_limits<float>::infinity();
    float B2R1 = std::numeric_limits<float>::infinity();
    float B2R2 = std::numeric_limits<float>::infinity();
    float B3R1 = std::numeric_limits<float>::infinity();
    float B3R2 = std::numeric_limits<float>::infinity();
    float B4R1 = std::numeric_limits<float>::infinity();
    float B5R1 = std::numeric_limits<float>::infinity();
    float B5R2 = std::numeric_limits<float>::infinity();
    qint64 calDate = 0;
    quint8 dpt1 = 0;
};
