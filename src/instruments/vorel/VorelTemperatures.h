#pragma once

#include "core/I_Jsonable.h"
#include "core/JArray.h"

#include <QJsonObject>

// The temperature readings of a test board, in degrees Celsius: 26 values.
class VorelTemperatures : public I_Jsonable
{
public:
    VorelTemperatures();
    // Fixed arrays present with another length (or type) become zeros.
    explicit VorelTemperatures(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // A NaN is neither above nor below any limit.
    bool anyAbove(double limit) const;
    bool allBelow(double limit) const;

    bool operator==(const VorelTemperatures& other) const;
    bool operator!=(const VorelTemperatures& other) const { return !(*this == other); }

    static constexpr double absoluteZero = -273.15;
    static constexpr double noTerminalReading = -300.0;

    JArray<double, 6> adc;
    JArray<double, 3> adcCt;
    double mbSom = absoluteZero;
    JArray<double, 6> wfg;
    JArray<double, 3> wfgCt;
    double wfgIsoXmfr = absoluteZero;
    double wfgSom = absoluteZero;
    JArray<double, 5> terminal;

private:
    template <typename Visit>
    bool allValues(Visit visit) const;
};
