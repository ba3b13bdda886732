#pragma once

#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"

#include <QJsonObject>

// The standard pulse output of an instrument: constant, metric and phase.
class StdPulseParams : public I_Jsonable
{
public:
    StdPulseParams() = default;
    StdPulseParams(double pulseConstant, int metric, int phase);
    explicit StdPulseParams(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const StdPulseParams& other) const;
    bool operator!=(const StdPulseParams& other) const { return !(*this == other); }

    ErrorCodeString validate() const;

    double pulseConstant = 0.00001;
    int metric = 0;
    int phase = 3;
};
