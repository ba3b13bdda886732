#pragma once

#include "core/I_Jsonable.h"
#include "core/JArray.h"

#include <QJsonObject>

// The internal temperature readings of a Trennic instrument; -273.15 until
// a reading comes.
class TrennicTemperatures : public I_Jsonable
{
public:
    static constexpr double noReading = -273.15;

    TrennicTemperatures();
    explicit TrennicTemperatures(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // Exact; a NaN reading is never equal.
    bool operator==(const TrennicTemperatures& other) const;
    bool operator!=(const TrennicTemperatures& other) const { return !(*this == other); }

    // A NaN reading is never above the limit, and never below it.
    bool isAnyAbove(double limit) const;
    bool isAllBelow(double limit) const;

    double som = noReading;
    double burden = noReading;
    double battery = noReading;
    double adc0 = noReading;
    double adc1 = noReading;
    double gps = noReading;
    JArray<double, 3> ct;

private:
    template <typename F>
    bool forEachReading(F&& f) const;
};
