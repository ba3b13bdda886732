#pragma once

#include "core/I_Jsonable.h"
#include "core/JArray.h"

#include <QJsonObject>
#include <QMetaType>

// The instrument's temperature sensors; a sensor absent from the JSON keeps
// -273.15.
class FennickTemperatures : public I_Jsonable
{
public:
    static constexpr double absentSensor = -273.15;

    FennickTemperatures();
    // A present "adc" or "ct" sets its sensors to 0.0 and then reads an
    // array of exactly the right length; "som" only from a number.
    explicit FennickTemperatures(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const FennickTemperatures& other) const;
    bool operator!=(const FennickTemperatures& other) const { return !(*this == other); }

    // Strict comparisons over all ten sensors.
    bool anyAbove(double limit) const;
    bool anyBelow(double limit) const;

    JArray<double, 6> adc;
    JArray<double, 3> ct;
    double som = absentSensor;
};

Q_DECLARE_METATYPE(FennickTemperatures)
