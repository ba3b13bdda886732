#pragma once

#include "core/I_Jsonable.h"
#include "core/JArray.h"

#include <QJsonObject>
#include <QMetaType>

// Temperature readings of an Ombrel3 test set; -273.15 means no reading.
class Ombrel3Temperatures : public I_Jsonable
{
public:
    static constexpr double noReading = -273.15;

    Ombrel3Temperatures();
    // An absent group keeps no reading; a present group of the wrong shape
    // reads as zeros.
    explicit Ombrel3Temperatures(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const Ombrel3Temperatures& other) const;
    bool operator!=(const Ombrel3Temperatures& other) const { return !(*this == other); }

    // Strict comparisons over all 21 readings.
    bool isAnyAbove(double limit) const;
    bool isAllBelow(double limit) const;
    double maxActiveBurden() const;
    double maxActiveComp() const;
    double maxLoadController() const;

    double som = noReading;
    double adc0 = noReading;
    double adc1 = noReading;
    JArray<double, 3> ct;
    JArray<double, 8> activeBurden;
    JArray<double, 2> activeComp;
    JArray<double, 5> loadController;
};

Q_DECLARE_METATYPE(Ombrel3Temperatures)
