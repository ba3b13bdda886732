#pragma once

#include "core/I_Jsonable.h"
#include "core/JArray.h"

#include <QJsonObject>
#include <QMetaType>

// Temperature readings of a Dallix tester; -300.0 means no reading. The
// threshold queries look at every reading but the zq7260 group.
class DallixTemperatures : public I_Jsonable
{
public:
    static constexpr double noReading = -300.0;

    DallixTemperatures();
    // An absent group keeps no reading; a present group of the wrong shape
    // reads as zeros.
    explicit DallixTemperatures(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const DallixTemperatures& other) const;
    bool operator!=(const DallixTemperatures& other) const { return !(*this == other); }

    // Strict comparisons over som .. zq7k; a NaN is never above.
    bool isAnyAbove(double limit) const;
    bool isAllBelow(double limit) const;
    double maxCt() const;
    double maxGfci() const;
    double maxMitm() const;
    double maxZq7k() const;
    double maxZq7260() const;
    double maxZq7260FirstSix() const;

    double som = noReading;
    double battery = noReading;
    double adc0 = noReading;
    double adc1 = noReading;
    double gps = noReading;
    JArray<double, 4> ct;
    JArray<double, 10> gfci;
    JArray<double, 3> mitm;
    JArray<double, 3> zq7k;
    JArray<double, 8> zq7260;
};

Q_DECLARE_METATYPE(DallixTemperatures)
