/*
 * Declares a small value of three switches and two numbers that converts to and from JSON and can
 * be compared; a default-made one has its switches off and its numbers at zero.
 */
#pragma once

#include <QJsonObject>
#include <QJsonValue>

// Target of the GFCI test circuit of a Dallix tester.
class DallixGfTarget
{
public:
    DallixGfTarget() = default;
    explicit DallixGfTarget(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    bool operator==(const DallixGfTarget& other) const;
    bool operator!=(const DallixGfTarget& other) const { return !(*this == other); }

    bool isEnabled = false;
    bool isUsingDcChannel = false;
    bool isFullScaleEnabled = false;
    float voltage = 0.0f;
    float current = 0.0f;
};
