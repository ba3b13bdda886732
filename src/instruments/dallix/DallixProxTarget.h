/*
 * Declares a value of eight switches, all off by default, that converts to and from JSON. Nothing
 * here makes the pull-ups or resistors exclude one another, so any combination can be held.
 */
#pragma once

#include <QJsonObject>
#include <QJsonValue>

// Pull-ups and resistors enabled on the proximity circuit of a Dallix tester.
class DallixProxTarget
{
public:
    DallixProxTarget() = default;
    explicit DallixProxTarget(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    bool operator==(const DallixProxTarget& other) const;
    bool operator!=(const DallixProxTarget& other) const { return !(*this == other); }

    bool ena0vPullUp = false;
    bool ena5vPullUp = false;
    bool ena12vPullUp = false;
    bool ena2k74OhmResistor = false;
    bool ena1k3OhmResistor = false;
    bool ena1kOhmResistor = false;
    bool ena270OhmResistor = false;
    bool ena130OhmResistor = false;
};
