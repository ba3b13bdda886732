#pragma once

#include "core/I_Jsonable.h"
#include "core/JArray.h"

#include <QJsonObject>

// The internal temperature readings of a Quibex tester; -273.15 until
// a reading comes.
class Q9Temperatures : public I_Jsonable
{
public:
    static constexpr double noReading = -273.15;

    Q9Temperatures();
    explicit Q9Temperatures(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // Exact; a NaN reading is never equal.
    bool operator==(const Q9Temperatures& other) const;
    bool operator!=(const Q9Temperatures& other) const { return !(*this == other); }

    // A NaN reading is never above the limit, and never below it.
    bool isAnyAbove(double limit) const;
    bool isAllBelow(double limit) const;

    double getWfgAmbient() const { return wfgAmbient; }
    void setWfgAmbient(double value) { wfgAmbient = value; }

    double som = noReading;
    double pfc = noReading;
    double flyBack = noReading;
    double outDiode = noReading;
    JArray<double, 3> wfg;
    double metB = noReading;
    double wfgAmbient = noReading;

private:
    template <typename F>
    bool forEachReading(F&& f) const;
};
